// The commission calculation's sales pass over a month of 100,000 sales
// lines of 20 salesmen (5,000 invoices, 500 products), beside a bare
// grouped select of the same lines per salesman and product. Needs the
// test server:
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/commission_bench
// The last line prints the ratio to the bare select.
#include "app/companyconnection.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "payroll/engine/commission.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// Seeds a test database with one month of sales and times the commission module's calculation
// against a plain grouped select over the same lines. env() builds the database, the connection
// and an open commission period once, and both sides then run on that one connection. main()
// forces that setup before anything is timed, lets the benchmark library run its cases, then times
// three more runs of each side for the ratio. The dates and division are written out both in env()
// and in bare(), so they must be changed together or the sides cover different rows.
constexpr int kSalesmen = 20;
constexpr int kInvoices = 5000;
constexpr int kLinesEach = 20;
constexpr int kProducts = 500;

// Members stand in order of dependence: period is built on the raw pointers of conn and trans, so
// it has to go before them, and the database outlives every connection to it.
struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tcommissionmodule> period;
};

// Builds everything on the first call and returns the same object afterwards; a set e.db is the
// sign that it is built.
Env &env()
{
    static Env e;
    if (e.db)
        return e;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    const std::string n = std::to_string(kSalesmen), p = std::to_string(kProducts);
    // Holds for this raw session only, so the rows below can go in without every parent row they
    // name.
    e.raw->exec("set foreign_key_checks=0");
    // Salesmen carry both rules ('1;2'), products only rule 1.
    e.raw->exec("insert into salesmancommrules (id,description,category,formula) values (1,'p',0,"
                "'v.SalesReal*0.05'),(2,'t',1,'v.SalesReal*0.01')");
    e.raw->exec(
        "insert into salesman (id,name,salesmangroup,isactive,commisionrules) select concat('S',lpad(seq,2,'0')),"
        "concat('Salesman ',seq),'GENERAL',1,'1;2' from seq_1_to_" +
        n);
    e.raw->exec("insert into product (id,name,productgroup,defunit,isactive,salesmancommrules) select "
                "concat('P',lpad(seq,4,'0')),concat('Product ',seq),'GENERAL','PCS',1,'1' from seq_1_to_" +
                p);
    // The sequence number fixes salesman and day: invoice 7 goes to S08 (7 mod 20 + 1) on 8 March
    // (7 mod 31 days after the 1st), so all 31 days are used.
    e.raw->exec("insert into sales (salesid,salesidref,kind,salesmanid,salesdate,salestime,division,currtrans,"
                "salesvaluedisc) select concat('I',lpad(seq,6,'0')),concat('I',lpad(seq,6,'0')),0,"
                "concat('S',lpad(seq mod " +
                n +
                " + 1,2,'0')),'2026-03-01' + interval (seq mod 31) day,'10:00:00',"
                "'HO','IDR',1 from seq_1_to_" +
                std::to_string(kInvoices));
    // a year of other months beside March
    e.raw->exec("insert into sales (salesid,salesidref,kind,salesmanid,salesdate,salestime,division,currtrans) "
                "select concat('O',lpad(seq,6,'0')),concat('O',lpad(seq,6,'0')),0,concat('S',lpad(seq mod " +
                n + " + 1,2,'0')),'2025-03-01' + interval (seq mod 360) day,'10:00:00','HO','IDR' from seq_1_to_50000");
    e.raw->exec("insert into salesdetail (salesid,salesidref,transdate,productid,salesqty,unit,grossamount,valuedisc,"
                "cogs) select concat('I',lpad(seq div " +
                std::to_string(kLinesEach) +
                " + 1,6,'0')),'',"
                "'2026-03-01 10:00:00',concat('P',lpad(seq mod " +
                p + " + 1,4,'0')),2,'PCS',20,1,12 from seq_0_to_" + std::to_string(kInvoices * kLinesEach - 1));
    e.raw->exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,kind) select salesid,salesid,"
                "salesdate,100,1,0 from sales where salesid like 'I%'");
    // Refreshes the index statistics after the bulk load, so the optimizer plans for the sizes
    // just inserted.
    e.raw->exec("analyze table sales, salesdetail, salespayments");
    e.conn = std::make_unique<kit::tmysqlconnection>();
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    tdoccontext c;
    c.userid = QStringLiteral("bench");
    // Answers two ids with the division and currency the seeded sales carry; any other id gets an
    // invalid QVariant.
    c.right = [](const QString &id) {
        return id == QLatin1String("003002")   ? QVariant(QStringLiteral("HO"))
               : id == QLatin1String("005001") ? QVariant(QStringLiteral("IDR"))
                                               : QVariant();
    };
    c.text = [](const QString &key) { return key; };
    e.period = std::make_unique<tcommissionmodule>(salesmancommtables, e.conn.get(), e.trans.get(), c);
    e.period->openlists();
    e.period->openlist();
    e.period->newperiod();
    // The period fields are filled only after newperiod(), and the dates span the same 31 days as
    // the select in bare().
    kit::SqlQuery *h = e.period->sqlperiod;
    h->fieldByName(QStringLiteral("fromdate"))->setValue(QDate(2026, 3, 1));
    h->fieldByName(QStringLiteral("todate"))->setValue(QDate(2026, 3, 31));
    h->fieldByName(QStringLiteral("includereceivable"))->setValue(false);
    return e;
}

