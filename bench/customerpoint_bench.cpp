// Reward points over 500,000 point rows of 20,000 customers: one customer's
// balance as a redemption reads it, beside a bare indexed sum of his rows;
// and the point report of every customer, beside a bare grouped select of
// the same rows. Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/customerpoint_bench
// The first lines print the plans and the ratios (aim: below 1.5).
#include "app/companyconnection.h"
#include "bench/benchplan.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "payroll/engine/customerpoint.h"
#include "reports/engine/pointreports.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

// Times the engine's two point readings against plain SQL over the same rows, once through the
// benchmark library and once in alternating rounds printed as a ratio. env() builds the database
// on its first call, and every reading then goes through its one measured connection. balance()
// asks the engine for a single figure, while the report and both bare statements pass through
// readall(), so they pay alike for fetching their values. main() fills the data before any clock
// starts, and closes the connections before it lets the database go.
constexpr int kRows = 500000;
constexpr int kCustomers = 20000;

struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
};

Env &env()
{
    static Env e;
    if (e.db)
        return e;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    // Rows are loaded without regard to the rows they refer to. The setting belongs to this
    // session and does not reach the measured connection.
    e.raw->exec("set foreign_key_checks=0");
    e.raw->exec("insert into customer (id,name,isactive) select concat('C',seq),concat('Customer ',seq),1 from "
                "seq_1_to_" + std::to_string(kCustomers));
    // points earned over two years, some taken back
    e.raw->exec("insert into salespoint (transdate,salesid,customer,qtyin,qtyout) select '2025-01-01' + interval "
                "(seq*2) minute,concat('S',seq),concat('C',1+seq%" + std::to_string(kCustomers) +
                "),1+seq%7,if(seq%5=0,1,0) from seq_1_to_" + std::to_string(kRows));
    // Refreshes the optimizer's statistics after the bulk load, so that the plans rest on the
    // 500,000 rows and not on an empty table.
    e.raw->exec("analyze table salespoint");
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.conn->options = kit::myo_nopreparedstatements | kit::myo_storeresult;
    return e;
}

// Lies after every point row: 500,000 rows two minutes apart span about 694 days from 2025-01-01
// and end in November 2026. The bare statements can therefore go without a date condition and
// still sum the same rows.
const QDate day(2026, 12, 31);

reports::tsqlandparams report()
{
    reports::treportrequest r;
    r.asof = QDateTime(day, QTime(0, 0));
    return reports::customerpointsql(r);
}
reports::tsqlandparams baregrouped()
{
    return {QStringLiteral("select customer,sum(qtyin-qtyout) as balance from salespoint group by customer"), {}};
}
reports::tsqlandparams baresum()
{
    // C777 must stay the customer that balance() asks for. He has 25 rows, those with seq 776,
    // 20776 and so on, and they sum to 97.
    return {QStringLiteral("select sum(qtyin-qtyout) as balance from salespoint where customer='C777'"), {}};
}

int readall(const reports::tsqlandparams &s)
{
    kit::SqlQuery q(QStringLiteral("sqlmain"), env().conn.get());
    q.setSql(s.sql);
    for (const auto &[name, value] : s.params)
        q.setParam(name, value);
    q.open();
    int rows = 0;
    for (q.first(); !q.eof(); q.next()) {
        // Every column of every row is turned into a string and kept from being optimized away;
        // otherwise a side could look fast by leaving values unread.
        for (int i = 0; i < q.fieldCount(); ++i)
            benchmark::DoNotOptimize(q.field(i)->asString());
        ++rows;
    }
    return rows;
}

double balance() { return pointbalance(*env().conn, QStringLiteral("C777"), day); }

void plan(const char *title, const QString &sql) { printplan(env().conn.get(), title, sql); }

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The mean times of two readings taken in turns, and their ratio.
void compare(const char *title, int rounds, const std::function<void()> &ours, const std::function<void()> &bare)
{
    double a = 0, b = 0;
    for (int k = 0; k < rounds; ++k)
        for (int side = 0; side < 2; ++side) {
            // In even rounds ours runs first, in odd rounds bare does, so neither side gains
            // steadily from caches the other has just warmed.
            const bool first = (side == 0) == (k % 2 == 0);
            const double t0 = wallNow();
            (first ? ours : bare)();
            (first ? a : b) += wallNow() - t0;
        }
    // The sums are in seconds, so dividing by the rounds and multiplying by 1e3 gives mean
    // milliseconds. Missing the aim changes the text, not the exit code.
    std::printf("%s: ours %.3f ms, bare %.3f ms; ratio %.2f (aim below 1.5)%s\n", title, a / rounds * 1e3,
                b / rounds * 1e3, a / b, a / b < 1.5 ? "" : "  OVER THE AIM");
}

void BM_OneCustomersBalance(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(balance());
}
BENCHMARK(BM_OneCustomersBalance)->Unit(benchmark::kMicrosecond);

void BM_BareIndexedSum(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readall(baresum()));
}
BENCHMARK(BM_BareIndexedSum)->Unit(benchmark::kMicrosecond);

void BM_PointReport(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readall(report()));
}
BENCHMARK(BM_PointReport)->Unit(benchmark::kMillisecond);

void BM_BareGroupedSelect(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readall(baregrouped()));
}
BENCHMARK(BM_BareGroupedSelect)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the data now, so that the load is not counted in the first timed reading.
    Env &e = env();
    // This text is written out here and not taken from the engine, so a change to the engine's
    // statement does not reach the printed plan by itself.
    plan("balance", QStringLiteral("select sum(qtyin-qtyout) from salespoint where customer='C777' and "
                                   "transdate<'2027-01-01 00:00:00'"));
    plan("report", QStringLiteral("select customer,sum(qtyin-qtyout) as balance from salespoint where "
                                  "transdate<'2027-01-01' group by customer having sum(qtyin-qtyout)>0 order by "
                                  "balance desc"));
    // The bare count is 20,000, as each customer has 25 rows. These two calls also run both
    // statements once before the timed rounds.
    std::printf("%d point rows of %d customers: report %d rows, bare %d rows\n", kRows, kCustomers,
                readall(report()), readall(baregrouped()));
    compare("one customer's balance", 200, [] { balance(); }, [] { readall(baresum()); });
    compare("the point report", 10, [] { readall(report()); }, [] { readall(baregrouped()); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    e.conn.reset();
    e.raw.reset();
    e.db.reset();
    return 0;
}
