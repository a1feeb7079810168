/*
 * Manages the company's users on the database server: their rows and rights, their server accounts
 * at the fixed hosts, and the stored routines that change both with a locked account's privileges.
 * Where those routines are installed, saving, deleting, importing and approving go through them,
 * and their error numbers come back as tuserrefusal. Elsewhere the same work is done with direct
 * account statements and table writes. Privileges follow from a role that is worked out from the
 * stored rights, here for direct grants and inside the generated SQL for the routines, so both
 * forms must be changed together. Account statements commit at once on the server, so a failing
 * change is put back by explicit undo steps and not by a rollback alone.
 */
#include "admin/userrights.h"

#include "admin/createdb.h"
#include "admin/logincore.h"
#include "admin/sqltokens.h"
#include "admin/upgradesteps.h"
#include "app/scramble.h"
#include "kit/db/mysqlconnection.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <functional>

namespace {

// Quotes a text as a literal of this connection. The callers put the result into the SQL as it is,
// without quotes of their own, so an id that holds a quote cannot end the literal early.
QByteArray lit(kit::tmysqlconnection &c, const QString &s) { return c.quotestatement(s.toUtf8()); }

QByteArray account(kit::tmysqlconnection &c, const QString &user, const QString &host)
{
    // User and host are quoted apart, with the "@" outside both: user ann at host localhost gives
    // 'ann'@'localhost'. Quoting the whole as one text would name a user at the default host
    // instead.
    return lit(c, user) + "@" + lit(c, host);
}

// Runs an account statement; false when the server refuses it because the
// account does not exist (or, for CREATE and RENAME, already exists).
bool tryexec(kit::tmysqlconnection &c, const QByteArray &sql)
{
    // A false result lets a caller try another way, for example CREATE after a RENAME that did not
    // apply. Other errors leave as exceptions, so the caller's undo steps run.
    try {
        c.execute(sql);
        return true;
    } catch (const kit::DatabaseError &) {
        // The number comes from the connection and not from the exception, so it has to be read
        // before another statement runs on it.
        if (c.lasterror() == 1396 || c.lasterror() == 1133) // ER_CANNOT_USER, ER_PASSWORD_NO_MATCH
            return false;
        throw;
    }
}

// Upper and lower case make no difference here, just as the routines compare UPPER(id) with
// 'ROOT'; "Root" is refused as well.
bool isroot(const QString &id) { return id.toUpper() == QLatin1String("ROOT"); }

// The privileges of each role, stated once: the grants made here and those
// the company's routines make are both built from these.
const QByteArray userdatabaseprivileges = QByteArrayLiteral("LOCK TABLES, CREATE TEMPORARY TABLES");
// Serves three cases: tables without a special rule, nearly every table for a database
// administrator, and the plain fallback grants of grantnewtables().
const QByteArray usertableprivileges = QByteArrayLiteral("SELECT, INSERT, UPDATE, DELETE");
// For the rights tables, so that a user's account can read its rights but not raise them. A
// database administrator gets the write privileges there, because its branch is tested first.
const QByteArray readonlytableprivileges = QByteArrayLiteral("SELECT");
const char *const readonlytables[] = {"usersconfig", "userconfigrules"};
// The audit trail: written by everyone's work, cleared only by a database
// administrator.
const QByteArray audittableprivileges = QByteArrayLiteral("SELECT, INSERT");
// The names are compared exactly and end up in the generated SQL too; a table added here changes
// the grants only when the routines are installed again and the accounts are granted anew.
const char *const audittables[] = {"logtransactions", "general_log"};
// Requests for approval: the requester writes one (all but the approval)
// and marks it done; the approval itself goes through "approverequest".
const char *const requesttable = "authorityrequest";
// Goes into the text of the "approverequest" routine, which looks it up in the stored rights of
// the calling user.
const char *const approvalright = "002003";
// Left out of the INSERT column list, so that a requester cannot write a request that is approved
// from the start.
const char *const approvalcolumns[] = {"approved", "dateapproved"};
// Holds its backquotes already, because both the direct grant and the routine's text insert it as
// it stands.
const QByteArray requestdonecolumn = QByteArrayLiteral("`done`");
// The stored passwords are read by no company role: a backup reads them
// through "companyuserpasswords".
const char *const passwordcolumn = "userpassword";
// A database administrator changes the tables; the data is granted table
// by table, so that the stored passwords stay out.
const QByteArray dbadmindatabaseprivileges =
    QByteArrayLiteral("CREATE, ALTER, INDEX, REFERENCES, CREATE VIEW, SHOW VIEW, LOCK TABLES, CREATE TEMPORARY TABLES");
// Dropping tables is granted table by table too: on the database it would
// drop the database (and the company's routines with it).
const QByteArray dbadmintableprivileges = QByteArrayLiteral("DROP");
// Granted to every account whatever its role. Both routines take the acting user from the session
// and not from a parameter, so they need no further right to call them.
const char *const userroutines[] = {"changeownpassword", "approverequest"};
// These routines carry the work of saveuser() and deleteuser(); an account without the user
// administration role gets no EXECUTE on them.
const char *const useradminroutines[] = {"saveuserrow",   "deleteuserrow", "createaccount",
                                         "changeaccount", "renameaccount", "dropaccount"};
// Includes the routine of the backup role, so an account with both roles gets it from this list
// alone.
const char *const dbadminroutines[] = {"grantcompanytable", "companyuserpasswords"};
// A backup operator reads the stored passwords for the backup, nothing more;
// the create statement of `users` takes a privilege on the table as a whole,
// and this one reads and writes nothing.
const char *const backuproutines[] = {"companyuserpasswords"};
// On `users` an account of the backup role otherwise holds only column privileges, so this one is
// added to its SELECT list.
const QByteArray backupuserstableprivileges = QByteArrayLiteral("REFERENCES");
// The accounts the routines made for the company: no role's.
const char *const marktable = "companyaccounts";
// The rights that make up a role, each on its own.
struct trolerright {
    // The right's id as stored in `usersconfig`; it counts only with the value "True".
    const char *right;
    // A bit flag: the roles of a user are joined with "|", so each entry needs a bit of its own.
    unsigned role;
};
// Read by accountrole() and by the text of the routine zuserrole, so both give the same role for
// the same stored rights. A new entry works in the routines only after they have been installed
// again.
const trolerright rolerights[] = {
    {"002002", accountuseradmin}, // edit users and rights
    {"001015", accountdbadmin},   // edit database: the SQL console
    {"001013", accountbackup},    // backup database
};

template <size_t n> bool oneof(const QString &table, const char *const (&names)[n])
{
    // Compares with case, as the server may tell table names apart by case; "UsersConfig" would
    // fall through to the general privileges.
    return std::find_if(std::begin(names), std::end(names),
                        [&table](const char *t) { return table == QLatin1String(t); }) != std::end(names);
}

// The privileges of `role` on one table; `columns(table, left out)` gives
// the table's columns but those left out, as a quoted list.
QByteArray tableprivileges(const QString &table, unsigned role,
                           const std::function<QByteArray(const QString &, const QStringList &)> &columns)
{
    // An empty result means that nothing is granted. The table of marks leaves before the last
    // step, so even a database administrator gets no DROP on it. The order of the tests decides
    // the rest: the administrator's branch comes before the read-only and audit tables and
    // therefore overrides them.
    QByteArray p;
    if (table == QLatin1String(marktable))
        return p;
    // `users` is the one table where even the administrator reads by column. With accountdbadmin
    // the result is "SELECT (columns without the password), INSERT, UPDATE, DELETE, DROP"; a plain
    // user gets the SELECT part alone.
    if (table == QLatin1String("users")) {
        const QByteArray readable = columns(table, {QString::fromLatin1(passwordcolumn)});
        p = readable.isEmpty() ? QByteArray() : "SELECT (" + readable + ")";
        // The administrator is tested first: its database-wide grant already holds REFERENCES, so
        // an account with both roles needs nothing from the backup branch.
        if (role & accountdbadmin)
            p += (p.isEmpty() ? "" : ", ") + QByteArrayLiteral("INSERT, UPDATE, DELETE");
        else if (role & accountbackup)
            p += (p.isEmpty() ? "" : ", ") + backupuserstableprivileges;
    } else if (role & accountdbadmin)
        p = usertableprivileges;
    else if (oneof(table, readonlytables))
        p = readonlytableprivileges;
    else if (oneof(table, audittables))
        p = audittableprivileges;
    else if (table == QLatin1String(requesttable)) {
        QStringList approval;
        for (const char *a : approvalcolumns)
            approval << QString::fromLatin1(a);
        // INSERT is limited to the columns beside the approval and UPDATE to the one done column.
        // An empty column list would make the statement invalid, which is why grantaccounts()
        // checks the columns before it calls this.
        p = "SELECT, INSERT (" + columns(table, approval) + "), UPDATE (" + requestdonecolumn + "), DELETE";
    } else
        p = usertableprivileges;
    // Added after the branches so that it reaches the tables with special rules too. The test for
    // empty avoids a leading comma.
    if (role & accountdbadmin)
        p += (p.isEmpty() ? "" : ", ") + dbadmintableprivileges;
    return p;
}

QByteArray accounts(kit::tmysqlconnection &c, const QString &user, const QStringList &hosts)
{
    // Joins the accounts with commas for a single statement; with no hosts the result is empty and
    // must not be put after "TO".
    QByteArray out;
    for (const QString &host : hosts)
        out += (out.isEmpty() ? "" : ",") + account(c, user, host);
    return out;
}

} // namespace

void grantaccounts(kit::tmysqlconnection &c, const QString &user, const QStringList &hosts, unsigned role)
{
    // Without an account the text would end in a bare "TO", which the server rejects.
    if (hosts.isEmpty())
        return;
    const QByteArray to = " TO " + accounts(c, user, hosts);
    // The database-wide grant takes the name in another form than the grants on tables: there "_"
    // and "%" are wildcards unless escaped, while the table and routine grants below name the
    // database literally.
    const QByteArray db = grantdatabase(c.DatabaseName).toUtf8();
    c.execute("GRANT " + ((role & accountdbadmin) ? dbadmindatabaseprivileges : userdatabaseprivileges) + " ON " +
              db + ".* " + to);
    const QByteArray schema = lit(c, c.DatabaseName);
    const QByteArray qdb = quoteidentifier(c.DatabaseName).toUtf8();
    // Filled by one query for the two tables whose columns are granted one by one, so the loop
    // over the tables does not ask the catalogue again for each.
    QHash<QString, QStringList> tablecolumns;
    for (const QStringList &col : queryrows(c, "select table_name, column_name from information_schema.columns "
                                              "where table_schema=" + schema +
                                              " and table_name in ('users'," + lit(c, QString::fromLatin1(requesttable)) +
                                              ") order by table_name, ordinal_position"))
        tablecolumns[col.value(0)] << col.value(1);
    // A table that was not read yields an empty list, which the caller must rule out first. The
    // order is that of the table, since the query sorts by ordinal position.
    auto columns = [&tablecolumns](const QString &table, const QStringList &leftout) {
        QByteArray out;
        for (const QString &col : tablecolumns.value(table))
            if (!leftout.contains(col))
                out += (out.isEmpty() ? "" : ",") + quoteidentifier(col).toUtf8();
        return out;
    };
    // Grants table by table, since the database-wide grant above holds no right to the data. A
    // table made later is therefore closed to the accounts until it is granted, which
    // grantnewtables() does.
    for (const QStringList &t : catalogrows(c, "select table_name from information_schema.tables where table_schema=" +
                                                   schema,
                                            QStringLiteral("the tables of database ") + c.DatabaseName)) {
        // (a table whose columns are granted one by one)
        if ((t.value(0) == QLatin1String("users") || t.value(0) == QLatin1String(requesttable)) &&
            !tablecolumns.contains(t.value(0)))
            throw kit::DatabaseError(QStringLiteral("The server's catalogue lists nothing of the columns of table ") +
                                     t.value(0));
        const QByteArray p = tableprivileges(t.value(0), role, columns);
        // Tables for which the role has nothing are skipped, as a GRANT with an empty privilege
        // list is a syntax error.
        if (!p.isEmpty())
            c.execute("GRANT " + p + " ON " + qdb + "." + quoteidentifier(t.value(0)).toUtf8() + to);
    }
    // Takes the name arrays by reference so that one body serves lists of different lengths. The
    // names are constants of this file and go into the SQL without quoting.
    auto routines = [&](auto &names) {
        for (const char *r : names) {
            try {
                c.execute("GRANT EXECUTE ON PROCEDURE " + qdb + "." + r + to);
            } catch (const kit::DatabaseError &) {
                // A missing routine is passed over one at a time, so the remaining routines of the
                // list are still granted.
                if (c.lasterror() != 1305) // a database of an earlier version lacks it
                    throw;
            }
        }
    };
    routines(userroutines);
    if (role & accountuseradmin)
        routines(useradminroutines);
    if (role & accountdbadmin)
        routines(dbadminroutines);
    // An administrator already received the backup routine with its own list, so it is left out
    // here.
    if ((role & accountbackup) && !(role & accountdbadmin))
        routines(backuproutines);
}

namespace {

// Undo steps of the account changes made so far, run newest first when a
// later step fails. Their own failures are dropped: the first error is the
// one the user needs.
struct tundo {
    // The steps hold references to the connection and often to the caller's data, so they must run
    // before the function that added them returns.
    std::vector<std::function<void()>> steps;
    // Add a step only after the change it undoes has succeeded; otherwise the undo could drop or
    // alter an account that was there before.
    void add(std::function<void()> f) { steps.push_back(std::move(f)); }
    void run()
    {
        // Newest first, since later changes build on earlier ones: after a rename and a password
        // change, the password is put back under the new name, and only then is the name turned
        // back.
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            try {
                (*it)();
            } catch (const std::exception &) {
            }
        }
        // A second run finds nothing to do.
        steps.clear();
    }
};

