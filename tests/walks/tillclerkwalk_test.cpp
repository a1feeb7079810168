// A clerk at the till, through the program: a cashier made as the users
// window saves one, logged in with its own account, opens the cashier
// window from the sales menu and works it by keys. A sale paid by card and
// in cash at once (F11), more handed over than the two payments: the
// change on screen, the payments and the journal by type, worked out by
// hand; the clerk's own sale deleted with F5 and everything it wrote gone
// with it, while another user's sale asks for a supervisor, refused with
// Escape and left whole. Goods kept above a minimum: more typed than the
// till may sell is cut, and what is sold leaves the oldest lot first, each
// lot at its own cost.
#include "app/langtexts.h"
#include "dataentry/frmreqauhority.h"
#include "inventory/frminventoryadjust.h"
#include "tests/walks/tillwalk.h"

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class TillClerkWalk : public ztest::TillWalk {
protected:
    void SetUp() override
    {
        TillWalk::SetUp();
        clerk = QStringLiteral("tcl") + QString::number(::getpid());
        clerks << clerk;
        tilloptions(headoffice());
    }
    // The program started, the clerk made with `rights` over a new user's
    // and logged in; the till opened from the menu.
    tfrmsalesposfo *clerktill(const QHash<QString, QString> &rights)
    {
        start();
        if (HasFatalFailure())
            return nullptr;
        saveclerk(clerk, clerkpw, rights);
        if (HasFatalFailure())
            return nullptr;
        return till();
    }
    // A sale's rows in one table, by `where` on its id.
    std::string count(const char *table, const char *column, const std::string &id)
    {
        return value(std::string("select count(*) from ") + table + " where " + column + "='" + id + "'");
    }

    QString clerk;
    const QString clerkpw = QStringLiteral("till 33");
};

