// The customer and the supplier balance over a large company: 50,000 sales
// and as many purchase invoices (ZOMREL_BENCH_INVOICES sets another count)
// of two lines each over a thousand days, every fifth with two extra-tax
// rows, each paid in part with the invoice and every second one again by a
// later payment, a tenth of them still open; each balance's one statement
// as of the last day beside one grouped sum of the open invoices' lines.
// Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/openbalance_bench
// The first lines print the plans and, per balance, the medians of three
// rounds of both and their ratio (aim: 1.5 at most).
#include "app/companyconnection.h"
#include "bench/benchledger.h"
#include "bench/benchrows.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "reports/engine/openbalance.h"
#include "reports/salesreportfixture.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Reads the environment once and keeps the result, so the data, the printed figures and the row
// check agree on one count. Text without a leading number, zero and negative values all give
// 50000.
int invoices()
{
    static const int n = [] {
        const char *t = std::getenv("ZOMREL_BENCH_INVOICES");
        return t && std::atoi(t) > 0 ? std::atoi(t) : 50000;
    }();
    return n;
}

// The connections are declared after the database and are therefore destroyed before it if main
// has not reset them already.
struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
};

// Fills the company on the first call and returns the same object later, with db as the sign that
// it is built. The sales and the purchases follow the same number patterns, so the two balances
// work on data of like shape.
Env &env()
{
    static Env e;
    if (e.db)
        return e;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    fillsalesreportfixture(*e.raw);
    const int kInvoices = invoices();
    // In both invoice inserts paidinfull is 0 where seq divides by ten: B10, B20 and so on, 5,000
    // open invoices of 50,000. The row check in main relies on this tenth.
    const std::string n = std::to_string(kInvoices);
    // Dates over a thousand days, a fifth of them returns or orders of
    // other kinds, which the report leaves out.
    e.raw->exec("insert into sales (salesid,salesidref,division,customerid,salesdate,salestime,kind,currtrans,"
                "ratedefault,rateused,paidinfull) select concat('B',seq),concat('B',seq),if(seq%4,'HO','BR'),"
                "concat('C000',1+seq%3),'2024-06-01' + interval (seq%1000) day,sec_to_time(seq%86400),0,'IDR',1,1,"
                "if(seq%10=0,0,1) from seq_1_to_" + n);
    e.raw->exec("insert into salesdetail (transdate,salesid,salesidref,productid,unit,salesqty,price,grossamount,"
                "valuedisc,cogs,salestax,departement) select '2024-06-01',concat('B',1+(seq-1) div 2),"
                "concat('B',1+(seq-1) div 2),if(seq%2,'P0001','P0003'),'PCS',1+seq%4,100,100*(1+seq%4),seq%3,60,10,"
                "if(seq%4,'WH','BRS') from seq_1_to_" + std::to_string(2 * kInvoices));
    // Rows 1 and 2 go to B5, rows 3 and 4 to B10, up to B50000 for 20,000 rows. The pair carries
    // taxes of 2 and 1. Since every tenth invoice is also a fifth one, all the open invoices have
    // extra-tax rows.
    e.raw->exec("insert into salesextratax (transdate,salesid,salesidref,productid,unit,salestax) select '2024-06-01',"
                "concat('B',5*(1+(seq-1) div 2)),concat('B',5*(1+(seq-1) div 2)),'P0001','PCS',1+seq%2 from seq_1_to_" + std::to_string(2 * kInvoices / 5));
    // The payment made with the invoice: its own id in both columns, the invoice's day and an
    // amount of 50.
    e.raw->exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,ratedefault,rateused) select "
                "concat('B',seq),concat('B',seq),'2024-06-01' + interval (seq%1000) day,50,1,1,1 from seq_1_to_" + n);
    // A later payment has an id of its own and names its invoice in salesidref: RP1 pays 25 on B2,
    // nine days after that invoice's date. Open invoices have even numbers, so each gets both
    // payments, 75 against 500 gross, and stays open in its amounts as well as in its flag.
    e.raw->exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,ratedefault,rateused) select "
                "concat('RP',seq),concat('B',2*seq),'2024-06-10' + interval ((2*seq)%1000) day,25,1,1,1 from seq_1_to_" +
                std::to_string(kInvoices / 2));
    // the same of the purchases, from two suppliers
    e.raw->exec("insert ignore into supplier (id,name) values ('V0001','First'),('V0002','Second')");
    // Odd numbers go to V0002 and even ones to V0001, so the open purchases, all with even
    // numbers, belong to V0001 alone.
    e.raw->exec("insert into purchase (purchaseid,purchaseidref,division,supplierid,purchasedate,purchasetime,kind,"
                "currtrans,ratedefault,rateused,paidinfull) select concat('Q',seq),concat('Q',seq),if(seq%4,'HO','BR'),"
                "concat('V000',1+seq%2),'2024-06-01' + interval (seq%1000) day,sec_to_time(seq%86400),0,'IDR',1,1,"
                "if(seq%10=0,0,1) from seq_1_to_" + n);
    // The same pairing, quantities and gross amounts as the sales lines, so a purchase also comes
    // to 500 gross.
    e.raw->exec("insert into purchasedetail (transdate,purchaseid,purchaseidref,productid,unit,purchaseqty,price,"
                "grossamount,valuedisc,purchasetax,departement) select '2024-06-01',concat('Q',1+(seq-1) div 2),"
                "concat('Q',1+(seq-1) div 2),if(seq%2,'P0001','P0003'),'PCS',1+seq%4,100,100*(1+seq%4),seq%3,10,"
                "if(seq%4,'WH','BRS') from seq_1_to_" + std::to_string(2 * kInvoices));
    e.raw->exec("insert into purchaseextratax (transdate,purchaseid,purchaseidref,productid,unit,purchasetax) select "
                "'2024-06-01',concat('Q',5*(1+(seq-1) div 2)),concat('Q',5*(1+(seq-1) div 2)),'P0001','PCS',1+seq%2 "
                "from seq_1_to_" + std::to_string(2 * kInvoices / 5));
    e.raw->exec("insert into purchasepayments (purchaseid,purchaseidref,transdate,debit,accepted,ratedefault,rateused) "
                "select concat('Q',seq),concat('Q',seq),'2024-06-01' + interval (seq%1000) day,50,1,1,1 from seq_1_to_" + n);
    // As with the sales, QP1 pays 25 on Q2, nine days after the invoice.
    e.raw->exec("insert into purchasepayments (purchaseid,purchaseidref,transdate,debit,accepted,ratedefault,rateused) "
                "select concat('QP',seq),concat('Q',2*seq),'2024-06-10' + interval ((2*seq)%1000) day,25,1,1,1 from "
                "seq_1_to_" + std::to_string(kInvoices / 2));
    // Refreshes the optimizer's statistics after the bulk inserts; without it the plans could rest
    // on row counts from before the fill.
    e.raw->exec("analyze table sales, salesdetail, salesextratax, salespayments, salesbalance, purchase, "
                "purchasedetail, purchaseextratax, purchasepayments, purchasebalance");
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.conn->options = kit::myo_nopreparedstatements | kit::myo_storeresult;
    return e;
}

