// The payroll windows on a company database, walked as a user would: the
// salary types list, March's salary run processed and its payroll saved,
// one employee paid by hand and two by the collective payment, a
// salesman's March commission calculated and handed to payroll, each
// printed to PDF in both languages.
#include "app/langtexts.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "masterdata/masterforms.h"
#include "payroll/frmmasspayroll.h"
#include "kit/text/format.h"
#include "kit/widgets/dateedit.h"
#include "payroll/frmpaysalary.h"
#include "payroll/frmprocesscommission.h"
#include "payroll/frmprocesssalaries.h"
#include "payroll/frmsalaries.h"
#include "payroll/payrollforms.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "support/testpaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }

// Seeds two employees on salary type 1, Ann with 1000 and Bob with 500, which is where the 1500 of
// the salary run comes from. The tests drive the real windows through their buttons, handlers and
// header fields, then read the tables through raw(). What the windows tell the user is looked up
// in messages, which is also printed when a step fails.
class PayrollWindows : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into employee (id,name,employeegroup,address,taxid,isactive) values "
                   "('E1','Ann','GENERAL','1 Main St','TX-1',1),('E2','Bob','GENERAL','2 Side St','',1)");
        raw().exec("insert into employeesalaries (employeeid,salaryid,salaryvalue) values ('E1',1,1000),('E2',1,500)");
        raw().exec("set foreign_key_checks=1");
        // The windows take their division from this right, so their numbers come from the counter
        // of HO.
        setright("003002", "HO");
    }
    // Prints with `print` the template `file` in both languages to PDF files.
    void printboth(kelvo::TKelvo *report, const char *file, const std::function<void()> &print)
    {
        // An ASSERT in a helper leaves only the helper; the calling test goes on with its next
        // line.
        ASSERT_NE(report, nullptr);
        // The outputs are shared by all reports, so the current set is kept and put back after
        // both languages.
        const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
        kelvo::KelvoOutputs outputs = saved;
        // Answers the print dialog with yes, so that nothing waits for a user.
        outputs.dialog = [](kelvo::TKelvo &) { return true; };
        // Writes the pages straight to the destination set on the report, which is the PDF file
        // chosen below.
        outputs.print = [](kelvo::TKelvo &r, kelvo::printdestinationty dest, bool) {
            return r.printpages(dest, false);
        };
        kelvo::setkelvooutputs(outputs);
        for (const char *lang : {"-EN.kvo", "-ID.kvo"}) {
            SCOPED_TRACE(std::string(file) + lang);
            const QString name = zomreltest::sourcePath("/data/") + L(file) + L(lang);
            ASSERT_TRUE(QFile::exists(name));
            report->setreportfilename(name);
            report->PrintDestination = kelvo::pd_PDF;
            // The folder part of the template is cut off and the language kept: report/Masspayroll
            // with -EN.kvo becomes Masspayroll-EN.kvo.pdf, so the two languages do not overwrite
            // each other.
            report->OutputFileName = dir.filePath(QString::fromLatin1(file).section(u'/', -1) + L(lang) + ".pdf");
            print();
            EXPECT_TRUE(QFile::exists(report->OutputFileName)) << s(messages.join(u'|'));
            // Existence alone would let an empty file pass, so a minimum size is asked for too.
            EXPECT_GT(QFileInfo(report->OutputFileName).size(), 500);
        }
        kelvo::setkelvooutputs(saved);
    }
    // Holds the PDFs and is removed together with the fixture.
    QTemporaryDir dir;
};