// Recalculates the same period on each call and returns the number of people in the result; a
// refused calculation prints its keys and detail and gives 0.
size_t salespass()
{
    Env &e = env();
    if (!e.period->calculate()) {
        std::fprintf(stderr, "%s\n", qPrintable(e.period->result().keys.join(u',') + u' ' + e.period->result().detail));
        return 0;
    }
    return e.period->people().size();
}

// With the seeded lines this groups 100,000 rows into 2,000 (20 salesmen by 100 products, 50 lines
// each). The other months' sales have no detail lines and fall outside the dates.
size_t bare()
{
    Env &e = env();
    kit::SqlQuery q(QStringLiteral("sqlbare"), e.conn.get());
    q.setSql(QStringLiteral("select a.salesmanid,b.productid,sum(b.salesqty),sum(b.grossamount),sum(b.valuedisc),"
                            "sum(b.grossamount-b.valuedisc-b.cogs) from sales as a join salesdetail as b on "
                            "b.salesid=a.salesid where a.salesdate between '2026-03-01' and '2026-03-31' and a.kind "
                            "in (0,3) and a.division='HO' group by a.salesmanid,b.productid"));
    q.open();
    return q.recordCount();
}

// Returns the total for n calls, so the caller divides by n.
template <class F>
double seconds(F f, int n)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SalesPass(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(salespass());
}
// A fixed count keeps the library from choosing its own number of these long runs.
BENCHMARK(BM_SalesPass)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareGroupedSelect(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bare());
}
BENCHMARK(BM_BareGroupedSelect)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Without this call the first timed pass would include building and filling the database.
    env();
    benchmark::RunSpecifiedBenchmarks();
    const double pass = seconds(salespass, 3) / 3, barel = seconds(bare, 3) / 3;
    std::printf("sales pass of %d salesmen over %d lines / bare grouped select: %.1f (%.0f ms / %.0f ms)\n", kSalesmen,
                kInvoices * kLinesEach, pass / barel, pass * 1e3, barel * 1e3);
    benchmark::Shutdown();
    // The module goes before the transaction and connection it points to, all while the
    // QCoreApplication still exists. The database must come last: env() tests e.db, so calling it
    // once that is empty would build everything again.
    env().period.reset();
    env().trans.reset();
    env().conn.reset();
    env().raw.reset();
    env().db.reset();
    return 0;
}
