// The test support itself: its helpers fail a case on a server error they do
// not expect, and a shard whose server goes away stops with one message.
#include "support/templatedb.h"
#include "support/testdb.h"
#include "support/testpaths.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/types.h>
#include <unistd.h>

namespace {

class RefillTest : public ztest::CompanyDbTest {};

// A ledger row written by hand fills the lot table again; a server error of
// that refill other than a missing lot table fails the statement, with the
// refill's statement and the server's message.
TEST_F(RefillTest, AServerErrorOfTheLotRefillFailsTheCase)
{
    raw().exec("create table zgone (id int)");
    raw().exec("create trigger zlotlog before insert on stocklot for each row insert into zgone values (1)");
    raw().exec("drop table zgone");
    const std::string row = "insert into inventory (transid,transdate,division,departement,supplier,productid,"
                            "snproduct,invin,invout,invvalue,reference,datereference,transtype,isempty) values "
                            "('X1','2026-04-01 09:00:00','HO','WH','S1','BOX','',2,0,100,'PUR1','2026050100000001',3,0)";
    try {
        raw().exec(row);
        ADD_FAILURE() << "the lot refill's error passed";
    } catch (const std::runtime_error &e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("Table '" + dbname() + ".zgone' doesn't exist"), std::string::npos) << m;
        EXPECT_NE(m.find("insert into stocklot"), std::string::npos) << m;
    }
    // (the row is written: the lot table made right for the fixture's check)
    raw().exec("drop trigger zlotlog");
    raw().refillstocklots();
    EXPECT_EQ(raw().value("select count(*) from stocklot where productid='BOX'"), "1");
}

// Without a lot table (a test's own schema) there is nothing to refill.
TEST(RefillWithoutLots, ADatabaseWithoutALotTableIsLeftAsItIs)
{
    ztest::TestDatabase db;
    ztest::RawConnection c(db.name());
    c.exec("create table inventory (id int auto_increment primary key, productid varchar(30), division varchar(10), "
           "departement varchar(10), snproduct varchar(30), supplier varchar(30), reference varchar(30), "
           "datereference varchar(30), invin double)");
    EXPECT_NO_THROW(c.exec("insert into inventory (productid,invin) values ('A',1)"));
    EXPECT_NO_THROW(c.exec("update inventory set invin=2"));
}

// Run only inside the child program the test below starts, on a server of
// its own: the first case makes the server crash, the later ones would need
// it.
class ServerGoneShard : public ztest::DbTest {};

TEST_F(ServerGoneShard, DISABLED_ACrashesTheServer)
{
    raw().exec("create table t (id int)");
    const std::string dir = std::getenv("ZOMREL_TEST_DB_DIR");
    QFile pidfile(QString::fromStdString(dir + "/mysqld.pid"));
    ASSERT_TRUE(pidfile.open(QIODevice::ReadOnly));
    const pid_t pid = static_cast<pid_t>(pidfile.readAll().trimmed().toLong());
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGSEGV);
    for (int i = 0; i < 400 && ::kill(pid, 0) == 0; ++i)
        ::usleep(50000);
    raw().exec("insert into t values (1)"); // fails: the server is gone
}

TEST_F(ServerGoneShard, DISABLED_BNeedsTheServer) { raw().exec("create table t (id int)"); }

TEST_F(ServerGoneShard, DISABLED_CNeedsTheServer) { raw().exec("create table t (id int)"); }

TEST(ServerGoneShardEnds, DISABLED_DWouldRun) { SUCCEED(); }

// A server that crashes in the middle of a shard: the case running fails,
// the shard stops with one message holding the server's crash report, and
// the program ends by itself (no crash or abort of its own). The server is
// one of this test's own: the shared one serves the other programs.
TEST(ServerGone, TheShardStopsWithOneMessageAndTheServersCrashReport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = zomreltest::sourcePath("/scripts/mariadb");
    QProcess start;
    start.start("bash", {script, "start", dir.path(), "--fast"});
    ASSERT_TRUE(start.waitForFinished(120000) && start.exitCode() == 0) << start.readAllStandardError().toStdString();
    struct tstop {
        QString script, dir;
        ~tstop() { QProcess::execute("bash", {script, "stop", dir}); }
    } stop{script, dir.path()};

    // The server keeps its temporary files in a folder of its own.
    QProcess client;
    client.start("bash", {script, "client", dir.path(), "-N", "-e", "select @@tmpdir"});
    ASSERT_TRUE(client.waitForFinished(30000));
    EXPECT_EQ(client.readAllStandardOutput().trimmed().toStdString(), (dir.path() + "/tmp").toStdString());

    QProcess shard;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZOMREL_TEST_DB_DIR", dir.path());
    env.remove("GTEST_TOTAL_SHARDS");
    env.remove("GTEST_SHARD_INDEX");
    env.remove("GTEST_OUTPUT");
    shard.setProcessEnvironment(env);
    shard.setProcessChannelMode(QProcess::MergedChannels);
    shard.start(QStringLiteral("/proc/self/exe"),
                {"--gtest_filter=ServerGoneShard*.*", "--gtest_also_run_disabled_tests", "--gtest_brief=0"});
    ASSERT_TRUE(shard.waitForFinished(300000));
    const std::string out = shard.readAll().toStdString();
    EXPECT_EQ(shard.exitStatus(), QProcess::NormalExit) << out;
    EXPECT_EQ(shard.exitCode(), 1) << out;
    auto count = [&out](const std::string &what) {
        int n = 0;
        for (auto at = out.find(what); at != std::string::npos; at = out.find(what, at + 1))
            ++n;
        return n;
    };
    // (on stderr, and as the case's failure)
    EXPECT_EQ(count("*** case ServerGoneShard.DISABLED_ACrashesTheServer: the test server in " +
                    dir.path().toStdString() + " does not answer"),
              1)
        << out;
    EXPECT_EQ(count("does not answer"), 2) << out;
    EXPECT_EQ(count("*** the cases after it in this shard are not run"), 1) << out;
    EXPECT_NE(out.find("got signal 11"), std::string::npos) << out;
    EXPECT_NE(out.find("[  FAILED  ] ServerGoneShard.DISABLED_ACrashesTheServer"), std::string::npos) << out;
    // (skipped: each is announced and marked, none runs)
    for (const char *later : {"ServerGoneShard.DISABLED_BNeedsTheServer", "ServerGoneShard.DISABLED_CNeedsTheServer",
                              "ServerGoneShardEnds.DISABLED_DWouldRun"}) {
        EXPECT_EQ(count(std::string("[  SKIPPED ] ") + later), 2) << later << "\n" << out;
        EXPECT_EQ(count(std::string("[       OK ] ") + later), 0) << later << "\n" << out;
    }
    EXPECT_EQ(count("[  FAILED  ] ServerGoneShard"), 2) << out; // the case, and once in the summary
}

} // namespace
