#include "admin/logincore.h"

#include "admin/userrights.h"
#include "app/scramble.h"
#include "app/version.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/mysqlcursor.h"

#include <vector>

namespace {

tversiongate &gate()
{
    static tversiongate g;
    return g;
}

tloginrepairsdue &repairsdue()
{
    static tloginrepairsdue g;
    return g;
}

// The rows of a query, every column as text.
std::vector<QStringList> rows(kit::tmysqlconnection &c, const QByteArray &sql)
{
    kit::tmysqlcursor cur(c);
    cur.executeText(sql);
    std::vector<QStringList> out;
    if (!cur.hasResult())
        return out;
    const int n = static_cast<int>(cur.describe().size());
    while (cur.fetch()) {
        QStringList r;
        for (int i = 0; i < n; ++i)
            r << QString::fromUtf8(cur.columnText(i));
        out.push_back(r);
    }
    return out;
}

QByteArray lit(kit::tmysqlconnection &c, const QString &s)
{
    return c.quotestatement(s.toUtf8());
}

} // namespace

tloginrefusal::tloginrefusal(const QString &key) : std::runtime_error(key.toStdString()), key_(key) {}

void setloginversiongate(tversiongate g)
{
    gate() = std::move(g);
}

void setloginrepairsdue(tloginrepairsdue check) { repairsdue() = std::move(check); }

QString accountpassword(const QString &user, const QString &typed)
{
    if (user.toUpper() == QLatin1String("ROOT"))
        return typed;
    return scrambletext(passwordKeyPhrase(), typed);
}

void connectlocal(kit::tmysqlconnection &c, const tloginsettings &s, const QString &database)
{
    c.close();
    c.DatabaseName = database;
    c.UserName = s.user;
    c.Password = accountpassword(s.user, s.password);
    c.port = static_cast<unsigned>(s.port);
    c.HostName = s.server;
    c.open();
}

void connecthosted(kit::tmysqlconnection &c, const tloginsettings &s)
{
    c.close();
    c.DatabaseName = s.serverdatabase;
    c.UserName = s.serverusername;
    c.Password = s.serverpassword;
    c.port = static_cast<unsigned>(s.serverport);
    c.HostName = s.domain;
    c.open();
}

QStringList listdatabases(kit::tmysqlconnection &c, const tloginsettings &s)
{
    // Every account may use information_schema; the server's own "mysql"
    // takes privileges a company user's account does not hold.
    connectlocal(c, s, QStringLiteral("information_schema"));
    QStringList out;
    for (const QStringList &r : rows(c, "show databases"))
        if (r.value(0) != QLatin1String("mysql") && r.value(0) != QLatin1String("information_schema"))
            out << r.value(0);
    out.sort(Qt::CaseInsensitive);
    return out;
}

std::vector<QStringList> queryrows(kit::tmysqlconnection &c, const QByteArray &sql) { return rows(c, sql); }

std::vector<QStringList> catalogrows(kit::tmysqlconnection &c, const QByteArray &sql, const QString &what)
{
    std::vector<QStringList> out = rows(c, sql);
    if (out.empty())
        throw kit::DatabaseError(QStringLiteral("The server's catalogue lists nothing of %1 (%2)")
                                     .arg(what, QString::fromUtf8(sql)));
    return out;
}

namespace {

// Whether a stored version text (three numbers) is older than the
// program's schema; a text that is no version is left to the gate.
bool olderschema(const QString &versiontext)
{
    const QStringList parts = versiontext.split(QLatin1Char('.'));
    const QStringList ours = schemaversion.split(QLatin1Char('.'));
    if (parts.size() < 3 || ours.size() < 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int a = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
        const int b = ours[i].toInt();
        if (a != b)
            return a < b;
    }
    return false;
}

// Whether the company's account routines are the ones this version
// installs, as far as the account can tell: the server administrator sees
// them all, anyone else only those its role runs (information_schema shows
// an account the routines it may execute), so those are the ones it checks.
bool routinescurrentfor(kit::tmysqlconnection &c, unsigned role, bool serveradministrator)
{
    if (serveradministrator)
        return accountroutinescurrent(c);
    QStringList names{QStringLiteral("approverequest")};
    if (role & accountuseradmin)
        names << QStringLiteral("createaccount");
    if (role & accountdbadmin)
        names << QStringLiteral("companyuserpasswords");
    for (const QString &name : names)
        if (!companyroutine(c, name))
            return false;
    return true;
}

} // namespace

