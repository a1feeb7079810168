// The cashier's ID box: a scan to a posted line, priced by level and break,
// two discount rules run, the stock cut checked, the pole display's text
// composed. Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/posentry_bench
// - 100,000 products with seven price levels and three breaks, the scanned
//   ones with two rules the customer names, and 10,000 stock lots of them;
// - a scan (code, Enter, a posted line of 1) beside a bare lookup of the
//   product and an insert of its line; the last line prints the ratio;
// - a quantity changed ("*", the code, the new quantity) in a 200-line sale.
#include "app/companyconnection.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "pos/engine/poledisplay.h"
#include "pos/engine/posidbox.h"
#include "pos/engine/posmode.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kProducts = 100000;
constexpr int kScanned = 200; // products with rules and lots
constexpr int kLots = 10000;

// Whether env() made its database (dropped again at the end of main).
bool envmade = false;

struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tsalesposmodule> pos;
    std::unique_ptr<tposidbox> box;
    std::unique_ptr<tqvpoledisplay> pole;
    QString poletext;
    int scans = 0, bare = 0;
};

Env &env()
{
    static Env e;
    if (e.db)
        return e;
    envmade = true;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    e.raw->exec("set foreign_key_checks=0");
    e.raw->exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,pricelevel,salesdiscrules) "
                "values ('C1','Toko Maju',1,0,0,1,3,'\"1\";\"2\"')");
    e.raw->exec("insert into salesdiscrules (id,description,category,kind,formula) values "
                "(1,'five',0,1,'5'),(2,'fifty',0,2,'50')");
    e.raw->exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,salesprice1,salesprice2,"
                "salesprice3,salesprice4,salesprice5,salesprice6,salesprice7,salesdiscqty1,salesdiscprice1,"
                "salesdiscqty2,salesdiscprice2,salesdiscqty3,salesdiscprice3,netpurchase,taxtype,supplier,"
                "salesdiscrules) select concat('P',seq),concat('899',lpad(seq,9,'0')),concat('Product ',seq),'PCS',"
                "'PCS',1,0,2000,1900,1800,1700,1600,1500,1400,10,1950,20,1900,50,1850,600,1,"
                "concat('S',seq%50),if(seq<" + std::to_string(kScanned) + ",'1;2','') from seq_0_to_" +
                std::to_string(kProducts - 1));
    e.raw->exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                "invout,invvalue,reference,datereference,transtype) select concat('PUR',seq),'2026-01-01','HO','WH',"
                "'',concat('P',seq%" + std::to_string(kScanned) + "),'',100,0,600,concat('PUR',seq),"
                "concat('20260101',lpad(seq,8,'0')),1 from seq_1_to_" + std::to_string(kLots));
    e.raw->exec("set foreign_key_checks=1");
    e.raw->exec("create table barelines like salesdetail");
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    tsalescontext c;
    c.userid = QStringLiteral("bench");
    c.right = [](const QString &id) { return id == QStringLiteral("053018") ? QVariant(true) : QVariant(); };
    c.defcurrency = QStringLiteral("IDR");
    c.units = {{QStringLiteral("PCS"), 1, {}, {}}};
    // the two rules answer at once: the run around them is what is measured
    c.evaluate = [](truleset, const QString &formula) { return QVariant(formula); };
    c.setrulevariable = [](truleset, const QString &, const QVariant &) {};
    e.pos = std::make_unique<tsalesposmodule>(e.conn.get(), e.trans.get(), c);
    tposdefaults d;
    d.division = QStringLiteral("HO");
    d.customerid = QStringLiteral("C1");
    e.pos->setdefaults(d);
    e.pos->openlists();
    e.pole = std::make_unique<tqvpoledisplay>();
    e.pole->values() = tpolecomposer::defaultscreens();
    e.pole->setpoledisplaytype(pdtypety::pd_posiflexusb);
    e.pole->setsample([&e](const QString &text) { e.poletext = text; });
    e.box = std::make_unique<tposidbox>(*e.pos);
    return e;
}

