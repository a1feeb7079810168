/*
 * Drives the MySQL connection class against a live server through two sessions: conn, the
 * connection under test, and raw(), which builds the tables, reads back results and kills conn's
 * session. Statements go in through conn and their effects are checked through raw(), so a check
 * sees what the server holds for another session, not what conn believes. The fixture opens conn
 * with the change log switched on, and tests then look at table t, at general_log, or at the error
 * state kept by the connection and its exceptions.
 */
#include "kit/db/mysqlconnection.h"
#include "kit/db/mysqltrans.h"
#include "kit/db/sqlparams.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using kit::emysqlerror;
using kit::tmysqlconnection;

// Sets the fields without opening the connection, so a caller can still spoil one of them before
// open(), as the connect failure test does.
void configure(tmysqlconnection &c, const std::string &db)
{
    const auto &p = ztest::serverParams();
    c.HostName = QString::fromStdString(p.host);
    c.port = p.port;
    c.UserName = QString::fromStdString(p.user);
    c.Password = QString::fromStdString(p.password);
    c.DatabaseName = QString::fromStdString(db);
    c.CharSet = QStringLiteral("utf8");
    c.options = kit::myo_nopreparedstatements | kit::myo_storeresult;
}

// gtest builds a new fixture object for each test, so the counters start at 0 and conn is opened
// afresh. general_log here is an ordinary table in the test database, not the server's own
// mysql.general_log.
class ConnectionTest : public ztest::DbTest {
protected:
    void SetUp() override
    {
        // The base part is set up first and torn down last, so conn is open only while the base
        // fixture is in place.
        DbTest::SetUp();
        // MyISAM takes no part in transactions: a log row survives a ROLLBACK and is visible to
        // raw() before any commit. With InnoDB the rollback tests would find their log rows gone.
        raw().exec("create table general_log (id bigint not null auto_increment primary key,"
                   " event_time timestamp not null default current_timestamp on update current_timestamp,"
                   " user_host mediumtext not null, argument mediumtext not null)"
                   " engine=MyISAM default charset=utf8");
        // InnoDB, in contrast to the log table, because the tests need ROLLBACK to remove rows
        // from t.
        raw().exec("create table t (id int not null auto_increment primary key, name varchar(50))"
                   " engine=InnoDB");
        configure(conn, dbname());
        // Must be set before open() to catch the first connect. It runs again after a reconnect,
        // where the new session has lost its character set and isolation level and needs both SET
        // statements once more.
        conn.onafterconnect = [this](tmysqlconnection &c) {
            ++afterconnects;
            c.executeDirect(QStringLiteral("SET NAMES utf8"));
            c.executeDirect(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
        };
        conn.onafterdisconnect = [this](tmysqlconnection &) { ++afterdisconnects; };
        conn.open();
        conn.setChangeLog(true);
    }
    void TearDown() override
    {
        conn.close();
        DbTest::TearDown();
    }
    std::vector<std::string> logged() { return raw().column("select argument from general_log order by id"); }

    // The name given here comes back as the prefix of error texts, as in "wmysql: Error executing
    // query: ...".
    tmysqlconnection conn{QStringLiteral("wmysql")};
    int afterconnects = 0;
    int afterdisconnects = 0;
};

// The cases build on each other, so their order matters: the first two inserts get ids 1 and 2,
// which the update and the delete then address, and SAVEPOINT needs the START TRANSACTION before
// it and must precede ROLLBACK TO.
TEST_F(ConnectionTest, ChangeLogCopiesOnlyLowerCaseDataChangingStatements)
{
    struct Case {
        const char *sql;
        bool logged;
    } cases[] = {
        {"insert into t (name) values ('a')", true},
        {"INSERT INTO t (name) values ('b')", false},
        {"  \n\tupdate t set name='c' where id=1", true},
        {"delete from t where id=2", true},
        {"do 1", false},
        {"replace into t (id, name) values (5, 'r')", false},
        {"START TRANSACTION", false},
        {"SAVEPOINT sp1", false},
        {"ROLLBACK TO sp1", false},
        {"COMMIT AND CHAIN", false},
        {"select * from t", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        // Emptied before each statement, so the row count below speaks of that statement alone.
        raw().exec("delete from general_log");
        conn.executeDirect(QString::fromUtf8(c.sql));
        auto rows = logged();
        if (c.logged) {
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0], c.sql); // blanks and line breaks kept
        } else {
            EXPECT_TRUE(rows.empty());
        }
    }
    // The last case leaves the log empty, so one more logged insert is needed to have a user_host
    // to read.
    conn.executeDirect(QStringLiteral("insert into t (name) values ('x')"));
    EXPECT_EQ(raw().value("select user_host from general_log order by id desc limit 1"), "127.0.0.1");
}