void rollback(kit::tmysqlconnection &c)
{
    // Called from catch blocks, so a failure here is swallowed and the first error goes on to the
    // caller. "AND CHAIN" opens a new transaction straight away, and a lost connection is not
    // asked at all.
    try {
        if (c.connected())
            c.executeDirect(QStringLiteral("ROLLBACK AND CHAIN"));
    } catch (const std::exception &) {
    }
}

QString storedpassword(kit::tmysqlconnection &c, const QString &id, bool &found, bool read = true)
{
    // With `read` false only the id is selected. A connection that may not read the password
    // column can then still find out whether the user exists, where naming the column would fail.
    const auto r = queryrows(c, QByteArray(read ? "select userpassword" : "select id") + " from users where id=" + lit(c, id));
    found = !r.empty();
    // An empty result can mean no such user, an empty password or a password that was not asked
    // for; `found` is the only way to tell whether the row is there.
    return found && read ? r.front().value(0) : QString();
}

} // namespace

// The text of the exception joins key and detail with a blank for callers that show what() alone;
// the two parts are kept apart for those that look up the message by its key.
tuserrefusal::tuserrefusal(const QString &key, const QString &detail)
    : std::runtime_error((key + QLatin1Char(' ') + detail).toStdString()), key_(key), detail_(detail)
{
}

std::vector<trightrule> readrightrules(kit::tmysqlconnection &c)
{
    // The order by id matters: buildrightstree() opens a section when the section's name changes
    // from one rule to the next, so rules of one section must stand together.
    std::vector<trightrule> out;
    for (const QStringList &r :
         queryrows(c, "select id,section,description,valuetype,defaultvalue from userconfigrules order by id"))
        out.push_back({r.value(0), r.value(1), r.value(2), r.value(3).toInt(), r.value(4)});
    return out;
}

QHash<QString, QString> readuserrights(kit::tmysqlconnection &c, const QString &userid)
{
    // Holds only the rights with a row in the database. A right without a row is absent, so a
    // reader must decide between the rule's default, as buildrightstree() does, and not held, as
    // accountrole() does.
    QHash<QString, QString> out;
    for (const QStringList &r :
         queryrows(c, "select userconfigrulesid,configvalues from usersconfig where userid=" + lit(c, userid)))
        out.insert(r.value(0), r.value(1));
    return out;
}

std::vector<trightnode> buildrightstree(const std::vector<trightrule> &rules, const QHash<QString, QString> &values)
{
    // The result has two levels: sections, and under each its rules. Three rules with the sections
    // A, A and B give two nodes with two children and one child.
    std::vector<trightnode> tree;
    for (size_t i = 0; i < rules.size(); ++i) {
        const trightrule &r = rules[i];
        // A section node has no right of its own: it borrows the id of its first rule, its value
        // is empty and its type is -1. If a section's name comes back after another one, it gets a
        // second node.
        if (i == 0 || r.section != rules[i - 1].section)
            tree.push_back({r.id, r.section, QString(), -1, {}});
        // A stored value wins even when it is empty; the default is used only where the user has
        // no row for the right.
        const auto v = values.constFind(r.id);
        tree.back().children.push_back(
            {r.id, r.description, v == values.constEnd() ? r.defaultvalue : v.value(), r.valuetype, {}});
    }
    return tree;
}

QHash<QString, QString> treevalues(const std::vector<trightnode> &tree)
{
    // Section nodes are left out. They share the id of their first child, so taking them in could
    // replace that right's value with an empty one.
    QHash<QString, QString> out;
    for (const trightnode &s : tree)
        for (const trightnode &n : s.children)
            out.insert(n.id, n.value);
    return out;
}

QHash<QString, QString> copyrights(const std::vector<trightrule> &rules, const QHash<QString, QString> &source)
{
    // Going through the tree gives exactly one value per rule: rights the source lacks take their
    // default, and ids unknown to the catalogue are dropped.
    return treevalues(buildrightstree(rules, source));
}

QString toggledright(const QString &value)
{
    // Everything but the exact text "True" counts as off, so an empty value or "true" in small
    // letters becomes "True" on the first toggle.
    return value == QLatin1String("True") ? QStringLiteral("False") : QStringLiteral("True");
}

trightpicker rightpicker(const QString &rightid)
{
    using K = trightpickerkind;
    // Built once, on the first call. An entry pairs a right with the way its value is picked; for
    // `list` and `single` the second part names what is picked from, and the other kinds leave it
    // empty.
    static const QHash<QString, trightpicker> pickers = {
        {"003001", {K::list, "division"}},         {"004001", {K::list, "departement"}},
        {"008001", {K::list, "productgroup"}},     {"009001", {K::list, "paymenttype"}},
        {"022001", {K::list, "suppliergroup"}},    {"023001", {K::list, "customergroup"}},
        {"024001", {K::list, "employeegroup"}},    {"026001", {K::list, "servicedoergroup"}},
        {"027001", {K::list, "salesmangroup"}},    {"028003", {K::list, "purchaseexpenses"}},
        {"029003", {K::list, "salesexpenses"}},    {"057012", {K::list, "rentproductgroup"}},
        {"100023", {K::list, "accountgroup"}},     {"003002", {K::single, "division"}},
        {"004002", {K::single, "departement"}},    {"005001", {K::single, "currencies"}},
        {"009002", {K::single, "paymenttype"}},    {"010001", {K::single, "shipments"}},
        {"028004", {K::single, "purchaseexpenses"}}, {"029004", {K::single, "salesexpenses"}},
        {"057013", {K::single, "rentproductgroup"}}, {"023002", {K::customer, {}}},
        {"022002", {K::supplier, {}}},             {"027002", {K::salesman, {}}},
        {"026002", {K::servicedoer, {}}},          {"024002", {K::employee, {}}},
        {"001002", {K::menuentry, {}}},
    };
    // A right that is not in the table gets a default-made trightpicker, so the caller must be
    // able to tell that one from a real entry.
    return pickers.value(rightid);
}

const QStringList &useraccounthosts()
{
    // Converted once and used by every loop over accounts in this file, and by the texts of the
    // routines. After a change of the hosts the routines must be installed again, or they go on
    // working on the old list.
    static const QStringList hosts = [] {
        QStringList h;
        for (const char *host : serveraccounthosts())
            h << QString::fromLatin1(host);
        return h;
    }();
    return hosts;
}

const QStringList &useradministrationrights()
{
    // The same id gives accountuseradmin in rolerights; the two places must stay in step.
    static const QStringList ids = {QStringLiteral("002002")};
    return ids;
}

const QStringList &databaseadministrationrights()
{
    // Wider than the ids in rolerights: "001014" counts as administration here although it adds no
    // role to the account.
    static const QStringList ids = {QStringLiteral("001013"), QStringLiteral("001014"), QStringLiteral("001015")};
    return ids;
}

bool administers(const QHash<QString, QString> &rights)
{
    // One held right is enough. A right that is missing from the hash gives an empty text and so
    // counts as not held.
    for (const QStringList *ids : {&useradministrationrights(), &databaseadministrationrights()})
        for (const QString &id : *ids)
            if (rights.value(id) == QLatin1String("True"))
                return true;
    return false;
}

QHash<QString, QString> newuserrights(const std::vector<trightrule> &rules)
{
    QHash<QString, QString> out = copyrights(rules, {});
    for (const QStringList *ids : {&useradministrationrights(), &databaseadministrationrights()})
        for (const QString &id : *ids)
            if (out.contains(id))
                out[id] = QStringLiteral("False");
    return out;
}

QStringList companytables(kit::tmysqlconnection &c)
{
    // Lists what the catalogue shows to this connection, which for a limited account are just the
    // tables it holds some privilege on.
    QStringList out;
    for (const QStringList &r :
         catalogrows(c, "select table_name from information_schema.tables where table_schema=" + lit(c, c.DatabaseName),
                     QStringLiteral("the tables of database ") + c.DatabaseName))
        out << r.value(0);
    return out;
}

void grantnewtables(kit::tmysqlconnection &c, const QStringList &tables)
{
    QStringList made = tables;
    // `users` is granted by column, and the table of marks to no role. The plain grants of the
    // fallback would open both, so they are taken out before either way is tried.
    made.removeAll(QStringLiteral("users"));
    made.removeAll(QString::fromLatin1(marktable));
    if (made.isEmpty())
        return;
    const QByteArray qdb = quoteidentifier(c.DatabaseName).toUtf8();
    for (const QString &t : made) {
        try {
            // The company's routine grants with its locked account's rights,
            // whoever runs the upgrade.
            c.execute("CALL grantcompanytable(" + lit(c, t) + ")");
            // The routine has granted the table to the company's users by their roles, so the
            // fallback below is skipped for this table.
            continue;
        } catch (const kit::DatabaseError &) {
            // Only the three listed errors mean that the routine cannot be used and lead to the
            // direct grants. After any other failure the table is left as it is and the next one
            // is tried.
            if (c.lasterror() != 1305 && c.lasterror() != 1449 && c.lasterror() != 1370)
                continue; // 1305 no routine, 1449 its account is gone, 1370 no right to run it
        }
        try {
            // One grant for each user and host. A host where the user has no account makes
            // tryexec() return false, and the loop goes on with the next.
            for (const QStringList &u : queryrows(c, "select id from users where lower(id)<>'root'"))
                for (const QString &host : useraccounthosts())
                    tryexec(c, "GRANT " + usertableprivileges + " ON " + qdb + "." + quoteidentifier(t).toUtf8() +
                                   " TO " + account(c, u.value(0), host));
        } catch (const kit::DatabaseError &) {
            // No right to grant: the login goes on.
        }
    }
}

unsigned accountrole(const QHash<QString, QString> &rights)
{
    // The restore right ("001014") adds nothing: the restore runs as the
    // server administrator.
    unsigned role = accountuser;
    for (const trolerright &r : rolerights)
        if (rights.value(QString::fromLatin1(r.right)) == QLatin1String("True"))
            role |= r.role;
    return role;
}

bool isserveradministrator(kit::tmysqlconnection &c)
{
    try {
        // Both privileges must be held with the right to pass them on, hence the count of 2. The
        // grantee is rebuilt from current_user() in the catalogue's own form: ann@% becomes
        // 'ann'@'%'.
        return queryrows(c, "select count(distinct privilege_type) from information_schema.user_privileges "
                            "where grantee=concat('''',substring_index(current_user(),'@',1),'''@''',"
                            "substring_index(current_user(),'@',-1),'''') and is_grantable='YES' "
                            "and privilege_type in ('CREATE USER','SET USER')")
                   .front()
                   .value(0)
                   .toInt() == 2;
    } catch (const kit::DatabaseError &) {
        // A server that cannot answer the question counts as no, so the caller takes the way of a
        // limited account.
        return false;
    }
}

// One definer account per database, found again from the database's name alone; the checks for
// installed routines compare with this name.
QString routinesaccount(const QString &database) { return QStringLiteral("zomrel_routines_") + database; }

bool accountroutinesinstalled(kit::tmysqlconnection &c)
{
    try {
        // The definer is compared too, so a procedure of the same name made by another account
        // does not count. The catalogue holds it as user@host without quotes.
        return !queryrows(c, "select 1 from information_schema.routines where routine_schema=" +
                                 lit(c, c.DatabaseName) + " and routine_name='createaccount' and definer=" +
                                 lit(c, routinesaccount(c.DatabaseName) + QStringLiteral("@localhost")))
                    .empty();
    } catch (const kit::DatabaseError &) {
        // An error counts as not installed, which leads saveuser() and deleteuser() to the direct
        // account statements.
        return false;
    }
}

