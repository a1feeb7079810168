// The cashier's save and receipt. Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/possave_bench
// - a 30-line sale saved by the cashier's module (its checks, stock out by
//   lots, postings, payment, the datasets applied) beside the same rows
//   written by a bare batch of statements, wall time and client and server
//   CPU;
// - the 30-line receipt of that sale printed from the report template to a
//   raw receipt printer (a device file), to its last byte, beside a bare
//   write of the same bytes.
// The two sides of each pair run alternately; the lines print the ratios.
// The ledger holds --ledger rows (1,000,000 by default) of 1,000 other
// products' history before the first save, as a shop's does after a while.
// The rows each side of the save wrote are counted and printed.
#include "app/companyconnection.h"
#include "bench/benchledger.h"
#include "bench/benchrows.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "pos/engine/posmode.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/engine/universalprinter.h"
#include "sales/salesprint.h"
#include "support/templatedb.h"
#include "support/testpaths.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kLines = 30;
long ledgerrows = 1000000;

struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tsalesposmodule> doc;
    std::unique_ptr<tsalesprint> printer;
    std::unique_ptr<kit::SqlQuery> company;
    QTemporaryDir dir;
    int bare = 0;
    std::string lastsaved; // the number of the sale saved last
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
    e.raw->exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,pricelevel,receivableacc,"
                "salesdiscacc) values ('C1','Toko Maju',1,0,0,1,1,'12.001','41.004')");
    e.raw->exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
                "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) select concat('P',seq),concat('Product ',seq),"
                "'PCS','PCS',1,0,1000,600,0,'13.001','51.001','41.001','41.003','21.002' from seq_0_to_" +
                std::to_string(kLines));
    e.raw->exec("insert into inventory (transid,transdate,division,departement,productid,invin,invvalue,reference,"
                "datereference,transtype) select 'OPEN','2026-01-01','HO','WH',concat('P',seq),1000000,600,'OPEN',"
                "'2026010100000000',99 from seq_0_to_" +
                std::to_string(kLines));
    e.raw->exec("replace into paymenttype (id,name,kind,paymentacc) values (71,'Cash',0,'11.001')");
    e.raw->exec("set foreign_key_checks=1");
    zbench::fillotherledger(*e.raw, ledgerrows);
    e.raw->exec("create table barejournal like journaltrans");
    e.raw->exec("create table barecount like documentcount");
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    tsalescontext c;
    c.userid = QStringLiteral("bench");
    c.right = [](const QString &id) -> QVariant {
        if (id == QLatin1String("009002"))
            return QStringLiteral("71");
        if (id == QLatin1String("005001"))
            return QStringLiteral("IDR");
        // numbering, reprint and the report rights (design, save, print, preview)
        for (const char *r : {"053018", "053012", "053008", "053009", "053010", "053011"})
            if (id == QLatin1String(r))
                return true;
        return {};
    };
    c.defcurrency = QStringLiteral("IDR");
    c.units = {{QStringLiteral("PCS"), 1, {}, {}}};
    e.doc = std::make_unique<tsalesposmodule>(e.conn.get(), e.trans.get(), c);
    tposdefaults d;
    d.division = QStringLiteral("HO");
    d.customerid = QStringLiteral("C1");
    d.salesmanid = QStringLiteral("S1");
    e.doc->setdefaults(d);
    e.doc->openlists();
    e.doc->sqlsales->setSql(e.doc->sqlsales->sql() + QStringLiteral(" limit 0"));
    e.doc->openlist();

    tsalesprinthooks h;
    h.reportfile = [](const QString &base) { return zomreltest::sourcePath("/data/") + base + QStringLiteral("-EN.kvo"); };
    h.offertax = [] { return false; };
    e.printer = std::make_unique<tsalesprint>(*e.doc, e.conn.get(), e.trans.get(), h);
    e.company = std::make_unique<kit::SqlQuery>(QStringLiteral("sqlcompany"), e.conn.get(), e.trans.get());
    e.company->setSql(QStringLiteral("select * from company"));
    e.company->open();
    e.printer->setsource(QStringLiteral("dsCompany"), e.company.get());
    kelvo::KelvoOutputs o;
    o.dialog = [](kelvo::TKelvo &) { return true; };
    kelvo::setkelvooutputs(o);
    kelvo::TKelvo *k = e.printer->TKelvo1;
    k->PrintDestination = kelvo::pd_Printer;
    tuniversalprinter &p = k->printer();
    p.setrawmode(true);
    p.setraw_printercode(rpcEpsonTMSeries);
    p.setraw_continuespage(true);
    p.setraw_cutpaperonfinish(true);
    p.setraw_draweraction(cdaOpenAfter);
    p.setprintername(e.dir.filePath(QStringLiteral("lp0")).toStdString());
    return e;
}

