// The ledger reports over a large journal: 200,000 approved lines over a
// thousand days on twelve accounts. One account's ledger for one month
// (lines and opening balance) beside a bare select of its lines; the
// balance sheet at the end of that month (its three sections, each read
// in one statement for all their groups, as the window runs it) and the cash flow statement's sums of
// the month, each beside one grouped sum per account of the month's lines.
// Each is measured with the months kept and with none kept (every earlier
// line), and again at ten times the lines over the same days: the kept
// months should hold each ratio to its bare read near the one of the smaller
// journal (medians of three rounds; aim: the larger ratio at most 1.2 times
// the smaller).
// Both sides' rows are counted and printed at both sizes, with their client
// and server CPU a run; the bench fails
// when a side reads fewer rows than the journal gives it or the sides'
// counts differ otherwise than declared. ZOMREL_BENCH_LINES=N makes the
// journal N lines long (a small run to try the bench itself).
// Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/ledgerreport_bench
// The first lines print the plans (the account and date index should serve)
// and the ratios (aims: ledger below 2, cash flow below 3).
#include "app/companyconnection.h"
#include "bench/benchledger.h"
#include "bench/benchplan.h"
#include "bench/benchrows.h"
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
#include <vector>

namespace {

const int kLines = [] {
    const int n = qEnvironmentVariableIntValue("ZOMREL_BENCH_LINES");
    return n > 0 ? n : 200000;
}();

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
    // Each division its own retained-earnings account.
    e.raw->exec("update division set retainedearningacc=if(id='HO','RE2','RE1') where id in ('HO','BR')");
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

// Every row of a statement, each value as text.
QList<QStringList> rowsof(const reports::tsqlandparams &s)
{
    kit::SqlQuery q(QStringLiteral("sqlrows"), env().conn.get());
    q.setSql(s.sql);
    for (const auto &[name, value] : s.params)
        q.setParam(name, value);
    q.open();
    QList<QStringList> rows;
    for (q.first(); !q.eof(); q.next()) {
        QStringList row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row << q.field(i)->asString();
        rows << row;
    }
    return rows;
}

QStringList idsof(const reports::tsqlandparams &s)
{
    QStringList ids;
    for (const QStringList &row : rowsof(s))
        ids << row.value(0);
    return ids;
}

int ledgerof(bool kept)
{
    // As the window runs it: the months closed since the last run summed,
    // the divisions of the empty box read first.
    if (kept)
        journalmonths::fill(*env().conn, QStringLiteral("1201"), QDate::currentDate());
    reports::treportrequest r = march();
    r.usabledivisions = idsof(reports::usabledivisionsql(r));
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

// The chart as the windows read it, the divisions of the empty box (and
// for the balance sheet the divisions' retained-earnings accounts) in the
// same statement; with `kept` the months closed since an account's last
// sums summed first, as the windows do.
reports::tledgerchart chartof(bool kept, reports::treportrequest &r, bool retained)
{
    const QDate today = QDate::currentDate();
    reports::tledgerchart chart =
        reports::ledgerchartof(rowsof(reports::ledgerchartsql(journalmonths::keptuntil(today), &r,
                                                              retained ? &r : nullptr)),
                               true);
    if (kept)
        for (const reports::tledgeraccount &a : chart.accounts)
            if (a.unkept)
                journalmonths::fill(*env().conn, a.id, today);
    r.usabledivisions = chart.usabledivisions;
    return chart;
}
std::vector<reports::tledgeraccount> chartof(bool kept)
{
    reports::treportrequest r = march();
    return chartof(kept, r, false).accounts;
}

// As the window runs it: the groups of the three sections read once, one
// statement for the three sections and all their groups, the retained-earnings accounts
// of the divisions read with the chart.
int balancesheetof(bool kept)
{
    reports::treportrequest r = march();
    const reports::tledgerchart chart = chartof(kept, r, true);
    const QDateTime asof(QDate(2026, 3, 31), QTime(23, 59, 59));
    QStringList ids;
    std::map<QString, QString> accounts;
    for (const QStringList &row : chart.divisions) {
        ids << row.value(0);
        accounts[row.value(0)] = row.value(1);
    }
    idsof(reports::allaccountgroupsql());
    return readall(reports::balancesheetsectionssql(r, asof, false, reports::retainedaccounts(ids, accounts),
                                                    chart.accounts));
}
int balancesheet() { return balancesheetof(true); }
int balancesheetfromlines() { return balancesheetof(false); }

int cashflowof(bool kept)
{
    reports::treportrequest r = march();
    const std::vector<reports::tledgeraccount> accounts = chartof(kept, r, false).accounts;
    return readall(reports::cashflowsumssql(r, accounts));
}
int cashflow() { return cashflowof(true); }
int cashflowfromlines() { return cashflowof(false); }

// One grouped sum per account of the month's lines, through the account
// and date index.
reports::tsqlandparams baremonthsums()
{
    return {QStringLiteral("select accountid,sum(debit-credit) from journaltrans where accountid in ('1101','1201',"
                           "'1202','2101','3101','RE1','RE2','4101','5101','6101','6201','7101') and "
                           "jtdate>='2026-03-01' and jtdate<'2026-04-01' group by accountid"),
            {}};
}
int baresum() { return readall(baremonthsums()); }

void BM_Run(benchmark::State &state, int (*read)())
{
    for (auto _ : state)
        benchmark::DoNotOptimize(read());
}
BENCHMARK_CAPTURE(BM_Run, LedgerOneAccountOneMonth, ledger)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, BareSelectOfItsLines, bare)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, CashFlowSumsOfTheMonth, cashflow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, BalanceSheetEndOfMonth, balancesheet)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, OneGroupedSumPerAccountOfTheMonth, baresum)->Unit(benchmark::kMillisecond);

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void plan(const char *what, const reports::tsqlandparams &s)
{
    printplan(env().conn.get(), what, s.sql, s.params);
}

