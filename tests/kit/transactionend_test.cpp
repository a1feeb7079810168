// A save's transaction ends with the save: after a commit or a failed save
// the session holds no open transaction, no snapshot, no metadata lock and
// no row lock that another workstation would wait on; and every session,
// the first and a reconnected one, runs at the program's isolation level.
#include "dbfixture.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class TransactionEndTest : public ztest::ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        raw().exec("create table stock (id int primary key, qty int not null) engine=InnoDB");
        raw().exec("insert into stock values (1,10),(2,10)");
    }
    std::string onconn(const char *sql)
    {
        kit::SqlQuery q(QStringLiteral("sqlprobe"), &conn);
        q.setSql(QString::fromLatin1(sql));
        q.open();
        return q.fields().at(0)->asString().toStdString();
    }
    void write(const char *sql)
    {
        kit::SqlQuery q(QStringLiteral("sqlwrite"), &conn, &wtrans);
        q.setSql(QString::fromLatin1(sql));
        q.execSql();
    }
};

TEST_F(TransactionEndTest, EverySessionRunsAtReadCommittedTheFirstAndAReconnectedOne)
{
    EXPECT_EQ(onconn("select @@session.tx_isolation"), "READ-COMMITTED");
    // the fixtures' and benchmarks' bare connections too
    EXPECT_EQ(raw().value("select @@session.tx_isolation"), "READ-COMMITTED");
    const quint64 session = conn.sessionNumber();
    raw().exec("kill " + std::to_string(conn.threadId()));
    try {
        onconn("select 1");
    } catch (const std::exception &) {
        // the lost statement is reported; the connection is a new session now
    }
    ASSERT_NE(conn.sessionNumber(), session);
    EXPECT_EQ(onconn("select @@session.tx_isolation"), "READ-COMMITTED");
}

TEST_F(TransactionEndTest, NoTransactionNorLockOutlivesASaveCommittedOrFailed)
{
    struct Case {
        const char *name;
        bool commit;
        const char *qty; // stock 1 afterwards
    } cases[] = {{"committed", true, "9"}, {"failed", false, "10"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        raw().exec("update stock set qty=10 where id=1");
        {
            kit::SaveGuard save(wtrans);
            onconn("select count(*) from stock"); // the save reads the table ...
            write("update stock set qty=qty-1 where id=1"); // ... and locks a row
            if (c.commit)
                save.commit();
        }
        EXPECT_EQ(wtrans.level(), 0);
        EXPECT_EQ(onconn("select @@in_transaction"), "0");
        // Another workstation changes the row and the table at once: no row
        // lock and no metadata lock of the save is left to wait for.
        ztest::RawConnection other(dbname());
        other.exec("set session innodb_lock_wait_timeout=1");
        other.exec("set session lock_wait_timeout=2");
        EXPECT_EQ(other.value("select qty from stock where id=1"), c.qty);
        EXPECT_NO_THROW(other.exec("update stock set qty=qty+100 where id=1"));
        EXPECT_NO_THROW(other.exec(std::string("alter table stock add column c_") + c.name + " int"));
        // ... and this session reads what the other one committed.
        EXPECT_EQ(onconn("select qty from stock where id=1"), std::to_string(std::stoi(c.qty) + 100));
    }
}

TEST_F(TransactionEndTest, ADataSetsOwnCommitLeavesNoTransactionOpen)
{
    kit::SqlQuery q(QStringLiteral("sqlstock"), &conn, &wtrans);
    q.setSql(QStringLiteral("select id, qty from stock order by id"));
    q.setAutoCommitRetaining(true);
    q.open();
    q.first();
    q.edit();
    q.fieldByName(QStringLiteral("qty"))->setValue(3);
    q.post();
    q.applyUpdates();
    EXPECT_EQ(onconn("select @@in_transaction"), "0");
    EXPECT_EQ(raw().value("select qty from stock where id=1"), "3");
}

} // namespace
