// Saving a sales return against its invoice. Needs the test server: run
// through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/salesreturnsave_bench
// A 50-line return saved by the document module (the invoice locked, what
// is still returnable read, the goods back into the sold lots, postings,
// journal, the paid-in-full test, the datasets applied) beside the same
// rows written by a bare batch of statements; the last line prints the
// ratio (aim: below 3).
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

constexpr int kLines = 50;

struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tsalesdocmodule> sale, back;
    QString invoice;
    // Counts the bare batches. It is raised before use, so the ids run BARE-1, BARE-2 and so on,
    // and no two batches share a salesid.
    int bare = 0;
};

tsalescontext context()
{
    tsalescontext c;
    c.userid = QStringLiteral("bench");
    c.right = [](const QString &id) {
        return id == QStringLiteral("053018") || id == QStringLiteral("054013") || id == QStringLiteral("053022")
                   ? QVariant(true)
                   : QVariant();
    };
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
    e.raw->exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,pricelevel,receivableacc,"
                "salesdiscacc,rewardacc) values ('C1','Toko Maju',1,0,0,1,1,'12.001','41.004','52.001')");
    e.raw->exec("insert into product (id,name,defunit,isactive,category,salesprice1,netpurchase,costprice,taxtype,"
                "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,salesreturnacc) select concat('P',seq),"
                "concat('Product ',seq),'PCS',1,0,1000,600,600,1,'13.001','51.001','41.001','41.003','21.002','41.006' "
                "from seq_0_to_" + std::to_string(kLines));
    // each product in two lots, so every returned line goes back into the later one
    for (const char *lot : {"A", "B"})
        e.raw->exec(std::string("insert into inventory (transid,transdate,division,departement,productid,invin,"
                                "invvalue,reference,datereference,transtype) select 'OPEN") + lot +
                    "','2026-01-01','HO','WH',concat('P',seq),5000,600,'OPEN" + lot + "','202601010000000" +
                    (lot[0] == 'A' ? "0" : "1") + "',99 from seq_0_to_" + std::to_string(kLines));
    e.raw->exec("set foreign_key_checks=1");
    // create table like copies columns and indexes, so the bare journal rows cost what rows in
    // journaltrans would while staying out of it. The other bare rows do go into the tables the
    // module uses.
    e.raw->exec("create table barejournal like journaltrans");
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    // the invoice: 50 lines of 8000 pieces, from both lots
    e.sale = std::make_unique<tsalesdocmodule>(*salestransmode(1), e.conn.get(), e.trans.get(), context());
    e.sale->openlists();
    e.sale->openlist();
    tsalesdocmodule &d = *e.sale;
    d.newdocument();
    d.choosedivision(QStringLiteral("HO"));
    d.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C1"));
    d.entercustomer();
    for (int i = 0; i < kLines; ++i) {
        d.newline();
        QString code = QStringLiteral("P%1").arg(i);
        d.checkproduct(code);
        d.enterproduct(code);
        // Each product has two lots of 5000, so 8000 uses up lot A and takes 3000 from lot B. It
        // also leaves far more to return than main's rounds use: 20 rounds write one returned
        // piece a line on each side, 40 in all.
        d.enterqty(8000, true);
        if (!d.postline())
            throw std::runtime_error("line refused");
    }
    if (!d.save())
        throw std::runtime_error("the invoice was not saved: " + d.error().toStdString());
    e.invoice = d.sqlsales->fieldByName(QStringLiteral("salesid"))->asString();
    e.back = std::make_unique<tsalesdocmodule>(salesreturnmode(), e.conn.get(), e.trans.get(), context());
    e.back->openlists();
    // limit 0 returns the header columns without rows, so the invoice just saved is not loaded
    // into the return's header list.
    e.back->sqlsales->setSql(e.back->sqlsales->sql() + QStringLiteral(" limit 0"));
    e.back->openlist();
    return e;
}

// A new return of one piece of every line, entered but not saved.
void enterreturn()
{
    Env &e = env();
    tsalesdocmodule &r = *e.back;
    // Each save needs a return of its own, so this starts a new document on the one module object;
    // savereturn() then stores it once.
    r.newdocument();
    r.choosedivision(QStringLiteral("HO"));
    r.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C1"));
    r.entercustomer();
    r.sqlsales->fieldByName(QStringLiteral("salesidref"))->setAsString(e.invoice);
    kit::DataSet *l = r.sqlsalesdetail;
    for (int i = 0; i < kLines; ++i) {
        r.newline();
        // The fields are set directly rather than through checkproduct() and enterqty(), so the
        // amounts have to agree by hand: 1 piece at 1000 is 1000 gross, and with 110 tax 1110 net.
        // A change of quantity or price must be carried through all of them.
        const auto set = [&](const char *f, const QVariant &v) { l->fieldByName(QString::fromLatin1(f))->setValue(v); };
        set("productid", QStringLiteral("P%1").arg(i));
        set("snproduct", QString());
        set("unit", QStringLiteral("PCS"));
        set("departement", QStringLiteral("WH"));
        set("returnqty", 1.0);
        set("price", 1000.0);
        set("grossamount", 1000.0);
        set("taxid", 1);
        set("returntax", 110.0);
        set("netamount", 1110.0);
        set("percentdisc", QString());
        l->post();
    }
    // The lines were posted straight to the dataset, so the document's summary is worked out here,
    // after the last one.
    r.getsummary();
}

