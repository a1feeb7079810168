/*
 * A link feeds a field of the group query into a parameter of the item query, and these tests
 * check when the items are read again. A move in the group leaves the link waiting or, in
 * immediate mode, reads the items within the same call. The fixture fills both tables and counts
 * openings of the item query, so one read can be told from several. A waiting update needs the
 * event loop, which settle() runs.
 */
#include "dbfixture.h"
#include "kit/db/fieldparamlink.h"
#include "kit/db/sqlquery.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

using kit::SqlQuery;

class ParamLinkTest : public ztest::ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        raw().exec("create table grp (id varchar(30) primary key)");
        raw().exec("create table item (id varchar(30) primary key, grp varchar(30))");
        raw().exec("insert into grp values ('A'),('B'),('C')");
        // A, B and C own one, two and three items, so the record count alone tells which group the
        // detail was read for.
        raw().exec("insert into item values ('a1','A'),('b1','B'),('b2','B'),('c1','C'),('c2','C'),('c3','C')");
        group.setSql(QStringLiteral("select id from grp order by id"));
        detail.setSql(QStringLiteral("select id,grp from item where grp=:groupid order by id"));
        detail.setUpdateTable(QStringLiteral("item"));
        detail.setKeyFields(QStringLiteral("id"));
        detail.setAutoApply(true);
        detail.setAutoCommitRetaining(true);
        link.setSource(&group, QStringLiteral("id"));
        link.setDestination(&detail, QStringLiteral("groupid"));
        detail.AfterOpen = [this](kit::DataSet &) { ++reads; };
    }
    // Lets the event loop run until the link has nothing waiting.
    bool settle()
    {
        QElapsedTimer t;
        t.start();
        // The time limit makes settle() return false after five seconds if the link stays pending,
        // instead of hanging the run.
        while (link.pending() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !link.pending();
    }
    SqlQuery group{QStringLiteral("sqlgroup"), &conn, &wtrans};
    SqlQuery detail{QStringLiteral("sqldetail"), &conn, &wtrans};
    // Declared after both queries, so it is destroyed first, while the queries it points to still
    // exist.
    kit::FieldParamLink link;
    int reads = 0;
};

TEST_F(ParamLinkTest, DelayedLinkReadsTheDetailOnceForTheRowTheWalkEndsOn)
{
    link.setDelayUs(30000);
    group.open();
    EXPECT_TRUE(link.pending());
    ASSERT_TRUE(settle());
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(detail.recordCount(), 1);

    reads = 0;
    // The walk goes A, B, C within the 30 ms delay; one read and three rows show that B was passed
    // over.
    group.next();
    group.next(); // on C before the delay is over
    EXPECT_TRUE(link.pending());
    EXPECT_EQ(reads, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(detail.recordCount(), 3);
    EXPECT_EQ(detail.fieldByName(QStringLiteral("grp"))->asString(), QStringLiteral("C"));

    // Back and forth to the same row: nothing to read.
    reads = 0;
    group.prior();
    group.next();
    ASSERT_TRUE(settle());
    EXPECT_LE(reads, 1);
    EXPECT_EQ(detail.recordCount(), 3);
}

TEST_F(ParamLinkTest, ImmediateModeCarriesOutTheWaitingUpdateAndFollowsAtOnce)
{
    link.setDelayUs(10000000); // ten seconds: only immediate mode reads in time
    group.open();
    ASSERT_TRUE(link.pending());
    link.setImmediate(true);
    EXPECT_FALSE(link.pending());
    EXPECT_EQ(detail.recordCount(), 1);
    ASSERT_TRUE(group.locate(QStringLiteral("id"), QStringLiteral("B")));
    EXPECT_FALSE(link.pending());
    EXPECT_EQ(detail.recordCount(), 2);
    link.setImmediate(false);
    group.last();
    EXPECT_TRUE(link.pending());
    // Still B's two rows: C's three have to wait for the delay.
    EXPECT_EQ(detail.recordCount(), 2);
}

TEST_F(ParamLinkTest, AnEditOfTheDetailIsNeverThrownAwayByAGroupChange)
{
    link.setImmediate(true);
    group.open();
    ASSERT_EQ(detail.recordCount(), 1);
    detail.edit();
    detail.fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("a9"));
    // Reading B's items now would drop the unsaved id, so the link stays pending until the edit is
    // posted.
    group.next();
    EXPECT_TRUE(link.pending());
    EXPECT_TRUE(detail.editing());
    EXPECT_EQ(detail.fieldByName(QStringLiteral("id"))->asString(), QStringLiteral("a9"));
    detail.post(); // applied at once, the re-read follows from the event loop
    ASSERT_TRUE(settle());
    EXPECT_EQ(detail.recordCount(), 2); // B's items, read after the post
    // Group A's row carries the new id, so the post reached the table although the link had B
    // waiting.
    EXPECT_EQ(raw().value("select id from item where grp='A'"), "a9");
}

TEST_F(ParamLinkTest, ANewSourceRowIsLinkedOnceItIsPosted)
{
    link.setImmediate(true);
    group.setUpdateTable(QStringLiteral("grp"));
    group.setKeyFields(QStringLiteral("id"));
    group.setAutoApply(true);
    group.setAutoCommitRetaining(true);
    group.open();
    ASSERT_EQ(detail.recordCount(), 1);
    reads = 0;
    group.append(); // typing a new group: the detail list stays as it is
    EXPECT_FALSE(link.pending());
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(detail.recordCount(), 1);
    group.fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("D"));
    group.post();
    EXPECT_EQ(detail.recordCount(), 0);
    // No rows could also come from a null parameter, as with an empty source; D proves that the
    // posted id arrived.
    EXPECT_EQ(detail.paramByName(QStringLiteral("groupid")).value.toString(), QStringLiteral("D"));
}

TEST_F(ParamLinkTest, AnEmptySourceListsNoDetailRows)
{
    raw().exec("delete from grp");
    link.setImmediate(true);
    group.open();
    ASSERT_TRUE(detail.active());
    // The parameter is null, and in SQL a comparison with null matches no row.
    EXPECT_EQ(detail.recordCount(), 0);
    EXPECT_TRUE(detail.paramByName(QStringLiteral("groupid")).value.isNull());
}

} // namespace
