// A stock move whose connection goes before any statement of its save or
// delete, in turn: whole or none, told truthfully, and the next attempt
// saves (or deletes) exactly once.
#include "movefixture.h"

#include "kit/db/mysqlconnection.h"
#include "kit/db/statementhook.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using ztest::s;

// Runs each save or delete against a connection that can be cut at a chosen statement, while raw()
// stays usable for cutting it and for looking at what was stored.
class MoveFault : public ztest::MoveDbTest {
protected:
    void SetUp() override
    {
        MoveDbTest::SetUp();
        lotin("P1", "PUR1", "2026010100000001", 10, 5);
    }
    void TearDown() override
    {
        // The hook holds this fixture's address, so it goes before the base class closes conn and
        // the fixture is destroyed.
        kit::setstatementhook(nullptr);
        MoveDbTest::TearDown();
    }
    void hook(std::function<void(const QByteArray &)> f)
    {
        if (!f) {
            kit::setstatementhook(nullptr);
            return;
        }
        kit::setstatementhook([this, f](const kit::tmysqlconnection &c, const QByteArray &sql) {
            // Statements of other connections are not passed on, so they cannot shift the count in
            // killbefore().
            if (&c == &conn)
                f(sql);
        });
    }
    // 4 of P1 from the warehouse to the shop
    void document()
    {
        start("HO", "WH", "HO", "SH");
        addline("P1", 4);
    }
    // header, lines, stock rows of the moves
    std::string left()
    {
        // Leaving out PUR1, the lot from SetUp, makes "0/0/0" mean no trace of a move; one stored
        // move gives "1/1/2", a row out of WH and a row into SH.
        return count("inventorymoving") + "/" + count("inventorymovingdetail") + "/" +
               count("inventory", "transid<>'PUR1'");
    }
    // The statements of one save and of one delete.
    void statementsof(std::vector<QByteArray> &save, std::vector<QByteArray> &remove)
    {
        // The document is entered before the hook is set, so the lists hold what save and delete
        // send and not what the entry sends.
        document();
        hook([&](const QByteArray &sql) { save.push_back(sql.simplified()); });
        ASSERT_TRUE(this->save()) << why();
        hook([&](const QByteArray &sql) { remove.push_back(sql.simplified()); });
        ASSERT_TRUE(doc->deletedocument(QStringLiteral("1"), QStringLiteral("4")));
        hook(nullptr);
    }
    // Arms one cut, at statement nth counted from this call. The thread id is taken now, so a
    // connection reopened later has another id and is left alone.
    void killbefore(int nth)
    {
        const unsigned long thread = conn.threadId();
        // The hook copies its function; a shared counter keeps one count for all copies.
        auto sent = std::make_shared<int>(0);
        hook([this, nth, thread, sent](const QByteArray &) {
            if (++*sent != nth)
                return;
            raw().exec("kill " + std::to_string(thread));
            // KILL just marks the thread, so the pause gives the server time to drop it before the
            // statement goes out.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
    }
    // Counts from 1 like nth, so a COMMIT at index 6 gives 7; -1 when there is none, which the
    // ASSERT_GT checks turn into a failure.
    static int commitof(const std::vector<QByteArray> &statements)
    {
        const auto c = std::find(statements.begin(), statements.end(), QByteArray("COMMIT"));
        return c == statements.end() ? -1 : static_cast<int>(c - statements.begin()) + 1;
    }
};

TEST_F(MoveFault, TheConnectionLostBeforeEachStatementIsWholeOrNone)
{
    open(0);
    std::vector<QByteArray> save, remove;
    statementsof(save, remove);
    const int savecommit = commitof(save), deletecommit = commitof(remove);
    ASSERT_GT(savecommit, 5);
    ASSERT_GT(deletecommit, 3);
    ASSERT_EQ(left(), "0/0/0");

    for (int nth = 1; nth <= static_cast<int>(save.size()); ++nth) {
        SCOPED_TRACE("save killed before " + std::to_string(nth) + ": " +
                     save[static_cast<size_t>(nth - 1)].left(80).toStdString());
        document();
        killbefore(nth);
        const bool saved = this->save();
        hook(nullptr);
        const bool before = save[static_cast<size_t>(nth - 1)] == "START TRANSACTION";
        // A cut at START TRANSACTION loses nothing, so the save succeeds without a message. After
        // COMMIT the data is stored and the message tells of the lost connection. A cut at COMMIT
        // itself still counts as not saved: with COMMIT seventh, 7 must fail and 8 succeed.
        if (nth > savecommit || before) {
            ASSERT_TRUE(saved) << why();
            EXPECT_EQ(s(doc->message().join(u',')), before ? "" : "str_savedconnectionlost");
        } else {
            ASSERT_FALSE(saved);
            EXPECT_EQ(s(doc->message().join(u',')), "str_rollbackmsg");
            EXPECT_FALSE(doc->detail().isEmpty());
            EXPECT_EQ(left(), "0/0/0");
            ASSERT_TRUE(this->save()) << why(); // the entries were kept
        }
        EXPECT_EQ(left(), "1/1/2");
        // Lot 10 in, 4 out of WH, 4 into SH: 14 - 4 = 10, so a move stored by half or twice over
        // shows up here or in left().
        EXPECT_EQ(raw().value("select sum(invin)-sum(invout) from inventory where productid='P1'"), "10");
        // Every round has to give its 4 back, or the lot of 10 would run short in the third.
        ASSERT_TRUE(doc->deletedocument(QStringLiteral("1"), QStringLiteral("4"))) << why();
        ASSERT_EQ(left(), "0/0/0");
    }
    for (int nth = 1; nth <= static_cast<int>(remove.size()); ++nth) {
        SCOPED_TRACE("delete killed before " + std::to_string(nth) + ": " +
                     remove[static_cast<size_t>(nth - 1)].left(80).toStdString());
        document();
        // Saved before the cut is armed, so nth counts the statements of the delete alone.
        ASSERT_TRUE(this->save()) << why();
        killbefore(nth);
        const bool deleted = doc->deletedocument(QStringLiteral("1"), QStringLiteral("4"));
        hook(nullptr);
        if (nth > deletecommit || remove[static_cast<size_t>(nth - 1)] == "START TRANSACTION") {
            ASSERT_TRUE(deleted) << why();
        } else {
            ASSERT_FALSE(deleted);
            EXPECT_EQ(s(doc->message().join(u',')), "str_rollbackmsg");
            EXPECT_EQ(left(), "1/1/2"); // all of it still there
            ASSERT_TRUE(doc->deletedocument(QStringLiteral("1"), QStringLiteral("4"))) << why();
        }
        EXPECT_EQ(left(), "0/0/0");
    }
}

} // namespace
