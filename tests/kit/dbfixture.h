#pragma once
// A connection set up as the program's shared connection, on the test's
// own database, with a transaction beside it. Its isolation level is the one
// the connection sets itself, as in the program.
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqltransaction.h"
#include "support/testdb.h"

namespace ztest {

inline void configureConnection(kit::tmysqlconnection &c, const std::string &db)
{
    const auto &p = serverParams();
    c.HostName = QString::fromStdString(p.host);
    c.port = p.port;
    c.UserName = QString::fromStdString(p.user);
    c.Password = QString::fromStdString(p.password);
    c.DatabaseName = QString::fromStdString(db);
    c.CharSet = QStringLiteral("utf8");
    c.options = kit::myo_nopreparedstatements | kit::myo_storeresult;
}

class ConnectedTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        raw().exec("create table general_log (id bigint not null auto_increment primary key,"
                   " event_time timestamp not null default current_timestamp on update current_timestamp,"
                   " user_host mediumtext not null, argument mediumtext not null)"
                   " engine=MyISAM default charset=utf8");
        configureConnection(conn, dbname());
        conn.onafterconnect = [this](kit::tmysqlconnection &c) {
            ++afterconnects;
            c.executeDirect(QStringLiteral("SET NAMES utf8"));
        };
        conn.open();
    }
    void TearDown() override
    {
        conn.close();
        DbTest::TearDown();
    }

    kit::tmysqlconnection conn{QStringLiteral("wmysql")};
    kit::SqlTransaction wtrans{&conn};
    int afterconnects = 0;
};

} // namespace ztest
