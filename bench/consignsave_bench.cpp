// Saving a consignment purchase of 50 lines by its module (the layers in,
// the prices, the datasets applied, under the products' lock) beside the
// same rows written by a bare batch of statements; the line printed gives
// the ratio (aim: below 3). Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/consignsave_bench
#include "app/companyconnection.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "consignment/consignmodes.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Times the consignment module's save of an entered purchase against the same kinds of rows sent
// as single statements over the same connection. env() sets up the database and module once;
// enterpurchase() fills a new document, which savepurchase() then stores, so each save needs an
// entry before it. main() first runs its own alternating rounds for the printed ratio and then the
// library's benchmarks, all adding documents to the same database. Entry is kept out of the timing
// on both paths.
constexpr int kLines = 50;

// doc is built on the raw pointers of conn and trans and must be released before them. The counter
// bare numbers the batches so that each gets an id of its own.
struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tconsignpurchasemodule> doc;
    int bare = 0;
};

// Builds on the first call only. main() reaches it through enterpurchase() before it starts the
// clock, so the setup is not timed.
Env &env()
{
    static Env e;
    if (e.db)
        return e;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    e.raw->exec("insert into supplier (id,name,suppliergroup,isactive,payableacc,downpaymentacc,rewardacc,"
                "purchasediscacc,gainlosspayableacc) values ('S1','Supplier',"
                "'GENERAL',1,'21.002','14.002','42.003','42.002','42.004')");
    // The sequence includes both ends, giving P0 to P50; the entered lines use P0 to P49. The cost
    // price of 600 is the price barebatch() writes out.
    e.raw->exec("insert into product (id,name,defunit,groupunit,isactive,category,costprice,taxtype,inventoryacc,taxacc) "
                "select concat('P',seq),concat('Product ',seq),'PCS','PCS',1,0,600,1,'13.001','21.004' from seq_0_to_" +
                std::to_string(kLines));
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    tdoccontext c;
    c.userid = QStringLiteral("bench");
    c.right = [](const QString &id) { return id == QStringLiteral("033013") ? QVariant(true) : QVariant(); };
    c.units = {{QStringLiteral("PCS"), 1, {}, {}}};
    tconsignsettings s;
    s.defcurrency = QStringLiteral("IDR");
    e.doc = std::make_unique<tconsignpurchasemodule>(consignpurchasemode, e.conn.get(), e.trans.get(), c, s);
    e.doc->openlists();
    // Opens the purchase list empty, so its size does not grow with the purchases saved. This has
    // to happen before openlist() runs the statement, and it relies on that statement ending where
    // a limit clause may follow.
    e.doc->sqlpurchase->setSql(e.doc->sqlpurchase->sql() + QStringLiteral(" limit 0"));
    e.doc->openlist();
    return e;
}

// A new consignment purchase of 50 lines, entered but not saved.
void enterpurchase()
{
    // Follows the order of entry by hand: the field is set first, then the matching enter method
    // is called with the same value. A refused line throws, so a purchase with fewer than 50 lines
    // is never timed.
    tconsignpurchasemodule &d = *env().doc;
    d.newdocument();
    d.choosedivision(QStringLiteral("HO"));
    d.sqlpurchase->fieldByName(QStringLiteral("supplierid"))->setAsString(QStringLiteral("S1"));
    d.entersupplier(QStringLiteral("S1"));
    kit::DataSet *l = d.sqlpurchasedetail;
    for (int i = 0; i < kLines; ++i) {
        d.newline();
        const QString code = QStringLiteral("P%1").arg(i);
        l->fieldByName(QStringLiteral("productid"))->setAsString(code);
        d.enterproduct(code);
        d.enterqty(2);
        if (!d.postline())
            throw std::runtime_error("line refused");
    }
}

// Throws with the module's own detail when the save is refused, so a failed save does not count as
// a fast one.
void savepurchase()
{
    if (!env().doc->save())
        throw std::runtime_error("save failed: " + env().doc->result().detail.toStdString());
}

