// The payroll on a company database: salary runs by component and by
// formula with their postings and numbers, the balance a formula sees,
// salary payments spread over the open balances, the list of open salaries
// and paying it, every save and delete whole or not at all, and two
// stations paying one salary or numbering runs at once.
#include "app/companyconnection.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "payroll/engine/masspayroll.h"
#include "payroll/engine/payrollrules.h"
#include "payroll/engine/salarypayment.h"
#include "payroll/engine/salaryrun.h"
#include "support/failtriggers.h"
#include "support/templatedb.h"

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <thread>

namespace {

using ztest::balancedentry;
std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromUtf8(t); }

// The allocation alone.
TEST(PayrollAllocation, SpreadsOverTheBalancesAndAddsUpToThePayment)
{
    using payroll::tbalancerow;
    // amounts runs parallel to rows: entry i is what is expected to be paid on balance i.
    struct tcase {
        const char *name;
        std::vector<tbalancerow> rows;
        double amount;
        std::vector<double> amounts; // empty: refused
    };
    // Balances are filled in the order given: 1100 over 1000 and 200 gives 1000 and 100. A
    // negative balance is taken in full and raises what the others receive: with -100 open, paying
    // 1000 spreads 1100 as 1000 and 100. A payment above the open total is refused whole, never
    // cut down.
    const std::vector<tcase> cases{
        {"whole", {{1, "", 1000}, {4, "", 200}}, 1200, {1000, 200}},
        {"part", {{1, "", 1000}, {4, "", 200}}, 500, {500, 0}},
        {"spills", {{1, "", 1000}, {4, "", 200}}, 1100, {1000, 100}},
        {"over", {{1, "", 1000}, {4, "", 200}}, 1300, {}},
        {"deduction", {{1, "", 1000}, {4, "", 200}, {7, "", -100}}, 1000, {1000, 100, -100}},
        {"deduction all", {{1, "", 1000}, {4, "", 200}, {7, "", -100}}, 1100, {1000, 200, -100}},
        {"zero", {{1, "", 1000}}, 0, {}},
        {"negative", {{1, "", 1000}}, -5, {}},
        {"nothing open", {}, 10, {}},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        const auto out = payroll::allocatepayment(c.rows, c.amount, &why);
        // A refusal gives no rows at all and one key, the same for too much, zero, a negative
        // amount and nothing open.
        if (c.amounts.empty()) {
            EXPECT_TRUE(out.empty());
            EXPECT_EQ(s(why), "str_salariesnotblank");
            continue;
        }
        EXPECT_TRUE(why.isEmpty());
        // A balance that receives nothing still gets its row, with amount 0, as in the case
        // "part". The result therefore matches the input index by index.
        ASSERT_EQ(out.size(), c.amounts.size());
        double sum = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_DOUBLE_EQ(out[i].amount, c.amounts[i]);
            EXPECT_EQ(out[i].salaryid, c.rows[i].salaryid);
            sum += out[i].amount;
        }
        // The signed amounts must add up to the payment: 1000 + 100 - 100 = 1000 in the case
        // "deduction".
        EXPECT_NEAR(sum, c.amount, 1e-9);
    }
    EXPECT_EQ(payroll::salarykindkeys().size(), 8);
    EXPECT_EQ(payroll::salarysign(7), -1);
    EXPECT_EQ(payroll::salarysign(1), 1);
    // The milliseconds are cut off, not rounded up into the next day.
    EXPECT_EQ(s(payroll::ledgermoment(QDate(2026, 3, 31), QTime(23, 59, 59, 999))), "2026/03/31235959");
}

