// The sales list opening on its newest page at 100,000 invoices (and
// 20,000 documents of other kinds), as the document window opens it: the
// count, then the last page read backwards through the index on kind, date
// and time. Beside it the same page read forwards (skipping every older row)
// and read without the index (scan, sort, skip), as lists read it before.
// Then the growth: the newest page as the window opens it (the count, then
// the page) beside a bare read of the page's rows, at 100,000 invoices and at
// ten times as many, medians of three rounds (ZOMREL_BENCH_NOGROWTH=1 leaves
// it out). The page box shows the newest page's number and the newest page
// holds what is left over the full pages: the count is the one kept with
// the invoices, read in a few rows however many there are.
// Both sides' rows (and the count, beside a count(*) of the invoices) and
// CPU are printed at both sizes; the bench fails when they are not a full
// page and the invoices' count.
// Then the sales orders' list the same way at the larger size (a tenth of
// the orders used by a later document): every user's open orders, and with
// the used ones too, each opened as the window opens it (the count kept
// with the orders, then the page) beside a bare read of the page's rows
// (ZOMREL_BENCH_NOORDERS=1 leaves it out); and beside each, the same list
// counting its rows with a count(*), as it did before the orders were
// counted.
// ZOMREL_BENCH_INVOICES=N starts at N invoices (a small run to try the
// bench itself).
// Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/saleslist_bench
#include "app/companyconnection.h"
#include "bench/benchledger.h"
#include "bench/benchrows.h"
#include "dataentry/dbpagedlist.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "sales/engine/salesdocmodule.h"
#include "sales/engine/salestransmodes.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

const int kInvoices = [] {
    const int n = qEnvironmentVariableIntValue("ZOMREL_BENCH_INVOICES");
    return n >= 1000 ? n : 100000;
}();
constexpr int kRowsPerPage = 50;

struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tsalesdocmodule> doc;
    QString countsql, listsql;
    int invoices = 0;
    int orders = 0; // filled by fillorders()
};

// The databases made, by their number of invoices (dropped again at the end
// of main); the benchmarks use the first.
std::map<int, Env> envs;

Env &env(int invoices = kInvoices)
{
    Env &e = envs[invoices];
    if (e.db)
        return e;
    e.invoices = invoices;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    // invoices (kind 0) of 1,000 days, a hundred a day (more at a larger
    // count), and other kinds beside
    const int perday = invoices / 1000;
    e.raw->exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,division,memo,memoedit,"
                "shipto,orderid,deliveryorderid) select concat('I/SI-',lpad(seq,7,'0')),'','2023-01-01' + "
                "interval (seq div " + std::to_string(perday) + ") day,sec_to_time(28800+(seq%" +
                std::to_string(perday) + ")*30000/" + std::to_string(perday) + "),if(seq>" + std::to_string(invoices) +
                ",1+seq%2,0),'C1','HO','memo','','','','' from seq_1_to_" + std::to_string(invoices + 20000));
    // (the test connection counts the headers it wrote, as the upgrade
    // counts those of a database made before the count was kept)
    e.raw->exec("analyze table sales");
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    tsalescontext c;
    c.userid = QStringLiteral("bench");
    // every document of the kind, of every user and division
    c.right = [](const QString &id) { return id == QStringLiteral("053002") ? QVariant(true) : QVariant(false); };
    c.defcurrency = QStringLiteral("IDR");
    e.doc = std::make_unique<tsalesdocmodule>(*salestransmode(1), e.conn.get(), e.trans.get(), c);
    e.countsql = e.doc->countsql();
    e.listsql = e.doc->listsql();
    return e;
}

// A list of the document window: its count and header queries, the rows it
// holds and the count(*) of them.
struct tlistof {
    std::string what; // "sales list's newest page at N invoices"
    QString countsql, listsql, countedsql;
    qint64 rows = 0;
};

tlistof invoicelist(Env &e)
{
    return {"sales list's newest page at " + std::to_string(e.invoices) + " invoices", e.countsql, e.listsql,
            QStringLiteral("select count(*) from sales where kind=0"), e.invoices};
}

// The list as the window opens it: its count and header queries, its bar.
struct twindowlist {
    twindowlist(Env &e, tlistof of)
        : env(e), of(std::move(of)), count(QStringLiteral("sqlcount"), e.conn.get()),
          header(QStringLiteral("sqlsales"), e.conn.get()), list(count, header)
    {
        bar.setrowperpage(kRowsPerPage);
        bar.events_changelimit = [this](tqvdbbutton &b) { list.changelimit(b); };
    }
    explicit twindowlist(Env &e) : twindowlist(e, invoicelist(e)) {}
    // Opens it on its newest page.
    void open()
    {
        header.close();
        list.open(bar, of.countsql, of.listsql);
        if (header.recordCount() != kRowsPerPage || list.total() != of.rows)
            throw std::runtime_error("wrong page");
    }
    Env &env;
    tlistof of;
    kit::SqlQuery count, header;
    tqvdbbutton bar;
    tdbpagedlist list;
};

