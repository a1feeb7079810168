// The receivable balance summary and the collective receivable payment's
// list over 20,000 invoices of 1,000 customers (a line, a payment on every
// third, an expense on every fifth), beside a bare select of the same rows
// (the invoices with their lines and payments summed). Needs the test
// server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/balancesummary_bench
// The first lines print the ratios (aim: below 3).
#include "app/companyconnection.h"
#include "finance/engine/payments/massreceivable.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "reports/engine/balancereports.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

// Twenty invoices fall to each customer, since env() hands them out by seq%1000.
constexpr int kInvoices = 20000;
constexpr int kCustomers = 1000;

struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
};

// Fills the database once; later calls find db set and return the same object. The company is
// ready before main times anything.
Env &env()
{
    static Env e;
    if (e.db)
        return e;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    // Stays off for the rest of this session, so the rows below go in without their parents being
    // checked.
    e.raw->exec("set foreign_key_checks=0");
    const std::string n = std::to_string(kInvoices), c = std::to_string(kCustomers);
    e.raw->exec("insert into customer (id,name,isactive) select concat('C',seq),concat('Customer ',seq),1 from "
                "seq_1_to_" + c);
    // seq%300 puts the dates between 1 January and 27 October 2026, all before the as-of day used
    // by the reports. The customer numbers run from C1 to C1000, the same as the ids inserted
    // above.
    e.raw->exec("insert into sales (salesid,salesidref,kind,customerid,billto,division,salesdate,salestime,currtrans,"
                "ratedefault,rateused,duedays) select concat('S',seq),concat('S',seq),0,concat('C',1+seq%" + c +
                "),concat('C',1+seq%" + c + "),'HO','2026-01-01' + interval (seq%300) day,'08:00:00','IDR',1,1,30 "
                "from seq_1_to_" + n);
    // One line per invoice: S1 comes to 101 plus 10 tax, 111 in all. The smallest is 110, so the
    // payment of 50 added next does not settle any invoice.
    e.raw->exec("insert into salesdetail (salesid,salesidref,transdate,salesqty,returnqty,price,valuedisc,salestax,"
                "returntax) select concat('S',seq),concat('S',seq),'2026-01-01' + interval (seq%300) day,1,0,"
                "100+seq%50,0,10,0 from seq_1_to_" + n);
    // Invoices whose number divides by 3 get a payment, 6,666 of them; the expenses below go to
    // the 4,000 whose number divides by 5.
    e.raw->exec("insert into salespayments (salesid,salesidref,transdate,debit,credit,accepted,ratedefault,rateused) "
                "select concat('P',seq),concat('S',seq),'2026-01-01' + interval (seq%300) day,50,0,1,1,1 from "
                "seq_1_to_" + n + " where seq%3=0");
    e.raw->exec("insert into salesexpensesdetail (salesid,salesidref,transdate,salesexpid,debit,credit,ratedefault,"
                "rateused,kind) select concat('S',seq),concat('S',seq),'2026-01-01' + interval (seq%300) day,1,5,0,1,1,0 "
                "from seq_1_to_" + n + " where seq%5=0");
    // Gives the optimizer fresh statistics after the bulk inserts, so its plans do not rest on
    // those of nearly empty tables.
    for (const char *t : {"sales", "salesdetail", "salespayments", "salesexpensesdetail"})
        e.raw->exec(std::string("analyze table ") + t);
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    // Set on the one connection that both sides use, so it weighs on ours and the bare queries
    // alike.
    e.conn->options = kit::myo_nopreparedstatements | kit::myo_storeresult;
    return e;
}

// Later than all dates env() writes, so the as-of limit has the whole year's data before it.
const QDate day(2026, 12, 31);

// Runs a statement and reads each field of each row as text, so that fetching and converting count
// in the time. DoNotOptimize keeps the compiler from dropping the unused texts.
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

reports::tsqlandparams summary()
{
    reports::treportrequest r;
    r.asof = QDateTime(day, QTime(0, 0));
    return reports::balancesummarysql(r, reports::customerreports);
}

