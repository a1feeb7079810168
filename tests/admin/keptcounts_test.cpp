// The number of sales headers kept per kind and division: the check that
// names each count the headers contradict, and the login's and upgrade's
// step that makes and counts the table of a database made before it.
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
    }
    void TearDown() override
    {
        conn.close();
        CompanyDbTest::TearDown();
    }
    // kind/division=total, summed over the slots
    std::string counts()
    {
        return raw().value("select group_concat(concat(kind,'/',division,'=',n) order by kind,division) from "
                           "(select kind,division,sum(total) as n from documentcount where headertable='sales' group "
                           "by kind,division having n<>0) t");
    }
    kit::tmysqlconnection conn;
};

TEST_F(KeptCounts, TheCheckNamesEachCountTheHeadersContradict)
{
    EXPECT_EQ(counts(), "0/BR=1,0/HO=2,1/HO=1,3/BR=1");
    EXPECT_EQ(ztest::keptcountsdiffering(raw()), std::vector<std::string>{});
    struct Damage {
        const char *sql, *named;
    };
    const Damage damages[] = {
        {"update documentcount set total=total+1 where kind=0 and division='HO'", "sales 0 HO 3/2"},
        {"delete from documentcount where kind=3", "sales 3 BR 0/1"},
        {"insert into documentcount (headertable,kind,division,slot,total) values ('sales',0,'XX',4,1)",
         "sales 0 XX 1/0"},
        // a row of another slot that the first makes up for is no damage
        {"insert into documentcount (headertable,kind,division,slot,total) values ('sales',0,'BR',5,2),"
         "('sales',0,'BR',6,-2)",
         nullptr},
    };
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.sql);
        raw().exec(d.sql);
        EXPECT_EQ(ztest::keptcountsdiffering(raw()),
                  d.named ? std::vector<std::string>{d.named} : std::vector<std::string>{});
        zadmin::addkeptcounts(conn, true);
        EXPECT_EQ(ztest::keptcountsdiffering(raw()), std::vector<std::string>{});
        EXPECT_EQ(counts(), "0/BR=1,0/HO=2,1/HO=1,3/BR=1");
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
    EXPECT_EQ(counts(), "0/BR=1,0/HO=2,1/HO=1,3/BR=1");
    EXPECT_EQ(due(), std::vector<std::string>{});
    // emptied (a restore of a backup made before it), counted again
    raw().exec("delete from documentcount");
    EXPECT_EQ(due(), std::vector<std::string>{"documentcount rows"});
    zadmin::addkeptcounts(conn, false);
    EXPECT_EQ(counts(), "0/BR=1,0/HO=2,1/HO=1,3/BR=1");
    // a count a hand left wrong stays at a login and is mended by an upgrade
    raw().exec("update documentcount set total=7 where kind=1");
    zadmin::addkeptcounts(conn, false);
    EXPECT_EQ(counts(), "0/BR=1,0/HO=2,1/HO=7,3/BR=1");
    zadmin::addkeptcounts(conn, true);
    EXPECT_EQ(counts(), "0/BR=1,0/HO=2,1/HO=1,3/BR=1");
    // a database without sales headers gets nothing
    raw().exec("delete from sales");
    raw().exec("delete from documentcount");
    EXPECT_EQ(due(), std::vector<std::string>{});
}

} // namespace
