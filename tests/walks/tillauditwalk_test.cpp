// The till's own services worked by a cashier made as the users window
// saves one, logged in with its own account: sales held aside and taken
// back by Ctrl+F1 and Shift+F1 with the program's own question boxes
// answered by a click or Escape; the customer display line by line as the
// sale goes on; a day rung up for the later posting run, taken out of the
// oldest lots at their costs and its giro and down payment booked by the
// run; and the workstation's options as the options dialog (F12) shows them.
#include "app/langtexts.h"
#include "pos/engine/posheld.h"
#include "pos/frmoptionspos.h"
#include "tests/walks/tillwalk.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>

#include <iostream>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

// A box of the options dialog by its name (an empty one where it has none).
QLineEdit *optbox(QWidget *dialog, const char *name)
{
    auto *box = dialog->findChild<QLineEdit *>(Q(name));
    EXPECT_NE(box, nullptr) << name;
    if (!box) // a stand-in, kept by the dialog, so the case goes on to its other checks
        box = new QLineEdit(dialog);
    return box;
}

class TillAuditWalk : public ztest::TillWalk {
protected:
    void SetUp() override
    {
        TillWalk::SetUp();
        clerk = QStringLiteral("tau") + QString::number(::getpid());
        clerks << clerk;
        ztest::RawConnection raw(db.toStdString());
        // a mug beside the kettle and the shampoo
        raw.exec("set foreign_key_checks=0");
        raw.exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
                 "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('P3','Mug','PCS','PCS',1,0,7500,1000,0,"
                 "'13.001','51.001','41.001','41.003','21.002')");
        raw.exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                 "invout,invvalue,reference,datereference,transtype) values ('PUR3',now()-interval 2 day,'HO','WH',"
                 "'','P3','',5,0,1000,'PUR3','2026010100000003',1)");
        raw.exec("set foreign_key_checks=1");
    }
    void options(const QByteArray &more = {}) { tilloptions(headoffice() + more); }
    // The program started, the cashier saved with `rights` over a new
    // user's and logged in.
    void clerkin(const QHash<QString, QString> &rights = {})
    {
        start();
        if (HasFatalFailure())
            return;
        saveclerk(clerk, clerkpw, rights);
    }
    // The general data (F9): the customer, the bill-to customer and the
    // salesman typed in, each left with Tab; closed with Escape.
    void generaldata(tfrmsalesposfo *pos, const char *customer, const char *billto, const char *salesman)
    {
        EXPECT_TRUE(ingeneraldata(pos, [&](tfrmothersposfo *d) {
            for (const auto &[box, text] : {std::pair<QLineEdit *, const char *>{d->wcustomerid, customer},
                                            {d->wbillto, billto}, {d->wsalesmanid, salesman}}) {
                type(box, Q(text));
                QTest::keyClick(box, Qt::Key_Tab);
                QApplication::processEvents();
            }
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Escape);
            QApplication::processEvents();
        }));
    }
    // The lines as "product price percent:amount".
    static std::string lines(tfrmsalesposfo *pos)
    {
        kit::SqlQuery *d = pos->module().sqlsalesdetail;
        std::string out;
        const int p = d->fieldByName(Q("productid"))->index(), pr = d->fieldByName(Q("price"))->index(),
                  pc = d->fieldByName(Q("percentdisc"))->index(), v = d->fieldByName(Q("valuedisc"))->index();
        for (int row = 0; row < d->displayRowCount(); ++row)
            if (!d->isInsertRow(row))
                out += (out.empty() ? "" : " ") + s(d->displayValue(row, p).toString()) + " " +
                       s(QString::number(d->displayValue(row, pr).toDouble())) + " " +
                       s(d->displayValue(row, pc).toString()) + ":" +
                       s(QString::number(d->displayValue(row, v).toDouble()));
        return out;
    }

    // The re-save tool of the maintenance window over today's sales, as
    // the administrator.
    void resavetoday()
    {
        tfrmresavesalesfo *r = nullptr;
        openresave(r);
        if (!r)
            return;
        messages.clear();
        QTest::mouseClick(r->btnprocess, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    }

    QString clerk;
    const QString clerkpw = QStringLiteral("till 44");
};

