// Saving a delivery order. Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/deliverysave_bench
// A 50-line delivery order saved by the document module (the products
// locked, the lots read, the goods taken out oldest lot first across two
// lots, the datasets applied) beside the same rows written by a bare batch
// of statements; the last line prints the ratio (aim: below 3).
#include "app/companyconnection.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "sales/engine/salesdocmodule.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Compares saving a delivery order through the document module with writing like rows by plain
// statements on the same connection. Each save needs a fresh document, so enterdelivery() runs
// before savedelivery() and stays outside the clock; barebatch() needs no preparation. Both sides
// commit, so the tables grow and the stock shrinks from round to round. main() runs its own
// alternating rounds first and the library's benchmarks after them, on the same database.
constexpr int kLines = 50;

// Each member is built on those above it: trans on conn, doc on both. Taking them down has to go
// the other way round. bare numbers the bare documents.
struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tsalesdocmodule> doc;
    int bare = 0;
};

tsalescontext context()
{
    tsalescontext c;
    c.userid = QStringLiteral("bench");
    // Grants a single right and answers every other question with an invalid QVariant, which is
    // not the same as false.
    c.right = [](const QString &id) { return id == QStringLiteral("052014") ? QVariant(true) : QVariant(); };
    c.defcurrency = QStringLiteral("IDR");
    c.units = {{QStringLiteral("PCS"), 1, {}, {}}, {QStringLiteral("BOX"), 12, QStringLiteral("PCS"), {}}};
    return c;
}

Env &env()
{
    static Env e;
    if (e.db)
        return e;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    e.raw->exec("set foreign_key_checks=0");
    e.raw->exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,pricelevel) values "
                "('C1','Toko Maju',1,0,0,1,1)");
    // The sequence starts at 0, giving P0 to P50; the document lines use P0 to P49.
    e.raw->exec("insert into product (id,name,defunit,isactive,category,salesprice1,netpurchase,costprice,taxtype) "
                "select concat('P',seq),concat('Product ',seq),'PCS',1,0,1000,600,600,1 from seq_0_to_" +
                std::to_string(kLines));
    // each product in many small lots: every line draws from two of them
    for (int lot = 0; lot < 40; ++lot)
        e.raw->exec("insert into inventory (transid,transdate,division,departement,productid,invin,invvalue,"
                    "reference,datereference,transtype) select 'OPEN" + std::to_string(lot) +
                    "','2026-01-01','HO','WH',concat('P',seq),3,600,'OPEN" + std::to_string(lot) + "','20260101" +
                    std::to_string(10000000 + lot) + "',99 from seq_0_to_" + std::to_string(kLines));
    // Only this session had the checks off. The measured connection opens afterwards with its own
    // settings, so both sides are timed under the same ones.
    e.raw->exec("set foreign_key_checks=1");
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    e.doc = std::make_unique<tsalesdocmodule>(deliveryordermode(), e.conn.get(), e.trans.get(), context());
    e.doc->openlists();
    // Has to come before openlist(): the list then opens without rows, and the documents saved
    // along the way do not make it longer and slower.
    e.doc->sqlsales->setSql(e.doc->sqlsales->sql() + QStringLiteral(" limit 0"));
    e.doc->openlist();
    return e;
}

// A new delivery order of four pieces of every product, entered, not saved.
void enterdelivery()
{
    tsalesdocmodule &d = *env().doc;
    d.newdocument();
    d.choosedivision(QStringLiteral("HO"));
    // The customer is set in the header before entercustomer(), which takes no argument and so has
    // to find him there.
    d.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C1"));
    d.sqlsales->fieldByName(QStringLiteral("shipment"))->setValue(1);
    d.entercustomer();
    kit::DataSet *l = d.sqlsalesdetail;
    for (int i = 0; i < kLines; ++i) {
        d.newline();
        const auto set = [&](const char *f, const QVariant &v) { l->fieldByName(QString::fromLatin1(f))->setValue(v); };
        set("productid", QStringLiteral("P%1").arg(i));
        set("unit", QStringLiteral("PCS"));
        set("departement", QStringLiteral("WH"));
        set("salesqty", 4.0);
        set("price", 1000.0);
        // Each line is closed before the next one is begun with newline().
        l->post();
    }
    // Comes after the last line, when all of them are posted: 50 lines of 4 pieces at 1,000 make
    // 200,000 before tax.
    d.getsummary();
}

