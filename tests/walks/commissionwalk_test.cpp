// A salesman's March commission, through the program as a new user goes:
// the commission period window opened from the payroll menu, a March
// period made, its sales calculated, a target typed and the period
// calculated again, the commission prepared and saved to payroll, the
// amount owed seen in the salary payment window, and the period printed to
// a PDF file.
#include "app/langtexts.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/dialogs.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "payroll/frmpaysalary.h"
#include "payroll/frmprocesscommission.h"
#include "reporting/engine/kelvoreport.h"
#include "tests/walks/programwalk.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

#include <iostream>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class CommissionWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // Andi sells on 5% of the products and 1% of his sales, and is paid as Dewi's employee record
        exec("insert into salesmancommrules (id,description,category,formula) values (1,'Products',0,"
             "'v.SalesReal*0.05'),(2,'Sales',1,'v.SalesReal*0.01')");
        exec("update salesman set commisionrules='1;2' where id='S001'");
        exec("update product set salesmancommrules='1' where id='P0001'");
        exec("insert into groupid (id,name,salesmanid,employeeid) values ('G-S001','Andi','S001','E001')");
        exec(
            "insert into sales (salesid,salesidref,kind,salesmanid,salesdate,salestime,division,currtrans,customerid,"
            "billto) values ('I/SI-W00001','I/SI-W00001',0,'S001','2026-03-05','10:00:00','HO','IDR','C0002','C0002')");
        exec("insert into salesdetail (salesid,salesidref,transdate,departement,productid,salesqty,unit,price,"
             "grossamount,cogs) values ('I/SI-W00001','I/SI-W00001','2026-03-05 10:00:00','WH','P0001',10,'PCS',"
             "72000,720000,500000)");
        exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,kind,paymenttype) values "
             "('I/SI-W00001','I/SI-W00001','2026-03-05 10:00:00',720000,1,0,1)");
    }
};

