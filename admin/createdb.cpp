/*
 * Makes a company database on a server and undoes it when a step fails. createdatabase first
 * checks the input, the names on the server and each template statement, so that refusals come
 * before the first create. It then reconnects to the new schema, runs the template with the user's
 * name and stored password filled in, and has the installed routines make the accounts. One
 * connection is passed through, and connectdbserver reopens it whenever the database changes. The
 * name checks and quoting helpers also serve the cut-off.
 */
#include "admin/createdb.h"

#include "admin/logincore.h"
#include "admin/sqltokens.h"

#include "admin/userrights.h"

#include "app/scramble.h"
#include "app/version.h"
#include "kit/apppath.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlscript.h"

#include <QDir>
#include <QSet>
#include <QFile>
#include <QRegularExpression>

namespace {

QByteArray literal(kit::tmysqlconnection &c, const QString &text)
{
    // The quotes are part of the result, so callers put it straight after "=" or before "@"
    // without adding their own.
    return c.quotestatement(text.toUtf8());
}

// Whether the query returns at least one row.
bool hasrow(kit::tmysqlconnection &c, const QByteArray &sql)
{
    kit::MysqlExecResult r = c.execute(sql, true);
    if (!r.result)
        return false;
    // One fetched row is enough for the answer; the result is freed before returning whether or
    // not a row came.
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

// what() becomes key and detail with a space between, as in "str_dbexists shop"; code that shows
// the language text reads key() and detail() instead.
tcreatedbrefusal::tcreatedbrefusal(const QString &key, const QString &detail)
    : std::runtime_error((key + QLatin1Char(' ') + detail).toStdString()), key_(key), detail_(detail)
{
}

// A missing folder gives an empty list and not an error, as QDir lists nothing there.
std::vector<tdbtemplate> listdbtemplates()
{
    std::vector<tdbtemplate> out;
    const QDir dir(kit::apppath() + QStringLiteral("db/template"));
    for (const QString &f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        out.push_back({f, QString::fromStdString(kit::templateDescription(dir.filePath(f).toStdString()))});
    return out;
}

// An empty name has its own key; the other refusals share one and carry the name. The system
// schemas are compared in lower case, so "MySQL" is refused as well; "co_a" passes, "co-a" does
// not.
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

// The wildcards are escaped before the quoting. Only GRANT and REVOKE read the database name as a
// pattern; elsewhere the backslash would count as part of the name, so other statements take
// quoteidentifier.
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

// Looks at the name alone, so an account of that name for any host counts.
bool serveraccountexists(kit::tmysqlconnection &c, const QString &user)
{
    return hasrow(c, "select user from mysql.user where user=" + literal(c, user));
}

QString templatestatementproblem(QByteArrayView statement, const QSet<QString> &databases)
{
    const tsqltokens read = sqltokens(statement);
    if (!read.problem.isEmpty())
        return QStringLiteral("a statement that cannot be read: ") + QString::fromUtf8(read.problem);
    const std::vector<tsqltoken> &t = read.tokens;
    const size_t n = t.size();
    // Past the end word gives false, so the checks below may look ahead in a short statement. A
    // statement with no tokens at all matches nothing and is refused by the last branch.
    auto word = [&t, n](size_t k, const char *w) { return k < n && t[k].isword(w); };
    bool table = false; // a table made or changed: its options are read
    const bool ddl = word(0, "CREATE") || word(0, "ALTER") || word(0, "DROP");
    if (ddl) {
        table = word(1, "TABLE");
        if (!table && !word(1, "INDEX") && !(word(0, "CREATE") && word(1, "UNIQUE") && word(2, "INDEX")))
            return QStringLiteral("a statement a template does not hold: ") + QString::fromUtf8(t[0].text) +
                   (n > 1 ? QLatin1Char(' ') + QString::fromUtf8(t[1].text) : QString());
    } else if (word(0, "SET")) {
        // the switches of a load, for this session
        if (!(word(1, "FOREIGN_KEY_CHECKS") || word(1, "UNIQUE_CHECKS") || word(1, "NAMES")))
            return QStringLiteral("a setting a template does not make: ") +
                   (n > 1 ? QString::fromUtf8(t[1].text) : QString());
        // One SET can make several settings, parted by commas. Only the first was checked above,
        // so a comma refuses the whole statement: "SET NAMES utf8, x=1" stops here.
        for (const tsqltoken &o : t)
            if (o.issymbol(','))
                return QStringLiteral("a setting a template does not make: ") + QString::fromUtf8(statement.toByteArray());
    } else if (!(word(0, "INSERT") || word(0, "REPLACE") || word(0, "UPDATE") || word(0, "DELETE")))
        return QStringLiteral("a statement a template does not hold: ") +
               (n > 0 ? QString::fromUtf8(t[0].text) : QString());
    for (size_t k = 0; k < n; ++k) {
        // "d.division" names a column of a table called d here; a name
        // before "." that is a database of the server names that database.
        if (t[k].issymbol('.') && k > 0 && t[k - 1].isname() &&
            databases.contains(QString::fromUtf8(t[k - 1].text).toLower()))
            return QStringLiteral("a name of another database: ") + QString::fromUtf8(t[k - 1].text) +
                   QLatin1Char('.') + (k + 1 < n ? QString::fromUtf8(t[k + 1].text) : QString());
        for (const char *w : {"OUTFILE", "DUMPFILE", "INFILE", "DIRECTORY", "CONNECTION", "DEFINER"})
            if (t[k].isword(w))
                return QStringLiteral("what a template does not hold: ") + QString::fromUtf8(t[k].text);
        if (table && t[k].isword("ENGINE")) {
            // The equals sign is optional: for "ENGINE=InnoDB" v is k+2, for "ENGINE InnoDB" it is
            // k+1. With nothing after ENGINE, v lies past the end and the statement is refused.
            const size_t v = k + 1 < n && t[k + 1].issymbol('=') ? k + 2 : k + 1;
            if (!(word(v, "InnoDB") || word(v, "Aria") || word(v, "MyISAM")))
                return QStringLiteral("a table option a template does not hold: ENGINE");
        }
    }
    // The values of the rows: nothing the server makes of itself (the name
    // of the table written aside). A table's definition may hold no "@"; the
    // server refuses such functions in its defaults itself.
    if (ddl) {
        for (const tsqltoken &o : t)
            if (o.issymbol('@'))
                return QStringLiteral("a server or session variable");
        return {};
    }
    // Steps over the verb and its modifiers to the place of the table's name: in "INSERT IGNORE
    // INTO product" written goes from 1 to 3.
    size_t written = 1;
    while (written < n && (word(written, "LOW_PRIORITY") || word(written, "IGNORE") || word(written, "INTO") ||
                           word(written, "FROM") || word(written, "QUICK") || word(written, "DELAYED") ||
                           word(written, "HIGH_PRIORITY")))
        ++written;
    if (const QByteArray reach = serverreach(t, written); !reach.isEmpty())
        return QString::fromUtf8(reach);
    return {};
}

void connectdbserver(kit::tmysqlconnection &c, const tnewdatabase &p, const QString &database)
{
    // Closing ends the old session, so an open transaction and session settings such as
    // FOREIGN_KEY_CHECKS do not pass over to the next one.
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
    // The mysql database is there before any company is, so the checks can run on it. Both names
    // must be new: the cleanup below drops by name and would otherwise hit what was there before.
    connectdbserver(c, p, QStringLiteral("mysql"));
    if (databaseexists(c, p.database))
        throw tcreatedbrefusal(QStringLiteral("str_dbexists"), p.database);
    if (serveraccountexists(c, p.dbuser))
        throw tcreatedbrefusal(QStringLiteral("str_userexists"), p.dbuser);

    // Read and cut the template before anything is created: a template
    // that cannot be read or cut leaves the server untouched.
    const QString script = readtemplate(p.templatefile);
    const kit::SqlScript statements = kit::splitSqlScript(script.toStdString());
    QSet<QString> databases;
    // Listed before the schema is made, so the new database's own name is not among them. The
    // names are lowered because templatestatementproblem looks them up in lower case.
    for (const QStringList &r : queryrows(c, "select schema_name from information_schema.schemata"))
        databases.insert(r.value(0).toLower());
    for (const kit::SqlStatement &st : statements.statements)
        if (const QString problem = templatestatementproblem(QByteArray::fromStdString(st.text), databases);
            !problem.isEmpty())
            throw tcreatedbrefusal(QStringLiteral("str_templatestatement"),
                                   QStringLiteral("%1 (line %2): %3\n%4")
                                       .arg(p.templatefile)
                                       .arg(st.line)
                                       .arg(problem, QString::fromStdString(st.text).left(200)));
    const QString stored = scrambletext(passwordKeyPhrase(), p.dbpassword);
    kit::SqlParams params;
    params.add(QStringLiteral("puser")).setValue(p.dbuser);
    params.add(QStringLiteral("ppassword")).setValue(stored);
    auto lookup = [&params](const QString &name) -> const kit::SqlParam * { return params.find(name); };

    // Stands before the try: when the server refuses the create, for instance because the schema
    // has appeared in the meantime, the cleanup does not run and drops nothing.
    c.executeDirect(QStringLiteral("create schema ") + quoteidentifier(p.database) + QStringLiteral(";"));
    bool accountsmade = false, routinesmade = false;
    try {
        // The new schema becomes the session's current one, so table names written without a
        // database land in it.
        connectdbserver(c, p, p.database);
        c.executeDirect(QStringLiteral("START TRANSACTION"));
        const int count = static_cast<int>(statements.statements.size());
        for (const kit::SqlStatement &st : statements.statements) {
            if (progress)
                progress(st.index, count);
            const kit::ParsedSql parsed = kit::parseSqlParams(QString::fromStdString(st.text));
            c.execute(kit::expandSqlParams(parsed, lookup, &c, QStringLiteral("template")));
        }
        // A template may have switched the checks off, which templatestatementproblem allows; the
        // version row and the routines run with them on.
        c.executeDirect(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
        c.executeDirect(QStringLiteral("insert into version (version) values('") + schemaversion +
                        QStringLiteral("')"));
        // The company's routines, run as a locked account of their own,
        // make the first user's accounts with the role of its rights, as
        // they make every later user's.
        c.executeDirect(QStringLiteral("COMMIT"));
        // Each flag is set before its step, so a step that fails halfway is cleaned up too. DROP
        // USER IF EXISTS copes with accounts that were not reached.
        routinesmade = true;
        installaccountroutines(c);
        accountsmade = true;
        c.execute("CALL createaccount(" + literal(c, p.dbuser) + ")");
        c.executeDirect(QStringLiteral("COMMIT"));
    } catch (...) {
        // The rollback alone cannot undo the template, as the server commits by itself at each
        // CREATE TABLE; dropping the schema does that.
        try {
            if (c.connected())
                c.executeDirect(QStringLiteral("ROLLBACK"));
        } catch (const std::exception &) {
            // The connection may be the reason of the failure.
        }
        try {
            // The cleanup gets a fresh session, as the old one may be broken, and one that does
            // not stand in the schema it drops.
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
        // Raises the original exception again; those of the two cleanup blocks were handled and
        // ended there.
        throw;
    }
}