TEST_F(ConnectionTest, LoggedTextKeepsQuotesAndBackslashesAndInsertIdIsTheStatements)
{
    // Moves the log's ids away from those of t. If the insert id were taken from the log row it
    // would be 1000 or more, not 1.
    raw().exec("alter table general_log auto_increment=1000");
    // The SQL text holds a doubled quote and two backslashes, which the server stores as one each.
    // The log must hold the text as sent, the table the decoded value, and %s must pass through
    // both unchanged.
    const QString sql = QStringLiteral("insert into t (name) values ('it''s a \\\\ path %s')");
    auto r = conn.executeDirect(sql);
    EXPECT_EQ(r.insertid, 1u);
    EXPECT_EQ(r.affectedrows, 1);
    EXPECT_EQ(logged().at(0), sql.toStdString());
    EXPECT_EQ(raw().value("select name from t"), "it's a \\ path %s");
}

// The statement starts with a lower-case delete, a form that is logged when it succeeds, so the
// empty log is due to the failure.
TEST_F(ConnectionTest, FailedStatementRaisesWithNumberTextAndStateAndIsNotLogged)
{
    try {
        conn.executeDirect(QStringLiteral("delete from nosuchtable where id=1"));
        FAIL() << "no exception";
    } catch (const emysqlerror &e) {
        EXPECT_EQ(e.error(), 1146);
        EXPECT_EQ(e.sqlstate(), QStringLiteral("42S02"));
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("wmysql: Error executing query: Table '")))
            << e.what();
        EXPECT_EQ(e.connection(), &conn);
    }
    EXPECT_EQ(conn.lasterror(), 1146);
    EXPECT_EQ(conn.lastsqlstate(), QStringLiteral("42S02"));
    EXPECT_FALSE(conn.lasterrortext().isEmpty());
    EXPECT_TRUE(logged().empty());

    // the per-request error is cleared by the next request; the failure
    // text a save routine shows after its rollback is kept
    const QString failure = conn.lasterrortext();
    conn.executeDirect(QStringLiteral("do 1"));
    EXPECT_EQ(conn.lasterror(), 0);
    EXPECT_TRUE(conn.lasterrortext().isEmpty());
    EXPECT_EQ(conn.getlasterrormessage(), failure);
}

TEST_F(ConnectionTest, RolledBackRowsStayInTheLog)
{
    conn.executeDirect(QStringLiteral("START TRANSACTION"));
    conn.executeDirect(QStringLiteral("insert into t (name) values ('gone')"));
    conn.executeDirect(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(raw().value("select count(*) from t"), "0");
    EXPECT_EQ(logged().size(), 1u);
}

TEST_F(ConnectionTest, ConnectFailuresCarryTheirMessages)
{
    struct Case {
        const char *name;
        std::function<void(tmysqlconnection &)> spoil;
        const char *prefix;
    } cases[] = {
        {"bad password", [](tmysqlconnection &c) { c.Password = QStringLiteral("wrong-password"); },
         "wmysql: Server connect failed: "},
        {"missing database", [](tmysqlconnection &c) { c.DatabaseName = QStringLiteral("zt_nosuchdb"); },
         "wmysql: failed to select database: "},
    };
    // A new connection per case keeps the fixture's conn out of it. The prefix tells at which
    // stage open() failed: login or choice of database.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tmysqlconnection other(QStringLiteral("wmysql"));
        configure(other, dbname());
        c.spoil(other);
        int errors = 0;
        // The bool is left untouched; the handler must run once and open() must still throw.
        other.onconnecterror = [&](tmysqlconnection &, const std::exception &, bool &) { ++errors; };
        try {
            other.open();
            FAIL() << "connected";
        } catch (const emysqlerror &e) {
            EXPECT_TRUE(e.text().startsWith(QString::fromUtf8(c.prefix))) << e.what();
        }
        EXPECT_FALSE(other.connected());
        EXPECT_EQ(errors, 1);
    }
}