TEST_F(TillClerkWalk, ACardAndCashSaleGivesChangeAndOnlyTheClerksOwnSaleIsDeletedWithoutASupervisor)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    // the first user's sale of a shampoo, paid in cash
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string others = s(pos->wtransid->text());
    ztest::scan(*pos, "P2");
    tender(pos, "2500");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));

    // the clerk, who may delete its own sales and not another user's
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw,
                           {{QStringLiteral("023002"), QStringLiteral("C0001")},
                            {QStringLiteral("053005"), QStringLiteral("True")},
                            {QStringLiteral("053006"), QStringLiteral("False")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    ASSERT_NE(id, others);
    for (const char *code : {"P40", "P2"})
        ztest::scan(*pos, code);
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"}));

    // F11: 22,500 by debit card (its reference dialog typed into), then
    // 30,000 typed on a cash row, which takes only the 20,000 left to pay
    bool refshown = false;
    std::vector<std::string> rows;
    ASSERT_TRUE(inpayments(pos, [&](tfrmpaymentposfo *dialog, kit::DbGrid *grid) {
        if (grid->model()->rowCount() == 0)
            firstline(grid);
        onpaymentref("CARD 5521", "22500", refshown);
        EXPECT_TRUE(typecell(grid, 0, "paymenttype", QStringLiteral("6")));
        EXPECT_TRUE(refshown);
        // Down on the last row keeps it and starts the next
        activate(dialog);
        rowdown(grid, 0);
        EXPECT_EQ(grid->model()->rowCount(), 2);
        EXPECT_TRUE(typecell(grid, 1, "paymenttype", QStringLiteral("1")));
        EXPECT_TRUE(typecell(grid, 1, "debit", QStringLiteral("30000")));
        activate(dialog);
        ztest::screenshot(dialog, QStringLiteral("walk-tillclerk-payments"));
        QTest::mouseClick(dialog->btncancel, Qt::LeftButton);
        QApplication::processEvents();
    }));
    kit::DataSet *pay = pos->module().sqlpaymentdetail;
    for (int r = 0; r < pay->displayRowCount(); ++r)
        if (!pay->isInsertRow(r))
            rows.push_back(
                pay->displayValue(r, pay->fieldByName(QStringLiteral("paymenttype"))->index()).toString().toStdString() +
                "|" +
                QString::number(pay->displayValue(r, pay->fieldByName(QStringLiteral("debit"))->index()).toDouble())
                    .toStdString());
    EXPECT_EQ(rows, (std::vector<std::string>{"6|22500", "1|20000"}));
    // the dialog closed: the two payments are what was handed over, no change
    EXPECT_EQ(s(pos->wpayment->text()), "42,500.0");
    EXPECT_EQ(s(pos->wsurplus->text()), "0.0");
    // 52,500 handed over in all: the payments stay, 10,000 goes back
    tender(pos, "52500");
    EXPECT_EQ(s(pos->wsurplus->text()), "10,000.0");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    shot("walk-tillclerk-saved");
    EXPECT_EQ(value("select group_concat(concat(paymenttype,'|',round(debit),'|',kind,'|',accepted) order by "
                    "paymenttype) from salespayments where salesid='" + id + "'"),
              "1|20000|0|1,6|22500|0|1");
    // cash and card each on their own account, revenue 42,500, the two
    // lots at 1,000 each out of stock at cost; nothing owed
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "11.001"), 20000);
    EXPECT_DOUBLE_EQ(net(id, "11.002"), 22500);
    EXPECT_DOUBLE_EQ(net(id, "41.001"), -42500);
    EXPECT_DOUBLE_EQ(net(id, "51.001"), 2000);
    EXPECT_DOUBLE_EQ(net(id, "13.001"), -2000);
    EXPECT_DOUBLE_EQ(net(id, "12.001"), 0);
    EXPECT_EQ(value("select concat(paidinfull,'/',usercreate) from sales where salesid='" + id + "'"),
              "1/" + s(clerk));
    EXPECT_EQ(value("select round(sum(invin)-sum(invout)) from inventory where productid='P2'"), "3");

    // F5 on the clerk's own sale: asked, Yes, and everything it wrote goes
    const std::string total = s(pos->wsalesnet->text());
    EXPECT_EQ(total, "42,500.0");
    answer = QMessageBox::Yes;
    messages.clear();
    poskey(pos, Qt::Key_F5);
    EXPECT_EQ(pos->state(), tposstate::idle) << s(messages.join(u'\n'));
    EXPECT_TRUE(messages.contains(QStringLiteral("Delete this record?"))) << s(messages.join(u'|'));
    for (const auto &[table, column] :
         {std::pair{"sales", "salesid"}, {"salesdetail", "salesid"}, {"salespayments", "salesid"},
          {"inventory", "transid"}, {"journaltrans", "jtid"}, {"customergiro", "transid"}}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(count(table, column, id), "0");
    }
    EXPECT_EQ(value("select concat(userid,'|',summary) from logtransactions where fromtransaction=10 and summary "
                    "like 'DELETE%'"),
              s(clerk) + "|DELETE TRANSACTION => ID:" + id + "; CUSTOMER:C0001; TOTAL:" + total);
    EXPECT_EQ(value("select round(sum(invin)-sum(invout)) from inventory where productid='P2'"), "4");
    EXPECT_EQ(value("select round(sum(invin)-sum(invout)) from inventory where productid='P40'"), "5");

    // the first user's sale, found with F7: F5 asks for a supervisor,
    // Escape refuses, and the sale keeps all it wrote
    std::shared_ptr<bool> picked = std::make_shared<bool>(false);
    pickfound(QString::fromStdString(others), picked);
    poskey(pos, Qt::Key_F7);
    ASSERT_TRUE(*picked);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    ASSERT_EQ(s(pos->wtransid->text()), others);
    const std::string journal = count("journaltrans", "jtid", others);
    ASSERT_NE(journal, "0");
    seen.clear();
    messages.clear();
    script({press("tfrmreqauhorityfo", Qt::Key_Escape)});
    poskey(pos, Qt::Key_F5);
    EXPECT_EQ(seen, QStringList{QStringLiteral("tfrmreqauhorityfo")}) << s(messages.join(u'|'));
    EXPECT_EQ(pos->state(), tposstate::saved);
    EXPECT_EQ(count("sales", "salesid", others), "1");
    EXPECT_EQ(count("salesdetail", "salesid", others), "1");
    EXPECT_EQ(count("salespayments", "salesid", others), "1");
    EXPECT_EQ(count("inventory", "transid", others), "1");
    EXPECT_EQ(count("journaltrans", "jtid", others), journal);
    EXPECT_EQ(value("select count(*) from logtransactions where summary like 'DELETE%" + others + ";%'"), "0");
}

