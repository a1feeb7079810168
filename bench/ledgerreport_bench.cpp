// The ledger reports over a large journal: 200,000 approved lines over a
// thousand days on twelve accounts. One account's ledger for one month
// (lines and opening balance) beside a bare select of its lines, and the
// cash flow statement's sums by type (one statement: opening, closing and
// period) beside one grouped sum by type.
// Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/ledgerreport_bench
// The first lines print the plans (the account and date index should serve)
// and the ratios (aims: ledger below 2, cash flow below 3).
#include "app/companyconnection.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "reports/engine/ledgerreports.h"
#include "reports/ledgerreportfixture.h"
#include "reports/salesreportfixture.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kLines = 200000;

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
    e.raw->exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division,approved,usercreate) select "
                "concat('L',seq div 2),'2024-06-01' + interval (seq%1000) day + interval (seq%86400) second,"
                "elt(1+seq%12,'1101','1201','1202','2101','3101','RE1','RE2','4101','5101','6101','6201','7101'),"
                "if(seq%2,seq%500,0),if(seq%2,0,seq%500),if(seq%3,'HO','BR'),1,'U1' from seq_1_to_" +
                std::to_string(kLines));
    e.raw->exec("analyze table journaltrans, account");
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

int ledger()
{
    // As the window runs it: the divisions of the empty box read first.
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
    std::printf("%s:\n", what);
    kit::SqlQuery p(QStringLiteral("plan"), env().conn.get());
    p.setSql(QStringLiteral("explain ") + s.sql);
    for (const auto &[name, value] : s.params)
        p.setParam(name, value);
    p.open();
    for (p.first(); !p.eof(); p.next())
        std::printf("plan: table %s, type %s, key %s, rows %s\n",
                    qPrintable(p.fieldByName(QStringLiteral("table"))->asString()),
                    qPrintable(p.fieldByName(QStringLiteral("type"))->asString()),
                    qPrintable(p.fieldByName(QStringLiteral("key"))->asString()),
                    qPrintable(p.fieldByName(QStringLiteral("rows"))->asString()));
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Env &e = env();
    plan("ledger lines", reports::ledgerlinessql(march(), QStringLiteral("1201")));
    plan("opening balance", reports::ledgeropeningsql(march(), QStringLiteral("1201"), 0));
    plan("bare select", bareledger());
    const double l = ratio(ledger, bare), c = ratio(cashflow, baresum);
    std::printf("%d lines: ledger of one account for one month / bare select of its lines: %.2f (aim below 2)%s\n",
                kLines, l, l < 2 ? "" : "  OVER THE AIM");
    std::printf("cash flow's sums by type / one grouped sum by type: %.2f (aim below 3)%s\n", c,
                c < 3 ? "" : "  OVER THE AIM");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    e.conn.reset();
    e.raw.reset();
    e.db.reset();
    return 0;
}
