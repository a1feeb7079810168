// The payroll's reads on a ledger of 500,000 rows of 5,000 employees: one
// employee's open balances per salary type as the payment entry loads them,
// and the list of open salaries of the collective payment, each beside a
// bare indexed select of the same rows. Needs the test server:
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/payroll_bench
// The last lines print the ratios to the bare selects (the entry reads the
// employee's row before his balances: a second ratio sets it beside both
// bare reads).
#include "app/companyconnection.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "payroll/engine/masspayroll.h"
#include "payroll/engine/salarypayment.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// Employees are numbered from 1 and the ids zero-padded to five digits, E00001 to E05000. The
// seeding SQL and employee() both build ids this way, so a change of the width has to be made in
// both.
constexpr int kEmployees = 5000;
// Ledger rows per employee: 5000 * 100 gives the 500,000 rows, seq 0 to 499999.
constexpr int kRowsEach = 100;

// The payment module and the list are built on the raw pointers of conn and trans, so they are
// declared after them: members are destroyed in reverse order, users before what they use.
struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tsalarypaymentmodule> payments;
    std::unique_ptr<tmasspayroll> list;
};

// Builds the database, ledger and modules on the first call and returns the same object
// afterwards. A set db is the sign that this has been done.
Env &env()
{
    static Env e;
    if (e.db)
        return e;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    // A session setting: it covers the inserts made through raw, not the statements of conn.
    e.raw->exec("set foreign_key_checks=0");
    e.raw->exec("insert into employee (id,name,employeegroup,isactive) select concat('E',lpad(seq,5,'0')),"
                "concat('Employee ',seq),'GENERAL',1 from seq_1_to_" + std::to_string(kEmployees));
    // earned in 80 rows over four types, paid in 20
    e.raw->exec("insert into salariesrecord (refid,salaryid,employeeid,debit,credit,transdate,transtime) "
                "select concat('R',seq div " + std::to_string(kEmployees) + "),seq mod 4,concat('E',lpad(seq mod " +
                std::to_string(kEmployees) + " + 1,5,'0')),if(seq mod 5=0,0,100),if(seq mod 5=0,150,0),"
                "'2025-01-01' + interval (seq div " + std::to_string(kEmployees) + ") day,'12:00:00' from seq_0_to_" +
                std::to_string(kEmployees * kRowsEach - 1));
    // Refreshes the index statistics after the bulk load, so the optimizer plans the timed selects
    // on the table as filled.
    e.raw->exec("analyze table salariesrecord");
    e.conn = std::make_unique<kit::tmysqlconnection>();
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    tdoccontext c;
    c.userid = QStringLiteral("bench");
    c.right = [](const QString &) { return QVariant(); };
    e.payments = std::make_unique<tsalarypaymentmodule>(e.conn.get(), e.trans.get(), c);
    // Lists and a new document are opened once here, so that openbalances() times only the choice
    // of an employee.
    e.payments->openlists();
    e.payments->openlist();
    e.payments->newdocument();
    e.list = std::make_unique<tmasspayroll>(e.conn.get(), e.trans.get());
    return e;
}

// Shared by the three per-employee reads, so successive calls move on to another employee instead
// of repeating one. It wraps after the last: 4999 gives E05000, 5000 gives E00001 again.
int next = 0;
QString employee() { return QStringLiteral("E%1").arg(next++ % kEmployees + 1, 5, 10, QLatin1Char('0')); }

// Chooses the next employee on the one document env() opened; the document is not saved between
// calls.
size_t openbalances()
{
    Env &e = env();
    e.payments->chooseemployee(employee());
    return e.payments->balances().size();
}

size_t bareemployee()
{
    Env &e = env();
    kit::SqlQuery q(QStringLiteral("sqlbare"), e.conn.get());
    q.setSql(QStringLiteral("select salaryid,debit,credit from salariesrecord where employeeid=:p"));
    q.setParam(QStringLiteral("p"), employee());
    q.open();
    return q.recordCount();
}

