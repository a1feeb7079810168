// The stock report statements over a large ledger: the inventory report as
// of one day on 500,000 ledger rows beside their bare grouped sum, one
// product's card there beside a bare select by product, and the purchase
// analysis of 2,000 products on 200,000 sales lines beside their bare
// grouped sum (with the stock sum the analysis needs beside it). Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/stockreports_bench
// The first lines print the plans and the ratios (aims: below 2). Then the
// inventory report's growth: as of a day half a year back and as of the
// last day, on this ledger and on one ten times as long (the same products
// and days, ten times the movements), each beside its bare grouped sum in
// medians of three rounds; the ratio at ten times the rows is to stay within
// 1.2 times the ratio at today's (ZOMREL_BENCH_NOGROWTH=1 leaves it out).
// Both sides' rows are counted and printed at every size; the bench fails
// when a side reads fewer rows than its size gives it or the two differ
// otherwise than declared. ZOMREL_BENCH_LEDGER=N makes the ledger N rows
// long (a small run to try the bench itself).
#include "app/companyconnection.h"
#include "bench/benchplan.h"
#include "bench/benchrows.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "reports/engine/stockreports.h"
#include "reports/salesreportfixture.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

const int kLedgerRows = [] {
    const int n = qEnvironmentVariableIntValue("ZOMREL_BENCH_LEDGER");
    return n > 0 ? n : 500000;
}();
constexpr int kProducts = 2000;
constexpr int kSalesLines = 200000;

struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
};

// The database of `scale` times the ledger rows (the other tables as they
// are); the one in use is `current`.
std::map<int, Env> envs;
Env *current = nullptr;

Env &env(int scale)
{
    Env &e = envs[scale];
    current = &e;
    if (e.db)
        return e;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    fillsalesreportfixture(*e.raw);
    e.raw->exec("delete from units");
    e.raw->exec("insert into units (unit,quantity,qtyfrom,description) values ('PCS',1,'PCS','Pieces'),"
                "('BOX',12,'PCS','Box')");
    e.raw->exec("insert into product (id,name,supplier,defunit,category,isactive) select concat('S',lpad(seq,5,'0')),"
                "concat('Stock ',seq),'V0001','PCS',0,1 from seq_1_to_" + std::to_string(kProducts));
    // Ledger rows over a thousand days, every fourth day of a product, ins
    // and outs; a batch per product and month, each at one unit value (as
    // first in, first out writes them). Ten times the rows are ten times the
    // movements on the same days. (The test connection fills their lots
    // after the statement.)
    const std::string day = "(4*(seq div " + std::to_string(kProducts) + ")+seq%4)%1000";
    e.raw->exec("insert into inventory (transid,transdate,division,departement,supplier,productid,invin,invout,"
                "invvalue,datereference,transtype) select concat('L',seq),'2024-01-01' + interval " + day +
                " day,if(seq%4,'HO','BR'),if(seq%4,'WH','BRS'),'V0001',concat('S',lpad(1+seq%" +
                std::to_string(kProducts) + ",5,'0')),if(seq%3,2,0),if(seq%3,0,1),1+(seq%" +
                std::to_string(kProducts) + "+extract(year_month from '2024-01-01' + interval " + day +
                " day))%7,date_format('2024-01-01' + interval " + day + " day,'%Y%m01'),if(seq%3,1,3) from seq_1_to_" +
                std::to_string(scale * kLedgerRows));
    const int invoices = kSalesLines / 4;
    e.raw->exec("insert into sales (salesid,division,customerid,salesdate,salestime,kind,currtrans) select "
                "concat('B',seq),if(seq%4,'HO','BR'),'C0001','2024-06-01' + interval (seq%1000) day,'10:00:00',0,'IDR' "
                "from seq_1_to_" + std::to_string(invoices));
    e.raw->exec("insert into salesdetail (salesid,productid,unit,salesqty,departement) select concat('B',1+(seq-1) div 4),"
                "concat('S',lpad(1+seq%" + std::to_string(kProducts) + ",5,'0')),if(seq%5,'PCS','BOX'),1+seq%3,'WH' "
                "from seq_1_to_" + std::to_string(kSalesLines));
    e.raw->exec("analyze table inventory, stocklot, product, sales, salesdetail");
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.conn->options = kit::myo_nopreparedstatements | kit::myo_storeresult;
    // the groupings of both sides in memory (a shared /tmp loses files)
    e.conn->execute("set session tmp_table_size=1073741824, max_heap_table_size=1073741824");
    return e;
}