// A pack kept at a minimum of 4: with 10 in stock the till sells 6 at the
// most: 6 typed are taken without a word, 8 typed become 6 with the message. The 6 leave the older lot
// (5 at 1,000) first and 1 from the newer (at 1,500): cost 6,500.
TEST_F(TillClerkWalk, MoreThanTheStockAboveItsMinimumIsCutAndTheOldestLotGoesFirst)
{
    {
        ztest::RawConnection raw(db.toStdString());
        raw.exec("set foreign_key_checks=0");
        raw.exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
                 "minimum,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('P7','Coffee pack','PCS','PCS',"
                 "1,0,3000,1200,0,4,'13.001','51.001','41.001','41.003','21.002')");
        raw.exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                 "invout,invvalue,reference,datereference,transtype) values "
                 "('PUR7B',now()-interval 2 day,'HO','WH','','P7','',5,0,1500,'PUR7B','2026010300000001',1),"
                 "('PUR7A',now()-interval 3 day,'HO','WH','','P7','',5,0,1000,'PUR7A','2026010200000001',1)");
        raw.exec("set foreign_key_checks=1");
    }
    // a clerk who may not change its own sales once saved
    tfrmsalesposfo *pos = clerktill({{QStringLiteral("053003"), QStringLiteral("False")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    // the pack scanned, then "*" and its code: its quantity asked; 6, all
    // the till may sell, is taken as it is, and 8 is cut to it
    ztest::scan(*pos, "P7");
    struct typed {
        const char *qty;
        QStringList said;
    };
    for (const typed &c : {typed{"6", {}}, typed{"8", {getstr(QStringLiteral("str_qtyadjusted"))}}}) {
        SCOPED_TRACE(c.qty);
        ztest::scan(*pos, "*");
        ztest::scan(*pos, "P7");
        ASSERT_EQ(QApplication::focusWidget(), pos->wqty1) << s(messages.join(u'|'));
        pos->wqty1->selectAll();
        messages.clear();
        ztest::scan(*pos, c.qty);
        EXPECT_EQ(messages, c.said);
        EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P7:6"}));
    }
    tender(pos, "18000");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(reference,'|',round(invout),'|',round(invvalue),'|',transtype) "
                    "order by datereference) from inventory where transid='" + id + "'"),
              "PUR7A|5|1000|3,PUR7B|1|1500|3");
    EXPECT_EQ(value("select round(cogs) from salesdetail where salesid='" + id + "'"), "6500");
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "51.001"), 6500);
    EXPECT_DOUBLE_EQ(net(id, "13.001"), -6500);
    EXPECT_DOUBLE_EQ(net(id, "41.001"), -18000);
    EXPECT_DOUBLE_EQ(net(id, "11.001"), 18000);

    // F2 on it asks for a supervisor; Escape refuses: the sale stays as it
    // was saved, read-only, and no edit is logged
    seen.clear();
    script({press("tfrmreqauhorityfo", Qt::Key_Escape)});
    poskey(pos, Qt::Key_F2);
    EXPECT_EQ(seen, QStringList{QStringLiteral("tfrmreqauhorityfo")});
    EXPECT_EQ(pos->state(), tposstate::saved);
    EXPECT_EQ(value("select count(*) from logtransactions where summary like 'EDIT%" + id + ";%'"), "0");
    EXPECT_EQ(value("select round(sum(invout)) from inventory where transid='" + id + "'"), "6");
}