// The employee's row as the entry reads it, then his rows: the same two
// reads the entry makes, bare.
size_t bareemployeeandrows()
{
    Env &e = env();
    kit::SqlQuery q(QStringLiteral("sqlbare"), e.conn.get());
    q.setSql(QStringLiteral("select id,name,employeegroup,address,telephone,faximile,mobilephone,employeelevel,website,"
                            "religion,birthdate,sex,email,creditlimit,registerdate,activeuntil,taxid,isactive,country,"
                            "taxtype,occupation,bankaccount,bankname,usercreate,useredit from employee where id=:p"));
    // Taken once and kept, since a second call of employee() would name the next employee and the
    // two reads would no longer belong together.
    const QString id = employee();
    q.setParam(QStringLiteral("p"), id);
    q.open();
    kit::SqlQuery r(QStringLiteral("sqlbare"), e.conn.get());
    r.setSql(QStringLiteral("select salaryid,debit,credit from salariesrecord where employeeid=:p"));
    r.setParam(QStringLiteral("p"), id);
    r.open();
    return q.recordCount() + r.recordCount();
}

size_t masslist()
{
    // The date lies after the last seeded day, so it is later than every ledger row.
    Env &e = env();
    e.list->list(QDate(2025, 12, 31), QString());
    return e.list->count();
}

// One group per employee, so 5,000 rows come back from a pass over the whole ledger.
size_t barelist()
{
    Env &e = env();
    kit::SqlQuery q(QStringLiteral("sqlbare"), e.conn.get());
    q.setSql(QStringLiteral("select employeeid,sum(debit-credit) as balance from salariesrecord group by employeeid"));
    q.open();
    return q.recordCount();
}

// Total seconds of n runs; callers divide by n themselves. The results go to DoNotOptimize so that
// the calls cannot be dropped as unused.
template <class F>
double seconds(F f, int n)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_OpenBalances(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(openbalances());
}
BENCHMARK(BM_OpenBalances)->Unit(benchmark::kMillisecond);

void BM_BareEmployeeRows(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareemployee());
}
BENCHMARK(BM_BareEmployeeRows)->Unit(benchmark::kMillisecond);

void BM_MassList(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(masslist());
}
// Three fixed iterations, where the per-employee benchmarks leave the count to the library.
BENCHMARK(BM_MassList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareList(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(barelist());
}
BENCHMARK(BM_BareList)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Called ahead of the benchmarks so that seeding the ledger falls in no measured time.
    env();
    benchmark::RunSpecifiedBenchmarks();
    // The two sides read different employees, as the counter runs on: from 0 it would be E00001 to
    // E00200, then E00201 to E00400. They stay comparable because each employee has 100 rows.
    const double balances = seconds(openbalances, 200) / 200, bare = seconds(bareemployee, 200) / 200;
    std::printf("open balances of one employee / bare select of his rows: %.1f (%.2f ms / %.2f ms)\n",
                balances / bare, balances * 1e3, bare * 1e3);
    const double both = seconds(bareemployeeandrows, 200) / 200;
    std::printf("open balances of one employee / bare reads of his row and his rows: %.1f (%.2f ms / %.2f ms)\n",
                balances / both, balances * 1e3, both * 1e3);
    const double list = seconds(masslist, 3) / 3, barel = seconds(barelist, 3) / 3;
    std::printf("list of %d employees' open salary / bare grouped select: %.1f (%.0f ms / %.0f ms)\n", kEmployees,
                list / barel, list * 1e3, barel * 1e3);
    benchmark::Shutdown();
    // Users go before the connection and db goes last: each env() call tests db, and after its
    // reset a further call would build the whole database again.
    env().list.reset();
    env().payments.reset();
    env().trans.reset();
    env().conn.reset();
    env().raw.reset();
    env().db.reset();
    return 0;
}
