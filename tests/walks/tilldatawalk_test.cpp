// The cashier's back office, by the keys from the main menu, as the
// cashier's own account made by the users window and logged in through the
// program's login: a sales order taken over at the till with what earlier
// sales left of it and of its down payment; the sales of a day posted again
// by the re-save tool, each writing what its first save wrote; the general
// data of a sale (F9): a customer whose time has run out, one at the limit
// of his open invoices.
#include "app/langtexts.h"
#include "kit/widgets/dateedit.h"
#include "sales/frmroundingprice.h"
#include "tests/walks/tillwalk.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class TillDataWalk : public ztest::TillWalk {
protected:
    void SetUp() override
    {
        TillWalk::SetUp();
        clerk = QStringLiteral("tdw") + QString::number(::getpid());
        clerk2 = QStringLiteral("tdf") + QString::number(::getpid());
        clerks << clerk << clerk2;
        tilloptions(headoffice());
    }
    // The program started, the cashier made with `rights` and logged in.
    void clerkin(const QHash<QString, QString> &rights = {})
    {
        start();
        if (HasFatalFailure())
            return;
        saveclerk(clerk, clerkpw, rights);
    }

    QString clerk, clerk2; // the second: a cashier of other rights
    const QString clerkpw = QStringLiteral("till 59");
};

// A sale in dollars at a rate of use of 2 to the rupiah's 15,500, so a
// rupiah is worth 1/7,750 of the sale's dollar. A customer allowed 155,000
// rupiah who owes an invoice of 77,500: the general data (F9) shows his
// limit as 20 dollars and what he owes as 10. A kettle (40,000 rupiah,
// 5.16 dollars) left on his account is taken, 15.16 of his 20. The next
// sale in dollars finds him owing 10 + 5.16 = 15.16; two more kettles,
// 10.32, would bring him to 25.48, past 20: the save refuses
// "str_overcreditlimit" and nothing is written.
TEST_F(TillDataWalk, AValueLimitAndTheBalanceAreInTheSalesCurrencyAtItsRates)
{
    exec("insert into customer (id,name,customergroup,creditlimit,creditlimittype,registerdate,activeuntil,taxable,"
         "termofpayment,isactive,receivableacc,salesdiscacc,gainlossreceivableacc,rewardacc,downpaymentacc,point,"
         "pricelevel) values ('CV1','Dollar shop','GENERAL',155000,0,'2026-01-01','2099-12-31',0,'N/30',1,'12.001',"
         "'41.002','42.004','52.002','21.003',0,1)");
    exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,salestype,duedays,customerid,billto,"
         "currtrans,ratedefault,rateused,division,posted) values ('INV-V1','INV-V1',curdate()-interval 5 day,"
         "'09:00:00',0,2,30,'CV1','CV1','IDR',1,1,'HO',1)");
    exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,netamount,"
         "taxid,departement) values (now()-interval 5 day,'INV-V1','INV-V1','P2',31,'PCS',2500,77500,77500,0,'WH')");
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    auto typebox = [&](QLineEdit *box, const char *text) {
        type(box, Q(text));
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
    };
    // a new sale in dollars at 2, the customer typed in the general data
    auto dollarsale = [&](const char *limit, const char *owed) {
        poskey(pos, Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        typebox(pos->wcurrency, "USD");
        typebox(pos->wrateused, "2");
        EXPECT_TRUE(ingeneraldata(pos, [&](tfrmothersposfo *d) {
            type(d->wcustomerid, Q("CV1"));
            QTest::keyClick(d->wcustomerid, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(s(d->wcreditlimit->text()), limit);
            EXPECT_EQ(s(d->wbalance->text()), owed);
            activate(d);
            QTest::keyClick(d, Qt::Key_Escape);
            QApplication::processEvents();
        }));
        const kit::DataSet *h = pos->module().sqlsales;
        EXPECT_EQ(s(h->fieldByName(Q("currtrans"))->asString()), "USD");
        EXPECT_EQ(h->fieldByName(Q("rateused"))->asFloat(), 2);
        EXPECT_EQ(s(h->fieldByName(Q("customerid"))->asString()), "CV1");
    };
    auto kettles = [&](int n) {
        EXPECT_TRUE(inproductinput(pos, [&](tfrmproductposfo *d) {
            for (int i = 0; i < n; ++i) {
                activate(d);
                QTest::keyClicks(d->wid, Q("P40"));
                QTest::keyClick(d->wid, Qt::Key_Return);
                QApplication::processEvents();
            }
            activate(d);
            QTest::keyClick(d, Qt::Key_Escape);
            QApplication::processEvents();
        }));
    };
    dollarsale("20.0", "10.0");
    ASSERT_FALSE(HasFatalFailure());
    const std::string first = s(pos->wtransid->text());
    kettles(1);
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1"})) << s(messages.join(u'\n'));
    EXPECT_NEAR(pos->module().totals().salesnet, 40000.0 / 7750, 1e-9);
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws('|',customerid,currtrans,0e0+rateused,0e0+ratedefault) from sales where "
                    "salesid='" + first + "'"),
              "CV1|USD|2|15500");

    dollarsale("20.0", "15.2");
    ASSERT_FALSE(HasFatalFailure());
    const std::string second = s(pos->wtransid->text());
    kettles(2);
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P40:1"})) << s(messages.join(u'\n'));
    messages.clear();
    poskey(pos, Qt::Key_F3);
    EXPECT_NE(pos->state(), tposstate::saved);
    EXPECT_TRUE(messages.contains(getstr(Q("str_overcreditlimit")))) << s(messages.join(u'|'));
    EXPECT_TRUE(pos->wpayment->hasFocus()); // where the cashier pays more
    EXPECT_EQ(value("select count(*) from sales where salesid='" + second + "'"), "0");
    EXPECT_EQ(value("select count(*) from inventory where transid='" + second + "'"), "0");
    poskey(pos, Qt::Key_F4);
}