// Modules work through conn and trans, while the tests seed and check through raw(). Documents
// made with make() live in docs until the test or TearDown clears it.
class Payroll : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into employeegroup (id,description,parent,isgroup) values ('G1','One','',0),"
                   "('G2','Two','',0),('G3','Three','',0)");
        // One active employee in each group has a basic salary, so a run over everybody gives 1000
        // + 500 + 700 = 2200. E4 is active without a component and E5 has 900 but is inactive;
        // neither may show up in a run.
        raw().exec("insert into employee (id,name,employeegroup,isactive) values ('E1','Ann','G1',1),"
                   "('E2','Bob','G2',1),('E3','Cid','G3',1),('E4','Dee','G1',1),('E5','Old','G1',0)");
        // Types 0 and 1 are already in the database. Type 0 carries account 21.001, the other side
        // of the run and payment postings below.
        raw().exec("insert into salaries (id,name,account,kind) values (4,'Allowance','514.001',4),"
                   "(7,'Deduction','514.001',7)");
        raw().exec("insert into employeesalaries (employeeid,salaryid,salaryvalue) values ('E1',1,1000),"
                   "('E2',1,500),('E3',1,700),('E5',1,900),('E1',7,150)");
        raw().exec("set foreign_key_checks=1");
        rights[Q("003002")] = Q("HO");
    }
    void TearDown() override
    {
        // The order matters: the documents were built on trans and conn, and trans on conn, so
        // each goes before what it points to, and all of them before the base class finishes with
        // the database.
        docs.clear();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    tdoccontext context(const char *user = "tester")
    {
        tdoccontext c;
        c.userid = Q(user);
        // The map is read at each call, so a test may change a right after a module has been made.
        // An id that is not in the map gives an invalid QVariant.
        c.right = [this](const QString &id) { return rights.count(id) ? rights.at(id) : QVariant(); };
        // Text keys come back untranslated, which is why memos are expected as "str_salariescalc:
        // 1".
        c.text = [](const QString &key) { return key; };
        c.formatreal = [](double v) { return QString::number(v, 'g', 12); };
        return c;
    }
    template <class M>
    M &make(kit::tmysqlconnection *c = nullptr, kit::SqlTransaction *t = nullptr)
    {
        // A null connection or transaction means the fixture's own. A second station passes both
        // of its own, as they belong together.
        auto m = std::make_unique<M>(c ? c : &conn, t ? t : trans.get(), context());
        M &r = *m;
        // docs holds pointers, so the returned reference stays good while the vector grows, and
        // ends with docs.clear().
        docs.push_back(std::move(m));
        r.openlists();
        r.openlist();
        return r;
    }
    // A new run of type `type` over `groups` with `formula`, dated in March.
    tsalaryrunmodule &newrun(unsigned type, const char *groups, const char *formula = " ")
    {
        tsalaryrunmodule &m = make<tsalaryrunmodule>();
        // This already draws the reference number, so each call moves the division's counter,
        // whether or not the run is ever saved.
        m.newdocument();
        set(m.sqlperiod, "fromdate", QDate(2026, 3, 1));
        set(m.sqlperiod, "todate", QDate(2026, 3, 31));
        set(m.sqlperiod, "postdate", QDate(2026, 3, 31));
        set(m.sqlperiod, "posttime", QTime(17, 0));
        set(m.sqlperiod, "salaryid", type);
        set(m.sqlperiod, "groups", Q(groups));
        set(m.sqlperiod, "formula", Q(formula));
        return m;
    }
    static void set(kit::DataSet *ds, const char *f, const QVariant &v)
    {
        // A new document is already being edited and is left as it is. A saved one is put into
        // edit first, which lets tests change a document after saving it.
        if (!ds->editing())
            ds->edit();
        ds->fieldByName(Q(f))->setValue(v);
    }
    static QString ref(const tdocmodule &m) { return m.documentid(); }
    // The keys joined by commas, a space, then the detail, as in "str_salariesnotblank 1200.00".
    std::string why(const tdocmodule &m) { return s(m.result().keys.join(u',')) + " " + s(m.result().detail); }
    std::string value(const std::string &sql) { return raw().value(sql); }
    // One employee:type:debit:credit group for each row, in a fixed order, so a whole document
    // compares as one string. group_concat gives NULL when there are no rows; coalesce turns that
    // into an empty string.
    std::string ledger(const QString &refid)
    {
        return value("select coalesce(group_concat(concat(employeeid,':',salaryid,':',debit+0,':',credit+0) order by "
                     "employeeid,salaryid separator ' '),'') from salariesrecord where refid='" + s(refid) + "'");
    }
    // Accounts sort as text, so 11.001 comes before 21.001 and 21.001 before 514.001 in the
    // expected strings.
    std::string journal(const QString &jtid)
    {
        return value("select coalesce(group_concat(concat(accountid,' D',debit+0,' C',credit+0) order by accountid "
                     "separator ', '),'') from journaltrans where jtid='" + s(jtid) + "'");
    }
    void owed(const char *employee, unsigned type, double amount, const char *date = "2026-03-31",
              const char *time = "17:00:00", const char *refid = "R0")
    {
        // Writes the salary row alone, with no journal lines, so the journal checks see only what
        // the modules post. A deduction goes in as a negative debit. Seventeen digits keep a
        // double exact.
        raw().exec(std::string("insert into salariesrecord (refid,salaryid,employeeid,debit,credit,transdate,transtime) "
                               "values ('") + refid + "'," + std::to_string(type) + ",'" + employee + "'," +
                   QString::number(amount, 'g', 17).toStdString() + ",0,'" + date + "','" + time + "')");
    }
    // A new payment of `employee` dated 1 April, `amount` in cash.
    tsalarypaymentmodule &newpayment(const char *employee, double amount, kit::tmysqlconnection *c = nullptr,
                                     kit::SqlTransaction *t = nullptr)
    {
        tsalarypaymentmodule &m = make<tsalarypaymentmodule>(c, t);
        m.newdocument();
        set(m.sqlsalarypayments, "transdate", QDate(2026, 4, 1));
        set(m.sqlsalarypayments, "transtime", QTime(9, 0));
        set(m.sqlsalarypayments, "paymenttype", 1);
        set(m.sqlsalarypayments, "salaryid", 0);
        // Reads the employee's open balances into the module. Tests call it again when the rows
        // have changed since.
        m.chooseemployee(Q(employee));
        set(m.sqlsalarypayments, "paymentvalue", amount);
        return m;
    }

    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::map<QString, QVariant> rights;
    // Declared last, so it is destroyed first, ahead of the transaction and the connection that
    // the documents use.
    std::vector<std::unique_ptr<tdocmodule>> docs;
};