// A sale of three things for the hotel, billed to the shop, by salesman
// S002, 10% off every line: held with Ctrl+F1, one question answered by a
// click on Yes. The window shows the same new sale empty, with the
// cashier's own customer and salesman. The next customer's sale is saved;
// Shift+F1 on the next new sale asks nothing and brings the three lines
// back at their prices and discounts with the hotel, the shop and S002;
// saved, the sale and its journal are what the held sale was: 50,000 less
// 5,000. Held once more and the window closed (asked, Yes): opened again,
// the slot holds nothing (the cashier warned first).
TEST_F(TillAuditWalk, AHeldSaleComesBackWithItsLinesDiscountsAndPeopleAndIsSavedAsItWas)
{
    options();
    clerkin({{Q("027002"), Q("S001")}});
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    ASSERT_EQ(header(pos, "customerid"), "C0001");
    ASSERT_EQ(header(pos, "salesmanid"), "S001");
    const std::string shipment = header(pos, "shipment");
    generaldata(pos, "C0003", "C0002", "S002");
    ASSERT_EQ(header(pos, "customerid") + header(pos, "billto") + header(pos, "salesmanid"), "C0003C0002S002");
    pos->wid->setFocus();
    for (const char *code : {"P40", "P2", "P3"})
        ztest::scan(*pos, code);
    // 10% off every line (Ctrl+F11), typed into its box
    onmodal([&](QWidget &modal) {
        auto *d = qobject_cast<QInputDialog *>(&modal);
        if (!d)
            return false;
        auto *box = d->findChild<QLineEdit *>();
        activate(d);
        box->selectAll();
        QTest::keyClicks(box, Q("10"));
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    });
    poskey(pos, Qt::Key_F11, Qt::ControlModifier);
    const std::string held = "P40 40000 10:4000 P2 2500 10:250 P3 7500 10:750";
    ASSERT_EQ(lines(pos), held);
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 45000);

    // Ctrl+T opens the held-sales menu of the bar; Escape closes it
    poskey(pos, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(pos->wmenu->activeAction(), pos->mnupending->menuAction());
    EXPECT_TRUE(pos->mnupending->isVisible());
    if (pos->mnupending->isVisible())
        QTest::keyClick(pos->mnupending, Qt::Key_Escape);
    QApplication::processEvents();
    pos->wid->setFocus();

    // held: one question, the program's own box, Yes clicked
    realboxes(true);
    asked.clear();
    script({question(true)});
    poskey(pos, Qt::Key_F1, Qt::ControlModifier);
    settle();
    realboxes(false);
    EXPECT_EQ(asked, QStringList{getstr(Q("str_askpending"))});
    ASSERT_EQ(pos->held(0).lines.size(), 3u);
    EXPECT_EQ(s(pos->held(0).customerid + u'/' + pos->held(0).billto + u'/' + pos->held(0).salesmanid), "C0003/C0002/S002");
    EXPECT_EQ(pos->state(), tposstate::newsale);
    EXPECT_EQ(s(pos->wtransid->text()), id);
    EXPECT_TRUE(ztest::salelines(*pos).empty());
    EXPECT_EQ(header(pos, "customerid") + "/" + header(pos, "billto") + "/" + header(pos, "salesmanid"),
              "C0001/C0001/S001");
    EXPECT_EQ(s(pos->wcustomername->text()), "Cash customer");
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 0);
    shot("walk-tillaudit-held");

    // the next customer: a shampoo, saved
    pos->wid->setFocus();
    ztest::scan(*pos, "P2");
    tender(pos, "2500");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(customerid,'/',round(sum(netamount))) from sales join salesdetail using "
                    "(salesid) where salesid='" + id + "'"),
              "C0001/2500");

    // recalled into the next new sale: nothing asked (a box would be left
    // open and fail the walk)
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id2 = s(pos->wtransid->text());
    realboxes(true);
    poskey(pos, Qt::Key_F1, Qt::ShiftModifier);
    realboxes(false);
    EXPECT_EQ(lines(pos), held);
    EXPECT_TRUE(pos->held(0).empty());
    EXPECT_EQ(header(pos, "customerid") + "/" + header(pos, "billto") + "/" + header(pos, "salesmanid") + "/" +
                  header(pos, "shipment"),
              "C0003/C0002/S002/" + shipment);
    EXPECT_EQ(s(pos->frmothersposfo->wcustomername->text()), "Hotel Sejahtera");
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 45000);
    shot("walk-tillaudit-recalled");
    // the slot is empty now: Shift+F1 again changes nothing
    poskey(pos, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(lines(pos), held);

    // 40,000 in cash, 5,000 left on the shop's account
    tender(pos, "40000");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(messages, (QStringList{getstr(Q("str_switchreceivablesto")) + Q("Toko Makmur?"), Q("Save changes?")}));
    EXPECT_EQ(value("select concat(customerid,'/',billto,'/',salesmanid) from sales where salesid='" + id2 + "'"),
              "C0003/C0002/S002");
    EXPECT_EQ(value("select group_concat(concat(productid,' ',0e0+price,' ',percentdisc,' ',0e0+valuedisc,' ',"
                    "0e0+netamount) order by productid) from salesdetail where salesid='" + id2 + "'"),
              "P2 2500 10 250 2250,P3 7500 10 750 6750,P40 40000 10 4000 36000");
    // 50,000 of goods, 5,000 off on the products' discount account, 40,000
    // in cash, 5,000 owed by the shop; three lots at 1,000
    EXPECT_TRUE(balanced(id2));
    EXPECT_DOUBLE_EQ(net(id2, "41.001"), -50000);
    EXPECT_DOUBLE_EQ(net(id2, "41.003"), 5000);
    EXPECT_DOUBLE_EQ(net(id2, "11.001"), 40000);
    EXPECT_DOUBLE_EQ(net(id2, "12.001"), 5000);
    EXPECT_DOUBLE_EQ(net(id2, "51.001"), 3000);
    EXPECT_EQ(value("select round(sum(invout)) from inventory where transid='" + id2 + "'"), "3");

    // a mug held in slot 2 while the next customer buys the 4 left: taken
    // back, it is cut to the stock there is now, none, and said
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    ztest::scan(*pos, "P3");
    answer = QMessageBox::Yes;
    poskey(pos, Qt::Key_F2, Qt::ControlModifier);
    ASSERT_EQ(pos->held(1).lines.size(), 1u);
    ztest::scan(*pos, "P3");
    ztest::scan(*pos, "*");
    ztest::scan(*pos, "P3");
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1);
    pos->wqty1->selectAll();
    ztest::scan(*pos, "4");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P3:4"}));
    tender(pos, "30000");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    messages.clear();
    poskey(pos, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(messages, QStringList{getstr(Q("str_qtyadjusted")) + Q(" P3")});
    EXPECT_TRUE(ztest::salelines(*pos).empty());
    EXPECT_TRUE(pos->held(1).empty());

    // held into slot 3, the window closed: gone with it
    const std::string id3 = s(pos->wtransid->text());
    ztest::scan(*pos, "P2");
    answer = QMessageBox::Yes;
    poskey(pos, Qt::Key_F3, Qt::ControlModifier);
    ASSERT_EQ(pos->held(2).lines.size(), 1u);
    QPointer<tfrmsalesposfo> closing(pos);
    messages.clear();
    activate(pos);
    key(pos, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_TRUE(closing.isNull()) << s(messages.join(u'\n'));
    // the cashier is warned before the held sale goes
    EXPECT_TRUE(messages.contains(getstr(Q("str_heldsalesclose")))) << s(messages.join(u'|'));
    pos = till();
    ASSERT_NE(pos, nullptr);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(pos->held(slot).empty()) << slot;
    EXPECT_EQ(value("select count(*) from salesdetail where salesid='" + id3 + "'"), "0");
}

// A shampoo for the hotel, billed to the shop, by salesman S001 where the
// hotel's own is S002, paid in full: the save asks once whether the
// receivable goes to the shop, though nothing is left owing, and the sale
// is then billed to the hotel itself. The hotel's salesman becomes S001
// only when the sale's division is set to pass its salesman on.
TEST_F(TillAuditWalk, ThePaidSalesSalesmanBecomesTheCustomersOnlyWhereTheDivisionSaysSo)
{
    options();
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    for (const bool passon : {false, true}) {
        SCOPED_TRACE(passon ? "passed on" : "kept");
        exec(std::string("update division set updlastsalesmanidtocust=") + (passon ? "1" : "0") +
             " where id='HO'");
        exec("update customer set defsalesmanid='S002' where id='C0003'");
        poskey(pos, Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        const std::string id = s(pos->wtransid->text());
        generaldata(pos, "C0003", "C0002", "S001");
        pos->wid->setFocus();
        ztest::scan(*pos, "P2");
        tender(pos, "2500");
        messages.clear();
        poskey(pos, Qt::Key_F3);
        ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
        EXPECT_EQ(messages, (QStringList{getstr(Q("str_switchreceivablesto")) + Q("Toko Makmur?"), Q("Save changes?")}));
        EXPECT_EQ(value("select concat_ws('/',customerid,billto,salesmanid,paidinfull) from sales where salesid='" +
                        id + "'"),
                  "C0003/C0003/S001/1");
        EXPECT_DOUBLE_EQ(net(id, "12.001"), 0);
        EXPECT_EQ(value("select defsalesmanid from customer where id='C0003'"), passon ? "S001" : "S002");
    }
}

// The customer display as the cashier works, each screen as the device
// gets it (two lines of 20): the company on a new sale; the product's code
// on the first line once it is scanned; quantity, price and the line's
// amount right-aligned in their fields with the X between; the total and
// the amount handed over; the change after the save.
TEST_F(TillAuditWalk, TheCustomerDisplayShowsEachStageOfTheSaleInItsFields)
{
    options();
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QString pole;
    ztest::catchpole(*pos, pole);
    QTimer watchdog;
    watchstuck(watchdog);
    auto line = [&pole](int n) { return s(pole.mid(n * 20, 20)); };
    // an animated text shown so far: blanks, then the start of the text
    auto entering = [](const std::string &shown, const std::string &text) {
        const size_t at = shown.find_first_not_of(' ');
        return shown.size() == 20 && at != std::string::npos && at > 0 && text.rfind(shown.substr(at), 0) == 0;
    };
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    // the company's values came while the display was off: the screen's own
    EXPECT_EQ(pole.size(), 40);
    EXPECT_EQ(line(0), "Zomrel              ");
    EXPECT_TRUE(entering(line(1), "Every day a good day")) << line(1);
    ztest::scan(*pos, "P2");
    EXPECT_EQ(line(0), "P2                  ");
    EXPECT_TRUE(entering(line(1), "Shampoo")) << line(1);
    ztest::scan(*pos, "*");
    ztest::scan(*pos, "P2");
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1);
    pos->wqty1->selectAll();
    ztest::scan(*pos, "3");
    // quantity in 1 to 9, the X in 10, the price in 11 to 20
    EXPECT_EQ(line(0), "        3X   2,500.0");
    EXPECT_EQ(line(1), "Sub Total:   7,500.0");
    tender(pos, "10000");
    EXPECT_EQ(line(0), "   TOTAL:    7,500.0");
    EXPECT_EQ(line(1), " Payment:   10,000.0");
    shot("walk-tillaudit-poletotal");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(s(pos->wsurplus->text()), "2,500.0");
    EXPECT_EQ(line(0), " Change:     2,500.0");
    EXPECT_TRUE(entering(line(1), "Thank you!")) << line(1);
}

// A day rung up for the later posting run (immediate posting off): the
// hotel buys 5 packs of rice and a box of consigned tea, 28,000, and is
// given a shampoo with the rice; it pays by its down payment of 15,000, a
// cheque of 8,000 not yet cleared with 1,000 of discount on it and 5,000
// by card with a charge of 200. The run takes the rice from the oldest
// lots at the sale's moment (3 at 1,000, then 2 at 1,200; a lot dated
// after the sale is passed by, however old its reference) and the tea from
// the consignor's lot, its cost to the consignment revenue against the
// consignor's payable; the shampoo leaves its lot as a reward, its cost on
// the hotel's reward account; the down payment's use and the cheque's giro
// are booked by the run. Posted once more by the re-save tool, every row
// is there once, the same.
TEST_F(TillAuditWalk, ASaleStoredForThePostingRunTakesTheOldestLotsAndBooksItsGiroAndDownPayment)
{
    options("[frmoptionsposfo.wposted]\nvalue=0\n");
    exec("set foreign_key_checks=0");
    exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
         "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,consignrevenueacc) values ('P7','Rice','PCS','PCS',1,0,"
         "5000,1000,0,'13.001','51.001','41.001','41.003','21.004','41.004'),('P8','Tea','PCS','PCS',1,0,3000,2000,0,"
         "'13.001','51.001','41.001','41.003','21.004','41.004')");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values "
         "('PC',now()+interval 1 day,'HO','WH','','P7','',5,0,500,'PC','2026010100000001',1),"
         "('PA',now()-interval 3 day,'HO','WH','','P7','',3,0,1000,'PA','2026010300000001',1),"
         "('PB',now()-interval 2 day,'HO','WH','','P7','',10,0,1200,'PB','2026010400000001',1),"
         "('CS1',now()-interval 2 day,'HO','WH','V0001','P8','',4,0,2000,'CS1','2026010200000001',19)");
    exec("set foreign_key_checks=1");
    exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit,memo) values "
         "('DP-7','HO','C0003',now()-interval 1 day,5,0,15000,0,'-')");
    // a shampoo given with every line of rice the hotel buys
    exec("update customer set salesproductrewardrules='91' where id='C0003'");
    exec("update product set salesproductrewardrules='91' where id='P7'");
    exec("insert into salesproductrewardrules (id,description,category,formula,productid,unit,departement) values "
         "(91,'shampoo',0,'1','P2','PCS','WH')");
    clerkin({{Q("023002"), Q("C0003")}});
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    ASSERT_FALSE(pos->frmoptionsposfo->wposted->isChecked());
    QTimer watchdog;
    watchstuck(watchdog);
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    ztest::scan(*pos, "P7");
    ztest::scan(*pos, "*");
    ztest::scan(*pos, "P7");
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1);
    pos->wqty1->selectAll();
    ztest::scan(*pos, "5");
    ztest::scan(*pos, "P8");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P7:5", "P8:1"}));
    // Return on the empty box: to the payment, the reward shampoo beside
    ztest::scan(*pos, "");
    settle();
    {
        kit::DataSet *r = pos->module().sqlRewardDetail;
        ASSERT_EQ(r->recordCount(), 1);
        EXPECT_EQ(s(r->fieldByName(Q("productid"))->asString()), "P2");
        EXPECT_DOUBLE_EQ(r->fieldByName(Q("salesqty"))->asFloat(), 1);
    }
    bool chequeshown = false, cardshown = false;
    // the reference dialog a cheque or card brings up: its memo and amount
    // typed, cleared or not as `accepted`, OK clicked
    auto reference = [&](const char *memo, const char *amount, bool accepted, bool &shown) {
        onpaymentref(memo, amount, shown, [accepted](tpaymentreffo *ref) {
            ref->waccepted->setFocus();
            if (ref->waccepted->isChecked() != accepted)
                QTest::keyClick(ref->waccepted, Qt::Key_Space);
            EXPECT_EQ(ref->waccepted->isChecked(), accepted);
        });
    };
    ASSERT_TRUE(inpayments(pos, [&](tfrmpaymentposfo *dialog, kit::DbGrid *grid) {
        if (grid->model()->rowCount() == 0)
            firstline(grid);
        EXPECT_TRUE(typecell(grid, 0, "paymenttype", Q("5")));
        EXPECT_TRUE(typecell(grid, 0, "debit", Q("15000")));
        auto nextrow = [&](int row) {
            activate(dialog);
            rowdown(grid, row);
        };
        // a cheque of 8,000 not yet cleared, 1,000 of it given as discount
        nextrow(0);
        reference("CHQ 207", "8000", false, chequeshown);
        EXPECT_TRUE(typecell(grid, 1, "paymenttype", Q("3")));
        EXPECT_TRUE(typecell(grid, 1, "discountvalue", Q("1000")));
        // the rest, 5,000, by card with a charge of 200
        nextrow(1);
        reference("CARD 9", "5000", true, cardshown);
        EXPECT_TRUE(typecell(grid, 2, "paymenttype", Q("6")));
        EXPECT_TRUE(typecell(grid, 2, "expensevalue", Q("200")));
        EXPECT_TRUE(chequeshown && cardshown);
        activate(dialog);
        ztest::screenshot(dialog, Q("walk-tillaudit-payments"));
        QTest::mouseClick(dialog->btncancel, Qt::LeftButton);
        QApplication::processEvents();
    }));
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    ASSERT_EQ(value("select group_concat(concat_ws('|',paymenttype,0e0+debit,0e0+discountvalue,0e0+expensevalue,"
                    "accepted) order by paymenttype) from salespayments where salesid='" + id + "'"),
              "3|8000|1000|0|0,5|15000|0|0|1,6|5000|0|200|1");
    const std::string chequedisc = value("select cashdiscacc from paymenttype where id=3");
    ASSERT_EQ(value("select concat(paymentacc,'|',expenseacc) from paymenttype where id=6"), "11.002|52.004");
    ASSERT_FALSE(chequedisc.empty());
    EXPECT_EQ(value("select posted from sales where salesid='" + id + "'"), "0");
    EXPECT_EQ(value("select count(*) from inventory where transid='" + id + "'"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "'"), "0");
    // the cheque owed as a giro from the save; the down payment is used
    // when the sale is posted
    EXPECT_EQ(value("select count(*) from customergiro where transid='" + id + "'"), "1");
    EXPECT_EQ(value("select count(*) from customerdp where id='" + id + "'"), "0");

    postingrun();
    ASSERT_EQ(value("select posted from sales where salesid='" + id + "'"), "1") << s(messages.join(u'\n'));

    // the reward shampoo leaves stock as a reward (12), at its lot's cost
    const std::string stock = "P2|PUR2|1|1000|12,P7|PA|3|1000|3,P7|PB|2|1200|3,P8|CS1|1|2000|3";
    auto stockrows = [&] {
        return value("select group_concat(concat(productid,'|',reference,'|',0e0+invout,'|',0e0+invvalue,'|',"
                     "transtype) order by productid,datereference) from inventory where transid='" + id + "'");
    };
    auto giro = [&] {
        return value("select group_concat(concat_ws('|',transidref,customerid,paymenttype,0e0+giroin,0e0+giroout,"
                     "accepted,isnull(accepteddate),paymentref,division)) from customergiro where transid='" + id +
                     "'");
    };
    auto downpayment = [&] {
        return value("select group_concat(concat_ws('|',customerid,paymenttype,kind,0e0+debit,0e0+credit,printed,"
                     "division,transdate=cast(curdate() as datetime))) from customerdp where id='" + id + "'");
    };
    auto check = [&] {
        EXPECT_EQ(stockrows(), stock);
        // the cheque owed less its discount
        EXPECT_EQ(giro(), id + "|C0003|3|7000|0|0|1|CHQ 207|HO");
        EXPECT_EQ(downpayment(), "C0003|5|1|0|15000|1|HO|1");
        // 25,000 of rice and 3,000 of consigned tea sold; the rice's cost
        // 3 x 1,000 + 2 x 1,200 = 5,400 out of stock, the tea's 2,000 owed to
        // its consignor out of the consignment revenue; 15,000 of the
        // down payment used; the cheque's 8,000 owed less its 1,000 of
        // discount until it clears; 5,000 by card and its charge of 200
        // on the card's account, the charge earned
        EXPECT_TRUE(balanced(id));
        EXPECT_DOUBLE_EQ(net(id, "41.001"), -25000);
        EXPECT_DOUBLE_EQ(net(id, "41.004"), -3000 + 2000);
        EXPECT_DOUBLE_EQ(net(id, "21.002"), -2000);
        EXPECT_DOUBLE_EQ(net(id, "51.001"), 5400);
        EXPECT_DOUBLE_EQ(net(id, "13.001"), -5400 - 1000);
        EXPECT_DOUBLE_EQ(net(id, "52.002"), 1000); // the shampoo's cost on the hotel's reward account
        EXPECT_DOUBLE_EQ(net(id, "21.003"), 15000);
        EXPECT_DOUBLE_EQ(net(id, "12.001"), 7000);
        EXPECT_DOUBLE_EQ(net(id, chequedisc), 1000);
        EXPECT_DOUBLE_EQ(net(id, "11.002"), 5200);
        EXPECT_DOUBLE_EQ(net(id, "52.004"), -200);
        EXPECT_EQ(value("select group_concat(0e0+round(cogs,2) order by productid) from salesdetail where salesid='" +
                        id + "'"),
                  "5400,2000");
        EXPECT_EQ(value("select 0e0+round(sum(debit-credit)) from customerdp where customerid='C0003'"), "0");
    };
    check();
    pos->close();
    QApplication::processEvents();

    // posted again by the re-save tool, as the administrator
    resavetoday();
    ASSERT_FALSE(HasFatalFailure());
    check();
    EXPECT_EQ(value("select posted from sales where salesid='" + id + "'"), "1");
}