// An order of two boxes of twelve kettles at 420,000 a box, of which an
// earlier sale of the order took 6 kettles. Taken over at the till (Ctrl+O)
// what is left is 24 - 6 = 18 kettles, a box and a half at the order's
// 420,000: 630,000. Paid in cash and saved: the line stays in boxes, 1.5 at
// 420,000; the stock moves the 18 kettles, the 5 of the older lot at 1,000
// and 13 of the newer at 1,100 (19,300); the journal is cash 630,000 to
// sales, and the cost 19,300 out of stock.
TEST_F(TillDataWalk, AnOrderInBoxesComesOverInBoxesAndMovesItsPiecesOutOfStock)
{
    exec("insert into units (unit,quantity,qtyfrom,description) values ('BX12',12,'PCS','Box of 12')");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values ('PUR5',now()-interval 1 day,'HO','WH','','P40','',30,0,"
         "1100,'PUR5','2026010100000005',1)");
    exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
         "rateused,division,salesmanid,memo,usercreate) values ('SO-BX','SO-BX',curdate(),'08:00:00',0,'C0002','IDR',"
         "1,1,'HO','S001','Two boxes','" + s(user) + "')");
    exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,"
         "percentdisc,valuedisc,netamount,taxid,memo,departement) values (now(),'SO-BX','SO-BX','P40',2,'BX12',"
         "420000,840000,'',0,840000,0,'-','WH')");
    exec("insert into sales (salesid,salesidref,orderid,salesdate,salestime,kind,salestype,customerid,billto,"
         "currtrans,ratedefault,rateused,division,salesmanid,posted) values ('S-OLDB','S-OLDB','SO-BX',curdate()-"
         "interval 1 day,'09:00:00',0,0,'C0002','C0002','IDR',1,1,'HO','S001',1)");
    exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,netamount,"
         "taxid,departement) values (now()-interval 1 day,'S-OLDB','S-OLDB','P40',6,'PCS',35000,210000,210000,0,"
         "'WH')");
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    auto picked = std::make_shared<bool>(false);
    pickfound(Q("SO-BX"), picked);
    poskey(pos, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(*picked);
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1.5"})) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 630000);
    // paid in cash in the payment dialog (F11): the order brought none
    ASSERT_TRUE(inpayments(pos, [&](tfrmpaymentposfo *dialog, kit::DbGrid *grid) {
        EXPECT_LE(grid->model()->rowCount(), 1);
        clickcell(grid, 0, 1);
        EXPECT_TRUE(typecell(grid, 0, "paymenttype", Q("71")));
        EXPECT_TRUE(typecell(grid, 0, "debit", Q("630000")));
        activate(dialog);
        QTest::mouseClick(dialog->btncancel, Qt::LeftButton);
        QApplication::processEvents();
    }));
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(0e0+salesqty,' ',unit,' ',0e0+price,' ',0e0+grossamount)) from "
                    "salesdetail where salesid='" + id + "'"),
              "1.5 BX12 420000 630000");
    EXPECT_EQ(stock(id), "P40:5@1000:PUR2 P40:13@1100:PUR5");
    EXPECT_EQ(journal(id), "11.001:630000:0 13.001:0:19300 41.001:0:630000 51.001:19300:0");
    EXPECT_TRUE(balanced(id));
}

