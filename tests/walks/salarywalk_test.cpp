// A month's basic salary, through the program as a new user goes: the
// salary calculation window opened from the payroll menu, a new run, its
// division typed, the employee group picked in its list, a formula typed,
// Process clicked and the run saved; a group with nobody active in it says
// so and computes nothing; bad formulas are refused with the window's
// message and leave what was typed elsewhere.
#include "dataentry/frmselectcommon.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "finance/journalassert.h"
#include "masterdata/employees.h"
#include "masterdata/masterframe.h"
#include "app/frmoptions.h"
#include "kit/text/format.h"
#include "reporting/rules/kelvoevaluator.h"
#include "payroll/frmmasspayroll.h"
#include "payroll/frmpaysalary.h"
#include "payroll/frmprocesssalaries.h"
#include "tests/walks/programwalk.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class SalaryWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // Dewi and Budi earn a basic salary; Sari has left; the drivers'
        // group holds only a driver who has left
        exec("insert into employeegroup (id,description,parent,isgroup) values ('DRIVER','Drivers','',0)");
        exec("insert into employee (id,name,employeegroup,country,registerdate,activeuntil,isactive) values "
             "('E002','Budi Gudang','GENERAL','ID','2026-01-01','2099-12-31',1),"
             "('E003','Sari Keluar','GENERAL','ID','2026-01-01','2099-12-31',0),"
             "('E004','Tono Sopir','DRIVER','ID','2026-01-01','2099-12-31',0)");
        exec("insert into employeesalaries (employeeid,salaryid,salaryvalue) values ('E001',1,3000000),"
             "('E002',1,2000000),('E003',1,2000000),('E004',1,1500000)");
    }
};

TEST_F(SalaryWalk, AGroupsBasicSalaryProcessedAndSaved)
{
    start();
    tprocesssalariesfo *w = newsalaryrun();
    ASSERT_NE(w, nullptr);
    const QString ref = w->wref->text();
    ASSERT_FALSE(ref.isEmpty()) << s(messages.join(u'\n'));
    pickgroup(w, Q("GENERAL"));
    typeformula(w, Q("2500000"));
    messages.clear();
    processsalaries(w);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    // the two active employees with the salary type, Sari not
    EXPECT_EQ(s(gridrows(w->gridsalaries)), "E001:Dewi Purchasing:2,500,000.0 E002:Budi Gudang:2,500,000.0");
    EXPECT_EQ(s(w->wsumpayroll->text()), "5,000,000.0");
    EXPECT_EQ(value("select count(*) from salariesrecord"), "0"); // nothing stored yet
    shot("walk-salary-processed");
    barkey(w, Qt::Key_F3); // "Save changes?" answered Yes
    ASSERT_EQ(messages, QStringList{Q("Save changes?")});
    EXPECT_FALSE(w->module().sqlperiod->editing());
    EXPECT_EQ(value("select concat_ws('|',refid,division,groups,formula,salaryid,posted) from salaryperiod"),
              s(ref) + "|HO|GENERAL|2500000|1|0");
    EXPECT_EQ(value("select group_concat(concat_ws(':',employeeid,salaryid,0e0+debit,0e0+credit) order by employeeid)"
                    " from salariesrecord where refid='" +
                    s(ref) + "'"),
              "E001:1:2500000:0,E002:1:2500000:0");
    EXPECT_EQ(value("select count(*) from salariesrecord where transdate=(select postdate from salaryperiod)"), "2");
    shot("walk-salary-saved");
}

