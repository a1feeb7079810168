// A stock adjustment whose transaction the server ends (a deadlock victim)
// is saved again whole; one whose connection goes before any statement of
// the save is whole or none and saves exactly once on the next attempt;
// one whose commit went through with its answer lost is told as saved and
// read again.
#include "adjustfixture.h"

#include "kit/db/mysqlconnection.h"
#include "kit/db/saveretry.h"
#include "kit/db/statementhook.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using adjusttest::s;

class AdjustRetry : public adjusttest::AdjustDbTest {
protected:
    void SetUp() override
    {
        AdjustDbTest::SetUp();
        // two stock rows of P1: the adjustment counts 7, so 3 go out first in, first out
        lotin("PUR1", "2026010100000001", 6, 5);
        lotin("PUR2", "2026010200000001", 4, 6);
        raw().exec("create table zlock (id int primary key, v int not null)");
        raw().exec("insert into zlock values (1,0),(2,0),(3,0),(4,0),(5,0)");
        rights[QStringLiteral("020010")] = true; // automatic numbering
    }
    // A new numbered document counting P1 at 7 (posted against 53.003 by the tests).
    tinventoryadjustmodule &document()
    {
        tinventoryadjustmodule &a = open();
        a.newdocument();
        EXPECT_TRUE(a.choosedivision(QStringLiteral("HO")));
        line("P1", 7);
        return a;
    }
    std::string id() { return s(adj->sqlinventoryadjust->fieldByName(QStringLiteral("id"))->asString()); }
    // What the save leaves in every table it writes.
    std::string rows()
    {
        return count("inventoryadjust") + "/" + count("inventoryadjustdetail") + "/" +
               count("inventory", "transid<>'PUR1' and transid<>'PUR2'") + "/" + count("journaltrans");
    }
    void TearDown() override
    {
        kit::setstatementhook(nullptr);
        AdjustDbTest::TearDown();
    }
    // Told before each statement of the program's connection.
    void hook(std::function<void(const QByteArray &)> f)
    {
        if (!f) {
            kit::setstatementhook(nullptr);
            return;
        }
        kit::setstatementhook([this, f](const kit::tmysqlconnection &c, const QByteArray &sql) {
            if (&c == &conn)
                f(sql);
        });
    }
    void waitforlockwait()
    {
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            if (raw().value("select count(*) from information_schema.innodb_trx where trx_state='LOCK WAIT'") != "0")
                return;
        }
        FAIL() << "nobody waited for the lock";
    }
};

TEST_F(AdjustRetry, ADeadlockVictimIsSavedAgainWholeWithItsOneNumber)
{
    tinventoryadjustmodule &a = document();
    const std::string number = id();
    const std::string counter = raw().value("select inventoryidno from division where id='HO'");
    // Another station holds rows 2..5 of zlock and then wants row 1, which
    // the save holds from its first step: the server ends the save's
    // transaction (it wrote less). The second try goes through.
    ztest::RawConnection rival(dbname());
    rival.exec("start transaction");
    rival.exec("update zlock set v=v+1 where id>=2");
    std::thread wants;
    std::string rivalfailure;
    int tries = 0;
    a.savestep = [&](const char *step) {
        if (std::string(step) != "start" || ++tries > 1)
            return;
        conn.executeDirect(QStringLiteral("update zlock set v=v+1 where id=1"));
        wants = std::thread([&] {
            try {
                rival.exec("update zlock set v=v+1 where id=1");
                rival.exec("commit");
            } catch (const std::exception &e) {
                rivalfailure = e.what();
            }
        });
        waitforlockwait();
        conn.executeDirect(QStringLiteral("update zlock set v=v+1 where id=2"));
    };
    const quint64 retries = kit::saveretries();
    const bool saved = a.post(QStringLiteral("53.003"));
    if (wants.joinable())
        wants.join();
    ASSERT_TRUE(saved) << s(a.message()) << s(a.error());
    EXPECT_TRUE(a.result().ok());
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(kit::saveretries() - retries, 1u);
    EXPECT_EQ(rivalfailure, "");
    // one document, its number, its stock out once, its journal once
    EXPECT_EQ(raw().column("select id from inventoryadjust"), std::vector<std::string>{number});
    EXPECT_EQ(raw().value("select inventoryidno from division where id='HO'"), counter);
    EXPECT_EQ(stockrows(number), "7:-3@5");
    EXPECT_EQ(count("journaltrans", "jtid='" + number + "'"), "2");
    EXPECT_EQ(raw().value("select sum(debit)-sum(credit) from journaltrans"), "0");
}

