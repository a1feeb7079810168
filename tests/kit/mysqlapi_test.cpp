/*
 * Checks that a client library that cannot be loaded raises an error with a fixed message start,
 * and that the database fixture gives a test an empty database of its own.
 */
#include "kit/db/mysqlapi.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {

TEST(MysqlApi, MissingLibraryIsReportedWithItsMessage)
{
    kit::setmysqllibrarynames("libnosuchmysqlclient.so.99");
    try {
        kit::mysqlapi();
        FAIL() << "expected LibraryError";
    } catch (const kit::LibraryError &e) {
        EXPECT_EQ(std::string(e.what()).rfind("Can not load MySQL library. ", 0), 0u) << e.what();
    }
    // A failed load must not stick: once loadable names are set, the next call has to succeed.
    kit::setmysqllibrarynames("libmariadb.so.3:libmariadb.so");
    EXPECT_NO_THROW(kit::mysqlapi());
}

class MysqlApiDb : public ztest::DbTest {};

TEST_F(MysqlApiDb, EachTestGetsItsOwnEmptyDatabase)
{
    EXPECT_EQ(raw().value("select database()"), dbname());
    EXPECT_EQ(raw().value("select count(*) from information_schema.tables where table_schema=database()"), "0");
    raw().exec("create table t (id int primary key, name varchar(20))");
    raw().exec("insert into t values (1,'a'),(2,'b')");
    EXPECT_EQ(raw().value("select count(*) from t"), "2");
}

} // namespace