TEST_F(SalaryWalk, AGroupWithNobodyActiveSaysSoAndComputesNothing)
{
    start();
    tprocesssalariesfo *w = newsalaryrun();
    ASSERT_NE(w, nullptr);
    pickgroup(w, Q("DRIVER"));
    typeformula(w, Q("2500000"));
    messages.clear();
    processsalaries(w);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(Q("No active employee belongs to the chosen employee groups"))) << s(messages[0]);
    EXPECT_EQ(w->gridsalaries->model()->rowCount(), 0);
    EXPECT_FALSE(w->btnsavepayroll->isEnabled());
    EXPECT_TRUE(w->module().sqlperiod->editing()); // the run stays as typed
    EXPECT_EQ(w->wgroups->text(), Q("DRIVER"));
    EXPECT_EQ(w->wexpression->toPlainText(), Q("2500000"));
    shot("walk-salary-nobody");
    // the bar's save keeps the run as typed, without a ledger row or a
    // journal line
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(value("select concat_ws('|',groups,posted) from salaryperiod"), "DRIVER|0");
    EXPECT_EQ(value("select count(*) from salariesrecord"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid in (select refid from salaryperiod)"), "0");
}

// A new run's payroll saved by its button straight after Process: no
// question on the way, the run posted; then the month paid collectively,
// and the salary window, brought forward with the last payment, shows it
// read only as after a payment saved by hand: a key typed into it asks
// nothing and changes nothing.
TEST_F(SalaryWalk, ThePayrollIsSavedWithoutAQuestionAndACollectivePaymentIsShownReadOnly)
{
    start();
    tprocesssalariesfo *w = newsalaryrun();
    ASSERT_NE(w, nullptr);
    const std::string ref = s(w->wref->text());
    pickgroup(w, Q("GENERAL"));
    typeformula(w, Q("2500000"));
    processsalaries(w);
    ASSERT_TRUE(w->btnsavepayroll->isEnabled()) << s(messages.join(u'\n'));
    messages.clear();
    activate(w);
    QTest::mouseClick(w->btnsavepayroll, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(value("select concat_ws('|',refid,posted) from salaryperiod"), ref + "|1");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + ref + "'"), "2");
    shot("walk-salary-payrollsaved");

    auto *mass = openmenu<tmasspayrollfo>("payroll|masspayroll");
    ASSERT_NE(mass, nullptr) << s(messages.join(u'\n'));
    activate(mass);
    QTest::mouseClick(mass->btnprocess, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(mass->wgrid->rowCount(), 2) << s(messages.join(u'\n'));
    QTest::mouseClick(mass->btncheckall, Qt::LeftButton);
    type(mass->wrefpayment, Q("March"));
    messages.clear();
    QTest::mouseClick(mass->btnsave, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(value("select group_concat(concat(employeeid,':',round(paymentvalue)) order by employeeid) from "
                    "salarypayments where refpayment='March'"),
              "E001:2500000,E002:2500000");
    auto *pay = main->findChild<tfrmpaysalaryfo *>();
    ASSERT_NE(pay, nullptr);
    EXPECT_FALSE(pay->module().header()->editing());
    EXPECT_EQ(s(pay->wemployeeid->text()), "E002");
    for (QLineEdit *box : std::initializer_list<QLineEdit *>{pay->wemployeeid, pay->wpaymentvalue, pay->wrefpayment,
                                                             pay->wtime}) {
        SCOPED_TRACE(s(box->objectName()));
        EXPECT_TRUE(box->isReadOnly());
    }
    // a key typed into the amount asks nothing and changes nothing
    activate(pay);
    QTest::mouseClick(pay->wpaymentvalue, Qt::LeftButton);
    QTest::keyClicks(pay->wpaymentvalue, Q("9"));
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_FALSE(pay->module().header()->editing());
    EXPECT_EQ(value("select round(sum(debit-credit)) from salariesrecord"), "0");
    shot("walk-salary-masspaid");
}

// Bad formulas and times, one after another in the same run: each refused
// with the window's or the kit's message, no row computed, the group and
// division kept; a good formula then computes.
TEST_F(SalaryWalk, BadFormulasAndTimesAreRefusedAndLoseNothing)
{
    start();
    tprocesssalariesfo *w = newsalaryrun();
    ASSERT_NE(w, nullptr);
    pickgroup(w, Q("GENERAL"));
    struct tbad {
        const char *formula, *says;
    };
    for (const tbad &c :
         {tbad{"abc", "Formula Unknown identifier: abc"}, tbad{"2500000-", "Formula Syntax error"},
          tbad{"--", "Formula Syntax error"}, tbad{"99999999999999999999", "Formula Type conversion error"},
          tbad{"1e400", "Formula Type conversion error"}, tbad{"-2500000", "The formula gives an amount below 0"}}) {
        SCOPED_TRACE(c.formula);
        typeformula(w, Q(c.formula));
        messages.clear();
        processsalaries(w);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(Q(c.says))) << s(messages[0]);
        EXPECT_EQ(w->gridsalaries->model()->rowCount(), 0);
        EXPECT_FALSE(w->btnsavepayroll->isEnabled());
        EXPECT_TRUE(w->module().sqlperiod->editing());
        EXPECT_EQ(w->wgroups->text(), Q("GENERAL"));
        EXPECT_EQ(w->wexpression->toPlainText(), Q(c.formula));
        EXPECT_EQ(s(w->module().sqlperiod->fieldByName(Q("division"))->asString()), "HO");
    }
    // letters, minus signs and huge numbers in the time boxes: refused
    // with the kit's message, the box back to its time
    for (kit::DbLineEdit *box : {w->wtime1, w->wtime2, w->wtime})
        for (const char *bad : {"abc", "-5", "99999999999999999999", "25:99:00"}) {
            SCOPED_TRACE(s(box->objectName()) + " " + bad);
            const QString before = box->text();
            messages.clear();
            type(box, Q(bad));
            key(w, Qt::Key_Tab);
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].endsWith(Q("\"%1\" is not a valid time").arg(Q(bad)))) << s(messages[0]);
            EXPECT_EQ(box->text(), before);
            EXPECT_EQ(w->wexpression->toPlainText(), Q("-2500000")); // the last formula typed
            EXPECT_EQ(w->wgroups->text(), Q("GENERAL"));
        }
    typeformula(w, Q("2500000"));
    messages.clear();
    processsalaries(w);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(w->gridsalaries->model()->rowCount(), 2);
}

