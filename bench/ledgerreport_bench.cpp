// The ledger reports over a large journal: 200,000 approved lines over a
// thousand days on twelve accounts. One account's ledger for one month
// (lines and opening balance) beside a bare select of its lines, and the
// cash flow statement's sums by type (one statement: opening, closing and
// period) beside one grouped sum by type. The ledger is measured again at
// ten times the lines over the same days: its opening reads the account's
// kept month sums, so its ratio to the bare select should stay near the one
// of the smaller journal (medians of three rounds; aim: the larger ratio at
// most 1.2 times the smaller).
// Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/ledgerreport_bench
// The first lines print the plans (the account and date index should serve)
// and the ratios (aims: ledger below 2, cash flow below 3).
#include "app/companyconnection.h"
#include "bench/benchplan.h"
#include "ledger/journal/journalmonths.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "reports/engine/ledgerreports.h"
#include "reports/ledgerreportfixture.h"
#include "reports/salesreportfixture.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kLines = 200000;

// Lines first to last of the journal's pattern (1 to kLines: today's size).
void addlines(ztest::RawConnection &raw, int first, int last)
{
    raw.exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division,approved,usercreate) select "
             "concat('L',seq div 2),'2024-06-01' + interval (seq%1000) day + interval (seq%86400) second,"
             "elt(1+seq%12,'1101','1201','1202','2101','3101','RE1','RE2','4101','5101','6101','6201','7101'),"
             "if(seq%2,seq%500,0),if(seq%2,0,seq%500),if(seq%3,'HO','BR'),1,'U1' from seq_" +
             std::to_string(first) + "_to_" + std::to_string(last));
    raw.exec("analyze table journaltrans, account");
}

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
    fillsalesreportfixture(*e.raw);
    fillledgerreportfixture(*e.raw);
    addlines(*e.raw, 1, kLines);
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.conn->options = kit::myo_nopreparedstatements | kit::myo_storeresult;
    return e;
}

reports::treportrequest march()
{
    reports::treportrequest r;
    r.date1 = QDate(2026, 3, 1);
    r.date2 = QDate(2026, 3, 31);
    return r;
}

int readall(const reports::tsqlandparams &s)
{
    kit::SqlQuery q(QStringLiteral("sqlGeneralLedger"), env().conn.get());
    q.setSql(s.sql);
    for (const auto &[name, value] : s.params)
        q.setParam(name, value);
    q.open();
    int rows = 0;
    for (q.first(); !q.eof(); q.next()) {
        for (int i = 0; i < q.fieldCount(); ++i)
            benchmark::DoNotOptimize(q.field(i)->asString());
        ++rows;
    }
    return rows;
}

int ledgerof(bool kept)
{
    // As the window runs it: the months closed since the last run summed,
    // the divisions of the empty box read first.
    if (kept)
        journalmonths::fill(*env().conn, QStringLiteral("1201"), QDate::currentDate());
    reports::treportrequest r = march();
    QStringList ids;
    {
        const reports::tsqlandparams d = reports::usabledivisionsql(r);
        kit::SqlQuery q(QStringLiteral("sqldivisions"), env().conn.get());
        q.setSql(d.sql);
        for (const auto &[name, value] : d.params)
            q.setParam(name, value);
        q.open();
        for (q.first(); !q.eof(); q.next())
            ids << q.field(0)->asString();
    }
    r.usabledivisions = ids;
    return readall(reports::ledgerlinessql(r, QStringLiteral("1201"))) +
           readall(reports::ledgeropeningsql(r, QStringLiteral("1201"), 0));
}
int ledger() { return ledgerof(true); }
// The same with no month kept: the opening reads every earlier line.
int ledgerfromlines() { return ledgerof(false); }

reports::tsqlandparams bareledger()
{
    return {QStringLiteral("select * from journaltrans where accountid='1201' and jtdate>='2026-03-01' and "
                           "jtdate<'2026-04-01'"),
            {}};
}
int bare() { return readall(bareledger()); }

