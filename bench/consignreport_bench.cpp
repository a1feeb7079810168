// The consignment purchase report's refresh of the sold quantities over
// 1,000 purchases of 10 lines (their lines and returns read, what others
// drew from their layers, the changed lines written, in one save guard),
// on a stock ledger grown with 300,000 rows of other documents. Beside it
// the same reads and writes as bare statements: the lines by their
// purchases, the ledger rows drawn from those purchases, one update of every
// line; the line printed gives the ratio. Beside a bare select of the
// lines alone (aim: the refresh with nothing changed since the last one
// within 2 times it, the lot table keeping what was drawn from each layer
// and the ledger which purchases' lots changed since the refresh read
// them), and the bare reads
// without the write: what a refresh summing the ledger rows must read.
// Then the refresh after a tenth of the purchases were sold from.
// "--ledger N" sets the other documents' ledger rows (one document each);
// run it at 50,000 and at 500,000 to see the refresh keep its ratio as the
// ledger grows (aim: the larger's ratio at most 1.2 times the smaller's).
// The rows of each side are counted and printed; the bench fails when a
// side reads or writes fewer lines than the purchases hold or the sides'
// counts differ otherwise than declared.
// Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/consignreport_bench
#include "app/companyconnection.h"
#include "bench/benchledger.h"
#include "bench/benchrows.h"
#include "consignment/engine/consignreports.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPurchases = 1000, kLines = 10;
long kOtherRows = 300000;

struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    QStringList ids;
    int round = 0;
};

Env &env()
{
    static Env e;
    if (e.db)
        return e;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    const std::string n = std::to_string(kPurchases - 1), l = std::to_string(kLines - 1);
    e.raw->exec("set foreign_key_checks=0");
    e.raw->exec("insert into product (id,name,defunit,groupunit,isactive,category) select concat('P',seq),"
                "concat('Product ',seq),'PCS','PCS',1,0 from seq_0_to_" + l);
    e.raw->exec("insert into purchaseconsign (purchaseid,purchaseidref,purchasedate,purchasetime,kind,supplierid,"
                "currtrans,ratedefault,rateused,division) select concat('CP',seq),concat('CP',seq),curdate(),curtime(),"
                "0,'S1','IDR',1,1,'HO' from seq_0_to_" + n);
    e.raw->exec("insert into purchaseconsigndetail (transdate,purchaseid,purchaseidref,productid,snproduct,purchaseqty,"
                "unit,price,departement) select now(),concat('CP',a.seq),concat('CP',a.seq),concat('P',b.seq),'',10,"
                "'PCS',5,'WH' from seq_0_to_" + n + " a join seq_0_to_" + l + " b");
    // each line a layer of 10, 3 of them sold
    e.raw->exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
                "invvalue,reference,datereference,transtype,isempty) select concat('CP',a.seq),now(),'HO','WH','S1',"
                "concat('P',b.seq),'',10,0,5,concat('CP',a.seq),'2026010100000000',19,0 from seq_0_to_" + n +
                " a join seq_0_to_" + l + " b");
    e.raw->exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
                "invvalue,reference,datereference,transtype,isempty) select concat('INV',a.seq),now(),'HO','WH','S1',"
                "concat('P',b.seq),'',0,3,5,concat('CP',a.seq),'2026010100000000',3,0 from seq_0_to_" + n +
                " a join seq_0_to_" + l + " b");
    // the ledger of a shop that has traded a while: other documents' layers
    // and what was drawn from them, none naming these purchases
    e.raw->exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
                "invvalue,reference,datereference,transtype,isempty) select concat(if(seq%2,'PI','SI'),seq div 2),"
                "now() - interval (seq%1000) day,'HO','WH','S1',concat('P',seq%" + std::to_string(kLines) + "),'',"
                "if(seq%2,10,0),if(seq%2,0,4),5,concat('PI',seq div 2),'2025010100000000',if(seq%2,1,3),0 from "
                "seq_1_to_" + std::to_string(kOtherRows));
    e.raw->exec("set foreign_key_checks=1");
    e.raw->exec("analyze table inventory, purchaseconsigndetail, purchaseconsign");
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    for (int i = 0; i < kPurchases; ++i)
        e.ids << QStringLiteral("CP%1").arg(i);
    return e;
}