TEST_F(Payroll, RunByComponentsOfTheGroupsPostsItsTotal)
{
    tsalaryrunmodule &m = newrun(1, "G1;G2");
    EXPECT_EQ(s(ref(m)), "I/PY-000001");
    ASSERT_TRUE(m.process()) << why(m);
    // E1's 1000 and E2's 500. The 150 that E1 also has is of type 7 and stays out of a run of type
    // 1.
    EXPECT_DOUBLE_EQ(m.total(), 1500);
    EXPECT_EQ(value("select count(*) from salariesrecord"), "0"); // processing writes nothing yet
    ASSERT_TRUE(m.savepayroll()) << why(m);
    EXPECT_EQ(ledger(Q("I/PY-000001")), "E1:1:1000:0 E2:1:500:0");
    EXPECT_EQ(journal(Q("I/PY-000001")), "21.001 D0 C1500, 514.001 D1500 C0");
    EXPECT_TRUE(balancedentry(raw(), "I/PY-000001"));
    // distinct folds both journal lines into one, so the single expected string also proves that
    // they share memo, reference, division and date.
    EXPECT_EQ(value("select group_concat(distinct concat(memo,'|',reftransaction,'|',division,'|',date(jtdate))) "
                    "from journaltrans where jtid='I/PY-000001'"),
              "str_salariescalc: 1|str_salariescalc: 1|HO|2026-03-31");
    EXPECT_EQ(value("select concat(id,'|',posted,'|',groups,'|',division) from salaryperiod"), "1|1|G1;G2|HO");
    EXPECT_EQ(value("select payrollidno from division where id='HO'"), "1");

    // E2 leaves the groups: processing again keeps his earlier row
    raw().exec("update employee set employeegroup='G3' where id='E2'");
    ASSERT_TRUE(m.process()) << why(m);
    EXPECT_DOUBLE_EQ(m.total(), 1500);
    // a formula over the employee's component
    set(m.sqlperiod, "groups", Q("G1;G3"));
    set(m.sqlperiod, "formula", Q("  dsEmployee.salaryvalue*2\n"));
    // E2 is in G3 by now, so the formula covers all three: 2000 + 1000 + 1400 = 4400. The blanks
    // and the line break around the formula do no harm.
    ASSERT_TRUE(m.process()) << why(m);
    ASSERT_TRUE(m.savepayroll()) << why(m);
    EXPECT_EQ(ledger(Q("I/PY-000001")), "E1:1:2000:0 E2:1:1000:0 E3:1:1400:0");
    EXPECT_EQ(journal(Q("I/PY-000001")), "21.001 D0 C4400, 514.001 D4400 C0");
    EXPECT_EQ(value("select count(*) from salaryperiod"), "1");
    // saved to payroll again with nothing changed: the same two lines
    ASSERT_TRUE(m.savepayroll()) << why(m);
    EXPECT_EQ(journal(Q("I/PY-000001")), "21.001 D0 C4400, 514.001 D4400 C0");
    // processed anew and saved by the bar alone: the rows take the new
    // amounts, the journal keeps what was saved to payroll
    set(m.sqlperiod, "formula", Q("dsEmployee.salaryvalue*3"));
    ASSERT_TRUE(m.process()) << why(m);
    // save() writes the rows but leaves the journal alone; only savepayroll() posts. The rows now
    // add up to 6600 while the journal still holds 4400.
    ASSERT_TRUE(m.save()) << why(m);
    EXPECT_EQ(ledger(Q("I/PY-000001")), "E1:1:3000:0 E2:1:1500:0 E3:1:2100:0");
    EXPECT_EQ(journal(Q("I/PY-000001")), "21.001 D0 C4400, 514.001 D4400 C0");
}

// The tax a formula sees is the one picked for the employee (his tax type),
// not one looked up by his tax number: Ann's VAT at 11% of her 1,000 is 110.
TEST_F(Payroll, AFormulaSeesTheTaxOfTheEmployeesTaxType)
{
    raw().exec("update employee set taxtype=1,taxid='09.254.294.3-407.000' where id='E1'");
    // Within G1 only E1 counts, since E4 has no component and E5 is inactive, so the total is
    // Ann's alone: 1000 * 11 / 100.
    tsalaryrunmodule &m = newrun(1, "G1", "dsEmployee.salaryvalue*dsEmployee.taxpercent/100");
    ASSERT_TRUE(m.process()) << why(m);
    EXPECT_DOUBLE_EQ(m.total(), 110);
}

TEST_F(Payroll, DeductionsZeroAmountsAndTheBalanceAFormulaSees)
{
    // An empty group list means all groups. Only E1 has a component of type 7.
    tsalaryrunmodule &d = newrun(7, "");
    ASSERT_TRUE(d.process()) << why(d);
    ASSERT_TRUE(d.savepayroll()) << why(d);
    // The deduction is stored as a negative debit in the salary rows, while the journal keeps its
    // amounts positive and swaps the two sides.
    EXPECT_EQ(ledger(ref(d)), "E1:7:-150:0");
    EXPECT_EQ(journal(ref(d)), "21.001 D150 C0, 514.001 D0 C150");
    EXPECT_TRUE(balancedentry(raw(), s(ref(d))));

    tsalaryrunmodule &z = newrun(1, "", "0");
    ASSERT_TRUE(z.process()) << why(z);
    EXPECT_DOUBLE_EQ(z.total(), 0);
    ASSERT_TRUE(z.savepayroll()) << why(z); // total 0: posted, no lines
    // An amount of 0 writes no row for the employee, yet the period itself is saved and marked as
    // posted.
    EXPECT_EQ(ledger(ref(z)), "");
    EXPECT_EQ(journal(ref(z)), "");
    EXPECT_EQ(value("select posted from salaryperiod where refid='" + s(ref(z)) + "'"), "1");

    // the period counts from 00:00:00 of its first day to 23:59:59 of its last
    owed("E3", 4, 1, "2026-03-01", "00:00:00");
    owed("E3", 4, 10, "2026-03-31", "23:59:59");
    owed("E3", 4, 100, "2026-04-01", "00:00:00");
    owed("E3", 4, 1000, "2026-02-28", "23:59:59");
    tsalaryrunmodule &b = newrun(1, "G3", "dsSalaryBalance.balance");
    ASSERT_TRUE(b.process()) << why(b);
    // Each amount is a different power of ten, so the total tells which rows were counted: 1 + 10
    // are inside the period, 100 and 1000 lie one second outside it at either end.
    EXPECT_DOUBLE_EQ(b.total(), 11);
}

