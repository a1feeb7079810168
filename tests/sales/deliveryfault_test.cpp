// A delivery order whose connection goes before any statement of its save
// (which also frees its sales order's reservation and marks the order used)
// or of its delete, in turn: whole or none, and the next attempt saves or
// deletes exactly once.
#include "consumefixture.h"
#include "sales/engine/salestransmodes.h"

#include "kit/db/mysqlconnection.h"
#include "kit/db/statementhook.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using ztest::s;

// Holds one lot and one order of three pieces. delivery() restores the same starting point for
// each round, killbefore() ends the connection at a chosen statement, and left() sums up the
// tables in one string.
class DeliveryFault : public ztest::ConsumeDbTest {
protected:
    void SetUp() override
    {
        // Set before the module is opened, because configure copies the flag into the context.
        ordertostock = true;
        ztest::ConsumeDbTest::SetUp();
        // Removes the base fixture's two lots, so every piece delivered can only come from L1.
        raw().exec("delete from inventory");
        lotin("L1", "2026010100000001", 40, 600);
        document("salesorder", "SO1", {{"P1", 3}});
        answer = false; // the order is closed by the delivery
    }
    // The hook holds a pointer to this fixture and is installed outside it, so it has to go before
    // the fixture does.
    void TearDown() override
    {
        kit::setstatementhook(nullptr);
        ztest::ConsumeDbTest::TearDown();
    }
    void hook(std::function<void(const QByteArray &)> f)
    {
        if (!f) {
            kit::setstatementhook(nullptr);
            return;
        }
        // Only statements on conn are passed on. The kill and the checks run on raw() and would
        // otherwise be counted themselves.
        kit::setstatementhook([this, f](const kit::tmysqlconnection &c, const QByteArray &sql) {
            if (&c == &conn)
                f(sql);
        });
    }
    // the order open with its reservation, and a delivery order taking it over
    void delivery()
    {
        // Undoes what an earlier round did to the order: open again, with exactly one reservation
        // row. The earlier delivery order must already be deleted by the caller.
        raw().exec("update salesorder set kind=0 where salesid='SO1'");
        raw().exec("delete from inventory where transid='SO1'");
        reserve("SO1", 3, "L1");
        doc->newdocument();
        doc->choosedivision(QStringLiteral("HO"));
        doc->sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C1"));
        doc->sqlsales->fieldByName(QStringLiteral("shipment"))->setValue(1);
        doc->entercustomer();
        setorder("SO1");
        ASSERT_EQ(doc->takeoverorders(true, true), ttakeoverstatus::done);
    }
    // headers / lines / stock rows out / the order's reserved rows / its kind
    std::string left()
    {
        return raw().value("select concat_ws('/',(select count(*) from deliveryorder),(select count(*) from "
                           "deliveryorderdetail),(select count(*) from inventory where transtype=17),(select count(*) "
                           "from inventory where transid='SO1'),(select kind from salesorder where salesid='SO1'))");
    }
    std::string why() { return s(doc->message()) + " " + s(doc->error()); }
    bool remove() { return doc->deletedocument(QStringLiteral("0")); }
    void killbefore(int nth)
    {
        // Read before the hook is set, since a reconnect gives conn another thread id.
        const unsigned long thread = conn.threadId();
        // The hook's function object gets copied; the shared pointer keeps one count for all
        // copies. The count runs on past nth, so the kill happens once.
        auto sent = std::make_shared<int>(0);
        hook([this, nth, thread, sent](const QByteArray &) {
            if (++*sent != nth)
                return;
            raw().exec("kill " + std::to_string(thread));
            // KILL returns before the thread has ended; the pause gives the server time to drop it
            // before the counted statement is sent.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
    }
};

TEST_F(DeliveryFault, TheConnectionLostBeforeEachStatementIsWholeOrNone)
{
    open(deliveryordermode(), {{QStringLiteral("052014"), true}, {QStringLiteral("052002"), true}});
    // One undisturbed save and delete record their statements, which sets how many rounds the
    // loops below run.
    std::vector<QByteArray> save, removed;
    delivery();
    hook([&](const QByteArray &sql) { save.push_back(sql.simplified()); });
    ASSERT_TRUE(doc->save()) << why();
    hook([&](const QByteArray &sql) { removed.push_back(sql.simplified()); });
    ASSERT_TRUE(remove()) << why();
    hook(nullptr);
    // Gives the position of the first COMMIT counted from 1, like nth. With no COMMIT it gives
    // size plus one, which the check on savecommit catches.
    const auto commit = [](const std::vector<QByteArray> &st) {
        return static_cast<int>(std::find(st.begin(), st.end(), QByteArray("COMMIT")) - st.begin()) + 1;
    };
    const int savecommit = commit(save), deletecommit = commit(removed);
    ASSERT_GT(savecommit, 5);
    ASSERT_LE(savecommit, static_cast<int>(save.size()));
    // Read in the order of left(): "1/1/1/0/1" is one header, one line, one stock row, no
    // reservation, order used. The delete leaves the order marked used, hence the last 1.
    const std::string before = "0/0/0/1/0", saved = "1/1/1/0/1", deleted = "0/0/0/0/1";

    for (int nth = 1; nth <= static_cast<int>(save.size()); ++nth) {
        SCOPED_TRACE("save killed before " + std::to_string(nth) + ": " +
                     save[static_cast<size_t>(nth - 1)].left(90).toStdString());
        delivery();
        ASSERT_EQ(left(), before);
        killbefore(nth);
        bool ok = false;
        EXPECT_NO_THROW(ok = doc->save());
        hook(nullptr);
        // Once COMMIT has gone through, a lost connection must not turn the save into a failure.
        // Up to and including COMMIT it may succeed or fail, but a failure has to leave nothing.
        if (nth > savecommit) {
            ASSERT_TRUE(ok) << why();
        } else if (!ok) {
            EXPECT_EQ(s(doc->message()), "str_rollbackmsg");
            EXPECT_EQ(left(), before); // none of it
            EXPECT_EQ(doc->sqlsalesdetail->recordCount(), 1); // the entries were kept
            doc->startedit();
            ASSERT_TRUE(doc->save()) << why();
        }
        EXPECT_EQ(left(), saved);
        // A single row of three pieces shows that the retry did not book the goods twice.
        EXPECT_EQ(stockout(id()), "L1:3:17");
        ASSERT_TRUE(remove()) << why();
        ASSERT_EQ(left(), deleted);
    }
    for (int nth = 1; nth <= static_cast<int>(removed.size()); ++nth) {
        SCOPED_TRACE("delete killed before " + std::to_string(nth) + ": " +
                     removed[static_cast<size_t>(nth - 1)].left(90).toStdString());
        delivery();
        ASSERT_TRUE(doc->save()) << why();
        // Set only after the save, so the count begins with the first statement of the delete.
        killbefore(nth);
        bool done = false;
        EXPECT_NO_THROW(done = remove());
        hook(nullptr);
        if (nth > deletecommit) {
            ASSERT_TRUE(done) << why();
        } else if (!done) {
            EXPECT_EQ(s(doc->message()), "str_rollbackmsg");
            EXPECT_EQ(left(), saved); // all of it still there
            ASSERT_TRUE(remove()) << why();
        }
        EXPECT_EQ(left(), deleted);
    }
}

} // namespace