namespace {

// The errors the routines raise, and the messages they stand for; the
// error's text is the detail (the name, and where it belongs).
struct troutineerror {
    // The number that signal() puts into MYSQL_ERRNO; callroutine() looks for it in the exception.
    int code;
    // The message key that becomes the key of the tuserrefusal.
    const char *key;
};
// A code raised by a routine but missing here would reach the user as a plain database error. Add
// new codes to this table, and check namesaccount() for whether their text is an account name.
const troutineerror routineerrors[] = {
    {30001, "str_usernameinvalid"},     {30002, "str_accountnotuser"}, {30003, "str_accountothercompany"},
    {30004, "str_accounttwodatabases"}, {30005, "str_userexists"},     {30006, "str_accountserver"},
    {30007, "str_accountpassword"},     {30008, "str_ownuserwarning"}, {30009, "str_approvalnotyours"},
    {30010, "str_approvalnoright"},     {30011, "str_accountnotmade"}, {30012, "str_approvalownrequest"},
    {30013, "str_approvalnorequestedright"},
};
// The refusals that name the account.
bool namesaccount(int code) { return code < 30007 || code == 30011; }

QByteArray signal(int code, const char *message)
{
    // `message` is an SQL expression and goes in as it stands: the name of a routine variable such
    // as msg, or a literal with its own quotes.
    return "SIGNAL SQLSTATE '45000' SET MYSQL_ERRNO = " + QByteArray::number(code) + ", MESSAGE_TEXT = " + message;
}

// The SQL text of an account of `who` for EXECUTE IMMEDIATE: QUOTE(who) at
// one of the fixed hosts, and the three of them.
QByteArray sqlaccount(const QString &host, const char *who = "who")
{
    // Gives arguments for a CONCAT, not a finished account. For localhost the fragment is
    // QUOTE(who), '@''localhost''', and the server turns it into 'ann'@'localhost' when the
    // routine runs. QUOTE keeps a name with a quote inside the literal.
    return QByteArray("QUOTE(") + who + "), '@''" + host.toLatin1() + "'''";
}
QByteArray sqlaccounts(const char *who = "who")
{
    // The separator adds the literal ', ' as an argument of its own between two accounts, so that
    // the text built by the server is a comma-separated list.
    QByteArray out;
    for (const QString &host : useraccounthosts())
        out += (out.isEmpty() ? "" : ", ', ', ") + sqlaccount(host, who);
    return out;
}
// The database as a quoted identifier, as the quoted pattern of a
// database-wide grant ("_" and "%" escaped), and the two as the server's
// tables of grants hold them.
const QByteArray sqldb = "CONCAT('`', REPLACE(DATABASE(), '`', '``'), '`')";
// The backslash is written as CHAR(92), so the text means the same whether or not the session
// treats backslashes as escapes.
const QByteArray sqldbpattern = "CONCAT('`', REPLACE(REPLACE(REPLACE(DATABASE(), '`', '``'), '_', CONCAT(CHAR(92), "
                                "'_')), '%', CONCAT(CHAR(92), '%')), '`')";
// Grants on tables and routines are stored under the plain name, database-wide grants under the
// escaped pattern, so a lookup must accept both. For a database a_b these are a_b and a\_b.
const QByteArray sqlhere = "(BINARY DATABASE(), BINARY REPLACE(REPLACE(DATABASE(), '_', CONCAT(CHAR(92), '_')), "
                           "'%', CONCAT(CHAR(92), '%')))";
// The calling account's name: SESSION_USER() less its last "@host".
const QByteArray sqlcaller = "LEFT(SESSION_USER(), CHAR_LENGTH(SESSION_USER()) - "
                             "CHAR_LENGTH(SUBSTRING_INDEX(SESSION_USER(), '@', -1)) - 1)";

template <size_t n> QByteArray grantroutines(const char *const (&names)[n])
{
    // GRANT takes no variables for names, so each statement is put together as text and run with
    // EXECUTE IMMEDIATE. One statement covers the accounts at all the hosts, so they must exist by
    // then.
    QByteArray out;
    for (const char *r : names)
        out += "    EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE ', " + sqldb + ", '.`" + r + "` TO ', " +
               sqlaccounts() + ");\n";
    return out;
}

// Checks of a name given to a routine: a user name (1 to 16 characters,
// no blanks around, not "ROOT").
QByteArray checkname(const char *who)
{
    // Needs the variable msg, which the fragment `n` declares in the routine that uses it. The
    // comparison with TRIM is binary because an ordinary one may ignore blanks at the end: "ann "
    // is refused with 30001, and so is a name of 17 characters.
    return QByteArray("  IF ") + who + " IS NULL OR " + who + " = '' OR CHAR_LENGTH(" + who + ") > 16 OR BINARY " +
           who + " <> BINARY TRIM(" + who + ") OR UPPER(" + who + ") = 'ROOT' THEN\n    SET msg = LEFT(IFNULL(" +
           who + ", ''), 128);\n    " + signal(30001, "msg") + ";\n  END IF;\n";
}

// The company's routines, in the order they are made (a routine calls only
// those before it).
// `chain` the databases of the company as a quoted list of the names and
// their grant patterns, `chainjson` the names as a quoted JSON text.
std::vector<std::pair<QByteArray, QByteArray>> routinetexts(const QByteArray &chain, const QByteArray &chainjson)
{
    // The quoted hosts for zaccountconflict: an account of the same name at any host outside this
    // list makes the name belong to the server and not to the company.
    QByteArray hosts;
    for (const QString &h : useraccounthosts())
        hosts += (hosts.isEmpty() ? "'" : ", '") + h.toLatin1() + "'";
    hosts = "(" + hosts + ")";
    // Declarations must come first in a routine's body, which is why this fragment stands before
    // any statement, cursor or handler.
    const QByteArray n = "  DECLARE msg VARCHAR(128) DEFAULT '';\n";
    // Pairs of the kind ("FUNCTION" or "PROCEDURE") and the text after it;
    // installaccountroutines() puts the CREATE and the definer in front.
    std::vector<std::pair<QByteArray, QByteArray>> r;
    // The company's databases: this one, and those cut off from it or it
    // from them. The names stand in the routines' text, which no company
    // role can alter.
    r.push_back({"FUNCTION", "zcompanychain() RETURNS TEXT\n"
                             "DETERMINISTIC NO SQL SQL SECURITY DEFINER\n"
                             "RETURN " + chainjson});
    // The role of a user's accounts, from its stored rights (as the login
    // reads them), never from a caller.
    {
        // Builds one IF per entry of rolerights and joins them with "|", the same sum of bits that
        // accountrole() makes. The routines take no role as a parameter, so a caller cannot ask
        // for more than the stored rights give.
        QByteArray role;
        for (const trolerright &k : rolerights)
            role += QByteArray(role.isEmpty() ? "" : "\n  | ") +
                    "IF(EXISTS (SELECT 1 FROM usersconfig WHERE userid = who AND userconfigrulesid = '" + k.right +
                    "' AND configvalues = 'True'), " + QByteArray::number(k.role) + ", 0)";
        r.push_back({"FUNCTION", "zuserrole(who VARCHAR(128)) RETURNS INT\n"
                                 "READS SQL DATA SQL SECURITY DEFINER\n"
                                 "RETURN " + role});
    }
    // '' when the account name holds nothing outside the company's databases; else
    // the other database, or "*.*" for the server as a whole.
    r.push_back({"FUNCTION",
                 "zaccountconflict(who VARCHAR(128)) RETURNS VARCHAR(200)\n"
                 "READS SQL DATA SQL SECURITY DEFINER\n"
                 "BEGIN\n"
                 "  DECLARE other VARCHAR(200) DEFAULT NULL;\n"
                 "  IF EXISTS (SELECT 1 FROM mysql.global_priv WHERE BINARY User = BINARY who\n"
                 "      AND (Host NOT IN " + hosts + " OR IFNULL(JSON_VALUE(Priv, '$.access'), 0) <> 0))\n"
                 "    OR EXISTS (SELECT 1 FROM mysql.roles_mapping WHERE BINARY User = BINARY who)\n"
                 "    OR EXISTS (SELECT 1 FROM mysql.proxies_priv WHERE BINARY User = BINARY who) THEN\n"
                 "    RETURN '*.*';\n"
                 "  END IF;\n"
                 "  SELECT g.Db INTO other FROM (\n"
                 "      SELECT Db FROM mysql.db WHERE BINARY User = BINARY who\n"
                 "      UNION ALL SELECT Db FROM mysql.tables_priv WHERE BINARY User = BINARY who\n"
                 "      UNION ALL SELECT Db FROM mysql.columns_priv WHERE BINARY User = BINARY who\n"
                 "      UNION ALL SELECT Db FROM mysql.procs_priv WHERE BINARY User = BINARY who) AS g\n"
                 "    WHERE BINARY g.Db NOT IN " + chain + " LIMIT 1;\n"
                 "  RETURN IFNULL(other, '');\n"
                 "END"});
    // Refuses (raises) a name that is not a user name, not a user of this
    // company (when asked), or whose accounts hold something outside it.
    r.push_back({"PROCEDURE",
                 "zcheckaccount(IN who VARCHAR(128), IN mustbeuser INT)\n"
                 "READS SQL DATA SQL SECURITY DEFINER\n"
                 "BEGIN\n"
                 "  DECLARE other VARCHAR(200);\n" + n + checkname("who") +
                 "  SET msg = LEFT(who, 128);\n"
                 "  IF mustbeuser AND NOT EXISTS (SELECT 1 FROM users WHERE BINARY id = BINARY who) THEN\n    " +
                     signal(30002, "msg") + ";\n"
                 "  END IF;\n"
                 "  SET other = zaccountconflict(who);\n"
                 "  IF other = '*.*' THEN\n    " + signal(30006, "msg") + ";\n"
                 "  ELSEIF other <> '' THEN\n"
                 "    SET msg = LEFT(CONCAT(who, ' (', other, ')'), 128);\n"
                 "    IF EXISTS (SELECT 1 FROM mysql.db WHERE BINARY User = BINARY who AND BINARY Db IN " + sqlhere + ")\n"
                 "        OR EXISTS (SELECT 1 FROM mysql.tables_priv WHERE BINARY User = BINARY who\n"
                 "          AND BINARY Db IN " + sqlhere + ") THEN\n      " + signal(30004, "msg") + ";\n"
                 "    END IF;\n    " + signal(30003, "msg") + ";\n"
                 "  END IF;\n"
                 "END"});
    // Refuses a name the server has an account of that the routines did not
    // make for this company (a name the server does not know is free).
    r.push_back({"PROCEDURE",
                 "zcheckmade(IN who VARCHAR(128))\n"
                 "READS SQL DATA SQL SECURITY DEFINER\n"
                 "BEGIN\n" + n +
                 "  IF EXISTS (SELECT 1 FROM mysql.global_priv WHERE BINARY User = BINARY who)\n"
                 "      AND NOT EXISTS (SELECT 1 FROM " + marktable + " WHERE account = BINARY who) THEN\n"
                 "    SET msg = LEFT(who, 128);\n    " + signal(30011, "msg") + ";\n"
                 "  END IF;\n"
                 "END"});
    // A stored password: the transform's hexadecimal digits.
    r.push_back({"PROCEDURE", "zcheckpassword(IN password VARCHAR(255))\n"
                              "NO SQL SQL SECURITY DEFINER\n"
                              "BEGIN\n"
                              "  IF password IS NULL OR CHAR_LENGTH(password) > 41 OR password NOT REGEXP '^[0-9a-fA-F]*$' THEN\n    " +
                                  signal(30007, "''") + ";\n"
                              "  END IF;\n"
                              "END"});
    // The privileges of a role on one table, for the three accounts.
    auto names = [](auto &list) {
        // Turns a list of constants into a quoted SQL list for IN; the entries hold no quotes, so
        // nothing is escaped.
        QByteArray out;
        for (const char *t : list)
            out += (out.isEmpty() ? "'" : ", '") + QByteArray(t) + "'";
        return out;
    };
    // The quoted columns of the table but those in `leftout`, into cols.
    auto readcolumns = [](const QByteArray &leftout) {
        // Works inside a routine that has the variables cols and msg and the parameter tablename.
        // GROUP_CONCAT over no rows gives NULL, and that raises an error instead of going on with
        // a grant that lacks the columns.
        return "    SELECT GROUP_CONCAT(CONCAT('`', REPLACE(column_name, '`', '``'), '`') ORDER BY ordinal_position)\n"
               "      INTO cols FROM information_schema.columns\n"
               "      WHERE table_schema = DATABASE() AND table_name = tablename AND column_name NOT IN (" +
               leftout + ");\n"
               "    IF cols IS NULL THEN\n"
               "      SET msg = CONCAT('The server''s catalogue lists nothing of the columns of table ', tablename);\n"
               "      " + signal(30011, "msg") + ";\n    END IF;\n";
    };
    const QByteArray dbadmin = QByteArray::number(accountdbadmin);
    // The same decisions in the same order as tableprivileges(), written as SQL from the same
    // constants. A rule changed in one must be changed in the other, or an account's privileges
    // would depend on which way it was last saved. NULLIF and CONCAT_WS avoid a leading comma when
    // no privilege came before.
    r.push_back({"PROCEDURE",
                 "zgranttable(IN who VARCHAR(16), IN tablename VARCHAR(64), IN role INT)\n"
                 "SQL SECURITY DEFINER\n"
                 "BEGIN\n"
                 "  DECLARE privs TEXT DEFAULT '';\n"
                 "  DECLARE cols TEXT DEFAULT NULL;\n"
                 "  DECLARE msg VARCHAR(200) DEFAULT NULL;\n"
                 "  IF tablename = 'users' THEN\n" + readcolumns("'" + QByteArray(passwordcolumn) + "'") +
                 "    SET privs = IF(cols IS NULL, '', CONCAT('SELECT (', cols, ')'));\n"
                 "    IF role & " + dbadmin + " THEN\n"
                 "      SET privs = CONCAT_WS(', ', NULLIF(privs, ''), 'INSERT, UPDATE, DELETE');\n"
                 "    ELSEIF role & " + QByteArray::number(accountbackup) + " THEN\n"
                 "      SET privs = CONCAT_WS(', ', NULLIF(privs, ''), '" + backupuserstableprivileges + "');\n"
                 "    END IF;\n"
                 "  ELSEIF role & " + dbadmin + " THEN\n"
                 "    SET privs = '" + usertableprivileges + "';\n"
                 "  ELSEIF tablename IN (" + names(readonlytables) + ") THEN\n"
                 "    SET privs = '" + readonlytableprivileges + "';\n"
                 "  ELSEIF tablename IN (" + names(audittables) + ") THEN\n"
                 "    SET privs = '" + audittableprivileges + "';\n"
                 "  ELSEIF tablename = '" + requesttable + "' THEN\n" + readcolumns(names(approvalcolumns)) +
                 "    SET privs = CONCAT('SELECT, INSERT (', cols, '), UPDATE (" + requestdonecolumn + "), DELETE');\n"
                 "  ELSE\n"
                 "    SET privs = '" + usertableprivileges + "';\n"
                 "  END IF;\n"
                 "  IF role & " + dbadmin + " THEN\n"
                 "    SET privs = CONCAT_WS(', ', NULLIF(privs, ''), '" + dbadmintableprivileges + "');\n"
                 "  END IF;\n"
                 "  IF privs <> '' AND tablename <> '" + marktable + "' THEN\n"
                 "    EXECUTE IMMEDIATE CONCAT('GRANT ', privs, ' ON ', " + sqldb +
                     ", '.`', REPLACE(tablename, '`', '``'), '` TO ', " + sqlaccounts() + ");\n"
                 "  END IF;\n"
                 "END"});
    // The accounts of `who` (all three exist) get exactly the role.
    QByteArray revokehere, revoketable, revokeroutine;
    // One REVOKE per host and not one for all of them: the handlers in zgrantrole skip a statement
    // that finds nothing to revoke, and the other hosts must still get theirs.
    for (const QString &host : useraccounthosts()) {
        revokehere += "  EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES ON ', " + sqldbpattern + ", '.* FROM ', " +
                      sqlaccount(host) + ");\n"
                      "  EXECUTE IMMEDIATE CONCAT('REVOKE GRANT OPTION ON ', " + sqldbpattern + ", '.* FROM ', " +
                      sqlaccount(host) + ");\n";
        // Uses the loop variable t of zgrantrole, so this text works only between the FETCH and
        // the end of that loop.
        revoketable += "    EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES ON ', " + sqldb +
                       ", '.`', REPLACE(t, '`', '``'), '` FROM ', " + sqlaccount(host) + ");\n";
        // Covers procedures alone, which matches the cursor's condition on Routine_type.
        revokeroutine += "    EXECUTE IMMEDIATE CONCAT('REVOKE EXECUTE ON PROCEDURE ', " + sqldb +
                         ", '.`', REPLACE(t, '`', '``'), '` FROM ', " + sqlaccount(host) + ");\n";
    }
    // Revokes first and grants afterwards, so a right that was taken away loses its privileges.
    // `done` goes back to 0 after each loop because all three cursors share one NOT FOUND handler;
    // without that the next loop would end at once. Finding no table at all raises an error
    // instead of leaving accounts that can do nothing.
    r.push_back({"PROCEDURE",
                 "zgrantrole(IN who VARCHAR(16), IN role INT)\n"
                 "SQL SECURITY DEFINER\n"
                 "BEGIN\n"
                 "  DECLARE done INT DEFAULT 0;\n"
                 "  DECLARE t VARCHAR(64);\n"
                 "  DECLARE seen INT DEFAULT 0;\n"
                 "  DECLARE msg VARCHAR(200) DEFAULT NULL;\n"
                 "  DECLARE depth INT DEFAULT @@SESSION.max_sp_recursion_depth;\n"
                 "  DECLARE companytables CURSOR FOR\n"
                 "    SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE();\n"
                 "  DECLARE grantedtables CURSOR FOR SELECT DISTINCT Table_name FROM mysql.tables_priv\n"
                 "    WHERE BINARY User = BINARY who AND BINARY Db IN " + sqlhere + ";\n"
                 "  DECLARE grantedroutines CURSOR FOR SELECT DISTINCT Routine_name FROM mysql.procs_priv\n"
                 "    WHERE BINARY User = BINARY who AND BINARY Db IN " + sqlhere + " AND Routine_type = 'PROCEDURE';\n"
                 "  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;\n"
                 "  DECLARE CONTINUE HANDLER FOR 1141, 1147, 1403 BEGIN END; -- nothing granted there\n"
                 "  -- Granting a routine that is running (the caller) reads it again.\n"
                 "  SET @@SESSION.max_sp_recursion_depth = GREATEST(depth, 4);\n"
                 "  -- What the accounts hold on this database goes; what they hold on\n"
                 "  -- the other databases of the company stays.\n" + revokehere +
                 "  OPEN grantedtables;\n"
                 "  revoketables: LOOP\n"
                 "    FETCH grantedtables INTO t;\n"
                 "    IF done THEN LEAVE revoketables; END IF;\n" + revoketable +
                 "  END LOOP;\n"
                 "  CLOSE grantedtables;\n"
                 "  SET done = 0;\n"
                 "  OPEN grantedroutines;\n"
                 "  revokeroutines: LOOP\n"
                 "    FETCH grantedroutines INTO t;\n"
                 "    IF done THEN LEAVE revokeroutines; END IF;\n" + revokeroutine +
                 "  END LOOP;\n"
                 "  CLOSE grantedroutines;\n"
                 "  SET done = 0;\n"
                 "  EXECUTE IMMEDIATE CONCAT('GRANT ', IF(role & " + QByteArray::number(accountdbadmin) + ", '" +
                     dbadmindatabaseprivileges + "', '" + userdatabaseprivileges + "'), ' ON ', " + sqldbpattern +
                     ", '.* TO ', " + sqlaccounts() + ");\n"
                 "  OPEN companytables;\n"
                 "  alltables: LOOP\n"
                 "    FETCH companytables INTO t;\n"
                 "    IF done THEN LEAVE alltables; END IF;\n"
                 "    SET seen = seen + 1;\n"
                 "    CALL zgranttable(who, t, role);\n"
                 "  END LOOP;\n"
                 "  CLOSE companytables;\n"
                 "  IF seen = 0 THEN\n"
                 "    SET msg = CONCAT('The server''s catalogue lists nothing of the tables of database ', DATABASE());\n"
                 "    " + signal(30011, "msg") + ";\n  END IF;\n" +
                     grantroutines(userroutines) +
                 "  IF role & " + QByteArray::number(accountuseradmin) + " THEN\n" +
                     grantroutines(useradminroutines) +
                 "  END IF;\n"
                 "  IF role & " + QByteArray::number(accountdbadmin) + " THEN\n" +
                     grantroutines(dbadminroutines) +
                 "  ELSEIF role & " + QByteArray::number(accountbackup) + " THEN\n" +
                     grantroutines(backuproutines) +
                 "  END IF;\n"
                 "  SET @@SESSION.max_sp_recursion_depth = depth;\n"
                 "END"});
    // Statement lists with one entry per host, pasted into the routines below. Each expects
    // certain variable names in its routine: oldpassword, newpassword, password, or src and dst.
    QByteArray alterold, alternew, createall, changeall, renameall;
    for (const QString &host : useraccounthosts()) {
        // Runs inside the error handler of changeownpassword, where IF EXISTS keeps a missing
        // account from raising a second error over the first.
        alterold += "      EXECUTE IMMEDIATE CONCAT('ALTER USER IF EXISTS ', " + sqlaccount(host) +
                    ", ' IDENTIFIED BY ', QUOTE(oldpassword));\n";
        // Without IF EXISTS on purpose of the handler: a missing account raises an error, and the
        // accounts already altered get the old password back.
        alternew += "  EXECUTE IMMEDIATE CONCAT('ALTER USER ', " + sqlaccount(host) +
                    ", ' IDENTIFIED BY ', QUOTE(newpassword));\n";
        createall += "  EXECUTE IMMEDIATE CONCAT('CREATE USER ', " + sqlaccount(host) +
                     ", ' IDENTIFIED BY ', QUOTE(password));\n";
        // Two statements, since CREATE USER IF NOT EXISTS leaves an account that is there
        // untouched; the ALTER then brings its password into line.
        changeall += "  EXECUTE IMMEDIATE CONCAT('CREATE USER IF NOT EXISTS ', " + sqlaccount(host) +
                     ", ' IDENTIFIED BY ', QUOTE(password));\n"
                     "  EXECUTE IMMEDIATE CONCAT('ALTER USER ', " + sqlaccount(host) +
                     ", ' IDENTIFIED BY ', QUOTE(password));\n";
        // RENAME USER fails for an account that does not exist, so each host is checked first and
        // a user with fewer accounts can still be renamed.
        renameall += "  IF EXISTS (SELECT 1 FROM mysql.global_priv WHERE BINARY User = BINARY src AND Host = '" +
                     host.toLatin1() + "') THEN\n"
                     "    EXECUTE IMMEDIATE CONCAT('RENAME USER ', " + sqlaccount(host, "src") + ", ' TO ', " +
                     sqlaccount(host, "dst") + ");\n"
                     "  END IF;\n";
    }
    // One statement for all hosts, without the closing semicolon, which the two routines that use
    // it add themselves.
    const QByteArray dropall = "EXECUTE IMMEDIATE CONCAT('DROP USER IF EXISTS ', " + sqlaccounts() + ")";
    // The stored password of a user of this company: its accounts' password.
    const QByteArray rowpassword =
        "  SELECT userpassword INTO password FROM users WHERE BINARY id = BINARY who;\n"
        "  CALL zcheckpassword(password);\n";
    // The accounts change before the row. ALTER USER commits at once, so no rollback could take it
    // back; instead the handler sets the old password again, if it was read already, and RESIGNAL
    // passes on the first error. The caller comes from SESSION_USER(), as CURRENT_USER() would
    // give the definer inside such a routine.
    r.push_back({"PROCEDURE",
                 "changeownpassword(IN newpassword VARCHAR(41))\n"
                 "SQL SECURITY DEFINER\n"
                 "BEGIN\n"
                 "  DECLARE who VARCHAR(128) DEFAULT " + sqlcaller + ";\n"
                 "  DECLARE oldpassword VARCHAR(41) DEFAULT NULL;\n"
                 "  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN\n"
                 "    IF oldpassword IS NOT NULL THEN\n" + alterold +
                 "    END IF;\n"
                 "    RESIGNAL;\n"
                 "  END;\n"
                 "  CALL zcheckaccount(who, 1);\n"
                 "  CALL zcheckpassword(newpassword);\n"
                 "  SELECT userpassword INTO oldpassword FROM users WHERE BINARY id = BINARY who AND isactive = 1;\n"
                 "  IF oldpassword IS NULL THEN\n    " + signal(30002, "'No active user of this account'") + ";\n"
                 "  END IF;\n" + alternew +
                 "  UPDATE users SET userpassword = newpassword WHERE BINARY id = BINARY who;\n"
                 "END"});
    // An approval (or its withdrawal) of a request to the calling user, who
    // holds the right to approve.
    r.push_back({"PROCEDURE",
                 "approverequest(IN requestid BIGINT, IN yes INT, IN stamp DATETIME)\n"
                 "SQL SECURITY DEFINER\n"
                 "BEGIN\n"
                 "  DECLARE who VARCHAR(128) DEFAULT " + sqlcaller + ";\n"
                 "  DECLARE requester VARCHAR(128) DEFAULT NULL;\n"
                 "  DECLARE requested VARCHAR(6) DEFAULT NULL;\n"
                 "  IF NOT EXISTS (SELECT 1 FROM " + requesttable + " WHERE id = requestid\n"
                 "      AND BINARY touserid = BINARY who) THEN\n    " + signal(30009, "'The request is not addressed to this user'") + ";\n"
                 "  END IF;\n"
                 "  SELECT userid, kind INTO requester, requested FROM " + requesttable + " WHERE id = requestid;\n"
                 "  -- Nobody approves a request of its own, whoever it is addressed to.\n"
                 "  IF UPPER(TRIM(IFNULL(requester, ''))) = UPPER(TRIM(who)) THEN\n    " +
                     signal(30012, "'A request is not approved by its requester'") + ";\n"
                 "  END IF;\n"
                 "  -- The approver holds the right to approve and the right asked for,\n"
                 "  -- as its stored rights say (the request dialog offers those).\n"
                 "  IF NOT EXISTS (SELECT 1 FROM users WHERE BINARY id = BINARY who AND isactive = 1)\n"
                 "      OR NOT EXISTS (SELECT 1 FROM usersconfig WHERE userid = who\n"
                 "        AND userconfigrulesid = '" + approvalright + "' AND configvalues = 'True') THEN\n    " +
                     signal(30010, "'This user may not approve requests'") + ";\n"
                 "  END IF;\n"
                 "  IF NOT EXISTS (SELECT 1 FROM usersconfig WHERE userid = who\n"
                 "      AND userconfigrulesid = requested AND configvalues = 'True') THEN\n    " +
                     signal(30013, "'This user does not hold the right asked for'") + ";\n"
                 "  END IF;\n"
                 "  UPDATE " + requesttable + " SET approved = IF(IFNULL(yes, 0) <> 0, 1, 0), dateapproved = stamp\n"
                 "    WHERE id = requestid;\n"
                 "END"});
    // The users with their stored passwords, for a backup of the company.
    r.push_back({"PROCEDURE",
                 "companyuserpasswords()\n"
                 "READS SQL DATA SQL SECURITY DEFINER\n"
                 "BEGIN\n"
                 "  SELECT id, " + QByteArray(passwordcolumn) + " FROM users ORDER BY id;\n"
                 "END"});
    // A table made after the accounts were granted (by the schema
    // upgrade), for every company user by its role.
    r.push_back({"PROCEDURE",
                 QByteArray("grantcompanytable(IN tablename VARCHAR(64))\n") +
                 "SQL SECURITY DEFINER\n"
                 "BEGIN\n"
                 "  DECLARE done INT DEFAULT 0;\n"
                 "  DECLARE uid VARCHAR(16);\n"
                 "  DECLARE companyusers CURSOR FOR SELECT id FROM users WHERE UPPER(id) <> 'ROOT';\n"
                 "  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;\n"
                 "  DECLARE CONTINUE HANDLER FOR 1133 BEGIN END; -- a user without its accounts\n"
                 "  IF tablename IN ('users', '" + marktable + "') OR NOT EXISTS (SELECT 1 FROM information_schema.tables\n"
                 "      WHERE table_schema = DATABASE() AND table_name = tablename) THEN\n"
                 "    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'No table of the company to grant';\n"
                 "  END IF;\n"
                 "  OPEN companyusers;\n"
                 "  nextuser: LOOP\n"
                 "    FETCH companyusers INTO uid;\n"
                 "    IF done THEN LEAVE nextuser; END IF;\n"
                 "    IF zaccountconflict(uid) = '' AND EXISTS (SELECT 1 FROM " + marktable + "\n"
                 "        WHERE account = BINARY uid) AND EXISTS (SELECT 1 FROM mysql.global_priv\n"
                 "        WHERE BINARY User = BINARY uid) THEN\n"
                 "      CALL zgranttable(uid, tablename, zuserrole(uid));\n"
                 "    END IF;\n"
                 "  END LOOP;\n"
                 "  CLOSE companyusers;\n"
                 "END"});
    // A user's row and rights (a JSON array of [right id, value]); a NULL
    // password keeps the stored one.
    r.push_back({"PROCEDURE",
                 "saveuserrow(IN oldid VARCHAR(128), IN newid VARCHAR(128), IN password VARCHAR(255),\n"
                 "  IN uname VARCHAR(10), IN udesc VARCHAR(200), IN active INT, IN editor VARCHAR(16), IN rights LONGTEXT)\n"
                 "SQL SECURITY DEFINER\n"
                 "BEGIN\n" + n + checkname("newid") +
                 "  IF UPPER(IFNULL(oldid, '')) = 'ROOT' THEN\n    " + signal(30001, "oldid") + ";\n  END IF;\n"
                 "  IF password IS NOT NULL THEN CALL zcheckpassword(password); END IF;\n"
                 "  IF IFNULL(oldid, '') = '' THEN\n"
                 "    INSERT INTO users (id, userpassword, name, description, isactive, usercreate, useredit)\n"
                 "      VALUES (newid, IFNULL(password, ''), uname, udesc, active, editor, '');\n"
                 "  ELSE\n"
                 "    UPDATE users SET id = newid, userpassword = IFNULL(password, userpassword), name = uname,\n"
                 "      description = udesc, isactive = active, useredit = editor WHERE id = oldid;\n"
                 "    IF BINARY oldid <> BINARY newid THEN\n"
                 "      UPDATE usersconfig SET userid = newid WHERE userid = oldid;\n"
                 "    END IF;\n"
                 "  END IF;\n"
                 "  IF rights IS NOT NULL THEN\n"
                 "    INSERT INTO usersconfig (userid, userconfigrulesid, configvalues)\n"
                 "      SELECT newid, r.rid, r.val FROM JSON_TABLE(rights, '$[*]' COLUMNS (\n"
                 "        rid VARCHAR(6) PATH '$[0]', val VARCHAR(300) PATH '$[1]')) AS r\n"
                 "      ON DUPLICATE KEY UPDATE configvalues = VALUES(configvalues);\n"
                 "  END IF;\n"
                 "END"});
    // Deletes the rights before the row, inside the transaction the caller opened. The account is
    // not touched here: dropaccount needs the row, so it has to run before this one. The caller's
    // own user is refused with 30008.
    r.push_back({"PROCEDURE",
                 "deleteuserrow(IN who VARCHAR(128))\n"
                 "SQL SECURITY DEFINER\n"
                 "BEGIN\n" + n +
                 "  SET msg = LEFT(IFNULL(who, ''), 128);\n"
                 "  IF UPPER(who) = 'ROOT' THEN\n    " + signal(30001, "msg") + ";\n  END IF;\n"
                 "  IF BINARY who = BINARY " + sqlcaller + " THEN\n    " + signal(30008, "msg") + ";\n  END IF;\n"
                 "  DELETE FROM usersconfig WHERE userid = who;\n"
                 "  DELETE FROM users WHERE id = who;\n"
                 "END"});
    // The accounts of a user of this company whose name the server does
    // not know yet, with the user's stored password.
    r.push_back({"PROCEDURE",
                 "createaccount(IN who VARCHAR(128))\n"
                 "SQL SECURITY DEFINER\n"
                 "BEGIN\n"
                 "  DECLARE made INT DEFAULT 0;\n"
                 "  DECLARE password VARCHAR(255) DEFAULT NULL;\n" + n +
                 "  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN\n"
                 "    IF made THEN\n"
                 "      DELETE FROM " + marktable + " WHERE account = BINARY who;\n"
                 "      " + dropall + ";\n"
                 "    END IF;\n"
                 "    RESIGNAL;\n"
                 "  END;\n"
                 "  CALL zcheckaccount(who, 1);\n" + rowpassword +
                 "  IF EXISTS (SELECT 1 FROM mysql.global_priv WHERE BINARY User = BINARY who) THEN\n"
                 "    SET msg = LEFT(who, 128);\n    " + signal(30005, "msg") + ";\n"
                 "  END IF;\n"
                 "  SET made = 1;\n" + createall +
                 "  -- Marked as the company's; the grants that follow commit it.\n"
                 "  INSERT IGNORE INTO " + marktable + " (account) VALUES (who);\n"
                 "  CALL zgrantrole(who, zuserrole(who));\n"
                 "END"});
    // A user's accounts with the stored password and a role (missing ones
    // made).
    r.push_back({"PROCEDURE",
                 "changeaccount(IN who VARCHAR(128))\n"
                 "SQL SECURITY DEFINER\n"
                 "BEGIN\n"
                 "  DECLARE password VARCHAR(255) DEFAULT NULL;\n"
                 "  CALL zcheckaccount(who, 1);\n"
                 "  CALL zcheckmade(who);\n" + rowpassword +
                 "  -- The company's already, or a name the server does not know: made\n"
                 "  -- now, and the statements that follow commit the mark.\n"
                 "  INSERT IGNORE INTO " + marktable + " (account) VALUES (who);\n" + changeall +
                 "  CALL zgrantrole(who, zuserrole(who));\n"
                 "END"});
    // The accounts of a renamed user: `src` holds this company's and
    // nothing else, `dst` is new to the server, one of them is a user here.
    r.push_back({"PROCEDURE",
                 "renameaccount(IN src VARCHAR(128), IN dst VARCHAR(128))\n"
                 "SQL SECURITY DEFINER\n"
                 "BEGIN\n" + n +
                 "  CALL zcheckaccount(dst, 0);\n"
                 "  CALL zcheckaccount(src, 0);\n"
                 "  CALL zcheckmade(src);\n"
                 "  SET msg = LEFT(dst, 128);\n"
                 "  IF NOT EXISTS (SELECT 1 FROM users WHERE BINARY id = BINARY src OR BINARY id = BINARY dst) THEN\n    " +
                     signal(30002, "msg") + ";\n"
                 "  END IF;\n"
                 "  IF EXISTS (SELECT 1 FROM mysql.global_priv WHERE BINARY User = BINARY dst) THEN\n    " +
                     signal(30005, "msg") + ";\n"
                 "  END IF;\n"
                 "  IF EXISTS (SELECT 1 FROM mysql.global_priv WHERE BINARY User = BINARY src)\n"
                 "      AND NOT EXISTS (SELECT 1 FROM mysql.db WHERE BINARY User = BINARY src AND BINARY Db IN " + sqlhere + ")\n"
                 "      AND NOT EXISTS (SELECT 1 FROM mysql.tables_priv WHERE BINARY User = BINARY src\n"
                 "        AND BINARY Db IN " + sqlhere + ") THEN\n"
                 "    SET msg = LEFT(src, 128);\n    " + signal(30002, "msg") + ";\n"
                 "  END IF;\n"
                 "  -- The mark moves with the accounts; the renames commit it.\n"
                 "  UPDATE " + marktable + " SET account = dst WHERE account = BINARY src;\n" + renameall +
                 "END"});
    // Both checks come first: the name must be a user of this company, and its accounts must be
    // marked as made for it. The mark is deleted before DROP USER, whose own commit then makes
    // both last together.
    r.push_back({"PROCEDURE",
                 "dropaccount(IN who VARCHAR(128))\n"
                 "SQL SECURITY DEFINER\n"
                 "BEGIN\n" + n +
                 "  CALL zcheckaccount(who, 1);\n"
                 "  CALL zcheckmade(who);\n"
                 "  IF BINARY who = BINARY " + sqlcaller + " THEN\n    SET msg = LEFT(who, 128);\n    " +
                     signal(30008, "msg") + ";\n  END IF;\n"
                 "  DELETE FROM " + marktable + " WHERE account = BINARY who;\n  " + dropall + ";\n"
                 "END"});
    return r;
}

// Runs a statement that calls an account routine; its refusals become
// tuserrefusal with the routine's detail.
void callroutine(kit::tmysqlconnection &c, const QByteArray &sql)
{
    try {
        // The code in the exception decides; a refusal is raised by the routine itself before or
        // instead of its work.
        c.execute(sql);
    } catch (const kit::emysqlerror &e) {
        // The server's text becomes the detail only for codes that carry an account name. For the
        // others the key says enough, and the detail stays empty.
        for (const troutineerror &r : routineerrors)
            if (e.error() == r.code)
                throw tuserrefusal(QString::fromLatin1(r.key), namesaccount(r.code) ? e.errortext() : QString());
        // Errors that are not the routines' own keep their type and number.
        throw;
    }
}

QByteArray rightsjson(const QHash<QString, QString> &rights)
{
    // The shape that saveuserrow unpacks with JSON_TABLE: one held right gives
    // [["001015","True"]]. No rights give [], which writes nothing, and the order of the pairs
    // means nothing.
    QJsonArray a;
    for (auto it = rights.constBegin(); it != rights.constEnd(); ++it)
        a.append(QJsonArray{it.key(), it.value()});
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

// The statement that stores one right of a user.
QByteArray rightstatement(kit::tmysqlconnection &c, const QString &user, const QString &right, const QString &value)
{
    // Works whether or not the user has a row for the right, because the duplicate key turns the
    // insert into an update.
    return "insert into usersconfig (userid,userconfigrulesid,configvalues) values (" + lit(c, user) + "," +
           lit(c, right) + "," + lit(c, value) + ") on duplicate key update configvalues=values(configvalues)";
}

} // namespace

bool accountroutinescurrent(kit::tmysqlconnection &c)
{
    try {
        QByteArray names;
        // The list and the count of 3 below belong together: a name added here without raising the
        // count would make the check fail for good.
        for (const char *r : {"createaccount", "approverequest", "companyuserpasswords"})
            names += (names.isEmpty() ? "'" : ",'") + QByteArray(r) + "'";
        const QByteArray schema = lit(c, c.DatabaseName);
        // An account sees the routines it may run (the server administrator
        // all of them): those of an earlier version took the role from the
        // caller.
        return queryrows(c, "select count(*) from information_schema.routines where routine_schema=" + schema +
                                " and routine_name in (" + names + ") and definer=" +
                                lit(c, routinesaccount(c.DatabaseName) + QStringLiteral("@localhost")))
                       .front()
                       .value(0)
                       .toInt() == 3 &&
               queryrows(c, "select count(*) from information_schema.parameters where specific_schema=" + schema +
                                " and specific_name in ('createaccount','changeaccount') and parameter_name='role'")
                       .front()
                       .value(0)
                       .toInt() == 0;
    } catch (const kit::DatabaseError &) {
        return false;
    }
}

bool companyroutine(kit::tmysqlconnection &c, const QString &name)
{
    try {
        // The definer is part of the test, so a routine that someone else made under this name is
        // not called.
        return !queryrows(c, "select 1 from information_schema.routines where routine_schema=" +
                                 lit(c, c.DatabaseName) + " and routine_name=" + lit(c, name) + " and definer=" +
                                 lit(c, routinesaccount(c.DatabaseName) + QStringLiteral("@localhost")))
                    .empty();
    } catch (const kit::DatabaseError &) {
        // A failed question counts as no such routine, and the callers then use their direct
        // statement.
        return false;
    }
}

QHash<QString, QString> storeduserpasswords(kit::tmysqlconnection &c)
{
    QHash<QString, QString> out;
    // Both forms return id and password in the same order, so the loop below reads either. Without
    // the routine, the connection itself must be allowed to read the password column.
    const QByteArray sql = companyroutine(c, QStringLiteral("companyuserpasswords"))
                               ? QByteArrayLiteral("CALL companyuserpasswords()")
                               : "select id, " + QByteArray(passwordcolumn) + " from users order by id";
    for (const QStringList &r : queryrows(c, sql))
        out.insert(r.value(0), r.value(1));
    return out;
}

void approverequest(kit::tmysqlconnection &c, qint64 request, bool approved, const QDateTime &stamp, bool hosted)
{
    // An invalid date is written as NULL; the word goes in without quotes, as a quoted one would
    // be a text.
    const QByteArray when =
        stamp.isValid() ? lit(c, stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QByteArray("NULL");
    // The routine checks who is calling and what that user holds. The plain update makes no such
    // check and needs a connection with the right to write the approval columns.
    if (!hosted && companyroutine(c, QStringLiteral("approverequest")))
        callroutine(c, "CALL approverequest(" + QByteArray::number(request) + "," + (approved ? "1" : "0") + "," +
                           when + ")");
    else
        c.execute("update " + QByteArray(requesttable) + " set approved=" + (approved ? "1" : "0") +
                  ", dateapproved=" + when + " where id=" + QByteArray::number(request));
}

QStringList companychain(kit::tmysqlconnection &c)
{
    QStringList out;
    // The names come from the text of the installed routine. Without it the company is taken to be
    // this one database.
    if (companyroutine(c, QStringLiteral("zcompanychain")))
        for (const QJsonValue &v :
             QJsonDocument::fromJson(queryrows(c, "select zcompanychain()").front().value(0).toUtf8()).array())
            out << v.toString();
    // The database itself belongs to the list whatever the routine says, since the grants on it
    // would otherwise count as foreign.
    if (!out.contains(c.DatabaseName))
        out.prepend(c.DatabaseName);
    return out;
}

void installaccountroutines(kit::tmysqlconnection &c, const QStringList &companydatabases)
{
    const QString db = c.DatabaseName;
    // A given list replaces what was known; an empty one keeps it. The old list has to be read
    // here, before the routine that holds it is replaced below.
    QStringList chain = companydatabases.isEmpty() ? companychain(c) : companydatabases;
    if (!chain.contains(db))
        chain.prepend(db);
    QByteArray own;
    QJsonArray names;
    // Each database goes into the list in both forms in which the server's grant tables store it:
    // the plain name and the grant pattern. The pattern comes with its quotes, which are cut off
    // at both ends.
    for (const QString &d : chain) {
        QString pattern = grantdatabase(d);
        pattern = pattern.mid(1, pattern.size() - 2);
        own += (own.isEmpty() ? "BINARY " : ", BINARY ") + lit(c, d) + ", BINARY " + lit(c, pattern);
        names.append(d);
    }
    own = "(" + own + ")";
    // Quoted as an SQL literal, because it becomes the constant that zcompanychain returns.
    const QByteArray json = lit(c, QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact)));
    const QByteArray definer = lit(c, routinesaccount(db)) + "@'localhost'";
    // A locked account cannot log in, yet routines that have it as definer still run with its
    // privileges.
    c.execute("CREATE USER IF NOT EXISTS " + definer + " ACCOUNT LOCK");
    // CREATE USER IF NOT EXISTS does not change an account that is there, so the lock is set once
    // more for that case.
    c.execute("ALTER USER " + definer + " ACCOUNT LOCK");
    // The grant option is needed because the routines pass these privileges on to the users'
    // accounts.
    c.execute("GRANT ALL PRIVILEGES ON " + grantdatabase(db).toUtf8() + ".* TO " + definer + " WITH GRANT OPTION");
    c.execute("GRANT CREATE USER ON *.* TO " + definer);
    // The tables the routines read to find out what an account name holds on the server; SELECT is
    // enough, since the changes go through account statements.
    for (const char *t :
         {"global_priv", "db", "tables_priv", "columns_priv", "procs_priv", "roles_mapping", "proxies_priv"})
        c.execute("GRANT SELECT ON mysql." + QByteArray(t) + " TO " + definer);
    // Routines of earlier versions ran as the company's first user.
    c.execute("DROP PROCEDURE IF EXISTS changeownpassword");
    c.execute("DROP PROCEDURE IF EXISTS grantcompanytable");
    // The table of the company's accounts, as this version makes it: what
    // stands in its place (a view, a table of another shape, made by a
    // database administrator's console) goes.
    const QByteArray here = lit(c, db), mark = lit(c, QString::fromLatin1(marktable));
    // One row with the kind of the object and its column names, or no row when the name is free.
    const auto kind = queryrows(c, "select table_type, (select group_concat(column_name) from information_schema.columns "
                                   "where table_schema=" + here + " and table_name=" + mark +
                                   ") from information_schema.tables where table_schema=" + here +
                                   " and table_name=" + mark);
    // Only a base table whose single column is account may stay. It has to go before the CREATE
    // TABLE IF NOT EXISTS below, which would accept whatever stands under the name.
    if (!kind.empty() && (kind.front().value(0) != QLatin1String("BASE TABLE") ||
                          kind.front().value(1) != QLatin1String("account")))
        c.execute(QByteArray(kind.front().value(0) == QLatin1String("VIEW") ? "DROP VIEW " : "DROP TABLE ") +
                  marktable);
    c.execute(zadmin::companyaccountstable);
    // In the order of routinetexts(), so that a routine is made after those it calls. Replacing
    // them makes a repeated installation work like a first one.
    for (const auto &[kind, text] : routinetexts(own, json))
        c.execute("CREATE OR REPLACE DEFINER=" + definer + " " + kind + " " + text);
    // The accounts the company made: those of its users that hold grants on
    // its databases and nothing outside them (the routines grant every
    // account they make at once). Any other row goes.
    const QByteArray granted = [&own](const char *who) {
        QByteArray out;
        for (const char *t : {"db", "tables_priv", "columns_priv", "procs_priv"})
            out += QByteArray(out.isEmpty() ? "" : " or ") + "exists (select 1 from mysql." + t +
                   " as g where binary g.User=binary " + who + " and binary g.Db in " + own + ")";
        return "(" + out + ")";
    }("u.id");
    // Calls zaccountconflict, so this query can run only after the routines have been made.
    const QByteArray companys = "select u.id from users as u where upper(u.id)<>'ROOT' and " + granted +
                                " and zaccountconflict(u.id)=''";
    // The ids are converted to the character set and collation of the account column, so names are
    // compared by exact case. When no user qualifies, the inner list is empty and every mark is
    // removed.
    c.execute("delete from " + QByteArray(marktable) + " where account not in (select convert(x.id using utf8mb4) "
              "collate utf8mb4_bin from (" + companys + ") as x)");
    // The marks that are there already stay, as IGNORE passes over the duplicate keys.
    c.execute("insert ignore into " + QByteArray(marktable) + " (account) " + companys);
    // The delete and the insert are ordinary row changes, unlike the account statements above, so
    // they need a commit of their own.
    c.executeDirect(QStringLiteral("COMMIT"));
}