TEST_F(CommissionWalk, AMarchPeriodCalculatedSavedToPayrollPaidAndPrinted)
{
    start();
    auto *w = openmenu<tprocesssalesmancommfo>("payroll|processsalesmancomm");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    shot("walk-commission-opened");
    kit::SqlQuery *h = w->module().sqlperiod;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_FALSE(w->wref->text().isEmpty());
    const QString ref = w->wref->text();
    typedatetime(w, w->wdate1, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    typedatetime(w, w->wdate2, QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    EXPECT_EQ(h->fieldByName(Q("postdate"))->asDate(), QDate(2026, 3, 31)); // follows the last day
    messages.clear();
    QTest::mouseClick(w->btnprocess, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    ASSERT_EQ(w->module().sqlrecords->recordCount(), 1);
    EXPECT_EQ(w->module().sqlrecords->fieldByName(Q("salesmanid"))->asString(), Q("S001"));
    // a target of 600,000 typed into Andi's row, and again
    ASSERT_TRUE(typecell(w->wgridperson, 0, "salestarget", Q("600000")));
    QTest::mouseClick(w->btnprocess, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws(' ',0e0+salestarget,0e0+salesreal,0e0+percent,0e0+productcommission,"
                    "0e0+commission,0e0+commissionpaid) from salesmanrecords"),
              "600000 720000 120 36000 7200 43200");
    shot("walk-commission-calculated");
    // to payroll
    clicktab(w->ttabwidget1, 1);
    QTest::mouseClick(w->btnpost, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(w->module().sqlsalaries->recordCount(), 1);
    shot("walk-commission-prepared");
    QTest::mouseClick(w->btnsavepayroll, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select posted from salesmancommperiod"), "1");
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, s(ref)));
    }
    EXPECT_EQ(value("select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by accountid) from "
                    "journaltrans where jtid='" +
                    s(ref) + "'"),
              "21.001:0:43200,514.001:43200:0");
    shot("walk-commission-posted");

    // printed to a PDF file through its print box
    const QString text = printtopdf(QStringLiteral("walk-commission"), [&] { barkey(w, Qt::Key_F6); });
    EXPECT_TRUE(text.contains(Q("S001"))) << s(text);
    EXPECT_TRUE(text.contains(Q("43,200"))) << s(text);

    // what Dewi is owed, in the salary payment window
    auto *pay = openmenu<tfrmpaysalaryfo>("payroll|paysalary");
    ASSERT_NE(pay, nullptr) << s(messages.join(u'\n'));
    barkey(pay, Qt::Key_F1);
    ASSERT_TRUE(pay->docmodule()->header()->editing()) << s(messages.join(u'\n'));
    typetab(pay, pay->wemployeeid, "E001");
    EXPECT_DOUBLE_EQ(pay->module().balance(), 43200);
    shot("walk-commission-payment");
}

// A payroll formula that looks up another salesman's row (FieldWithKey
// moves the records to the row it finds) still gives each salesman his own
// amount: Andi sold 720,000 and Rina 500,000; the formula is a hundredth of
// his own sales plus a thousandth of Rina's, so Andi 7,200 + 500 = 7,700
// and Rina 5,000 + 500 = 5,500, each to his own employee record.
TEST_F(CommissionWalk, AFormulaLookingUpAnotherSalesmanGivesEachHisOwnAmount)
{
    exec("insert into employee (id,name,employeegroup,registerdate,activeuntil,isactive) values "
         "('E002','Budi Gudang','GENERAL','2026-01-01','2099-12-31',1)");
    exec("update salesman set commisionrules='1;2' where id='S002'");
    exec("insert into groupid (id,name,salesmanid,employeeid) values ('G-S002','Rina','S002','E002')");
    exec("insert into sales (salesid,salesidref,kind,salesmanid,salesdate,salestime,division,currtrans,customerid,"
         "billto) values ('I/SI-W00002','I/SI-W00002',0,'S002','2026-03-06','10:00:00','HO','IDR','C0002','C0002')");
    exec("insert into salesdetail (salesid,salesidref,transdate,departement,productid,salesqty,unit,price,"
         "grossamount,cogs) values ('I/SI-W00002','I/SI-W00002','2026-03-06 10:00:00','WH','P0001',10,'PCS',"
         "50000,500000,300000)");
    exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,kind,paymenttype) values "
         "('I/SI-W00002','I/SI-W00002','2026-03-06 10:00:00',500000,1,0,1)");
    start();
    auto *w = openmenu<tprocesssalesmancommfo>("payroll|processsalesmancomm");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlperiod->editing()) << s(messages.join(u'\n'));
    typedatetime(w, w->wdate1, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    typedatetime(w, w->wdate2, QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    messages.clear();
    QTest::mouseClick(w->btnprocess, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    ASSERT_EQ(value("select group_concat(salesmanid,':',0e0+salesreal order by salesmanid) from salesmanrecords"),
              "S001:720000,S002:500000");
    clicktab(w->ttabwidget1, 1);
    activate(w);
    w->wexpression->setFocus();
    QTest::keyClick(w->wexpression, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w->wexpression, Qt::Key_Delete);
    QTest::keyClicks(w->wexpression, Q("dsSalesmanRecords.salesreal / 100 + "
                                       "FieldWithKey('dsSalesmanRecords.salesmanid', 'S002', 'salesreal') / 1000"));
    QTest::mouseClick(w->btnpost, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(employeeid,':',0e0+debit order by employeeid) from salariesrecord"),
              "E001:7700,E002:5500");
    EXPECT_EQ(w->module().sqlsalaries->recordCount(), 2);
}

// The paid switches as the user ticks them, the posted period kept from
// edits, the posting taken back and the period deleted with its rows.
// Andi's 720,000 is half paid by accepted payments (360,000 accepted,
// 360,000 not yet): 5% of the products is 36,000 and 1% of the sales 7,200.
// - a new period only counts accepted payments (the table's defaults), so
//   the paid ratio is 360,000 / 720,000 = 0.5 on the sales commission alone:
//   7,200 x 0.5 + 36,000 = 39,600;
// - accepted payments ticked again tick paid sales, which tick the product
//   commission on paid sales: 7,200 x 0.5 + 36,000 x 0.5 = 21,600.
TEST_F(CommissionWalk, ThePaidSwitchesPostedPeriodTakeBackAndDelete)
{
    exec("update salespayments set debit=360000 where salesid='I/SI-W00001'");
    exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,kind,paymenttype) values "
         "('I/SI-W00001','I/SI-W00001','2026-03-06 10:00:00',360000,0,0,1)");
    start();
    auto *w = openmenu<tprocesssalesmancommfo>("payroll|processsalesmancomm");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = w->module().sqlperiod;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    const QString ref = w->wref->text();
    typedatetime(w, w->wdate1, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    typedatetime(w, w->wdate2, QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    EXPECT_TRUE(w->wacceptpayment->isChecked());
    EXPECT_FALSE(w->wpaid->isChecked());
    EXPECT_FALSE(w->wproductpaid->isChecked());
    messages.clear();
    QTest::mouseClick(w->btnprocess, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws(' ',0e0+salesreal,0e0+salespaid,0e0+salespaymentaccepted,"
                    "0e0+productcommission,0e0+commission,0e0+totalcommission,0e0+commissionpaid) from "
                    "salesmanrecords"),
              "720000 720000 360000 36000 7200 43200 39600");

    // the target cell typed wrong: letters are kept out of it, a number too
    // large is refused with the invalid-number message, both keep what was
    // there; a minus sign is a target below zero, an empty cell keeps it;
    // the next calculation stores what the cell holds
    struct tbad {
        const char *typed;
        double shown;
        bool told;
    };
    const QString invalid = getstr(Q("str_invalidnumber"));
    for (const tbad &b : {tbad{"600000", 600000, false}, tbad{"abc", 600000, false},
                          tbad{"99999999999999999999", 600000, true}, tbad{"-5", -5, false}, tbad{"", -5, false}}) {
        SCOPED_TRACE(b.typed);
        messages.clear();
        ASSERT_TRUE(typecell(w->wgridperson, 0, "salestarget", Q(b.typed)));
        EXPECT_EQ(w->module().sqlrecords->fieldByName(Q("salestarget"))->asFloat(), b.shown);
        EXPECT_EQ(s(messages.join(u'|')), b.told ? s(invalid) : "");
    }
    messages.clear();
    QTest::mouseClick(w->btnprocess, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat_ws(' ',0e0+salestarget,0e0+percent) from salesmanrecords"), "-5 100");

    // accepted payments cleared and ticked again by Space: paid sales and
    // the paid products follow; clearing one leaves the others
    auto space = [&](QCheckBox *box) {
        activate(w);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    };
    space(w->wacceptpayment);
    EXPECT_FALSE(w->wacceptpayment->isChecked());
    EXPECT_FALSE(w->wpaid->isChecked());
    space(w->wacceptpayment);
    EXPECT_TRUE(w->wacceptpayment->isChecked());
    EXPECT_TRUE(w->wpaid->isChecked());
    EXPECT_TRUE(w->wproductpaid->isChecked());
    QTest::mouseClick(w->btnprocess, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select 0e0+commissionpaid from salesmanrecords"), "21600");

    clicktab(w->ttabwidget1, 1);
    QTest::mouseClick(w->btnpost, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(employeeid,':',salaryid,':',0e0+debit,':',0e0+credit)) from "
                    "salariesrecord where refid='" + s(ref) + "'"),
              "E001:2:21600:0");
    QTest::mouseClick(w->btnsavepayroll, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    const std::string lines = "select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by accountid) "
                              "from journaltrans where jtid='" + s(ref) + "'";
    EXPECT_EQ(value(lines), "21.001:0:21600,514.001:21600:0");
    EXPECT_EQ(value("select posted from salesmancommperiod"), "1");

    // a posted period is not edited
    barkey(w, Qt::Key_F2);
    EXPECT_FALSE(h->editing());
    EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_confirmeditcomm"))));
    messages.clear();

    // taken back: the journal lines go, the salary row stays, and the
    // period can be edited again
    QTest::mouseClick(w->btncancel, Qt::LeftButton);
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + s(ref) + "'"), "0");
    EXPECT_EQ(value("select posted from salesmancommperiod"), "0");
    EXPECT_EQ(value("select 0e0+sum(debit) from salariesrecord where refid='" + s(ref) + "'"), "21600");
    barkey(w, Qt::Key_F2);
    EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
    // the bar has no cancel here: the edit ends by saving
    barkey(w, Qt::Key_F3);
    EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
    // saved to payroll once more: still two lines
    QTest::mouseClick(w->btnsavepayroll, Qt::LeftButton);
    QTest::mouseClick(w->btnsavepayroll, Qt::LeftButton);
    EXPECT_EQ(value(lines), "21.001:0:21600,514.001:21600:0") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select posted from salesmancommperiod"), "1");

    // deleting the posted period asks once more; No keeps it all
    QStringList asked;
    const QString askdel = getstr(Q("str_confirmdelcomm"));
    bool keep = true;
    kit::setdialoghook([&](kit::BoxKind, const QString &text, const QString &) {
        asked << text;
        return text == askdel && keep ? QMessageBox::No : QMessageBox::Yes;
    });
    barkey(w, Qt::Key_F5);
    EXPECT_TRUE(asked.contains(askdel)) << s(asked.join(u'\n'));
    EXPECT_EQ(value("select count(*) from salesmancommperiod"), "1");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + s(ref) + "'"), "2");
    keep = false;
    asked.clear();
    barkey(w, Qt::Key_F5);
    EXPECT_TRUE(asked.contains(askdel)) << s(asked.join(u'\n'));
    EXPECT_EQ(value("select concat_ws(' ',(select count(*) from salesmancommperiod),(select count(*) from "
                    "salesmanrecords),(select count(*) from salesmanrecorddetail),(select count(*) from "
                    "salesmancommvarrecords),(select count(*) from salariesrecord where refid='" + s(ref) +
                    "'),(select count(*) from journaltrans where jtid='" + s(ref) + "'))"),
              "0 0 0 0 0 0");
}

