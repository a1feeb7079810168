// Saves whose transaction the server ends itself: a deadlock victim, a lock
// wait that timed out. There is no savepoint left to roll back to, and every
// error keeps the server's number and text.
#include "dbfixture.h"
#include "kit/db/mysqlcursor.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/statementhook.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

std::mutex g_warningsmutex;
QStringList g_warnings;

void keepwarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        std::lock_guard lock(g_warningsmutex);
        g_warnings << text;
    }
}

class ServerEndedTest : public ztest::ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        raw().exec("create table sales (id int not null auto_increment primary key,"
                   " salesid varchar(30) not null unique, customer varchar(100))");
        raw().exec("create table stock (id int primary key, qty int not null)");
        raw().exec("insert into stock values (1,10),(2,10),(3,10),(4,10),(5,10),(6,10),(7,10),(8,10)");
        g_warnings.clear();
        previous_ = qInstallMessageHandler(keepwarnings);
    }
    void TearDown() override
    {
        kit::setstatementhook(nullptr);
        qInstallMessageHandler(previous_);
        ConnectedTest::TearDown();
    }
    // Waits until some session of this test's database waits for a row lock.
    void waitforlockwait()
    {
        // (the server refreshes that list only after 0.1 s without a read)
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            if (raw().value("select count(*) from information_schema.innodb_trx where trx_state='LOCK WAIT'") != "0")
                return;
        }
        FAIL() << "nobody waited for the lock";
    }
    // A second workstation that holds stock rows 2..8 in a transaction and
    // then wants row 1: once `conn` holds row 1 and asks for row 2 the server
    // finds a deadlock and, the second workstation having written more, ends
    // the transaction of `conn`.
    struct Rival {
        explicit Rival(const std::string &db)
        {
            ztest::configureConnection(c, db);
            c.open();
            c.executeDirect(QStringLiteral("start transaction"));
            c.executeDirect(QStringLiteral("update stock set qty=qty-1 where id>=2"));
        }
        void wantrowone()
        {
            worker = std::thread([this] {
                try {
                    c.executeDirect(QStringLiteral("update stock set qty=qty-1 where id=1"));
                    c.executeDirect(QStringLiteral("commit"));
                } catch (const std::exception &e) {
                    failure = e.what();
                }
            });
        }
        ~Rival()
        {
            if (worker.joinable())
                worker.join();
        }
        kit::tmysqlconnection c{QStringLiteral("rival")};
        std::thread worker;
        std::string failure;
    };
    kit::SqlQuery *header()
    {
        if (!header_) {
            header_ = std::make_unique<kit::SqlQuery>(QStringLiteral("sqlsales"), &conn, &wtrans);
            header_->setSql(QStringLiteral("select * from sales where salesid='S1'"));
            header_->open();
            header_->append();
            header_->fieldByName(QStringLiteral("salesid"))->setValue(QStringLiteral("S1"));
            header_->fieldByName(QStringLiteral("customer"))->setValue(QStringLiteral("C1"));
            header_->post();
        }
        return header_.get();
    }
    QtMessageHandler previous_ = nullptr;
    std::unique_ptr<kit::SqlQuery> header_;
};

