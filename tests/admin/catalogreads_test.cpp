// Reads of the server's catalogue that always find rows (a database's
// tables, a table's columns): an empty answer is an error naming what was
// read, never an empty list used as it stands (a grant of nothing, a
// backup of no columns).
#include "admin/userrights.h"
#include "kit/db/mysqlconnection.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

namespace {

class CatalogReadsTest : public ztest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        const auto &p = ztest::serverParams();
        conn.HostName = QString::fromStdString(p.host);
        conn.port = p.port;
        conn.UserName = QString::fromStdString(p.user);
        conn.Password = QString::fromStdString(p.password);
        conn.DatabaseName = QString::fromStdString(dbname());
        conn.open();
    }
    void TearDown() override
    {
        conn.close();
        if (hasraw())
            raw().exec("drop user if exists '" + user + "'@'localhost'");
        DbTest::TearDown();
    }
    kit::tmysqlconnection conn;
    std::string user = "ztcat" + std::to_string(::getpid());
};

// A database whose catalogue lists no table: the grant and the table list
// fail, naming the database.
TEST_F(CatalogReadsTest, NoTablesListedIsAnErrorNamingTheDatabase)
{
    raw().exec("create user '" + user + "'@'localhost' identified by 'x'");
    const std::string named = "the tables of database " + dbname();
    try {
        grantaccounts(conn, QString::fromStdString(user), {QStringLiteral("localhost")}, accountuser);
        ADD_FAILURE() << "granted on a database of no tables";
    } catch (const kit::DatabaseError &e) {
        EXPECT_NE(e.text().toStdString().find(named), std::string::npos) << e.text().toStdString();
    }
    try {
        companytables(conn);
        ADD_FAILURE() << "listed no tables";
    } catch (const kit::DatabaseError &e) {
        EXPECT_NE(e.text().toStdString().find(named), std::string::npos) << e.text().toStdString();
    }
    // With a table the same reads go through.
    raw().exec("create table t (id int)");
    EXPECT_NO_THROW(grantaccounts(conn, QString::fromStdString(user), {QStringLiteral("localhost")}, accountuser));
    EXPECT_EQ(companytables(conn), QStringList{QStringLiteral("t")});
}

} // namespace
