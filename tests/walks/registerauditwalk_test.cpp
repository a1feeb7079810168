// The register's save and its held sales, through the program: the cashier
// window opened from the sales menu and worked by keys alone. A sale saved
// with F3 is first refused for what it lacks (nothing asked before the
// refusal), then saved and its journal read back with the amounts worked
// out by hand; edited with F2 and saved again, its stock and journal are
// written anew. Sales held with Ctrl+F1 and recalled with Shift+F1 follow
// the cashier's answers.
#include "app/langtexts.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "pos/frmotherspos.h"
#include "pos/frmpaymentpos.h"
#include "tests/pos/cashierdriver.h"
#include "tests/walks/programwalk.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <iostream>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class RegisterAuditWalk : public ztest::ProgramWalk {
protected:
    tfrmsalesposfo *openpos(const QByteArray &options = {})
    {
        {
            ztest::RawConnection raw(db.toStdString());
            ztest::stockkettles(raw);
            // the customers may owe up to 2,000
            raw.exec("update customer set creditlimit=2000,creditlimittype=0");
        }
        QFile sta(appdir.filePath(QStringLiteral("config/frmoptionspos.sta")));
        if (!sta.open(QIODevice::WriteOnly))
            return nullptr;
        sta.write("[frmoptionsposfo.wautosave]\nvalue=0\n[frmoptionsposfo.wautoprint]\nvalue=0\n"
                  "[frmoptionsposfo.wautonew]\nvalue=0\n[frmoptionsposfo.wdivision]\nvalue=HO\n" + options);
        sta.close();
        start();
        if (HasFatalFailure())
            return nullptr;
        auto *pos = openmenu<tfrmsalesposfo>("sales|salespos");
        if (!pos)
            return nullptr;
        ztest::catchpole(*pos, pole);
        activate(pos);
        pos->wid->setFocus();
        return pos;
    }
    // the sale's journal net (debit less credit) on an account
    double net(const std::string &id, const std::string &account)
    {
        return std::stod(value("select coalesce(sum(debit)-sum(credit),0) from journaltrans where jtid='" + id +
                               "' and accountid='" + account + "'"));
    }
    void tender(tfrmsalesposfo *pos, const char *amount)
    {
        pos->wpayment->setFocus();
        pos->wpayment->selectAll();
        ztest::scan(*pos, amount);
    }
    bool balanced(const std::string &id)
    {
        ztest::RawConnection raw(db.toStdString());
        return ztest::balancedentry(raw, id);
    }
    QString pole;
};