QStringList grantcompanyusers(kit::tmysqlconnection &c)
{
    QStringList leftalone;
    for (const QStringList &u : queryrows(c, "select id from users where upper(id)<>'ROOT' order by id")) {
        // A refusal concerns one user: it is noted and the next user follows. Any other error ends
        // the whole run.
        try {
            callroutine(c, "CALL changeaccount(" + lit(c, u.value(0)) + ")");
        } catch (const tuserrefusal &e) {
            // The detail says more than the id where there is one, for example the other database
            // in brackets after the name.
            leftalone << (e.detail().isEmpty() ? u.value(0) : e.detail());
        }
    }
    c.executeDirect(QStringLiteral("flush privileges"));
    return leftalone;
}

QStringList takeinrestoredcompany(kit::tmysqlconnection &c)
{
    // The company's databases are those the routines already there knew (a
    // database restored over itself keeps its routines), never what the
    // restored rows say: no other database is looked at or changed.
    // A database without users (restored from an empty file) has nobody
    // to take in.
    if (queryrows(c, "show tables like 'users'").empty())
        return {};
    installaccountroutines(c, companychain(c));
    // Runs after the installation because it calls changeaccount for each user; the names returned
    // are those whose accounts were left alone.
    return grantcompanyusers(c);
}

taccountsupgrade upgradeaccounts(kit::tmysqlconnection &c)
{
    // Comes first, as the loop below writes into the table of marks and calls changeaccount.
    installaccountroutines(c);
    taccountsupgrade out;
    // The pattern without its quotes, in the form the server's grant tables hold it.
    QString pattern = grantdatabase(c.DatabaseName);
    pattern = pattern.mid(1, pattern.size() - 2);
    const QByteArray here = "(binary " + lit(c, c.DatabaseName) + ",binary " + lit(c, pattern) + ")";
    // What earlier versions gave a company's administrator on the server.
    const QByteArray legacy = "('USAGE','CREATE','CREATE USER','SHOW DATABASES','RELOAD','LOCK TABLES')";
    // Each user ends up in exactly one of the two lists of the result. The tests only read, so a
    // user who is left alone keeps the accounts unchanged.
    for (const QStringList &u : queryrows(c, "select id from users where upper(id)<>'ROOT' order by id")) {
        const QString id = u.value(0);
        const QByteArray who = lit(c, id);
        // Looks for a single grant outside this database in the four grant tables; one is enough
        // to leave the user alone, as the revoke below would take that grant away too.
        const auto other = queryrows(
            c, "select Db from (select Db from mysql.db where binary User=binary " + who +
                   " union all select Db from mysql.tables_priv where binary User=binary " + who +
                   " union all select Db from mysql.columns_priv where binary User=binary " + who +
                   " union all select Db from mysql.procs_priv where binary User=binary " + who +
                   ") as g where binary Db not in " + here + " limit 1");
        if (!other.empty()) {
            // Names the database that stood in the way, as in "ann (other)".
            out.leftalone << id + QStringLiteral(" (") + other.front().value(0) + QLatin1Char(')');
            continue;
        }
        // The catalogue gives an account as one text with quotes inside, such as
        // 'ann'@'localhost', so that text is rebuilt with inner quotes doubled and then quoted
        // again as a literal.
        QByteArray grantees;
        for (const QString &host : useraccounthosts())
            grantees += (grantees.isEmpty() ? "" : ",") +
                        lit(c, QLatin1Char('\'') + QString(id).replace(QLatin1Char('\''), QStringLiteral("''")) +
                                   QStringLiteral("'@'") + host + QLatin1Char('\''));
        // Three signs that an account serves the server and not the company: a global privilege
        // outside the list above, an account of the name at another host, or a role granted to it.
        const bool server =
            !queryrows(c, "select 1 from information_schema.user_privileges where grantee in (" + grantees +
                              ") and privilege_type not in " + legacy)
                 .empty() ||
            !queryrows(c, "select 1 from mysql.global_priv where binary User=binary " + who +
                              " and Host not in ('localhost','127.0.0.1','%')")
                 .empty() ||
            !queryrows(c, "select 1 from mysql.roles_mapping where binary User=binary " + who).empty();
        if (server) {
            out.leftalone << id + QStringLiteral(" (*.*)");
            continue;
        }
        try {
            // The global privileges must go first, because zaccountconflict takes any of them as a
            // sign of a server account and changeaccount would then refuse the name. The mark that
            // follows is needed too: without it, zcheckmade refuses an account that exists.
            for (const QString &host : useraccounthosts())
                tryexec(c, "REVOKE ALL PRIVILEGES, GRANT OPTION FROM " + account(c, id, host));
            // Made by this company's earlier version: marked as the company's.
            c.execute("insert ignore into " + QByteArray(marktable) + " (account) values (" + who + ")");
            callroutine(c, "CALL changeaccount(" + who + ")");
            out.changed << id;
        } catch (const std::exception &e) {
            // Covers refusals and server errors alike, so one user's failure does not stop the
            // upgrade of the others.
            out.leftalone << id + QStringLiteral(" (") + QString::fromUtf8(e.what()) + QLatin1Char(')');
        }
    }
    c.executeDirect(QStringLiteral("flush privileges"));
    return out;
}