// A new sale of 30 lines with its payment, entered but not saved.
void entersale()
{
    tsalesposmodule &m = *env().doc;
    if (!m.newsale())
        throw std::runtime_error("no sale started: " + m.message().toStdString());
    m.entercustomer();
    for (int i = 0; i < kLines; ++i) {
        m.newline();
        QString code = QStringLiteral("P%1").arg(i);
        m.checkproduct(code);
        m.enterproduct(code);
        m.enterqty(2, true);
        if (!m.postline())
            throw std::runtime_error("line refused");
    }
    if (!m.tender(100000))
        throw std::runtime_error("tender refused");
}

void savesale()
{
    if (!env().doc->save())
        throw std::runtime_error("save failed: " + env().doc->message().toStdString() + " " +
                                 env().doc->error().toStdString());
    env().lastsaved = env().doc->sqlsales->fieldByName(QStringLiteral("salesid"))->asString().toStdString();
}

// The rows a sale wrote: its header, lines, stock rows, payment, journal
// lines, kept amounts and the row of its kind and division's kept count (the
// bare side's in journal and count tables of its own).
long long rowswritten(const std::string &id, const char *journal, const char *counts)
{
    Env &e = env();
    const std::string q = "'" + id + "'";
    std::string sql = "select 0";
    for (const char *t : {"sales", "salesdetail", "salespayments", "salesbalance"})
        sql += "+(select count(*) from " + std::string(t) + " where salesid=" + q + ")";
    sql += "+(select count(*) from inventory where transid=" + q + ")+(select count(*) from " + journal +
           " where jtid=" + q + ")+(select count(*) from " + counts +
           " where headertable='sales' and kind=0 and division='HO')";
    return std::stoll(e.raw->value(sql));
}

// The same rows as statements of their own: header, lines, stock rows with
// their lots' balances, payment, journal lines, the sale's kept amounts and
// the kept count, in one transaction.
void barebatch()
{
    Env &e = env();
    kit::tmysqlconnection &c = *e.conn;
    const std::string id = "BARE-" + std::to_string(++e.bare);
    auto run = [&](const std::string &sql) { c.execute(QByteArray::fromStdString(sql)); };
    run("START TRANSACTION");
    run("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,rateused,"
        "division,billto,usercreate,posted) values ('" + id + "','" + id + "',curdate(),curtime(),0,'C1','IDR',1,1,"
        "'HO','C1','bench',1)");
    for (int i = 0; i < kLines; ++i) {
        const std::string p = "P" + std::to_string(i);
        run("insert into salesdetail (transdate,salesid,salesidref,productid,snproduct,salesqty,returnqty,unit,price,"
            "grossamount,taxid,salestax,returntax,percentdisc,valuedisc,netamount,cogs,memo,departement,usercreate,"
            "useredit) values (now(),'" + id + "','" + id + "','" + p + "','',2,0,'PCS',1000,2000,0,0,0,'',0,2000,"
            "1200,'-','WH','bench','')");
        run("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
            "invvalue,reference,datereference,transtype,memo,usercreate,useredit,isempty) values ('" + id +
            "',now(),'HO','WH','','" + p + "','',0,2,600,'OPEN','2026010100000000',3,'-','bench','',0)");
        run("update stocklot set balance=balance-2,rowcount=rowcount+1,drawn=drawn+2,lastdate=greatest(lastdate,"
            "now()),isopen=balance>0.0001 where productid='" + p + "' and division='HO' and departement='WH' and "
            "snproduct='' and supplier='' and reference='OPEN' and datereference='2026010100000000'");
    }
    run("insert into salespayments (salesid,salesidref,transdate,paymenttype,debit,kind,accepted,currtrans,ratedefault,"
        "rateused) values ('" + id + "','" + id + "',now(),71,60000,0,1,'IDR',1,1)");
    for (const char *acc : {"11.001", "13.001", "41.001", "51.001"})
        run("insert into barejournal (jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,usercreate) "
            "values ('" + id + "',now(),'-','" + std::string(acc) + "',1,0,'HO','Sales','bench')");
    run("insert into salesbalance (salesid,sumsold,sumreturned,sumothers,sumpayment,lastdate) values ('" + id +
        "',60000,0,0,60000,curdate())");
    run("insert into barecount (headertable,kind,division,slot,total) values ('sales',0,'HO',connection_id()%16,1) "
        "on duplicate key update total=total+values(total)");
    run("COMMIT");
}

QByteArray lastreceipt;

