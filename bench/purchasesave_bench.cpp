// Saving a purchase invoice of 50 lines by the purchase module (stock in,
// cost prices, postings, journal, the datasets applied) beside the same
// rows written by a bare batch of statements; the line printed gives the
// ratio (aim: 1.5). The ledger holds --ledger rows (1,000,000 by default)
// of 1,000 other products' history first. Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/purchasesave_bench
#include "app/companyconnection.h"
#include "bench/benchledger.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "purchasing/purchasemodes.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The products P0 to P49 are entered by number, so env() has to insert at least this many; its
// sequence from 0 to kLines gives one more.
constexpr int kLines = 50;
// Read when env() first runs, so main must take the argument before anything calls env().
long ledgerrows = 1000000;

// The later members work on the earlier ones: doc holds on to conn and trans, and trans to conn.
// They have to be released from the bottom up, as main does.
struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tpurchasedocmodule> doc;
    // Number of the last bare purchase, shared by the ratio loop and the benchmark so that no
    // purchase id comes twice.
    int bare = 0;
};

// Builds the company on the first call and hands out the same one afterwards. The filling can take
// long, so the first call should stay outside any timed stretch; main makes it through the first
// enterpurchase.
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
    // The cost price of 600 is the price the bare batch writes for its lines.
    e.raw->exec("insert into product (id,name,defunit,groupunit,isactive,category,costprice,taxtype,inventoryacc,taxacc) "
                "select concat('P',seq),concat('Product ',seq),'PCS','PCS',1,0,600,1,'13.001','21.004' from seq_0_to_" +
                std::to_string(kLines));
    zbench::fillotherledger(*e.raw, ledgerrows);
    // Takes over the columns and indexes of journaltrans but no rows. The bare batch posts here,
    // so its journal lines stay out of the real journal.
    e.raw->exec("create table barejournal like journaltrans");
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    tdoccontext c;
    c.userid = QStringLiteral("bench");
    // Grants a single right and answers an invalid QVariant for any other id.
    c.right = [](const QString &id) { return id == QStringLiteral("033013") ? QVariant(true) : QVariant(); };
    c.units = {{QStringLiteral("PCS"), 1, {}, {}}};
    tpurchasesettings s;
    s.defcurrency = QStringLiteral("IDR");
    e.doc = std::make_unique<tpurchasedocmodule>(purchasemode, purchaseinvoicekind, e.conn.get(), e.trans.get(), c, s);
    e.doc->openlists();
    // Has to come after openlists and before openlist. The list then opens with its columns but
    // without rows, so the purchases saved in earlier rounds do not make it longer.
    e.doc->sqlpurchase->setSql(e.doc->sqlpurchase->sql() + QStringLiteral(" limit 0"));
    e.doc->openlist();
    return e;
}

// A new purchase of 50 lines, entered but not saved.
void enterpurchase()
{
    tpurchasedocmodule &d = *env().doc;
    d.newdocument();
    d.choosedivision(QStringLiteral("HO"));
    d.entersupplier(QStringLiteral("S1"));
    kit::DataSet *l = d.sqlpurchasedetail;
    // Each line gets its product first, then the quantity of 2, then calcdisc, and is posted last,
    // so that the discount is worked out with the quantity in place.
    for (int i = 0; i < kLines; ++i) {
        d.newline();
        QString code = QStringLiteral("P%1").arg(i);
        d.checkproduct(code);
        l->fieldByName(QStringLiteral("productid"))->setAsString(code);
        d.enterproduct(code);
        l->fieldByName(QStringLiteral("purchaseqty"))->setAsFloat(2);
        d.calcdisc();
        // A refused line ends the run; otherwise a shorter purchase would be timed against the
        // full bare batch.
        if (!d.postline())
            throw std::runtime_error("line refused");
    }
}

// Saves the document that enterpurchase left open, so each call needs an enterpurchase before it.
// Entering is kept apart so that it can stay out of the timing.
void savepurchase()
{
    if (!env().doc->save())
        throw std::runtime_error("save failed: " + env().doc->result().detail.toStdString());
}