namespace {

// Saving through the company's account routines: the row and the rights
// first, then the accounts, which take the stored password from the row;
// a failing step puts back what was done before.
void saveuserthroughroutines(kit::tmysqlconnection &c, const tusersave &s, const std::optional<QString> &stored,
                             bool isnew, bool renamed, bool logging)
{
    // The row and rights as they were, kept so that the undo can write them back; a new user
    // leaves this empty.
    struct {
        QString name, description, editor;
        bool active = true;
        QHash<QString, QString> rights;
    } old;
    if (!isnew) {
        const auto row =
            queryrows(c, "select name, description, isactive, useredit from users where id=" + lit(c, s.oldid));
        // Checked before anything is changed, so the refusal needs no undo.
        if (row.empty())
            throw tuserrefusal(QStringLiteral("str_usernotfound"));
        old.name = row.front().value(0);
        old.description = row.front().value(1);
        old.active = row.front().value(2).toInt() != 0;
        old.editor = row.front().value(3);
        old.rights = readuserrights(c, s.oldid);
    }
    // Writes a user's row and rights in one transaction and serves both the save and its undo. An
    // empty `from` inserts, different names rename, and a missing password is sent as NULL, which
    // keeps the stored one.
    auto rowcall = [&c, logging](const QString &from, const QString &to, const std::optional<QString> &password,
                        const QString &name, const QString &description, bool active, const QString &editor,
                        const QHash<QString, QString> &rights) {
        c.executeDirect(QStringLiteral("START TRANSACTION"));
        callroutine(c, "CALL saveuserrow(" + lit(c, from) + "," + lit(c, to) + "," +
                           (password ? lit(c, *password) : QByteArray("NULL")) + "," + lit(c, name) + "," +
                           lit(c, description) + "," + (active ? "1" : "0") + "," + lit(c, editor) + "," +
                           lit(c, QString::fromUtf8(rightsjson(rights))) + ")");
        // The call holds the stored password and stays out of the change
        // log; the rights go into it as the statements that write them.
        if (logging)
            for (auto it = rights.constBegin(); it != rights.constEnd(); ++it)
                c.execute("insert into general_log (user_host, argument) values (" + lit(c, c.loghost()) + "," +
                          lit(c, QString::fromUtf8(rightstatement(c, to, it.key(), it.value()))) + ")");
        c.executeDirect(QStringLiteral("COMMIT"));
    };
    tundo undo;
    try {
        // The row comes first because the account routines read the password and the role from it.
        rowcall(s.oldid, s.id, stored, s.name, s.description, s.isactive, s.editor, s.rights);
        if (isnew) {
            // For a new user the undo is to remove the row again; it is added once the row is
            // committed.
            undo.add([&c, &s] {
                c.execute("CALL deleteuserrow(" + lit(c, s.id) + ")");
                c.executeDirect(QStringLiteral("COMMIT"));
            });
            // Cleans up its own half-made accounts when it fails, so only the row is left for the
            // undo.
            callroutine(c, "CALL createaccount(" + lit(c, s.id) + ")");
            return;
        }
        // A password changed in the row stays: the accounts are made to
        // follow it again by the undo below.
        undo.add([&] { rowcall(s.id, s.oldid, std::nullopt, old.name, old.description, old.active, old.editor, old.rights); });
        // The row has its new name already; renameaccount accepts this, as it asks for a user
        // under either of the two names.
        if (renamed) {
            callroutine(c, "CALL renameaccount(" + lit(c, s.oldid) + "," + lit(c, s.id) + ")");
            undo.add([&c, &s] { c.execute("CALL renameaccount(" + lit(c, s.id) + "," + lit(c, s.oldid) + ")"); });
        }
        // Runs for each save of an existing user, with or without a rename, since the password or
        // the rights may have changed.
        callroutine(c, "CALL changeaccount(" + lit(c, s.id) + ")");
    } catch (...) {
        // First ends a transaction that the failing call left open, then takes back the changes
        // that were committed.
        rollback(c);
        undo.run();
        // With the old row in place again, the accounts are set once more to the password and role
        // it holds. A failure here is dropped, so the first error reaches the caller.
        if (!isnew)
            try {
                c.execute("CALL changeaccount(" + lit(c, s.oldid) + ")");
            } catch (const std::exception &) {
            }
        throw;
    }
}

} // namespace