TEST_F(ConnectionTest, LostSessionReconnectsRunsAfterConnectAndReportsTheLostStatement)
{
    const unsigned long before = conn.threadId();
    ASSERT_EQ(afterconnects, 1);
    conn.executeDirect(QStringLiteral("START TRANSACTION"));
    conn.executeDirect(QStringLiteral("insert into t (name) values ('first half')"));
    // Sent through raw(), since conn's own session is the target. It dies with a transaction open
    // and one insert uncommitted.
    raw().exec("KILL CONNECTION " + std::to_string(before));
    try {
        // The reconnect happens within this call, but the insert is not repeated. Repeated in the
        // new session it would be stored without 'first half', leaving half a transaction.
        conn.executeDirect(QStringLiteral("insert into t (name) values ('second half')"));
        FAIL() << "the lost statement was reported as done";
    } catch (const emysqlerror &e) {
        EXPECT_TRUE(kit::isConnectionLost(e.error())) << e.what();
    }
    EXPECT_TRUE(conn.connected());
    EXPECT_NE(conn.threadId(), before);
    EXPECT_EQ(afterconnects, 2);
    EXPECT_EQ(afterdisconnects, 1);
    // The after-connect handler has run two successful statements by now, and a successful request
    // resets lasterror() to 0. The loss must still be what the caller finds here.
    EXPECT_TRUE(kit::isConnectionLost(conn.lasterror()));
    EXPECT_FALSE(conn.getlasterrormessage().isEmpty());
    // the killed session's transaction is gone with it
    EXPECT_EQ(raw().value("select count(*) from t"), "0");
    conn.executeDirect(QStringLiteral("insert into t (name) values ('later')"));
    EXPECT_EQ(raw().value("select count(*) from t"), "1");
}

TEST_F(ConnectionTest, LiteralsAreEscapedForTheSessionAndRefusedWithoutOne)
{
    // Which characters need escaping depends on the session's sql_mode: under NO_BACKSLASH_ESCAPES
    // a backslash is plain text, and doubling it would store two. The same value must come back in
    // each mode.
    const QByteArray text = "it's a \\ back\"slash\n";
    struct Mode {
        const char *sqlmode;
    } modes[] = {{""}, {"NO_BACKSLASH_ESCAPES"}, {"ANSI_QUOTES,NO_BACKSLASH_ESCAPES"}};
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.sqlmode);
        conn.executeDirect(QStringLiteral("SET SESSION sql_mode='%1'").arg(QLatin1String(m.sqlmode)));
        conn.executeDirect(QString::fromUtf8("insert into t (name) values (" +
                                             kit::sqlLiteral(&conn, QString::fromUtf8(text), kit::FieldType::String) +
                                             ")"));
        EXPECT_EQ(raw().value("select name from t order by id desc limit 1"), text.toStdString());
    }
    // Never opened, so there is no session whose mode could decide how to escape; throwing is the
    // expected answer, not a guess.
    tmysqlconnection closed{QStringLiteral("closed")};
    EXPECT_THROW(closed.quotestatement("x'y"), kit::DatabaseError);
    EXPECT_THROW(closed.escape("x"), kit::DatabaseError);
    EXPECT_THROW(kit::sqlLiteral(nullptr, QStringLiteral("x'y"), kit::FieldType::String), kit::DatabaseError);
    // Values that need no escaping are still written without a session.
    EXPECT_EQ(kit::sqlLiteral(nullptr, 42, kit::FieldType::Integer), "42");
    EXPECT_EQ(kit::sqlLiteral(nullptr, QVariant(), kit::FieldType::String), "NULL");
}

// rollbackretaining() undoes 'a' and the handle stays usable, so 'b' is stored by commit(). The
// log holds two rows, one for each insert, including the one rolled back.
TEST_F(ConnectionTest, TransactionHandleSendsItsStatementsUnlogged)
{
    kit::tmysqltrans tr(conn);
    tr.start();
    conn.executeDirect(QStringLiteral("insert into t (name) values ('a')"));
    tr.rollbackretaining();
    conn.executeDirect(QStringLiteral("insert into t (name) values ('b')"));
    tr.commit();
    EXPECT_EQ(raw().column("select name from t"), std::vector<std::string>{"b"});
    EXPECT_EQ(logged().size(), 2u);
    kit::tmysqltrans second(conn); // the own handle is lent: a session of its own
    second.start();
    // tr is still in scope after its commit and keeps conn's handle, so second has to work on
    // another one.
    EXPECT_NE(second.handle(), conn.handle());
    second.commit();
}

} // namespace
