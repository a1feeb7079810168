// Document numbers drawn from a division's counters on the test server.
#include "dataentry/engine/divisioncounter.h"
#include "dataentry/engine/numberformat.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/statementhook.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>
#include <utility>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class DivisionCounterTest : public ztest::CompanyDbTest {
public:
    void SetUp() override
    {
        ztest::CompanyDbTest::SetUp();
        // a division of its own, without posting accounts
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into division (id, description, frmsalesid, salesidno, frmpayrollid, payrollidno,"
                   " frmtaxid, taxidno, exchangerateacc, retainedearningacc) values ('ZD1','Shop','INV-%0:6.6d',41,"
                   "'I/PY-%0:6.6d',0,'FP-%0:4.4d/2026',9998,'','')");
        raw().exec("set foreign_key_checks=1");
    }
    void connect(kit::tmysqlconnection &c)
    {
        const auto &sp = ztest::serverParams();
        c.HostName = QString::fromStdString(sp.host);
        c.port = sp.port;
        c.UserName = QString::fromStdString(sp.user);
        c.Password = QString::fromStdString(sp.password);
        c.DatabaseName = QString::fromStdString(dbname());
    }
    std::string counter(const char *column)
    {
        return raw().value(std::string("select ") + column + " from division where id='ZD1'");
    }
    const tdocumentkind &kind(const char *countercolumn)
    {
        return *documentkind(QString::fromLatin1(countercolumn));
    }
    // A draw of the sales counter while `hook` sees the statements: the
    // number (empty when the draw failed) and the server's error number.
    std::pair<std::string, int> drawwith(tdivisioncounter &numbers, kit::tstatementhook hook)
    {
        kit::setstatementhook(std::move(hook));
        std::pair<std::string, int> got{"", 0};
        try {
            got.first = s(numbers.draw(QStringLiteral("ZD1"), kind("salesidno")).number);
        } catch (const kit::emysqlerror &e) {
            got.second = e.error();
        }
        kit::setstatementhook(nullptr);
        return got;
    }
};

TEST_F(DivisionCounterTest, DrawsFormatTheNextCounter)
{
    kit::tmysqlconnection shared;
    connect(shared);
    tdivisioncounter numbers(shared);
    struct Case {
        const char *column;
        const char *number;
        qint64 counter;
    } cases[] = {
        {"salesidno", "INV-000042", 42},
        {"payrollidno", "I/PY-000001", 1},
        {"taxidno", "FP-9999/2026", 9999},
        {"taxidno", "FP-10000/2026", 10000}, // more digits than the count: written in full
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        const tdrawnnumber d = numbers.draw(QStringLiteral("ZD1"), kind(c.column));
        EXPECT_EQ(s(d.number), c.number);
        EXPECT_EQ(d.counter, c.counter);
        EXPECT_EQ(counter(c.column), std::to_string(c.counter));
    }
    EXPECT_EQ(s(numbers.format(QStringLiteral("ZD1"), kind("payrollidno"), 42)), "I/PY-000042");
    EXPECT_EQ(documentkinds().size(), 21u);
}

TEST_F(DivisionCounterTest, RefusedDrawsLeaveTheCounter)
{
    kit::tmysqlconnection own;
    connect(own);
    tdivisioncounter drawer(&own);
    raw().exec("update division set frmpurchaseid='PURCHASE' where id='ZD1'");
    // no "%": every document would get the same number
    EXPECT_THROW(drawer.draw(QStringLiteral("ZD1"), kind("purchaseidno")), NumberFormatError);
    EXPECT_EQ(counter("purchaseidno"), "0");
    // a number longer than the document's column
    EXPECT_THROW(drawer.draw(QStringLiteral("ZD1"), kind("salesidno"), 8), NumberFormatError);
    EXPECT_EQ(counter("salesidno"), "41");
    EXPECT_THROW(drawer.draw(QStringLiteral("NOPE"), kind("salesidno")), std::runtime_error);
    // the connection is usable afterwards: no lock was left behind
    EXPECT_EQ(s(drawer.draw(QStringLiteral("ZD1"), kind("salesidno")).number), "INV-000042");
}

TEST_F(DivisionCounterTest, GiveBackOnlyOfTheLastNumber)
{
    kit::tmysqlconnection a, b;
    connect(a);
    connect(b);
    tdivisioncounter first(&a), second(&b);
    const tdrawnnumber mine = first.draw(QStringLiteral("ZD1"), kind("salesidno"));
    const tdrawnnumber theirs = second.draw(QStringLiteral("ZD1"), kind("salesidno"));
    EXPECT_FALSE(first.giveback(QStringLiteral("ZD1"), kind("salesidno"), mine.counter));
    EXPECT_EQ(counter("salesidno"), "43");
    EXPECT_TRUE(second.giveback(QStringLiteral("ZD1"), kind("salesidno"), theirs.counter));
    EXPECT_EQ(counter("salesidno"), "42");
    EXPECT_FALSE(second.giveback(QStringLiteral("ZD1"), kind("salesidno"), theirs.counter));
    EXPECT_EQ(counter("salesidno"), "42");
}