int cashflow()
{
    const reports::treportrequest r = march();
    return readall(reports::cashflowsumssql(r));
}

reports::tsqlandparams baretypes()
{
    return {QStringLiteral("select a.accounttype,sum(j.debit-j.credit) from journaltrans j join account a on "
                           "a.id=j.accountid where j.jtdate<'2026-04-01' group by a.accounttype"),
            {}};
}
int baresum() { return readall(baretypes()); }

void BM_LedgerOneAccountOneMonth(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ledger());
}
BENCHMARK(BM_LedgerOneAccountOneMonth)->Unit(benchmark::kMillisecond);

void BM_BareSelectOfItsLines(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bare());
}
BENCHMARK(BM_BareSelectOfItsLines)->Unit(benchmark::kMillisecond);

void BM_CashFlowSumsByType(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(cashflow());
}
BENCHMARK(BM_CashFlowSumsByType)->Unit(benchmark::kMillisecond);

void BM_OneGroupedSumByType(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(baresum());
}
BENCHMARK(BM_OneGroupedSumByType)->Unit(benchmark::kMillisecond);

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void plan(const char *what, const reports::tsqlandparams &s)
{
    printplan(env().conn.get(), what, s.sql, s.params);
}

// Both sides alternately, so a busy machine weighs on both alike.
double ratio(int (*a)(), int (*b)())
{
    double ta = 0, tb = 0;
    for (int k = 0; k < 10; ++k)
        for (int side = 0; side < 2; ++side) {
            const bool first = (side == 0) == (k % 2 == 0);
            const double t0 = wallNow();
            first ? a() : b();
            (first ? ta : tb) += wallNow() - t0;
        }
    return ta / tb;
}

double median3(int (*a)(), int (*b)())
{
    double r[3];
    for (double &x : r)
        x = ratio(a, b);
    std::sort(r, r + 3);
    return r[1];
}

struct tsizeratios {
    double kept, fromlines;
};

// The ledger beside its bare select at the journal's present size: with the
// months kept, then with none kept (the opening from every earlier line).
tsizeratios ledgerratios(int lines)
{
    Env &e = env();
    ledger(); // the first read keeps the months
    const double kept = median3(ledger, bare);
    e.raw->exec("delete from journalmonthkept");
    const double fromlines = median3(ledgerfromlines, bare);
    ledger();
    std::printf("%d lines: ledger of one account for one month / bare select of its lines: %.2f with the months "
                "kept, %.2f from every earlier line (medians of three rounds)\n",
                lines, kept, fromlines);
    return {kept, fromlines};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Env &e = env();
    plan("ledger lines", reports::ledgerlinessql(march(), QStringLiteral("1201")));
    ledger();
    plan("opening balance", reports::ledgeropeningsql(march(), QStringLiteral("1201"), 0));
    plan("bare select", bareledger());
    const tsizeratios small = ledgerratios(kLines);
    const double c = ratio(cashflow, baresum);
    std::printf("cash flow's sums by type / one grouped sum by type: %.2f (aim below 3)%s\n", c,
                c < 3 ? "" : "  OVER THE AIM");
    addlines(*e.raw, kLines + 1, 10 * kLines);
    const tsizeratios large = ledgerratios(10 * kLines);
    const double growth = large.kept / small.kept;
    std::printf("ledger at ten times the lines / at today's size: %.2f with the months kept (aim at most 1.2)%s, "
                "%.2f from every earlier line\n",
                growth, growth <= 1.2 ? "" : "  OVER THE AIM", large.fromlines / small.fromlines);
    std::printf("ledger with the months kept: %.2f at today's size (aim below 2)%s\n", small.kept,
                small.kept < 2 ? "" : "  OVER THE AIM");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    e.conn.reset();
    e.raw.reset();
    e.db.reset();
    return 0;
}