tloginsession startsession(kit::tmysqlconnection &c, const tloginsettings &s)
{
    if (!s.hosting && s.database.isEmpty())
        throw tloginrefusal(QStringLiteral("str_dbempty"));
    tloginsession session;
    try {
        if (s.hosting)
            connecthosted(c, s);
        else
            connectlocal(c, s, s.database);
    } catch (const kit::DatabaseError &) {
        // The server refuses the account (a wrong or empty password): told
        // in the login's language, as the user check tells it.
        constexpr int accessdenied = 1045; // ER_ACCESS_DENIED_ERROR
        if (c.lasterror() == accessdenied)
            throw tloginrefusal(QStringLiteral("str_dbaccessdenied"));
        throw;
    }
    session.hosted = s.hosting;
    session.connectiontext = QStringLiteral("MySQL (Host:%1; Port:%2; User:%3; Database:%4)")
                                 .arg(c.HostName)
                                 .arg(c.port)
                                 .arg(c.UserName, c.DatabaseName);

    // The user check compares the stored form of the password for every
    // user, "ROOT" included. Only the server administrator reads the stored
    // passwords from the table (database administrators through the
    // company's routine); for the other users (local settings, not "ROOT") the
    // connection has just been opened on the user's own account with the
    // stored form of the typed password: the server's check of the same.
    const QString appuser = s.appuser();
    const QString stored = scrambletext(passwordKeyPhrase(), s.apppassword());
    const QByteArray active = "select id from users where id=" + lit(c, appuser) + " and isactive=1";
    bool known = false;
    try {
        known = !rows(c, active + " and userpassword=" + lit(c, stored)).empty();
    } catch (const kit::DatabaseError &) {
        constexpr int columnaccessdenied = 1143; // ER_COLUMNACCESS_DENIED_ERROR
        if (c.lasterror() != columnaccessdenied || s.hosting || appuser.toUpper() == QLatin1String("ROOT") ||
            c.UserName != appuser || c.Password != stored)
            throw;
        known = !rows(c, active).empty();
        // Who may read the stored passwords (through the company's
        // routine) checks them too.
        try {
            if (known && companyroutine(c, QStringLiteral("companyuserpasswords")))
                known = storeduserpasswords(c).value(appuser) == stored;
        } catch (const kit::DatabaseError &) {
            // Not a database administrator: the server's check stands.
        }
    }
    if (!known)
        throw tloginrefusal(QStringLiteral("str_dbaccessdenied"));

    const auto user = rows(c, "select id,name,description from users where id=" + lit(c, appuser));
    if (!user.empty()) {
        session.userid = user[0].value(0);
        session.username = user[0].value(1);
        session.userdescription = user[0].value(2);
    }

    auto readrights = [&] {
        const auto rights =
            rows(c, "select userconfigrules.id, usersconfig.configvalues, userconfigrules.valuetype "
                    "from userconfigrules left join usersconfig on usersconfig.userconfigrulesid=userconfigrules.id "
                    "where usersconfig.userid=" +
                        lit(c, appuser) + " order by userconfigrules.id");
        session.rights.clear();
        for (const QStringList &r : rights)
            session.rights.insert(r.value(0), {r.value(2).toInt(), r.value(1)});
    };
    readrights();
    if (session.rights.isEmpty())
        throw tloginrefusal(QStringLiteral("str_authoritiesnotset"));

    QHash<QString, QString> values;
    for (auto it = session.rights.constBegin(); it != session.rights.constEnd(); ++it)
        values.insert(it.key(), it.value().second);
    const unsigned role = accountrole(values);
    const bool serveradministrator = !s.hosting && isserveradministrator(c);

    const auto version = rows(c, "select version from version");
    if (!version.empty()) {
        QString v = version[0].value(0);
        const qsizetype paren = v.indexOf(QLatin1Char('('));
        if (paren >= 0)
            v = v.left(paren);
        session.versiontext = v.trimmed();
        // The upgrade and the repairs of a current database change tables:
        // a database administrator's work (or the server administrator's);
        // anyone else works on as it is, told when something is due.
        if (gate() && !s.hosting && !serveradministrator && !(role & accountdbadmin)) {
            if (olderschema(session.versiontext))
                session.notices << QStringLiteral("str_upgradebyadmin");
            else if (repairsdue() && !repairsdue()(c).isEmpty())
                session.notices << QStringLiteral("str_repairbyadmin");
        } else if (gate()) {
            const QString before = session.versiontext;
            const QStringList tables = s.hosting ? QStringList() : companytables(c);
            session.versiontext = gate()(c, session.userid, session.versiontext);
            // The upgrade grants new rights: they apply from this login on.
            if (session.versiontext != before)
                readrights();
            // Reading is granted table by table: the tables the upgrade made
            // are granted to the company's users.
            if (!s.hosting) {
                QStringList made;
                for (const QString &t : companytables(c))
                    if (!tables.contains(t))
                        made << t;
                grantnewtables(c, made);
            }
        }
    }

    // A database whose accounts an earlier version made: the server
    // administrator's login installs the account routines and brings every
    // user's accounts to its role; until then nothing of them changes, and
    // the company's administrators are told so.
    if (!s.hosting && !routinescurrentfor(c, role, serveradministrator)) {
        if (serveradministrator)
            session.accountsupgrade = upgradeaccounts(c);
        else if (role != accountuser)
            session.notices << QStringLiteral("str_accountsupgrade");
    }

    std::vector<QStringList> company;
    try {
        company = rows(c, "select name, motto, date_format(currentdate,'%Y-%m-%d'), general_log from company");
    } catch (const kit::DatabaseError &) {
        // A schema of before the statement log (a user who may not upgrade
        // it works on as it is): nothing is copied.
        constexpr int unknowncolumn = 1054; // ER_BAD_FIELD_ERROR
        if (c.lasterror() != unknowncolumn)
            throw;
        company = rows(c, "select name, motto, date_format(currentdate,'%Y-%m-%d'), 0 from company");
    }
    if (!company.empty()) {
        session.companyname = company[0].value(0);
        session.companymotto = company[0].value(1);
        session.companycurrentdate = QDate::fromString(company[0].value(2), Qt::ISODate);
        session.generallog = company[0].value(3).toInt() != 0;
    }
    c.setChangeLog(session.generallog);
    session.connectionhint = QStringLiteral("Server : %1; Client : %2; Database Version : %3")
                                 .arg(c.serverinfo(),
                                      QString::fromUtf8(kit::mysqlapi().mysql_get_client_info()),
                                      session.versiontext);
    return session;
}
