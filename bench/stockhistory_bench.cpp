// What the history of the stock ledger costs a save. Needs the test server:
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/stockhistory_bench [rounds]
// The 50 products a 50-line invoice sells have 0, 400, 4,000 and 40,000
// ledger rows of history each (closed lots of ten rows: one in, nine out),
// then one open lot; 1,000 other products fill the ledger to 1,000,000 rows
// (at 40,000 a product the sold ones alone have 2,000,000). At each stage, interleaved with the same bare batch of
// statements (header, lines, stock rows, journal lines):
// - the invoice saved by the document module;
// - FIFO stock out of the invoice's lines as the save does it (the lots of
//   its products at once, then each line), wall and client CPU time.
// The last lines compare each ratio at the most history with the ratio at
// none (aim: no more than 1.2 times; save at most 2x the bare batch, FIFO
// wall 1.5x, FIFO client CPU 3x).
// The ledger's rows and what each side wrote are counted and printed at
// every stage; the bench fails when they are not what the stage declares.
// ZOMREL_BENCH_SMALL=1 runs a tenth of the ledger and of each history (a
// small run to try the bench itself).
#include "app/companyconnection.h"
#include "bench/benchrows.h"
#include "ledger/stock/fifostock.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "sales/engine/salesdocmodule.h"
#include "support/templatedb.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 50;
constexpr int kSold = kLines;    // products the invoice sells, one a line
constexpr int kOthers = 1000;    // products of the rest of the ledger
const bool kSmall = !qEnvironmentVariableIsEmpty("ZOMREL_BENCH_SMALL");
const long kLedger = kSmall ? 100000 : 1000000; // ledger rows at least, at every stage

struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tsalesdocmodule> doc;
    UnitList units;
    int bare = 0;
};

Env &env()
{
    static Env e;
    if (e.db)
        return e;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    e.raw->exec("set foreign_key_checks=0");
    e.raw->exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,pricelevel,receivableacc) "
                "values ('C1','Toko Maju',1,0,0,1,1,'12.001')");
    e.raw->exec("insert into product (id,name,defunit,isactive,category,salesprice1,netpurchase,taxtype,inventoryacc,"
                "cogsacc,salesacc,salesdiscacc,taxacc) select concat('P',seq),concat('Product ',seq),'PCS',1,0,1000,"
                "600,1,'13.001','51.001','41.001','41.003','21.002' from seq_0_to_" +
                std::to_string(kSold - 1));
    e.raw->exec("insert into product (id,name,defunit,isactive,category) select concat('F',seq),concat('Other ',seq),"
                "'PCS',1,0 from seq_0_to_" +
                std::to_string(kOthers - 1));
    e.raw->exec("set foreign_key_checks=1");
    e.raw->exec("create table barejournal like journaltrans");
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    e.units = {{QStringLiteral("PCS"), 1, {}, {}}};
    tsalescontext c;
    c.userid = QStringLiteral("bench");
    c.right = [](const QString &id) { return id == QStringLiteral("053018") ? QVariant(true) : QVariant(); };
    c.defcurrency = QStringLiteral("IDR");
    c.units = e.units;
    e.doc = std::make_unique<tsalesdocmodule>(*salestransmode(1), e.conn.get(), e.trans.get(), c);
    e.doc->openlists();
    e.doc->sqlsales->setSql(e.doc->sqlsales->sql() + QStringLiteral(" limit 0"));
    e.doc->openlist();
    return e;
}

// The ledger of a stage: `history` rows on each sold product, the rest of
// the million on the others, one open lot per sold product. One statement,
// so that the lot table is filled once.
void fillledger(long history)
{
    Env &e = env();
    e.raw->exec("truncate table inventory");
    const long sold = history * kSold, rest = std::max(0L, kLedger - sold);
    // row k of a product: lot k div 10, its first row the lot's way in
    auto rows = [](const std::string &product, const std::string &k) {
        return "select concat('H'," + k + " div 10),'2025-01-01'+interval (" + k + ") minute,'HO','WH','S1'," +
               product + ",'',if(" + k + "%10=0,9,0),if(" + k + "%10=0,0,1),600,concat('H'," + k +
               " div 10),concat('2025',lpad(" + k + " div 10,12,'0')),if(" + k + "%10=0,1,3)";
    };
    std::string sql = "insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                      "invin,invout,invvalue,reference,datereference,transtype) ";
    std::vector<std::string> parts;
    if (sold > 0)
        parts.push_back(rows("concat('P',seq%" + std::to_string(kSold) + ")", "(seq div " + std::to_string(kSold) + ")") +
                        " from seq_0_to_" + std::to_string(sold - 1));
    if (rest > 0)
        parts.push_back(rows("concat('F',seq%" + std::to_string(kOthers) + ")",
                             "(seq div " + std::to_string(kOthers) + ")") +
                        " from seq_0_to_" + std::to_string(rest - 1));
    parts.push_back("select 'OPEN','2026-01-01','HO','WH','',concat('P',seq),'',1000000000,0,600,'OPEN',"
                    "'2026010100000000',99 from seq_0_to_" +
                    std::to_string(kSold - 1));
    for (size_t i = 0; i < parts.size(); ++i)
        sql += (i ? " union all " : "") + parts[i];
    e.raw->exec(sql);
    e.raw->exec("analyze table inventory");
    e.raw->value("select count(*) from inventory"); // warm
    // The stage is timed once the server has written the fill out: while
    // it still flushes a million new rows, every write of the first
    // rounds (the bare batch's most of all) waits behind that work, and the
    // stage with no history, measured first, compared a slowed baseline.
    for (int i = 0; i < 240; ++i) {
        const std::string dirty = e.raw->value("select variable_value from information_schema.global_status where "
                                               "variable_name='INNODB_BUFFER_POOL_PAGES_DIRTY'");
        if (std::atol(dirty.c_str()) < 200)
            break;
        struct timespec pause = {0, 250000000};
        nanosleep(&pause, nullptr);
    }
}

