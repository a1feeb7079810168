// The login's step that makes the journal's month sums where a database
// made before them lacks them, and the upgrade's, which empties them: an
// older version wrote lines without keeping them.
#include "admin/upgradesteps.h"
#include "app/companyconnection.h"
#include "kit/db/mysqlconnection.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

namespace {

class JournalMonthsStep : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
    }
    void TearDown() override
    {
        conn.close();
        CompanyDbTest::TearDown();
    }
    std::string tables()
    {
        return raw().value("select group_concat(table_name order by table_name) from information_schema.tables "
                           "where table_schema=database() and table_name like 'journalmonth%'");
    }
    kit::tmysqlconnection conn;
};

TEST_F(JournalMonthsStep, TheLoginMakesTheTablesWhereMissingAndAnUpgradeEmptiesThem)
{
    raw().exec("drop table journalmonth, journalmonthkept");
    zadmin::addjournalmonths(conn, false);
    EXPECT_EQ(tables(), "journalmonth,journalmonthkept");
    raw().exec("insert into journalmonthkept (accountid,keptbefore) values ('1101','2025-01-01')");
    zadmin::addjournalmonths(conn, false);
    EXPECT_EQ(raw().value("select count(*) from journalmonthkept"), "1") << "a login keeps what is kept";
    zadmin::addjournalmonths(conn, true);
    EXPECT_EQ(raw().value("select count(*) from journalmonthkept"), "0");
    EXPECT_EQ(tables(), "journalmonth,journalmonthkept");
}

} // namespace