// The workstation's options (F12) on a machine that has kept none: the
// switches, the pole display and the barcode mask at their defaults; the
// port choice shown only for a serial display. The default customer and
// salesman come from the cashier's rights, the customer shown with his
// name, address, tax number, credit limit and ship-to address. A customer
// typed in brings his own salesman, or the cashier's right where he has
// none; a code that names nobody is told on leaving the box (the customer
// box lets the focus go on, the salesman box keeps it). The next sale
// takes the customer and salesman left in the dialog.
TEST_F(TillAuditWalk, TheOptionsShowTheirDefaultsAndTheDefaultCustomerBringsHisSalesman)
{
    exec("insert into customer (id,name,customergroup,address,shipto,category,country,creditlimit,creditlimittype,"
         "registerdate,activeuntil,taxable,isactive,defsalesmanid,receivableacc,salesdiscacc,rewardacc,"
         "downpaymentacc,gainlossreceivableacc,taxid) values ('C0009','Warung Baru','GENERAL','Jl. Melati 3','Gudang Melati',0,'ID',750000,0,"
         "'2026-01-01','2099-12-31',0,1,'','12.001','41.002','52.002','21.003','42.004','')");
    exec("update customer set taxid='02.111.222.3-444.000' where id='C0003'");
    clerkin({{Q("023002"), Q("C0003")}, {Q("027002"), Q("S001")}, {Q("053019"), Q("True")}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(QFile::exists(appdir.filePath(QStringLiteral("config/frmoptionspos.sta"))));
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    tfrmoptionsposfo *o = pos->frmoptionsposfo;
    bool shown = false;
    QStringList told;
    onmodal([&](QWidget &modal) {
        if (&modal != o)
            return false;
        shown = true;
        activate(o);
        std::string on, off;
        for (const auto &[box, name] : {std::pair<QCheckBox *, const char *>{o->wautosave, "autosave"},
                                        {o->wautoprint, "autoprint"}, {o->wautonew, "autonew"},
                                        {o->wposted, "posted"}, {o->wprintreport, "printreport"},
                                        {o->wgridreadonly, "gridinput"}, {o->wshowstock, "showstock"},
                                        {o->wtaxprint, "taxinvoice"}})
            (box->isChecked() ? on : off) += std::string(name) + " ";
        EXPECT_EQ(on, "autosave autoprint autonew posted showstock ");
        EXPECT_EQ(off, "printreport gridinput taxinvoice ");
        EXPECT_EQ(o->wrow->value(), 2);
        EXPECT_EQ(o->wcol->value(), 20);
        EXPECT_EQ(s(o->options().barcodefrm), "DDIIIIISPPPPC");

        // the pole display's type chosen by keys: the port only for RS232
        clicktab(o->ttabwidget1, o->ttabwidget1->indexOf(o->wpdtype->parentWidget()));
        EXPECT_EQ(o->wpdtype->currentIndex(), 0);
        EXPECT_FALSE(o->wcommport->isVisible());
        o->wpdtype->setFocus();
        std::string ports;
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up}) {
            QTest::keyClick(o->wpdtype, k);
            QApplication::processEvents();
            ports += s(o->wpdtype->currentText()) + (o->wcommport->isVisible() ? ":port " : " ");
        }
        EXPECT_EQ(ports, "RS232:port Posiflex USB RS232:port None ");
        // the display's size takes only a count of rows or columns it can
        // have: letters, a minus, too many and nothing are told and leave it
        // as it was; a count it can have is taken
        for (const auto &[box, range, good] :
             {std::tuple<QSpinBox *, const char *, int>{o->wrow, "1 to 8", 4}, {o->wcol, "1 to 80", 40}}) {
            const int was = box->value();
            for (const char *typed : {"x", "-3", "999", ""}) {
                messages.clear();
                box->setFocus();
                box->selectAll();
                QTest::keyClick(box, Qt::Key_Backspace);
                QTest::keyClicks(box, Q(typed));
                QTest::keyClick(box, Qt::Key_Tab);
                QApplication::processEvents();
                EXPECT_EQ(box->value(), was) << s(box->objectName()) << " " << typed;
                EXPECT_EQ(messages, QStringList{Q("Give a whole number from ") + Q(range) + Q(".")})
                    << s(box->objectName()) << " " << typed;
            }
            messages.clear();
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QString::number(good));
            QTest::keyClick(box, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(box->value(), good);
            EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
            // the count it had typed back for the checks that follow
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QString::number(was));
            QTest::keyClick(box, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(box->value(), was);
        }
        EXPECT_EQ(pos->tqvpoledisplay1->rows(), 2);
        EXPECT_EQ(pos->tqvpoledisplay1->columns(), 20);

        // the customer page: the right's customer with what is known of him
        clicktab(o->ttabwidget1, o->ttabwidget1->indexOf(o->wcustomerid->parentWidget()));
        EXPECT_EQ(s(o->wcustomerid->text()), "C0003");
        EXPECT_EQ(s(optbox(o, "wcustomername")->text()), "Hotel Sejahtera");
        EXPECT_EQ(s(optbox(o, "wcustomeraddress")->text()), "Jl. Sudirman 20, Jakarta");
        EXPECT_EQ(s(optbox(o, "wsntaxid")->text()), "02.111.222.3-444.000");
        EXPECT_EQ(s(optbox(o, "wcreditlimit")->text()), "20,000,000.0");
        EXPECT_EQ(s(o->wshipto->text()), "Jl. Sudirman 20, Jakarta");
        EXPECT_TRUE(optbox(o, "wcustomername")->isReadOnly() && optbox(o, "wcreditlimit")->isReadOnly());
        // the rights come last: the salesman is the right's, not the hotel's
        EXPECT_EQ(s(o->wsalesmanid->text()), "S001");
        EXPECT_EQ(s(optbox(o, "wsalesmanname")->text() + u'/' + optbox(o, "wsalesmanaddress")->text()), "Andi Wijaya/Jakarta");

        // Return in the empty box: the customer finder, the shop picked
        auto picked = std::make_shared<bool>(false);
        pickfound(Q("C0002"), picked);
        activate(o);
        o->wcustomerid->setFocus();
        o->wcustomerid->selectAll();
        QTest::keyClick(o->wcustomerid, Qt::Key_Backspace);
        QTest::keyClick(o->wcustomerid, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(*picked);
        activate(o);
        EXPECT_EQ(s(o->wcustomerid->text()), "C0002");
        QTest::keyClick(o->wcustomerid, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(s(optbox(o, "wcustomername")->text()), "Toko Makmur");

        struct typed {
            const char *customer, *name, *limit, *salesman, *shipto;
        };
        for (const typed &c : {typed{"C0009", "Warung Baru", "750,000.0", "S001", "Gudang Melati"},
                               typed{"C0003", "Hotel Sejahtera", "20,000,000.0", "S002", "Jl. Sudirman 20, Jakarta"},
                               typed{"NOSUCH", "", "0.0", "S002", "Jl. Sudirman 20, Jakarta"}}) {
            SCOPED_TRACE(c.customer);
            activate(o);
            messages.clear();
            type(o->wcustomerid, Q(c.customer));
            QTest::keyClick(o->wcustomerid, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(s(optbox(o, "wcustomername")->text()), c.name);
            EXPECT_EQ(s(optbox(o, "wcreditlimit")->text()), c.limit);
            EXPECT_EQ(s(o->wsalesmanid->text()), c.salesman);
            EXPECT_EQ(s(o->wshipto->text()), c.shipto);
            if (std::string(c.name).empty()) {
                EXPECT_EQ(messages, QStringList{Q(c.customer) + getstr(Q("str_notfound"))});
                EXPECT_NE(QApplication::focusWidget(), o->wcustomerid);
            } else {
                EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
            }
        }
        type(o->wcustomerid, Q("C0003"));
        QTest::keyClick(o->wcustomerid, Qt::Key_Tab);
        QApplication::processEvents();
        ztest::screenshot(o, Q("walk-tillaudit-optionscustomer"));

        // a salesman code that names nobody keeps the focus in its box
        clicktab(o->ttabwidget1, o->ttabwidget1->indexOf(o->wsalesmanid->parentWidget()));
        activate(o);
        messages.clear();
        type(o->wsalesmanid, Q("S999"));
        QTest::keyClick(o->wsalesmanid, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(messages, QStringList{Q("S999") + getstr(Q("str_notfound"))});
        EXPECT_EQ(QApplication::focusWidget(), o->wsalesmanid);
        EXPECT_TRUE(optbox(o, "wsalesmanname")->text().isEmpty());
        messages.clear();
        type(o->wsalesmanid, Q("S002"));
        QTest::keyClick(o->wsalesmanid, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(s(optbox(o, "wsalesmanname")->text()), "Rina Lestari");
        told = messages;
        activate(o);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : o, Qt::Key_Escape);
        QApplication::processEvents();
        return true;
    });
    poskey(pos, Qt::Key_F12);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(told.isEmpty()) << s(told.join(u'|'));
    EXPECT_FALSE(o->isVisible());
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    EXPECT_EQ(header(pos, "customerid") + "/" + header(pos, "salesmanid"), "C0003/S002");
}

// What the workstation kept gives way to the cashier's rights when the
// till opens: kept for the head office and pick-up, a cashier of the
// branch whose division is locked sees the branch in the options, shut and
// out of the Tab order, and the delivery his right names. The dialog's
// General Options button shows the program's own options in its place.
TEST_F(TillAuditWalk, TheCashiersRightsOverrideTheKeptDivisionAndAShipmentLeftOpen)
{
    options("[frmoptionsposfo.wshipment]\nvalue=-1\n");
    clerkin({{Q("003002"), Q("BR")}, {Q("003003"), Q("True")}, {Q("010001"), Q("1")}, {Q("053019"), Q("True")}});
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    tfrmoptionsposfo *o = pos->frmoptionsposfo;
    bool shown = false;
    onmodal([&](QWidget &modal) {
        if (&modal != o)
            return false;
        shown = true;
        activate(o);
        clicktab(o->ttabwidget1, o->ttabwidget1->indexOf(o->wdivision->parentWidget()));
        EXPECT_EQ(s(o->wdivision->currentData().toString()), "BR");
        EXPECT_FALSE(o->wdivision->isEnabled());
        EXPECT_EQ(o->wdivision->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(o->wshipment->currentData().toInt(), 1);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : o, Qt::Key_Escape);
        QApplication::processEvents();
        return true;
    });
    poskey(pos, Qt::Key_F12);
    ASSERT_TRUE(shown);
    EXPECT_EQ(s(o->options().division), "BR");

    // the dialog's General Options button: the program's own options shown
    // in its place
    QAction *entry = main->mainmenu()->find(Q("general|options"));
    ASSERT_TRUE(entry && entry->isEnabled());
    ASSERT_FALSE(frmoptionsfo->isVisible());
    shown = false;
    onmodal([&](QWidget &modal) {
        if (&modal != o)
            return false;
        shown = true;
        activate(o);
        auto *button = o->findChild<QPushButton *>(Q("woptions"));
        EXPECT_NE(button, nullptr);
        if (button) {
            EXPECT_EQ(s(button->text()), s(getlabel(Q("lbl_generaloptions"))));
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : o, Qt::Key_Escape);
        }
        QApplication::processEvents();
        return true;
    });
    poskey(pos, Qt::Key_F12);
    ASSERT_TRUE(shown);
    QApplication::processEvents();
    EXPECT_FALSE(o->isVisible());
    EXPECT_TRUE(frmoptionsfo->isVisible());
}

// A sale in dollars left for the posting run: a lamp of 15,500 rupiah is 1
// dollar at the company's 15,500 to the dollar; paid by card, 1 dollar with
// a charge of 0.10. The run books the card's 1.10 dollars and the charge in
// rupiah: 17,050 on the card's account, 1,550 earned.
TEST_F(TillAuditWalk, ADollarSaleStoredForThePostingRunBooksItsCardAndChargeInRupiah)
{
    options("[frmoptionsposfo.wposted]\nvalue=0\n");
    exec("set foreign_key_checks=0");
    exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
         "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('P15','Lamp','PCS','PCS',1,0,15500,1000,0,"
         "'13.001','51.001','41.001','41.003','21.002')");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values ('PUR15',now()-interval 2 day,'HO','WH','','P15','',5,0,"
         "1000,'PUR15','2026010100000015',1)");
    exec("set foreign_key_checks=1");
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    ASSERT_FALSE(pos->wcurrency->isReadOnly());
    type(pos->wcurrency, Q("USD"));
    QTest::keyClick(pos->wcurrency, Qt::Key_Return);
    QApplication::processEvents();
    pos->wid->setFocus();
    ztest::scan(*pos, "P15");
    ASSERT_NEAR(pos->module().totals().salesnet, 1, 1e-9);
    bool refshown = false;
    ASSERT_TRUE(inpayments(pos, [&](tfrmpaymentposfo *dialog, kit::DbGrid *grid) {
        if (grid->model()->rowCount() == 0)
            firstline(grid);
        onpaymentref("CARD 15", "1", refshown);
        EXPECT_TRUE(typecell(grid, 0, "paymenttype", Q("6")));
        EXPECT_TRUE(typecell(grid, 0, "expensevalue", Q("0.1")));
        EXPECT_TRUE(refshown);
        activate(dialog);
        QTest::mouseClick(dialog->btncancel, Qt::LeftButton);
        QApplication::processEvents();
    }));
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    ASSERT_EQ(value("select concat_ws('|',paymenttype,0e0+debit,0e0+round(expensevalue,6),accepted,currtrans) from "
                    "salespayments where salesid='" + id + "'"),
              "6|1|0.1|1|USD");
    postingrun();
    ASSERT_EQ(value("select posted from sales where salesid='" + id + "'"), "1") << s(messages.join(u'\n'));
    EXPECT_TRUE(balanced(id));
    EXPECT_NEAR(net(id, "41.001"), -15500, 1e-6);
    EXPECT_NEAR(net(id, "11.002"), 17050, 1e-6);
    EXPECT_NEAR(net(id, "52.004"), -1550, 1e-6);
    EXPECT_NEAR(net(id, "51.001"), 1000, 1e-6);
}

// In the product dialog (F8) of a new sale: a phone taken by its serial
// (Ctrl+N), the second of the two in stock, IMEI-2; then, with the
// quantity of 1 off (Ctrl+1), a gift box of 10,000 whose discount amount,
// 500, is typed while its quantity is still nothing, so the line keeps the
// amount with no discount text. Held (Ctrl+F1) and taken back (Shift+F1):
// the phone with IMEI-2, the gift box at 10,000 less 500. Saved for 99,500
// in cash: the phone's stock row names IMEI-2 and its cost is that lot's
// 50,000; 100,000 of goods, 500 off.
TEST_F(TillAuditWalk, AHeldSerialNumberAndADiscountAmountWithoutTextComeBackAndAreSaved)
{
    options();
    exec("set foreign_key_checks=0");
    exec("update company set usesnproduct=1");
    exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
         "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('SN9','Phone','PCS','PCS',1,0,90000,50000,0,"
         "'13.001','51.001','41.001','41.003','21.002'),('P17','Gift box','PCS','PCS',1,0,10000,1000,0,'13.001',"
         "'51.001','41.001','41.003','21.002')");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values ('PUR9',now()-interval 2 day,'HO','WH','','SN9',"
         "'IMEI-1',1,0,40000,'PUR9','2026010100000009',1),('PUR9',now()-interval 2 day,'HO','WH','','SN9','IMEI-2',"
         "1,0,50000,'PUR9','2026010100000009',1),('PUR17',now()-interval 2 day,'HO','WH','','P17','',5,0,1000,"
         "'PUR17','2026010100000017',1)");
    exec("set foreign_key_checks=1");
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    kit::SqlQuery *d = pos->module().sqlsalesdetail;
    ASSERT_TRUE(inproductinput(pos, [&](tfrmproductposfo *dlg) {
        QTest::keyClick(dlg, Qt::Key_N, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(dlg->wsninput->isChecked());
        dlg->wid->setFocus();
        QTest::keyClick(dlg->wid, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dlg->wid, Q("IMEI-2"));
        QTest::keyClick(dlg->wid, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(s(d->fieldByName(Q("snproduct"))->asString()), "IMEI-2")
            << s(messages.join(u'\n'));
        answer = QMessageBox::No; // no other serial
        activate(dlg);
        dlg->wsn1->setFocus();
        QTest::keyClick(dlg->wsn1, Qt::Key_Return);
        QApplication::processEvents();
        answer = QMessageBox::Yes;
        // the serial input off again, the quantity of 1 off
        activate(dlg);
        QTest::keyClick(dlg, Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(dlg, Qt::Key_1, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_FALSE(dlg->wsninput->isChecked() || dlg->wauto1->isChecked());
        auto enter = [&](QLineEdit *box, const char *text, Qt::Key k) {
            activate(dlg);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, Q(text));
            QTest::keyClick(box, k);
            QApplication::processEvents();
        };
        enter(dlg->wid, "P17", Qt::Key_Return);
        EXPECT_TRUE(dlg->wqty->hasFocus());
        enter(dlg->wvaluedisc, "500", Qt::Key_Tab);
        EXPECT_EQ(s(d->fieldByName(Q("percentdisc"))->asString()) + ":" +
                      s(QString::number(d->fieldByName(Q("valuedisc"))->asFloat())),
                  ":500");
        enter(dlg->wqty, "1", Qt::Key_Return);
        activate(dlg);
        QTest::keyClick(dlg, Qt::Key_Escape);
        QApplication::processEvents();
    }));
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"SN9:1", "P17:1"})) << s(messages.join(u'\n'));
    const std::string held = "SN9 90000 :0 P17 10000 :500";
    ASSERT_EQ(lines(pos), held) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 99500);

    answer = QMessageBox::Yes;
    poskey(pos, Qt::Key_F1, Qt::ControlModifier);
    ASSERT_EQ(pos->held(0).lines.size(), 2u);
    EXPECT_EQ(s(pos->held(0).lines[0].snproduct), "IMEI-2");
    EXPECT_TRUE(ztest::salelines(*pos).empty());
    messages.clear();
    poskey(pos, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_TRUE(pos->held(0).empty());
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"SN9:1", "P17:1"}));
    // the gift box's amount comes back as it was held, with no text
    EXPECT_EQ(lines(pos), held);
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 99500);

    tender(pos, "99500");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat_ws('|',productid,snproduct,0e0+salesqty,0e0+price,0e0+valuedisc,"
                    "0e0+netamount) order by productid) from salesdetail where salesid='" + id + "'"),
              "P17||1|10000|500|9500,SN9|IMEI-2|1|90000|0|90000");
    EXPECT_EQ(value("select group_concat(concat_ws('|',productid,snproduct,0e0+invout,0e0+invvalue) order by "
                    "productid) from inventory where transid='" + id + "'"),
              "P17||1|1000,SN9|IMEI-2|1|50000");
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "41.001"), -100000);
    EXPECT_DOUBLE_EQ(net(id, "41.003"), 500);
    EXPECT_DOUBLE_EQ(net(id, "11.001"), 99500);
    EXPECT_DOUBLE_EQ(net(id, "51.001"), 51000);
    EXPECT_DOUBLE_EQ(net(id, "13.001"), -51000);
}