TEST_F(RegisterAuditWalk, ASaleIsRefusedForWhatItLacksThenSavedAndSavedAgainAfterAnEdit)
{
    tfrmsalesposfo *pos = openpos();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    key(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    const std::string customer = s(pos->module().sqlsales->fieldByName(QStringLiteral("customerid"))->asString());

    // F3 on a sale without lines: told so, and nothing asked first
    messages.clear();
    key(pos, Qt::Key_F3);
    std::cout << "refused: [" << s(messages.join(u'|')) << "]\n";
    EXPECT_EQ(messages, QStringList{getstr(QStringLiteral("str_product")) + QStringLiteral(" ") +
                                    getstr(QStringLiteral("str_notblank"))});
    EXPECT_EQ(pos->state(), tposstate::newsale);
    EXPECT_EQ(QApplication::focusWidget(), pos->wid);
    EXPECT_EQ(value("select count(*) from sales where salesid='" + id + "'"), "0");

    // a kettle and a shampoo, 40,000 + 2,500 paid in cash
    for (const char *code : {"P40", "P2"})
        ztest::scan(*pos, code);
    ztest::scan(*pos, "");
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment);
    ztest::scan(*pos, "42500");
    messages.clear();
    key(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    std::cout << "asked: [" << s(messages.join(u'|')) << "]\n";
    shot("walk-registeraudit-saved");
    // revenue 42,500 on the products' sales account, the cash the same; the
    // two lots at 1,000 each leave the stock account for the cost of sales
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "41.001"), -42500);
    EXPECT_DOUBLE_EQ(net(id, "11.001"), 42500);
    EXPECT_DOUBLE_EQ(net(id, "51.001"), 2000);
    EXPECT_DOUBLE_EQ(net(id, "13.001"), -2000);
    EXPECT_EQ(value("select concat(paidinfull,'/',paidinfullref,'/',usercreate,'/',useredit,'/',kind) from sales "
                    "where salesid='" + id + "'"),
              "1/" + id + "/" + s(user) + "//0");
    // accepted on the day of the sale, its memos the default "-"
    EXPECT_EQ(value("select concat(accepted,'/',dateaccepted=cast(salesdate as datetime),'/',memo,'/',memoedit) "
                    "from sales where salesid='" + id + "'"),
              "1/1/-/-");
    EXPECT_EQ(value("select group_concat(distinct transdate) = (select max(transdate) from salesdetail where "
                    "salesid='" + id + "') from salesdetail where salesid='" + id + "'"),
              "1");
    // the journal's memo: the sale and the customer's name
    const std::string name = value("select name from customer where id='" + customer + "'");
    EXPECT_EQ(value("select group_concat(distinct memo) from journaltrans where jtid='" + id + "'"),
              s(getstr(QStringLiteral("str_sales"))) + ": " + name);
    EXPECT_EQ(value("select group_concat(distinct memo) from inventory where transid='" + id + "'"),
              s(getstr(QStringLiteral("str_sales"))) + ": " + name);

    // edited: one more shampoo; 2,500 of the 45,000 on the customer's
    // account is over the 2,000 they may owe, 2,000 is not
    messages.clear();
    key(pos, Qt::Key_F2);
    ASSERT_EQ(pos->state(), tposstate::editing) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select summary from logtransactions where fromtransaction=10 and summary like '%" + id + "%'"),
              "EDIT TRANSACTION => ID:" + id + "; CUSTOMER:" + customer + "; TOTAL:" + s(pos->wsalesnet->text()));
    pos->wid->setFocus();
    // the shampoo again: its line's quantity asked, 2 typed over it
    ztest::scan(*pos, "P2");
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1);
    pos->wqty1->selectAll();
    ztest::scan(*pos, "2");
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:2"}));
    messages.clear();
    key(pos, Qt::Key_F3);
    EXPECT_EQ(messages, QStringList{getstr(QStringLiteral("str_overcreditlimit"))});
    ASSERT_EQ(pos->state(), tposstate::editing);
    EXPECT_EQ(QApplication::focusWidget(), pos->wpayment);
    EXPECT_DOUBLE_EQ(net(id, "41.001"), -42500); // the first save's journal as it was
    tender(pos, "43000");
    messages.clear();
    key(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    const std::string receivable = value("select receivableacc from customer where id='" + customer + "'");
    ASSERT_FALSE(receivable.empty());
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "41.001"), -45000);
    EXPECT_DOUBLE_EQ(net(id, "11.001"), 43000);
    EXPECT_DOUBLE_EQ(net(id, receivable), 2000);
    EXPECT_DOUBLE_EQ(net(id, "51.001"), 3000);
    EXPECT_DOUBLE_EQ(net(id, "13.001"), -3000);
    EXPECT_EQ(value("select round(sum(invout)) from inventory where transid='" + id + "'"), "3");
    EXPECT_EQ(value("select concat(paidinfull,'/',paidinfullref,'/',isnull(paidinfulldate),'/',usercreate,'/',"
                    "useredit,'/',salestype) from sales where salesid='" + id + "'"),
              "0//1/" + s(user) + "/" + s(user) + "/2");
    // the lots are the same: what the first save took is back for the second
    EXPECT_EQ(value("select round(sum(invin)-sum(invout)) from inventory where productid='P2'"), "3");
}

