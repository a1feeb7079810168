#pragma once
// Starting a session on a company database: connecting with the local or
// the hosted settings, checking the user, reading the user's row, rights,
// the schema version and the company record. Windows gather the settings
// and show the outcome; tests drive it against the test server.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include "admin/userrights.h"

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kit {
class tmysqlconnection;
}

struct tloginsettings {
    bool hosting = false;
    // Local server.
    QString server = QStringLiteral("localhost");
    int port = 3306;
    QString user = QStringLiteral("root");
    QString password;
    QString database;
    // Hosted server: the server account, and the application user.
    QString localuser;
    QString localpassword;
    QString domain;
    int serverport = 3306;
    QString serverusername;
    QString serverpassword;
    QString serverdatabase;

    QString appuser() const { return hosting ? localuser : user; }
    QString apppassword() const { return hosting ? localpassword : password; }
};

// A refused login: `key` names the message ("str_dbempty", ...).
class tloginrefusal : public std::runtime_error {
public:
    explicit tloginrefusal(const QString &key);
    const QString &key() const { return key_; }

private:
    QString key_;
};

struct tloginsession {
    QString userid, username, userdescription;
    // Right id -> (value type, stored value).
    QHash<QString, std::pair<int, QString>> rights;
    QString versiontext; // as stored (before "("), or "4.5.23" after an upgrade
    QString companyname, companymotto;
    QDate companycurrentdate;
    bool generallog = false;
    QString connectiontext; // "MySQL (Host:...; Port:...; User:...; Database:...)"
    QString connectionhint; // "Server : ...; Client : ...; Database Version : ..."
    bool hosted = false;
    // Language keys of what the window tells the user after the login
    // ("str_upgradebyadmin", "str_repairbyadmin", "str_accountsupgrade").
    QStringList notices;
    // What the server administrator's first login did to the accounts.
    taccountsupgrade accountsupgrade;
};

// The version gate and upgrade, run between reading the rights and the
// company (set by the upgrade code; without it the stored version is kept).
// Receives the connection, the user id and the stored version text; returns
// the version text the session then has.
using tversiongate = std::function<QString(kit::tmysqlconnection &, const QString &userid, const QString &version)>;
void setloginversiongate(tversiongate gate);
// What the gate's repairs of a current database would change, as the
// logged-in account sees it (set with the gate; empty: nothing). A user who
// may not change tables is told when something is due, and nothing is run.
using tloginrepairsdue = std::function<QStringList(kit::tmysqlconnection &)>;
void setloginrepairsdue(tloginrepairsdue check);

// The database account password: as typed for a user named "ROOT" in any
// case, else the stored (transformed) form.
QString accountpassword(const QString &user, const QString &typed);

// Connects `c` to `database` with the local settings (the database list and
// the login use it).
void connectlocal(kit::tmysqlconnection &c, const tloginsettings &s, const QString &database);
// Connects `c` with the hosted-server settings (the login and the server test).
void connecthosted(kit::tmysqlconnection &c, const tloginsettings &s);

// The databases of the local server, sorted, without "mysql" and
// "information_schema".
QStringList listdatabases(kit::tmysqlconnection &c, const tloginsettings &s);

// The rows of a query, every column as text (NULL as empty).
std::vector<QStringList> queryrows(kit::tmysqlconnection &c, const QByteArray &sql);
// The rows of a read of the server's catalogue (information_schema) that
// always finds some: a table's columns, a database's tables. No row is a
// kit::DatabaseError naming `what`, never an empty list used as it stands
// (a server in trouble has answered such reads with no rows).
std::vector<QStringList> catalogrows(kit::tmysqlconnection &c, const QByteArray &sql, const QString &what);

// The whole login up to the company record. Raises tloginrefusal for a
// refused user, or the database error of a failed connect or statement.
tloginsession startsession(kit::tmysqlconnection &c, const tloginsettings &s);