void saveuser(kit::tmysqlconnection &c, const tusersave &s)
{
    // The checks run before the first statement and in this order, so the user sees the most basic
    // objection first and nothing has to be undone.
    if (s.id.trimmed().isEmpty())
        throw tuserrefusal(QStringLiteral("str_useridempty"));
    if (isroot(s.id) || (!s.oldid.isEmpty() && isroot(s.oldid)))
        throw tuserrefusal(QStringLiteral("str_adminuserwarning"));
    // The same limit of 16 characters that checkname() writes into the routines.
    if (s.id.size() > 16)
        throw tuserrefusal(QStringLiteral("str_usernametoolong"), s.id);
    if (s.id != s.id.trimmed())
        throw tuserrefusal(QStringLiteral("str_usernameinvalid"), s.id);
    // The typed text is measured here, before it is scrambled; the detail gives its length.
    if (s.password && !passwordfits(*s.password))
        throw tuserrefusal(QStringLiteral("str_passwordtoolong"), QString::number(passwordlength(*s.password)));
    const bool isnew = s.oldid.isEmpty();
    // Compared with case, so changing "ann" to "Ann" is a rename as well, in line with the binary
    // comparisons in the routines.
    const bool renamed = !isnew && s.oldid != s.id;
    // Three cases: a typed password is scrambled, a new user without one gets an empty password,
    // and an existing user without one gets no value, which means that the stored password stays.
    const std::optional<QString> typed =
        s.password ? std::optional<QString>(scrambletext(passwordKeyPhrase(), *s.password))
                   : (isnew ? std::optional<QString>(QString()) : std::nullopt);

    // The stored password is a secret: the user row stays out of the change
    // log (which the log viewer shows and consolidation exports).
    const bool logging = c.changeLog();
    // Puts the logging back on each way out, including the early return and exceptions.
    struct trestore {
        kit::tmysqlconnection &c;
        bool logging;
        ~trestore() { c.setChangeLog(logging); }
    } restore{c, logging};
    c.setChangeLog(false);
    if (!s.hosted && accountroutinesinstalled(c)) {
        saveuserthroughroutines(c, s, typed, isnew, renamed, logging);
        return;
    }

    // Hosted, or a database of an earlier version whose accounts are still
    // changed by the administrator's own grants.
    // The stored password is read only where the accounts need it back on
    // a failure: hosted, the connection may not read it.
    bool found = false;
    // For a hosted database the password is not read and stays empty here; the update below then
    // leaves the column out unless a new password was typed.
    const QString oldstored = isnew ? QString() : storedpassword(c, s.oldid, found, !s.hosted);
    if (!isnew && !found)
        throw tuserrefusal(QStringLiteral("str_usernotfound"));
    // This is the password of the accounts as well: the server gets the scrambled text, not what
    // the user typed.
    const QString stored = typed ? *typed : oldstored;
    tundo undo;
    // The accounts change before the rows. They cannot be part of a transaction, so they have
    // their own undo, while the rows that follow are simply rolled back.
    if (!s.hosted) {
        try {
            for (const QString &host : useraccounthosts()) {
                bool existed = false;
                // A false result means that there was nothing to rename at this host, or that the
                // new name is taken; the code then goes on to create or alter the account.
                if (renamed && tryexec(c, "RENAME USER " + account(c, s.oldid, host) + " TO " + account(c, s.id, host))) {
                    existed = true;
                    undo.add([&c, &s, host] {
                        c.execute("RENAME USER " + account(c, s.id, host) + " TO " + account(c, s.oldid, host));
                    });
                }
                // Creating is tried first and tells by its failure that the account exists. An
                // account made here is dropped by the undo; one that was there is only altered.
                if (!existed && tryexec(c, "CREATE USER " + account(c, s.id, host) + " IDENTIFIED BY " + lit(c, stored)))
                    undo.add([&c, &s, host] { c.execute("DROP USER " + account(c, s.id, host)); });
                else {
                    c.execute("ALTER USER " + account(c, s.id, host) + " IDENTIFIED BY " + lit(c, stored));
                    // The old password is put back only on accounts that were this user's before.
                    // One found under the new name without a rename is left out, since oldstored
                    // belongs to the old name.
                    if (!isnew && (existed || !renamed))
                        undo.add([&c, &s, host, oldstored] {
                            c.execute("ALTER USER " + account(c, s.id, host) + " IDENTIFIED BY " + lit(c, oldstored));
                        });
                    // A right taken away takes its privileges with it.
                    c.execute("REVOKE ALL PRIVILEGES, GRANT OPTION FROM " + account(c, s.id, host));
                }
            }
            // Once for all hosts, after the loop has made sure that each of them has the account
            // and that earlier privileges are gone.
            grantaccounts(c, s.id, useraccounthosts(), accountrole(s.rights));
            c.executeDirect(QStringLiteral("flush privileges"));
        } catch (...) {
            undo.run();
            throw;
        }
    }

    // The row and its rights are saved together or not at all; when they fail, the undo takes the
    // accounts back too.
    try {
        c.executeDirect(QStringLiteral("START TRANSACTION"));
        if (isnew)
            c.execute("INSERT INTO users (id,userpassword,name,description,isactive,usercreate,useredit) VALUES (" +
                      lit(c, s.id) + "," + lit(c, stored) + "," + lit(c, s.name) + "," + lit(c, s.description) +
                      "," + (s.isactive ? "1" : "0") + "," + lit(c, s.editor) + ",'')");
        else
            c.execute("UPDATE users SET id=" + lit(c, s.id) +
                      (typed || !s.hosted ? ",userpassword=" + lit(c, stored) : QByteArray()) + ",name=" + lit(c, s.name) + ",description=" + lit(c, s.description) +
                      ",isactive=" + (s.isactive ? "1" : "0") + ",useredit=" + lit(c, s.editor) +
                      " WHERE id=" + lit(c, s.oldid));
        // The row, which holds the password, has been written by now. The rights that follow may
        // be logged, so the normal setting comes back before them.
        c.setChangeLog(logging);
        // Moves the rights to the new id before the new values are written; otherwise the old rows
        // would stay behind under a user who is gone.
        if (renamed)
            c.execute("update usersconfig set userid=" + lit(c, s.id) + " where userid=" + lit(c, s.oldid));
        // Rights that are not in the hash keep their stored value, as nothing is deleted here.
        for (auto it = s.rights.constBegin(); it != s.rights.constEnd(); ++it)
            c.execute(rightstatement(c, s.id, it.key(), it.value()));
        c.executeDirect(QStringLiteral("COMMIT"));
    } catch (...) {
        c.setChangeLog(logging);
        rollback(c);
        undo.run();
        // The undo may have changed accounts, so the server reads its privileges again; a failure
        // of that must not hide the first error.
        if (!s.hosted)
            try {
                c.executeDirect(QStringLiteral("flush privileges"));
            } catch (const std::exception &) {
            }
        throw;
    }
}