// The same invoices with their lines and payments summed, grouped by customer.
reports::tsqlandparams baresummary()
{
    // An invoice without payments gives a null for paid, which the outer sum passes over. The
    // invoices made by env() are all of kind 0, so the kind filter drops none of them.
    return {QStringLiteral("select x.customerid,sum(x.zlines) as sales,sum(x.paid) as payment from (select a.customerid,"
                           "(select sum(d.salesqty*d.price-d.valuedisc+d.salestax) from salesdetail d where "
                           "d.salesidref=a.salesid) as zlines,(select sum(p.debit-p.credit) from salespayments p where "
                           "p.salesidref=a.salesid) as paid from sales a where a.kind in (0,2,3)) as x group by "
                           "x.customerid"),
            {}};
}

// Starts from a new object each time, so no run finds rows left by the one before.
int masslist()
{
    tmassreceivable m;
    tmassfilter f;
    f.asof = day;
    f.division = QStringLiteral("HO");
    m.list(*env().conn, f);
    return m.count();
}

reports::tsqlandparams barelist()
{
    // Leaves the expenses out, so the bare side does less work than a full balance would need.
    return {QStringLiteral("select a.salesid,a.billto,b.name,(select sum(d.salesqty*d.price-d.valuedisc+d.salestax) "
                           "from salesdetail d where d.salesidref=a.salesid) as zlines,(select sum(p.debit-p.credit) "
                           "from salespayments p where p.salesidref=a.salesid) as paid from sales a join customer b on "
                           "b.id=a.billto where a.division='HO' order by a.customerid,a.salesdate"),
            {}};
}

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Does not look at what the sides return; the row counts main prints beforehand show whether one
// of them came back empty.
void compare(const char *title, int rounds, const std::function<void()> &ours, const std::function<void()> &bare)
{
    double a = 0, b = 0;
    for (int k = 0; k < rounds; ++k)
        for (int side = 0; side < 2; ++side) {
            // Round 0 starts with ours, round 1 with bare, and so on, so neither side always gains
            // from caches the other has warmed. Over five rounds ours starts three times.
            const bool first = (side == 0) == (k % 2 == 0);
            const double t0 = wallNow();
            (first ? ours : bare)();
            (first ? a : b) += wallNow() - t0;
        }
    std::printf("%s: ours %.3f ms, bare %.3f ms; ratio %.2f (aim below 3)%s\n", title, a / rounds * 1e3,
                b / rounds * 1e3, a / b, a / b < 3 ? "" : "  OVER THE AIM");
}

// The statement text is built inside the loop, so its cost is part of the time measured.
void BM_BalanceSummary(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readall(summary()));
}
BENCHMARK(BM_BalanceSummary)->Unit(benchmark::kMillisecond);

void BM_BareSummary(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readall(baresummary()));
}
BENCHMARK(BM_BareSummary)->Unit(benchmark::kMillisecond);

// Measures the list as its caller gets it, with the filling of the object included, against the
// plain fetch in BM_BareList.
void BM_CollectiveList(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(masslist());
}
BENCHMARK(BM_CollectiveList)->Unit(benchmark::kMillisecond);

void BM_BareList(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readall(barelist()));
}
BENCHMARK(BM_BareList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Takes the benchmark library's own flags out of argc and argv.
    benchmark::Initialize(&argc, argv);
    Env &e = env();
    // Besides the counts, this runs each of the four queries once, so the first timed round does
    // not meet a cold server.
    std::printf("%d invoices of %d customers: summary %d rows, bare %d rows; list %d rows, bare %d rows\n", kInvoices,
                kCustomers, readall(summary()), readall(baresummary()), masslist(), readall(barelist()));
    // These comparisons print their ratios before the library's own benchmarks run, which measure
    // the same four queries singly.
    compare("the balance summary", 5, [] { readall(summary()); }, [] { readall(baresummary()); });
    compare("the collective list", 5, [] { masslist(); }, [] { readall(barelist()); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both connections are closed before the database object they point to is released.
    e.conn.reset();
    e.raw.reset();
    e.db.reset();
    return 0;
}
