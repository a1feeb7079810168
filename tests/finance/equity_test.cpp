// The statement of changes in equity on a company database: the opening
// equity, the equity accounts' movements and each retained-earnings group's
// result, over approved lines, with closing journals kept out of the
// movements.
#include "app/companyconnection.h"
#include "finance/engine/journal/equity.h"
#include "kit/db/mysqlconnection.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class Equity : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        raw().exec("insert into division (id,description,parent,isgroup,retainedearningacc,exchangerateacc) values "
                   "('BR','Branch','',0,'31.002','42.004')");
    }
    void TearDown() override
    {
        conn.close();
        CompanyDbTest::TearDown();
    }
    void post(const char *jtid, const char *division, const char *date, const char *account, double debit,
              double credit, int approved = 1)
    {
        std::ostringstream sql;
        sql << "insert into journaltrans (jtid,jtdate,accountid,debit,credit,division,approved) values ('" << jtid
            << "','" << date << "','" << account << "'," << debit << "," << credit << ",'" << division << "',"
            << approved << ")";
        raw().exec(sql.str());
    }
    // capital 10,000 before April, a first-quarter result of 2,000, then
    // capital +5,000 and a second-quarter result of 2,500
    void seedhalfyear()
    {
        post("CAP-1", "HO", "2025-02-01", "11.001", 10000, 0);
        post("CAP-1", "HO", "2025-02-01", "31.001", 0, 10000);
        post("SI-1", "HO", "2025-02-15 10:00:00", "41.001", 0, 3000);
        post("SI-1", "HO", "2025-02-15 10:00:00", "11.001", 3000, 0);
        post("EX-1", "HO", "2025-03-31 23:59:00", "51.001", 1000, 0);
        post("EX-1", "HO", "2025-03-31 23:59:00", "11.001", 0, 1000);
        post("CAP-2", "HO", "2025-05-01", "11.001", 5000, 0);
        post("CAP-2", "HO", "2025-05-01", "31.001", 0, 5000);
        post("SI-2", "HO", "2025-04-01", "41.001", 0, 4000);
        post("SI-2", "HO", "2025-04-01", "11.001", 4000, 0);
        post("EX-2", "HO", "2025-06-30 18:00:00", "51.001", 1500, 0);
        post("EX-2", "HO", "2025-06-30 18:00:00", "11.001", 0, 1500);
        // counted nowhere: unapproved, and after the period
        post("UN-1", "HO", "2025-05-01", "41.001", 0, 999, 0);
        post("UN-1", "HO", "2025-05-01", "11.001", 999, 0, 0);
        post("LATE", "HO", "2025-07-01", "31.001", 0, 777);
        post("LATE", "HO", "2025-07-01", "11.001", 777, 0);
    }
    std::string rows(const tequitystatement &st)
    {
        std::string out;
        for (const tequityrow &r : st.changes)
            out += s(r.name) + "=" + (r.balance.isNull() ? std::string("-") : std::to_string(qRound(r.balance.toDouble()))) + ";";
        return out;
    }
    tequitystatement run(const QDate &from, const QDate &to, QStringList divisions = {QStringLiteral("HO")})
    {
        return equitystatement(conn, {from, to, divisions});
    }
    kit::tmysqlconnection conn;
};

TEST_F(Equity, OpeningMovementsAndTheResultOfThePeriod)
{
    seedhalfyear();
    const tequitystatement st = run(QDate(2025, 4, 1), QDate(2025, 6, 30));
    EXPECT_DOUBLE_EQ(st.opening, 12000);
    EXPECT_EQ(rows(st), "Owner's capital=5000;Retained earnings=2500;");

    // a period from 1 January: the opening is the equity before it
    EXPECT_DOUBLE_EQ(run(QDate(2025, 1, 1), QDate(2025, 6, 30)).opening, 0);
    EXPECT_DOUBLE_EQ(run(QDate(2025, 3, 1), QDate(2025, 6, 30)).opening, 10000 + 3000);
}

TEST_F(Equity, AClosingOfThePeriodKeepsItsResultOnTheRetainedEarningsRow)
{
    seedhalfyear();
    // a closing on 30 June moves the half year's 4,500 to retained earnings
    raw().exec("insert into journalclose (jtid,jtdate,accountid,division) values ('CL-1','2025-06-30','31.002','HO')");
    post("CL-1", "HO", "2025-06-30", "41.001", 7000, 0);
    post("CL-1", "HO", "2025-06-30", "51.001", 0, 2500);
    post("CL-1", "HO", "2025-06-30", "31.002", 0, 4500);
    EXPECT_EQ(rows(run(QDate(2025, 4, 1), QDate(2025, 6, 30))), "Owner's capital=5000;Retained earnings=2500;");
    // after it, the closed result is part of the opening once, not twice
    const tequitystatement next = run(QDate(2025, 7, 1), QDate(2025, 7, 31));
    EXPECT_DOUBLE_EQ(next.opening, 15000 + 4500);
    EXPECT_EQ(rows(next), "Owner's capital=777;Retained earnings=-;");
}

TEST_F(Equity, DivisionsAndGroups)
{
    seedhalfyear();
    post("BR-1", "BR", "2025-05-01", "41.001", 0, 300);
    post("BR-1", "BR", "2025-05-01", "11.001", 300, 0);
    // one retained-earnings account for both: one group
    EXPECT_EQ(rows(run(QDate(2025, 4, 1), QDate(2025, 6, 30), {})), "Owner's capital=5000;Retained earnings=2800;");
    EXPECT_EQ(rows(run(QDate(2025, 4, 1), QDate(2025, 6, 30), {QStringLiteral("BR")})), "Retained earnings=300;");
    // a from date after the to date: no equity rows, the group's row empty
    EXPECT_EQ(rows(run(QDate(2025, 7, 1), QDate(2025, 6, 30))), "Retained earnings=-;");
}

TEST(EquitySql, DivisionIdsAreBoundOneParameterEach)
{
    const tequitysql b = equitybeginsql({QDate(2025, 4, 1), QDate(2025, 6, 30),
                                         {QStringLiteral("HO"), QStringLiteral("x' or '1'='1")}});
    EXPECT_FALSE(b.sql.contains(QStringLiteral("or '1'")));
    EXPECT_EQ(s(b.params.value(QStringLiteral("pdiv1")).toString()), "x' or '1'='1");
    EXPECT_TRUE(b.sql.contains(QStringLiteral("journaltrans.division in (:pdiv0,:pdiv1)")));
}

} // namespace