// The receipt of the sale shown, to its last byte in the device file.
void printreceipt()
{
    Env &e = env();
    const QString dev = e.dir.filePath(QStringLiteral("lp0"));
    {
        QFile empty(dev); // the device, emptied
        empty.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    if (!e.printer->printsales())
        throw std::runtime_error("the receipt did not print");
    QFile f(dev);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("no receipt bytes");
    lastreceipt = f.readAll();
    if (!lastreceipt.endsWith(QByteArray("\x1b\x70\x00\x64\x64", 5)))
        throw std::runtime_error("the receipt has no drawer kick at its end");
}

// The same bytes written to a device file by themselves.
void barewrite()
{
    const QString dev = env().dir.filePath(QStringLiteral("lp1"));
    std::FILE *f = std::fopen(QFile::encodeName(dev).constData(), "wb");
    if (!f)
        throw std::runtime_error("cannot write");
    std::fwrite(lastreceipt.constData(), 1, size_t(lastreceipt.size()), f);
    std::fclose(f);
}

void BM_PosSave30Lines(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        entersale();
        state.ResumeTiming();
        savesale();
    }
}
BENCHMARK(BM_PosSave30Lines)->Unit(benchmark::kMillisecond);

void BM_BareBatch30Lines(benchmark::State &state)
{
    for (auto _ : state)
        barebatch();
}
BENCHMARK(BM_BareBatch30Lines)->Unit(benchmark::kMillisecond);

void BM_RawReceipt30Lines(benchmark::State &state)
{
    for (auto _ : state)
        printreceipt();
}
BENCHMARK(BM_RawReceipt30Lines)->Unit(benchmark::kMillisecond);

void BM_BareWrite30LineReceipt(benchmark::State &state)
{
    for (auto _ : state)
        barewrite();
}
BENCHMARK(BM_BareWrite30LineReceipt)->Unit(benchmark::kMicrosecond);

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zbench::takeledgerarg(argc, argv, ledgerrows);
    benchmark::Initialize(&argc, argv);
    const int rounds = 20;
    double save = 0, bare = 0, receipt = 0, write = 0;
    zbench::tsidetimes savecpu, barecpu;
    for (int k = 0; k < rounds; ++k) {
        entersale();
        for (int side = 0; side < 2; ++side) {
            const bool module = (side == 0) == (k % 2 == 0);
            const double t0 = wallNow(), c0 = zbench::clientcpu(), s0 = zbench::servercpu();
            module ? savesale() : barebatch();
            (module ? save : bare) += wallNow() - t0;
            zbench::tsidetimes &t = module ? savecpu : barecpu;
            t.client += zbench::clientcpu() - c0;
            t.server += zbench::servercpu() - s0;
        }
        for (int side = 0; side < 2; ++side) {
            const bool report = (side == 0) == (k % 2 == 0) || lastreceipt.isEmpty();
            const double t0 = wallNow();
            report ? printreceipt() : barewrite();
            (report ? receipt : write) += wallNow() - t0;
        }
    }
    // header, lines, one stock row a line, the payment, four accounts and
    // the kept amounts and the count's row
    benchrows::sides("30-line sale, rows written", rowswritten(env().lastsaved, "journaltrans", "documentcount"),
                     rowswritten("BARE-" + std::to_string(env().bare), "barejournal", "barecount"),
                     1 + 2 * kLines + 1 + 4 + 1 + 1);
    std::printf("%d-line sale at a ledger of %ld rows: cashier's save %.1f ms, bare batch %.1f ms; ratio %.2f "
                "(aim 1.5)\n",
                kLines, ledgerrows, save / rounds * 1e3, bare / rounds * 1e3, save / bare);
    {
        const double mine = savecpu.client + savecpu.server, theirs = barecpu.client + barecpu.server;
        std::printf("%d-line sale, CPU a save: cashier's client %.2f ms + server %.2f ms, bare batch client %.2f ms + "
                    "server %.2f ms; ratio %.2f (aim 1.5)\n",
                    kLines, savecpu.client / rounds * 1e3, savecpu.server / rounds * 1e3,
                    barecpu.client / rounds * 1e3, barecpu.server / rounds * 1e3, mine / theirs);
    }
    std::printf("%d-line raw receipt (%lld bytes): from the template %.2f ms, bare write %.3f ms; ratio %.0f\n",
                kLines, static_cast<long long>(lastreceipt.size()), receipt / rounds * 1e3, write / rounds * 1e3,
                receipt / write);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    env().printer.reset();
    env().company.reset();
    env().doc.reset();
    env().trans.reset();
    env().conn.reset();
    env().raw.reset();
    env().db.reset();
    return benchrows::exitcode();
}