TEST_F(Payroll, RunNumbersAreDrawnWithTheDivisionAndGivenBack)
{
    // The counter holds the last number drawn, so 7 makes the next reference 8.
    raw().exec("update division set payrollidno=7 where id='HO'");
    tsalaryrunmodule &m = newrun(1, "G1");
    EXPECT_EQ(s(ref(m)), "I/PY-000008");
    EXPECT_EQ(value("select payrollidno from division where id='HO'"), "8");
    ASSERT_TRUE(m.save()) << why(m);
    // The number was drawn when the run was created. Neither the first save nor a later edit draws
    // another.
    EXPECT_EQ(value("select payrollidno from division where id='HO'"), "8");
    m.startedit();
    set(m.sqlperiod, "groups", Q("G1;G2"));
    ASSERT_TRUE(m.save()) << why(m);
    EXPECT_EQ(value("select concat(refid,'|',groups) from salaryperiod"), "I/PY-000008|G1;G2");
    EXPECT_EQ(value("select payrollidno from division where id='HO'"), "8");

    // a payment after the run takes the next number; cancelling gives it back
    tsalarypaymentmodule &p = make<tsalarypaymentmodule>();
    p.newdocument();
    EXPECT_EQ(s(ref(p)), "I/PY-000009");
    // Runs and payments share the division's counter. Releasing the unsaved number 9 sets it back
    // to 8, and the next run gets 9 again.
    p.releasenumber();
    EXPECT_EQ(value("select payrollidno from division where id='HO'"), "8");
    // a run whose division changes gives its number back before drawing
    tsalaryrunmodule &r = newrun(1, "G1");
    EXPECT_EQ(s(ref(r)), "I/PY-000009");
    // Had the old number not been given back first, the run would now be 10 and leave a gap at 9.
    ASSERT_TRUE(r.choosedivision(Q("HO")));
    EXPECT_EQ(s(ref(r)), "I/PY-000009");
    EXPECT_EQ(value("select payrollidno from division where id='HO'"), "9");
}

TEST_F(Payroll, RefusedRunsSaveNothing)
{
    tsalaryrunmodule &m = newrun(1, "G1");
    ASSERT_TRUE(m.process());
    ASSERT_TRUE(m.savepayroll()) << why(m);
    const std::string lines = journal(ref(m));

    // no withdrawal type: refused before the old lines go
    raw().exec("update salaries set kind=6 where id=0");
    set(m.sqlperiod, "formula", Q("3000"));
    ASSERT_TRUE(m.process());
    // The newly processed 3000 must not reach the tables: rows and journal still show the 1000
    // saved before.
    EXPECT_FALSE(m.savepayroll());
    EXPECT_EQ(s(m.result().key()), "str_salarytypecreate");
    EXPECT_EQ(journal(ref(m)), lines);
    EXPECT_EQ(ledger(ref(m)), "E1:1:1000:0");
    raw().exec("update salaries set kind=0 where id=0");

    // cancelling a processing drops its rows
    m.cancelprocess();
    // The total falls from the 3000 just computed back to the 1000 that is stored.
    EXPECT_DOUBLE_EQ(m.total(), 1000);

    struct tcase {
        const char *formula;
        unsigned type;
        const char *key;
    };
    // In turn: a formula that does not parse, a field that does not exist, a negative result, and
    // type 2 without a formula. Only the two formula errors are checked for a detail text.
    for (const tcase &c : {tcase{"1 +* ", 1, "str_formula"}, tcase{"dsEmployee.nosuchfield", 1, "str_formula"},
                           tcase{"-2500", 1, "str_formulanegative"}, tcase{" ", 2, "str_type"}}) {
        SCOPED_TRACE(c.formula);
        tsalaryrunmodule &b = newrun(c.type, "", c.formula);
        EXPECT_FALSE(b.process());
        EXPECT_EQ(s(b.result().key()), c.key);
        if (std::string(c.key) == "str_formula")
            EXPECT_FALSE(b.result().detail.isEmpty());
        // The run stays alive in docs and shares trans with the next one, so its processing is
        // dropped before the next case starts.
        b.cancelprocess();
    }
    // nobody to compute: said in words, nothing written
    struct tnobody {
        const char *groups;
        unsigned type;
        const char *key;
    };
    // G9 has nobody in it, whereas G1 has employees but none with a component of type 4. The fixed
    // formula does not help them: an employee without the component is not computed.
    for (const tnobody &c : {tnobody{"G9", 1, "str_noemployeeingroups"}, tnobody{"G1", 4, "str_noemployeesalarytype"},
                             tnobody{"", 4, "str_noemployeesalarytype"}}) {
        SCOPED_TRACE(c.key);
        tsalaryrunmodule &b = newrun(c.type, c.groups, "2500000");
        EXPECT_FALSE(b.process());
        EXPECT_EQ(s(b.result().key()), c.key);
        EXPECT_DOUBLE_EQ(b.total(), 0);
        b.cancelprocess();
    }
    tsalaryrunmodule &n = newrun(1, "");
    // An empty division is accepted here and refused only by process(), with one key for the field
    // and one for the reason.
    ASSERT_TRUE(n.choosedivision(QString()));
    EXPECT_FALSE(n.process());
    EXPECT_EQ(s(n.result().keys.join(u',')), "str_division,str_notblank");
    // One period and one row: what the first run saved before any of the refusals.
    EXPECT_EQ(value("select count(*) from salaryperiod"), "1");
    EXPECT_EQ(value("select count(*) from salariesrecord"), "1");
}