// Held sales follow the cashier's answers: No to "hold?" keeps the sale,
// a slot in use is replaced only on Yes, a recall into a sale with lines
// asks first, and a saved sale on screen recalls nothing.
TEST_F(RegisterAuditWalk, HeldSalesFollowTheCashiersAnswers)
{
    tfrmsalesposfo *pos = openpos();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    key(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    ztest::scan(*pos, "P40");
    ztest::scan(*pos, "P2");
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"}));

    // "hold?" answered No: the sale stays
    answer = QMessageBox::No;
    messages.clear();
    key(pos, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList{getstr(QStringLiteral("str_askpending"))});
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"}));
    EXPECT_TRUE(pos->held(0).empty());

    // Yes: held, the window shows the same new sale without lines
    answer = QMessageBox::Yes;
    messages.clear();
    key(pos, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList{getstr(QStringLiteral("str_askpending"))});
    ASSERT_EQ(pos->held(0).lines.size(), 2u);
    EXPECT_TRUE(ztest::salelines(*pos).empty());
    EXPECT_EQ(s(pos->wtransid->text()), id);
    EXPECT_EQ(pos->state(), tposstate::newsale);

    // another sale into the same slot: asked twice, No keeps both
    pos->wid->setFocus();
    ztest::scan(*pos, "P2");
    kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return text == getstr(QStringLiteral("str_replacepending")) ? QMessageBox::StandardButton(QMessageBox::No)
                                                                    : QMessageBox::StandardButton(QMessageBox::Yes);
    });
    messages.clear();
    key(pos, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(messages, (QStringList{getstr(QStringLiteral("str_askpending")),
                                     getstr(QStringLiteral("str_replacepending"))}));
    EXPECT_EQ(pos->held(0).lines.size(), 2u);
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1"}));

    // recalled into a sale with a line: asked, No keeps the line and the slot
    kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return text == getstr(QStringLiteral("str_replacependingdetail"))
                   ? QMessageBox::StandardButton(QMessageBox::No)
                   : QMessageBox::StandardButton(QMessageBox::Yes);
    });
    messages.clear();
    key(pos, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(messages, QStringList{getstr(QStringLiteral("str_replacependingdetail"))});
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1"}));
    EXPECT_EQ(pos->held(0).lines.size(), 2u);
    // Yes: the held lines in place of it
    answer = QMessageBox::Yes;
    kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return answer;
    });
    messages.clear();
    key(pos, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(messages, QStringList{getstr(QStringLiteral("str_replacependingdetail"))});
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"}));
    EXPECT_TRUE(pos->held(0).empty());
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 40000 + 2500);
    // the slot is empty now: a second recall does nothing
    messages.clear();
    key(pos, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"}));

    // held once more into slot 2, the next sale saved: shown saved, the
    // recall does nothing and the saved sale keeps its line
    key(pos, Qt::Key_F2, Qt::ControlModifier);
    ASSERT_EQ(pos->held(1).lines.size(), 2u);
    pos->wid->setFocus();
    ztest::scan(*pos, "P2");
    tender(pos, "2500");
    key(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    messages.clear();
    key(pos, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1"}));
    EXPECT_EQ(pos->held(1).lines.size(), 2u);
    // nothing of the held sale reached the database
    EXPECT_EQ(value("select count(*) from salesdetail where salesid='" + id + "' and productid='P40'"), "0");
}

// Every sale taken over from a sales order asks whether the order stays
// open for further sales, each its own answer: kept open on Yes, closed
// on No.
TEST_F(RegisterAuditWalk, EachSaleFromAnOrderAsksWhetherTheOrderStaysOpen)
{
    exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
         "rateused,division,salesmanid,memo,usercreate) values ('I/SO-R00001','I/SO-R00001',curdate(),'08:00:00',0,"
         "'C0002','IDR',1,1,'HO','S001','Ordered','" + s(user) + "'),('I/SO-R00002','I/SO-R00002',curdate(),"
         "'08:00:00',0,'C0002','IDR',1,1,'HO','S001','Ordered','" + s(user) + "')");
    exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,"
         "netamount,memo,departement) values (now(),'I/SO-R00001','I/SO-R00001','P2',1,'PCS',2500,2500,2500,'-',"
         "'WH'),(now(),'I/SO-R00002','I/SO-R00002','P2',2,'PCS',2500,5000,5000,'-','WH')");
    // a window that stops the walk is told and closed
    QTimer watchdog;
    watchstuck(watchdog);
    tfrmsalesposfo *pos = openpos();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    struct tsale {
        const char *order;
        QMessageBox::StandardButton keep;
        const char *kind; // the order's afterwards
    };
    for (const tsale &k : {tsale{"I/SO-R00001", QMessageBox::Yes, "0"}, tsale{"I/SO-R00002", QMessageBox::No, "1"}}) {
        SCOPED_TRACE(k.order);
        kit::setdialoghook([this, &k](kit::BoxKind, const QString &text, const QString &) {
            messages << text;
            return text == getstr(QStringLiteral("str_reuseorder")) ? k.keep
                                                                   : QMessageBox::StandardButton(QMessageBox::Yes);
        });
        activate(pos);
        pos->wid->setFocus();
        key(pos, Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        auto picked = std::make_shared<bool>(false);
        pickfound(QString::fromLatin1(k.order), picked);
        key(pos, Qt::Key_O, Qt::ControlModifier);
        activate(pos);
        ASSERT_TRUE(*picked);
        ASSERT_FALSE(ztest::salelines(*pos).empty()) << s(messages.join(u'\n'));
        const std::string number = s(pos->wtransid->text());
        // the payment dialog may come up at the payment box of a sale of
        // orders: closed as it is, then the cash handed over
        onmodal([](QWidget &modal) {
            if (!qobject_cast<tfrmpaymentposfo *>(&modal))
                return false;
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &modal, Qt::Key_Escape);
            return true;
        });
        ztest::scan(*pos, ""); // Return on the empty box: to the payment
        activate(pos);
        tender(pos, "5000");
        messages.clear();
        key(pos, Qt::Key_F3);
        ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
        EXPECT_EQ(messages.count(getstr(QStringLiteral("str_reuseorder"))), 1) << s(messages.join(u'\n'));
        EXPECT_EQ(value("select orderid from sales where salesid='" + number + "'"), k.order);
        EXPECT_EQ(value("select kind from salesorder where salesid='" + std::string(k.order) + "'"), k.kind);
    }
}

