// The stock balance per location as of one day on 300,000 ledger rows
// beside a bare grouped sum of the ledger, and the stock card of a period
// there beside one grouped select of its movements. Needs the test server:
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/stockmovements_bench
// The first lines print the ratios (aims: below 2 for the balance, below 3
// for the card). Both sides read the same rows; the bench fails when they
// differ or read fewer than the ledger's products give them.
#include "app/companyconnection.h"
#include "bench/benchrows.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "reports/engine/stockmovements.h"
#include "reports/salesreportfixture.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kLedgerRows = 300000;
constexpr int kProducts = 2000;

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
    e.raw->exec("insert into product (id,name,supplier,defunit,category,isactive) select concat('S',lpad(seq,5,'0')),"
                "concat('Stock ',seq),'V0001','PCS',0,1 from seq_1_to_" + std::to_string(kProducts));
    // Ledger rows over a thousand days in two places: ins and outs, a batch
    // per month, a few serial numbers.
    e.raw->exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
                "invvalue,datereference,transtype) select concat('L',seq),'2024-01-01' + interval (seq%1000) day + "
                "interval (seq%86400) second,if(seq%4,'HO','BR'),if(seq%4,'WH','BRS'),'V0001',concat('S',lpad(1+seq%" +
                std::to_string(kProducts) + ",5,'0')),if(seq%10,'',concat('N',seq%3)),if(seq%3,2,0),if(seq%3,0,1),"
                "1+seq%7,date_format('2024-01-01' + interval (seq%1000) day,'%Y%m01'),if(seq%3,1,3) from seq_1_to_" +
                std::to_string(kLedgerRows));
    e.raw->exec("analyze table inventory, product");
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.conn->options = kit::myo_nopreparedstatements | kit::myo_storeresult;
    return e;
}

reports::tstockrequest request()
{
    reports::tstockrequest r;
    r.base.asof = QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59));
    r.base.date1 = QDate(2025, 1, 1);
    r.base.date2 = QDate(2025, 12, 31);
    r.base.costs = true;
    r.balance = {QStringLiteral("<>"), 0};
    return r;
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
        for (int i = 0; i < q.fieldCount(); ++i)
            benchmark::DoNotOptimize(q.field(i)->asString());
        ++rows;
    }
    return rows;
}

int perlocation() { return readall(reports::inventorysql(request(), reports::tinventorymember::perlocation)); }
int bareperlocation()
{
    return readall({QStringLiteral("select productid,division,departement,snproduct,expireddate,sum(invin-invout) from "
                                   "inventory where transdate<'2026-04-01' group by productid,division,departement,"
                                   "snproduct,expireddate"),
                    {}});
}
int card() { return readall(reports::inventorydetailsql(request())); }
int barecard()
{
    return readall({QStringLiteral("select division,departement,productid,sum(invin),sum(invout),sum(invin-invout) "
                                   "from inventory where transdate<'2026-01-01' group by division,departement,productid"),
                    {}});
}

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void ratio(const char *what, int (*report)(), int (*bare)(), double aim, int least)
{
    const int rows = report(), barerows = bare();
    benchrows::sides(what, rows, barerows, least);
    const int rounds = 6;
    double statement = 0, plain = 0;
    for (int k = 0; k < rounds; ++k)
        for (int side = 0; side < 2; ++side) {
            const bool first = (side == 0) == (k % 2 == 0);
            const double t0 = wallNow();
            first ? report() : bare();
            (first ? statement : plain) += wallNow() - t0;
        }
    std::printf("%s: report %d rows %.1f ms, bare %d rows %.1f ms; ratio %.2f (aim below %.0f)%s\n", what, rows,
                statement / rounds * 1e3, barerows, plain / rounds * 1e3, statement / plain, aim,
                statement / plain < aim ? "" : "  OVER THE AIM");
}

void BM_BalancePerLocation(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(perlocation());
}
BENCHMARK(BM_BalancePerLocation)->Unit(benchmark::kMillisecond);

void BM_StockCardOfAYear(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(card());
}
BENCHMARK(BM_StockCardOfAYear)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Env &e = env();
    // (most of the products, each at its place, hold a balance; most have
    // movements in the year)
    ratio("balance per location as of one day on 300,000 ledger rows", perlocation, bareperlocation, 2,
          kProducts * 9 / 10);
    ratio("stock card of a year there", card, barecard, 3, kProducts * 7 / 10);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    e.conn.reset();
    e.raw.reset();
    e.db.reset();
    return benchrows::exitcode();
}