TEST_F(Payroll, RunSaveAndDeleteAreWholeOrNone)
{
    const std::initializer_list<const char *> tables{"salaryperiod", "salariesrecord", "journaltrans"};
    // The triggers make a chosen write to these tables fail. The loops below let the first write
    // fail, then the second and so on, until a save or delete gets through.
    ztest::addfailtriggers(raw(), tables);
    tsalaryrunmodule &m = newrun(1, "");
    ASSERT_TRUE(m.process());
    const std::string before = ztest::tablesnapshot(raw(), tables);
    int failat = 1;
    for (;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 100);
        // User variables belong to one MySQL session, so they have to be set on conn, the
        // connection the module writes through; set on raw() they would have no effect on it.
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (m.savepayroll())
            break;
        EXPECT_EQ(s(m.result().key()), "str_rollbackmsg") << why(m);
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), before);
        // The processed amounts survive the rollback in memory, so the next attempt saves the same
        // 2200 without processing again.
        EXPECT_DOUBLE_EQ(m.total(), 2200);
    }
    // failat ends at the first value that lets the save through. Above 5 means that at least five
    // different writes failed and were undone, which also proves that the triggers fired.
    EXPECT_GT(failat, 5);
    EXPECT_EQ(ledger(ref(m)), "E1:1:1000:0 E2:1:500:0 E3:1:700:0");
    EXPECT_TRUE(balancedentry(raw(), s(ref(m))));
    // The deletes are measured against the saved state: after each failed one the whole run has to
    // be there again.
    const std::string saved = ztest::tablesnapshot(raw(), tables);
    for (failat = 1;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 100);
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (m.deletedocument({}))
            break;
        EXPECT_EQ(s(m.result().key()), "str_rollbackmsg") << why(m);
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), saved);
    }
    EXPECT_GT(failat, 4);
    EXPECT_EQ(value("select count(*) from salaryperiod"), "0");
    EXPECT_EQ(value("select count(*) from salariesrecord"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans"), "0");
}

TEST_F(Payroll, NewRunsOfOneDivisionOnTwoStationsGetDistinctReferences)
{
    // The second station: its own connection and its own transaction on the same database.
    kit::tmysqlconnection other;
    ztest::opencompany(other, dbname());
    kit::SqlTransaction othertrans(&other);
    std::set<std::string> refs;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        auto a = std::make_unique<tsalaryrunmodule>(&conn, trans.get(), context());
        auto b = std::make_unique<tsalaryrunmodule>(&other, &othertrans, context());
        a->openlists();
        b->openlists();
        a->openlist();
        b->openlist();
        // One new run starts in a thread while the other starts here, so both draw from the
        // counter of HO at about the same time.
        std::thread t([&] { b->newdocument(); });
        a->newdocument();
        t.join();
        // insert() reports false for a reference that was drawn before, in this round or an
        // earlier one.
        EXPECT_TRUE(refs.insert(s(ref(*a))).second);
        EXPECT_TRUE(refs.insert(s(ref(*b))).second);
        // Rounds 0, 50, 100 and 150 also save both runs at once, which gives the 4 * 2 = 8 period
        // ids counted at the end.
        if (round % 50 == 0) {
            std::atomic<bool> bsaved{false};
            std::thread u([&] { bsaved = b->save(); });
            const bool asaved = a->save();
            u.join();
            EXPECT_TRUE(asaved) << why(*a);
            EXPECT_TRUE(bsaved.load()) << why(*b);
        }
    }
    EXPECT_EQ(value("select count(distinct id) from salaryperiod"), "8");
    // 200 rounds of two runs. Destroying an unsaved run does not give its number back; that takes
    // releasenumber().
    EXPECT_EQ(value("select payrollidno from division where id='HO'"), "400");
}