// The product input dialog (F8) with its quantity asked (Ctrl+1 turns the
// quantity of 1 off): a jug of 40,000 that costs 35,000 from 10 on. 10
// typed: the line at 35,000, 350,000; 9 on the next: 40,000, 360,000.
// What is no quantity is refused and changes no line. Then with the serial
// input on (Ctrl+N, the quantity of 1 on again) a phone's serial number
// scanned into the code box: a line of the phone with that serial, 1 at
// 90,000, saved with it and its lot out of stock. The serial input left on
// after the dialog closes, a jug's code typed at the till is told.
TEST_F(TillDataWalk, TheProductDialogPricesAQuantityAtItsBreakAndTakesAScannedSerialNumber)
{
    exec("set foreign_key_checks=0");
    exec("update company set usesnproduct=1");
    exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,salesdiscqty1,"
         "salesdiscprice1,netpurchase,taxtype,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('P50','Jug',"
         "'PCS','PCS',1,0,40000,10,35000,20000,0,'13.001','51.001','41.001','41.003','21.002'),('SN9','Phone','PCS',"
         "'PCS',1,0,90000,0,0,50000,0,'13.001','51.001','41.001','41.003','21.002')");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values ('PUR6',now()-interval 2 day,'HO','WH','','P50','',30,0,"
         "20000,'PUR6','2026010100000006',1),('PUR6',now()-interval 2 day,'HO','WH','','SN9','IMEI-1',1,0,50000,'PUR6',"
         "'2026010100000006',1),('PUR6',now()-interval 2 day,'HO','WH','','SN9','IMEI-2',1,0,50000,'PUR6',"
         "'2026010100000006',1)");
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
    auto prices = [&] {
        std::string out;
        const int p = d->fieldByName(Q("price"))->index();
        for (int row = 0; row < d->displayRowCount(); ++row)
            if (!d->isInsertRow(row))
                out += (out.empty() ? "" : " ") + QString::number(d->displayValue(row, p).toDouble()).toStdString();
        return out;
    };
    ASSERT_TRUE(inproductinput(pos, [&](tfrmproductposfo *dlg) {
        QTest::keyClick(dlg, Qt::Key_1, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_FALSE(dlg->wauto1->isChecked());
        auto enter = [&](QLineEdit *box, const char *text) {
            activate(dlg);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClicks(box, Q(text));
            QTest::keyClick(box, Qt::Key_Return);
            QApplication::processEvents();
        };
        enter(dlg->wid, "P50");
        EXPECT_TRUE(dlg->wqty->hasFocus());
        // letters, a number past what a box holds and nothing: told, the
        // line keeps its jug; a minus or 0: a quantity of 0, and Return goes
        // no further; none loses the jug typed
        struct {
            const char *typed, *told;
        } bad[] = {{"abc", "str_invalidnumber"}, {"1e400", "str_invalidnumber"}, {"-3", nullptr}, {"0", nullptr}, {"", "str_invalidnumber"}};
        for (const auto &b : bad) {
            messages.clear();
            enter(dlg->wqty, b.typed);
            EXPECT_EQ(messages, b.told ? QStringList{getstr(Q(b.told))} : QStringList{}) << b.typed;
            EXPECT_TRUE(dlg->wqty->hasFocus()) << b.typed;
            EXPECT_TRUE(ztest::salelines(*pos).empty()) << b.typed;
            EXPECT_EQ(s(d->fieldByName(Q("productid"))->asString()), "P50") << b.typed;
            EXPECT_EQ(d->fieldByName(Q("salesqty"))->asFloat(), 0) << b.typed;
        }
        enter(dlg->wqty, "10");
        EXPECT_TRUE(dlg->wid->hasFocus());
        enter(dlg->wid, "P50");
        enter(dlg->wqty, "9");
        EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P50:10", "P50:9"})) << s(messages.join(u'\n'));
        EXPECT_EQ(prices(), "35000 40000");
        // the serial input: the quantity of 1 on again
        activate(dlg);
        QTest::keyClick(dlg, Qt::Key_1, Qt::ControlModifier);
        QTest::keyClick(dlg, Qt::Key_N, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(dlg->wauto1->isChecked() && dlg->wsninput->isChecked());
        enter(dlg->wid, "IMEI-1");
        EXPECT_EQ(s(d->fieldByName(Q("productid"))->asString()), "SN9");
        EXPECT_EQ(s(d->fieldByName(Q("snproduct"))->asString()), "IMEI-1");
        EXPECT_EQ(d->fieldByName(Q("salesqty"))->asFloat(), 1);
        EXPECT_EQ(s(dlg->wsn1->text()), "IMEI-1");
        EXPECT_EQ(s(dlg->wqty->text()), "1");
        // Return in the serial box takes the line; another serial is asked
        // for (No), and the next code is typed
        messages.clear();
        answer = QMessageBox::No;
        activate(dlg);
        dlg->wsn1->setFocus();
        QTest::keyClick(dlg->wsn1, Qt::Key_Return);
        QApplication::processEvents();
        answer = QMessageBox::Yes;
        EXPECT_EQ(messages, QStringList{getstr(Q("str_addothersn"))});
        EXPECT_TRUE(dlg->wid->hasFocus());
        EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P50:10", "P50:9", "SN9:1"}));
        activate(dlg);
        QTest::keyClick(dlg, Qt::Key_Escape);
        QApplication::processEvents();
    }));
    // the serial input stays on for the till's own code box: a product's
    // code typed there is no serial in stock, and is told, adding nothing
    messages.clear();
    ztest::scan(*pos, "P50");
    EXPECT_EQ(s(messages.join(u'|')), s(Q("P50") + getstr(Q("str_sninputnotfound"))));
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P50:10", "P50:9", "SN9:1"}));
    EXPECT_EQ(prices(), "35000 40000 90000");
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 800000);
    tender(pos, "800000");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(productid,':',snproduct,':',0e0+salesqty,'@',0e0+price) order by "
                    "transid) from salesdetail where salesid='" + id + "'"),
              "P50::10@35000,P50::9@40000,SN9:IMEI-1:1@90000");
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+invout,'@',0e0+invvalue) order by productid,invout) "
                    "from inventory where transid='" + id + "'"),
              "P50:9@20000,P50:10@20000,SN9:1@50000");
    EXPECT_EQ(value("select group_concat(snproduct) from inventory where transid='" + id + "' and productid='SN9'"),
              "IMEI-1");
}

