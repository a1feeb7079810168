#pragma once
// Logging in as the program does: the login hooks installed by the
// program's own registration (the version gate and its check of the
// repairs due), the user made by the users window's saving (its row, its
// rights and its own server accounts, roles as the company's routines give
// them), and the login run on the user's own account.
#include "admin/logincore.h"

#include <QHash>
#include <QString>

#include <string>

namespace kit {
class tmysqlconnection;
}

namespace ztest {

// The program's login hooks, installed for as long as it lives (as the
// program's start installs them); none afterwards.
class ProgramLogin {
public:
    ProgramLogin();
    ~ProgramLogin();
    ProgramLogin(const ProgramLogin &) = delete;
    ProgramLogin &operator=(const ProgramLogin &) = delete;
};

// The local login settings of `user` on the test server's `database`.
tloginsettings usersettings(const QString &database, const QString &user, const QString &password);

// Saves the user `id` with `password` as the users window saves a new one,
// on `editorconnection` (the session of `editor`, a user administrator):
// the rights of a new user, with `rights` over them.
void saveprogramuser(kit::tmysqlconnection &editorconnection, const QString &editor, const QString &id,
                     const QString &password, const QHash<QString, QString> &rights = {});

// Opens `c` on `database` as the test server's administrator.
void connectserveradministrator(kit::tmysqlconnection &c, const std::string &database);

// Makes the server accounts of `user`, a user of the company database
// `database`, as the program makes a user's accounts: at every account host,
// with the user's stored password, granted the role of its stored rights by
// the program's own grants. Run as the test server's administrator; an
// account already there is kept (as it is across test programs and
// shards), and the grants on a database are made once, again when they
// are no longer all there.
void grantuseraccounts(const std::string &database, const QString &user);

// The server administrator's step that gives the company database
// `database` its account routines (as the creation of a company does), and
// the grants of them to the accounts of `user` by its role (as the server
// administrator's next login gives them to every user).
void installaccountroutines(const std::string &database, const QString &user);

// Gives the company's users the table `table` a case made in `database`
// after their accounts were granted, as the program grants the tables a
// schema upgrade makes (grantnewtables), as the server administrator.
void grantnewtable(const std::string &database, const QString &table);

// The login of the program on `c` with its hooks installed (for this call
// when none are): the user's own server account, the real gate.
tloginsession programlogin(kit::tmysqlconnection &c, const QString &database, const QString &user,
                           const QString &password);

} // namespace ztest