TEST_F(Payroll, PaymentsSpreadOverTheOpenBalances)
{
    owed("E1", 1, 1000);
    owed("E1", 4, 200);
    tsalarypaymentmodule &m = newpayment("E1", 500);
    EXPECT_DOUBLE_EQ(m.balance(), 1200);
    EXPECT_DOUBLE_EQ(m.remaining(), 700);
    ASSERT_TRUE(m.save()) << why(m);
    const QString n = ref(m);
    EXPECT_EQ(s(n), "I/PY-000001");
    // The older rows of the employee stay untouched; the payment adds its own, one for each open
    // balance, even where it pays 0.
    EXPECT_EQ(ledger(n), "E1:1:0:500 E1:4:0:0");
    EXPECT_EQ(journal(n), "11.001 D0 C500, 21.001 D500 C0");
    EXPECT_TRUE(balancedentry(raw(), s(n)));
    EXPECT_EQ(value("select group_concat(distinct concat(memo,'|',reftransaction,'|',usercreate)) from "
                    "journaltrans where jtid='I/PY-000001'"),
              "str_salaryintake: Ann|str_salaryintake: I/PY-000001|tester");
    EXPECT_EQ(value("select concat(employeeid,'|',salaryid,'|',paymentvalue,'|',paymenttype,'|',usercreate) "
                    "from salarypayments"),
              "E1|0|500|1|tester");

    // an edit sees the balances without its own rows
    m.startedit();
    m.chooseemployee(Q("E1"));
    // 1200 and not 700, which lets the payment be raised to the full amount.
    EXPECT_DOUBLE_EQ(m.balance(), 1200);
    set(m.sqlsalarypayments, "paymentvalue", 1200);
    ASSERT_TRUE(m.save()) << why(m);
    EXPECT_EQ(ledger(n), "E1:1:0:1000 E1:4:0:200");
    EXPECT_EQ(journal(n), "11.001 D0 C1200, 21.001 D1200 C0");
    EXPECT_EQ(value("select group_concat(distinct concat(usercreate,'|',useredit)) from journaltrans"), "tester|tester");

    // nothing left: a new payment is refused
    tsalarypaymentmodule &o = newpayment("E1", 1);
    // The edited payment used up the whole 1200, so even 1 is too much now.
    EXPECT_FALSE(o.save());
    EXPECT_EQ(s(o.result().key()), "str_salariesnotblank");

    // deleting takes it all back
    ASSERT_TRUE(m.sqlsalarypayments->locate(Q("refid"), n));
    ASSERT_TRUE(m.deletedocument({})) << why(m);
    EXPECT_EQ(ledger(n), "");
    EXPECT_EQ(journal(n), "");
    EXPECT_EQ(value("select count(*) from salarypayments"), "0");
}

TEST_F(Payroll, PaymentsAboveTheOpenTotalOrWithDeductions)
{
    owed("E1", 1, 1000);
    owed("E1", 4, 200);
    tsalarypaymentmodule &over = newpayment("E1", 1300);
    EXPECT_FALSE(over.save());
    // The detail carries the open total, so the user can be told how much may be paid.
    EXPECT_EQ(why(over), "str_salariesnotblank 1200.00");
    EXPECT_EQ(value("select count(*) from salarypayments"), "0");
    over.releasenumber();

    owed("E1", 7, -100);
    tsalarypaymentmodule &m = newpayment("E1", 1000);
    ASSERT_TRUE(m.save()) << why(m);
    // 1000 + 200 - 100 = 1100 is open. The deduction is cleared by a debit of 100, so the credits
    // come to 1100 for 1000 in cash, and 100 of type 4 stays open.
    EXPECT_EQ(ledger(ref(m)), "E1:1:0:1000 E1:4:0:100 E1:7:100:0");
    EXPECT_EQ(journal(ref(m)), "11.001 D0 C1000, 21.001 D1000 C0");
    EXPECT_EQ(value("select sum(debit-credit) from salariesrecord where employeeid='E1'"), "100");
}

TEST_F(Payroll, TheOpenBalancesShowTheirTypesNamesAlsoOfATypeAddedMeanwhile)
{
    auto names = [](const tsalarypaymentmodule &m) {
        QStringList l;
        for (const payroll::tbalancerow &r : m.balances())
            l << QStringLiteral("%1:%2:%3").arg(r.salaryid).arg(r.name).arg(r.balance);
        return s(l.join(u' '));
    };
    owed("E1", 1, 1000);
    owed("E1", 4, 200);
    tsalarypaymentmodule &m = newpayment("E1", 100);
    EXPECT_EQ(names(m), "1:Gaji pokok:1000 4:Allowance:200");
    // a type added after the names were read, and a row of no type at all
    raw().exec("insert into salaries (id,name,account,kind) values (6,'Bonus','514.001',6)");
    owed("E1", 6, 300);
    owed("E1", 9, 50);
    // Choosing the employee again reads the balances anew and finds the name of type 6 as well.
    // Type 9 has no salaries row: its name stays empty, but its 50 still counts, 1000 + 300 + 200
    // + 50 = 1550.
    m.chooseemployee(Q("E1"));
    EXPECT_EQ(names(m), "1:Gaji pokok:1000 6:Bonus:300 4:Allowance:200 9::50");
    EXPECT_DOUBLE_EQ(m.balance(), 1550);
    // a renamed type shows its new name once the lists are read again
    raw().exec("update salaries set name='Extra' where id=6");
    // A name that has been read is kept, so choosing the employee again would not be enough to
    // show the new one.
    m.openlists();
    m.chooseemployee(Q("E1"));
    EXPECT_EQ(names(m), "1:Gaji pokok:1000 6:Extra:300 4:Allowance:200 9::50");
}

