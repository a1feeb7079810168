// Mass pricing and the customers' product search over 100,000 products,
// each beside its bare statement: the mass-pricing rows read and the
// default formula applied to all of them beside a plain select of the same
// columns and one update statement computing the same prices; the search
// (limit 100) by id at the front, by name anywhere and by supplier name
// beside a select of the product table alone with the same condition.
// The first lines print the plans and the ratios. Needs the test server:
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/pricingsearch_bench
#include "app/companyconnection.h"
#include "inventory/masspricing.h"
#include "inventory/productsearch.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

// Ids are padded to six digits, P000001 to P100000, so text order by id is also number order. The
// printed ratio titles spell out 100,000 themselves and do not follow this constant.
constexpr int kProducts = 100000;

// raw fills the tables and runs the bare update; conn carries the timed queries of both sides.
// trans is built on a plain pointer to conn, so it is declared after conn and goes before it.
struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
};

// The first call builds the database and later calls return the same Env. A filled db is the mark
// that it is built, so a call made after db is reset would build everything again.
Env &env()
{
    static Env e;
    if (e.db)
        return e;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    e.raw->exec("set foreign_key_checks=0");
    e.raw->exec("insert into productgroup (id,name) select concat('G',seq),concat('Group ',seq) from seq_1_to_50");
    e.raw->exec("insert into productbrand (id,name) select concat('B',seq),concat('Brand ',seq) from seq_1_to_20");
    e.raw->exec("insert into supplier (id,name,rewardacc) select concat('S',seq),concat('Supplier ',seq),'' "
                "from seq_1_to_200");
    // The values follow from seq. Row 7 is P000007, 'Product 7 blue', group G8, category 1, brand
    // B8, supplier S8, sales price 1007 and cost 0. Every seventh product has cost 0, which gives
    // the bare update rows whose price it must keep; every fifth name holds 'blue', 20,000 in all.
    e.raw->exec("insert into product (id,aliasid,name,description,productgroup,category,defunit,brand,supplier,"
                "isactive,salesprice1,costprice) select concat('P',lpad(seq,6,'0')),concat('A',seq),"
                "concat('Product ',seq,' ',elt(1+seq%5,'red','green','blue','black','white')),"
                "concat('Description of product ',seq),concat('G',1+seq%50),seq%3,'PCS',concat('B',1+seq%20),"
                "concat('S',1+seq%200),1,1000+seq%977,if(seq%7,700+seq%613,0) from seq_1_to_" +
                std::to_string(kProducts));
    e.raw->exec("set foreign_key_checks=1");
    // Refreshes the index statistics after the bulk inserts, so the optimizer picks its plans, and
    // the printed row estimates, from the filled tables.
    e.raw->exec("analyze table product, supplier, productgroup, productbrand");
    e.conn = std::make_unique<kit::tmysqlconnection>();
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    return e;
}

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Opens the statement and reads every row's fields once.
int readall(const tsqlandparams &s)
{
    kit::SqlQuery q(QStringLiteral("sqlrows"), env().conn.get());
    q.setSql(s.sql);
    for (auto it = s.params.begin(); it != s.params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    int rows = 0;
    for (q.first(); !q.eof(); q.next()) {
        // Turning each field into a string puts the cost of reading the values into both sides'
        // times, not just the fetch. DoNotOptimize keeps the compiler from dropping the unused
        // results.
        for (int i = 0; i < q.fieldCount(); ++i)
            benchmark::DoNotOptimize(q.field(i)->asString());
        ++rows;
    }
    return rows;
}

// Prints one line for each row that explain returns, with the same parameters bound as in the
// timed run, so the plan shown belongs to the statement measured.
void plan(const char *title, const tsqlandparams &s)
{
    kit::SqlQuery p(QStringLiteral("plan"), env().conn.get());
    p.setSql(QStringLiteral("explain ") + s.sql);
    for (auto it = s.params.begin(); it != s.params.end(); ++it)
        p.setParam(it.key(), it.value());
    p.open();
    for (p.first(); !p.eof(); p.next())
        std::printf("plan %s: table %s, type %s, key %s, rows %s\n", title,
                    qPrintable(p.fieldByName(QStringLiteral("table"))->asString()),
                    qPrintable(p.fieldByName(QStringLiteral("type"))->asString()),
                    qPrintable(p.fieldByName(QStringLiteral("key"))->asString()),
                    qPrintable(p.fieldByName(QStringLiteral("rows"))->asString()));
}

// Both sides alternately, so a busy machine weighs on both alike.
void ratio(const std::string &what, const std::function<void()> &program, const std::function<void()> &bare,
           int rounds)
{
    // One untimed run of each side first, so that cold caches and first-use costs stay out of the
    // sums.
    program();
    bare();
    double a = 0, b = 0;
    for (int k = 0; k < rounds; ++k)
        for (int side = 0; side < 2; ++side) {
            // True when the program's side runs, not when it is the first turn. Round 0 runs
            // program then bare, round 1 bare then program, so neither side always gains from
            // following the other.
            const bool first = (side == 0) == (k % 2 == 0);
            const double t0 = wallNow();
            (first ? program : bare)();
            (first ? a : b) += wallNow() - t0;
        }
    std::printf("%s: program %.1f ms, bare %.1f ms; ratio %.2f\n", what.c_str(), a / rounds * 1e3,
                b / rounds * 1e3, a / b);
}

tsqlandparams pricerows() { return masspricingsql(tmasspricefilter{}); }

// The program's way: the rows read into the window's query and the
// default formula evaluated on every one of them (nothing saved).
void applyformula()
{
    kit::SqlQuery q(QStringLiteral("sqlmassprice"), env().conn.get(), env().trans.get());
    preparemasspricing(q, tmasspricefilter{});
    q.open();
    const tmassapplyresult r = applymassformula(q, QString::fromLatin1(defaultmassformula()), 0,
                                                QStringLiteral("bench"));
    // A failure is only printed and the timing goes on, so a ratio that follows this message
    // covers an incomplete run.
    if (!r.ok)
        std::printf("formula failed on %s: %s\n", qPrintable(r.failedid), qPrintable(r.error));
    // Drops the edits held in the query, so the table keeps its prices and each round starts from
    // the same rows.
    q.cancelUpdates();
}

// The same prices computed by the server, rolled back.
void bareupdate()
{
    env().raw->exec("start transaction");
    // A cost of 701 gives 771.1; a cost of 0 leaves the sales price as it was. The rollback's undo
    // work counts in the bare time too.
    env().raw->exec("update product set salesprice1=if(costprice>0,costprice*1.1,salesprice1)");
    env().raw->exec("rollback");
}

// The program's statement is generated from search while bare is written by hand, so a change to
// one's condition or limit has to be made in the other as well.
struct tsearchcase {
    const char *what;
    tproductsearch search;
    const char *bare;
};

// The cases differ in how many rows match. P0999 fits P099900 to P099999, exactly the limit of
// 100. 'blue' fits 20,000 names, so the limit can end the read early. '99999' fits a single name,
// so the limit is never reached. 'Supplier 17%' fits supplier 17 and 170 to 179, eleven suppliers
// with 500 products each. BM_ProductSearch picks cases by their position here.
const tsearchcase searches[] = {
    {"search by id at the front", {QStringLiteral("P0999"), 0, true, false, false, 100},
     "select * from product where isactive=1 and id like 'P0999%' order by id limit 100"},
    {"search by name anywhere", {QStringLiteral("blue"), 1, true, true, false, 100},
     "select * from product where isactive=1 and name like '%blue%' order by id limit 100"},
    {"search by a rare name anywhere", {QStringLiteral("99999"), 1, true, true, false, 100},
     "select * from product where isactive=1 and name like '%99999%' order by id limit 100"},
    {"search by supplier name", {QStringLiteral("Supplier 17"), 4, true, false, false, 100},
     "select * from product where isactive=1 and supplier in (select id from supplier where name like "
     "'Supplier 17%') order by id limit 100"},
};

void printratios()
{
    env();
    plan("mass pricing rows", pricerows());
    ratio("mass pricing rows (100,000) beside a select of the same columns",
          [] { benchmark::DoNotOptimize(readall(pricerows())); },
          [] {
              benchmark::DoNotOptimize(readall({QStringLiteral("select * from product order by id"), {}}));
          },
          5);
    ratio("default formula on 100,000 rows beside one update computing it", applyformula, bareupdate, 3);
    for (const tsearchcase &c : searches) {
        // Built once outside the timed calls, so the search times leave out generating the SQL;
        // the mass pricing side calls pricerows() inside its timed call.
        const tsqlandparams s = productsearchsql(c.search, {});
        plan(c.what, s);
        ratio(std::string(c.what) + " (limit 100) beside the product table alone",
              [s] { benchmark::DoNotOptimize(readall(s)); },
              [&c] { benchmark::DoNotOptimize(readall({QString::fromLatin1(c.bare), {}})); }, 20);
    }
}

void BM_MassPricingRows(benchmark::State &state)
{
    // Building the data before the loop keeps the setup out of the measured iterations when this
    // is the first use.
    env();
    for (auto _ : state)
        benchmark::DoNotOptimize(readall(pricerows()));
}
void BM_MassPricingDefaultFormula(benchmark::State &state)
{
    env();
    for (auto _ : state)
        applyformula();
}
void BM_ProductSearch(benchmark::State &state)
{
    env();
    const tsqlandparams s = productsearchsql(searches[state.range(0)].search, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(readall(s));
}

BENCHMARK(BM_MassPricingRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MassPricingDefaultFormula)->Unit(benchmark::kMillisecond);
// Both ends of the range count, giving indexes 0 to 3 for the four entries of searches. The range
// must change with the array, since the index is not checked.
BENCHMARK(BM_ProductSearch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Runs before the benchmark flags are read, so the plans and ratios print whatever filter is
    // given.
    printratios();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Released by hand because the static Env would otherwise outlive app. trans goes before the
    // connection it points to, and db goes last: each env() call here tests db, and with it gone
    // the next call would build a new database.
    env().trans.reset();
    if (env().conn)
        env().conn->close();
    env().conn.reset();
    env().raw.reset();
    env().db.reset();
    return 0;
}