// An order of three kettles at 40,000 less 10% for Toko Makmur with two
// down payments by bank transfer, 50,000 (TR-9) and 10,000 (TR-10), 4
// points on it. An earlier sale of the order took one kettle and 20,000 of
// the transfers. At the till the order is taken over (Ctrl+O, its finder
// adding up what is left, as it does unless told not to): two kettles at
// the order's 10% off (8,000), of the transfers what is left, 30,000 of
// the first and the second's 10,000, as the order's, and the 4 points. The
// rest paid in cash, 80,000 - 8,000 - 40,000 = 32,000. Saved: the sale
// names the order; the journal is sales 80,000 and two kettles out at
// 1,000 against the discount 8,000, the down payments 40,000 and the cash.
TEST_F(TillDataWalk, AnOrderTakenOverAtTheTillBringsWhatIsLeftOfItAndOfItsDownPayment)
{
    exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
         "rateused,division,salesmanid,memo,usercreate) values ('SO-WT','SO-WT',curdate(),'08:00:00',0,'C0002','IDR',"
         "1,1,'HO','S001','Three kettles','" + s(user) + "')");
    exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,"
         "percentdisc,valuedisc,netamount,taxid,memo,departement) values (now(),'SO-WT','SO-WT','P40',3,'PCS',40000,"
         "120000,'10',12000,108000,0,'-','WH')");
    exec("insert into salesorderpayments (salesid,salesidref,transdate,debit,accepted,paymenttype,refpayment,"
         "currtrans,ratedefault,rateused,kind) values ('SO-WT','SO-WT',now(),50000,1,2,'TR-9','IDR',1,1,0),"
         "('SO-WT','SO-WT',now(),10000,1,2,'TR-10','IDR',1,1,0)");
    exec("insert into salesorderpoint (salesid,salesidref,transdate,customer,qtyin) values ('SO-WT','SO-WT',now(),"
         "'C0002',4)");
    // the earlier sale of the order, with its share of the down payment
    exec("insert into sales (salesid,salesidref,orderid,salesdate,salestime,kind,salestype,customerid,billto,"
         "currtrans,ratedefault,rateused,division,salesmanid,posted) values ('S-OLD','S-OLD','SO-WT',curdate()-"
         "interval 1 day,'09:00:00',0,0,'C0002','C0002','IDR',1,1,'HO','S001',1)");
    exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,netamount,"
         "taxid,departement) values (now()-interval 1 day,'S-OLD','S-OLD','P40',1,'PCS',40000,40000,40000,0,'WH')");
    exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,paymenttype,refpayment,currtrans,"
         "ratedefault,rateused,kind) values ('S-OLD','S-OLD',now()-interval 1 day,20000,1,2,'TR-9','IDR',1,1,2)");
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    auto picked = std::make_shared<bool>(false);
    pickfound(Q("SO-WT"), picked);
    poskey(pos, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(*picked);
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:2"})) << s(messages.join(u'\n'));
    // the rest in cash, in the payment dialog (F11) beside the down payment
    ASSERT_TRUE(inpayments(pos, [&](tfrmpaymentposfo *dialog, kit::DbGrid *grid) {
        EXPECT_EQ(grid->model()->rowCount(), 2); // the order's down payments
        rowdown(grid, 1);
        EXPECT_TRUE(typecell(grid, 2, "paymenttype", Q("71")));
        EXPECT_TRUE(typecell(grid, 2, "debit", Q("32000")));
        activate(dialog);
        ztest::screenshot(dialog, Q("walk-tilldata-orderpayments"));
        QTest::mouseClick(dialog->btncancel, Qt::LeftButton);
        QApplication::processEvents();
    }));
    EXPECT_EQ(s(pos->wpayment->text()), "72,000.0");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(customerid,'|',orderid) from sales where salesid='" + id + "'"), "C0002|SO-WT");
    EXPECT_EQ(value("select group_concat(concat(kind,'|',paymenttype,'|',0e0+round(debit),'|',refpayment) order by "
                    "kind,refpayment separator ' ') from salespayments where salesid='" + id + "'"),
              "0|71|32000| 2|2|10000|TR-10 2|2|30000|TR-9");
    EXPECT_EQ(value("select group_concat(concat(percentdisc,':',0e0+round(valuedisc))) from salesdetail where "
                    "salesid='" + id + "'"),
              "10:8000");
    EXPECT_EQ(value("select 0e0+sum(qtyin) from salespoint where salesid='" + id + "'"), "4");
    EXPECT_EQ(stock(id), "P40:2@1000:PUR2");
    EXPECT_EQ(journal(id), "11.001:32000:0 13.001:0:2000 21.003:40000:0 41.001:0:80000 41.003:8000:0 51.001:2000:0");
    EXPECT_TRUE(balanced(id));
}