TEST_F(Payroll, RefusedPaymentsSaveNothing)
{
    owed("E1", 1, 1000);
    // arrange runs before the payment is made. Its changes stay in force for later cases, so a
    // case that needs the earlier state restores it itself, and the order of the cases matters.
    struct tcase {
        const char *name;
        std::function<void()> arrange;
        const char *employee;
        double amount;
        const char *keys;
    };
    const std::vector<tcase> cases{
        {"no employee", [] {}, "", 100, "str_employee,str_notblank"},
        {"unknown employee", [] {}, "NOBODY", 100, "str_salariesnotblank"},
        {"zero", [] {}, "E1", 0, "str_salariesnotblank"},
        {"payment type not allowed", [this] { rights[Q("009001")] = Q("2;3"); }, "E1", 100,
         "str_paymenttype,str_notblank"},
        {"payment type without account",
         [this] {
             rights.erase(Q("009001"));
             // Checks go off because an empty account has no parent row. They stay off until the
             // loop is done.
             raw().exec("set foreign_key_checks=0");
             raw().exec("update paymenttype set paymentacc='' where id=1");
         },
         "E1", 100, "str_paymenttype,str_notblank"},
        {"withdrawal type without account",
         [this] {
             raw().exec("update paymenttype set paymentacc='11.001' where id=1");
             raw().exec("update salaries set account='' where id=0");
         },
         "E1", 100, "str_account,str_notblank"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        tsalarypaymentmodule &m = newpayment(c.employee, c.amount);
        EXPECT_FALSE(m.save());
        EXPECT_EQ(s(m.result().keys.join(u',')), c.keys) << why(m);
        EXPECT_EQ(value("select count(*) from salarypayments"), "0");
        EXPECT_EQ(value("select count(*) from journaltrans"), "0");
        // A refused payment keeps its number until it is released. Releasing it each time is what
        // leaves the counter at 0 for the check further down.
        m.releasenumber();
    }
    raw().exec("update salaries set account='21.001' where id=0");
    raw().exec("set foreign_key_checks=1");
    tsalarypaymentmodule &e = make<tsalarypaymentmodule>();
    // addpayment makes and saves a payment in one call. The unknown employee costs no number, so
    // the valid call after it gets I/PY-000001.
    EXPECT_FALSE(e.addpayment(Q("HO"), Q("NOBODY"), 0, 100, 1, QString()));
    EXPECT_EQ(why(e), "str_notfound NOBODY");
    EXPECT_EQ(value("select payrollidno from division where id='HO'"), "0");
    EXPECT_TRUE(e.addpayment(Q("HO"), Q("E1"), 0, 100, 1, Q("ref")));
    EXPECT_EQ(value("select concat(refid,'|',refpayment,'|',paymentvalue) from salarypayments"), "I/PY-000001|ref|100");
}

TEST_F(Payroll, PaymentSaveAndDeleteAreWholeOrNone)
{
    owed("E1", 1, 1000);
    owed("E1", 4, 200);
    const std::initializer_list<const char *> tables{"salarypayments", "salariesrecord", "journaltrans"};
    ztest::addfailtriggers(raw(), tables);
    // 1100 fills the 1000 and puts 100 on the second balance, so both salary rows carry an amount.
    tsalarypaymentmodule &m = newpayment("E1", 1100);
    const std::string before = ztest::tablesnapshot(raw(), tables);
    int failat = 1;
    for (;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 100);
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (m.save())
            break;
        EXPECT_EQ(s(m.result().key()), "str_rollbackmsg") << why(m);
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), before);
        // Unlike the run above, a payment has to be put back into edit after a failed save before
        // it can be saved again.
        m.startedit();
    }
    EXPECT_GT(failat, 5);
    EXPECT_EQ(ledger(ref(m)), "E1:1:0:1000 E1:4:0:100");
    EXPECT_TRUE(balancedentry(raw(), s(ref(m))));
    const std::string saved = ztest::tablesnapshot(raw(), tables);
    for (failat = 1;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 100);
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (m.deletedocument({}))
            break;
        EXPECT_EQ(s(m.result().key()), "str_rollbackmsg") << why(m);
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), saved);
    }
    EXPECT_GT(failat, 4);
    EXPECT_EQ(value("select count(*) from salarypayments"), "0");
    // Only the rows of the payment go; the salaries it paid, under R0, remain.
    EXPECT_EQ(value("select count(*) from salariesrecord where refid<>'R0'"), "0");
}

TEST_F(Payroll, TwoStationsPayingOneSalaryOneIsRefusedWithWhatIsLeft)
{
    kit::tmysqlconnection other;
    ztest::opencompany(other, dbname());
    kit::SqlTransaction othertrans(&other);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        // A new employee in each round, so 1200 is open at the start every time, whatever the
        // rounds before paid.
        const std::string e = "P" + std::to_string(round);
        raw().exec("insert into employee (id,name,employeegroup,isactive) values ('" + e + "','P','G1',1)");
        owed(e.c_str(), 1, 1000);
        owed(e.c_str(), 4, 200);
        tsalarypaymentmodule &a = newpayment(e.c_str(), 1200);
        // Both payments are prepared while 1200 is still open, so what they have read allows both.
        // The second can only be refused by a look at the balances during the save itself.
        tsalarypaymentmodule &b = newpayment(e.c_str(), 1200, &other, &othertrans);
        std::atomic<bool> bsaved{false};
        std::thread t([&] { bsaved = b.save(); });
        const bool asaved = a.save();
        t.join();
        // Exactly one of them may win: both saved would pay the salary twice, neither would pay
        // nobody.
        ASSERT_NE(asaved, bsaved.load());
        const tsalarypaymentmodule &loser = asaved ? b : a;
        EXPECT_EQ(why(loser), "str_salariesnotblank 0.00");
        EXPECT_EQ(value("select sum(debit-credit) from salariesrecord where employeeid='" + e + "'"), "0");
        // The second payment was built on othertrans, a local that is gone before TearDown clears
        // docs, so the documents of the round are dropped here.
        docs.clear();
    }
    EXPECT_EQ(value("select count(*) from salarypayments"), "200");
}