// Joko's March as a service doer, through the twin window: his own lines
// of the head office's departments, of products with service rules, less
// his returns; 10% of the products and 1% of his sales.
// - sold: 2 bags of rice at 144,000 less 4,000 line discount = 140,000
//   (cost 120,000); not his: the sugar (no service rules) and the bag sold
//   at the branch; returned: 1 bag at 72,000 (cost 60,000);
// - actual 140,000 - 72,000 = 68,000 for 1 bag, profit 20,000 - 12,000 =
//   8,000; product commission 6,800, sales commission 680, total 7,480,
//   which goes to Dewi's employee record as a service-doer commission.
TEST_F(CommissionWalk, AServiceDoersMonthCalculatedAndSavedToPayroll)
{
    exec("insert into servicedoercommrules (id,description,category,formula) values (1,'Products',0,"
         "'v.SalesReal*0.1'),(2,'Sales',1,'v.SalesReal*0.01')");
    exec("update servicedoer set commisionrules='1;2' where id='T001'");
    exec("update product set servicedoercommrules='1' where id='P0001'");
    exec("insert into groupid (id,name,servicedoerid,employeeid) values ('G-T001','Joko','T001','E001')");
    exec("insert into sales (salesid,salesidref,kind,salesdate,salestime,division,currtrans,customerid,billto) values "
         "('I/SI-W00003','I/SI-W00003',0,'2026-03-10','10:00:00','HO','IDR','C0002','C0002'),"
         "('I/SR-W00001','I/SI-W00003',1,'2026-03-12','10:00:00','HO','IDR','C0002','C0002')");
    exec("insert into salesdetail (salesid,salesidref,transdate,departement,productid,salesqty,returnqty,unit,price,"
         "grossamount,valuedisc,cogs,servicedoerid) values "
         "('I/SI-W00003','I/SI-W00003','2026-03-10 10:00:00','WH','P0001',2,0,'PCS',72000,144000,4000,120000,'T001'),"
         "('I/SI-W00003','I/SI-W00003','2026-03-10 10:00:00','WH','P0002',1,0,'PCS',50000,50000,0,40000,'T001'),"
         "('I/SI-W00003','I/SI-W00003','2026-03-10 10:00:00','BRS','P0001',1,0,'PCS',72000,72000,0,60000,'T001'),"
         "('I/SR-W00001','I/SI-W00003','2026-03-12 10:00:00','WH','P0001',0,1,'PCS',72000,72000,0,60000,'T001')");
    start();
    auto *w = openmenu<tprocessservicedoercommfo>("payroll|processservicedoercomm");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlperiod->editing()) << s(messages.join(u'\n'));
    const QString ref = w->wref->text();
    typedatetime(w, w->wdate1, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    typedatetime(w, w->wdate2, QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    messages.clear();
    QTest::mouseClick(w->btnprocess, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat_ws(' ',productid,0e0+salesrealqty,0e0+salesrealvalue,0e0+profit,"
                    "0e0+commission)) from servicedoerrecorddetail"),
              "P0001 1 68000 8000 6800");
    EXPECT_EQ(value("select concat_ws(' ',servicedoerid,0e0+salesreal,0e0+profit,0e0+productcommission,"
                    "0e0+commission,0e0+totalcommission) from servicedoerrecords"),
              "T001 68000 8000 6800 680 7480");
    clicktab(w->ttabwidget1, 1);
    QTest::mouseClick(w->btnpost, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(employeeid,':',salaryid,':',0e0+debit)) from salariesrecord where "
                    "refid='" + s(ref) + "'"),
              "E001:3:7480");
    QTest::mouseClick(w->btnsavepayroll, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by accountid) from "
                    "journaltrans where jtid='" + s(ref) + "'"),
              "21.001:0:7480,514.001:7480:0");
    EXPECT_EQ(value("select posted from servicedoercommperiod"), "1");
}