// The refresh, with every line to write again (the stored sold quantity
// put aside first, outside the timing, and the purchases marked changed as
// a save drawing from their lots marks them).
// Returns the lines it changed.
int refresh()
{
    Env &e = env();
    return refreshconsignsold(*e.conn, *e.trans, {{QStringLiteral("PCS"), 1, {}, {}}}, e.ids);
}

void unrefresh(int every = 1)
{
    env().raw->exec("update purchaseconsigndetail set salesqty=0 where cast(substr(purchaseid,3) as int)%" +
                    std::to_string(every) + "=0");
    env().raw->exec("insert ignore into stockunread (reference) select concat('CP',seq) from seq_0_to_" +
                    std::to_string(kPurchases - 1) + " where seq%" + std::to_string(every) + "=0");
}

// The same lines read by one bare select.
int bareselect()
{
    Env &e = env();
    kit::SqlQuery q(QStringLiteral("bare"), e.conn.get(), e.trans.get());
    q.setSql(QStringLiteral("select transid,purchaseid,productid,snproduct,unit,departement,purchaseqty,salesqty from "
                            "purchaseconsigndetail where purchaseid like 'CP%' order by purchaseid,transid"));
    q.open();
    double sum = 0;
    int rows = 0;
    for (q.first(); !q.eof(); q.next(), ++rows)
        sum += q.fieldByName(QStringLiteral("purchaseqty"))->asFloat();
    benchmark::DoNotOptimize(sum);
    return rows;
}

// What the refresh must at least do, as bare statements in one
// transaction: the purchases' lines, the ledger rows drawn from them, and
// every line written (`write` off: the reads alone). Returns the rows read.
int barework(bool write = true)
{
    Env &e = env();
    int rows = 0;
    auto readall = [&e, &rows](const QString &sql) {
        kit::SqlQuery q(QStringLiteral("bare"), e.conn.get(), e.trans.get());
        q.setSql(sql);
        q.open();
        double sum = 0;
        for (q.first(); !q.eof(); q.next(), ++rows)
            sum += q.field(q.fieldCount() - 1)->asFloat();
        benchmark::DoNotOptimize(sum);
    };
    e.trans->start();
    readall(QStringLiteral("select transid,purchaseid,purchaseidref,productid,snproduct,unit,departement,purchaseqty,"
                           "salesqty,returnqty from purchaseconsigndetail where ") +
            kit::sqlinlist(e.conn.get(), QStringLiteral("purchaseidref"), e.ids));
    readall(QStringLiteral("select reference,productid,division,departement,snproduct,datereference,invout-invin from "
                           "inventory where ") +
            kit::sqlinlist(e.conn.get(), QStringLiteral("reference"), e.ids) +
            QStringLiteral(" and transid<>reference and isempty=0"));
    if (write)
        e.conn->executeDirect(QStringLiteral("update purchaseconsigndetail set salesqty=3 where purchaseid like 'CP%'"));
    e.trans->commitRetaining();
    return rows;
}

void BM_RefreshSold1000Purchases(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        unrefresh();
        state.ResumeTiming();
        refresh();
    }
}
BENCHMARK(BM_RefreshSold1000Purchases)->Unit(benchmark::kMillisecond);

void BM_BareSelect10000Lines(benchmark::State &state)
{
    for (auto _ : state)
        bareselect();
}
BENCHMARK(BM_BareSelect10000Lines)->Unit(benchmark::kMillisecond);