// Two sales rung up by the cashier and posted as they were saved: two
// kettles in cash (80,000), and one kettle for Hotel Sejahtera paid with
// 15,000 of its down payment and 25,000 in cash. Each took its kettles from
// the only lot there was, at 1,000. Then a purchase of three kettles at 900
// entered late, dated before that lot: the oldest lot now. The manager
// runs the re-save tool over the day (maintenance, technical tools, "Re-
// save sales transaction", today to today, the lot balances counted again,
// Process): each sale writes again what it wrote the first time, only its
// kettles now from the older lot, at 900 (the first sale 2, the second the
// last one), so the cost of the first is 1,800 and of the second 900; the
// down payment is used once still (15,000), nothing else is written twice,
// the posted marks stay. A held sale of the day (not a sale yet) is left
// alone.
TEST_F(TillDataWalk, TheReSaveToolWritesEachSaleAgainAsItsFirstSaveDidFromTheLotsAsTheyAreNow)
{
    exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit,memo) values "
         "('DP-W9','HO','C0003',now()-interval 1 day,5,0,15000,0,'-')");
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    std::vector<std::string> ids;
    // the first: two kettles, cash
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    ids.push_back(s(pos->wtransid->text()));
    ztest::scan(*pos, "P40");
    ztest::scan(*pos, "*");
    ztest::scan(*pos, "P40");
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1);
    pos->wqty1->selectAll();
    ztest::scan(*pos, "2");
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:2"}));
    tender(pos, "80000");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    // the second: the hotel's kettle, its down payment and cash
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    ids.push_back(s(pos->wtransid->text()));
    ASSERT_TRUE(ingeneraldata(pos, [&](tfrmothersposfo *d) {
        type(d->wcustomerid, Q("C0003"));
        QTest::keyClick(d->wcustomerid, Qt::Key_Tab);
        QApplication::processEvents();
        QTest::keyClick(d, Qt::Key_Escape);
        QApplication::processEvents();
    }));
    ASSERT_EQ(s(pos->module().sqlsales->fieldByName(Q("customerid"))->asString()), "C0003");
    pos->wid->setFocus();
    ztest::scan(*pos, "P40");
    ASSERT_TRUE(inpayments(pos, [&](tfrmpaymentposfo *dialog, kit::DbGrid *grid) {
        if (grid->model()->rowCount() == 0)
            firstline(grid);
        EXPECT_TRUE(typecell(grid, 0, "paymenttype", Q("5")));
        EXPECT_TRUE(typecell(grid, 0, "debit", Q("15000")));
        activate(dialog);
        rowdown(grid, 0);
        EXPECT_TRUE(typecell(grid, 1, "paymenttype", Q("71")));
        EXPECT_TRUE(typecell(grid, 1, "debit", Q("25000")));
        activate(dialog);
        QTest::mouseClick(dialog->btncancel, Qt::LeftButton);
        QApplication::processEvents();
    }));
    EXPECT_EQ(s(pos->wpayment->text()), "40,000.0");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    // what the first saves wrote
    const std::string first0 = "11.001:80000:0 13.001:0:2000 41.001:0:80000 51.001:2000:0";
    const std::string first1 = "11.001:25000:0 13.001:0:1000 21.003:15000:0 41.001:0:40000 51.001:1000:0";
    ASSERT_EQ(journal(ids[0]), first0);
    ASSERT_EQ(journal(ids[1]), first1);
    ASSERT_EQ(stock(ids[0]), "P40:2@1000:PUR2");
    ASSERT_EQ(stock(ids[1]), "P40:1@1000:PUR2");
    auto rows = [&](const std::string &id) {
        return value("select concat((select count(*) from salesdetail where salesid='" + id + "'),'|',(select "
                     "count(*) from salespayments where salesid='" + id + "'),'|',(select count(*) from customerdp "
                     "where id='" + id + "'),'|',(select count(*) from customergiro where transid='" + id + "'),'|',"
                     "(select count(*) from journaltrans where jtid='" + id + "'),'|',(select posted from sales where "
                     "salesid='" + id + "'))");
    };
    const std::string rows0 = rows(ids[0]), rows1 = rows(ids[1]);
    EXPECT_EQ(value("select 0e0+round(sum(debit-credit)) from customerdp where customerid='C0003'"), "0");
    pos->close();
    QApplication::processEvents();

    // the late purchase, the older lot; a held sale of the day
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values ('PUR0',now()-interval 3 day,'HO','WH','','P40','',3,0,"
         "900,'PUR0','2025123100000001',1)");
    exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,salestype,customerid,billto,currtrans,"
         "ratedefault,rateused,division,posted) values ('S-HELD','S-HELD',curdate(),'07:00:00',1,0,'C0001','C0001',"
         "'IDR',1,1,'HO',0)");
    exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,netamount,"
         "taxid,departement) values (now(),'S-HELD','S-HELD','P40',1,'PCS',40000,40000,40000,0,'WH')");

    tfrmresavesalesfo *r = nullptr;
    openresave(r);
    ASSERT_NE(r, nullptr);
    r->wrecalc->setFocus();
    QTest::keyClick(r->wrecalc, Qt::Key_Space);
    ASSERT_TRUE(r->wrecalc->isChecked());
    messages.clear();
    QTest::mouseClick(r->btnprocess, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(r->tprogressbar1->value(), r->tprogressbar1->maximum());
    ztest::screenshot(r, Q("walk-tilldata-resave"));

    EXPECT_EQ(stock(ids[0]), "P40:2@900:PUR0");
    EXPECT_EQ(stock(ids[1]), "P40:1@900:PUR0");
    EXPECT_EQ(journal(ids[0]), "11.001:80000:0 13.001:0:1800 41.001:0:80000 51.001:1800:0");
    EXPECT_EQ(journal(ids[1]), "11.001:25000:0 13.001:0:900 21.003:15000:0 41.001:0:40000 51.001:900:0");
    EXPECT_EQ(value("select 0e0+round(sum(cogs)) from salesdetail where salesid='" + ids[0] + "'"), "1800");
    EXPECT_EQ(value("select 0e0+round(sum(cogs)) from salesdetail where salesid='" + ids[1] + "'"), "900");
    EXPECT_EQ(rows(ids[0]), rows0);
    EXPECT_EQ(rows(ids[1]), rows1);
    EXPECT_TRUE(balanced(ids[0]));
    EXPECT_TRUE(balanced(ids[1]));
    EXPECT_EQ(value("select 0e0+round(sum(debit-credit)) from customerdp where customerid='C0003'"), "0");
    EXPECT_EQ(value("select count(*) from inventory where transid='S-HELD'"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='S-HELD'"), "0");
    EXPECT_EQ(value("select 0e0+sum(invin-invout) from inventory where productid='P40'"), "5");
}

// The general data of a sale (F9), as the cashier types customers into it.
// A customer whose time ran out yesterday: "str_customerexpired", the box
// emptied for another, the sale still being entered. A customer allowed two
// open invoices who has two: "str_overcreditlimit" and the sale cancelled.
// With a kettle of 40,000 on the sale: a customer of a limit in money and
// nothing open shows the limit, a balance of 0, 40,000 after the sale and
// the label without a count; he is taxable, and the tax invoice ticked
// proposes its number. One who has one open invoice of 30,000: taken, the
// balance 30,000, 70,000 after the sale, its label with the count, "(1)";
// not taxable, so no tax invoice can be ticked. A code that names nobody is told when the box is
// left, and the focus stays in it.
TEST_F(TillDataWalk, TheGeneralDataRefusesAnExpiredCustomerAndOneAtTheLimitOfHisOpenInvoices)
{
    exec("insert into customer (id,name,customergroup,creditlimit,creditlimittype,registerdate,activeuntil,taxable,"
         "termofpayment,isactive,receivableacc,salesdiscacc,gainlossreceivableacc,rewardacc,downpaymentacc,point,pricelevel) values "
         "('CX1','Expired shop','GENERAL',0,0,'2026-01-01',now()-interval 1 day,0,'',1,'12.001','41.002','42.004','52.002','21.003',0,1),"
         "('CX2','Two open','GENERAL',2,1,'2026-01-01','2099-12-31',0,'N/30',1,'12.001','41.002','42.004','52.002','21.003',0,1),"
         "('CX3','One open','GENERAL',2,1,'2026-01-01','2099-12-31',0,'N/30',1,'12.001','41.002','42.004','52.002','21.003',0,1)");
    for (const auto &[invoice, customer] :
         {std::pair{"INV-X1", "CX2"}, {"INV-X2", "CX2"}, {"INV-X3", "CX3"}}) {
        exec(std::string("insert into sales (salesid,salesidref,salesdate,salestime,kind,salestype,duedays,customerid,"
                         "billto,currtrans,ratedefault,rateused,division,posted) values ('") + invoice + "','" +
             invoice + "',curdate()-interval 5 day,'09:00:00',0,2,30,'" + customer + "','" + customer +
             "','IDR',1,1,'HO',1)");
        exec(std::string("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,"
                         "grossamount,netamount,taxid,departement) values (now()-interval 5 day,'") + invoice + "','" +
             invoice + "','P40',1,'PCS',30000,30000,30000,0,'WH')");
    }
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    kit::Field *customer = pos->module().sqlsales->fieldByName(Q("customerid"));
    auto general = [&](const std::function<void(tfrmothersposfo &)> &work) {
        EXPECT_TRUE(ingeneraldata(pos, [&](tfrmothersposfo *d) {
            work(*d);
            if (d->isVisible()) {
                activate(d);
                QTest::keyClick(d, Qt::Key_Escape);
            }
            QApplication::processEvents();
        }));
    };
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));

    general([&](tfrmothersposfo &d) {
        messages.clear();
        type(d.wcustomerid, Q("CX1"));
        QTest::keyClick(d.wcustomerid, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(messages.value(0), getstr(Q("str_customerexpired"))) << s(messages.join(u'|'));
        EXPECT_EQ(s(d.wcustomerid->text()), "");
        EXPECT_EQ(s(customer->asString()), "");
        EXPECT_TRUE(d.wcustomerid->hasFocus());
        // a code that names nobody
        messages.clear();
        type(d.wcustomerid, Q("NOBODY"));
        QTest::keyClick(d.wcustomerid, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(messages.join(u'|').contains(Q("NOBODY"))) << s(messages.join(u'|'));
        EXPECT_TRUE(d.wcustomerid->hasFocus());
    });
    EXPECT_EQ(pos->state(), tposstate::newsale);

    // a kettle on the sale, not paid: 40,000 of it open
    pos->wid->setFocus();
    ztest::scan(*pos, "P40");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1"}));
    general([&](tfrmothersposfo &d) {
        // a limit of value, no invoice open: the balance without a count
        messages.clear();
        type(d.wcustomerid, Q("C0003"));
        QTest::keyClick(d.wcustomerid, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
        EXPECT_EQ(s(d.wcreditlimit->text()), "20,000,000.0");
        EXPECT_EQ(s(d.wbalance->text()), "0.0");
        EXPECT_EQ(s(d.wcurbalance->text()), "40,000.0");
        EXPECT_EQ(s(d.lblbalance->text()), s(getlabel(Q("lbl_balance"))));
        // taxable: the tax invoice ticked proposes its number, open to typing
        ASSERT_TRUE(d.wtaxprint->isEnabled());
        d.wtaxprint->setFocus();
        QTest::keyClick(d.wtaxprint, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_FALSE(d.wtaxprintid->isReadOnly());
        EXPECT_FALSE(d.wtaxprintid->text().isEmpty());
    });

    general([&](tfrmothersposfo &d) {
        messages.clear();
        type(d.wcustomerid, Q("CX3"));
        QTest::keyClick(d.wcustomerid, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
        EXPECT_EQ(s(customer->asString()), "CX3");
        EXPECT_EQ(s(d.wbalance->text()), "30,000.0");
        EXPECT_EQ(s(d.wcurbalance->text()), "70,000.0"); // with the kettle's 40,000
        EXPECT_EQ(s(d.wcreditlimit->text()), "2.0");
        EXPECT_FALSE(d.wtaxprint->isEnabled());
        EXPECT_EQ(s(d.lblbalance->text()), s(getlabel(Q("lbl_balance")) + Q(" (1)")));
        ztest::screenshot(&d, Q("walk-tilldata-generaldata"));
    });
    EXPECT_EQ(pos->state(), tposstate::newsale);

    general([&](tfrmothersposfo &d) {
        messages.clear();
        type(d.wcustomerid, Q("CX2"));
        QTest::keyClick(d.wcustomerid, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(messages.contains(getstr(Q("str_overcreditlimit")))) << s(messages.join(u'|'));
    });
    EXPECT_NE(pos->state(), tposstate::newsale);
    EXPECT_EQ(value("select count(*) from sales where customerid='CX2'"), "2");
}

// A cashier whose division is the head office and locked to it (003002
// "HO", 003003 on): the general data (F9) shows the head office in its
// division box and keeps the box shut, so the arrow keys cannot move the
// sale to the branch. The same box for a cashier free to choose shows the
// sale's division and moves it when another is chosen.
TEST_F(TillDataWalk, TheGeneralDataShowsTheSalesDivisionAndKeepsALockedOneShut)
{
    struct tclerk {
        bool locked;
        const char *after; // the sale's division after Up and Down in the box
    };
    for (const tclerk &k : {tclerk{true, "HO"}, tclerk{false, "BR"}}) {
        SCOPED_TRACE(k.locked);
        if (k.locked) {
            clerkin({{Q("003002"), Q("HO")}, {Q("003003"), Q("True")}});
        } else {
            // another cashier of the head office, free to choose
            ASSERT_TRUE(relogin(user, password)) << s(messages.join(u'\n'));
            ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk2, clerkpw,
                                   {{Q("003002"), Q("HO")}, {Q("023002"), Q("C0001")}});
            ASSERT_TRUE(relogin(clerk2, clerkpw)) << s(messages.join(u'\n'));
        }
        ASSERT_FALSE(HasFatalFailure());
        tfrmsalesposfo *pos = till();
        ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
        QTimer watchdog;
        watchstuck(watchdog);
        poskey(pos, Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        kit::Field *division = pos->module().sqlsales->fieldByName(Q("division"));
        ASSERT_EQ(s(division->asString()), "HO");
        ASSERT_TRUE(ingeneraldata(pos, [&](tfrmothersposfo *d) {
            EXPECT_EQ(s(d->wdivision->currentData().toString()), "HO");
            EXPECT_EQ(d->wdivision->isEnabled(), !k.locked);
            d->wdivision->setFocus();
            if (d->wdivision->hasFocus())
                for (Qt::Key arrow : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Up})
                    QTest::keyClick(d->wdivision, arrow);
            QApplication::processEvents();
            if (!k.locked)
                EXPECT_EQ(s(d->wdivision->currentData().toString()), k.after);
            activate(d);
            QTest::keyClick(d, Qt::Key_Escape);
            QApplication::processEvents();
        }));
        EXPECT_EQ(s(division->asString()), k.after);
        poskey(pos, Qt::Key_F4);
        pos->close();
        QApplication::processEvents();
    }
}

// The product input (F8) with its presets, quantity one and saving by
// itself: the kettle, the kettle again and the shampoo typed in it, each a
// line of one (the kettle twice on two lines), the dialog left ready for
// the next code. One discount for all lines (Ctrl+F11) of 10: 4,000 off
// each kettle and 250 off the shampoo, 82,500 - 8,250 = 74,250; the same
// with nothing typed changes no line. The last line rung up, the shampoo,
// rounded (Ctrl+F9): the dialog opens at its 10%, 2,250; rounded to 2,000, a
// price under the shampoo's own of 2,500, nothing changes and the cashier,
// who may not sell below it, is told.
TEST_F(TillDataWalk, TheProductInputAndTheLineToolsChangeTheLinesByKeys)
{
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmsalesposfo *pos = till();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    ASSERT_TRUE(inproductinput(pos, [&](tfrmproductposfo *d) {
        EXPECT_TRUE(d->wauto1->isChecked() && d->wautosave->isChecked());
        for (const char *code : {"P40", "P40", "P2"}) {
            activate(d);
            EXPECT_TRUE(d->wid->hasFocus()) << code;
            QTest::keyClicks(d->wid, Q(code));
            QTest::keyClick(d->wid, Qt::Key_Return);
            QApplication::processEvents();
        }
        EXPECT_TRUE(d->isVisible());
        activate(d);
        QTest::keyClick(d, Qt::Key_Escape);
        QApplication::processEvents();
    }));
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P40:1", "P2:1"})) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 82500);

    auto massdiscount = [&](const char *text) {
        bool asked = false;
        onmodal([&](QWidget &modal) {
            auto *d = qobject_cast<QInputDialog *>(&modal);
            if (!d)
                return false;
            asked = true;
            auto *box = d->findChild<QLineEdit *>();
            EXPECT_NE(box, nullptr);
            if (box) {
                EXPECT_EQ(s(box->text()), "0");
                box->selectAll();
                QTest::keyClick(box, Qt::Key_Backspace);
                QTest::keyClicks(box, Q(text));
                QTest::keyClick(box, Qt::Key_Return);
            }
            QApplication::processEvents();
            return true;
        });
        poskey(pos, Qt::Key_F11, Qt::ControlModifier);
        EXPECT_TRUE(asked) << text;
    };
    massdiscount("10");
    kit::SqlQuery *d = pos->module().sqlsalesdetail;
    auto discounts = [&] {
        std::string out;
        const int p = d->fieldByName(Q("percentdisc"))->index(), v = d->fieldByName(Q("valuedisc"))->index();
        for (int row = 0; row < d->displayRowCount(); ++row)
            if (!d->isInsertRow(row))
                out += (out.empty() ? "" : " ") + d->displayValue(row, p).toString().toStdString() + ":" +
                       QString::number(d->displayValue(row, v).toDouble()).toStdString();
        return out;
    };
    EXPECT_EQ(discounts(), "10:4000 10:4000 10:250");
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 74250);
    massdiscount("");
    EXPECT_EQ(discounts(), "10:4000 10:4000 10:250");
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 74250);

    // the last line rung up rounded below its price
    bool rounded = false;
    onmodal([&](QWidget &modal) {
        auto *r = qobject_cast<tfrmroundingpricefo *>(&modal);
        if (!r)
            return false;
        rounded = true;
        activate(r);
        EXPECT_DOUBLE_EQ(r->wdisc->value(), 10);
        EXPECT_DOUBLE_EQ(r->wsubtotal->value(), 2250);
        r->wsubtotal->setFocus();
        r->wsubtotal->selectAll();
        QTest::keyClicks(r->wsubtotal, Q("2000"));
        QTest::keyClick(r->wsubtotal, Qt::Key_Tab);
        QTest::mouseClick(r->btnok, Qt::LeftButton);
        QApplication::processEvents();
        return true;
    });
    messages.clear();
    poskey(pos, Qt::Key_F9, Qt::ControlModifier);
    ASSERT_TRUE(rounded);
    EXPECT_EQ(messages, QStringList{getstr(Q("str_belowcostprice"))});
    EXPECT_EQ(discounts(), "10:4000 10:4000 10:250");
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 74250);
    poskey(pos, Qt::Key_F4);
}

// The product dialog (F8) with its automatic save off (Ctrl+S) and no
// quantity of 1 given (Ctrl+1): the rice typed with 1 waits in its line,
// not yet taken; the oil typed next takes a line of its own and the
// rice's line is kept, taken as typed. Escape leaves the oil's line, 2,
// waiting in the till; "+" there takes it, and the save keeps both: 1 rice
// and 2 oil.
TEST_F(TillDataWalk, TheProductDialogWithoutItsAutomaticSaveKeepsEveryLineTyped)
{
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
    bool shown = false;
    QObject step;
    onmodal(
        [&](QWidget &modal) {
            auto *dlg = qobject_cast<tfrmproductposfo *>(&modal);
            if (!dlg)
                return false;
            shown = true;
            activate(dlg);
            QTest::keyClick(dlg, Qt::Key_S, Qt::ControlModifier);
            QTest::keyClick(dlg, Qt::Key_1, Qt::ControlModifier);
            QApplication::processEvents();
            EXPECT_FALSE(dlg->wautosave->isChecked());
            EXPECT_FALSE(dlg->wauto1->isChecked());
            auto enter = [&](QLineEdit *box, const char *text) {
                activate(dlg);
                box->setFocus();
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(box, Qt::Key_Backspace);
                QTest::keyClicks(box, Q(text));
                QTest::keyClick(box, Qt::Key_Return);
                QApplication::processEvents();
            };
            enter(dlg->wid, "P0001");
            EXPECT_TRUE(dlg->wqty->hasFocus());
            enter(dlg->wqty, "1");
            EXPECT_TRUE(ztest::salelines(*pos).empty()) << "taken without the save";
            EXPECT_EQ(s(d->fieldByName(Q("productid"))->asString()), "P0001");
            EXPECT_EQ(d->fieldByName(Q("salesqty"))->asFloat(), 1);
            enter(dlg->wid, "P0002");
            EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P0001:1"})) << s(messages.join(u'\n'));
            EXPECT_EQ(s(d->fieldByName(Q("productid"))->asString()), "P0002");
            enter(dlg->wqty, "2");
            activate(dlg);
            QTest::keyClick(dlg, Qt::Key_Escape);
            QApplication::processEvents();
            return true;
        },
        100, &step);
    poskey(pos, Qt::Key_F8);
    ASSERT_TRUE(shown);
    // "+" takes the oil's line: the rice at 72,000 and the oil at 36,500
    // for the cash customer
    activate(pos);
    pos->wid->setFocus();
    ztest::scan(*pos, "+");
    settle();
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P0001:1", "P0002:2"}));
    const double net = pos->module().totals().salesnet;
    EXPECT_GE(net, 72000 + 2 * 36500);
    tender(pos, QByteArray::number(net, 'f', 0).constData());
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+salesqty,'@',0e0+price) order by transid) from "
                    "salesdetail where salesid='" + id + "'"),
              "P0001:1@72000,P0002:2@36500");
}

} // namespace
