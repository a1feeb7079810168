// A connection whose server goes away and comes back: a server of this test's
// own (stopping the shared test server would disturb the other tests).
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "support/qtprint.h"
#include "support/testpaths.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ReconnectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        ASSERT_TRUE(server("start"));
        QFile cnf(dir->path() + "/admin.cnf");
        ASSERT_TRUE(cnf.open(QIODevice::ReadOnly));
        for (const QByteArray &line : cnf.readAll().split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 0)
                settings[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1));
        }
        kit::tmysqlconnection admin;
        configure(admin, "mysql");
        admin.open();
        admin.executeDirect("create database if not exists zreconnect");
        admin.executeDirect("create table if not exists zreconnect.t (id int not null auto_increment primary key,"
                            " name varchar(20)) engine=InnoDB");
    }
    static void TearDownTestSuite()
    {
        if (dir)
            server("stop");
        dir.reset();
    }
    static bool server(const char *command)
    {
        QStringList args{zomreltest::sourcePath("/scripts/mariadb"), QString::fromLatin1(command), dir->path()};
        if (QLatin1String(command) == QLatin1String("start"))
            args << "--fast";
        QProcess p;
        p.start("bash", args);
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    static void configure(kit::tmysqlconnection &c, const char *db)
    {
        c.HostName = settings.value("host", "127.0.0.1");
        c.port = settings.value("port").toUInt();
        c.UserName = settings.value("user");
        c.Password = settings.value("password");
        c.DatabaseName = QString::fromLatin1(db);
        c.options = kit::myo_nopreparedstatements | kit::myo_storeresult;
    }
    // The rows as a second connection sees them.
    static QStringList names()
    {
        kit::tmysqlconnection other;
        configure(other, "zreconnect");
        other.open();
        kit::SqlQuery q("sqlnames", &other);
        q.setSql("select name from t order by id");
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName("name")->asString();
        return out;
    }
    void SetUp() override
    {
        configure(conn, "zreconnect");
        conn.reconnectpausems = 50;
        conn.onafterconnect = [this](kit::tmysqlconnection &c) {
            ++afterconnects;
            c.executeDirect("SET NAMES utf8mb4");
        };
        conn.onconnectionstate = [this](kit::tmysqlconnection &, bool back) { states.push_back(back); };
        conn.open();
        conn.executeDirect("delete from t");
        grid.setSql("select id, name from t order by id");
        grid.setUpdateTable("t");
        grid.open();
    }
    // One save of a new row through the guard, as a window makes it.
    void save(const char *name)
    {
        grid.append();
        grid.fieldByName("name")->setAsString(name);
        grid.post();
        kit::SaveGuard guard(wtrans);
        grid.applyUpdates();
        guard.commit();
    }
    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline QHash<QString, QString> settings;
    kit::tmysqlconnection conn{QStringLiteral("wmysql")};
    kit::SqlTransaction wtrans{&conn};
    kit::SqlQuery grid{QStringLiteral("sqlgrid"), &conn, &wtrans};
    int afterconnects = 0;
    std::vector<bool> states;
};

TEST_F(ReconnectTest, TheNextActionAfterTheServerCameBackRunsOnANewSession)
{
    ASSERT_EQ(afterconnects, 1);
    save("before");
    // Restarted between two saves: the second save runs on a new session.
    ASSERT_TRUE(server("stop"));
    ASSERT_TRUE(server("start"));
    EXPECT_NO_THROW(save("after restart"));
    EXPECT_EQ(afterconnects, 2);
    EXPECT_EQ(states, (std::vector<bool>{false, true}));
    EXPECT_EQ(names(), (QStringList{"before", "after restart"}));

    // Still away at the save: it fails, the row waits in the cache, and the
    // save after the server came back writes it.
    states.clear();
    ASSERT_TRUE(server("stop"));
    EXPECT_THROW(save("while away"), kit::DatabaseError);
    EXPECT_TRUE(conn.lost());
    EXPECT_EQ(states, (std::vector<bool>{false}));
    EXPECT_TRUE(grid.updatesPending());
    EXPECT_THROW(conn.executeDirect("select 1"), kit::DatabaseError); // still away: a bounded number of tries
    ASSERT_TRUE(server("start"));
    kit::SaveGuard guard(wtrans);
    grid.applyUpdates();
    guard.commit();
    EXPECT_FALSE(grid.updatesPending());
    EXPECT_FALSE(conn.lost());
    EXPECT_EQ(states, (std::vector<bool>{false, true}));
    EXPECT_EQ(afterconnects, 3);
    EXPECT_EQ(names(), (QStringList{"before", "after restart", "while away"}));
    // Reading works again as well.
    grid.close();
    grid.open();
    EXPECT_EQ(grid.recordCount(), 3);
}

} // namespace