void savereturn()
{
    // A refused save throws, so it cannot enter the timing as a quick one.
    if (!env().back->save())
        throw std::runtime_error("save failed: " + env().back->message().toStdString() + " " +
                                 env().back->error().toStdString());
}

// The same rows as statements of their own: header, lines, stock rows and
// journal lines, in one transaction.
void barebatch()
{
    Env &e = env();
    kit::tmysqlconnection &c = *e.conn;
    const std::string id = "BARE-" + std::to_string(++e.bare), inv = e.invoice.toStdString();
    auto run = [&](const std::string &sql) { c.execute(QByteArray::fromStdString(sql)); };
    // Without it each insert would commit on its own under autocommit, and a slower bare side
    // would make the ratio look better. The statement also commits a transaction still open on
    // this connection, which the module shares, so the module must be done with its own.
    run("START TRANSACTION");
    run("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,rateused,"
        "division,usercreate) values ('" + id + "','" + inv + "',curdate(),curtime(),1,'C1','IDR',1,1,'HO','bench')");
    // Two statements a line: with the header and five journal rows that makes 1 + 2 * 50 + 5 = 106
    // inserts, each sent by itself.
    for (int i = 0; i < kLines; ++i) {
        const std::string p = "P" + std::to_string(i);
        run("insert into salesdetail (transdate,salesid,salesidref,productid,snproduct,salesqty,returnqty,unit,price,"
            "grossamount,taxid,salestax,returntax,percentdisc,valuedisc,netamount,cogs,memo,departement,usercreate,"
            "useredit) values (now(),'" + id + "','" + inv + "','" + p + "','',0,1,'PCS',1000,1000,1,0,110,'',0,1110,"
            "600,'-','WH','bench','')");
        // Books the piece back into lot B: the reference and datereference repeat those of its
        // opening row in env() and must change together with them.
        run("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
            "invvalue,reference,datereference,transtype,memo,usercreate,useredit,isempty) values ('" + id +
            "',now(),'HO','WH','','" + p + "','',1,0,600,'OPENB','2026010100000001',4,'-','bench','',0)");
    }
    // The five rows carry debit 1 and credit 0, so they do not balance; they are there for the
    // cost of writing them.
    for (const char *acc : {"12.001", "13.001", "21.002", "41.006", "51.001"})
        run("insert into barejournal (jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,usercreate) "
            "values ('" + id + "',now(),'-','" + std::string(acc) + "',1,0,'HO','Sales Return','bench')");
    run("COMMIT");
}

void BM_SaveReturn50Lines(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        enterreturn();
        state.ResumeTiming();
        savereturn();
    }
}
// A fixed count of 20 keeps the library from choosing one by measured time, which leaves out the
// paused entry work and could make the run long.
BENCHMARK(BM_SaveReturn50Lines)->Unit(benchmark::kMillisecond)->Iterations(20);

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
    const int rounds = 20;
    double save = 0, bare = 0;
    for (int k = 0; k < rounds; ++k) {
        // Entered once a round and outside both timers. The first call also builds the fixture
        // through env().
        enterreturn();
        for (int side = 0; side < 2; ++side) {
            // Even rounds run the module first, odd rounds the bare batch: k = 1 with side 0 gives
            // true == false, so module is false. The module's turn comes once a round, which
            // matches the one return entered.
            const bool module = (side == 0) == (k % 2 == 0);
            const double t0 = wallNow();
            module ? savereturn() : barebatch();
            (module ? save : bare) += wallNow() - t0;
        }
    }
    std::printf("%d-line return: module save %.1f ms, bare batch %.1f ms; ratio %.2f (aim below 3)%s\n", kLines,
                save / rounds * 1e3, bare / rounds * 1e3, save / bare, save / bare < 3 ? "" : "  OVER THE AIM");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The fixture is static and would be destroyed after app, so it is released here, users before
    // what they use: modules, transaction, connection, then the raw connection and the database.
    env().back.reset();
    env().sale.reset();
    env().trans.reset();
    env().conn.reset();
    env().raw.reset();
    env().db.reset();
    return 0;
}