// Dewi's basic salary typed into her salary components in the employee
// list, her month's salary run and posted, then paid and posted.
TEST_F(SalaryWalk, AComponentTypedIntoAnEmployeeIsRunPaidAndPosted)
{
    exec("delete from employeesalaries where employeeid='E001'");
    start();
    ASSERT_NO_FATAL_FAILURE(salarycomponent("GENERAL", "E001", "1", "3000000"));
    EXPECT_EQ(value("select group_concat(concat(salaryid,':',round(salaryvalue)),'') from employeesalaries where "
                    "employeeid='E001'"),
              "1:3000000")
        << s(messages.join(u'\n'));
    shot("walk-salary-component");

    // the run: Dewi by her component, Budi by his
    tprocesssalariesfo *w = newsalaryrun();
    ASSERT_NE(w, nullptr);
    const std::string ref = s(w->wref->text());
    pickgroup(w, Q("GENERAL"));
    typeformula(w, Q("3000000"));
    messages.clear();
    processsalaries(w);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_TRUE(s(gridrows(w->gridsalaries)).find("E001:Dewi Purchasing:3,000,000.0") != std::string::npos)
        << s(gridrows(w->gridsalaries));
    activate(w);
    QTest::mouseClick(w->btnsavepayroll, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(value("select posted from salaryperiod where refid='" + ref + "'"), "1") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select round(sum(debit-credit)) from salariesrecord where employeeid='E001'"), "3000000");
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, ref));
    }

    // her salary paid in full
    auto *pay = openmenu<tfrmpaysalaryfo>("payroll|paysalary");
    ASSERT_NE(pay, nullptr) << s(messages.join(u'\n'));
    barkey(pay, Qt::Key_F1);
    typetab(pay, pay->wemployeeid, "E001");
    typetab(pay, pay->wpaymentvalue, "3000000");
    messages.clear();
    barkey(pay, Qt::Key_F3);
    const std::string paid = value("select refid from salarypayments where employeeid='E001'");
    ASSERT_FALSE(paid.empty()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select round(sum(debit-credit)) from salariesrecord where employeeid='E001'"), "0");
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, paid));
    }
    EXPECT_EQ(value("select group_concat(concat(accountid,' D ',round(debit),' C ',round(credit)) order by accountid) "
                    "from journaltrans where jtid='" + paid + "'"),
              "11.001 D 0 C 3000000,21.001 D 3000000 C 0");
    shot("walk-salary-paid");
}