void BM_BareReadsAndWriteOfTheSameRows(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        unrefresh();
        state.ResumeTiming();
        barework();
    }
}
BENCHMARK(BM_BareReadsAndWriteOfTheSameRows)->Unit(benchmark::kMillisecond);

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    zbench::takeledgerarg(argc, argv, kOtherRows);
    benchmark::Initialize(&argc, argv);
    // the sides in turn, so a busy machine weighs on each alike; medians of
    // the rounds
    const int rounds = 7;
    std::vector<double> refreshed, bare, lines, reads, again;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> tenth;
    // each side's client and server CPU per round, in the same order
    std::vector<double> cpu[6][2];
    int counts[6] = {}; // rows (or lines changed) of each side, as last seen
    for (int k = 0; k < rounds; ++k)
        for (int side = 0; side < 6; ++side) {
            const int which = (side + k) % 6;
            if (which < 2)
                unrefresh();
            if (which == 4)
                refresh(); // the sold quantities stored: nothing to write
            if (which == 5) {
                refresh();
                unrefresh(10); // a tenth of the purchases sold from since
            }
            const double t0 = wallNow(), c0 = zbench::clientcpu(), s0 = zbench::servercpu();
            counts[which] = which == 0   ? refresh()
                            : which == 1 ? barework()
                            : which == 2 ? bareselect()
                            : which == 3 ? barework(false)
                                         : refresh();
            (which == 0   ? refreshed
             : which == 1 ? bare
             : which == 2 ? lines
             : which == 3 ? reads
             : which == 4 ? again
                          : tenth)
                .push_back(wallNow() - t0);
            cpu[which][0].push_back(zbench::clientcpu() - c0);
            cpu[which][1].push_back(zbench::servercpu() - s0);
        }
    const double r = median(refreshed), b = median(bare), l = median(lines), w = median(reads), a = median(again),
                 t = median(tenth);
    std::printf("%d purchases of %d lines, %ld other ledger rows (medians of %d rounds):\n", kPurchases, kLines,
                kOtherRows, rounds);
    std::printf("  refresh, every line written: %.1f ms; the same reads and write bare %.1f ms (%.2f)\n", r * 1e3,
                b * 1e3, r / b);
    std::printf("  a bare select of the lines: %.1f ms; the refresh every line written %.2f times it, the refresh "
                "with nothing to write (%.1f ms) %.2f times it (aim 2)%s\n",
                l * 1e3, r / l, a * 1e3, a / l, a / l <= 2 ? "" : "  OVER THE AIM");
    std::printf("  the bare reads of the lines and the ledger rows drawn from them, without the write: %.1f ms "
                "(%.2f times the select)\n",
                w * 1e3, w / l);
    std::printf("  the refresh after a tenth of the purchases changed: %.1f ms (%.2f times the select; aim 2)%s\n",
                t * 1e3, t / l, t / l <= 2 ? "" : "  OVER THE AIM");
    static const char *const names[6] = {"refresh, every line written", "bare reads and write", "bare select",
                                         "bare reads", "refresh, nothing to write", "refresh after a tenth"};
    // (means: the server's time comes in clock ticks, which a median of
    // short runs would round away)
    auto mean = [](const std::vector<double> &v) {
        double sum = 0;
        for (double x : v)
            sum += x;
        return sum / double(v.size());
    };
    for (int i = 0; i < 6; ++i)
        std::printf("  CPU of the %s: client %.1f ms, server %.1f ms (means)\n", names[i], mean(cpu[i][0]) * 1e3,
                    mean(cpu[i][1]) * 1e3);
    const double tc = mean(cpu[5][0]) + mean(cpu[5][1]), lc = mean(cpu[2][0]) + mean(cpu[2][1]);
    std::printf("  CPU of the refresh after a tenth to the bare select's: %.2f\n", tc / lc);
    // Every line of the purchases is read and written; the drawn ledger rows
    // are one per line; a refresh with nothing changed writes none, one
    // after a tenth changed a tenth.
    const int all = kPurchases * kLines;
    benchrows::sides("the bare select of the lines", counts[2], all, all);
    benchrows::sides("the refresh, every line written, to the lines", counts[0], counts[2], all);
    benchrows::sides(
        "the bare reads and write, to the lines", counts[1], counts[2], all,
        [](long long r, long long b) { return r == 2 * b; }, "the lines and one drawn ledger row per line");
    benchrows::sides("the bare reads alone, to the lines", counts[3], counts[2], all,
                     [](long long r, long long b) { return r == 2 * b; }, "as the bare reads and write");
    benchrows::sides("the refresh with nothing to write, to the lines", counts[4], counts[2], 0,
                     [](long long r, long long) { return r == 0; }, "no line changed");
    benchrows::sides("the refresh after a tenth changed, to the lines", counts[5], counts[2], all / 10,
                     [](long long r, long long b) { return 10 * r == b; }, "a tenth of the lines changed");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    env().trans.reset();
    env().conn.reset();
    env().raw.reset();
    env().db.reset();
    return benchrows::exitcode();
}
