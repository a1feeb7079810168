// The journal writer's closed-books check on its own: a 50-line journal
// removed and written again by the writer (which first reads the stored
// lines' span and the division's latest closing, with a lock) beside the
// same two statements without the check, on a company without closings.
// The check's cost is its round trips; what it adds to a whole document
// save is what the sales save benchmark shows. Needs the test server:
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/journalwriter_bench
// The last line prints the ratio of the writer with and without the check.
#include "app/companyconnection.h"
#include "ledger/journal/journallines.h"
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

constexpr int kLines = 50;

struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::vector<tjournalline> lines;
    tjournalheader header;
};

Env &env()
{
    static Env e;
    if (e.db)
        return e;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    // a journal of some size around the document
    e.raw->exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division) select concat('OLD',seq),"
                "'2025-01-01' + interval (seq mod 300) day,'11.001',seq,0,'HO' from seq_1_to_20000");
    e.conn = std::make_unique<kit::tmysqlconnection>();
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    for (int i = 0; i < kLines; ++i)
        e.lines.push_back({QStringLiteral("41.001"), 0, 10.0 + i});
    e.lines.push_back({QStringLiteral("12.001"), totalcredit(e.lines), 0});
    e.header.jtid = QStringLiteral("I/SI-000001");
    e.header.jtdate = QDateTime(QDate(2025, 6, 1), QTime(10, 0));
    e.header.division = QStringLiteral("HO");
    e.header.memo = QStringLiteral("Sales");
    return e;
}

void save(bool checked)
{
    Env &e = env();
    kit::SaveGuard guard(*e.trans);
    if (checked) {
        removejournal(*e.conn, e.header.jtid);
        writejournal(*e.conn, e.header, e.lines);
    } else {
        // the writer's two statements as they are sent, without the check
        e.conn->execute("delete from journaltrans where jtid='I/SI-000001'");
        QByteArray sql = "insert into journaltrans (jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,"
                         "approved,usercreate,useredit) values ";
        for (size_t i = 0; i < e.lines.size(); ++i)
            sql += QByteArray(i ? "," : "") + "('I/SI-000001','2025-06-01 10:00:00','Sales','" +
                   e.lines[i].accountid.toUtf8() + "'," + QByteArray::number(e.lines[i].debit) + ',' +
                   QByteArray::number(e.lines[i].credit) + ",'HO','',1,'','')";
        e.conn->execute(sql);
    }
    guard.commit();
}

double seconds(bool checked, int n)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        save(checked);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_WriterWithCheck(benchmark::State &state)
{
    for (auto _ : state)
        save(true);
}
BENCHMARK(BM_WriterWithCheck)->Unit(benchmark::kMillisecond);

void BM_WriterWithoutCheck(benchmark::State &state)
{
    for (auto _ : state)
        save(false);
}
BENCHMARK(BM_WriterWithoutCheck)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    env(); // the company and its journal, before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    // alternate the two so that a busy server weighs on both alike
    double with = 0, without = 0;
    for (int round = 0; round < 5; ++round) {
        with += seconds(true, 40);
        without += seconds(false, 40);
    }
    std::printf("writer with the closed-books check / without: %.3f (%.2f ms / %.2f ms)\n", with / without,
                with / 200 * 1e3, without / 200 * 1e3);
    benchmark::Shutdown();
    env().trans.reset();
    env().conn.reset();
    env().raw.reset();
    env().db.reset();
    return 0;
}