// A formula of the evaluator's functions over each employee's own row:
// Dewi's 3,000,000 raised by 7.45 percent is 3,223,500, rounded to the
// thousand upwards (a half goes up) 3,224,000; Budi's 2,149,000 stays and
// gets Mod(7, 3) = 1 thousand more; both get a hundredth of the group's
// summed salaries (5,000,000 / 100 = 50,000). A formula that stops with
// CheckExpression shows the author's own text and computes nobody.
TEST_F(SalaryWalk, AFormulaOfFunctionsComputesEachEmployeesAmount)
{
    start();
    tprocesssalariesfo *w = newsalaryrun();
    ASSERT_NE(w, nullptr);
    const std::string ref = s(w->wref->text());
    pickgroup(w, Q("GENERAL"));
    typeformula(w, Q("iif(CheckExpression('dsEmployee.salaryvalue < 2500000', 'Salary above the ceiling'), 1, 0)"));
    messages.clear();
    processsalaries(w);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(Q("Formula Salary above the ceiling"))) << s(messages[0]);
    EXPECT_EQ(w->gridsalaries->model()->rowCount(), 0);

    typeformula(w, Q("Round(dsEmployee.salaryvalue * 1.0745, 1000) + iif(dsEmployee.id = 'E002', Mod(7, 3) * 1000, 0)"
                     " + SumField('dsEmployee.salaryvalue') / 100"));
    messages.clear();
    processsalaries(w);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(gridrows(w->gridsalaries)), "E001:Dewi Purchasing:3,274,000.0 E002:Budi Gudang:2,200,000.0");
    EXPECT_EQ(s(w->wsumpayroll->text()), "5,474,000.0");
    shot("walk-salary-functions");
    barkey(w, Qt::Key_F3); // "Save changes?" answered Yes
    EXPECT_EQ(value("select group_concat(concat_ws(':',employeeid,0e0+debit,0e0+credit) order by employeeid)"
                    " from salariesrecord where refid='" + ref + "'"),
              "E001:3274000:0,E002:2200000:0");
}

// Today typed as a holiday in the list of holidays: the formulas see it at
// once, so a run paying double on holidays gives both employees 2,000,000
// where it gave 1,000,000 before.
TEST_F(SalaryWalk, AHolidayTypedInItsListIsSeenByTheFormulaAtOnce)
{
    start();
    const QString formula = Q("iif(IsHoliday(Today, False), 2, 1) * 1000000");
    tprocesssalariesfo *w = newsalaryrun();
    ASSERT_NE(w, nullptr);
    pickgroup(w, Q("GENERAL"));
    typeformula(w, formula);
    messages.clear();
    processsalaries(w);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(gridrows(w->gridsalaries)), "E001:Dewi Purchasing:1,000,000.0 E002:Budi Gudang:1,000,000.0");

    auto *h = openmenu<tmasterframefo>("payroll|holidays");
    ASSERT_NE(h, nullptr) << s(messages.join(u'\n'));
    barkey(h, Qt::Key_F1);
    kit::DataSet *q = h->wgrid->dataSet();
    ASSERT_EQ(q->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
    const int row = q->currentDisplayRow();
    ASSERT_TRUE(typecell(h->wgrid, row, "adate",
                         datedigits(frmoptionsfo->wformeditdate->currentText(), QDate::currentDate())));
    ASSERT_TRUE(typecell(h->wgrid, row, "description", Q("Company day")));
    barkey(h, Qt::Key_F3);
    EXPECT_EQ(value("select count(*) from holidays where adate=curdate()"), "1") << s(messages.join(u'\n'));

    typeformula(w, formula);
    messages.clear();
    processsalaries(w);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(gridrows(w->gridsalaries)), "E001:Dewi Purchasing:2,000,000.0 E002:Budi Gudang:2,000,000.0");
    EXPECT_EQ(s(w->wsumpayroll->text()), "4,000,000.0");
    // the day lists belong to the process: the next test starts without it
    rules::removeholiday(kit::dayNumberFromDateTime(QDateTime(QDate::currentDate(), QTime(0, 0))));
}

