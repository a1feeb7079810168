// The dataset layer against the bare client library: opening and walking
// 100,000 rows, and writing 1,000 rows. Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/dataset_bench
// The last lines print the dataset/bare ratios of wall and CPU time, the two
// sides run alternately (which goes first alternates too) so that a busy
// machine weighs on both alike; the walks' results are compared.
#include "kit/db/mysqlapi.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "support/testdb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Measures what the dataset layer costs on top of the client library, for reading and for writing.
// The bare functions borrow the dataset connection's own handle, so both sides talk to the server
// through one session. Each walk boils its rows down to one sum, which lets interleaved() check
// that the two read the same data; each insert run ends in a rollback, so the next one starts from
// the same table. The library's benchmarks run first, then the alternating rounds whose ratios are
// printed.
constexpr int kWalkRows = 100000;
constexpr int kInsertRows = 1000;

// raw creates and fills the tables; the measured work of both sides goes through conn. trans is
// built on conn and handed to the dataset that writes.
struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
};

Env &env()
{
    static Env e;
    if (!e.db) {
        e.db = std::make_unique<ztest::TestDatabase>();
        e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
        e.raw->exec("create table walk (id int primary key, name varchar(50), qty double, adate date)");
        // The server generates the rows itself. Row 7, for example, is 'product 7' with qty 1 and
        // the date 2024-01-08. No column is ever null, which walkBare() counts on.
        e.raw->exec("insert into walk select seq, concat('product ', seq), seq / 7, "
                    "date '2024-01-01' + interval (seq % 365) day from seq_1_to_" +
                    std::to_string(kWalkRows));
        e.raw->exec("create table ins (id int auto_increment primary key, name varchar(50), qty double)");
        const auto &p = ztest::serverParams();
        e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
        e.conn->HostName = QString::fromStdString(p.host);
        e.conn->port = p.port;
        e.conn->UserName = QString::fromStdString(p.user);
        e.conn->Password = QString::fromStdString(p.password);
        e.conn->DatabaseName = QString::fromStdString(e.db->name());
        e.conn->CharSet = QStringLiteral("utf8");
        e.conn->options = kit::myo_nopreparedstatements | kit::myo_storeresult;
        e.conn->open();
        e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    }
    return e;
}

// Reads the error text from the handle, so it has to be called before anything else is run on h.
// It never returns, so callers need no way out of their own after it.
[[noreturn]] void bareFailed(MYSQL *h, const char *what)
{
    throw std::runtime_error(std::string(what) + ": " + kit::mysqlapi().mysql_error(h));
}

// What a program on the bare library does with each row: read every value.
double walkBare()
{
    const auto &api = kit::mysqlapi();
    // The dataset's own session: the same server settings on both sides.
    MYSQL *h = env().conn->handle();
    // Must stay the same statement as in walkDataSet(), or the comparison of the sums loses its
    // meaning.
    const char *sql = "select id, name, qty, adate from walk order by id";
    if (api.mysql_real_query(h, sql, static_cast<unsigned long>(strlen(sql))) != 0)
        bareFailed(h, "select");
    // Brings the whole result into client memory at once, so the loop below reads rows without
    // going back to the server. After a select, a null result means failure, not an empty table.
    MYSQL_RES *res = api.mysql_store_result(h);
    if (!res)
        bareFailed(h, "store result");
    double sum = 0;
    std::string name;
    while (MYSQL_ROW row = api.mysql_fetch_row(res)) {
        // The lengths belong to the row just fetched and have to be asked for again after each
        // fetch.
        unsigned long *len = api.mysql_fetch_lengths(res);
        if (!len || !row[0] || !row[1] || !row[2] || !row[3])
            bareFailed(h, "row");
        // Values arrive as text and are parsed here, as the dataset also has to deliver typed
        // values. Row 7 adds 7 for the id, 1 for qty, 8 for the day and 9 for the length of its
        // name, 25 in all.
        sum += std::strtol(row[0], nullptr, 10);
        name.assign(row[1], len[1]);
        sum += std::strtod(row[2], nullptr);
        sum += std::atoi(row[3] + 8); // day of the date
        sum += static_cast<double>(name.size());
    }
    // A null row ends the loop both at the end of the data and on an error; the error number tells
    // the two apart.
    if (api.mysql_errno(h) != 0)
        bareFailed(h, "fetch");
    api.mysql_free_result(res);
    return sum;
}

double walkDataSet()
{
    kit::SqlQuery q(QStringLiteral("sqlwalk"), env().conn.get());
    q.setSql(QStringLiteral("select id, name, qty, adate from walk order by id"));
    q.open();
    // The fields are looked up by name once, before the loop. The same objects then give the
    // values of whichever row the dataset stands on.
    kit::Field *id = q.fieldByName(QStringLiteral("id"));
    kit::Field *name = q.fieldByName(QStringLiteral("name"));
    kit::Field *qty = q.fieldByName(QStringLiteral("qty"));
    kit::Field *adate = q.fieldByName(QStringLiteral("adate"));
    double sum = 0;
    while (!q.eof()) {
        sum += id->asInteger();
        // Counts UTF-16 units where the bare walk counts bytes. The two agree because the names
        // are plain ASCII.
        sum += static_cast<double>(name->asString().size());
        sum += qty->asFloat();
        sum += adate->asDate().day();
        q.next();
    }
    return sum;
}

