// Taking stock out first in, first out, and saving a sales invoice. Needs
// the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/salessave_bench
// - one product out of 10,000 lots (the lot query and the walk over it),
//   its client CPU beside a bare walk of the same lots (one statement, each
//   row's numbers read and its texts kept as bytes; aim: within 3 times);
// - a saved 50-line invoice opened again by the document module on the
//   program's connection, client CPU beside its rows read bare (aim:
//   within 3 times);
// - a 50-line invoice saved by the document module (stock out, postings,
//   journal, the datasets applied) beside the same rows written by a bare
//   batch of statements; the lines print the ratios of wall time and of
//   client and server CPU summed (aim: within 1.5 times);
// - the same save while the division has a closing before the invoice's
//   date (the journal writer reads it for every posting) beside the save
//   with no closing at all (aim: within 5%).
// The ledger holds --ledger rows (none by default) of 1,000 other
// products' history before the first save, and each product the invoice
// sells --perproduct rows of its own (its opening lot alone by default:
// one), older lots long used up; the rows each side of the save wrote are
// counted and printed with the ratio.
// --fifo N prints the first line alone, its medians of N rounds (to
// profile the walk).
#include "app/companyconnection.h"
#include "bench/benchledger.h"
#include "bench/benchrows.h"
#include "ledger/stock/fifostock.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/mysqlapi.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/rowreader.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "sales/engine/salesdocmodule.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include <ctime>

namespace {

constexpr int kLots = 10000;
constexpr int kLines = 50;
long ledgerrows = 0;
long perproduct = 1; // each sold product's stock rows, its opening lot's among them
long fiforounds = 0;  // --fifo N: the FIFO line alone, over N rounds

struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tsalesdocmodule> doc;
    UnitList units;
    int bare = 0;
    std::string lastsaved; // the number of the invoice saved last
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
                std::to_string(kLines));
    // FIFO: product F in 10,000 lots of one piece
    e.raw->exec("insert into product (id,name,defunit,isactive,category) values ('F','Lots','PCS',1,0)");
    e.raw->exec("insert into inventory (transid,transdate,division,departement,productid,invin,invvalue,reference,"
                "datereference,transtype) select concat('PUR',seq),'2026-01-01','HO','WH','F',1,500+seq%7,"
                "concat('PUR',seq),concat('20260101',lpad(seq,8,'0')),1 from seq_1_to_" +
                std::to_string(kLots));
    // the invoice's goods: plenty in one lot each
    e.raw->exec("insert into inventory (transid,transdate,division,departement,productid,invin,invvalue,reference,"
                "datereference,transtype) select 'OPEN','2026-01-01','HO','WH',concat('P',seq),1000000,600,'OPEN',"
                "'2026010100000000',99 from seq_0_to_" +
                std::to_string(kLines));
    // each sold product's own history before its opening lot: lots of ten
    // rows (one in, the rest out), all used up
    if (perproduct > 1) {
        const long history = perproduct - 1;
        e.raw->exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                    "invout,invvalue,reference,datereference,transtype) select if(j%10=0,concat('HP',j div 10),"
                    "concat('HS',j)),'2025-01-01'+interval j minute,'HO','WH','',concat('P',p),'',if(j%10=0,least(10," +
                    std::to_string(history) + "-j)-1,0),if(j%10=0,0,1),600,concat('HP',j div 10),concat('2025',"
                    "lpad(j div 10,12,'0')),if(j%10=0,1,3) from (select seq%" + std::to_string(kLines) + " as p,seq div " +
                    std::to_string(kLines) + " as j from seq_0_to_" + std::to_string(history * kLines - 1) + ") s");
        e.raw->exec("analyze table inventory");
    }
    e.raw->exec("set foreign_key_checks=1");
    zbench::fillotherledger(*e.raw, ledgerrows);
    e.raw->exec("create table barejournal like journaltrans");
    e.raw->exec("create table barecount like documentcount");
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    e.units = {{QStringLiteral("PCS"), 1, {}, {}}, {QStringLiteral("BOX"), 12, QStringLiteral("PCS"), {}}};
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

double fifo()
{
    Env &e = env();
    tstockledger ledger(*e.conn);
    tfifolots taken;
    tfifoneed need;
    need.place = {QStringLiteral("F"), QStringLiteral("HO"), QStringLiteral("WH"),
                  QDateTime(QDate(2026, 6, 1), QTime(12, 0)), QStringLiteral("DOC"), QString()};
    need.unit = need.defunit = QStringLiteral("PCS");
    need.qty = kLots - 0.5;
    const tfifoout out = fifostockout(ledger, taken, need, e.units);
    if (!out.ok() || out.uses.size() != static_cast<size_t>(kLots))
        throw std::runtime_error("fifo took the wrong lots");
    return out.cost;
}

