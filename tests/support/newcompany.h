#pragma once
// A new company database from the empty template on the test server, with
// `user` (password `password`) as its first user.
#include "admin/createdb.h"
#include "kit/db/mysqlconnection.h"
#include "support/testdb.h"
#include "support/testpaths.h"

#include <QString>

namespace ztest {

inline void createcompany(const QString &db, const QString &user, const QString &password)
{
    const auto &sp = serverParams();
    tnewdatabase p;
    p.server = QString::fromStdString(sp.host);
    p.port = sp.port;
    p.adminuser = QString::fromStdString(sp.user);
    p.adminpassword = QString::fromStdString(sp.password);
    p.database = db;
    p.templatefile = zomreltest::stagedPath("/db/template/empty.sql");
    p.dbuser = user;
    p.dbpassword = password;
    p.dbverify = password;
    kit::tmysqlconnection c;
    createdatabase(c, p);
}

} // namespace ztest
