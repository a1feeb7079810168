// Opening stock of 10,000 products: Synchron (a row per active stock
// product) and the save (stock rows through the stock ledger, the journal,
// each product's cost and supplier) beside a bare batch insert of the same
// 10,000 ledger rows. Needs the test server:
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/openingstock_bench
// The last line prints the ratio of Synchron and save to the bare insert.
#include "app/companyconnection.h"
#include "finance/engine/opening/openingstock.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqltransaction.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kProducts = 10000;

struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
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
    e.raw->exec("set foreign_key_checks=0");
    e.raw->exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,supplier,"
                "inventoryacc,cogsacc,productgroup) select concat('P',lpad(seq,5,'0')),'',concat('Product ',seq),"
                "'PCS','PCS',1,0,0,'','13.001','51.001','GENERAL' from seq_1_to_" +
                std::to_string(kProducts));
    e.raw->exec("set foreign_key_checks=1");
    e.conn = std::make_unique<kit::tmysqlconnection>();
    ztest::opencompany(*e.conn, e.db->name());
    // the program's own connection: statements as text, results stored
    e.conn->options = kit::myo_nopreparedstatements | kit::myo_storeresult;
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    return e;
}

tdoccontext context()
{
    tdoccontext c;
    c.userid = QStringLiteral("bench");
    c.right = [](const QString &) { return QVariant(); };
    c.text = [](const QString &key) { return key; };
    return c;
}

// Synchron and save of a new opening stock document (Synchron alone
// without the save).
void openingstock(bool save)
{
    Env &e = env();
    topeningstock m(e.conn.get(), e.trans.get(), context());
    m.division = QStringLiteral("HO");
    m.departement = QStringLiteral("WH");
    m.accountid = QStringLiteral("31.001");
    if (!m.newdocument(QStringLiteral("OS%1").arg(++e.round)))
        std::abort();
    if (m.synchron() != kProducts || (save && !m.save()))
        std::abort();
}
void synchronandsave() { openingstock(true); }

// The same rows in plain batch inserts, in one transaction.
void bare()
{
    Env &e = env();
    const QByteArray id = "BARE" + QByteArray::number(++e.round);
    kit::SaveGuard guard(*e.trans);
    for (int from = 1; from <= kProducts; from += 500) {
        QByteArray sql = "insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                         "invin,invout,invvalue,reference,datereference,transtype,memo,usercreate,useredit,isempty) "
                         "values ";
        for (int i = from; i < from + 500 && i <= kProducts; ++i)
            sql += QByteArray(i > from ? "," : "") + "('" + id + "','2025-01-01 08:00:00','HO','WH','','P" +
                   QByteArray::number(i).rightJustified(5, '0') + "','',1,0,0,'" + id +
                   "','2025010128800000',99,'','bench','',0)";
        e.conn->execute(sql);
    }
    guard.commit();
}

double seconds(void (*run)(), int n)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SynchronAndSave(benchmark::State &state)
{
    for (auto _ : state)
        openingstock(true);
}
BENCHMARK(BM_SynchronAndSave)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SynchronOnly(benchmark::State &state)
{
    for (auto _ : state)
        openingstock(false);
}
BENCHMARK(BM_SynchronOnly)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BareInsert(benchmark::State &state)
{
    for (auto _ : state)
        bare();
}
BENCHMARK(BM_BareInsert)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    env();
    benchmark::RunSpecifiedBenchmarks();
    double opening = 0, plain = 0;
    for (int round = 0; round < 2; ++round) {
        opening += seconds(synchronandsave, 1);
        plain += seconds(bare, 1);
    }
    std::printf("opening stock Synchron and save / bare insert: %.2f (%.0f ms / %.0f ms)\n", opening / plain,
                opening / 2 * 1e3, plain / 2 * 1e3);
    benchmark::Shutdown();
    env().trans.reset();
    env().conn.reset();
    env().raw.reset();
    env().db.reset();
    return 0;
}