// A hotel's sale of a kettle, 40,000: 20,000 typed on the down-payment
// row takes only the 15,000 the hotel has left of its down payment, and the
// rest is a cheque not yet cleared (its mark taken off in its dialog). The
// cheque is a giro owed on the hotel's account, the down payment's use is
// recorded against the sale; deleting the sale takes both away, and the
// hotel has its 15,000 again.
TEST_F(TillClerkWalk, AChequeNotYetClearedIsOwedAsAGiroAndADownPaymentIsUsedAsFarAsItGoes)
{
    exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit,memo) values "
         "('DP-9','HO','C0003',now()-interval 1 day,5,0,15000,0,'-')");
    tfrmsalesposfo *pos = clerktill({{QStringLiteral("023002"), QStringLiteral("C0003")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    ASSERT_EQ(s(pos->module().sqlsales->fieldByName(QStringLiteral("customerid"))->asString()), "C0003");
    ztest::scan(*pos, "P40");
    bool refshown = false;
    ASSERT_TRUE(inpayments(pos, [&](tfrmpaymentposfo *dialog, kit::DbGrid *grid) {
        if (grid->model()->rowCount() == 0)
            firstline(grid);
        EXPECT_TRUE(typecell(grid, 0, "paymenttype", QStringLiteral("5")));
        EXPECT_TRUE(typecell(grid, 0, "debit", QStringLiteral("20000")));
        activate(dialog);
        rowdown(grid, 0);
        EXPECT_EQ(grid->model()->rowCount(), 2);
        onpaymentref("CHQ 118", "25000", refshown, [&](tpaymentreffo *ref) {
            EXPECT_TRUE(ref->waccepted->isChecked()); // due on the day of the sale
            ref->waccepted->setFocus();
            QTest::keyClick(ref->waccepted, Qt::Key_Space);
            EXPECT_FALSE(ref->waccepted->isChecked());
        });
        EXPECT_TRUE(typecell(grid, 1, "paymenttype", QStringLiteral("3")));
        EXPECT_TRUE(refshown);
        activate(dialog);
        ztest::screenshot(dialog, QStringLiteral("walk-tillclerk-cheque"));
        QTest::mouseClick(dialog->btncancel, Qt::LeftButton);
        QApplication::processEvents();
    }));
    EXPECT_EQ(s(pos->wpayment->text()), "40,000.0");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(paymenttype,'|',round(debit),'|',accepted,'|',refpayment) order by "
                    "paymenttype) from salespayments where salesid='" + id + "'"),
              "3|25000|0|CHQ 118,5|15000|1|");
    EXPECT_EQ(value("select concat_ws('|',transidref,customerid,paymenttype,kind,round(giroin),round(giroout),"
                    "accepted,isnull(accepteddate),paymentref,division) from customergiro where transid='" + id + "'"),
              id + "|C0003|3|0|25000|0|0|1|CHQ 118|HO");
    EXPECT_EQ(value("select concat_ws('|',customerid,paymenttype,kind,round(debit),round(credit),printed,division) "
                    "from customerdp where id='" + id + "'"),
              "C0003|5|1|0|15000|1|HO");
    // the down payment used, the cheque owed, the kettle sold at cost 1,000
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "41.001"), -40000);
    EXPECT_DOUBLE_EQ(net(id, "21.003"), 15000);
    EXPECT_DOUBLE_EQ(net(id, "12.001"), 25000);
    EXPECT_DOUBLE_EQ(net(id, "11.002"), 0);
    EXPECT_DOUBLE_EQ(net(id, "51.001"), 1000);
    EXPECT_EQ(value("select concat(paidinfull,'/',isnull(paidinfulldate),'/',paidinfullref,'/',salestype) from sales "
                    "where salesid='" + id + "'"),
              "0/1//2");
    EXPECT_EQ(value("select round(sum(debit-credit)) from customerdp where customerid='C0003'"), "0");

    answer = QMessageBox::Yes;
    poskey(pos, Qt::Key_F5);
    EXPECT_EQ(pos->state(), tposstate::idle) << s(messages.join(u'\n'));
    for (const auto &[table, column] : {std::pair{"sales", "salesid"}, {"salespayments", "salesid"},
                                        {"customergiro", "transid"}, {"customerdp", "id"}, {"journaltrans", "jtid"}}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(count(table, column, id), "0");
    }
    EXPECT_EQ(value("select round(sum(debit-credit)) from customerdp where customerid='C0003'"), "15000");
}