TEST_F(PayrollWindows, TheSalaryTypesShowTheirKindsAndChangeOnlyWithTheRight)
{
    // Compared by address: the list must hold this very definition, not an equal copy.
    EXPECT_NE(std::find(payrolldefs().begin(), payrolldefs().end(), &salariesdef()), payrolldefs().end());
    {
        std::unique_ptr<tmasterframefo> w(makemasterform(salariesdef()));
        EXPECT_TRUE(w->editallowed());
        kit::DataSet *kinds = w->choicelist(L("wkind"));
        ASSERT_NE(kinds, nullptr);
        // Eight kinds, and the last one is stored as 7; field 0 is the stored code and field 1 the
        // text shown.
        ASSERT_EQ(kinds->recordCount(), 8);
        kinds->first();
        EXPECT_EQ(s(kinds->field(1)->asString()), s(getstr(L("str_salaryintake"))));
        kinds->last();
        EXPECT_EQ(kinds->field(0)->asInteger(), 7);
        EXPECT_EQ(s(kinds->field(1)->asString()), s(getstr(L("str_salaryreductions"))));
        EXPECT_EQ(w->detailquery()->recordCount(), 4); // the four presets
        w->resize(900, 500);
        w->show();
        QApplication::processEvents();
        ztest::screenshot(w.get(), QStringLiteral("frmsalaries"));
    }
    // The right is taken away before a second window is made, since the first one was built while
    // editing was allowed.
    setright("060002", "False");
    std::unique_ptr<tmasterframefo> r(makemasterform(salariesdef()));
    EXPECT_FALSE(r->editallowed());
}

