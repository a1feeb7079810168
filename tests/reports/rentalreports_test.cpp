// The rental reports' statements on items of two groups: the items of a
// group by parties, users and states, and the rents of a group's items
// that started in a span, both ends to the second.
#include "reports/engine/rentalreports.h"
#include "app/companyconnection.h"
#include "support/templatedb.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using reports::treportrequest;

// Runs each rental statement against a small company database and compares the ids it returns, in
// order. The rows inserted in SetUp are shared by both tests, so changing one of them can alter
// several expected lists.
class RentalReportDbTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // The rows below name parties that get no row here, such as salesman S1, and R1 has an
        // empty customer. The setting lasts for this connection's session only.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,customergroup) values ('C1','One','G1'),('C2','Two','G2'),"
                   "('C3','Three','G3')");
        raw().exec("insert into rentproductgroup (id,name) values ('ROOM','Rooms'),('CAR','Cars')");
        // R2 goes in before R1, so the expected R1, R2, R3 is not the order of insertion. K1 holds
        // state 1 like R2 but belongs to the other group, which shows up any statement that
        // ignores the group.
        raw().exec("insert into rentproduct (id,name,groupid,status,customerid,salesmanid,usercreate) values "
                   "('R2','Two','ROOM',1,'C1','S1','ANN'),('R1','One','ROOM',0,'','',''),('R3','Three','ROOM',2,'C2',"
                   "'S2',''),('K1','Car','CAR',1,'C3','','')");
        // The start times sit around the span used below: T4 on its first second, T1 inside it, T2
        // one second after its end and T3 before it.
        raw().exec("insert into rentproducttrans (id,rentid,customerid,starttime,endtime) values "
                   "('T1','R1','C1','2026-01-31 23:59:59','2026-02-01 02:00:00'),"
                   "('T2','R2','C2','2026-02-02 00:00:00','2026-02-02 01:00:00'),"
                   "('T3','R1','C1','2026-01-30 22:00:00','2026-01-31 10:00:00'),"
                   "('T4','R1','C3','2026-01-31 00:00:00','2026-01-31 01:00:00'),"
                   "('T5','K1','C3','2026-01-31 08:00:00','2026-01-31 09:00:00')");
        ztest::opencompany(conn, dbname());
    }
    // Binds the statement's own parameters, runs it and returns the id column in row order, so the
    // comparisons check sorting as well as content.
    QStringList ids(const reports::tsqlandparams &s, const char *group = "ROOM")
    {
        kit::SqlQuery q(QStringLiteral("sqldetail"), &conn);
        q.setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q.setParam(name, value);
        // The group is bound here, and only where the text has the placeholder.
        if (s.sql.contains(QLatin1String(":pid")))
            q.setParam(QStringLiteral("pid"), QString::fromLatin1(group));
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("id"))->asString();
        return out;
    }
    kit::tmysqlconnection conn;
};

TEST_F(RentalReportDbTest, TheItemsOfAGroupByPartiesUsersAndTickedStates)
{
    // Each want list is for group ROOM. With "group=G1;G2", C1 gives R2 and C2 gives R3; with
    // "C2;C3", C3's only item is K1 in CAR, so R3 alone remains.
    const struct {
        const char *name;
        std::function<void(treportrequest &)> set;
        QStringList want;
    } cases[] = {
        {"no filter", [](treportrequest &) {}, {"R1", "R2", "R3"}},
        {"none ticked is every state", [](treportrequest &r) { r.ticked = {}; }, {"R1", "R2", "R3"}},
        {"states 1 and 2", [](treportrequest &r) { r.ticked = {"1", "2"}; }, {"R2", "R3"}},
        {"customer groups in small letters", [](treportrequest &r) { r.customer = QStringLiteral("group=G1;G2"); },
         {"R2", "R3"}},
        {"two customers", [](treportrequest &r) { r.customer = QStringLiteral("C2;C3"); }, {"R3"}},
        {"a salesman", [](treportrequest &r) { r.salesman = QStringLiteral("S1"); }, {"R2"}},
        {"a user", [](treportrequest &r) { r.usercreate = QStringLiteral("ANN"); }, {"R2"}},
        {"a quote in an id", [](treportrequest &r) { r.customer = QStringLiteral("x' or 1=1 -- "); }, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh request for each case keeps one filter from narrowing the next.
        treportrequest r;
        c.set(r);
        EXPECT_EQ(ids(reports::rentalproductsql(r)), c.want);
    }
    treportrequest r;
    EXPECT_EQ(ids(reports::rentgroupsql(r), "ROOM"), (QStringList{"CAR", "ROOM"}));
    EXPECT_EQ(ids(reports::rentalproductsql(r), "CAR"), QStringList{"K1"});
}

TEST_F(RentalReportDbTest, TheRentsOfAGroupThatStartedInTheSpanBothEndsIncluded)
{
    treportrequest r;
    r.date1 = QDate(2026, 1, 31);
    r.time1 = QTime(0, 0, 0);
    r.date2 = QDate(2026, 2, 1);
    // T4 comes before T1 because it starts earlier, at 00:00:00 against 23:59:59.
    r.time2 = QTime(23, 59, 59);
    // T3 started the day before and ended inside: only the start counts.
    EXPECT_EQ(ids(reports::rentaltransactionsql(r)), (QStringList{"T4", "T1"}));
    EXPECT_EQ(ids(reports::rentaltransactionsql(r), "CAR"), QStringList{"T5"});
    // The customer tested is the rent's own: R1 has none, yet its rent T4 to C3 of G3 is listed.
    r.customer = QStringLiteral("GROUP=G3");
    EXPECT_EQ(ids(reports::rentaltransactionsql(r)), QStringList{"T4"});
    // Cleared first, so that the empty list below comes from the reversed span and not from the
    // filter.
    r.customer.clear();
    std::swap(r.date1, r.date2);
    EXPECT_EQ(ids(reports::rentaltransactionsql(r)), QStringList{});
}

} // namespace