// A day rung up by the clerk with posting left for later: 2 and then 3
// packs of sugar, of which the store holds 3 (at 1,000). Nothing is cut at
// the till and nothing is posted. The posting run finds the 5 needed short,
// posts nothing and prepares one adjustment line counting the 5, at the
// time of the day's first sale; once that is posted, the run posts both
// sales: the first takes 2 from the old lot, the second its last one and 2
// of the lot the adjustment brought in, each at its own cost.
TEST_F(TillClerkWalk, ADayPostedLaterWaitsForTheStockItNeedsAndThenTakesTheOldestLotsFirst)
{
    {
        QFile sta(appdir.filePath(QStringLiteral("config/frmoptionspos.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write("[frmoptionsposfo.wposted]\nvalue=0\n[frmoptionsposfo.wautosave]\nvalue=0\n"
                  "[frmoptionsposfo.wautoprint]\nvalue=0\n[frmoptionsposfo.wautonew]\nvalue=0\n"
                  "[frmoptionsposfo.wdivision]\nvalue=HO\n");
    }
    {
        ztest::RawConnection raw(db.toStdString());
        raw.exec("set foreign_key_checks=0");
        raw.exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,costprice,"
                 "taxtype,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('P9','Sugar','PCS','PCS',1,0,5000,"
                 "1200,1200,0,'13.001','51.001','41.001','41.003','21.002')");
        raw.exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                 "invout,invvalue,reference,datereference,transtype) values "
                 "('PUR9',now()-interval 3 day,'HO','WH','','P9','',3,0,1000,'PUR9','2026010200000009',1)");
        raw.exec("set foreign_key_checks=1");
    }
    tfrmsalesposfo *pos = clerktill({});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    ASSERT_FALSE(pos->frmoptionsposfo->wposted->isChecked());
    std::vector<std::string> ids;
    for (const char *qty : {"2", "3"}) {
        SCOPED_TRACE(qty);
        poskey(pos, Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        ids.push_back(s(pos->wtransid->text()));
        ztest::scan(*pos, "P9");
        ztest::scan(*pos, "*");
        ztest::scan(*pos, "P9");
        ASSERT_EQ(QApplication::focusWidget(), pos->wqty1);
        pos->wqty1->selectAll();
        messages.clear();
        ztest::scan(*pos, qty);
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|')); // no stock checked
        EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{std::string("P9:") + qty}));
        tender(pos, std::to_string(std::stoi(qty) * 5000).c_str());
        poskey(pos, Qt::Key_F3);
        ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
        EXPECT_EQ(value("select concat(posted,'/',round(sum(cogs))) from sales join salesdetail using (salesid) "
                        "where salesid='" + ids.back() + "'"),
                  "0/0");
        EXPECT_EQ(count("inventory", "transid", ids.back()), "0");
        EXPECT_EQ(count("journaltrans", "jtid", ids.back()), "0");
    }
    const std::string first = value("select date_format(min(salestime),'%H:%i:%s') from sales where salesid in ('" +
                                    ids[0] + "','" + ids[1] + "')");

    auto *posting = openmenu<tfrmpostingposfo>("sales|frmpostingpos");
    ASSERT_NE(posting, nullptr) << s(messages.join(u'\n'));
    messages.clear();
    activate(posting);
    QTest::mouseClick(posting->btnprocess, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(messages, QStringList{getstr(QStringLiteral("str_posposting1")) + u'\n' +
                                    getstr(QStringLiteral("str_posposting2")) + u'\n' +
                                    getstr(QStringLiteral("str_posposting3"))});
    EXPECT_EQ(value("select count(*) from sales where posted=1"), "0");
    auto *adjust = main->findChild<tfrminventoryadjustfo *>();
    ASSERT_NE(adjust, nullptr);
    QApplication::processEvents();
    kit::DataSet *d = adjust->module().sqlinventoryadjustdetail;
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_EQ(s(d->fieldByName(QStringLiteral("productid"))->asString()), "P9");
    EXPECT_EQ(s(d->fieldByName(QStringLiteral("unit"))->asString()), "PCS");
    EXPECT_DOUBLE_EQ(d->fieldByName(QStringLiteral("physical"))->asFloat(), 5);
    EXPECT_EQ(s(adjust->wtime->text()).substr(0, 8), first);
    if (adjust->wtransid->text().isEmpty()) {
        type(adjust->wtransid, QStringLiteral("ADJ-9"));
        key(adjust, Qt::Key_Tab);
    }
    type(adjust->waccountid, QStringLiteral("51.001"));
    key(adjust, Qt::Key_Tab);
    activate(adjust);
    QTest::mouseClick(adjust->btnpost, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(value("select count(*) from inventoryadjust where posted=1"), "1") << s(messages.join(u'\n'));
    // the adjustment's lot: 2 brought in to make the 5
    const std::string lot = value("select concat(round(sum(invin)-sum(invout)),'|',min(invvalue)) from inventory "
                                  "where productid='P9' and transid<>'PUR9'");
    ASSERT_EQ(lot.substr(0, 2), "2|") << lot;
    const double adjustcost = std::stod(lot.substr(2));

    messages.clear();
    activate(posting);
    QTest::mouseClick(posting->btnprocess, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(value("select group_concat(posted order by salesid) from sales where salesid in ('" + ids[0] + "','" +
                    ids[1] + "')"),
              "1,1")
        << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(reference,'|',round(invout)) order by datereference) from inventory "
                    "where transid='" + ids[0] + "'"),
              "PUR9|2");
    EXPECT_EQ(value("select group_concat(concat(reference='PUR9','|',round(invout)) order by datereference) from "
                    "inventory where transid='" + ids[1] + "'"),
              "1|1,0|2");
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        const double cost = i == 0 ? 2000 : 1000 + 2 * adjustcost;
        const double revenue = i == 0 ? 10000 : 15000;
        EXPECT_TRUE(balanced(ids[i]));
        EXPECT_DOUBLE_EQ(net(ids[i], "41.001"), -revenue);
        EXPECT_DOUBLE_EQ(net(ids[i], "11.001"), revenue);
        EXPECT_DOUBLE_EQ(net(ids[i], "51.001"), cost);
        EXPECT_DOUBLE_EQ(net(ids[i], "13.001"), -cost);
        EXPECT_NEAR(std::stod(value("select sum(cogs) from salesdetail where salesid='" + ids[i] + "'")), cost, 1e-6);
    }
    EXPECT_EQ(value("select round(sum(invin)-sum(invout)) from inventory where productid='P9'"), "0");
}