// One continuous story on one database, so the order matters: the run owes 1500, the hand payment
// takes 400 of it, and the collective payment the remaining 1100. The document numbers follow the
// same order, I/PY-000001 to I/PY-000004.
TEST_F(PayrollWindows, MarchsSalaryIsRunSavedPaidByHandAndCollectively)
{
    // the run
    tprocesssalariesfo run;
    run.resize(1100, 750);
    run.show();
    QApplication::processEvents();
    EXPECT_EQ(run.mode(), &processsalariesmode);
    // Without an open document there is nothing to process; creating one enables the button.
    EXPECT_FALSE(run.btnpost->isEnabled());
    ASSERT_TRUE(run.run(tdocaction::create)) << s(messages.join(u'|'));
    EXPECT_TRUE(run.btnpost->isEnabled());
    EXPECT_EQ(s(run.wref->text()), "I/PY-000001");
    kit::SqlQuery *h = run.module().header();
    // another currency than the company's shows its rate beside the
    // company's; the run's amounts stay as they are
    EXPECT_TRUE(run.wratedefault->isHidden());
    h->fieldByName(L("currtrans"))->setValue(L("SGD"));
    // The currency is set on the field and not picked in the box, so the handler is called by
    // hand.
    run.wcurrency_onchange();
    EXPECT_FALSE(run.wratedefault->isHidden());
    EXPECT_FALSE(run.wrateused->isHidden());
    EXPECT_EQ(s(run.wratedefault->text()), "1.35");
    // The default rate is only shown for comparison; the rate used beside it is the one the user
    // may change.
    EXPECT_TRUE(run.wratedefault->isReadOnly());
    EXPECT_FALSE(run.wrateused->isReadOnly());
    // Back to the company's currency before processing, which hides the rates again.
    h->fieldByName(L("currtrans"))->setValue(L("IDR"));
    run.wcurrency_onchange();
    EXPECT_TRUE(run.wratedefault->isHidden());
    h->fieldByName(L("fromdate"))->setValue(QDate(2026, 3, 1));
    h->fieldByName(L("todate"))->setValue(QDate(2026, 3, 31));
    h->fieldByName(L("postdate"))->setValue(QDate(2026, 3, 31));
    h->fieldByName(L("salaryid"))->setValue(1);
    run.btnpost->click();
    // Ann's 1000 and Bob's 500.
    EXPECT_EQ(s(run.wsumpayroll->text()), s(payrollmoney(1500.00))) << s(messages.join(u'|'));
    EXPECT_TRUE(run.btnsavepayroll->isEnabled());
    EXPECT_TRUE(run.btncancel->isEnabled());
    run.btncancel->click(); // processed rows go
    EXPECT_EQ(s(run.wsumpayroll->text()), s(payrollmoney(0.00)));
    // Cancelling took the processed rows away, so the run is processed again before it can be
    // saved.
    run.btnpost->click();
    run.btnsavepayroll->click();
    EXPECT_EQ(raw().value("select concat(posted,'|',refid) from salaryperiod"), "1|I/PY-000001") << s(messages.join(u'|'));
    // The saved payroll must have a journal entry under the run's number whose two sides agree.
    EXPECT_TRUE(ztest::balancedentry(raw(), "I/PY-000001"));
    EXPECT_EQ(run.module().sqlsalaries->recordCount(), 2);
    QApplication::processEvents();
    ztest::screenshot(&run, QStringLiteral("processsalaries"));
    printboth(run.report(), "report/SalariesCalculation", [&run] { run.printdocument(run.report()); });

    // one employee paid by hand
    tfrmpaysalaryfo pay;
    pay.resize(1000, 700);
    pay.show();
    QApplication::processEvents();
    ASSERT_TRUE(pay.run(tdocaction::create)) << s(messages.join(u'|'));
    // The second number of the same counter, as the run took the first.
    EXPECT_EQ(s(pay.wtransid->text()), "I/PY-000002");
    kit::SqlQuery *p = pay.module().header();
    p->fieldByName(L("employeeid"))->setValue(L("E1"));
    pay.wemployeeid_ondataentered();
    EXPECT_EQ(s(pay.wname->text()), "Ann");
    // The balance is what the saved run left owing to Ann, so this step depends on the payroll
    // having been saved.
    EXPECT_EQ(s(pay.wbalance->text()), s(payrollmoney(1000.00)));
    p->fieldByName(L("paymenttype"))->setValue(1);
    p->fieldByName(L("paymentvalue"))->setValue(400.0);
    // The amount was set on the field, so the totals are refreshed by hand: 1000 owed less 400
    // paid leaves 600.
    pay.showtotals();
    EXPECT_EQ(s(pay.wsalarybal->text()), s(payrollmoney(600.00)));
    ASSERT_TRUE(pay.run(tdocaction::save)) << s(messages.join(u'|'));
    EXPECT_EQ(raw().value("select concat(employeeid,'|',paymentvalue) from salarypayments where refid='I/PY-000002'"),
              "E1|400");
    EXPECT_TRUE(ztest::balancedentry(raw(), "I/PY-000002"));
    QApplication::processEvents();
    ztest::screenshot(&pay, QStringLiteral("frmpaysalary"));
    printboth(pay.report(), "transaction/PaySalary", [&pay] { pay.printdocument(pay.report()); });

    // an unknown employee is told
    ASSERT_TRUE(pay.run(tdocaction::create));
    p->fieldByName(L("employeeid"))->setValue(L("NOBODY"));
    messages.clear();
    pay.wemployeeid_ondataentered();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(messages.last()), "NOBODY" + s(getstr(L("str_notfound"))));
    ASSERT_TRUE(pay.run(tdocaction::cancel));
    // Cancelling gave the third number back, so the counter is at 2 again and the collective
    // payment starts with I/PY-000003.
    EXPECT_EQ(raw().value("select payrollidno from division where id='HO'"), "2");

    // the rest collectively
    tmasspayrollfo mass;
    // The collective payment is given the payment window already open here. pay is declared before
    // mass and so outlives it.
    mass.paywindow = [&pay] { return &pay; };
    mass.resize(1000, 600);
    mass.show();
    QApplication::processEvents();
    EXPECT_FALSE(mass.btnsave->isEnabled());
    // the as-of date typed by keys is the list's without leaving the box:
    // the day before the salaries were posted owes nobody
    const QDate today = mass.wdate->date();
    for (auto [asof, rows] : {std::pair{QDate(2026, 3, 30), 0}, std::pair{today, 2}}) {
        SCOPED_TRACE(s(asof.toString(Qt::ISODate)));
        mass.wdate->setFocus();
        mass.wdate->selectAll();
        // Typed in the box's own edit picture, so that the keys fit its sections whatever the date
        // format is.
        QTest::keyClicks(mass.wdate, kit::formatDateTime(asof, mass.wdate->editPicture()));
        // The handler is called directly so the focus stays in the date box; the list has to use
        // the typed date all the same.
        mass.btnprocess_onexecute();
        EXPECT_EQ(mass.wdate->date(), asof);
        EXPECT_EQ(mass.wgrid->rowCount(), rows);
    }
    mass.btnprocess->click();
    ASSERT_EQ(mass.wgrid->rowCount(), 2);
    // Ann still has 600 to come after the 400 paid by hand, and Bob his full 500.
    EXPECT_EQ(s(mass.wgrid->item(0, 4)->text()), s(payrollmoney(600.00)));
    EXPECT_EQ(s(mass.wgrid->item(1, 4)->text()), s(payrollmoney(500.00)));
    EXPECT_EQ(s(mass.wsumbalance->text()), s(payrollmoney(1100.00)));
    // Only Bob is ticked, so the sum to pay is 500; ticking all makes it 1100.
    mass.wgrid->item(1, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(s(mass.wpayment->text()), s(payrollmoney(500.00)));
    mass.btncheckall->click();
    EXPECT_EQ(s(mass.wpayment->text()), s(payrollmoney(1100.00)));
    QApplication::processEvents();
    ztest::screenshot(&mass, QStringLiteral("masspayroll"));
    mass.wrefpayment->setText(L("March"));
    ASSERT_TRUE(mass.btnsave_onexecute()) << s(messages.join(u'|'));
    // The rows stay in the grid after saving, but unticked and with nothing left to pay, so the
    // same click cannot pay twice.
    EXPECT_EQ(s(mass.wpayment->text()), s(payrollmoney(0.00)));
    EXPECT_EQ(mass.wgrid->item(0, 0)->checkState(), Qt::Unchecked);
    // Each employee gets a payment document with its own number, and the shared reference ties
    // them together.
    EXPECT_EQ(raw().value("select group_concat(concat(refid,':',employeeid,':',paymentvalue,':',refpayment) order by "
                          "refid) from salarypayments where refpayment='March'"),
              "I/PY-000003:E1:600:March,I/PY-000004:E2:500:March");
    // Debits of 1500 from the run against credits of 400, 600 and 500: nobody is owed anything.
    EXPECT_EQ(raw().value("select round(sum(debit-credit),4) from salariesrecord"), "0.0000");
    // the printout beside the program in the current language, then both
    const QString beside = kit::apppath() + getreportfile(L("report/Masspayroll"));
    QDir().mkpath(QFileInfo(beside).absolutePath());
    // The English template is copied under the name the current language asks for. QFile::copy
    // does not overwrite, so no such file may be there beforehand.
    ASSERT_TRUE(QFile::copy(zomreltest::sourcePath("/data/report/Masspayroll-EN.kvo"), beside));
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs outputs = saved;
    // Printing and preview both set the flag, so the button may take either way. The lambdas hold
    // a reference to this local, which is why the saved outputs are put back right after the
    // click.
    bool printed = false;
    outputs.dialog = [](kelvo::TKelvo &) { return true; };
    outputs.print = [&printed](kelvo::TKelvo &, kelvo::printdestinationty, bool) { return printed = true; };
    outputs.preview = [&printed](kelvo::TKelvo &) { return printed = true; };
    kelvo::setkelvooutputs(outputs);
    mass.btnprint->click();
    kelvo::setkelvooutputs(saved);
    EXPECT_TRUE(printed) << s(messages.join(u'|'));
    printboth(mass.TKelvo1, "report/Masspayroll", [&mass] { mass.TKelvo1->executereport(true); });
}