TEST_F(ServerEndedTest, ADeadlockVictimInsideASavepointFailsCleanlyAndSavesAgain)
{
    // plain save, and a save that joined an outer unit (an import): the
    // outer unit's work went with the transaction, so it cannot commit
    for (const bool joined : {false, true}) {
        SCOPED_TRACE(joined ? "joined" : "plain");
        raw().exec("delete from sales");
        header_.reset();
        g_warnings.clear();
        Rival rival(dbname());
        int error = 0;
        QString text;
        std::unique_ptr<kit::SaveGuard> outer;
        if (joined) {
            outer = std::make_unique<kit::SaveGuard>(wtrans);
            conn.executeDirect(QStringLiteral("insert into sales (salesid, customer) values ('OUTER','C0')"));
        }
        try {
            kit::SaveGuard save(wtrans);
            header()->applyUpdates();
            conn.executeDirect(QStringLiteral("update stock set qty=qty-1 where id=1"));
            rival.wantrowone();
            waitforlockwait();
            conn.executeDirect(QStringLiteral("update stock set qty=qty-1 where id=2"));
            save.commit();
        } catch (const kit::emysqlerror &e) {
            error = e.error();
            text = e.errortext();
        }
        EXPECT_EQ(error, 1213);
        EXPECT_TRUE(text.contains(QStringLiteral("Deadlock"))) << text.toStdString();
        EXPECT_TRUE(conn.getlasterrormessage().contains(QStringLiteral("Deadlock")));
        if (outer) {
            EXPECT_TRUE(wtrans.workLost());
            EXPECT_THROW(outer->commit(), kit::DatabaseError);
            outer.reset();
        }
        EXPECT_EQ(wtrans.level(), 0);
        rival.worker.join();
        EXPECT_EQ(rival.failure, "");
        EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(raw().value("select count(*) from sales"), "0");
        EXPECT_EQ(raw().value("select qty from stock where id=1"), "9"); // the rival's only
        EXPECT_EQ(header()->pendingCount(), 1);                          // for the next attempt

        // the next attempt writes the header again and commits
        kit::SaveGuard again(wtrans);
        header()->applyUpdates();
        again.commit();
        EXPECT_EQ(raw().value("select count(*) from sales where salesid='S1'"), "1");
        EXPECT_EQ(raw().value("select count(*) from sales"), "1");
        raw().exec("update stock set qty=10");
    }
}

TEST_F(ServerEndedTest, ALockWaitTimeoutRollsTheSaveBackWhole)
{
    conn.executeDirect(QStringLiteral("set session innodb_lock_wait_timeout=1"));
    Rival rival(dbname()); // holds rows 2..8
    int error = 0;
    try {
        kit::SaveGuard save(wtrans);
        header()->applyUpdates();
        conn.executeDirect(QStringLiteral("update stock set qty=qty-1 where id=2"));
        save.commit();
    } catch (const kit::emysqlerror &e) {
        error = e.error();
    }
    EXPECT_EQ(error, 1205);
    EXPECT_EQ(wtrans.level(), 0);
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();
    rival.c.executeDirect(QStringLiteral("rollback"));
    // the header that went in before the timeout is not left in an open
    // transaction that the next commit would take along
    conn.executeDirect(QStringLiteral("commit"));
    EXPECT_EQ(raw().value("select count(*) from sales"), "0");
    EXPECT_EQ(header()->pendingCount(), 1);
}

TEST_F(ServerEndedTest, AnEndedTransactionUnknownToTheGuardStillRollsBackWithoutError)
{
    // an implicit commit inside the save: the savepoint is gone
    int caught = 0;
    try {
        kit::SaveGuard save(wtrans);
        header()->applyUpdates();
        conn.executeDirect(QStringLiteral("create table other (id int primary key)"));
        save.rollback();
    } catch (const kit::DatabaseError &e) {
        ++caught;
        ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(caught, 0);
    EXPECT_EQ(wtrans.level(), 0);
    EXPECT_EQ(header()->pendingCount(), 1);
}

// Every failure keeps the server's number and text, in both the statement
// modes and whether the result is read whole or row by row.
TEST_F(ServerEndedTest, ErrorsKeepTheServersNumberAndText)
{
    struct Case {
        const char *name;
        kit::mysqloptionsty options;
    } cases[] = {
        {"text, stored", kit::myo_nopreparedstatements | kit::myo_storeresult},
        {"text, row by row", kit::myo_nopreparedstatements},
        {"prepared, stored", kit::myo_storeresult},
        {"prepared, row by row", 0},
    };
    raw().exec("insert into sales (salesid, customer) values ('S0','C0')");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kit::tmysqlconnection own(QStringLiteral("own"));
        ztest::configureConnection(own, dbname());
        own.options = c.options;
        own.open();
        // a duplicate key, raised by the statement itself
        kit::SqlQuery q(QStringLiteral("sqlinsert"), &own);
        q.setSql(QStringLiteral("insert into sales (salesid, customer) values (:p, 'X')"));
        q.setParam(QStringLiteral("p"), QStringLiteral("S0"));
        try {
            q.execSql();
            ADD_FAILURE() << "no duplicate key error";
        } catch (const kit::emysqlerror &e) {
            EXPECT_EQ(e.error(), 1062);
            EXPECT_TRUE(e.errortext().contains(QStringLiteral("Duplicate entry")));
        }
        EXPECT_EQ(own.lasterror(), 1062);
        EXPECT_TRUE(own.lasterrortext().contains(QStringLiteral("Duplicate entry")));

        // a lock wait that times out while the rows are being read
        own.executeDirect(QStringLiteral("set session innodb_lock_wait_timeout=1"));
        Rival rival(dbname()); // holds rows 2..8
        int error = 0;
        QString text, message;
        int rows = 0;
        try {
            kit::tmysqlcursor cur(own);
            const QByteArray sql = "select id, qty from stock order by id for update";
            if (c.options & kit::myo_nopreparedstatements) {
                cur.executeText(sql);
            } else {
                cur.prepare(sql);
                cur.executePrepared({});
            }
            cur.describe();
            while (cur.fetch())
                ++rows;
            ADD_FAILURE() << "read " << rows << " rows without an error";
        } catch (const kit::emysqlerror &e) {
            error = e.error();
            text = e.errortext();
            message = e.text();
        }
        EXPECT_EQ(error, 1205);
        EXPECT_TRUE(text.contains(QStringLiteral("Lock wait timeout"))) << message.toStdString();
        EXPECT_EQ(own.lasterror(), 1205);
        EXPECT_FALSE(message.endsWith(QStringLiteral(": "))) << message.toStdString();
        rival.c.executeDirect(QStringLiteral("rollback"));
    }
}