// The same lots walked bare: what FIFO reads of them, the texts of the
// lots used kept as the client library gives them.
double barewalk()
{
    Env &e = env();
    struct tuse {
        QByteArray supplier, reference, datereference;
        double qty, value;
    };
    std::vector<tuse> uses;
    double wanted = kLots - 0.5, cost = 0;
    kit::RowReader r(*e.conn, "select id,productid,departement,snproduct,supplier,reference,datereference,balance,"
                              "ordered,received,consigned,invvalue,lastdate>'2026-06-01 12:00:00',firstdate from "
                              "stocklot where productid='F' and division='HO' and departement='WH' and (isopen=1 or "
                              "lastdate>'2026-06-01 12:00:00') order by productid,departement,datereference,"
                              "snproduct,supplier,reference");
    while (r.next() && wanted > 0.000001) {
        const double take = std::min(r.real(7), wanted);
        wanted -= take;
        cost += take * r.real(11);
        uses.push_back({r.raw(4), r.raw(5), r.raw(6), take, r.real(11)});
    }
    if (uses.size() != static_cast<size_t>(kLots))
        throw std::runtime_error("the bare walk read the wrong lots");
    return cost;
}

double cpunow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The saved invoice opened again as its window shows it (its lines,
// rewards, taxes, expenses, payments and points, then its summary), and
// the same statements read bare, every column's bytes looked at.
void openinvoice() { env().doc->showdetail(); }

void bareopen()
{
    Env &e = env();
    tsalesdocmodule &d = *e.doc;
    const QString id = d.sqlsales->fieldByName(QStringLiteral("salesid"))->asString();
    qsizetype bytes = 0;
    for (kit::SqlQuery *q : {d.sqlsalesdetail, d.sqlRewardDetail, d.sqlextratax, d.sqlexpensesdetail,
                             d.sqlpaymentdetail, d.sqlpoint}) {
        QString sql = q->sql();
        sql.replace(QStringLiteral(":psalesid"), QLatin1Char('\'') + id + QLatin1Char('\''));
        const auto &api = kit::mysqlapi();
        MYSQL_RES *res = e.conn->execute(sql.toUtf8(), true).result;
        if (!res)
            continue;
        const unsigned n = api.mysql_num_fields(res);
        while (MYSQL_ROW row = api.mysql_fetch_row(res)) {
            const unsigned long *len = api.mysql_fetch_lengths(res);
            for (unsigned i = 0; i < n; ++i)
                bytes += row[i] ? static_cast<qsizetype>(len[i]) : 0;
        }
        api.mysql_free_result(res);
    }
    benchmark::DoNotOptimize(bytes);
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
        QString code = QStringLiteral("P%1").arg(i);
        d.checkproduct(code);
        d.enterproduct(code);
        d.enterqty(2, true);
        if (!d.postline())
            throw std::runtime_error("line refused");
    }
}

void saveinvoice()
{
    if (!env().doc->save())
        throw std::runtime_error("save failed: " + env().doc->error().toStdString());
    env().lastsaved = env().doc->sqlsales->fieldByName(QStringLiteral("salesid"))->asString().toStdString();
}

// The rows a document wrote: its header, lines, stock rows, journal lines
// and the row of its kind and division's kept count (the bare side's in
// journal and count tables of its own).
long long rowswritten(const std::string &id, const char *journal, const char *counts)
{
    Env &e = env();
    const std::string q = "'" + id + "'";
    return std::stoll(e.raw->value("select (select count(*) from sales where salesid=" + q +
                                   ")+(select count(*) from salesdetail where salesid=" + q +
                                   ")+(select count(*) from inventory where transid=" + q + ")+(select count(*) from " +
                                   journal + " where jtid=" + q + ")+(select count(*) from " + counts +
                                   " where headertable='sales' and kind=0 and division='HO')"));
}

// The same rows as statements of their own: header, lines, stock rows,
// journal lines and the kept count, in one transaction.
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
        const std::string p = "P" + std::to_string(i);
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
    run("insert into barecount (headertable,kind,division,slot,total) values ('sales',0,'HO',connection_id()%16,1) "
        "on duplicate key update total=total+values(total)");
    run("COMMIT");
}

void BM_FifoOutOf10000Lots(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(fifo());
}
BENCHMARK(BM_FifoOutOf10000Lots)->Unit(benchmark::kMillisecond);

