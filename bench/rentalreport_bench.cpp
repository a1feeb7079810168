// The rental transaction report over 200,000 rent history rows of two
// years, for one week of one item group, beside a bare select of the same
// rows by their start. Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/rentalreport_bench
// The first lines print the plans (the start's index should serve) and the
// ratio (aim: below 2).
#include "app/companyconnection.h"
#include "bench/benchplan.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "reports/engine/rentalreports.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// At one start every 5 minutes, 200,000 rows reach over 1,000,000 minutes, about 694 days from the
// beginning of 2025.
constexpr int kRows = 200000;

struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
};

// Fills the tables on the first call and returns the same Env from then on. main calls it before
// any timing, so neither side carries the filling.
Env &env()
{
    static Env e;
    if (e.db)
        return e;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    // The history rows name customer C1, for which no row is inserted here. The setting holds for
    // this connection alone.
    e.raw->exec("set foreign_key_checks=0");
    e.raw->exec("insert into rentproductgroup (id,name) values ('ROOM','Rooms'),('CAR','Cars')");
    // Odd items are rooms and even ones cars, 25 of each, so asking for one group leaves half of
    // the history rows.
    e.raw->exec("insert into rentproduct (id,name,groupid) select concat('R',seq),concat('Item ',seq),"
                "if(seq%2,'ROOM','CAR') from seq_1_to_50");
    // A start every few minutes over two years.
    e.raw->exec("insert into rentproducttrans (id,rentid,customerid,starttime,endtime) select concat('T',seq),"
                "concat('R',1+seq%50),'C1','2025-01-01' + interval (seq*5) minute,'2025-01-01' + interval (seq*5+60) "
                "minute from seq_1_to_" + std::to_string(kRows));
    // Renews the index statistics after the bulk insert, so that the optimizer chooses its plans
    // by the real row counts.
    e.raw->exec("analyze table rentproduct, rentproducttrans");
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.conn->options = kit::myo_nopreparedstatements | kit::myo_storeresult;
    return e;
}

// Seven whole days of 288 starts each are 2,016 history rows, of which 1,008 belong to the group
// ROOM. bare() has the same dates written into its text, so a change here must be made there too.
reports::treportrequest week()
{
    reports::treportrequest r;
    r.date1 = QDate(2025, 6, 2);
    r.date2 = QDate(2025, 6, 8);
    return r;
}

// Runs a statement and turns each field of each row into text, so fetching and converting are
// timed along with the query. DoNotOptimize keeps the compiler from dropping the unused strings.
int readall(const reports::tsqlandparams &s)
{
    kit::SqlQuery q(QStringLiteral("sqldetail"), env().conn.get());
    q.setSql(s.sql);
    for (const auto &[name, value] : s.params)
        q.setParam(name, value);
    // The group is not among the parameters of bare(), whose list is empty although its text has
    // :pid, so it is set here before opening. plan() has to add the same value, or the plan shown
    // would be for another query.
    q.setParam(QStringLiteral("pid"), QStringLiteral("ROOM"));
    q.open();
    int rows = 0;
    for (q.first(); !q.eof(); q.next()) {
        for (int i = 0; i < q.fieldCount(); ++i)
            benchmark::DoNotOptimize(q.field(i)->asString());
        ++rows;
    }
    return rows;
}

reports::tsqlandparams report() { return reports::rentaltransactionsql(week()); }
// The upper bound runs to the last second of the closing day; a plain '2025-06-08' would mean
// midnight and lose that day's starts. The join is there for the group filter, while the columns
// come from the history alone.
reports::tsqlandparams bare()
{
    return {QStringLiteral("select a.* from rentproducttrans a join rentproduct b on b.id=a.rentid where "
                           "b.groupid=:pid and a.starttime between '2025-06-02 00:00:00' and '2025-06-08 23:59:59' "
                           "order by a.starttime"),
            {}};
}

void plan(const char *title, const reports::tsqlandparams &s)
{
    // A copy, since the pair for the group is appended and the caller's statement is const.
    QList<QPair<QString, QVariant>> params = s.params;
    params.append({QStringLiteral("pid"), QStringLiteral("ROOM")});
    printplan(env().conn.get(), title, s.sql, params);
}

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void BM_RentalTransactionsOneWeek(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readall(report()));
}
BENCHMARK(BM_RentalTransactionsOneWeek)->Unit(benchmark::kMillisecond);

void BM_BareSelectByStart(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readall(bare()));
}
BENCHMARK(BM_BareSelectByStart)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Env &e = env();
    plan("report", report());
    plan("bare", bare());
    // These first readings are not timed. They give the row counts for the printed line and bring
    // the tables into the server's cache before the rounds begin.
    const int rows = readall(report()), barerows = readall(bare());
    const int rounds = 10;
    double statement = 0, plain = 0;
    for (int k = 0; k < rounds; ++k)
        for (int side = 0; side < 2; ++side) {
            // In even rounds the report runs first, in odd rounds the bare select, so that what
            // one side leaves in the caches helps both equally often.
            const bool first = (side == 0) == (k % 2 == 0);
            const double t0 = wallNow();
            readall(first ? report() : bare());
            (first ? statement : plain) += wallNow() - t0;
        }
    // The totals are in seconds, so 0.5 over 10 rounds prints as 50.0 ms. The ratio is taken from
    // the totals. Going over the aim changes the text, not the exit code.
    std::printf("one week of %d rent history rows: report %d rows %.1f ms, bare %d rows %.1f ms; ratio %.2f (aim below "
                "2)%s\n",
                kRows, rows, statement / rounds * 1e3, barerows, plain / rounds * 1e3, statement / plain,
                statement / plain < 2 ? "" : "  OVER THE AIM");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The connections are closed before the database object goes, and all of it before the
    // application object is destroyed.
    e.conn.reset();
    e.raw.reset();
    e.db.reset();
    return 0;
}