void newsale()
{
    Env &e = env();
    if (e.pos->sqlsales->active() && e.pos->sqlsales->editing()) {
        e.pos->givebacknumber();
        e.pos->sqlsales->cancel();
        e.pos->aftercancel();
    }
    if (!e.pos->newsale())
        throw std::runtime_error("no sale: " + e.pos->message().toStdString());
    e.pos->entercustomer();
    e.box->reset();
}

// The pole display's double of the line posted last.
void pole()
{
    Env &e = env();
    kit::SqlQuery *d = e.pos->sqlsalesdetail;
    int row = d->displayRowCount() - 1;
    while (row >= 0 && d->isInsertRow(row))
        --row;
    if (row < 0)
        return;
    auto value = [d, row](const char *field) {
        return d->displayValue(row, d->fieldByName(QString::fromLatin1(field))->index()).toString();
    };
    e.pole->setindexvalue(2);
    e.pole->setdisplayvalue(QStringLiteral("quantity"), value("salesqty"));
    e.pole->setdisplayvalue(QStringLiteral("price"), value("price"));
    e.pole->setdisplayvalue(QStringLiteral("subtotal"), value("netamount"));
    e.pole->refreshdisplay();
}

void scan(const QString &code)
{
    Env &e = env();
    e.box->text = code;
    e.box->enter();
    pole();
}

// One scan of a product not on the sale yet (a sale holds up to 100 lines).
void scanone()
{
    Env &e = env();
    scan(QStringLiteral("P%1").arg(e.scans % 100));
    ++e.scans;
}

void bareone()
{
    Env &e = env();
    kit::tmysqlconnection &c = *e.conn;
    const QString id = QStringLiteral("P%1").arg(e.bare++ % 100);
    kit::SqlQuery q(QStringLiteral("bare"), &c);
    q.setSql(QStringLiteral("select id,name,salesprice1,taxtype from product where id=:pid"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    c.execute(QByteArray("insert into barelines (transdate,salesid,salesidref,productid,salesqty,unit,price,"
                         "grossamount,netamount,departement) values (now(),'BARE','BARE','") +
              id.toUtf8() + "',1,'PCS',2000,2000,2000,'WH')");
}

void BM_ScanToPostedLine(benchmark::State &state)
{
    for (auto _ : state) {
        if (env().scans % 100 == 0) {
            state.PauseTiming();
            newsale();
            state.ResumeTiming();
        }
        scanone();
    }
}
BENCHMARK(BM_ScanToPostedLine)->Unit(benchmark::kMillisecond);

void BM_BareLookupAndInsert(benchmark::State &state)
{
    for (auto _ : state)
        bareone();
}
BENCHMARK(BM_BareLookupAndInsert)->Unit(benchmark::kMillisecond);

void BM_QuantityChangedIn200LineSale(benchmark::State &state)
{
    Env &e = env();
    newsale();
    for (int i = 0; i < 200; ++i)
        scan(QStringLiteral("P%1").arg(i));
    int n = 0;
    for (auto _ : state) {
        scan(QStringLiteral("*"));
        scan(QStringLiteral("P%1").arg(n++ % 200));
        e.box->qty1 = 1 + n % 3;
        e.box->enterqty();
        pole();
    }
    e.scans = 0;
}
BENCHMARK(BM_QuantityChangedIn200LineSale)->Unit(benchmark::kMillisecond);

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // the two sides alternately, so a busy machine weighs on both alike
    double box = 0, bare = 0;
    for (int k = 0; k < 200; ++k) {
        if (env().scans % 100 == 0)
            newsale(); // not the scan's
        for (int side = 0; side < 2; ++side) {
            const bool scanning = (side == 0) == (k % 2 == 0);
            const double t0 = wallNow();
            scanning ? scanone() : bareone();
            (scanning ? box : bare) += wallNow() - t0;
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    std::printf("scan to a posted line / bare lookup and insert: %.1f (pole: %s)\n", box / bare,
                env().poletext.simplified().toUtf8().constData());
    // The database dropped while the connection settings and the client
    // library are still there (they go with the program's other statics).
    if (envmade) {
        env().pole.reset();
        env().box.reset();
        env().pos.reset();
        env().trans.reset();
        env().conn.reset();
        env().raw.reset();
        env().db.reset();
    }
    return 0;
}