// The same rows as statements of their own: header, lines, stock rows and
// prices, in one transaction.
void barebatch()
{
    // Sends 153 statements one at a time: the start, one header, three for each of the 50 lines,
    // and the commit.
    Env &e = env();
    kit::tmysqlconnection &c = *e.conn;
    const std::string id = "BARE-" + std::to_string(++e.bare);
    auto run = [&](const std::string &sql) { c.execute(QByteArray::fromStdString(sql)); };
    run("START TRANSACTION");
    run("insert into purchaseconsign (purchaseid,purchaseidref,purchasedate,purchasetime,kind,supplierid,currtrans,"
        "ratedefault,rateused,division,usercreate) values ('" + id + "','" + id + "',curdate(),curtime(),0,'S1','IDR',"
        "1,1,'HO','bench')");
    for (int i = 0; i < kLines; ++i) {
        const std::string p = "P" + std::to_string(i);
        // The amounts are worked out beforehand: 2 pieces at 600 make 1200 gross, and tax of 66
        // each makes 132, so 1332 net.
        run("insert into purchaseconsigndetail (transdate,purchaseid,purchaseidref,productid,snproduct,purchaseqty,unit,"
            "price,grossamount,taxid,purchasetax,netamount,memo,departement,usercreate,useredit) values (now(),'" + id +
            "','" + id + "','" + p + "','',2,'PCS',600,1200,1,132,1332,'-','WH','bench','')");
        run("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
            "invvalue,reference,datereference,transtype,memo,usercreate,useredit,isempty) values ('" + id +
            "',now(),'HO','WH','S1','" + p + "','',2,0,600,'" + id + "','2026010100000000',19,'-','bench','',0)");
        // MariaDB by default assigns from left to right in a single-table update, so netpurchase
        // uses the new cost and tax: 600 + 66 = 666 where purchasedisc is 0. Moving it to the
        // front would use the old values.
        run("update product set costprice=600,purchasetax=66,netpurchase=costprice-purchasedisc+purchasetax,"
            "salesprice1=0,supplier='S1' where id='" + p + "'");
    }
    run("COMMIT");
}

void BM_SaveConsignPurchase50Lines(benchmark::State &state)
{
    for (auto _ : state) {
        // Entering the lines is module work too, but only the save is compared, so the clock
        // stands still meanwhile.
        state.PauseTiming();
        enterpurchase();
        state.ResumeTiming();
        savepurchase();
    }
}
BENCHMARK(BM_SaveConsignPurchase50Lines)->Unit(benchmark::kMillisecond);

void BM_BareBatch50Lines(benchmark::State &state)
{
    for (auto _ : state)
        barebatch();
}
BENCHMARK(BM_BareBatch50Lines)->Unit(benchmark::kMillisecond);

// Seconds on a steady clock; only the difference between two calls means anything.
double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // the two sides alternately, so a busy machine weighs on both alike
    const int rounds = 20;
    double save = 0, bare = 0;
    for (int k = 0; k < rounds; ++k) {
        // Entered before either side starts, so in odd rounds the purchase waits unsaved while the
        // bare batch runs.
        enterpurchase();
        for (int side = 0; side < 2; ++side) {
            // Even rounds run the module first, odd rounds the batch: for k = 1 and side 0 the
            // test is true == false, which picks the batch.
            const bool module = (side == 0) == (k % 2 == 0);
            const double t0 = wallNow();
            module ? savepurchase() : barebatch();
            (module ? save : bare) += wallNow() - t0;
        }
    }
    // Both totals cover 20 rounds, so their quotient is also the ratio of the averages. Missing
    // the aim only marks the line; the exit status stays 0.
    std::printf("%d-line consignment purchase: module save %.1f ms, bare batch %.1f ms; ratio %.2f (aim below 3)%s\n", kLines,
                save / rounds * 1e3, bare / rounds * 1e3, save / bare, save / bare < 3 ? "" : "  OVER THE AIM");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Dependents go first, and the database last because env() would build a new one if called
    // once db is empty.
    env().doc.reset();
    env().trans.reset();
    env().conn.reset();
    env().raw.reset();
    env().db.reset();
    return 0;
}