// A new invoice of 50 lines, entered but not saved.
void enterinvoice()
{
    tsalesdocmodule &d = *env().doc;
    d.newdocument();
    d.choosedivision(QStringLiteral("HO"));
    d.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C1"));
    d.entercustomer();
    for (int i = 0; i < kLines; ++i) {
        d.newline();
        QString code = QStringLiteral("P%1").arg(i % kSold);
        d.checkproduct(code);
        d.enterproduct(code);
        d.enterqty(2, true);
        if (!d.postline())
            throw std::runtime_error("line refused: " + d.message().toStdString());
    }
}

void saveinvoice()
{
    if (!env().doc->save())
        throw std::runtime_error("save failed: " + env().doc->error().toStdString());
}

// FIFO stock out of the invoice's lines, as the save does it: the lots of
// its products read at once, then each line taken out of them.
void fifo()
{
    Env &e = env();
    tstockledger ledger(*e.conn);
    QStringList products;
    for (int i = 0; i < kSold; ++i)
        products << QStringLiteral("P%1").arg(i);
    tstockplace place;
    place.division = QStringLiteral("HO");
    place.at = QDateTime::currentDateTime();
    place.owntransid = QStringLiteral("DOC");
    place.exclusion = stockexclusion(false, false);
    e.conn->execute("START TRANSACTION");
    const auto lots = ledger.lotsof(products, place, true);
    tfifolots taken;
    std::vector<tstockrow> rows;
    static const std::vector<tlot> none;
    for (int i = 0; i < kLines; ++i) {
        tfifoneed need;
        need.place = place;
        need.place.productid = QStringLiteral("P%1").arg(i % kSold);
        need.place.departement = QStringLiteral("WH");
        need.unit = need.defunit = QStringLiteral("PCS");
        need.qty = 2;
        const auto found = lots.find({need.place.productid, need.place.departement, QString()});
        const tfifoout out = fifostockout(found == lots.end() ? none : found->second, taken, need, e.units);
        if (!out.ok() || out.uses.size() != 1)
            throw std::runtime_error("fifo took the wrong lots");
        tstockrow row;
        row.transid = place.owntransid;
        row.transdate = place.at;
        row.productid = need.place.productid;
        appendstockrows(out, row, rows);
    }
    e.conn->execute("ROLLBACK");
    if (rows.size() != static_cast<size_t>(kLines))
        throw std::runtime_error("fifo wrote the wrong rows");
}

// The same rows as statements of their own: header, lines, stock rows and
// journal lines, in one transaction.
void barebatch()
{
    Env &e = env();
    kit::tmysqlconnection &c = *e.conn;
    const std::string id = "BARE-" + std::to_string(++e.bare);
    auto run = [&](const std::string &sql) { c.execute(QByteArray::fromStdString(sql)); };
    run("START TRANSACTION");
    run("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,rateused,"
        "division,billto,usercreate) values ('" + id + "','" + id + "',curdate(),curtime(),0,'C1','IDR',1,1,'HO','C1',"
        "'bench')");
    for (int i = 0; i < kLines; ++i) {
        const std::string p = "P" + std::to_string(i % kSold);
        run("insert into salesdetail (transdate,salesid,salesidref,productid,snproduct,salesqty,returnqty,unit,price,"
            "grossamount,taxid,salestax,returntax,percentdisc,valuedisc,netamount,cogs,memo,departement,usercreate,"
            "useredit) values (now(),'" + id + "','" + id + "','" + p + "','',2,0,'PCS',1000,2000,1,220,0,'',0,2220,"
            "1200,'-','WH','bench','')");
        run("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
            "invvalue,reference,datereference,transtype,memo,usercreate,useredit,isempty) values ('" + id +
            "',now(),'HO','WH','','" + p + "','',0,2,600,'OPEN','2026010100000000',3,'-','bench','',0)");
    }
    for (const char *acc : {"12.001", "13.001", "21.002", "41.001", "51.001"})
        run("insert into barejournal (jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,usercreate) "
            "values ('" + id + "',now(),'-','" + std::string(acc) + "',1,0,'HO','Sales','bench')");
    run("COMMIT");
}