// A radio of 155,000 sold in dollars at 15,500: 10 USD, stored for the
// posting run. 6 in cash with 0.50 off, 4 by a cheque not yet cleared with
// 0.20 off. The run books in rupiah: the cash 93,000 less its 7,750 of
// discount; both discounts, 7,750 + 3,100, on the types' discount account;
// the cheque owed less its discount, 3.80 x 15,500 = 58,900, with one giro
// of 3.80 dollars not accepted.
TEST_F(TillAuditWalk, ADollarSaleStoredForThePostingRunBooksItsPaymentDiscountsInRupiah)
{
    options("[frmoptionsposfo.wposted]\nvalue=0\n");
    exec("set foreign_key_checks=0");
    exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
         "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('P16','Radio','PCS','PCS',1,0,155000,60000,0,"
         "'13.001','51.001','41.001','41.003','21.002')");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values ('PUR16',now()-interval 2 day,'HO','WH','','P16','',3,0,"
         "60000,'PUR16','2026010100000016',1)");
    exec("set foreign_key_checks=1");
    ASSERT_EQ(value("select group_concat(distinct cashdiscacc) from paymenttype where id in (1,3)"), "41.002");
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    type(pos->wcurrency, Q("USD"));
    QTest::keyClick(pos->wcurrency, Qt::Key_Return);
    QApplication::processEvents();
    pos->wid->setFocus();
    ztest::scan(*pos, "P16");
    ASSERT_NEAR(pos->module().totals().salesnet, 10, 1e-9);
    bool refshown = false;
    ASSERT_TRUE(inpayments(pos, [&](tfrmpaymentposfo *dialog, kit::DbGrid *grid) {
        if (grid->model()->rowCount() == 0)
            firstline(grid);
        EXPECT_TRUE(typecell(grid, 0, "paymenttype", Q("1")));
        EXPECT_TRUE(typecell(grid, 0, "debit", Q("6")));
        EXPECT_TRUE(typecell(grid, 0, "discountvalue", Q("0.5")));
        activate(dialog);
        rowdown(grid, 0);
        onpaymentref("CHQ 16", "4", refshown, [&](tpaymentreffo *ref) {
            ref->waccepted->setFocus();
            if (ref->waccepted->isChecked())
                QTest::keyClick(ref->waccepted, Qt::Key_Space);
            EXPECT_FALSE(ref->waccepted->isChecked());
        });
        EXPECT_TRUE(typecell(grid, 1, "paymenttype", Q("3")));
        EXPECT_TRUE(typecell(grid, 1, "discountvalue", Q("0.2")));
        EXPECT_TRUE(refshown);
        activate(dialog);
        QTest::mouseClick(dialog->btncancel, Qt::LeftButton);
        QApplication::processEvents();
    }));
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    ASSERT_EQ(value("select group_concat(concat_ws('|',paymenttype,0e0+debit,0e0+round(discountvalue,6),accepted,"
                    "currtrans) order by paymenttype) from salespayments where salesid='" + id + "'"),
              "1|6|0.5|1|USD,3|4|0.2|0|USD");
    EXPECT_EQ(value("select concat_ws('|',currtrans,0e0+ratedefault/rateused) from sales where salesid='" + id + "'"),
              "USD|15500");
    postingrun();
    ASSERT_EQ(value("select posted from sales where salesid='" + id + "'"), "1") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat_ws('|',paymenttype,0e0+round(giroin,6),0e0+giroout,accepted,"
                    "isnull(accepteddate),paymentref,currtrans)) from customergiro where transid='" + id + "'"),
              "3|3.8|0|0|1|CHQ 16|USD");
    EXPECT_TRUE(balanced(id));
    EXPECT_NEAR(net(id, "41.001"), -155000, 1e-6);
    EXPECT_NEAR(net(id, "11.001"), 93000 - 7750, 1e-6);
    EXPECT_NEAR(net(id, "41.002"), 7750 + 3100, 1e-6);
    EXPECT_NEAR(net(id, "12.001"), 58900, 1e-6);
    EXPECT_NEAR(net(id, "51.001"), 60000, 1e-6);
    EXPECT_NEAR(net(id, "13.001"), -60000, 1e-6);
}