// save() reports failure by its return value. Throwing here stops the run, so that a refused save
// is not timed as a quick one.
void savedelivery()
{
    if (!env().doc->save())
        throw std::runtime_error("save failed: " + env().doc->message().toStdString() + " " +
                                 env().doc->error().toStdString());
}

// The same rows as statements of their own: header, lines and two stock
// rows a line, in one transaction.
void barebatch()
{
    Env &e = env();
    kit::tmysqlconnection &c = *e.conn;
    // The counter lives in Env and is shared by main() and the benchmark, so BARE-1, BARE-2 and so
    // on never repeat within a run.
    const std::string id = "BARE-" + std::to_string(++e.bare);
    auto run = [&](const std::string &sql) { c.execute(QByteArray::fromStdString(sql)); };
    run("START TRANSACTION");
    run("insert into deliveryorder (salesid,orderid,salesdate,salestime,kind,customerid,currtrans,ratedefault,rateused,"
        "division,shipment,usercreate) values ('" + id + "','',curdate(),curtime(),0,'C1','IDR',1,1,'HO',1,'bench')");
    // Every line sends one detail row and two stock rows, so with the header a batch is 151
    // inserts between START TRANSACTION and COMMIT.
    for (int i = 0; i < kLines; ++i) {
        const std::string p = "P" + std::to_string(i);
        run("insert into deliveryorderdetail (transdate,salesid,productid,snproduct,salesqty,unit,price,taxid,"
            "percentdisc,valuedisc,memo,departement,reward,usercreate,useredit) values (now(),'" + id + "','" + p +
            "','',4,'PCS',1000,1,'',0,'-','WH',0,'bench','')");
        // Four pieces split as the module's first save splits them: the oldest lot gives its 3 and
        // the next one the last piece. Here both rows name lot OPEN0, whose datereference is the
        // one written below.
        for (const char *take : {"3", "1"})
            run("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                "invout,invvalue,reference,datereference,transtype,memo,usercreate,useredit,isempty) values ('" + id +
                "',now(),'HO','WH','','" + p + "','',0," + take + ",600,'OPEN0','2026010110000000',17,'-','bench',"
                "'',0)");
    }
    run("COMMIT");
}

void BM_SaveDelivery50Lines(benchmark::State &state)
{
    for (auto _ : state) {
        // Entering the document is left out of the measurement, so that only the save is compared
        // with the batch.
        state.PauseTiming();
        enterdelivery();
        state.ResumeTiming();
        savedelivery();
    }
}
// The count is fixed because each save uses up stock. A product starts with 40 lots of 3, 120
// pieces; the ten rounds in main() take 40 by saves and 40 by bare batches, and these ten
// iterations take the remaining 40. More rounds, iterations or pieces need more lots.
BENCHMARK(BM_SaveDelivery50Lines)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BareBatch50Lines(benchmark::State &state)
{
    for (auto _ : state)
        barebatch();
}
BENCHMARK(BM_BareBatch50Lines)->Unit(benchmark::kMillisecond);

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // the two sides alternately, so a busy machine weighs on both alike
    const int rounds = 10;
    double save = 0, bare = 0;
    for (int k = 0; k < rounds; ++k) {
        // Done before either clock starts. In odd rounds the entered document waits unsaved while
        // the bare batch runs first.
        enterdelivery();
        for (int side = 0; side < 2; ++side) {
            const bool module = (side == 0) == (k % 2 == 0);
            const double t0 = wallNow();
            module ? savedelivery() : barebatch();
            (module ? save : bare) += wallNow() - t0;
        }
    }
    std::printf("%d-line delivery order: module save %.1f ms, bare batch %.1f ms; ratio %.2f (aim below 3)%s\n",
                kLines, save / rounds * 1e3, bare / rounds * 1e3, save / bare, save / bare < 3 ? "" : "  OVER THE AIM");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The module goes first, as it works on the transaction and the connection; the database goes
    // last, when no connection to it is left.
    env().doc.reset();
    env().trans.reset();
    env().conn.reset();
    env().raw.reset();
    env().db.reset();
    return 0;
}