// The date lies after everything generated here: the last invoice day is 2024-06-01 plus 999 days,
// 2027-02-25, and the last later payment falls on 2027-03-05. No generated invoice or payment is
// therefore cut off by it.
reports::treportrequest march()
{
    reports::treportrequest r;
    r.asof = QDateTime(QDate(2027, 3, 31), QTime(23, 59, 59));
    return r;
}

// Opens the statement and reads every row's fields once, as a report does.
int readall(const reports::tsqlandparams &s)
{
    kit::SqlQuery q(QStringLiteral("sqlSales"), env().conn.get());
    q.setSql(s.sql);
    for (const auto &[name, value] : s.params)
        q.setParam(name, value);
    q.open();
    int rows = 0;
    double sum = 0;
    for (q.first(); !q.eof(); q.next()) {
        // Each value is turned into text and passed to DoNotOptimize, so the compiler cannot drop
        // the conversion. Both sides go through this function and bear the same cost per value.
        for (int i = 0; i < q.fieldCount(); ++i)
            benchmark::DoNotOptimize(q.field(i)->asString());
        sum += q.field(0)->asString().size();
        ++rows;
    }
    benchmark::DoNotOptimize(sum);
    // The count lets main check that the two sides have read the rows they should.
    return rows;
}

reports::tsqlandparams balancestatement(bool supplier)
{
    return reports::openbalancesql(supplier ? reports::tbalancekind::supplier : reports::tbalancekind::customer,
                                   march());
}

// The statement is built anew on each call, so composing its text is part of the measured time.
int report(bool supplier) { return readall(balancestatement(supplier)); }

// One grouped sum of the open invoices' lines.
QString barestatement(bool supplier)
{
    // Gives one row per open invoice, its lines joined through the reference column. The kinds
    // differ by side: 0 and 2 for purchases, 0, 2 and 3 for sales; the generated invoices are all
    // of kind 0.
    return supplier ? QStringLiteral("select a.purchaseid,sum(b.grossamount) from purchase a join purchasedetail b on "
                                     "b.purchaseidref=a.purchaseid where a.kind in (0,2) and a.paidinfull=0 group by "
                                     "a.purchaseid")
                    : QStringLiteral("select a.salesid,sum(b.grossamount) from sales a join salesdetail b on "
                                     "b.salesidref=a.salesid where a.kind in (0,2,3) and a.paidinfull=0 group by "
                                     "a.salesid");
}

int bare(bool supplier) { return readall({barestatement(supplier), {}}); }