TEST_F(DivisionCounterTest, ADrawLeavesTheSharedConnectionsOpenWorkAlone)
{
    kit::tmysqlconnection shared;
    connect(shared);
    shared.open();
    shared.executeDirect(QStringLiteral("start transaction"));
    shared.executeDirect(QStringLiteral("insert into shipments (id, name) values (77, 'Open work')"));
    tdivisioncounter numbers(shared);
    numbers.draw(QStringLiteral("ZD1"), kind("salesidno"));
    numbers.giveback(QStringLiteral("ZD1"), kind("salesidno"), 42);
    shared.executeDirect(QStringLiteral("rollback"));
    EXPECT_EQ(raw().value("select count(*) from shipments where id=77"), "0");
    EXPECT_EQ(counter("salesidno"), "41");
}

TEST_F(DivisionCounterTest, TwoWorkstationsNeverGetTheSameNumber)
{
    constexpr int draws = 1000;
    std::vector<qint64> got[2];
    std::string failure[2];
    auto run = [&](int w) {
        try {
            kit::tmysqlconnection c;
            connect(c);
            tdivisioncounter numbers(&c);
            for (int i = 0; i < draws; ++i) {
                const tdrawnnumber d = numbers.draw(QStringLiteral("ZD1"), kind("salesidno"));
                got[w].push_back(d.counter);
                // now and then a number is given back: only the last one goes back
                if (i % 50 == 0 && numbers.giveback(QStringLiteral("ZD1"), kind("salesidno"), d.counter))
                    got[w].pop_back();
            }
        } catch (const std::exception &e) {
            failure[w] = e.what();
        }
    };
    std::thread t0(run, 0), t1(run, 1);
    t0.join();
    t1.join();
    EXPECT_EQ(failure[0], "");
    EXPECT_EQ(failure[1], "");
    std::set<qint64> all;
    for (const auto &g : got)
        all.insert(g.begin(), g.end());
    EXPECT_EQ(all.size(), got[0].size() + got[1].size()) << "a number was drawn twice";
    // every number handed out is at most the counter, and none is missing
    EXPECT_EQ(counter("salesidno"), std::to_string(*all.rbegin()));
    EXPECT_EQ(static_cast<qint64>(all.size()), *all.rbegin() - 41);
}

} // namespace

namespace {

// Another station's transaction that holds the division row (a save whose
// rows name the division holds it shared until it commits) for `ms`.
struct RowHolder {
    RowHolder(DivisionCounterTest &t, int ms)
    {
        t.connect(c);
        c.open();
        c.executeDirect(QStringLiteral("start transaction"));
        c.executeDirect(QStringLiteral("select id from division where id='ZD1' lock in share mode"));
        if (ms > 0)
            release = std::thread([this, ms] {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                c.executeDirect(QStringLiteral("commit"));
            });
    }
    ~RowHolder()
    {
        if (release.joinable())
            release.join();
    }
    kit::tmysqlconnection c;
    std::thread release;
};

} // namespace

TEST_F(DivisionCounterTest, ALockWaitIsTriedAgainAndABoundedFailureTakesNothing)
{
    kit::tmysqlconnection own;
    connect(own);
    own.options = kit::myo_nopreparedstatements | kit::myo_storeresult; // as the program's
    own.open();
    own.executeDirect(QStringLiteral("set session innodb_lock_wait_timeout=1"));
    tdivisioncounter numbers(&own);
    numbers.setchangelog(true); // the change-log row must not move the number read back
    {
        // held longer than one lock wait: the first try times out, a later one draws
        RowHolder holder(*this, 1500);
        const tdrawnnumber d = numbers.draw(QStringLiteral("ZD1"), kind("salesidno"));
        EXPECT_EQ(s(d.number), "INV-000042");
    }
    EXPECT_EQ(counter("salesidno"), "42");
    EXPECT_EQ(raw().value("select count(*) from general_log where argument like '%last_insert_id(salesidno+1)%'"),
              "1");
    {
        RowHolder holder(*this, 1500);
        EXPECT_TRUE(numbers.giveback(QStringLiteral("ZD1"), kind("salesidno"), 42));
    }
    EXPECT_EQ(counter("salesidno"), "41");

    // held for good: after its tries the draw fails with the server's
    // number and text, and nothing was taken
    numbers.setattempts(2);
    {
        RowHolder holder(*this, 0);
        int error = 0;
        std::string text;
        try {
            numbers.draw(QStringLiteral("ZD1"), kind("salesidno"));
        } catch (const kit::emysqlerror &e) {
            error = e.error();
            text = s(e.text());
        }
        EXPECT_EQ(error, 1205);
        EXPECT_NE(text.find("Lock wait timeout"), std::string::npos) << text;
        holder.c.executeDirect(QStringLiteral("commit"));
    }
    EXPECT_EQ(counter("salesidno"), "41");
    EXPECT_EQ(s(numbers.draw(QStringLiteral("ZD1"), kind("salesidno")).number), "INV-000042");
}