void deleteuser(kit::tmysqlconnection &c, const QString &id, const QString &currentuser, bool hosted)
{
    // Compared without case, so "Ann" cannot delete the user "ann" that is logged in.
    if (id.compare(currentuser, Qt::CaseInsensitive) == 0)
        throw tuserrefusal(QStringLiteral("str_ownuserwarning"));
    if (isroot(id))
        throw tuserrefusal(QStringLiteral("str_adminuserwarning"));
    // Read before anything is deleted, because the undo works out the role from them when it
    // grants the accounts again.
    const QHash<QString, QString> rights = readuserrights(c, id);

    if (!hosted && accountroutinesinstalled(c)) {
        // The accounts first (the routine checks they are this company's),
        // then the rows; the accounts come back when the rows stay.
        callroutine(c, "CALL dropaccount(" + lit(c, id) + ")");
        // The accounts are gone for good at this point, so the way back is to make them again, not
        // to roll back.
        try {
            c.executeDirect(QStringLiteral("START TRANSACTION"));
            callroutine(c, "CALL deleteuserrow(" + lit(c, id) + ")");
            c.executeDirect(QStringLiteral("COMMIT"));
        } catch (...) {
            rollback(c);
            try {
                // Possible because the rollback left the user's row in place: createaccount takes
                // the password and the role from it and sets the mark again.
                c.execute("CALL createaccount(" + lit(c, id) + ")");
            } catch (const std::exception &) {
            }
            throw;
        }
        return;
    }

    bool found = false;
    // Kept for the undo, which needs it to make the accounts again; a hosted database has no
    // accounts to restore here.
    const QString stored = hosted ? QString() : storedpassword(c, id, found);
    tundo undo;
    if (!hosted) {
        try {
            for (const QString &host : useraccounthosts()) {
                // A host without the account is skipped and gets no undo step, so a failure later
                // on does not create an account that was not there.
                if (!tryexec(c, "DROP USER " + account(c, id, host)))
                    continue;
                // Holds copies of the user's data, as the rows may be the next thing to go; each
                // step restores the account at one host with its password and grants.
                undo.add([&c, id, host, stored, rights] {
                    c.execute("CREATE USER " + account(c, id, host) + " IDENTIFIED BY " + lit(c, stored));
                    grantaccounts(c, id, {host}, accountrole(rights));
                });
            }
            c.executeDirect(QStringLiteral("flush privileges"));
        } catch (...) {
            undo.run();
            throw;
        }
    }
    // Rights and row go in one transaction. If it fails, the rows are rolled back and the dropped
    // accounts are made again.
    try {
        c.executeDirect(QStringLiteral("START TRANSACTION"));
        c.execute("delete from usersconfig where userid=" + lit(c, id));
        c.execute("delete from users where id=" + lit(c, id));
        c.executeDirect(QStringLiteral("COMMIT"));
    } catch (...) {
        rollback(c);
        undo.run();
        throw;
    }
}

namespace {

// The text of a quoted literal as the server reads it (backslash escapes
// on, as in an import's session).
QString literaltext(const QByteArray &quoted)
{
    // The literal comes with its quotes, and the first character tells which kind encloses it; the
    // other kind is an ordinary character inside.
    const char q = quoted.at(0);
    QByteArray out;
    // Starts after the opening quote and stops before the closing one, so '' gives an empty text.
    for (qsizetype i = 1; i + 1 < quoted.size(); ++i) {
        const char c = quoted.at(i);
        // Inside a literal the enclosing quote can only stand doubled, so one is kept and the
        // second skipped: 'it''s' becomes it's.
        if (c == q) {
            out += c; // doubled
            ++i;
        } else if (c == '\\' && i + 2 < quoted.size()) {
            // Takes the character after the backslash. The bound in the condition above keeps the
            // closing quote from being read as an escaped one.
            const char e = quoted.at(++i);
            switch (e) {
            case '0': out += '\0'; break;
            case 'b': out += '\b'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'Z': out += '\x1a'; break;
            // The server keeps the backslash of these two, as they matter only to LIKE patterns;
            // "a\_b" stays as it is, while "a\nb" gets a line break.
            case '%':
            case '_': out += '\\'; out += e; break;
            // Before any other character the backslash is simply dropped, which also covers quotes
            // and the backslash itself.
            default: out += e;
            }
        } else
            out += c;
    }
    // The bytes are decoded only at the end, so characters of several bytes pass through the loop
    // unharmed.
    return QString::fromUtf8(out);
}

// Reads the tokens of one statement on users or their rights.
class tuserstatementreader {
public:
    // Splits the whole statement at once; the methods then move one position forward through the
    // tokens. A position is used up only by a token that fits, so a caller can try one word after
    // another.
    explicit tuserstatementreader(const QString &statement) : t_(sqltokens(statement.toUtf8())) {}
    // Must be asked before reading: when it is false the tokens cannot be relied on.
    bool readable() const { return t_.problem.isEmpty(); }
    bool word(const char *w)
    {
        if (i_ < t_.tokens.size() && t_.tokens[i_].isword(w)) {
            ++i_;
            return true;
        }
        return false;
    }
    bool symbol(char c)
    {
        if (i_ < t_.tokens.size() && t_.tokens[i_].issymbol(c)) {
            ++i_;
            return true;
        }
        return false;
    }
    // A statement is accepted only when this holds at the end, so a clause that was not understood
    // is not silently ignored.
    bool atend() const { return i_ == t_.tokens.size(); }
    // A plain or backquoted name, in lower case; empty when there is none.
    QString name()
    {
        if (i_ >= t_.tokens.size() || !t_.tokens[i_].isname())
            return {};
        // In lower case because the server takes column names without regard to case, and the
        // callers compare with names in small letters.
        return QString::fromUtf8(t_.tokens[i_++].text).toLower();
    }
    // A table's name as written: the server tells table names apart by
    // case, as the import's statement check does.
    QString tablename()
    {
        if (i_ >= t_.tokens.size() || !t_.tokens[i_].isname())
            return {};
        return QString::fromUtf8(t_.tokens[i_++].text);
    }
    // One quoted text or unsigned number.
    std::optional<QString> value()
    {
        if (i_ >= t_.tokens.size())
            return std::nullopt;
        const tsqltoken &k = t_.tokens[i_];
        // Anything that is neither a text nor a number, such as NULL or a function call, gives no
        // value and so makes the statement unreadable.
        if (k.kind == tsqltokenkind::text) {
            ++i_;
            return literaltext(k.text);
        }
        if (k.kind == tsqltokenkind::number) {
            ++i_;
            return QString::fromLatin1(k.text);
        }
        return std::nullopt;
    }
    // "( name, ... )"
    QStringList names()
    {
        // An empty list stands for failure, whether no bracket was found, a name was missing or
        // one came twice; a statement without a column list is therefore refused.
        QStringList out;
        if (!symbol('('))
            return {};
        do {
            const QString n = name();
            if (n.isEmpty() || out.contains(n))
                return {};
            out << n;
        } while (symbol(','));
        return symbol(')') ? out : QStringList();
    }
    // "name = value [, | and] ..." into `out`; false when unreadable.
    bool assignments(const char *separator, QHash<QString, QString> &out)
    {
        // A null separator means commas, as in SET; a word such as AND joins the conditions of
        // WHERE. What was read before a failure stays in `out`, so it must not be used after a
        // false result.
        do {
            const QString n = name();
            if (n.isEmpty() || out.contains(n) || !symbol('='))
                return false;
            const std::optional<QString> v = value();
            if (!v)
                return false;
            out.insert(n, *v);
        } while (separator ? word(separator) : symbol(','));
        return true;
    }
    // "values (v, ...) [, (...)]" of `columns` values each.
    bool rows(int columns, std::vector<QStringList> &out)
    {
        // Each row must have as many values as there are columns: with three columns, a row of two
        // makes the whole statement unreadable. The callers can then pair values and columns by
        // position.
        if (!word("VALUES") && !word("VALUE"))
            return false;
        do {
            if (!symbol('('))
                return false;
            QStringList row;
            do {
                const std::optional<QString> v = value();
                if (!v)
                    return false;
                row << *v;
            } while (symbol(','));
            if (!symbol(')') || row.size() != columns)
                return false;
            out.push_back(row);
        } while (symbol(','));
        return true;
    }

private:
    tsqltokens t_;
    // The next token to read; it only moves forward.
    size_t i_ = 0;
};

bool onlyof(const QStringList &columns, std::initializer_list<const char *> allowed)
{
    // An empty list passes, so a caller that needs at least one column has to check that itself.
    return std::all_of(columns.begin(), columns.end(), [&allowed](const QString &c) {
        return std::any_of(allowed.begin(), allowed.end(), [&c](const char *a) { return c == QLatin1String(a); });
    });
}

} // namespace