// Andi's receivables paid in March on February's invoices: 500 on one of
// 900 and 100 tax (due 12 March, paid on the 5th) and 200 on one of 400
// (due 11 February, paid late on the 6th). The paid invoices' rice is
// 1,000 with 5% = 50 commission, their sugar 400 with none.
// - all payments: 700 received; 700 / 1,400 x 50 = 25, and 1% of the
//   700 received = 7: 32 receivable commission; with March's own 36,000
//   and 7,200 the total and what is paid is 43,232;
// - only payments not late: 500 received; 500 / 1,000 x 50 = 25 and 5:
//   30, the late invoice's sugar no longer counted; 43,230.
TEST_F(CommissionWalk, ReceivablesOfEarlierInvoicesPaidInThePeriodAndOnlyThoseNotLate)
{
    exec("insert into sales (salesid,salesidref,kind,salesmanid,salesdate,salestime,duedays,division,currtrans,"
         "customerid,billto) values "
         "('I/SI-W00010','I/SI-W00010',0,'S001','2026-02-10','10:00:00',30,'HO','IDR','C0002','C0002'),"
         "('I/SI-W00011','I/SI-W00011',0,'S001','2026-02-01','10:00:00',10,'HO','IDR','C0002','C0002')");
    exec("insert into salesdetail (salesid,salesidref,transdate,departement,productid,salesqty,unit,price,"
         "grossamount,salestax,cogs) values "
         "('I/SI-W00010','I/SI-W00010','2026-02-10 10:00:00','WH','P0001',1,'PCS',900,900,100,600),"
         "('I/SI-W00011','I/SI-W00011','2026-02-01 10:00:00','WH','P0002',1,'PCS',400,400,0,300)");
    exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,kind,paymenttype) values "
         "('I/RP-W00001','I/SI-W00010','2026-03-05 09:00:00',500,1,1,1),"
         "('I/RP-W00002','I/SI-W00011','2026-03-06 09:00:00',200,1,1,1)");
    start();
    auto *w = openmenu<tprocesssalesmancommfo>("payroll|processsalesmancomm");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlperiod->editing()) << s(messages.join(u'\n'));
    typedatetime(w, w->wdate1, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    typedatetime(w, w->wdate2, QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    EXPECT_TRUE(w->wreceivable->isChecked());
    EXPECT_FALSE(w->wonlynotlate->isChecked());
    auto figures = [&] {
        return value("select concat_ws(' ',0e0+receivable,0e0+receivablecommission,0e0+totalcommission,"
                     "0e0+commissionpaid) from salesmanrecords");
    };
    auto paidrows = [&] {
        return value("select group_concat(concat(productid,':',0e0+salesrealvalue,':',0e0+commission) order by "
                     "productid) from salesmanrecorddetail where kind=1");
    };
    messages.clear();
    QTest::mouseClick(w->btnprocess, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(paidrows(), "P0001:1000:50,P0002:400:0");
    EXPECT_EQ(figures(), "700 32 43232 43232");
    activate(w);
    w->wonlynotlate->setFocus();
    QTest::keyClick(w->wonlynotlate, Qt::Key_Space);
    ASSERT_TRUE(w->wonlynotlate->isChecked());
    QTest::mouseClick(w->btnprocess, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(figures(), "500 30 43230 43230");
    EXPECT_EQ(paidrows().substr(0, 14), "P0001:1000:50,") << paidrows();
}

// A custom variable of the period typed into its grid: the master list's
// bonus comes into a new period at 0; 250 typed into its value cell is
// stored with the calculation and read by its sales rule, which pays 1% of the sales
// and the bonus: 7,200 + 250 = 7,450, with the products' 36,000 43,450.
TEST_F(CommissionWalk, ACustomVariableTypedIntoThePeriodIsReadByTheRules)
{
    exec("insert into salesmancommvar (varname,varvalue,description) values ('bonus',5,'Bonus')");
    exec("update salesmancommrules set formula='v.SalesReal*0.01+v.bonus' where id=2");
    start();
    auto *w = openmenu<tprocesssalesmancommfo>("payroll|processsalesmancomm");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlperiod->editing()) << s(messages.join(u'\n'));
    typedatetime(w, w->wdate1, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    typedatetime(w, w->wdate2, QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    EXPECT_EQ(value("select concat(varname,'=',0e0+varvalue,'|',description) from salesmancommvarrecords"),
              "bonus=0|Bonus");
    messages.clear();
    ASSERT_TRUE(typecell(w->wcustomvar, 0, "varvalue", Q("250")));
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    QTest::mouseClick(w->btnprocess, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select 0e0+varvalue from salesmancommvarrecords"), "250");
    EXPECT_EQ(value("select concat_ws(' ',0e0+productcommission,0e0+commission,0e0+commissionpaid) from "
                    "salesmanrecords"),
              "36000 7450 43450");
}

} // namespace