// The balance (argument 0: the customers', 1: the suppliers') and its bare
// grouped sum.
void BM_BalanceOfTheOpenInvoices(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(report(state.range(0) != 0));
}
BENCHMARK(BM_BalanceOfTheOpenInvoices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OneGroupedSumOfTheirLines(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bare(state.range(0) != 0));
}
BENCHMARK(BM_OneGroupedSumOfTheirLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The steady clock never runs backwards when the system time is set. Its zero point has no
// meaning, so only differences of two readings are of use.
double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The company is filled here, before anything is timed.
    Env &e = env();
    for (bool supplier : {false, true}) {
        // The tables' access in the two plans.
        for (bool bareplan : {false, true}) {
            reports::tsqlandparams s = balancestatement(supplier);
            if (bareplan)
                s = {barestatement(supplier), {}};
            std::printf("%s %s\n", supplier ? "supplier" : "customer", bareplan ? "bare select:" : "balance:");
            kit::SqlQuery plan(QStringLiteral("plan"), e.conn.get());
            // The plan is asked for with the same text and parameters as the measured statement,
            // so it describes that statement and not a simplified one.
            plan.setSql(QStringLiteral("explain ") + s.sql);
            for (const auto &[name, value] : s.params)
                plan.setParam(name, value);
            plan.open();
            for (plan.first(); !plan.eof(); plan.next())
                std::printf("plan: table %s, type %s, key %s, rows %s\n",
                            qPrintable(plan.fieldByName(QStringLiteral("table"))->asString()),
                            qPrintable(plan.fieldByName(QStringLiteral("type"))->asString()),
                            qPrintable(plan.fieldByName(QStringLiteral("key"))->asString()),
                            qPrintable(plan.fieldByName(QStringLiteral("rows"))->asString()));
        }
        // These runs are not timed. They count the rows, and each side has read its data once
        // before the rounds begin.
        const int rows = report(supplier), barerows = bare(supplier);
        // Three rounds of both sides alternately, so a busy machine weighs on
        // both alike; each round's figures are the means of its runs: wall,
        // this process's CPU and the server's.
        const int runs = 5;
        // One slot per round for each side. The braces set all figures to zero, which the adding
        // below needs.
        std::array<zbench::tsidetimes, 3> statement{}, plain{};
        for (size_t round = 0; round < statement.size(); ++round)
            for (int k = 0; k < runs; ++k)
                for (int side = 0; side < 2; ++side) {
                    // The side that goes first changes with every run: for k=0 the balance runs
                    // before the bare sum, for k=1 after it. Over the five runs of a round the
                    // balance leads three times and the bare sum twice.
                    const bool first = (side == 0) == (k % 2 == 0);
                    const double t0 = wallNow(), c0 = zbench::clientcpu(), s0 = zbench::servercpu();
                    first ? report(supplier) : bare(supplier);
                    zbench::tsidetimes &t = (first ? statement : plain)[round];
                    // Each run adds its fifth, so after the last run the slot holds the mean. The
                    // wall clock is read before the closing CPU figures, whose reading is thus
                    // left out of the wall time.
                    t.wall += (wallNow() - t0) / runs;
                    t.client += (zbench::clientcpu() - c0) / runs;
                    t.server += (zbench::servercpu() - s0) / runs;
                }
        // Picks the middle of the three rounds for one figure, so {5, 9, 6} gives 6 and a single
        // disturbed round has no say. Each figure is sorted on its own, so the median wall time
        // and the median CPU may come from different rounds.
        auto median = [](const std::array<zbench::tsidetimes, 3> &v, double zbench::tsidetimes::*m) {
            std::array<double, 3> x{v[0].*m, v[1].*m, v[2].*m};
            std::sort(x.begin(), x.end());
            return x[1];
        };
        using T = zbench::tsidetimes;
        const double wall = median(statement, &T::wall), barewall = median(plain, &T::wall);
        // Client and server CPU are added to give the whole work of a side, wherever it is done.
        const double cpu = median(statement, &T::client) + median(statement, &T::server),
                     barecpu = median(plain, &T::client) + median(plain, &T::server);
        // The wall ratio is held against the aim in the printed line only; it has no part in the
        // row check that follows.
        const double ratio = wall / barewall, cpuratio = cpu / barecpu;
        std::printf("%d invoices, %s balance: %d open rows %.1f ms, grouped sum %d rows %.1f ms (medians of three "
                    "rounds); ratio %.2f (aim 1.5 at most)%s\n",
                    invoices(), supplier ? "supplier" : "customer", rows, wall * 1e3, barerows, barewall * 1e3,
                    ratio, ratio <= 1.5 ? "" : "  OVER THE AIM");
        std::printf("  CPU: balance client %.1f ms server %.1f ms, grouped sum client %.1f ms server %.1f ms; "
                    "ratio %.2f\n",
                    median(statement, &T::client) * 1e3, median(statement, &T::server) * 1e3,
                    median(plain, &T::client) * 1e3, median(plain, &T::server) * 1e3, cpuratio);
        // every open invoice and the fixture's own open one besides
        benchrows::sides(supplier ? "the supplier balance" : "the customer balance", rows, barerows, invoices() / 10,
                         supplier ? 0 : 1);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The connections are closed before the database they use is dropped from the environment. The
    // local reference is used throughout, since env() would fill a new company once db is empty.
    e.conn.reset();
    e.raw.reset();
    e.db.reset();
    return benchrows::exitcode();
}