// The same rows as statements of their own: header, lines, stock rows with
// their lots, cost prices, journal lines and the purchase's kept amounts, in
// one transaction.
void barebatch()
{
    Env &e = env();
    kit::tmysqlconnection &c = *e.conn;
    const std::string id = "BARE-" + std::to_string(++e.bare);
    // Sends the text over the same connection the module uses, so both sides have the same session
    // and the same way to the server.
    auto run = [&](const std::string &sql) { c.execute(QByteArray::fromStdString(sql)); };
    // One transaction spans 205 statements: the header, four for each of the 50 lines, three
    // journal lines and the kept amounts. With autocommit each of them would otherwise be
    // committed by itself, and the bare side would pay for 205 commits.
    run("START TRANSACTION");
    run("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,supplierid,currtrans,"
        "ratedefault,rateused,division,usercreate) values ('" + id + "','" + id + "',curdate(),curtime(),0,'S1','IDR',"
        "1,1,'HO','bench')");
    for (int i = 0; i < kLines; ++i) {
        const std::string p = "P" + std::to_string(i);
        // Two pieces at 600 make 1200 gross; with 132 tax the net amount is 1332.
        run("insert into purchasedetail (transdate,purchaseid,purchaseidref,productid,snproduct,purchaseqty,unit,price,"
            "grossamount,taxid,purchasetax,percentdisc,valuedisc,netamount,memo,departement,usercreate,useredit) "
            "values (now(),'" + id + "','" + id + "','" + p + "','',2,'PCS',600,1200,1,132,'',0,1332,'-','WH','bench','')");
        run("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
            "invvalue,reference,datereference,transtype,memo,usercreate,useredit,isempty) values ('" + id +
            "',now(),'HO','WH','S1','" + p + "','',2,0,600,'" + id + "','2026010100000000',1,'-','bench','',0)");
        run("insert into stocklot (productid,division,departement,snproduct,supplier,reference,datereference,balance,"
            "ordered,received,consigned,rowcount,invvalue,firstdate,lastdate,isopen,drawn) values ('" + p +
            "','HO','WH','','S1','" + id + "','2026010100000000',2,0,0,0,1,600,now(),now(),1,0)");
        // These are amounts per piece: the line's tax of 132 over 2 pieces is 66, and 600 plus 66
        // gives 666.
        run("update product set costprice=600,purchasedisc=0,purchasetax=66,netpurchase=666,supplier='S1' where id='" +
            p + "'");
    }
    // Three rows per purchase, one for each account, however many lines the purchase has.
    for (const char *acc : {"13.001", "21.004", "21.002"})
        run("insert into barejournal (jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,usercreate) "
            "values ('" + id + "',now(),'-','" + std::string(acc) + "',1,0,'HO','Purchase','bench')");
    // The sum is 50 lines of 1332 each, so 66600 has to change along with kLines or the line
    // amounts.
    run("insert into purchasebalance (purchaseid,sumsold,sumreturned,sumothers,sumpayment,lastdate) values ('" + id +
        "',66600,0,0,0,curdate())");
    run("COMMIT");
}

void BM_SavePurchase50Lines(benchmark::State &state)
{
    for (auto _ : state) {
        // Entering the 50 lines happens with the clock stopped; the time reported is that of the
        // save alone.
        state.PauseTiming();
        enterpurchase();
        state.ResumeTiming();
        savepurchase();
    }
}
BENCHMARK(BM_SavePurchase50Lines)->Unit(benchmark::kMillisecond);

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
    zbench::takeledgerarg(argc, argv, ledgerrows);
    benchmark::Initialize(&argc, argv);
    // the two sides alternately, so a busy machine weighs on both alike
    const int rounds = 20;
    double save = 0, bare = 0;
    for (int k = 0; k < rounds; ++k) {
        // Entered before either side's clock starts. In odd rounds the bare batch goes first and
        // the entered purchase waits until the module's turn.
        enterpurchase();
        for (int side = 0; side < 2; ++side) {
            // Even rounds time the module first, odd rounds the bare batch, so neither side always
            // has the place after the other.
            const bool module = (side == 0) == (k % 2 == 0);
            const double t0 = wallNow();
            module ? savepurchase() : barebatch();
            (module ? save : bare) += wallNow() - t0;
        }
    }
    std::printf("%d-line purchase at a ledger of %ld rows: module save %.1f ms, bare batch %.1f ms; ratio %.2f "
                "(aim 1.5)%s\n",
                kLines, ledgerrows, save / rounds * 1e3, bare / rounds * 1e3, save / bare,
                save / bare <= 1.5 ? "" : "  OVER THE AIM");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Released here, in reverse order of creation, while the application object still exists; the
    // static Env itself is destroyed only after main has returned.
    env().doc.reset();
    env().trans.reset();
    env().conn.reset();
    env().raw.reset();
    env().db.reset();
    return 0;
}