// A sale in US dollars: the currency typed in the header brings its rate
// (the company keeps rupiah at 15,500 to the dollar), a thing of 15,500
// rupiah sells for 1 dollar, and the journal has it in rupiah.
TEST_F(RegisterAuditWalk, ACurrencyTypedBringsItsRateToThePricesAndTheJournal)
{
    exec("set foreign_key_checks=0");
    exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
         "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('P15','Lamp','PCS','PCS',1,0,15500,1000,0,"
         "'13.001','51.001','41.001','41.003','21.002')");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values ('PUR3',now()-interval 2 day,'HO','WH','','P15','',5,0,"
         "1000,'PUR3','2026010100000003',1)");
    exec("set foreign_key_checks=1");
    tfrmsalesposfo *pos = openpos();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    key(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    ASSERT_FALSE(pos->wcurrency->isReadOnly());
    type(pos->wcurrency, QStringLiteral("USD"));
    QTest::keyClick(pos->wcurrency, Qt::Key_Return);
    QApplication::processEvents();
    pos->wid->setFocus();
    ztest::scan(*pos, "P15");
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P15:1"}));
    EXPECT_NEAR(pos->module().totals().salesnet, 1, 1e-9);
    tender(pos, "1");
    key(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(currtrans,'/',0e0+ratedefault,'/',0e0+rateused) from sales where salesid='" + id +
                    "'"),
              "USD/15500/1");
    EXPECT_EQ(value("select concat(0e0+round(price,6),'/',currtrans) from salesdetail join salespayments using "
                    "(salesid) where salesid='" + id + "'"),
              "1/USD");
    EXPECT_TRUE(balanced(id));
    EXPECT_NEAR(net(id, "41.001"), -15500, 1e-6);
    EXPECT_NEAR(net(id, "11.001"), 15500, 1e-6);
    EXPECT_NEAR(net(id, "51.001"), 1000, 1e-6);
}

// A sale billed to another customer: typed into the general data (F9),
// the save asks once whether the receivable goes to them, before "Save
// changes?"; No keeps the sale open, Yes saves it with what is left unpaid
// on the bill-to customer's receivable account.
TEST_F(RegisterAuditWalk, ABillToCustomerIsAskedForOnceASaveAndTakesTheReceivable)
{
    tfrmsalesposfo *pos = openpos();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    exec("update customer set creditlimit=1000000");
    exec("update customer set receivableacc='12.001' where id='C0001'");
    exec("update customer set receivableacc='12.002' where id='C0002'");
    key(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    QString billtoname;
    onmodal([this, &billtoname](QWidget &modal) {
        auto *others = qobject_cast<tfrmothersposfo *>(&modal);
        if (!others)
            return false;
        type(others->wbillto, QStringLiteral("C0002"));
        QTest::keyClick(others->wbillto, Qt::Key_Tab);
        QApplication::processEvents();
        billtoname = others->wbilltoname->text();
        ztest::screenshot(others, QStringLiteral("walk-registeraudit-billto"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &modal, Qt::Key_Escape);
        return true;
    });
    key(pos, Qt::Key_F9);
    activate(pos);
    EXPECT_EQ(s(billtoname), "Toko Makmur");
    EXPECT_EQ(s(pos->module().sqlsales->fieldByName(QStringLiteral("billto"))->asString()), "C0002");
    pos->wid->setFocus();
    ztest::scan(*pos, "P40");
    tender(pos, "30000");
    const QString question = getstr(QStringLiteral("str_switchreceivablesto")) + QStringLiteral("Toko Makmur?");
    // No: asked once, nothing asked after it, nothing saved
    kit::setdialoghook([this, question](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return text == question ? QMessageBox::StandardButton(QMessageBox::No)
                                : QMessageBox::StandardButton(QMessageBox::Yes);
    });
    messages.clear();
    key(pos, Qt::Key_F3);
    EXPECT_EQ(messages, QStringList{question});
    EXPECT_EQ(pos->state(), tposstate::newsale);
    EXPECT_EQ(value("select count(*) from sales where salesid='" + id + "'"), "0");
    // Yes: then "Save changes?", and saved
    kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return QMessageBox::Yes;
    });
    messages.clear();
    activate(pos);
    key(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(messages, (QStringList{question, QStringLiteral("Save changes?")}));
    EXPECT_EQ(value("select concat(customerid,'/',billto,'/',paidinfull) from sales where salesid='" + id + "'"),
              "C0001/C0002/0");
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "41.001"), -40000);
    EXPECT_DOUBLE_EQ(net(id, "11.001"), 30000);
    EXPECT_DOUBLE_EQ(net(id, "12.002"), 10000);
    EXPECT_DOUBLE_EQ(net(id, "12.001"), 0);
}

} // namespace
