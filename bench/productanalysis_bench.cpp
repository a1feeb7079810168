// The product analysis statements over a large company: sales lines by
// transaction over 50,000 invoices of three lines (every fifth with two
// extra-tax rows) beside a bare select of the same lines, and purchases by
// product per department over 150,000 purchase lines (every fourth product
// with extra tax) beside a bare grouped sum of them, both for one month of
// a thousand days. Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/productanalysis_bench
// The first lines print the plans and the ratios (aims: below 3 for the
// lines, below 2 for the sums). Both sides read the same rows; the bench
// fails when they differ or read fewer than the month gives them.
#include "app/companyconnection.h"
#include "bench/benchplan.h"
#include "bench/benchrows.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "reports/engine/productanalysis.h"
#include "reports/purchasereportfixture.h"
#include "reports/salesreportfixture.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kInvoices = 50000;
constexpr int kPurchaseLines = 150000;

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
    fillpurchasereportfixture(*e.raw);
    const std::string n = std::to_string(kInvoices);
    e.raw->exec("insert into sales (salesid,division,customerid,salesdate,salestime,kind,currtrans,shipment) select "
                "concat('B',seq),if(seq%4,'HO','BR'),concat('C000',1+seq%3),'2024-06-01' + interval (seq%1000) day,"
                "sec_to_time(seq%86400),if(seq%5=0,1,0),'IDR',seq%3 from seq_1_to_" + n);
    e.raw->exec("insert into salesdetail (salesid,productid,unit,salesqty,grossamount,valuedisc,cogs,salestax,"
                "departement) select concat('B',1+(seq-1) div 3),elt(1+seq%3,'P0001','P0003','P0006'),'PCS',1+seq%4,"
                "100*(1+seq%4),seq%3,60,10,if(seq%4,'WH','BRS') from seq_1_to_" + std::to_string(3 * kInvoices));
    e.raw->exec("insert into salesextratax (salesid,productid,unit,salestax) select concat('B',5*(1+(seq-1) div 2)),"
                "'P0001','PCS',1+seq%2 from seq_1_to_" + std::to_string(2 * kInvoices / 5));
    // Purchases of five lines each, a tenth of them returns.
    const int purchases = kPurchaseLines / 5;
    e.raw->exec("insert into purchase (purchaseid,kind,division,supplierid,purchaser,purchasedate,purchasetime,"
                "currtrans) select concat('Q',seq),if(seq%10=0,1,0),if(seq%4,'HO','BR'),concat('V000',1+seq%2),'E001',"
                "'2024-06-01' + interval (seq%1000) day,sec_to_time(seq%86400),'IDR' from seq_1_to_" +
                std::to_string(purchases));
    e.raw->exec("insert into purchasedetail (purchaseid,productid,unit,purchaseqty,grossamount,valuedisc,purchasetax,"
                "departement) select concat('Q',1+(seq-1) div 5),elt(1+seq%4,'P0001','P0003','P0006','P0007'),"
                "if(seq%3,'PCS','BOX'),1+seq%4,50*(1+seq%4),seq%3,5,if(seq%4,'WH','BRS') from seq_1_to_" +
                std::to_string(kPurchaseLines));
    e.raw->exec("insert into purchaseextratax (purchaseid,productid,unit,purchasetax) select concat('Q',1+(seq-1) div 2),"
                "'P0001',if(seq%3,'PCS','BOX'),1+seq%2 from seq_1_to_" + std::to_string(2 * purchases / 4));
    e.raw->exec("analyze table sales, salesdetail, salesextratax, purchase, purchasedetail, purchaseextratax");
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
    r.currency = QStringLiteral("IDR");
    r.costs = true;
    return r;
}

// Opens the statement and reads every row's fields once, as a report does.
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

reports::tsqlandparams lines() { return reports::saleslinessql(march()); }
// The invoice lines of the month and nothing else.
reports::tsqlandparams barelines()
{
    return {QStringLiteral("select a.*,b.* from sales a join salesdetail b on b.salesid=a.salesid where a.salesdate "
                           "between '2026-03-01' and '2026-03-31' and a.kind in (0,3) and a.currtrans='IDR' order by "
                           "a.division,a.salesdate,a.salestime,b.transid"),
            {}};
}
reports::tsqlandparams sums()
{
    return reports::purchaseproductsumsql(march(), false, reports::tpurchasekey::departement);
}
// The month's purchase lines added up per division, department, product
// and unit, without extra tax or filters.
reports::tsqlandparams baresums()
{
    return {QStringLiteral("select a.division,b.departement,b.productid,b.unit,sum(b.purchaseqty),sum(b.grossamount),"
                           "sum(b.valuedisc),sum(b.purchasetax),sum(b.grossamount-b.valuedisc+b.purchasetax) from "
                           "purchase a join purchasedetail b on b.purchaseid=a.purchaseid where a.purchasedate between "
                           "'2026-03-01' and '2026-03-31' and a.kind=0 and a.currtrans='IDR' group by a.division,"
                           "b.departement,b.productid,b.unit order by a.division,b.departement,b.productid,b.unit"),
            {}};
}

void plan(const char *title, const reports::tsqlandparams &s)
{
    printplan(env().conn.get(), title, s.sql, s.params);
}

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Both sides alternately, so a busy machine weighs on both alike.
void ratio(const char *what, reports::tsqlandparams (*report)(), reports::tsqlandparams (*bare)(), double aim,
           int least)
{
    plan("report", report());
    plan("bare", bare());
    const int rows = readall(report()), barerows = readall(bare());
    benchrows::sides(what, rows, barerows, least);
    const int rounds = 10;
    double statement = 0, plain = 0;
    for (int k = 0; k < rounds; ++k)
        for (int side = 0; side < 2; ++side) {
            const bool first = (side == 0) == (k % 2 == 0);
            const double t0 = wallNow();
            readall(first ? report() : bare());
            (first ? statement : plain) += wallNow() - t0;
        }
    std::printf("%s: report %d rows %.1f ms, bare %d rows %.1f ms; ratio %.2f (aim below %.0f)%s\n", what, rows,
                statement / rounds * 1e3, barerows, plain / rounds * 1e3, statement / plain, aim,
                statement / plain < aim ? "" : "  OVER THE AIM");
}

void BM_SalesLinesByTransactionOneMonth(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readall(lines()));
}
BENCHMARK(BM_SalesLinesByTransactionOneMonth)->Unit(benchmark::kMillisecond);

void BM_BareSelectOfTheSalesLines(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readall(barelines()));
}
BENCHMARK(BM_BareSelectOfTheSalesLines)->Unit(benchmark::kMillisecond);

void BM_PurchasesByProductPerDepartmentOneMonth(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readall(sums()));
}
BENCHMARK(BM_PurchasesByProductPerDepartmentOneMonth)->Unit(benchmark::kMillisecond);

void BM_BareGroupedSumOfThePurchaseLines(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readall(baresums()));
}
BENCHMARK(BM_BareGroupedSumOfThePurchaseLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Env &e = env();
    // (the month's lines: half of a thirty-first of the invoices' three
    // lines at the least; the sums: the eighteen groups of the products
    // and their departments)
    ratio("sales lines of one month of 50,000 invoices", lines, barelines, 3, 50000 * 3 * 31 / 1000 / 2);
    ratio("purchases per product of one month of 150,000 lines", sums, baresums, 2, 18);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    e.conn.reset();
    e.raw.reset();
    e.db.reset();
    return benchrows::exitcode();
}