double wallnow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
double cpunow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Stage {
    long history = 0;
    int rounds = 0;
    double save = 0, bare = 0, fifowall = 0, fifocpu = 0, barewall = 0, barecpu = 0;
    double saveratio() const { return save / bare; }
    double fifowallratio() const { return fifowall / barewall; }
    double fifocpuratio() const { return fifocpu / barecpu; }
};

Stage measure(long history, int rounds)
{
    fillledger(history);
    Stage s;
    s.history = history;
    // one of each first, unmeasured
    enterinvoice();
    saveinvoice();
    fifo();
    barebatch();
    {
        Env &e = env();
        auto count = [&e](const std::string &where) {
            return std::stoll(e.raw->value("select count(*) from inventory where " + where));
        };
        const std::string what = std::to_string(history) + " rows of history a product";
        const long long sold = history * kSold, rest = std::max(0LL, kLedger - sold);
        benchrows::sides((what + ": the sold products' rows to their history").c_str(),
                         count("transid like 'H%' and productid like 'P%'"), sold, sold);
        benchrows::sides((what + ": the other products' rows").c_str(), count("productid like 'F%'"), rest, rest);
        benchrows::sides((what + ": the save's stock rows to the bare batch's").c_str(),
                         count("transid not like 'H%' and transid not like 'BARE-%' and transid<>'OPEN'"),
                         count("transid like 'BARE-%'"), kLines);
    }
    const double started = wallnow();
    for (int k = 0; k < rounds; ++k) {
        // the save beside the bare batch
        enterinvoice();
        for (int side = 0; side < 2; ++side) {
            const bool module = (side == 0) == (k % 2 == 0);
            const double t0 = wallnow();
            module ? saveinvoice() : barebatch();
            (module ? s.save : s.bare) += wallnow() - t0;
        }
        // FIFO beside the bare batch, wall and client CPU
        for (int side = 0; side < 2; ++side) {
            const bool isfifo = (side == 0) == (k % 2 == 0);
            const double w0 = wallnow(), c0 = cpunow();
            isfifo ? fifo() : barebatch();
            const double w = wallnow() - w0, c = cpunow() - c0;
            (isfifo ? s.fifowall : s.barewall) += w;
            (isfifo ? s.fifocpu : s.barecpu) += c;
        }
        s.rounds = k + 1;
        // a slow stage stops after a few rounds
        if (k >= 2 && wallnow() - started > 90)
            break;
    }
    std::printf("%6ld rows of history a product (%d rounds): save %.1f ms / bare %.1f ms = %.2f; FIFO wall %.2f ms / "
                "bare %.2f ms = %.2f; FIFO client CPU %.2f ms / bare %.2f ms = %.2f\n",
                history, s.rounds, s.save / s.rounds * 1e3, s.bare / s.rounds * 1e3, s.saveratio(),
                s.fifowall / s.rounds * 1e3, s.barewall / s.rounds * 1e3, s.fifowallratio(),
                s.fifocpu / s.rounds * 1e3, s.barecpu / s.rounds * 1e3, s.fifocpuratio());
    std::fflush(stdout);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 20;
    std::vector<Stage> stages;
    for (long history : {0L, 400L, 4000L, 40000L})
        stages.push_back(measure(kSmall ? history / 10 : history, rounds));
    const Stage &none = stages.front(), &most = stages.back();
    auto verdict = [](const char *what, double atnone, double atmost, double aim) {
        const double growth = atmost / atnone;
        std::printf("%s: %.2f with no history, %.2f with the most: %.2f times (aim at most 1.2; ratio aim %.1f)%s\n",
                    what, atnone, atmost, growth, aim, growth <= 1.2 && atmost <= aim ? "" : "  OVER THE AIM");
    };
    verdict("save / bare batch", none.saveratio(), most.saveratio(), 2.0);
    verdict("FIFO wall / bare batch", none.fifowallratio(), most.fifowallratio(), 1.5);
    verdict("FIFO client CPU / bare batch", none.fifocpuratio(), most.fifocpuratio(), 3.0);
    env().doc.reset();
    env().trans.reset();
    env().conn.reset();
    env().raw.reset();
    env().db.reset();
    return benchrows::exitcode();
}