// Both sides alternately, so a busy machine weighs on both alike: the
// wall times' ratio, and each side's client and server CPU a run.
struct tround {
    double wall;
    zbench::tsidetimes a, b;
};
tround ratio(int (*a)(), int (*b)())
{
    tround out{};
    for (int k = 0; k < 10; ++k)
        for (int side = 0; side < 2; ++side) {
            const bool first = (side == 0) == (k % 2 == 0);
            zbench::tsidetimes &t = first ? out.a : out.b;
            const double w0 = wallNow(), c0 = zbench::clientcpu(), s0 = zbench::servercpu();
            first ? a() : b();
            t.wall += wallNow() - w0;
            t.client += (zbench::clientcpu() - c0) / 10;
            t.server += (zbench::servercpu() - s0) / 10;
        }
    out.wall = out.a.wall / out.b.wall;
    return out;
}

// The median round by its wall ratio, its CPU printed for both sides.
double median3(const char *what, int (*a)(), int (*b)())
{
    tround r[3];
    for (tround &x : r)
        x = ratio(a, b);
    std::sort(r, r + 3, [](const tround &x, const tround &y) { return x.wall < y.wall; });
    std::printf("  %s: the report %.2f ms client CPU, %.2f ms server CPU a run; the bare read %.2f ms, %.2f ms\n",
                what, r[1].a.client * 1000, r[1].a.server * 1000, r[1].b.client * 1000, r[1].b.server * 1000);
    return r[1].wall;
}

struct tsizeratios {
    double kept, fromlines;
};