// Saving must not throw the user back to another page or record: the bar stays on page 1 with P2
// current.
TEST_F(PayrollWindows, ASavedPaymentIsShownAgainOnThePageTheBarIsOn)
{
    // R0 owes Ann 1000, which leaves room for the payment of 150 below.
    raw().exec("insert into salariesrecord (refid,salaryid,employeeid,debit,credit,transdate,transtime) values "
               "('R0',1,'E1',1000,0,'2026-03-31','17:00:00')");
    // Three payments of 0 are enough to fill one page of two and begin another.
    raw().exec("insert into salarypayments (refid,transdate,transtime,division,employeeid,salaryid,paymentvalue,"
               "paymenttype,refpayment) values ('P1','2026-04-01','09:00:00','HO','E1',0,0,1,''),"
               "('P2','2026-04-02','09:00:00','HO','E1',0,0,1,''),('P3','2026-04-03','09:00:00','HO','E1',0,0,1,'')");
    tfrmpaysalaryfo pay;
    // The page size is set before the records are opened, as the pages are counted from it: three
    // payments by two give two pages.
    pay.wbuttonsdetail->setrowperpage(2);
    pay.wbuttonsdetail->doopenrecordset();
    kit::SqlQuery *h = pay.module().header();
    // The list opens on its last page, where P3 stands alone.
    EXPECT_EQ(pay.wbuttonsdetail->page(), 2);
    EXPECT_EQ(h->recordCount(), 1);
    pay.wbuttonsdetail->setpage(1);
    ASSERT_EQ(h->recordCount(), 2);
    ASSERT_TRUE(h->locate(L("refid"), L("P2")));
    ASSERT_TRUE(pay.run(tdocaction::edit)) << s(messages.join(u'|'));
    h->fieldByName(L("paymentvalue"))->setValue(150.0);
    ASSERT_TRUE(pay.run(tdocaction::save)) << s(messages.join(u'|'));
    // The payment was seeded without a salary record, so this credit comes from the save itself.
    EXPECT_EQ(raw().value("select sum(credit) from salariesrecord where refid='P2'"), "150");
    // the bar's page, as the bar pages it, with the saved payment current
    EXPECT_EQ(pay.wbuttonsdetail->page(), 1);
    EXPECT_EQ(pay.wbuttonsdetail->pagecount(), 2);
    EXPECT_EQ(h->recordCount(), 2);
    EXPECT_EQ(s(h->fieldByName(L("refid"))->asString()), "P2");
    EXPECT_EQ(s(h->fieldByName(L("paymentvalue"))->asString()), "150");
    // the runs' and the commission periods' lists are one page
    tprocesssalariesfo run;
    // 0 rows per page means that the list is not divided.
    EXPECT_EQ(run.wbuttonsdetail->rowperpage(), 0);
    tprocesssalesmancommfo commission;
    EXPECT_EQ(commission.wbuttonsdetail->rowperpage(), 0);
}