void BM_SaveInvoice50Lines(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        enterinvoice();
        state.ResumeTiming();
        saveinvoice();
    }
}
BENCHMARK(BM_SaveInvoice50Lines)->Unit(benchmark::kMillisecond);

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
    zbench::takecountarg(argc, argv, "--perproduct", perproduct);
    zbench::takecountarg(argc, argv, "--fifo", fiforounds);
    benchmark::Initialize(&argc, argv);
    // FIFO over 10,000 lots beside the bare walk, client CPU, medians of
    // three rounds of the two in turn
    {
        std::vector<double> f, b;
        const long rounds = fiforounds > 0 ? fiforounds : 3;
        for (long k = 0; k < rounds; ++k)
            for (int side = 0; side < 2; ++side) {
                const bool isfifo = (side == 0) == (k % 2 == 0);
                const double c0 = cpunow();
                benchmark::DoNotOptimize(isfifo ? fifo() : barewalk());
                (isfifo ? f : b).push_back(cpunow() - c0);
            }
        std::sort(f.begin(), f.end());
        std::sort(b.begin(), b.end());
        const double fm = f[f.size() / 2], bm = b[b.size() / 2];
        std::printf("FIFO out of %d lots: client CPU %.1f ms, bare walk %.1f ms; ratio %.2f (aim 3)%s\n", kLots,
                    fm * 1e3, bm * 1e3, fm / bm, fm / bm <= 3 ? "" : "  OVER THE AIM");
    }
    if (fiforounds > 0) {
        env().doc.reset();
        env().trans.reset();
        env().conn.reset();
        env().raw.reset();
        env().db.reset();
        return 0;
    }
    // the two sides alternately, so a busy machine weighs on both alike
    const int rounds = 20;
    double save = 0, bare = 0;
    zbench::tsidetimes savecpu, barecpu;
    for (int k = 0; k < rounds; ++k) {
        enterinvoice();
        for (int side = 0; side < 2; ++side) {
            const bool module = (side == 0) == (k % 2 == 0);
            const double t0 = wallNow(), c0 = zbench::clientcpu(), s0 = zbench::servercpu();
            module ? saveinvoice() : barebatch();
            (module ? save : bare) += wallNow() - t0;
            zbench::tsidetimes &t = module ? savecpu : barecpu;
            t.client += zbench::clientcpu() - c0;
            t.server += zbench::servercpu() - s0;
        }
    }
    // header, lines, one stock row a line, the journal's five accounts and
    // the count's row
    benchrows::sides("50-line invoice, rows written", rowswritten(env().lastsaved, "journaltrans", "documentcount"),
                     rowswritten("BARE-" + std::to_string(env().bare), "barejournal", "barecount"),
                     1 + 2 * kLines + 5 + 1);
    std::printf("%d-line invoice at a ledger of %ld rows, %ld rows per product sold: module save %.1f ms, bare batch %.1f ms; ratio %.2f (aim "
                "1.5)%s\n",
                kLines, ledgerrows, perproduct, save / rounds * 1e3, bare / rounds * 1e3, save / bare,
                save / bare <= 1.5 ? "" : "  OVER THE AIM");
    {
        const double mine = savecpu.client + savecpu.server, theirs = barecpu.client + barecpu.server;
        std::printf("%d-line invoice, CPU a save: module client %.2f ms + server %.2f ms, bare batch client %.2f ms + "
                    "server %.2f ms; ratio %.2f (aim 1.5)%s\n",
                    kLines, savecpu.client / rounds * 1e3, savecpu.server / rounds * 1e3,
                    barecpu.client / rounds * 1e3, barecpu.server / rounds * 1e3, mine / theirs,
                    mine / theirs <= 1.5 ? "" : "  OVER THE AIM");
    }
    // the last invoice saved opened again beside its rows read bare, client
    // CPU, medians of three rounds of the two in turn; on the program's own
    // connection (statements as text, results stored), as a window opens it
    {
        const unsigned options = env().conn->options;
        env().conn->options = kit::myo_nopreparedstatements | kit::myo_storeresult;
        std::vector<double> o, b;
        for (int k = 0; k < 3; ++k)
            for (int side = 0; side < 2; ++side) {
                const bool module = (side == 0) == (k % 2 == 0);
                const double c0 = cpunow();
                module ? openinvoice() : bareopen();
                (module ? o : b).push_back(cpunow() - c0);
            }
        std::sort(o.begin(), o.end());
        std::sort(b.begin(), b.end());
        std::printf("opening a saved %d-line invoice: client CPU %.2f ms, its rows read bare %.2f ms; ratio %.2f "
                    "(aim 3)%s\n",
                    kLines, o[1] * 1e3, b[1] * 1e3, o[1] / b[1], o[1] / b[1] <= 3 ? "" : "  OVER THE AIM");
        env().conn->options = options;
    }
    // the closed books: a closing of the division before the invoice, or none
    double closed = 0, open = 0;
    for (int k = 0; k < rounds; ++k)
        for (int side = 0; side < 2; ++side) {
            const bool withclosing = (side == 0) == (k % 2 == 0);
            env().raw->exec(withclosing ? "insert into journalclose (jtid,jtdate,jttime,accountid,division) values "
                                          "('CL-2025','2025-12-31','23:59:59','31.002','HO')"
                                        : "delete from journalclose");
            enterinvoice();
            const double t0 = wallNow();
            saveinvoice();
            (withclosing ? closed : open) += wallNow() - t0;
            env().raw->exec("delete from journalclose");
        }
    std::printf("%d-line invoice with a closing before it %.1f ms, with none %.1f ms; ratio %.3f (aim within 5%%)%s\n",
                kLines, closed / rounds * 1e3, open / rounds * 1e3, closed / open,
                closed / open < 1.05 ? "" : "  OVER THE AIM");
    // then the single measures (they add history of their own)
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    env().doc.reset();
    env().trans.reset();
    env().conn.reset();
    env().raw.reset();
    env().db.reset();
    return benchrows::exitcode();
}