TEST_F(AdjustRetry, TheConnectionLostBeforeEachStatementIsWholeOrNoneAndTheNextSaveWritesOnce)
{
    // the statements of one posting, in order
    std::vector<QByteArray> statements;
    {
        tinventoryadjustmodule &a = document();
        hook([&](const QByteArray &sql) { statements.push_back(sql.simplified()); });
        ASSERT_TRUE(a.post(QStringLiteral("53.003"))) << s(a.message()) << s(a.error());
        hook(nullptr);
        ASSERT_TRUE(a.deletedocument());
    }
    const auto commit = std::find(statements.begin(), statements.end(), QByteArray("COMMIT"));
    ASSERT_NE(commit, statements.end());
    const int commitat = static_cast<int>(commit - statements.begin()) + 1;
    ASSERT_GT(commitat, 10);

    for (int nth = 1; nth <= static_cast<int>(statements.size()); ++nth) {
        SCOPED_TRACE("killed before statement " + std::to_string(nth) + ": " +
                     statements[static_cast<size_t>(nth - 1)].left(80).toStdString());
        tinventoryadjustmodule &a = document();
        const std::string number = id();
        const unsigned long thread = conn.threadId();
        int sent = 0;
        hook([&](const QByteArray &) {
            if (++sent != nth)
                return;
            raw().exec("kill " + std::to_string(thread));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
        const bool saved = a.post(QStringLiteral("53.003"));
        hook(nullptr);
        const bool first = statements[static_cast<size_t>(nth - 1)] == "START TRANSACTION";
        if (nth > commitat || first) {
            // Lost before the transaction began: begun again on the new
            // session. After the commit: saved, and told that the
            // connection went.
            ASSERT_TRUE(saved) << s(a.message()) << s(a.error());
            EXPECT_EQ(s(a.message()), first ? "" : "str_savedconnectionlost");
            EXPECT_EQ(rows(), "1/1/1/2");
        } else {
            ASSERT_FALSE(saved);
            EXPECT_EQ(s(a.message()), "str_rollbackmsg");
            EXPECT_FALSE(a.error().isEmpty());
            EXPECT_EQ(rows(), "0/0/0/0");
            // the entries are kept, the connection comes back by itself:
            // the next attempt saves once
            EXPECT_EQ(id(), number);
            ASSERT_TRUE(a.post(QStringLiteral("53.003"))) << s(a.message()) << s(a.error());
            EXPECT_EQ(rows(), "1/1/1/2");
        }
        EXPECT_EQ(stockrows(number), "7:-3@5");
        EXPECT_EQ(raw().value("select sum(debit)-sum(credit)+0 from journaltrans"), "0");
        ASSERT_TRUE(a.deletedocument()) << s(a.message()) << s(a.error());
        EXPECT_EQ(rows(), "0/0/0/0");
    }
}

TEST_F(AdjustRetry, TheDeleteKilledBeforeEachStatementIsWholeOrNone)
{
    std::vector<QByteArray> statements;
    {
        tinventoryadjustmodule &a = document();
        ASSERT_TRUE(a.post(QStringLiteral("53.003"))) << s(a.message()) << s(a.error());
        hook([&](const QByteArray &sql) { statements.push_back(sql.simplified()); });
        ASSERT_TRUE(a.deletedocument());
        hook(nullptr);
    }
    const auto commit = std::find(statements.begin(), statements.end(), QByteArray("COMMIT"));
    ASSERT_NE(commit, statements.end());
    const int commitat = static_cast<int>(commit - statements.begin()) + 1;
    for (int nth = 1; nth <= static_cast<int>(statements.size()); ++nth) {
        SCOPED_TRACE("killed before statement " + std::to_string(nth) + ": " +
                     statements[static_cast<size_t>(nth - 1)].left(80).toStdString());
        tinventoryadjustmodule &a = document();
        ASSERT_TRUE(a.post(QStringLiteral("53.003"))) << s(a.message()) << s(a.error());
        const unsigned long thread = conn.threadId();
        int sent = 0;
        hook([&](const QByteArray &) {
            if (++sent != nth)
                return;
            raw().exec("kill " + std::to_string(thread));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
        const bool deleted = a.deletedocument();
        hook(nullptr);
        if (nth > commitat || statements[static_cast<size_t>(nth - 1)] == "START TRANSACTION") {
            ASSERT_TRUE(deleted) << s(a.message()) << s(a.error());
            EXPECT_EQ(rows(), "0/0/0/0");
            continue;
        }
        ASSERT_FALSE(deleted);
        EXPECT_EQ(s(a.message()), "str_rollbackmsg");
        EXPECT_EQ(rows(), "1/1/1/2"); // all of it still there
        ASSERT_TRUE(a.deletedocument()) << s(a.message()) << s(a.error());
        EXPECT_EQ(rows(), "0/0/0/0");
    }
}

TEST_F(AdjustRetry, ACommitWhoseAnswerIsLostIsToldAsSavedAndReadAgain)
{
    tinventoryadjustmodule &a = document();
    const std::string number = id();
    const unsigned long thread = conn.threadId();
    // the commit reaches the server, the connection goes before its answer
    a.savestep = [&](const char *step) {
        if (std::string(step) != "commit")
            return;
        conn.executeDirect(QStringLiteral("COMMIT"));
        raw().exec("kill " + std::to_string(thread));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    ASSERT_TRUE(a.post(QStringLiteral("53.003"))) << s(a.message()) << s(a.error());
    a.savestep = nullptr;
    EXPECT_EQ(s(a.message()), "str_savedconnectionlost");
    EXPECT_EQ(rows(), "1/1/1/2");
    // read again: nothing pending, so another save writes nothing twice
    EXPECT_FALSE(a.sqlinventoryadjust->updatesPending());
    EXPECT_FALSE(a.sqlinventoryadjustdetail->updatesPending());
    EXPECT_EQ(id(), number);
    EXPECT_FALSE(a.numberdrawn());

    // the delete: its commit's answer lost the same way
    const unsigned long again = conn.threadId();
    a.savestep = [&](const char *step) {
        if (std::string(step) != "commit")
            return;
        conn.executeDirect(QStringLiteral("COMMIT"));
        raw().exec("kill " + std::to_string(again));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    ASSERT_TRUE(a.deletedocument()) << s(a.message()) << s(a.error());
    EXPECT_EQ(s(a.message()), "str_deletedconnectionlost");
    EXPECT_EQ(rows(), "0/0/0/0");
}

TEST_F(AdjustRetry, AnEditWhoseCommitAnswerIsLostIsToldAsSavedOnceAndReadAgain)
{
    tinventoryadjustmodule &a = document();
    const std::string number = id();
    ASSERT_TRUE(a.post(QStringLiteral("53.003"))) << s(a.message()) << s(a.error());
    EXPECT_EQ(stockrows(number), "7:-3@5");

    // the saved document counted again at 9: one piece out instead of three
    a.startedit();
    kit::DataSet *d = a.sqlinventoryadjustdetail;
    d->first();
    ASSERT_TRUE(d->fieldByName(QStringLiteral("physical"))->enterValue(9.0));
    ASSERT_TRUE(a.postline());
    const unsigned long thread = conn.threadId();
    a.savestep = [&](const char *step) {
        if (std::string(step) != "commit")
            return;
        conn.executeDirect(QStringLiteral("COMMIT"));
        raw().exec("kill " + std::to_string(thread));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    ASSERT_TRUE(a.save()) << s(a.message()) << s(a.error());
    a.savestep = nullptr;
    EXPECT_EQ(s(a.message()), "str_savedconnectionlost");
    // the edit is in once: its stock rows and journal replaced, not added
    EXPECT_EQ(rows(), "1/1/1/2");
    EXPECT_EQ(stockrows(number), "7:-1@5");
    EXPECT_EQ(raw().value("select physical+0 from inventoryadjustdetail"), "9");
    EXPECT_EQ(raw().value("select sum(debit)-sum(credit) from journaltrans"), "0");
    // read again as saved: nothing pending, the same number, and saving once
    // more (reconnected by itself) writes the same rows, not a second copy
    EXPECT_FALSE(a.sqlinventoryadjust->updatesPending());
    EXPECT_FALSE(a.sqlinventoryadjustdetail->updatesPending());
    EXPECT_EQ(id(), number);
    EXPECT_DOUBLE_EQ(f(a.sqlinventoryadjustdetail, "physical"), 9.0);
    ASSERT_TRUE(a.save()) << s(a.message()) << s(a.error());
    EXPECT_EQ(rows(), "1/1/1/2");
    EXPECT_EQ(stockrows(number), "7:-1@5");
}

} // namespace
