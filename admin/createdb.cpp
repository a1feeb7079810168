#include "admin/createdb.h"

#include "admin/userrights.h"

#include "app/scramble.h"
#include "app/version.h"
#include "kit/apppath.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlscript.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

QByteArray literal(kit::tmysqlconnection &c, const QString &text)
{
    return c.quotestatement(text.toUtf8());
}

// Whether the query returns at least one row.
bool hasrow(kit::tmysqlconnection &c, const QByteArray &sql)
{
    kit::MysqlExecResult r = c.execute(sql, true);
    if (!r.result)
        return false;
    const bool found = kit::mysqlapi().mysql_fetch_row(r.result) != nullptr;
    kit::mysqlapi().mysql_free_result(r.result);
    return found;
}

QString readtemplate(const QString &path)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw kit::DatabaseError(QStringLiteral("Can not read the template \"%1\".").arg(path));
    return QString::fromUtf8(f.readAll());
}

} // namespace

const std::vector<const char *> &serveraccounthosts()
{
    static const std::vector<const char *> hosts = {"localhost", "127.0.0.1", "%"};
    return hosts;
}

tcreatedbrefusal::tcreatedbrefusal(const QString &key, const QString &detail)
    : std::runtime_error((key + QLatin1Char(' ') + detail).toStdString()), key_(key), detail_(detail)
{
}

std::vector<tdbtemplate> listdbtemplates()
{
    std::vector<tdbtemplate> out;
    const QDir dir(kit::apppath() + QStringLiteral("db/template"));
    for (const QString &f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        out.push_back({f, QString::fromStdString(kit::templateDescription(dir.filePath(f).toStdString()))});
    return out;
}

void checkdatabasename(const QString &name)
{
    if (name.isEmpty())
        throw tcreatedbrefusal(QStringLiteral("str_dbempty"));
    const QString lower = name.toLower();
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    if (lower == QLatin1String("mysql") || lower == QLatin1String("information_schema") ||
        lower == QLatin1String("performance_schema") || lower == QLatin1String("sys") ||
        !allowed.match(name).hasMatch())
        throw tcreatedbrefusal(QStringLiteral("str_dbnameinvalid"), name);
}

QString quoteidentifier(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + q + QLatin1Char('`');
}

QString grantdatabase(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('_'), QStringLiteral("\\_")).replace(QLatin1Char('%'), QStringLiteral("\\%"));
    return quoteidentifier(q);
}

bool databaseexists(kit::tmysqlconnection &c, const QString &name)
{
    return hasrow(c, "select schema_name from information_schema.schemata where schema_name=" + literal(c, name));
}

bool serveraccountexists(kit::tmysqlconnection &c, const QString &user)
{
    return hasrow(c, "select user from mysql.user where user=" + literal(c, user));
}

void connectdbserver(kit::tmysqlconnection &c, const tnewdatabase &p, const QString &database)
{
    c.close();
    c.DatabaseName = database;
    c.UserName = p.adminuser;
    c.Password = p.adminpassword;
    c.port = p.port;
    c.HostName = p.server;
    c.open();
}

void createdatabase(kit::tmysqlconnection &c, const tnewdatabase &p, const std::function<void(int, int)> &progress)
{
    checkdatabasename(p.database);
    if (p.dbuser.isEmpty())
        throw tcreatedbrefusal(QStringLiteral("str_shouldcreateuser"));
    if (p.dbpassword.isEmpty())
        throw tcreatedbrefusal(QStringLiteral("str_passwordnotempty"));
    // The stored form of a longer password does not fit the users table.
    if (!passwordfits(p.dbpassword))
        throw tcreatedbrefusal(QStringLiteral("str_passwordtoolong"),
                               QString::number(passwordlength(p.dbpassword)) + QLatin1Char('.'));
    if (p.dbverify != p.dbpassword)
        throw tcreatedbrefusal(QStringLiteral("str_passwordnotmatch"));
    if (p.dbuser.size() > 16)
        throw tcreatedbrefusal(QStringLiteral("str_usernametoolong"), p.dbuser);

    // Change logging is off for the creation and back as it was when it
    // ends, also when it fails.
    const kit::ChangeLogOff logoff(c);
    connectdbserver(c, p, QStringLiteral("mysql"));
    if (databaseexists(c, p.database))
        throw tcreatedbrefusal(QStringLiteral("str_dbexists"), p.database);
    if (serveraccountexists(c, p.dbuser))
        throw tcreatedbrefusal(QStringLiteral("str_userexists"), p.dbuser);

    // Read and cut the template before anything is created: a template
    // that cannot be read or cut leaves the server untouched.
    const QString script = readtemplate(p.templatefile);
    const kit::SqlScript statements = kit::splitSqlScript(script.toStdString());
    const QString stored = scrambletext(passwordKeyPhrase(), p.dbpassword);
    kit::SqlParams params;
    params.add(QStringLiteral("puser")).setValue(p.dbuser);
    params.add(QStringLiteral("ppassword")).setValue(stored);
    auto lookup = [&params](const QString &name) -> const kit::SqlParam * { return params.find(name); };

    c.executeDirect(QStringLiteral("create schema ") + quoteidentifier(p.database) + QStringLiteral(";"));
    bool accountsmade = false, routinesmade = false;
    try {
        connectdbserver(c, p, p.database);
        c.executeDirect(QStringLiteral("START TRANSACTION"));
        const int count = static_cast<int>(statements.statements.size());
        for (const kit::SqlStatement &st : statements.statements) {
            if (progress)
                progress(st.index, count);
            const kit::ParsedSql parsed = kit::parseSqlParams(QString::fromStdString(st.text));
            c.execute(kit::expandSqlParams(parsed, lookup, &c, QStringLiteral("template")));
        }
        c.executeDirect(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
        c.executeDirect(QStringLiteral("insert into version (version) values('") + schemaversion +
                        QStringLiteral("')"));
        // The company's routines, run as a locked account of their own,
        // make the first user's accounts with the role of its rights, as
        // they make every later user's.
        c.executeDirect(QStringLiteral("COMMIT"));
        routinesmade = true;
        installaccountroutines(c);
        accountsmade = true;
        c.execute("CALL createaccount(" + literal(c, p.dbuser) + ")");
        c.executeDirect(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            if (c.connected())
                c.executeDirect(QStringLiteral("ROLLBACK"));
        } catch (const std::exception &) {
            // The connection may be the reason of the failure.
        }
        try {
            connectdbserver(c, p, QStringLiteral("mysql"));
            if (accountsmade)
                for (const char *host : serveraccounthosts())
                    c.execute("DROP USER IF EXISTS " + literal(c, p.dbuser) + "@'" + host + "';");
            if (routinesmade)
                c.execute("DROP USER IF EXISTS " + literal(c, routinesaccount(p.database)) + "@'localhost';");
            c.executeDirect(QStringLiteral("drop schema if exists ") + quoteidentifier(p.database) +
                            QStringLiteral(";"));
        } catch (const std::exception &) {
            // The original failure is what the user needs to see.
        }
        throw;
    }
}