// A formula that looks up another employee's row (FieldWithKey moves the
// employee list to the row it finds) still pays each employee his own
// amount: Dewi 3,000,000 plus half of Budi's 2,000,000 is 4,000,000, Budi
// 2,000,000 plus 1,000,000 is 3,000,000.
TEST_F(SalaryWalk, AFormulaLookingUpAnotherEmployeePaysEachHisOwnAmount)
{
    start();
    tprocesssalariesfo *w = newsalaryrun();
    ASSERT_NE(w, nullptr);
    pickgroup(w, Q("GENERAL"));
    typeformula(w, Q("dsEmployee.salaryvalue + FieldWithKey('dsEmployee.id', 'E002', 'salaryvalue') / 2"));
    messages.clear();
    processsalaries(w);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(gridrows(w->gridsalaries)), "E001:Dewi Purchasing:4,000,000.0 E002:Budi Gudang:3,000,000.0");
    EXPECT_EQ(s(w->wsumpayroll->text()), "7,000,000.0");
}

// Salaries owed at the end of March, paid by the keyboard: Dewi is owed
// 1,000 basic salary and 200 allowance, Budi 300 basic (and 100 more dated
// in April), Rina 0.00005 (nothing to pay).
// - the collective payment as of 31 March lists Dewi 1,200 and Budi 300
//   (his April row is after the date, Rina's crumbs are no salary); Budi's
//   row ticked alone by Space is 300 to pay, and paying pays him alone;
// - Dewi paid 500 in the salary payment window: 500 of the larger basic
//   salary and 0 of the allowance, 700 left; the payment edited to 1,200
//   pays both in full; the journal each time the payable account debited
//   and the cash account credited with what is paid.
TEST_F(SalaryWalk, MarchsSalariesPaidCollectivelyTickedByHandAndOneByOne)
{
    exec("insert into salaries (id,name,description,account,kind) values (4,'Tunjangan','','514.001',4)");
    exec("insert into employee (id,name,employeegroup,country,registerdate,activeuntil,isactive) values "
         "('E005','Rina Kasir','GENERAL','ID','2026-01-01','2099-12-31',1)");
    exec("insert into salariesrecord (refid,salaryid,employeeid,debit,credit,transdate,transtime) values "
         "('I/PY-W1',1,'E001',1000,0,'2026-03-31','12:00:00'),('I/PY-W1',4,'E001',200,0,'2026-03-31','12:00:00'),"
         "('I/PY-W1',1,'E002',300,0,'2026-03-31','12:00:00'),('I/PY-W2',1,'E002',100,0,'2026-04-05','12:00:00'),"
         "('I/PY-W1',1,'E005',0.00005,0,'2026-03-31','12:00:00')");
    start();
    auto *mass = openmenu<tmasspayrollfo>("payroll|masspayroll");
    ASSERT_NE(mass, nullptr) << s(messages.join(u'\n'));
    typedate(mass, mass->wdate, QDate(2026, 3, 31));
    activate(mass);
    QTest::mouseClick(mass->btnprocess, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(mass->wgrid->rowCount(), 2) << s(messages.join(u'\n'));
    EXPECT_EQ(s(mass->wgrid->item(0, 1)->text()) + " " + s(mass->wgrid->item(1, 1)->text()), "E001 E002");
    EXPECT_EQ(s(mass->wcount->text()), "2");
    EXPECT_EQ(s(mass->wsumbalance->text()).substr(0, 5), "1,500") << s(mass->wsumbalance->text());
    // Budi's tick by Space on its cell
    mass->wgrid->setFocus();
    mass->wgrid->setCurrentCell(1, 0);
    QTest::keyClick(mass->wgrid->viewport(), Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_EQ(mass->wgrid->item(1, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(s(mass->wpayment->text()).substr(0, 3), "300") << s(mass->wpayment->text());
    messages.clear();
    QTest::mouseClick(mass->btnsave, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(value("select group_concat(concat(employeeid,':',0e0+paymentvalue)) from salarypayments"), "E002:300");
    const std::string budi = value("select refid from salarypayments where employeeid='E002'");
    EXPECT_EQ(value("select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by accountid) from "
                    "journaltrans where jtid='" + budi + "'"),
              "11.001:0:300,21.001:300:0");
    EXPECT_EQ(value("select 0e0+sum(debit-credit) from salariesrecord where employeeid='E002'"), "100");
    EXPECT_EQ(mass->wgrid->item(1, 0)->checkState(), Qt::Unchecked); // paid: not paid twice

    // Dewi paid 500 by hand
    auto *pay = openmenu<tfrmpaysalaryfo>("payroll|paysalary");
    ASSERT_NE(pay, nullptr) << s(messages.join(u'\n'));
    barkey(pay, Qt::Key_F1);
    ASSERT_TRUE(pay->module().header()->editing()) << s(messages.join(u'\n'));
    typetab(pay, pay->wemployeeid, "E001");
    EXPECT_EQ(s(gridrows(pay->wsalarydetail)).find("Gaji pokok:1,000") != std::string::npos, true)
        << s(gridrows(pay->wsalarydetail));
    EXPECT_DOUBLE_EQ(pay->module().balance(), 1200);
    typetab(pay, pay->wpaymentvalue, "500");
    EXPECT_DOUBLE_EQ(pay->module().remaining(), 700);
    EXPECT_EQ(s(pay->wsalarybal->text()).substr(0, 3), "700") << s(pay->wsalarybal->text());
    messages.clear();
    barkey(pay, Qt::Key_F3);
    ASSERT_FALSE(pay->module().header()->editing()) << s(messages.join(u'\n'));
    const std::string dewi = value("select refid from salarypayments where employeeid='E001'");
    auto ledger = [&] {
        return value("select group_concat(concat(salaryid,':',0e0+debit,':',0e0+credit) order by salaryid) from "
                     "salariesrecord where refid='" + dewi + "'");
    };
    auto journal = [&] {
        return value("select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by accountid) from "
                     "journaltrans where jtid='" + dewi + "'");
    };
    EXPECT_EQ(ledger(), "1:0:500,4:0:0");
    EXPECT_EQ(journal(), "11.001:0:500,21.001:500:0");
    // edited to the whole 1,200: the balances seen without its own rows
    barkey(pay, Qt::Key_F2);
    ASSERT_TRUE(pay->module().header()->editing()) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(pay->module().balance(), 1200);
    typetab(pay, pay->wpaymentvalue, "1200");
    barkey(pay, Qt::Key_F3);
    ASSERT_FALSE(pay->module().header()->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(ledger(), "1:0:1000,4:0:200");
    EXPECT_EQ(journal(), "11.001:0:1200,21.001:1200:0");
    EXPECT_EQ(value("select 0e0+sum(debit-credit) from salariesrecord where employeeid='E001'"), "0");
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, dewi));
        EXPECT_TRUE(ztest::balancedentry(raw, budi));
    }
}

} // namespace