// The sale of 1000 earns 5 percent on the product and 1 percent on the invoice, 50 and 10. The
// test follows this 60 from the calculation through posting into the salary records of the
// employee behind the salesman.
TEST_F(PayrollWindows, MarchsCommissionIsCalculatedAndHandedToPayroll)
{
    raw().exec("set foreign_key_checks=0");
    // Category 0 is the rule applied to products and category 1 the one applied to invoices. The
    // salesman lists both as 1;2, the product only rule 1.
    raw().exec("insert into salesmancommrules (id,description,category,formula) values (1,'p',0,'v.SalesReal*0.05'),"
               "(2,'t',1,'v.SalesReal*0.01')");
    raw().exec("insert into salesman (id,name,salesmangroup,isactive,commisionrules) values "
               "('S1','Sam','GENERAL',1,'1;2')");
    raw().exec("insert into product (id,name,productgroup,defunit,isactive,salesmancommrules) values "
               "('P1','One','GENERAL','PCS',1,'1')");
    // Ties salesman S1 to employee E1, whose salary records the commission ends up in.
    raw().exec("insert into groupid (id,name,salesmanid,employeeid) values ('L1','Sam','S1','E1')");
    // No formula uses this variable, so changing it further down leaves the 60 as it is.
    raw().exec("insert into salesmancommvar (varname,varvalue,description) values ('bonus',9,'Bonus')");
    raw().exec("insert into sales (salesid,salesidref,kind,salesmanid,salesdate,salestime,division,currtrans) "
               "values ('A','A',0,'S1','2026-03-05','10:00:00','HO','IDR')");
    raw().exec("insert into salesdetail (salesid,salesidref,transdate,productid,salesqty,unit,grossamount,cogs) "
               "values ('A','A','2026-03-05 10:00:00','P1',10,'PCS',1000,600)");
    // The sale is paid in full and the payment accepted, so the paid share is the whole
    // commission.
    raw().exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,kind) values "
               "('A','A','2026-03-05 10:00:00',1000,1,0)");
    raw().exec("set foreign_key_checks=1");
    setright("005001", "IDR");
    tprocesssalesmancommfo w;
    w.resize(1200, 800);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.mode(), &processsalesmancommmode);
    EXPECT_FALSE(w.btnprocess->isEnabled());
    ASSERT_TRUE(w.run(tdocaction::create)) << s(messages.join(u'|'));
    EXPECT_TRUE(w.btnprocess->isEnabled());
    EXPECT_EQ(s(w.wref->text()), "I/PY-000001");
    kit::SqlQuery *h = w.module().header();
    h->fieldByName(L("fromdate"))->setValue(QDate(2026, 3, 1));
    h->fieldByName(L("todate"))->setValue(QDate(2026, 3, 31));
    // another currency than the company's shows its rate beside the default
    EXPECT_TRUE(w.wrateused->isHidden());
    h->fieldByName(L("currtrans"))->setValue(L("USD"));
    w.wcurrency_onchange();
    EXPECT_FALSE(w.wrateused->isHidden());
    // USD has no default rate here, so the rate falls to 1 and not to 0, which would wipe out the
    // amounts.
    EXPECT_EQ(s(w.wrateused->text()), "1");
    EXPECT_DOUBLE_EQ(w.module().ratefactorused, 1); // no default rate: amounts as they are
    h->fieldByName(L("currtrans"))->setValue(L("IDR"));
    w.wcurrency_onchange();
    EXPECT_TRUE(w.wrateused->isHidden());
    // only accepted payments also means only paid sales, and their products
    // paid in proportion; clearing it leaves the others
    h->fieldByName(L("onlyacceptedpaid"))->setValue(false);
    EXPECT_FALSE(w.wpaid->isChecked());
    w.wacceptpayment->click();
    EXPECT_TRUE(w.wpaid->isChecked());
    EXPECT_TRUE(w.wproductpaid->isChecked());
    // The second click unticks only the box itself, and the two it had ticked stay. That is the
    // 011 read from the period later.
    w.wacceptpayment->click();
    EXPECT_TRUE(w.wpaid->isChecked());
    // the custom variables of the period are written at once
    ASSERT_EQ(w.module().sqlcustomvariable->recordCount(), 1);
    w.module().sqlcustomvariable->edit();
    w.module().sqlcustomvariable->fieldByName(L("varvalue"))->setValue(3.0);
    w.module().sqlcustomvariable->post();
    // Adding 0e0 turns the value into a floating point number, so it reads as 3 whatever decimals
    // the column has.
    EXPECT_EQ(raw().value("select 0e0+varvalue from salesmancommvarrecords"), "3");
    w.btnprocess->click();
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    ASSERT_EQ(w.module().sqlrecords->recordCount(), 1);
    EXPECT_EQ(w.module().sqldetail1->recordCount(), 1);
    // 50 of the product and 10 of the invoice, all of it paid
    EXPECT_EQ(raw().value("select round(commissionpaid,4) from salesmanrecords"), "60.0000");
    EXPECT_EQ(raw().value("select concat(onlyacceptedpaid,onlypaidsales,onlyproductpaid) from salesmancommperiod"),
              "011");
    // The footer boxes are looked up by object name, so renaming them in the window breaks these
    // lines.
    ASSERT_NE(w.findChild<QLineEdit *>(L("wcommpaid1")), nullptr);
    EXPECT_EQ(s(w.findChild<QLineEdit *>(L("wcommpaid1"))->text()), s(payrollmoney(60.00)));
    // the product grid's footer; a product target typed gives S1, who has
    // none, the products' total as his target
    ASSERT_NE(w.findChild<QLineEdit *>(L("wsumtargetvalue1")), nullptr);
    EXPECT_EQ(s(w.findChild<QLineEdit *>(L("wsumrealvalue1"))->text()), s(payrollmoney(1000.00)));
    EXPECT_EQ(s(w.findChild<QLineEdit *>(L("wsumcommission1"))->text()), s(payrollmoney(50.00)));
    kit::SqlQuery *d1 = w.module().sqldetail1;
    d1->edit();
    // The formulas use only the real sales, so a target of 800 changes the target sums but not the
    // commission.
    d1->fieldByName(L("salestargetvalue"))->setValue(800.0);
    d1->post();
    EXPECT_EQ(s(w.findChild<QLineEdit *>(L("wsumtargetvalue1"))->text()), s(payrollmoney(800.00)));
    EXPECT_DOUBLE_EQ(w.module().sqlrecords->fieldByName(L("salestarget"))->asFloat(), 800);
    EXPECT_DOUBLE_EQ(d1->fieldByName(L("salestargetvalue"))->asFloat(), 800);
    QApplication::processEvents();
    ztest::screenshot(&w, QStringLiteral("processsalesmancomm1"));
    w.ttabwidget1->setCurrentIndex(1);
    // The period is still open for editing here; posting has to cope with that.
    EXPECT_TRUE(w.module().sqlperiod->editing());
    w.btnpost->click();
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    // One salesman with commission gives one salary row, which can then be saved as payroll.
    EXPECT_EQ(w.module().sqlsalaries->recordCount(), 1) << s(messages.join(u'|'));
    EXPECT_TRUE(w.btnsavepayroll->isEnabled());
    QApplication::processEvents();
    ztest::screenshot(&w, QStringLiteral("processsalesmancomm"));
    w.btnsavepayroll->click();
    EXPECT_EQ(raw().value("select posted from salesmancommperiod"), "1") << s(messages.join(u'|'));
    EXPECT_TRUE(ztest::balancedentry(raw(), "I/PY-000001"));
    // the commission is owed in payroll: the payment window offers it
    tfrmpaysalaryfo pay;
    // This new payment is left open on purpose: it holds I/PY-000002 until the end of the test.
    ASSERT_TRUE(pay.run(tdocaction::create)) << s(messages.join(u'|'));
    // Salary type 2 is the one the commission is booked on, apart from the wage on type 1.
    EXPECT_EQ(raw().value("select round(sum(debit-credit),4) from salariesrecord where employeeid='E1' and "
                          "salaryid=2"),
              "60.0000");
    printboth(w.report(), "report/SalesmanCommission", [&w] { w.printdocument(w.report()); });
    // a posted period is not edited
    messages.clear();
    // Posting closes the period: the edit is refused, and the one message gives the reason.
    EXPECT_FALSE(w.run(tdocaction::edit));
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(L("str_confirmeditcomm"))));

    tprocessservicedoercommfo v;
    v.show();
    EXPECT_EQ(v.mode(), &processservicedoercommmode);
    ASSERT_TRUE(v.run(tdocaction::create)) << s(messages.join(u'|'));
    EXPECT_EQ(s(v.wref->text()), "I/PY-000003"); // the payment window holds the second
    // No sale was entered for a service doer, so this also shows that an empty calculation can
    // still be printed.
    v.btnprocess->click();
    printboth(v.report(), "report/ServiceDoerCommission", [&v] { v.printdocument(v.report()); });
}

} // namespace