Env &env() { return current ? *current : env(1); }

reports::tstockrequest request()
{
    reports::tstockrequest r;
    r.base.asof = QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59));
    r.base.date1 = QDate(2026, 3, 1);
    r.base.date2 = QDate(2026, 3, 31);
    r.base.supplier = QStringLiteral("V0001");
    r.base.costs = true;
    r.balance = {QStringLiteral("<>"), 0};
    r.salesrange = 30;
    return r;
}

int readall(const reports::tsqlandparams &s, const QVariant &pid = {})
{
    kit::SqlQuery q(QStringLiteral("sqlmain"), env().conn.get());
    q.setSql(s.sql);
    for (const auto &[name, value] : s.params)
        q.setParam(name, value);
    if (pid.isValid())
        q.setParam(QStringLiteral("pid"), pid);
    q.open();
    int rows = 0;
    for (q.first(); !q.eof(); q.next()) {
        for (int i = 0; i < q.fieldCount(); ++i)
            benchmark::DoNotOptimize(q.field(i)->asString());
        ++rows;
    }
    return rows;
}

QList<QStringList> readrows(const reports::tsqlandparams &s)
{
    kit::SqlQuery q(QStringLiteral("sqlothers"), env().conn.get());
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

int inventory() { return readall(reports::inventorysql(request(), reports::tinventorymember::full)); }
// The ledger up to the day added up per place, product, serial and expiry.
reports::tsqlandparams bareinventorysql(const char *before)
{
    return {QStringLiteral("select division,departement,productid,snproduct,expireddate,sum(invin-invout),"
                           "sum((invin-invout)*invvalue) from inventory where transdate<'%1' group by "
                           "division,departement,productid,snproduct,expireddate")
                .arg(QLatin1String(before)),
            {}};
}
int bareinventory() { return readall(bareinventorysql("2026-04-01")); }
// As of the last day of the ledger.
reports::tstockrequest lastday()
{
    reports::tstockrequest r = request();
    r.base.asof = QDateTime(QDate(2026, 9, 30), QTime(23, 59, 59));
    return r;
}
int inventorynow() { return readall(reports::inventorysql(lastday(), reports::tinventorymember::full)); }
int bareinventorynow() { return readall(bareinventorysql("2026-10-01")); }
// The card over the whole ledger's span, with its opening balance.
reports::tstockrequest cardrequest()
{
    reports::tstockrequest r = request();
    r.base.date1 = QDate(2024, 1, 1);
    r.base.date2 = QDate(2026, 12, 31);
    return r;
}
int card()
{
    return readall(reports::historymovementsql(cardrequest()), QStringLiteral("S00007")) +
           readall(reports::historybalancesql(cardrequest()), QStringLiteral("S00007"));
}
int barecard()
{
    return readall({QStringLiteral("select * from inventory where productid='S00007' order by transdate"), {}});
}
UnitList units()
{
    return {{QStringLiteral("PCS"), 1, QStringLiteral("PCS"), QStringLiteral("Pieces")},
            {QStringLiteral("BOX"), 12, QStringLiteral("PCS"), QStringLiteral("Box")}};
}
int analysis()
{
    return int(reports::purchaseanalysis(request(), readrows, units()).size());
}
// The sales of the month per product and unit, and the stock per product
// at its end: the two sums the analysis cannot do without.
int bareanalysis()
{
    return readall({QStringLiteral("select b.productid,b.unit,sum(b.salesqty-b.returnqty) from salesdetail b join sales "
                                   "a on a.salesid=b.salesid where a.salesdate between '2026-03-01' and '2026-03-31' "
                                   "group by b.productid,b.unit"),
                    {}}) +
           readall({QStringLiteral("select productid,sum(invin-invout) from inventory where transdate<'2026-04-01' "
                                   "group by productid"),
                    {}});
}

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The rows both sides read, held to what they are declared to read.
using tcheck = void (*)(const char *what, int report, int bare, int scale);

// Every product has ledger rows before either day, each at one place, with
// no serial or expiry: the bare sum reads one row per product, the report
// one per product whose balance is not zero.
void inventoryrows(const char *what, int report, int bare, int)
{
    benchrows::sides(what, report, bare, kProducts);
}
// The card reads the product's ledger rows and one opening line.
void cardrows(const char *what, int report, int bare, int scale)
{
    benchrows::sides(what, report, bare, scale * kLedgerRows / kProducts, 1);
}
// The analysis reads one row per product of the supplier; its bare side
// the month's sales per product and unit and one stock sum per product.
void analysisrows(const char *what, int report, int bare, int)
{
    const long long products = std::stoll(env().raw->value("select count(*) from product where supplier='V0001'"));
    benchrows::side(what, "the report", report, kProducts);
    benchrows::sides(
        what, report, bare, kProducts, [products](long long r, long long b) { return r == products && b > r; },
        "the report one row per product of the supplier, the bare side more");
}

void ratio(const char *what, int (*report)(), int (*bare)(), double aim, tcheck check)
{
    const int rows = report(), barerows = bare();
    check(what, rows, barerows, 1);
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

void plan(const char *what, const reports::tsqlandparams &s)
{
    printplan(env().conn.get(), what, s.sql, s.params);
}

// One round: both sides alternately, three times each; their times.
std::pair<double, double> oneround(int (*report)(), int (*bare)())
{
    double statement = 0, plain = 0;
    for (int k = 0; k < 3; ++k)
        for (int side = 0; side < 2; ++side) {
            const bool first = (side == 0) == (k % 2 == 0);
            const double t0 = wallNow();
            first ? report() : bare();
            (first ? statement : plain) += wallNow() - t0;
        }
    return {statement / 3, plain / 3};
}

// The medians of three rounds of both sides.
std::pair<double, double> medians(int (*report)(), int (*bare)())
{
    report();
    bare();
    std::array<double, 3> a{}, b{};
    for (int k = 0; k < 3; ++k)
        std::tie(a[k], b[k]) = oneround(report, bare);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[1], b[1]};
}

void growth()
{
    struct tside {
        const char *what;
        int (*report)();
        int (*bare)();
        double ratio[2];
    } sides[] = {{"as of 31 March 2026 (half a year back)", inventory, bareinventory, {}},
                 {"as of 30 September 2026 (the last day)", inventorynow, bareinventorynow, {}}};
    const int scales[] = {1, 10};
    for (int k = 0; k < 2; ++k) {
        env(scales[k]);
        if (k == 1) {
            plan("inventory report over the lots (ten times the rows)",
                 reports::inventorysql(lastday(), reports::tinventorymember::full));
            plan("the same, half a year back", reports::inventorysql(request(), reports::tinventorymember::full));
        }
        for (tside &s : sides) {
            inventoryrows(s.what, s.report(), s.bare(), scales[k]);
            const auto [statement, plain] = medians(s.report, s.bare);
            s.ratio[k] = statement / plain;
            std::printf("inventory report %s on %d ledger rows: report %.1f ms, bare grouped sum %.1f ms (medians of "
                        "three rounds); ratio %.2f\n",
                        s.what, scales[k] * kLedgerRows, statement * 1e3, plain * 1e3, s.ratio[k]);
        }
    }
    for (const tside &s : sides) {
        const double q = s.ratio[1] / s.ratio[0];
        std::printf("inventory report %s: ratio at ten times the rows / ratio today %.2f / %.2f = %.2f (aim 1.2 at "
                    "most)%s\n",
                    s.what, s.ratio[1], s.ratio[0], q, q <= 1.2 ? "" : "  OVER THE AIM");
    }
    env(1);
}

void BM_InventoryAsOfADay(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(inventory());
}
BENCHMARK(BM_InventoryAsOfADay)->Unit(benchmark::kMillisecond);

void BM_OneProductCard(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(card());
}
BENCHMARK(BM_OneProductCard)->Unit(benchmark::kMillisecond);

void BM_PurchaseAnalysisOfTheSuppliersProducts(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(analysis());
}
BENCHMARK(BM_PurchaseAnalysisOfTheSuppliersProducts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Env &e = env();
    const std::string ledger = "inventory as of one day on " + std::to_string(kLedgerRows) + " ledger rows";
    ratio(ledger.c_str(), inventory, bareinventory, 2, inventoryrows);
    ratio("one product's card", card, barecard, 2, cardrows);
    ratio("purchase analysis of 2,000 products on 200,000 sales lines", analysis, bareanalysis, 2, analysisrows);
    plan("inventory report over the lots", reports::inventorysql(request(), reports::tinventorymember::full));
    if (qEnvironmentVariableIsEmpty("ZOMREL_BENCH_NOGROWTH"))
        growth();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    (void)e;
    for (auto &[scale, one] : envs) {
        one.conn.reset();
        one.raw.reset();
        one.db.reset();
    }
    return benchrows::exitcode();
}