// What the payment dialog's amount cell is given wrong: letters, a number
// too large to hold, nothing. The cell keeps its keys to what a number
// holds, so none of them changes the row's 30,000 or what is left to pay.
// A minus is a number the dialog takes (what is left grows by it), but a
// row is kept only with an amount above nothing: closed so, the row goes
// and the whole 40,000 of the kettle is still to pay.
TEST_F(TillClerkWalk, ThePaymentDialogsAmountTakesOnlyANumberAndKeepsOnlyARowThatPays)
{
    tfrmsalesposfo *pos = clerktill({});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    ztest::scan(*pos, "P40");
    struct typed {
        const char *text;
        double debit;       // the row's amount after it
        const char *remain; // what is left to pay
    };
    const typed cases[] = {
        {"30000", 30000, "10,000.0"}, {"abc", 30000, "10,000.0"},  {"99999999999999999999", 30000, "10,000.0"},
        {"", 30000, "10,000.0"},      {"-5000", -5000, "45,000.0"},
    };
    ASSERT_TRUE(inpayments(pos, [&](tfrmpaymentposfo *dialog, kit::DbGrid *grid) {
        if (grid->model()->rowCount() == 0)
            firstline(grid);
        EXPECT_TRUE(typecell(grid, 0, "paymenttype", QStringLiteral("1")));
        kit::DataSet *pay = pos->module().sqlpaymentdetail;
        for (const typed &c : cases) {
            SCOPED_TRACE(c.text);
            messages.clear();
            EXPECT_TRUE(typecell(grid, 0, "debit", QString::fromLatin1(c.text)));
            EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
            EXPECT_DOUBLE_EQ(pay->fieldByName(QStringLiteral("debit"))->asFloat(), c.debit);
            EXPECT_EQ(s(dialog->wremain->text()), c.remain);
        }
        QTest::mouseClick(dialog->btncancel, Qt::LeftButton);
        QApplication::processEvents();
    }));
    EXPECT_EQ(pos->module().sqlpaymentdetail->recordCount(), 0);
    EXPECT_EQ(s(pos->wpayment->text()), "0.0");
    EXPECT_EQ(s(pos->wsurplus->text()), "-40,000.0");
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1"}));
}

} // namespace