void BM_NewestPage(benchmark::State &state)
{
    twindowlist w(env());
    for (auto _ : state)
        w.open();
    state.SetLabel("count + last page backwards");
}
BENCHMARK(BM_NewestPage)->Unit(benchmark::kMillisecond);

// The same page as one statement with the given index hint.
void lastpage(benchmark::State &state, const QString &hint, const char *label)
{
    Env &e = env();
    QString sql = e.listsql;
    sql.replace(QStringLiteral(" from sales "), QStringLiteral(" from sales ") + hint + QLatin1Char(' '));
    sql += QStringLiteral(" limit %1,%2").arg(kInvoices - kRowsPerPage).arg(kRowsPerPage);
    kit::SqlQuery count(QStringLiteral("sqlcount"), e.conn.get());
    count.setSql(QString(e.countsql).replace(QStringLiteral(" from sales "), QStringLiteral(" from sales ") + hint +
                                             QLatin1Char(' ')));
    kit::SqlQuery q(QStringLiteral("sqlsales"), e.conn.get());
    q.setSql(sql);
    for (auto _ : state) {
        count.close();
        count.open();
        q.close();
        q.open();
        if (q.recordCount() != kRowsPerPage)
            throw std::runtime_error("wrong page");
    }
    state.SetLabel(label);
}

void BM_NewestPageForwards(benchmark::State &state) { lastpage(state, QString(), "count + last page forwards"); }
BENCHMARK(BM_NewestPageForwards)->Unit(benchmark::kMillisecond);

void BM_NewestPageWithoutIndex(benchmark::State &state)
{
    lastpage(state, QStringLiteral("ignore index (kinddate, salesdate)"), "count + scan, sort and skip");
}
BENCHMARK(BM_NewestPageWithoutIndex)->Unit(benchmark::kMillisecond);

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The newest page opened as the window opens it, against its rows read
// bare (the reversed order's first rows); the medians of three rounds of
// ten alternating runs each.
std::pair<double, double> newestpage(Env &e, const tlistof &of)
{
    twindowlist w(e, of);
    kit::SqlQuery bare(QStringLiteral("sqlbare"), e.conn.get());
    bare.setSql(tdbpagedlist::reversedorder(e.listsql) + QStringLiteral(" limit %1").arg(kRowsPerPage));
    auto window = [&] { w.open(); };
    auto plain = [&] {
        bare.close();
        bare.open();
        if (bare.recordCount() != kRowsPerPage)
            throw std::runtime_error("wrong page");
    };
    window();
    plain();
    const std::string &what = of.what;
    benchrows::sides(what.c_str(), w.header.recordCount(), bare.recordCount(), kRowsPerPage);
    benchrows::side(what.c_str(), "the count", w.list.total(), of.rows);
    // the page count against the count of the listed headers' own rows
    kit::SqlQuery counted(QStringLiteral("sqlcounted"), e.conn.get());
    counted.setSql(of.countedsql);
    counted.open();
    const qint64 rows = counted.field(0)->asLargeInt();
    std::printf("%s: the page count's total %lld, a count(*) of the listed headers %lld%s\n", what.c_str(),
                static_cast<long long>(w.list.total()), static_cast<long long>(rows),
                w.list.total() == rows ? "" : "  DIFFERENT");
    if (w.list.total() != rows)
        throw std::runtime_error("the page count differs from the headers' count");
    // (ten runs a side and round, so that the server's CPU, counted in its
    // clock ticks, sums to more than a few of them)
    constexpr int kRuns = 10;
    std::array<zbench::tsidetimes, 3> a{}, b{};
    for (int k = 0; k < 3; ++k)
        for (int n = 0; n < 2 * kRuns; ++n) {
            const bool first = (n % 2 == 0) == (k % 2 == 0);
            const double t0 = wallNow(), c0 = zbench::clientcpu(), s0 = zbench::servercpu();
            first ? window() : plain();
            zbench::tsidetimes &t = (first ? a : b)[size_t(k)];
            t.wall += (wallNow() - t0) / kRuns;
            t.client += (zbench::clientcpu() - c0) / kRuns;
            t.server += (zbench::servercpu() - s0) / kRuns;
        }
    const auto median = [](std::array<zbench::tsidetimes, 3> r, double zbench::tsidetimes::*m) {
        std::array<double, 3> v{r[0].*m, r[1].*m, r[2].*m};
        std::sort(v.begin(), v.end());
        return v[1];
    };
    const auto mean = [](std::array<zbench::tsidetimes, 3> r, double zbench::tsidetimes::*m) {
        return (r[0].*m + r[1].*m + r[2].*m) / 3;
    };
    using T = zbench::tsidetimes;
    std::printf("%s: CPU per open, client %.3f ms / bare %.3f ms (medians), server %.3f ms / bare %.3f ms (means "
                "of all rounds, in the server's clock ticks)\n",
                what.c_str(), median(a, &T::client) * 1e3, median(b, &T::client) * 1e3, mean(a, &T::server) * 1e3,
                mean(b, &T::server) * 1e3);
    return {median(a, &T::wall), median(b, &T::wall)};
}

