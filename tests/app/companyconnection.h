#pragma once
// A program connection to a test's company database on the test server.
#include "kit/db/mysqlconnection.h"
#include "support/testdb.h"

#include <string>

namespace ztest {

inline void opencompany(kit::tmysqlconnection &conn, const std::string &db)
{
    const auto &sp = serverParams();
    conn.HostName = QString::fromStdString(sp.host);
    conn.port = sp.port;
    conn.UserName = QString::fromStdString(sp.user);
    conn.Password = QString::fromStdString(sp.password);
    conn.DatabaseName = QString::fromStdString(db);
    conn.open();
    conn.executeDirect(QStringLiteral("SET NAMES utf8mb4"));
}

} // namespace ztest
