/*
 * Stores program users, gives them server accounts and grants, and logs in as them on the test
 * server. saveprogramuser writes the user's row and rights; grantuseraccounts reads both back to
 * make the accounts, so it has to run after the save; programlogin then starts the session with
 * settings built by usersettings. Steps that touch accounts or grants open their own administrator
 * connection and flush privileges last. Two pieces of state live as long as the process: the count
 * of ProgramLogin objects and the map of grants already made.
 */
#include "support/userlogin.h"

#include "admin/adminforms.h"
#include "admin/userrights.h"
#include "kit/db/mysqlconnection.h"
#include "support/templatedb.h"
#include "support/testdb.h"

#include <map>
#include <optional>

namespace ztest {

namespace {
int installed = 0; // ProgramLogin objects alive
}

ProgramLogin::ProgramLogin()
{
    // Only the change from 0 to 1 registers. When a test holds one object and programlogin makes a
    // second, the count goes 1, 2, 1 and the test's hooks stay in place.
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
    // Runs after the defaults are filled in, because insert replaces the value of a key already
    // there.
    for (auto it = rights.cbegin(); it != rights.cend(); ++it)
        u.rights.insert(it.key(), it.value());
    u.editor = editor;
    saveuser(editorconnection, u);
}

namespace {

// What the server holds granted to `user` on `database`: its grants on the
// database and on each of its tables and routines, as one text.
std::string grantsof(RawConnection &c, const std::string &database, const std::string &user)
{
    const std::string db = sqlLiteral(c, database), who = sqlLiteral(c, user);
    // concat_ws skips NULL, and each subquery gives NULL when it finds no rows, so a user without
    // grants yields an empty text. One database row alone reads like "localhost,Y,N,Y". Summing
    // the checksums makes the result independent of row order. The replace calls undo the escaping
    // of _ and % that grants may store in Db.
    return c.value("select concat_ws('#',"
                   "(select group_concat(concat_ws(',',Host,Select_priv,Create_priv,Lock_tables_priv) order by Host) "
                   "from mysql.db where binary User=binary " + who + " and binary replace(replace(Db,'\\_','_'),"
                   "'\\%','%')=binary " + db + "),"
                   "(select concat(count(*),',',sum(crc32(concat_ws(',',Host,Table_name,Table_priv,Column_priv)))) "
                   "from mysql.tables_priv where binary User=binary " + who + " and binary Db=binary " + db + "),"
                   "(select concat(count(*),',',sum(crc32(concat_ws(',',Host,Routine_name,Proc_priv)))) "
                   "from mysql.procs_priv where binary User=binary " + who + " and binary Db=binary " + db + "))");
}

QByteArray quoted(kit::tmysqlconnection &c, const QString &text) { return c.quotestatement(text.toUtf8()); }

} // namespace

void connectserveradministrator(kit::tmysqlconnection &c, const std::string &database)
{
    const auto &sp = serverParams();
    c.HostName = QString::fromStdString(sp.host);
    c.port = sp.port;
    c.UserName = QString::fromStdString(sp.user);
    c.Password = QString::fromStdString(sp.password);
    c.DatabaseName = QString::fromStdString(database);
    c.open();
}

void installaccountroutines(const std::string &database, const QString &user)
{
    kit::tmysqlconnection c;
    connectserveradministrator(c, database);
    ::installaccountroutines(c);
    // Comes after the routines are made, since the server refuses a grant on a routine that does
    // not exist.
    grantaccounts(c, user, useraccounthosts(), accountrole(readuserrights(c, user)));
    c.executeDirect(QStringLiteral("flush privileges"));
}

void grantnewtable(const std::string &database, const QString &table)
{
    kit::tmysqlconnection c;
    connectserveradministrator(c, database);
    grantnewtables(c, {table});
    c.executeDirect(QStringLiteral("flush privileges"));
}

void grantuseraccounts(const std::string &database, const QString &user)
{
    // What this program granted, per database: granted again when the
    // server holds otherwise (a case that took a grant away). Nothing is
    // revoked: the account is shared with every other test program.
    static std::map<std::pair<std::string, QString>, std::string> granted;
    RawConnection raw(database);
    const auto made = granted.find({database, user});
    // Having granted once is not enough: the server's present grants must equal the text recorded
    // then, otherwise everything below runs again.
    if (made != granted.end() && made->second == grantsof(raw, database, user.toStdString()))
        return;

    kit::tmysqlconnection c;
    connectserveradministrator(c, database);
    const auto stored = queryrows(c, "select userpassword from users where id=" + quoted(c, user));
    if (stored.empty())
        throw std::runtime_error("no user " + user.toStdString() + " in database " + database);
    // An account that exists keeps its current password; the stored one is used only for a new
    // account.
    for (const QString &host : useraccounthosts())
        c.execute("CREATE USER IF NOT EXISTS " + quoted(c, user) + "@" + quoted(c, host) + " IDENTIFIED BY " +
                  quoted(c, stored.front().value(0)));
    grantaccounts(c, user, useraccounthosts(), accountrole(readuserrights(c, user)));
    c.executeDirect(QStringLiteral("flush privileges"));
    // Recorded last, so an exception on the way leaves no matching entry and the next call tries
    // again.
    granted[{database, user}] = grantsof(raw, database, user.toStdString());
}

tloginsession programlogin(kit::tmysqlconnection &c, const QString &database, const QString &user,
                           const QString &password)
{
    // Lives until startsession has returned, so the hooks are there during the whole login.
    ProgramLogin hooks;
    return startsession(c, usersettings(database, user, password));
}

} // namespace ztest