void growth()
{
    double ratio[2] = {};
    const int sizes[] = {kInvoices, 10 * kInvoices};
    for (int k = 0; k < 2; ++k) {
        Env &e = env(sizes[k]);
        const auto [window, plain] = newestpage(e, invoicelist(e));
        ratio[k] = window / plain;
        std::printf("sales list's newest page at %d invoices: count + page %.2f ms, bare page %.2f ms (medians of "
                    "three rounds); ratio %.2f\n",
                    sizes[k], window * 1e3, plain * 1e3, ratio[k]);
    }
    std::printf("sales list's newest page: ratio at ten times the invoices / ratio today %.2f / %.2f = %.2f (aim 1.2 "
                "at most)%s\n",
                ratio[1], ratio[0], ratio[1] / ratio[0], ratio[1] / ratio[0] <= 1.2 ? "" : "  OVER THE AIM");
    std::printf("sales list's newest page at %d invoices: ratio %.2f to the bare page (aim 2 at most)%s\n", sizes[1],
                ratio[1], ratio[1] <= 2 ? "" : "  OVER THE AIM");
}

// The orders of the database of `invoices` invoices: as many, a hundred a
// day or more, a tenth of them used by a later document.
Env &fillorders(int invoices)
{
    Env &e = env(invoices);
    if (e.orders)
        return e;
    const int perday = invoices / 1000;
    e.raw->exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,division,memo,"
                "shipto,orderid) select concat('I/SO-',lpad(seq,7,'0')),'','2023-01-01' + interval (seq div " +
                std::to_string(perday) + ") day,sec_to_time(28800+(seq%" + std::to_string(perday) + ")*30000/" +
                std::to_string(perday) + "),if(seq%10=0,1,0),'C1','HO','memo','','' from seq_1_to_" +
                std::to_string(invoices));
    e.raw->exec("analyze table salesorder");
    e.orders = invoices;
    return e;
}

// The orders' list of every user's orders, open ones (with `used`, the
// used ones too), as the window builds it.
tlistof orderlist(Env &e, bool used)
{
    tsalescontext c;
    c.userid = QStringLiteral("bench");
    c.right = [used](const QString &id) {
        return QVariant(id == QStringLiteral("051002") || (used && id == QStringLiteral("051017")));
    };
    c.defcurrency = QStringLiteral("IDR");
    const tsalesdocmodule doc(*salestransmode(0), e.conn.get(), e.trans.get(), c);
    const qint64 rows = used ? e.orders : e.orders - e.orders / 10;
    return {"orders list's newest page at " + std::to_string(e.orders) + " orders (" +
                (used ? "used ones too" : "open ones") + ")",
            doc.countsql(), doc.listsql(),
            used ? QStringLiteral("select count(*) from salesorder")
                 : QStringLiteral("select count(*) from salesorder where kind=0"),
            rows};
}

void orders()
{
    Env &e = fillorders(10 * kInvoices);
    for (bool used : {false, true}) {
        const tlistof of = orderlist(e, used);
        if (!of.countsql.contains(QStringLiteral("documentcount")))
            throw std::runtime_error("the orders' list counts its rows");
        const auto [window, plain] = newestpage(e, of);
        std::printf("%s: count + page %.2f ms, bare page %.2f ms (medians of three rounds); ratio %.2f (aim 2 at "
                    "most)%s\n",
                    of.what.c_str(), window * 1e3, plain * 1e3, window / plain,
                    window / plain <= 2 ? "" : "  OVER THE AIM");
        // beside it, the same list counting its rows, as it counted them before
        tlistof counting = of;
        counting.what += " counting its rows";
        counting.countsql =
            QStringLiteral("select count(*) as total") + of.countedsql.mid(int(qstrlen("select count(*)")));
        const auto [slow, bare] = newestpage(e, counting);
        std::printf("%s: count + page %.2f ms, bare page %.2f ms; ratio %.2f\n", counting.what.c_str(), slow * 1e3,
                    bare * 1e3, slow / bare);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("ZOMREL_BENCH_NOGROWTH"))
        growth();
    if (qEnvironmentVariableIsEmpty("ZOMREL_BENCH_NOORDERS"))
        orders();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The databases dropped while the connection settings and the client
    // library are still there (they go with the program's other statics).
    for (auto &[invoices, e] : envs) {
        e.doc.reset();
        e.trans.reset();
        e.conn.reset();
        e.raw.reset();
        e.db.reset();
    }
    return benchrows::exitcode();
}