void insertBare()
{
    const auto &api = kit::mysqlapi();
    MYSQL *h = env().conn->handle();
    auto run = [&](const std::string &s) {
        if (api.mysql_real_query(h, s.data(), static_cast<unsigned long>(s.size())) != 0)
            bareFailed(h, s.c_str());
    };
    run("START TRANSACTION");
    for (int i = 0; i < kInsertRows; ++i) {
        const std::string name = "line " + std::to_string(i);
        std::string esc(name.size() * 2 + 1, '\0');
        esc.resize(api.mysql_real_escape_string(h, esc.data(), name.data(), static_cast<unsigned long>(name.size())));
        run("insert into ins (name, qty) values ('" + esc + "', " + std::to_string(i * 0.5) + ")");
        if (api.mysql_affected_rows(h) != 1)
            bareFailed(h, "insert");
    }
    run("ROLLBACK");
}

void insertCached()
{
    kit::SqlQuery q(QStringLiteral("sqlins"), env().conn.get(), env().trans.get());
    // The condition is never true, so the query brings the columns but no rows, and the dataset
    // holds nothing but what is appended below.
    q.setSql(QStringLiteral("select id, name, qty from ins where 1=0"));
    q.open();
    kit::Field *name = q.fieldByName(QStringLiteral("name"));
    kit::Field *qty = q.fieldByName(QStringLiteral("qty"));
    // The same opening and closing statements as in insertBare(), so the transaction costs both
    // sides the same.
    env().conn->executeDirect(QStringLiteral("START TRANSACTION"));
    for (int i = 0; i < kInsertRows; ++i) {
        q.append();
        name->setValue(QStringLiteral("line %1").arg(i));
        qty->setValue(i * 0.5);
        q.post();
    }
    // Called once for all 1,000 posted rows, and before the rollback, so that the writing falls
    // inside the transaction and inside the measured time.
    q.applyUpdates();
    env().conn->executeDirect(QStringLiteral("ROLLBACK"));
}

void BM_WalkBareApi(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(walkBare());
}
void BM_WalkDataSet(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(walkDataSet());
}
void BM_InsertBareApi(benchmark::State &state)
{
    for (auto _ : state)
        insertBare();
}
void BM_InsertCachedDataSet(benchmark::State &state)
{
    for (auto _ : state)
        insertCached();
}
BENCHMARK(BM_WalkBareApi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkDataSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertBareApi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertCachedDataSet)->Unit(benchmark::kMillisecond);

// CPU time of the calling thread alone, in seconds. Waiting for the server does not count, so this
// shows the client side's own work, which wall time would blur.
double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Times {
    double wall = 0, cpu = 0;
};

// Rounds of one call per side, the sides alternating and which goes first
// alternating too; the summed times per side. `same` checks the two
// results of a round against each other.
template <typename A, typename B, typename Same>
void interleaved(int rounds, A a, B b, Same same, Times &ta, Times &tb)
{
    for (int k = 0; k < rounds; ++k) {
        // Holds each side's result until both have run. The type comes from the call itself, so a
        // side has to return a value; a void function would not compile.
        decltype(a()) ra{};
        decltype(b()) rb{};
        for (int side = 0; side < 2; ++side) {
            const bool first = (side == 0) == (k % 2 == 0);
            const double w0 = wallNow(), c0 = cpuNow();
            if (first)
                ra = a();
            else
                rb = b();
            Times &t = first ? ta : tb;
            t.wall += wallNow() - w0;
            t.cpu += cpuNow() - c0;
        }
        // Runs after both clocks have stopped, so the check is charged to neither side.
        same(ra, rb);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const int rounds = 10;
    Times ds, bare, ins, insbare;
    long differ = 0;
    // Counts the rounds whose sums differ. The tolerance is relative because the two walks add the
    // same values in a different order, and rounding may differ with it.
    interleaved(rounds, walkDataSet, walkBare,
                [&](double x, double y) { differ += std::fabs(x - y) > 1e-6 * std::max(1.0, std::fabs(y)); }, ds,
                bare);
    // The insert functions return nothing, so each is wrapped to give a 0, and there is nothing to
    // compare.
    interleaved(
        rounds, [] { insertCached(); return 0; }, [] { insertBare(); return 0; }, [](int, int) {}, ins, insbare);
    // Only the walk has a limit, and it is set on CPU time. Going over it, or differing results,
    // shows in the printed text while the program still ends with 0.
    std::printf("walk of %d rows: dataset %.1f ms (cpu %.1f), bare API %.1f ms (cpu %.1f); ratio wall %.2f cpu %.2f "
                "(cpu limit 1.50)%s; results %s\n",
                kWalkRows, ds.wall / rounds * 1e3, ds.cpu / rounds * 1e3, bare.wall / rounds * 1e3,
                bare.cpu / rounds * 1e3, ds.wall / bare.wall, ds.cpu / bare.cpu,
                ds.cpu / bare.cpu <= 1.5 ? "" : "  OVER THE LIMIT", differ ? "DIFFER" : "equal");
    std::printf("%d inserts: cached dataset %.1f ms (cpu %.1f), bare API %.1f ms (cpu %.1f); ratio wall %.2f cpu "
                "%.2f\n",
                kInsertRows, ins.wall / rounds * 1e3, ins.cpu / rounds * 1e3, insbare.wall / rounds * 1e3,
                insbare.cpu / rounds * 1e3, ins.wall / insbare.wall, ins.cpu / insbare.cpu);
    benchmark::Shutdown();
    env().conn.reset();
    env().raw.reset();
    env().db.reset();
    return 0;
}