// A report beside its bare read at the journal's present size: with the
// months kept, then with none kept (every earlier line).
tsizeratios sizeratios(const char *what, int lines, int (*kept)(), int (*fromlines)(), int (*bareread)(),
                       const char *barewhat, void (*check)(const std::string &, int, int, int))
{
    Env &e = env();
    const int rows = kept(); // the first read keeps the months
    const int barerows = bareread();
    check(std::to_string(lines) + " lines: " + what + ", the months kept", rows, barerows, lines);
    const std::string at = std::to_string(lines) + " lines: " + what;
    const double k = median3((at + ", the months kept").c_str(), kept, bareread);
    e.raw->exec("delete from journalmonthkept");
    check(std::to_string(lines) + " lines: " + what + ", from every earlier line", fromlines(), barerows, lines);
    e.raw->exec("delete from journalmonthkept");
    const double f = median3((at + ", from every earlier line").c_str(), fromlines, bareread);
    kept();
    std::printf("%d lines: %s / %s: %.2f with the months kept, %.2f from every earlier line (medians of three "
                "rounds)\n",
                lines, what, barewhat, k, f);
    return {k, f};
}

struct tallratios {
    tsizeratios ledger, balance, cash;
};

// The month's lines of one account: about a twelfth of a thirty-first of
// the journal's lines per thousand days.
long long accountmonth(int lines) { return lines * 31LL / 12000 * 9 / 10; }

// The ledger reads the account's lines of the month and its opening line.
void ledgerrows(const std::string &what, int report, int bare, int lines)
{
    benchrows::sides(what.c_str(), report, bare, accountmonth(lines), 1);
}
// The bare sum reads one row per account of the month's lines (all twelve
// of the chart); the balance sheet one per account of its three sections
// (1101, 1201, 1202, 2101, 3101, RE1, RE2); the cash flow ten sums of that
// chart; kept or not, at either size.
void balancerows(const std::string &what, int report, int bare, int)
{
    benchrows::sides(
        what.c_str(), report, bare, 7, [](long long r, long long b) { return r == 7 && b == 12; },
        "the report 7 rows (the accounts of its sections), the bare sum 12");
}
void cashrows(const std::string &what, int report, int bare, int)
{
    benchrows::sides(
        what.c_str(), report, bare, 10, [](long long r, long long b) { return r == 10 && b == 12; },
        "the report 10 sums of the chart, the bare sum 12");
}

tallratios allratios(int lines)
{
    return {sizeratios("ledger of one account for one month", lines, ledger, ledgerfromlines, bare,
                       "bare select of its lines", ledgerrows),
            sizeratios("balance sheet at the month's end", lines, balancesheet, balancesheetfromlines, baresum,
                       "grouped sum per account of the month's lines", balancerows),
            sizeratios("cash flow's sums of the month", lines, cashflow, cashflowfromlines, baresum,
                       "grouped sum per account of the month's lines", cashrows)};
}

void growth(const char *what, const tsizeratios &small, const tsizeratios &large)
{
    const double g = large.kept / small.kept;
    std::printf("%s at ten times the lines / at today's size: %.2f with the months kept (aim at most 1.2)%s, %.2f "
                "from every earlier line\n",
                what, g, g <= 1.2 ? "" : "  OVER THE AIM", large.fromlines / small.fromlines);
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
    {
        balancesheet();
        plan("balance sheet, the three sections",
             reports::balancesheetsectionssql(march(), QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)), false, {},
                                              chartof(true)));
        plan("cash flow sums", reports::cashflowsumssql(march(), chartof(true)));
        plan("grouped sum per account", baremonthsums());
    }
    const tallratios small = allratios(kLines);
    addlines(*e.raw, kLines + 1, 10 * kLines);
    const tallratios large = allratios(10 * kLines);
    growth("ledger", small.ledger, large.ledger);
    growth("balance sheet", small.balance, large.balance);
    growth("cash flow", small.cash, large.cash);
    std::printf("ledger with the months kept: %.2f at today's size (aim below 2)%s\n", small.ledger.kept,
                small.ledger.kept < 2 ? "" : "  OVER THE AIM");
    std::printf("cash flow with the months kept: %.2f at today's size (aim below 3)%s\n", small.cash.kept,
                small.cash.kept < 3 ? "" : "  OVER THE AIM");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    e.conn.reset();
    e.raw.reset();
    e.db.reset();
    return benchrows::exitcode();
}