tuserstatement readuserstatement(const QString &statement, QString &problem)
{
    tuserstatement s;
    problem.clear();
    QString text = statement.trimmed();
    // Closing semicolons are cut off, also several with blanks between them, because atend() would
    // otherwise fail on them.
    while (text.endsWith(QLatin1Char(';')))
        text = text.chopped(1).trimmed();
    tuserstatementreader r(text);
    // One text for each refusal; it names no part of the statement.
    const QString refused = QStringLiteral("a statement on users or their rights that the account routines cannot carry out");
    if (!r.readable()) {
        problem = refused;
        return s;
    }
    const QStringList rightcolumns = {QStringLiteral("userid"), QStringLiteral("userconfigrulesid"),
                                      QStringLiteral("configvalues")};
    // Stays false unless a whole form was recognised, so the fields filled on the way count only
    // together with it.
    bool ok = false;
    if (r.word("INSERT")) {
        r.word("INTO");
        const QString table = r.tablename();
        const QStringList columns = r.names();
        std::vector<QStringList> rows;
        // Reading ('ann','001013','True') for the three columns of `usersconfig` gives one right:
        // user ann, right 001013, value True.
        if (!columns.isEmpty() && r.rows(int(columns.size()), rows)) {
            if (table == QLatin1String("usersconfig") && columns.size() == 3 &&
                onlyof(columns, {"userid", "userconfigrulesid", "configvalues"})) {
                // Stored whether or not the user had the right's row.
                ok = r.atend() || (r.word("ON") && r.word("DUPLICATE") && r.word("KEY") && r.word("UPDATE") &&
                                   r.name() == QLatin1String("configvalues") && r.symbol('=') && r.word("VALUES") &&
                                   r.symbol('(') && r.name() == QLatin1String("configvalues") && r.symbol(')') &&
                                   r.atend());
                s.kind = tuserstatement::setrights;
                // The values are found by the position of their column, so the statement may list
                // the three columns in any order.
                for (const QStringList &row : rows)
                    s.rights.push_back({row.at(int(columns.indexOf(rightcolumns.at(0)))),
                                        row.at(int(columns.indexOf(rightcolumns.at(1)))),
                                        row.at(int(columns.indexOf(rightcolumns.at(2))))});
            } else if (table == QLatin1String("users") && columns.contains(QStringLiteral("id")) &&
                       onlyof(columns, {"id", "userpassword", "name", "description", "isactive", "usercreate",
                                        "useredit"})) {
                // No clause may follow the rows here; an ON DUPLICATE KEY UPDATE on `users` is
                // refused.
                ok = r.atend();
                s.kind = tuserstatement::newusers;
                for (const QStringList &row : rows) {
                    QHash<QString, QString> u;
                    // Only the columns that were named are in the hash, which lets apply() give
                    // the others their defaults.
                    for (int k = 0; k < columns.size(); ++k)
                        u.insert(columns.at(k), row.at(k));
                    s.users.push_back(u);
                }
            }
        }
    } else if (r.word("UPDATE")) {
        const QString table = r.tablename();
        QHash<QString, QString> set, where;
        if (r.word("SET") && r.assignments(nullptr, set) && r.word("WHERE") && r.assignments("AND", where) &&
            r.atend()) {
            // Both the user and the right must be named in the condition, so an update that would
            // reach several users or rights is refused.
            if (table == QLatin1String("usersconfig") && set.size() == 1 && set.contains(rightcolumns.at(2)) &&
                where.size() == 2 && where.contains(rightcolumns.at(0)) && where.contains(rightcolumns.at(1))) {
                ok = true;
                s.kind = tuserstatement::setrights;
                // An UPDATE changes only rows that exist, whereas saveuserrow would add the
                // missing ones; this flag makes apply() leave them out.
                s.onlystored = true;
                s.rights.push_back({where.value(rightcolumns.at(0)), where.value(rightcolumns.at(1)),
                                    set.value(rightcolumns.at(2))});
            } else if (table == QLatin1String("users") && where.size() == 1 && where.contains(QStringLiteral("id")) &&
                       onlyof(set.keys(), {"userpassword", "name", "description", "isactive", "useredit"})) {
                ok = true;
                // The id is not among the columns that may be set, so a statement that renames a
                // user does not get here.
                s.kind = tuserstatement::edituser;
                s.id = where.value(QStringLiteral("id"));
                s.users.push_back(set);
            }
        }
    }
    // Returns a fresh result, so nothing of a half-read statement reaches the caller.
    if (!ok) {
        problem = refused;
        return {};
    }
    return s;
}

// The way is chosen once, when the import starts, and holds for all its statements. The connection
// is kept and must outlive this object.
tuserimport::tuserimport(kit::tmysqlconnection &c, bool hosted)
    : c_(c), routines_(!hosted && accountroutinesinstalled(c))
{
}

void tuserimport::apply(const tuserstatement &s, const QString &statement)
{
    // The statement runs as written. made_ and changed_ stay empty in this case, so settle() has
    // nothing to do.
    if (!routines_) {
        c_.executeDirect(statement);
        return;
    }
    // The part of a row that saveuserrow writes beside the id and the password. Its defaults,
    // empty texts and active, stand for a user that was not found.
    struct trow {
        bool found = false;
        QString name, description, editor;
        bool active = true;
    };
    auto readrow = [this](const QString &id) {
        trow r;
        const auto row =
            queryrows(c_, "select name, description, isactive, useredit from users where id=" + lit(c_, id));
        if (!row.empty()) {
            r.found = true;
            r.name = row.front().value(0);
            r.description = row.front().value(1);
            r.active = row.front().value(2).toInt() != 0;
            r.editor = row.front().value(3);
        }
        return r;
    };
    // An empty `from` makes the routine insert a user. A missing password becomes NULL and keeps
    // the stored one; missing rights become NULL and leave the rights alone.
    auto call = [this](const QString &from, const QString &to, const std::optional<QString> &password,
                       const trow &r, const std::optional<QByteArray> &rights) {
        callroutine(c_, "CALL saveuserrow(" + lit(c_, from) + "," + lit(c_, to) + "," +
                            (password ? lit(c_, *password) : QByteArray("NULL")) + "," + lit(c_, r.name) + "," +
                            lit(c_, r.description) + "," + (r.active ? "1" : "0") + "," + lit(c_, r.editor) + "," +
                            (rights ? lit(c_, QString::fromUtf8(*rights)) : QByteArray("NULL")) + ")");
    };
    auto touched = [this](const QString &id) {
        // A user made in this import stays out of the changed ones: createaccount reads the final
        // rights at the end, so a second pass would add nothing.
        if (!made_.contains(id) && !changed_.contains(id))
            changed_ << id;
    };
    switch (s.kind) {
    case tuserstatement::setrights: {
        // One call per user, in the statement's order.
        QStringList users;
        // The hash has no order of its own, so the list beside it keeps the users in the order of
        // the statement.
        QHash<QString, QHash<QString, QString>> rights;
        for (const tuserstatement::tright &k : s.rights) {
            // Leaves out the rights an UPDATE would not have found; a user for whom none remains
            // gets no call.
            if (s.onlystored && queryrows(c_, "select 1 from usersconfig where userid=" + lit(c_, k.user) +
                                                  " and userconfigrulesid=" + lit(c_, k.right))
                                    .empty())
                continue;
            if (!users.contains(k.user))
                users << k.user;
            // When a statement names the same right twice, the later value wins.
            rights[k.user].insert(k.right, k.value);
        }
        for (const QString &u : users) {
            // A user this database does not have keeps the rights rows
            // apart; the import refuses them at its end.
            const trow row = readrow(u);
            // The routine writes the whole row, so the row is read first and sent back unchanged;
            // only the rights differ.
            call(u, u, std::nullopt, row, rightsjson(rights.value(u)));
            if (row.found)
                touched(u);
        }
        break;
    }
    case tuserstatement::newusers:
        for (const QHash<QString, QString> &u : s.users) {
            trow r;
            const QString id = u.value(QStringLiteral("id"));
            r.name = u.value(QStringLiteral("name"));
            r.description = u.value(QStringLiteral("description"));
            // A user without the column counts as active. The value is read as a decimal number,
            // so "1", "1.0" and 1 all mean active.
            r.active = u.value(QStringLiteral("isactive"), QStringLiteral("1")).toDouble() != 0;
            r.editor = u.value(QStringLiteral("usercreate"));
            // The row's creator goes in as the editor, since the routine stores that parameter in
            // usercreate when it inserts.
            call({}, id, u.value(QStringLiteral("userpassword")), r, std::nullopt);
            if (!made_.contains(id))
                made_ << id;
            // A user noted as changed before it was made is moved over, so settle() handles each
            // id once.
            changed_.removeAll(id);
        }
        break;
    case tuserstatement::edituser: {
        // The stored row fills in the columns the statement does not set, because the routine
        // would otherwise overwrite them with empty values.
        trow r = readrow(s.id);
        if (!r.found)
            break; // as the update: nothing to change
        const QHash<QString, QString> &set = s.users.front();
        r.name = set.value(QStringLiteral("name"), r.name);
        r.description = set.value(QStringLiteral("description"), r.description);
        if (set.contains(QStringLiteral("isactive")))
            r.active = set.value(QStringLiteral("isactive")).toDouble() != 0;
        r.editor = set.value(QStringLiteral("useredit"), r.editor);
        // The password goes along only when the statement sets it; an empty one that is set
        // differs from none at all.
        const auto password = set.contains(QStringLiteral("userpassword"))
                                  ? std::optional<QString>(set.value(QStringLiteral("userpassword")))
                                  : std::nullopt;
        call(s.id, s.id, password, r, std::nullopt);
        touched(s.id);
        break;
    }
    }
}

namespace {

// A refusal of a user's accounts after the import's commit: the routine's
// (key, detail), or no key and the server's text.
std::pair<QString, QString> settlerefusal(const std::exception &e, const QString &id)
{
    // A refusal keeps its key so that its message can be looked up; when it has no detail, the id
    // says which user is meant. Other errors have an empty key and come with their text.
    if (const auto *r = dynamic_cast<const tuserrefusal *>(&e))
        return {r->key(), r->detail().isEmpty() ? id : r->detail()};
    return {QString(), id + QStringLiteral(": ") + QString::fromUtf8(e.what())};
}

} // namespace

std::vector<std::pair<QString, QString>> tuserimport::settle()
{
    // Meant for after the import's commit: the account routines commit by themselves, and an
    // earlier call would make a half-done import permanent.
    std::vector<std::pair<QString, QString>> refused;
    // The accounts of a user with the role of its rights as they now are.
    auto accounts = [this, &refused](const char *routine, const QString &id) {
        // Turns a failure into an entry of the result, so one refused user does not keep the
        // others from getting their accounts.
        try {
            callroutine(c_, "CALL " + QByteArray(routine) + "(" + lit(c_, id) + ")");
            return true;
        } catch (const std::exception &e) {
            refused.push_back(settlerefusal(e, id));
            return false;
        }
    };
    for (const QString &id : std::as_const(made_)) {
        if (accounts("createaccount", id))
            continue;
        // No user without its accounts.
        try {
            // Takes back the row and the rights of a user whose accounts could not be made. If
            // this fails as well, the row stays and the refusal is still reported.
            c_.executeDirect(QStringLiteral("START TRANSACTION"));
            c_.execute("CALL deleteuserrow(" + lit(c_, id) + ")");
            c_.executeDirect(QStringLiteral("COMMIT"));
        } catch (const std::exception &) {
            rollback(c_);
        }
    }
    // A user who was there before keeps its row when the accounts are refused; the refusal is only
    // reported.
    for (const QString &id : std::as_const(changed_))
        accounts("changeaccount", id);
    // The lists are done with, so a later call does not work on the same users again.
    forget();
    return refused;
}

void tuserimport::forget()
{
    // Only drops what was noted; neither rows nor accounts are changed.
    made_.clear();
    changed_.clear();
}
