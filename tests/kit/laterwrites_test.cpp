#include "kit/db/field.h"
#include "kit/db/laterwrites.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/rowreader.h"
#include "kit/db/sqlquery.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {

using kit::tmysqlconnection;

class LaterWritesTest : public ztest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        raw().exec("create table t (id int not null primary key, name varchar(50)) engine=InnoDB");
        const auto &p = ztest::serverParams();
        conn.HostName = QString::fromStdString(p.host);
        conn.port = p.port;
        conn.UserName = QString::fromStdString(p.user);
        conn.Password = QString::fromStdString(p.password);
        conn.DatabaseName = QString::fromStdString(dbname());
        conn.CharSet = QStringLiteral("utf8");
        conn.options = kit::myo_storeresult;
        conn.open();
    }
    void TearDown() override
    {
        conn.close();
        DbTest::TearDown();
    }
    void run(const char *sql) { conn.execute(QByteArray(sql)); }
    // what another session sees committed
    std::string names() { return raw().value("select ifnull(group_concat(name order by id),'') from t"); }
    std::string seen(const char *sql)
    {
        kit::RowReader r(conn, sql);
        return r.next() ? r.text(0).toStdString() : std::string();
    }

    // the session's options changed so far (several statements at once among them)
    int setoptions()
    {
        return std::stoi(seen("select variable_value from information_schema.session_status where "
                              "variable_name='COM_SET_OPTION'"));
    }

    tmysqlconnection conn{QStringLiteral("wmysql")};
};

TEST_F(LaterWritesTest, WritesGoInOrderWithTheNextStatementAndTheCommitEndsTheWait)
{
    const int told = setoptions();
    run("start transaction");
    kit::writeswithnextstatement(conn);
    run("insert into t values (1,'a')");
    run("update t set name='b' where id=1");
    run("insert into t values (2,'c')");
    EXPECT_EQ(kit::writeswaiting(conn), 3);
    // a read of the session goes after them and sees them
    EXPECT_EQ(seen("select group_concat(name order by id) from t"), "b,c");
    EXPECT_EQ(kit::writeswaiting(conn), 0);
    run("delete from t where id=2");
    EXPECT_EQ(kit::writeswaiting(conn), 1);
    run("commit");
    EXPECT_EQ(names(), "b");
    // after the commit a write goes at once, on its own
    run("insert into t values (3,'d')");
    EXPECT_EQ(kit::writeswaiting(conn), 0);
    EXPECT_EQ(names(), "b,d");
    // the next transaction's writes wait as well; the session was told to
    // take several statements at once a single time
    run("start transaction");
    kit::writeswithnextstatement(conn);
    run("insert into t values (4,'e')");
    EXPECT_EQ(kit::writeswaiting(conn), 1);
    run("commit");
    EXPECT_EQ(names(), "b,d,e");
    EXPECT_EQ(setoptions() - told, 1);
}

TEST_F(LaterWritesTest, TheFirstWriteThatFailsFailsTheStatementItWentWithAndNothingAfterItRuns)
{
    run("insert into t values (1,'kept')");
    run("start transaction");
    kit::writeswithnextstatement(conn);
    run("insert into t values (2,'before')");
    run("insert into t values (1,'twice')"); // the key is taken
    run("insert into t values (3,'after')");
    try {
        run("commit");
        FAIL() << "the commit went through a failed write";
    } catch (const kit::emysqlerror &e) {
        EXPECT_EQ(e.error(), 1062) << e.what();
    }
    EXPECT_EQ(names(), "kept"); // no commit ran
    EXPECT_EQ(seen("select group_concat(name order by id) from t"), "kept,before");
    run("rollback");
    EXPECT_EQ(seen("select group_concat(name order by id) from t"), "kept");
}

TEST_F(LaterWritesTest, ARollbackDropsTheWritesWaitingAndASavepointKeepsTheWait)
{
    run("start transaction");
    kit::writeswithnextstatement(conn);
    run("insert into t values (1,'a')");
    run("savepoint sp1"); // sends the insert before it
    run("insert into t values (2,'b')");
    run("rollback to sp1");
    EXPECT_EQ(kit::writeswaiting(conn), 0);
    run("insert into t values (3,'c')");
    EXPECT_EQ(kit::writeswaiting(conn), 1); // still waiting: the transaction goes on
    run("commit");
    EXPECT_EQ(names(), "a,c");

    run("start transaction");
    kit::writeswithnextstatement(conn);
    run("insert into t values (4,'d')");
    run("rollback");
    run("insert into t values (5,'e')"); // autocommit again: at once
    EXPECT_EQ(kit::writeswaiting(conn), 0);
    EXPECT_EQ(names(), "a,c,e");
}

// Writes left waiting by a transaction that is gone never run in the session
// or transaction after it.
TEST_F(LaterWritesTest, WritesOfATransactionThatIsGoneNeverRunLater)
{
    // the session went away
    run("start transaction");
    kit::writeswithnextstatement(conn);
    run("insert into t values (1,'lost')");
    raw().exec("KILL CONNECTION " + std::to_string(conn.threadId()));
    EXPECT_THROW(seen("select count(*) from t"), kit::emysqlerror);
    EXPECT_EQ(seen("select count(*) from t"), "0"); // the new session, without them
    run("insert into t values (2,'now')");
    EXPECT_EQ(names(), "now");

    // the connection closed and opened again
    run("start transaction");
    kit::writeswithnextstatement(conn);
    run("insert into t values (4,'closed')");
    conn.close();
    conn.open();
    EXPECT_EQ(seen("select count(*) from t"), "1");
    EXPECT_EQ(names(), "now");

    // a new transaction begins over them
    run("start transaction");
    kit::writeswithnextstatement(conn);
    run("insert into t values (3,'stale')");
    run("start transaction");
    run("commit");
    EXPECT_EQ(names(), "now");
}

TEST_F(LaterWritesTest, APreparedStatementSendsTheWritesWaitingFirst)
{
    run("start transaction");
    kit::writeswithnextstatement(conn);
    run("insert into t values (1,'a')");
    kit::SqlQuery q(QStringLiteral("q"), &conn);
    q.setSql(QStringLiteral("select name from t where id=:pid"));
    q.setParam(QStringLiteral("pid"), 1);
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(q.field(0)->asString(), QStringLiteral("a"));
    EXPECT_EQ(kit::writeswaiting(conn), 0);
    run("rollback");
}

} // namespace