// A draw's commit refused as a deadlock after the server ended its
// transaction, as a cluster refuses one that lost to another node's draw:
// the refused try took nothing, the next one draws the number once; refused
// on every try, the draw fails with the server's error and takes nothing.
TEST_F(DivisionCounterTest, ADrawWhoseCommitIsRefusedAsADeadlockIsDrawnAgainOnce)
{
    kit::tmysqlconnection own;
    connect(own);
    tdivisioncounter numbers(&own);
    struct Case {
        const char *name;
        int refusals;
        int attempts;
        const char *number; // empty: the draw fails
        const char *counter;
    } cases[] = {
        {"refused once", 1, 20, "INV-000042", "42"},
        {"refused six times running", 6, 20, "INV-000043", "43"},
        {"refused every time, three tries", 1000, 3, "", "43"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        numbers.setattempts(k.attempts);
        int refused = 0;
        const auto [number, error] = drawwith(numbers, [&](const kit::tmysqlconnection &c, const QByteArray &sql) {
            if (&c != &own || sql != "commit" || refused >= k.refusals)
                return;
            ++refused;
            own.executeDirect(QStringLiteral("rollback"));
            throw kit::emysqlerror(&own, QStringLiteral("Error executing query: Deadlock found"),
                                   QStringLiteral("Deadlock found when trying to get lock; try restarting transaction"),
                                   1213, QStringLiteral("40001"));
        });
        EXPECT_EQ(number, k.number);
        EXPECT_EQ(error, *k.number ? 0 : 1213);
        EXPECT_EQ(refused, std::min(k.refusals, k.attempts));
        EXPECT_EQ(counter("salesidno"), k.counter);
    }
}

// The numbering session ended by the server (restarted since the last
// draw): lost before the draw's commit, the draw is tried once more on the
// new session and takes its number once; lost again, or at the commit, the
// failure goes to the caller with nothing taken.
TEST_F(DivisionCounterTest, ADrawWhoseSessionWasLostReconnectsOnce)
{
    kit::tmysqlconnection own;
    connect(own);
    own.reconnectpausems = 0;
    own.open();
    tdivisioncounter numbers(&own);
    auto kill = [this, &own] { raw().exec("kill " + std::to_string(own.threadId())); };
    struct Case {
        const char *name;
        bool idle;         // ended while no draw ran
        const char *at;    // ended before this statement of the draw (none: never)
        int times;         // how many times
        const char *number; // empty: the draw fails
        const char *counter;
    } cases[] = {
        {"ended while idle", true, nullptr, 0, "INV-000042", "42"},
        {"ended before the update", false, "update division", 1, "INV-000043", "43"},
        {"ended before the update twice", false, "update division", 2, "", "43"},
        {"ended before the commit", false, "commit", 1, "", "43"},
        {"the next draw", false, nullptr, 0, "INV-000044", "44"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        if (k.idle)
            kill();
        int ended = 0;
        const auto [number, error] = drawwith(numbers, [&](const kit::tmysqlconnection &c, const QByteArray &sql) {
            if (&c != &own || !k.at || !sql.startsWith(k.at) || ended >= k.times)
                return;
            ++ended;
            kill();
        });
        EXPECT_EQ(number, k.number);
        EXPECT_EQ(kit::isConnectionLost(error), !*k.number) << error;
        EXPECT_EQ(ended, k.times);
        EXPECT_EQ(counter("salesidno"), k.counter);
    }
}

// A draw the server took back after its commit (a cluster undid it): the
// counter reads below the number, which is not ours; drawn again up to the
// tries allowed, then refused with what the counter reads.
TEST_F(DivisionCounterTest, ADrawTheServerTookBackIsDrawnAgainUpToTheTriesAllowed)
{
    kit::tmysqlconnection own;
    connect(own);
    tdivisioncounter numbers(&own);
    numbers.setattempts(3);
    int draws = 0;
    bool committed = false;
    kit::setstatementhook([&](const kit::tmysqlconnection &c, const QByteArray &sql) {
        if (&c != &own)
            return;
        if (sql.startsWith("update division"))
            ++draws;
        else if (sql == "commit")
            committed = true;
        else if (committed && sql.startsWith("select")) {
            committed = false; // the read after the commit: the draw is gone again
            raw().exec("update division set salesidno=salesidno-1 where id='ZD1'");
        }
    });
    std::string text;
    try {
        numbers.draw(QStringLiteral("ZD1"), kind("salesidno"));
    } catch (const kit::DatabaseError &e) {
        text = e.what();
    }
    kit::setstatementhook(nullptr);
    EXPECT_EQ(draws, 3);
    EXPECT_NE(text.find("reads 41 after the draw of 42"), std::string::npos) << text;
    EXPECT_EQ(counter("salesidno"), "41");
}

// Nothing was drawn at a counter of 0: giving back 0 takes the counter
// nowhere, least of all below 0.
TEST_F(DivisionCounterTest, GivingBackNumberZeroLeavesACounterOfZero)
{
    raw().exec("update division set salesidno=0 where id='ZD1'");
    kit::tmysqlconnection a;
    connect(a);
    tdivisioncounter numbers(&a);
    EXPECT_FALSE(numbers.giveback(QStringLiteral("ZD1"), kind("salesidno"), 0));
    EXPECT_EQ(counter("salesidno"), "0");
}