// The save tried again whole after the server ended its transaction: once
// for a deadlock victim, never for a save that joined an outer unit, and
// only a bounded number of times for a lock that stays taken.
TEST_F(ServerEndedTest, ASaveTheServerEndedIsTriedAgainWholeAndBounded)
{
    // a deadlock victim: the second try commits, the header once
    {
        Rival rival(dbname());
        kit::SaveRetry retry(conn);
        const quint64 before = kit::saveretries();
        int tries = 0;
        bool saved = false;
        for (;;) {
            retry.begin();
            ++tries;
            try {
                kit::SaveGuard save(wtrans);
                header()->applyUpdates();
                conn.executeDirect(QStringLiteral("update stock set qty=qty-1 where id=1"));
                if (tries == 1) {
                    rival.wantrowone();
                    waitforlockwait();
                }
                conn.executeDirect(QStringLiteral("update stock set qty=qty-1 where id=2"));
                save.commit();
                saved = true;
            } catch (const kit::DatabaseError &e) {
                if (retry.again(e))
                    continue;
                ADD_FAILURE() << e.what();
            }
            break;
        }
        rival.worker.join();
        EXPECT_TRUE(saved);
        EXPECT_EQ(tries, 2);
        EXPECT_EQ(retry.ended(), 1);
        EXPECT_EQ(kit::saveretries() - before, 1u);
        EXPECT_EQ(rival.failure, "");
        EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(raw().value("select count(*) from sales where salesid='S1'"), "1");
        EXPECT_EQ(raw().value("select group_concat(qty order by id) from stock where id<=2"), "8,8");
        EXPECT_EQ(header()->pendingCount(), 0);
    }
    // a lock that stays taken: every try times out, then the failure is raised
    {
        raw().exec("delete from sales");
        header_.reset();
        conn.executeDirect(QStringLiteral("set session innodb_lock_wait_timeout=1"));
        Rival rival(dbname()); // holds rows 2..8 to the end
        kit::SaveRetry retry(conn, 2);
        const quint64 givenup = kit::savesgivenup();
        int tries = 0, error = 0;
        for (;;) {
            retry.begin();
            ++tries;
            try {
                kit::SaveGuard save(wtrans);
                header()->applyUpdates();
                conn.executeDirect(QStringLiteral("update stock set qty=qty-1 where id=2"));
                save.commit();
            } catch (const kit::emysqlerror &e) {
                if (retry.again(e))
                    continue;
                error = e.error();
            }
            break;
        }
        EXPECT_EQ(tries, 2);
        EXPECT_EQ(error, 1205);
        EXPECT_EQ(kit::savesgivenup() - givenup, 1u);
        EXPECT_EQ(raw().value("select count(*) from sales"), "0");
        EXPECT_EQ(header()->pendingCount(), 1); // the entries stay
        rival.c.executeDirect(QStringLiteral("rollback"));
    }
    // a failure that did not end the transaction is not tried again, and
    // neither is a save inside an outer unit
    {
        kit::SaveRetry retry(conn);
        retry.begin();
        EXPECT_FALSE(retry.again(kit::DatabaseError(QStringLiteral("refused"))));
        kit::SaveGuard outer(wtrans);
        kit::SaveRetry inner(conn);
        inner.begin();
        EXPECT_FALSE(inner.again(kit::emysqlerror(&conn, QStringLiteral("deadlock"), QStringLiteral("Deadlock"), 1213,
                                                  QStringLiteral("40001"))));
        outer.rollback();
    }
}

