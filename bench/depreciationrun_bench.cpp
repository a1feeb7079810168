// The monthly depreciation run over 5,000 assets of one division: the
// month's list computed (the assets with their book values) and saved (a
// record per asset and the journal of the summed accounts, under the
// division's lock and the month's check) beside a bare batch insert of the
// same records and journal lines. Needs the test server:
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/depreciationrun_bench
// The last line prints the ratio of the run to the bare insert.
#include "app/companyconnection.h"
#include "finance/engine/fixedassets/fixedassets.h"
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

constexpr int kAssets = 5000;
const QDate rundate(2026, 6, 30);

struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tfixedassets> assets;
};

Env &env()
{
    static Env e;
    if (e.db)
        return e;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    e.raw->exec("insert into account (id,name,accountgroup) values ('16.901','Equipment','16'),"
                "('16.902','Accumulated depreciation','16'),('61.901','Depreciation expense','61'),"
                "('11.901','Cash for assets','11')");
    e.raw->exec("insert into fixedassetgroup (id,name,depreciationmethod,fixedassetacc,depreciationacc,expenseacc,"
                "gainlostacc) values ('SL','Straight',1,'16.901','16.902','61.901','16.901')");
    e.raw->exec("insert into departement (id,name,division,isactive) values ('HOD','Office','HO',1)");
    e.raw->exec("insert into fixedasset (id,name,fagroup,division,departement,acquisitiondate,cost,usefullife,"
                "depreciationrate,salvagevalue,currentvalue,active) select concat('FA',lpad(seq,5,'0')),"
                "concat('Asset ',seq),'SL','HO','HOD','2026-01-15',12000,5,20,2000,12000,1 from seq_1_to_5000");
    e.raw->exec("insert into depreciationrecords (id,transdate,debit,credit,accountid,journalid) select id,"
                "'2026-01-15',12000,0,'11.901',concat('P-',id) from fixedasset");
    e.conn = std::make_unique<kit::tmysqlconnection>();
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    tfacontext ctx;
    ctx.userid = QStringLiteral("bench");
    e.assets = std::make_unique<tfixedassets>(e.conn.get(), e.trans.get(), ctx);
    return e;
}

// The run's rows go again, so the month can run once more.
void undo()
{
    Env &e = env();
    kit::SaveGuard guard(*e.trans);
    e.conn->execute("delete from depreciationrecords where journalid='R-1'");
    removejournal(*e.conn, QStringLiteral("R-1"));
    guard.commit();
}

void run()
{
    Env &e = env();
    std::vector<tdeprecrow> rows;
    if (!e.assets->computerun(QStringLiteral("HO"), rundate, rows) ||
        !e.assets->saverun(QStringLiteral("HO"), rundate, QStringLiteral("R-1"), {}, rows) ||
        rows.size() != static_cast<size_t>(kAssets))
        std::abort();
    undo();
}

// The same records and two journal lines as one bare insert each.
void bare()
{
    Env &e = env();
    {
        kit::SaveGuard guard(*e.trans);
        QByteArray sql = "insert into depreciationrecords (id,transdate,debit,credit,accountid,journalid,usercreate,"
                         "useredit) values ";
        for (int i = 1; i <= kAssets; ++i)
            sql += QByteArray(i > 1 ? "," : "") + "('FA" + QByteArray::number(i).rightJustified(5, '0') +
                   "','2026-06-30',0,166.66666666666666,'61.901','R-1','bench','')";
        e.conn->execute(sql);
        tjournalheader h;
        h.jtid = QStringLiteral("R-1");
        h.jtdate = QDateTime(rundate, QTime(10, 0));
        h.division = QStringLiteral("HO");
        writejournal(*e.conn, h, {{QStringLiteral("16.902"), 0, 833333.33}, {QStringLiteral("61.901"), 833333.33, 0}});
        guard.commit();
    }
    undo();
}

double seconds(void (*f)(), int n)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_DepreciationRun(benchmark::State &state)
{
    for (auto _ : state)
        run();
}
BENCHMARK(BM_DepreciationRun)->Unit(benchmark::kMillisecond);

void BM_BareInsert(benchmark::State &state)
{
    for (auto _ : state)
        bare();
}
BENCHMARK(BM_BareInsert)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    env();
    benchmark::RunSpecifiedBenchmarks();
    double with = 0, without = 0;
    for (int round = 0; round < 3; ++round) {
        with += seconds(run, 3);
        without += seconds(bare, 3);
    }
    std::printf("depreciation run of %d assets / bare insert: %.3f (%.1f ms / %.1f ms)\n", kAssets, with / without,
                with / 9 * 1e3, without / 9 * 1e3);
    benchmark::Shutdown();
    env().assets.reset();
    env().trans.reset();
    env().conn.reset();
    env().raw.reset();
    env().db.reset();
    return 0;
}
