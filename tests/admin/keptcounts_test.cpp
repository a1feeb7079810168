// The number of sales, order and quote headers kept per kind and division:
// the check that names each count the headers contradict, and the login's
// and upgrade's step that makes and counts the table of a database made
// before it (or before the orders and quotes were counted).
#include "admin/upgradesteps.h"
#include "app/companyconnection.h"
#include "app/keptcounts.h"
#include "kit/db/mysqlconnection.h"
#include "support/ledgerchecks.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class KeptCounts : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        // invoices of two divisions, a return, a consignment-sold input and
        // an opening balance (kind 2, no list's)
        raw().exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,division) values "
                   "('I1','I1','2026-03-01','09:00:00',0,'HO'),('I2','I2','2026-03-02','09:00:00',0,'HO'),"
                   "('I3','I3','2026-03-02','10:00:00',0,'BR'),('R1','I1','2026-03-05','09:00:00',1,'HO'),"
                   "('C1','C1','2026-03-06','09:00:00',3,'BR'),('B1','B1','2026-01-01','00:00:00',2,'HO')");
        // orders and quotes, open (0) and used (1): every kind counted
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,division) values "
                   "('O1','O1','2026-03-01','09:00:00',0,'C1','HO'),('O2','O2','2026-03-01','10:00:00',1,'C1','HO'),"
                   "('O3','O3','2026-03-02','09:00:00',0,'C1','BR')");
        raw().exec("insert into salesquote (salesid,salesidref,salesdate,salestime,kind,customerid,division) values "
                   "('Q1','Q1','2026-03-01','09:00:00',0,'C1','HO'),('Q2','Q2','2026-03-01','10:00:00',1,'C1','BR')");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        conn.close();
        CompanyDbTest::TearDown();
    }
    // kind/division=total of `table`'s headers, summed over the slots
    std::string counts(const char *table = "sales")
    {
        return raw().value("select group_concat(concat(kind,'/',division,'=',n) order by kind,division) from "
                           "(select kind,division,sum(total) as n from documentcount where headertable='" +
                           std::string(table) + "' group by kind,division having n<>0) t");
    }
    // counts() of the three tables
    std::string all() { return counts() + " " + counts("salesorder") + " " + counts("salesquote"); }
    static constexpr const char *kCounted = "0/BR=1,0/HO=2,1/HO=1,3/BR=1 0/BR=1,0/HO=1,1/HO=1 0/HO=1,1/BR=1";
    kit::tmysqlconnection conn;
};

TEST_F(KeptCounts, TheCheckNamesEachCountTheHeadersContradict)
{
    EXPECT_EQ(all(), kCounted);
    EXPECT_EQ(ztest::keptcountsdiffering(raw()), std::vector<std::string>{});
    struct Damage {
        const char *sql;
        std::vector<std::string> named;
    };
    const Damage damages[] = {
        {"update documentcount set total=total+1 where headertable='sales' and kind=0 and division='HO'",
         {"sales 0 HO 3/2"}},
        {"delete from documentcount where kind=3", {"sales 3 BR 0/1"}},
        {"insert into documentcount (headertable,kind,division,slot,total) values ('sales',0,'XX',4,1)",
         {"sales 0 XX 1/0"}},
        // a row of another slot that the first makes up for is no damage
        {"insert into documentcount (headertable,kind,division,slot,total) values ('sales',0,'BR',5,2),"
         "('sales',0,'BR',6,-2)",
         {}},
        // an order's or quote's count, of either kind
        {"update documentcount set total=total-1 where headertable='salesorder' and kind=1", {"salesorder 1 HO 0/1"}},
        {"delete from documentcount where headertable='salesquote'", {"salesquote 0 HO 0/1", "salesquote 1 BR 0/1"}},
        {"insert into documentcount (headertable,kind,division,slot,total) values ('salesquote',2,'HO',3,1)",
         {"salesquote 2 HO 1/0"}},
    };
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.sql);
        raw().exec(d.sql);
        EXPECT_EQ(ztest::keptcountsdiffering(raw()), d.named);
        zadmin::addkeptcounts(conn, true);
        EXPECT_EQ(ztest::keptcountsdiffering(raw()), std::vector<std::string>{});
        EXPECT_EQ(all(), kCounted);
    }
}

TEST_F(KeptCounts, TheLoginMakesAndCountsTheTableWhereMissingOrEmptyAndAnUpgradeMendsIt)
{
    const auto due = [this] {
        std::vector<std::string> out;
        for (const QString &d : zadmin::repairsdue(conn))
            if (d.startsWith(QStringLiteral("documentcount")))
                out.push_back(d.toStdString());
        return out;
    };
    EXPECT_EQ(due(), std::vector<std::string>{});
    raw().exec("drop table documentcount");
    EXPECT_EQ(due(), std::vector<std::string>{"documentcount"});
    zadmin::addkeptcounts(conn, false);
    EXPECT_EQ(all(), kCounted);
    EXPECT_EQ(due(), std::vector<std::string>{});
    // made before the orders and the quotes were counted: each table of
    // headers without a count of its own is counted at the login
    for (const char *gone : {"headertable<>'sales'", "headertable='salesquote'", "headertable='salesorder'"}) {
        SCOPED_TRACE(gone);
        raw().exec(std::string("delete from documentcount where ") + gone);
        EXPECT_EQ(due(), std::vector<std::string>{"documentcount rows"});
        zadmin::addkeptcounts(conn, false);
        EXPECT_EQ(all(), kCounted);
        EXPECT_EQ(due(), std::vector<std::string>{});
    }
    // emptied (a restore of a backup made before it), counted again
    raw().exec("delete from documentcount");
    EXPECT_EQ(due(), std::vector<std::string>{"documentcount rows"});
    zadmin::addkeptcounts(conn, false);
    EXPECT_EQ(all(), kCounted);
    // a count a hand left wrong stays at a login and is mended by an upgrade
    raw().exec("update documentcount set total=7 where headertable='sales' and kind=1");
    zadmin::addkeptcounts(conn, false);
    EXPECT_EQ(counts(), "0/BR=1,0/HO=2,1/HO=7,3/BR=1");
    zadmin::addkeptcounts(conn, true);
    EXPECT_EQ(all(), kCounted);
    // a database without headers gets nothing
    for (const char *table : {"sales", "salesorder", "salesquote"})
        raw().exec(std::string("delete from ") + table);
    raw().exec("delete from documentcount");
    EXPECT_EQ(due(), std::vector<std::string>{});
}

} // namespace