// A cluster refuses the commit of a save that lost to another node's write
// with a deadlock (1213) at COMMIT, the transaction already ended on the
// server. The save runs again whole, also after more refusals running than
// a busy cluster row gives now and then, and is stored once; a bound of
// tries still holds, and what was refused every time leaves nothing.
TEST_F(ServerEndedTest, ACommitRefusedAsADeadlockIsTriedAgainWholeUntilItGoesThrough)
{
    struct Case {
        const char *name;
        int refusals;
        int attempts; // 0: the default
        bool saved;
        int tries;
    };
    const Case cases[] = {
        {"refused once", 1, 0, true, 2},
        {"refused fourteen times running", 14, 0, true, 15},
        {"refused every time, three tries", 1000, 3, false, 3},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        raw().exec("delete from sales");
        raw().exec("update stock set qty=10");
        header_.reset();
        g_warnings.clear();
        int refused = 0;
        kit::setstatementhook([&](const kit::tmysqlconnection &c, const QByteArray &sql) {
            if (&c != &conn || sql != "COMMIT" || refused >= k.refusals)
                return;
            ++refused;
            conn.executeDirect(QStringLiteral("ROLLBACK")); // the server has ended the transaction
            throw kit::emysqlerror(&conn, QStringLiteral("Error executing query: Deadlock found"),
                                   QStringLiteral("Deadlock found when trying to get lock; try restarting transaction"),
                                   1213, QStringLiteral("40001"));
        });
        kit::SaveRetry retry = k.attempts ? kit::SaveRetry(conn, k.attempts) : kit::SaveRetry(conn);
        const quint64 retries = kit::saveretries(), givenup = kit::savesgivenup();
        int tries = 0, error = 0;
        bool saved = false;
        for (;;) {
            retry.begin();
            ++tries;
            try {
                kit::SaveGuard save(wtrans);
                header()->applyUpdates();
                conn.executeDirect(QStringLiteral("update stock set qty=qty-1 where id=1"));
                save.commit();
                saved = true;
            } catch (const kit::emysqlerror &e) {
                if (retry.again(e))
                    continue;
                error = e.error();
            }
            break;
        }
        kit::setstatementhook(nullptr);
        EXPECT_EQ(saved, k.saved);
        EXPECT_EQ(tries, k.tries);
        EXPECT_EQ(error, k.saved ? 0 : 1213);
        EXPECT_EQ(kit::saveretries() - retries, static_cast<quint64>(k.tries - 1));
        EXPECT_EQ(kit::savesgivenup() - givenup, k.saved ? 0u : 1u);
        EXPECT_EQ(wtrans.level(), 0);
        // no rollback to a savepoint the server no longer had
        EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(raw().value("select count(*) from sales"), k.saved ? "1" : "0");
        EXPECT_EQ(raw().value("select qty from stock where id=1"), k.saved ? "9" : "10");
        EXPECT_EQ(header()->pendingCount(), k.saved ? 0 : 1); // a refused save keeps its entries
        // no transaction left open on the connection (the server refreshes
        // its list of transactions at most every tenth of a second: a list
        // read just before may still name the last try's)
        const std::string open = "select count(*) from information_schema.innodb_trx where trx_mysql_thread_id=" +
                                 std::to_string(conn.threadId());
        std::string left = raw().value(open);
        for (int i = 0; i < 10 && left != "0"; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            left = raw().value(open);
        }
        EXPECT_EQ(left, "0");
    }
}

} // namespace