// Five mugs, the whole of their lot, stored for the posting run. The
// re-save tool posts the day: the stock row and the journal are written
// and the sale stays unposted. The posting run then takes it as unposted,
// finds the stock the sale itself took, posts it once and marks it.
TEST_F(TillAuditWalk, ASaleReSavedBeforeTheRunStaysUnpostedAndTheRunPostsItOnce)
{
    options("[frmoptionsposfo.wposted]\nvalue=0\n");
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    ztest::scan(*pos, "P3");
    ztest::scan(*pos, "*");
    ztest::scan(*pos, "P3");
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1);
    pos->wqty1->selectAll();
    ztest::scan(*pos, "5");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P3:5"}));
    tender(pos, "37500");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    pos->close();
    QApplication::processEvents();
    auto rows = [&] {
        return value("select concat(posted,'/',ifnull((select group_concat(concat_ws('|',reference,0e0+invout,0e0+invvalue,"
                     "transtype)) from inventory where transid='" + id + "'),''),'/',(select count(*) from journaltrans "
                     "where jtid='" + id + "')) from sales where salesid='" + id + "'");
    };
    ASSERT_EQ(rows(), "0//0");
    auto books = [&] {
        EXPECT_TRUE(balanced(id));
        EXPECT_DOUBLE_EQ(net(id, "41.001"), -37500);
        EXPECT_DOUBLE_EQ(net(id, "11.001"), 37500);
        EXPECT_DOUBLE_EQ(net(id, "51.001"), 5000);
        EXPECT_DOUBLE_EQ(net(id, "13.001"), -5000);
    };

    resavetoday();
    ASSERT_FALSE(HasFatalFailure());
    const std::string lines = value("select count(*) from journaltrans where jtid='" + id + "'");
    ASSERT_NE(lines, "0");
    EXPECT_EQ(rows(), "0/PUR3|5|1000|3/" + lines);
    books();

    postingrun();
    EXPECT_EQ(rows(), "1/PUR3|5|1000|3/" + lines) << s(messages.join(u'\n'));
    books();
}

} // namespace
