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

    tmysqlconnection conn{QStringLiteral("wmysql")};
};

TEST_F(LaterWritesTest, WritesGoInOrderWithTheNextStatementAndTheCommitEndsTheWait)
{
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
    // the next transaction's writes wait as well
    run("start transaction");
    kit::writeswithnextstatement(conn);
    run("insert into t values (4,'e')");
    EXPECT_EQ(kit::writeswaiting(conn), 1);
    run("commit");
    EXPECT_EQ(names(), "b,d,e");
}

// Only a message that carries held-back writes holds several statements: a
// statement's text with a second statement in it is refused whole, at every
// point of a session that holds writes back, the second never running.
TEST_F(LaterWritesTest, NoOtherStatementCarriesASecondStatement)
{
    run("insert into t values (1,'a')");
    kit::SqlQuery prepared(QStringLiteral("q"), &conn);
    prepared.setSql(QStringLiteral("select name from t where id=:pid"));
    prepared.setParam(QStringLiteral("pid"), 1);
    const auto refused = [&](const char *where, bool read) {
        SCOPED_TRACE(where);
        try {
            if (read)
                seen("select 1; delete from t");
            else
                run("select 1; delete from t");
            ADD_FAILURE() << "a second statement was taken";
        } catch (const kit::emysqlerror &e) {
            EXPECT_EQ(e.error(), 1064) << e.what();
        }
        EXPECT_EQ(seen("select count(*) from t where id=1"), "1");
    };
    refused("a session that never held writes back", false);
    MYSQL_RES *a = nullptr, *b = nullptr;
    ASSERT_TRUE(conn.readtwo("select 1", "select 2", a, b));
    kit::RowReader{a};
    kit::RowReader{b};
    refused("after two reads in one message", false);
    run("start transaction");
    kit::writeswithnextstatement(conn);
    refused("writes held back, none waiting yet", false);
    run("insert into t values (2,'b')");
    run("insert into t values (3,'c')");
    // the writes and a read in one message
    EXPECT_EQ(seen("select group_concat(name order by id) from t"), "a,b,c");
    refused("after a read that carried writes", true);
    run("insert into t values (4,'d')");
    run("insert into t values (5,'e')");
    prepared.open(); // the writes go alone before it
    EXPECT_EQ(prepared.field(0)->asString(), QStringLiteral("a"));
    prepared.close();
    refused("after the writes went before a prepared statement", false);
    run("insert into t values (6,'f')");
    run("insert into t values (7,'g')");
    run("commit");
    EXPECT_EQ(names(), "a,b,c,d,e,f,g");
    refused("after a commit that carried writes", true);
    run("start transaction");
    kit::writeswithnextstatement(conn);
    run("insert into t values (8,'h')");
    run("insert into t values (9,'i')");
    run("rollback");
    refused("after a rollback that dropped them", false);
    EXPECT_EQ(names(), "a,b,c,d,e,f,g");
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

// The writes held back are the connection's own: another's neither sees
// nor sends them, and a connection that ends takes its own with it; one
// made after it (where the allocator may well put it in the same place)
// holds nothing back.
TEST_F(LaterWritesTest, EachConnectionHoldsItsOwnWritesAndItsEndTakesThem)
{
    auto other = kit::openconnectionlike(conn, QStringLiteral("other"));
    run("start transaction");
    kit::writeswithnextstatement(conn);
    run("insert into t values (1,'mine')");
    other->execute("start transaction");
    kit::writeswithnextstatement(*other);
    other->execute("insert into t values (2,'gone')");
    other->execute("insert into t values (3,'gone')");
    EXPECT_EQ(kit::writeswaiting(conn), 1);
    EXPECT_EQ(kit::writeswaiting(*other), 2);
    other.reset();
    other = kit::openconnectionlike(conn, QStringLiteral("after"));
    EXPECT_EQ(kit::writeswaiting(*other), 0);
    other->execute("insert into t values (4,'at once')");
    EXPECT_EQ(names(), "at once");
    EXPECT_EQ(kit::writeswaiting(conn), 1);
    run("commit");
    EXPECT_EQ(names(), "mine,at once");
}

// A connection that copies its writes into the change log, or has no
// session, holds none back: each write goes, and is logged, on its own.
TEST_F(LaterWritesTest, NothingWaitsWithTheChangeLogOnOrWithoutASession)
{
    raw().exec("create table general_log (id bigint not null auto_increment primary key, user_host mediumtext not "
               "null, argument mediumtext not null) engine=InnoDB");
    conn.setChangeLog(true);
    run("start transaction");
    kit::writeswithnextstatement(conn);
    run("insert into t values (1,'a')");
    EXPECT_EQ(kit::writeswaiting(conn), 0);
    EXPECT_EQ(seen("select count(*) from general_log"), "1");
    run("commit");
    conn.setChangeLog(false);
    EXPECT_EQ(names(), "a");

    tmysqlconnection closed(QStringLiteral("closed"));
    kit::writeswithnextstatement(closed);
    EXPECT_FALSE(closed.laterwrites().on);
}

// Two reads in one message: both answers, in order; a failing second read
// fails the call and leaves the session usable; where writes wait or the
// change log is on nothing is sent and the caller reads them one by one.
TEST_F(LaterWritesTest, TwoReadsGoInOneMessageOnlyWhereNothingElseWaits)
{
    run("insert into t values (1,'a'),(2,'b')");
    const auto both = [&](const char *first, const char *second) {
        MYSQL_RES *a = nullptr, *b = nullptr;
        if (!conn.readtwo(first, second, a, b))
            return std::string("not sent");
        std::string out;
        for (MYSQL_RES *res : {a, b}) {
            kit::RowReader r(res);
            while (r.next())
                out += r.text(0).toStdString();
            out += '|';
        }
        return out;
    };
    run("start transaction");
    EXPECT_EQ(both("select name from t where id=1 for update", "select group_concat(name order by id) from t"),
              "a|a,b|");
    for (const auto &[first, second] : {std::pair{"select nosuchcolumn from t", "select name from t"},
                                        std::pair{"select name from t", "select nosuchcolumn from t"}}) {
        SCOPED_TRACE(first);
        try {
            both(first, second);
            ADD_FAILURE() << "the failure was not raised";
        } catch (const kit::emysqlerror &e) {
            EXPECT_EQ(e.error(), 1054) << e.what();
        }
        EXPECT_EQ(seen("select count(*) from t"), "2");
    }
    kit::writeswithnextstatement(conn);
    run("insert into t values (3,'c')");
    EXPECT_EQ(both("select 1", "select 2"), "not sent");
    EXPECT_EQ(kit::writeswaiting(conn), 1);
    run("commit");
    EXPECT_EQ(names(), "a,b,c");
    raw().exec("create table general_log (id bigint not null auto_increment primary key, user_host mediumtext not "
               "null, argument mediumtext not null) engine=InnoDB");
    conn.setChangeLog(true);
    EXPECT_EQ(both("select 1", "select 2"), "not sent");
    conn.setChangeLog(false);
    EXPECT_EQ(both("select 1", "select 2"), "1|2|");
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
