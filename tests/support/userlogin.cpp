#include "support/userlogin.h"

#include "admin/adminforms.h"
#include "admin/userrights.h"
#include "kit/db/mysqlconnection.h"
#include "support/testdb.h"

#include <optional>

namespace ztest {

namespace {
int installed = 0; // ProgramLogin objects alive
}

ProgramLogin::ProgramLogin()
{
    if (installed++ == 0)
        registeradminforms();
}

ProgramLogin::~ProgramLogin()
{
    if (--installed == 0) {
        setloginversiongate({});
        setloginrepairsdue({});
    }
}

tloginsettings usersettings(const QString &database, const QString &user, const QString &password)
{
    const auto &sp = serverParams();
    tloginsettings t;
    t.server = QString::fromStdString(sp.host);
    t.port = static_cast<int>(sp.port);
    t.user = user;
    t.password = password;
    t.database = database;
    return t;
}

void saveprogramuser(kit::tmysqlconnection &editorconnection, const QString &editor, const QString &id,
                     const QString &password, const QHash<QString, QString> &rights)
{
    tusersave u;
    u.id = id;
    u.name = id;
    u.password = password;
    u.rights = newuserrights(readrightrules(editorconnection));
    for (auto it = rights.cbegin(); it != rights.cend(); ++it)
        u.rights.insert(it.key(), it.value());
    u.editor = editor;
    saveuser(editorconnection, u);
}

tloginsession programlogin(kit::tmysqlconnection &c, const QString &database, const QString &user,
                           const QString &password)
{
    ProgramLogin hooks;
    return startsession(c, usersettings(database, user, password));
}

} // namespace ztest