TEST_F(Payroll, TheMassListPaysEveryTickedEmployee)
{
    owed("E1", 1, 300);
    owed("E1", 1, 999, "2026-04-02");
    owed("E2", 1, 450, "2026-04-01");
    owed("E3", 1, 0.0001);
    owed("E5", 1, 800); // no longer active
    tmasspayroll list(&conn, trans.get());
    // Rows up to and including the given day count: E2's of 1 April is in, E1's 999 of 2 April is
    // not. E3's 0.0001 is too little to be listed, and E5 is inactive. That leaves 300 + 450 =
    // 750.
    list.list(QDate(2026, 4, 1), QString());
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(s(list.employeeid(0)), "E1");
    EXPECT_DOUBLE_EQ(list.balance(0), 300);
    EXPECT_DOUBLE_EQ(list.balance(1), 450);
    EXPECT_DOUBLE_EQ(list.sumbalance(), 750);
    list.list(QDate(2026, 4, 1), Q("G2"));
    EXPECT_EQ(list.count(), 1);
    // The allowed groups narrow every later list: without a group filter only G1 shows, and asking
    // for G2 gives nothing. An empty string lifts the limit.
    list.setallowedgroups(Q("G1"));
    list.list(QDate(2026, 4, 1), QString());
    EXPECT_EQ(list.count(), 1);
    list.list(QDate(2026, 4, 1), Q("G2"));
    EXPECT_EQ(list.count(), 0);
    list.setallowedgroups(QString());
    list.list(QDate(2026, 4, 1), QString());

    // the first row ticked alone is its balance to pay; a row beyond the
    // list takes no tick
    list.settick(0, true);
    EXPECT_TRUE(list.ticked(0));
    EXPECT_FALSE(list.ticked(1));
    EXPECT_DOUBLE_EQ(list.tickedtotal(), 300);
    list.settick(2, true);
    EXPECT_FALSE(list.ticked(2));
    EXPECT_DOUBLE_EQ(list.tickedtotal(), 300);
    list.settick(0, false);
    EXPECT_DOUBLE_EQ(list.tickedtotal(), 0);

    // a refused payment stops the run and keeps its tick
    tsalarypaymentmodule &p = make<tsalarypaymentmodule>();
    list.tickall(true);
    EXPECT_DOUBLE_EQ(list.tickedtotal(), 750);
    // The run stops at the first refusal, so E2 is not tried and both ticks remain.
    EXPECT_FALSE(list.pay(p, Q("HO"), 0, 5, QString())); // a down payment type is not a salary payment
    EXPECT_TRUE(list.ticked(0));
    EXPECT_TRUE(list.ticked(1));
    EXPECT_EQ(value("select count(*) from salarypayments"), "0");

    ASSERT_TRUE(list.pay(p, Q("HO"), 0, 1, Q("March"))) << why(p);
    EXPECT_FALSE(list.ticked(0));
    EXPECT_FALSE(list.ticked(1));
    EXPECT_EQ(list.paidcount(), 2);
    // One payment for each employee, in the order of the list. The numbers start at 000001, so the
    // refused attempt above used none up.
    EXPECT_EQ(value("select group_concat(concat(refid,':',employeeid,':',paymentvalue) order by refid) from "
                    "salarypayments"),
              "I/PY-000001:E1:300,I/PY-000002:E2:450");
    EXPECT_TRUE(balancedentry(raw(), "I/PY-000001"));
    EXPECT_TRUE(balancedentry(raw(), "I/PY-000002"));
    // paying again pays nobody
    EXPECT_TRUE(list.pay(p, Q("HO"), 0, 1, QString()));
    EXPECT_EQ(list.paidcount(), 0);
}

TEST_F(Payroll, TheMassListPaysARunPostedLateOnTheDayAsListed)
{
    // the run posted at 23:59 of the day the payments are made
    const QDate today = QDate::currentDate();
    const std::string day = today.toString(Qt::ISODate).toStdString();
    // Both salaries are posted at 23:59, later than the clock shows during almost any run of the
    // test.
    owed("E1", 1, 300, day.c_str(), "23:59:00");
    owed("E2", 1, 450, day.c_str(), "23:59:00");
    tmasspayroll list(&conn, trans.get());
    list.list(today, QString());
    ASSERT_EQ(list.count(), 2);
    EXPECT_DOUBLE_EQ(list.sumbalance(), 750);
    tsalarypaymentmodule &p = make<tsalarypaymentmodule>();
    list.tickall(true);
    ASSERT_TRUE(list.pay(p, Q("HO"), 0, 1, Q("Late run"))) << why(p);
    EXPECT_EQ(list.paidcount(), 2);
    // The payments carry the last second of the day, not the current time. Paid at ten in the
    // morning, they would come before the 23:59 salaries that the list had counted as open.
    EXPECT_EQ(value("select group_concat(concat(employeeid,':',paymentvalue,':',transdate,' ',transtime) order by "
                    "refid) from salarypayments"),
              "E1:300:" + day + " 23:59:59,E2:450:" + day + " 23:59:59");
    EXPECT_EQ(journal(Q("I/PY-000001")), "11.001 D0 C300, 21.001 D300 C0");
    EXPECT_TRUE(balancedentry(raw(), "I/PY-000002"));
    // The 750 owed and the 750 paid cancel out, so nothing stays open.
    EXPECT_EQ(value("select round(sum(debit-credit),4) from salariesrecord"), "0.0000");
}

} // namespace
