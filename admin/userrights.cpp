#include "admin/userrights.h"

#include "admin/createdb.h"
#include "admin/logincore.h"
#include "app/scramble.h"
#include "kit/db/mysqlconnection.h"

#include <functional>

namespace {

QByteArray lit(kit::tmysqlconnection &c, const QString &s) { return c.quotestatement(s.toUtf8()); }

QByteArray account(kit::tmysqlconnection &c, const QString &user, const QString &host)
{
    return lit(c, user) + "@" + lit(c, host);
}

// Runs an account statement; false when the server refuses it because the
// account does not exist (or, for CREATE and RENAME, already exists).
bool tryexec(kit::tmysqlconnection &c, const QByteArray &sql)
{
    try {
        c.execute(sql);
        return true;
    } catch (const kit::DatabaseError &) {
        if (c.lasterror() == 1396 || c.lasterror() == 1133) // ER_CANNOT_USER, ER_PASSWORD_NO_MATCH
            return false;
        throw;
    }
}

bool isroot(const QString &id) { return id.toUpper() == QLatin1String("ROOT"); }

// What every user may do with a company table other than `users`: its rows,
// and the upgrade's changes of its columns and indexes.
const QByteArray tabledata = QByteArrayLiteral("SELECT, INSERT, UPDATE, DELETE, ALTER, INDEX");

QByteArray accounts(kit::tmysqlconnection &c, const QString &user, const QStringList &hosts)
{
    QByteArray out;
    for (const QString &host : hosts)
        out += (out.isEmpty() ? "" : ",") + account(c, user, host);
    return out;
}

} // namespace

// Every user of the company reads and writes its data; only the users who
// administer users or databases may also create databases and accounts and
// grant privileges. The stored passwords are the accounts' passwords: for
// the other users the column is left out of what they may read, which
// takes reading rights per table (a right on the whole database reaches
// every column of every table).
void grantaccounts(kit::tmysqlconnection &c, const QString &user, const QStringList &hosts, bool administrator)
{
    if (hosts.isEmpty())
        return;
    const QByteArray to = " TO " + accounts(c, user, hosts);
    const QByteArray db = grantdatabase(c.DatabaseName).toUtf8();
    if (administrator) {
        c.execute("GRANT ALL PRIVILEGES ON " + db + ".* " + to + " WITH GRANT OPTION");
        c.execute("GRANT CREATE, CREATE USER, SHOW DATABASES, RELOAD, LOCK TABLES ON *.* " + to +
                  " WITH GRANT OPTION");
        return;
    }
    // Locking and making or dropping tables (the upgrade), database-wide;
    // the data and the changes of a table's columns and indexes table by
    // table. Of `users` only its columns but the stored password are read
    // (a user changes the own password through the company's routine):
    // column rights follow the names, so whoever may change its columns or
    // write its rows could reach the stored passwords under another name.
    c.execute("GRANT CREATE, DROP, REFERENCES, LOCK TABLES, CREATE TEMPORARY TABLES, CREATE VIEW, SHOW VIEW, "
              "EXECUTE ON " +
              db + ".* " + to);
    const QByteArray schema = lit(c, c.DatabaseName);
    const QByteArray qdb = quoteidentifier(c.DatabaseName).toUtf8();
    for (const QStringList &t : queryrows(c, "select table_name from information_schema.tables where table_schema=" +
                                                 schema + " and table_name<>'users'"))
        c.execute("GRANT " + tabledata + " ON " + qdb + "." + quoteidentifier(t.value(0)).toUtf8() + to);
    QByteArray columns;
    for (const QStringList &col : queryrows(c, "select column_name from information_schema.columns where "
                                              "table_schema=" + schema +
                                              " and table_name='users' and column_name<>'userpassword' "
                                              "order by ordinal_position"))
        columns += (columns.isEmpty() ? "" : ",") + quoteidentifier(col.value(0)).toUtf8();
    if (!columns.isEmpty())
        c.execute("GRANT SELECT (" + columns + ") ON " + qdb + ".`users`" + to);
}

namespace {

// Undo steps of the account changes made so far, run newest first when a
// later step fails. Their own failures are dropped: the first error is the
// one the user needs.
struct tundo {
    std::vector<std::function<void()>> steps;
    void add(std::function<void()> f) { steps.push_back(std::move(f)); }
    void run()
    {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            try {
                (*it)();
            } catch (const std::exception &) {
            }
        }
        steps.clear();
    }
};

void rollback(kit::tmysqlconnection &c)
{
    try {
        if (c.connected())
            c.executeDirect(QStringLiteral("ROLLBACK AND CHAIN"));
    } catch (const std::exception &) {
    }
}

QString storedpassword(kit::tmysqlconnection &c, const QString &id, bool &found)
{
    const auto r = queryrows(c, "select userpassword from users where id=" + lit(c, id));
    found = !r.empty();
    return found ? r.front().value(0) : QString();
}

} // namespace

tuserrefusal::tuserrefusal(const QString &key) : std::runtime_error(key.toStdString()), key_(key) {}

std::vector<trightrule> readrightrules(kit::tmysqlconnection &c)
{
    std::vector<trightrule> out;
    for (const QStringList &r :
         queryrows(c, "select id,section,description,valuetype,defaultvalue from userconfigrules order by id"))
        out.push_back({r.value(0), r.value(1), r.value(2), r.value(3).toInt(), r.value(4)});
    return out;
}

QHash<QString, QString> readuserrights(kit::tmysqlconnection &c, const QString &userid)
{
    QHash<QString, QString> out;
    for (const QStringList &r :
         queryrows(c, "select userconfigrulesid,configvalues from usersconfig where userid=" + lit(c, userid)))
        out.insert(r.value(0), r.value(1));
    return out;
}

std::vector<trightnode> buildrightstree(const std::vector<trightrule> &rules, const QHash<QString, QString> &values)
{
    std::vector<trightnode> tree;
    for (size_t i = 0; i < rules.size(); ++i) {
        const trightrule &r = rules[i];
        if (i == 0 || r.section != rules[i - 1].section)
            tree.push_back({r.id, r.section, QString(), -1, {}});
        const auto v = values.constFind(r.id);
        tree.back().children.push_back(
            {r.id, r.description, v == values.constEnd() ? r.defaultvalue : v.value(), r.valuetype, {}});
    }
    return tree;
}

QHash<QString, QString> treevalues(const std::vector<trightnode> &tree)
{
    QHash<QString, QString> out;
    for (const trightnode &s : tree)
        for (const trightnode &n : s.children)
            out.insert(n.id, n.value);
    return out;
}

QHash<QString, QString> copyrights(const std::vector<trightrule> &rules, const QHash<QString, QString> &source)
{
    return treevalues(buildrightstree(rules, source));
}

QString toggledright(const QString &value)
{
    return value == QLatin1String("True") ? QStringLiteral("False") : QStringLiteral("True");
}

trightpicker rightpicker(const QString &rightid)
{
    using K = trightpickerkind;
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
    return pickers.value(rightid);
}

const QStringList &useraccounthosts()
{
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
    static const QStringList ids = {QStringLiteral("002002")};
    return ids;
}

const QStringList &databaseadministrationrights()
{
    static const QStringList ids = {QStringLiteral("001013"), QStringLiteral("001014"), QStringLiteral("001015")};
    return ids;
}

bool administers(const QHash<QString, QString> &rights)
{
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
    QStringList out;
    for (const QStringList &r :
         queryrows(c, "select table_name from information_schema.tables where table_schema=" + lit(c, c.DatabaseName)))
        out << r.value(0);
    return out;
}

void grantnewtables(kit::tmysqlconnection &c, const QStringList &tables)
{
    QStringList made = tables;
    made.removeAll(QStringLiteral("users"));
    if (made.isEmpty())
        return;
    const QByteArray qdb = quoteidentifier(c.DatabaseName).toUtf8();
    for (const QString &t : made) {
        try {
            // The company's routine grants with its maker's (an
            // administrator's) rights, whoever runs the upgrade.
            c.execute("CALL grantcompanytable(" + lit(c, t) + ")");
            continue;
        } catch (const kit::DatabaseError &) {
            if (c.lasterror() != 1305 && c.lasterror() != 1449) // no routine, or its maker is gone
                continue;
        }
        try {
            for (const QStringList &u : queryrows(c, "select id from users where lower(id)<>'root'"))
                for (const QString &host : useraccounthosts())
                    tryexec(c, "GRANT " + tabledata + " ON " + qdb + "." + quoteidentifier(t).toUtf8() + " TO " +
                                   account(c, u.value(0), host));
        } catch (const kit::DatabaseError &) {
            // No right to grant: the login goes on.
        }
    }
}

void createaccountroutines(kit::tmysqlconnection &c)
{
    auto alter = [](const char *ifexists, const char *password) {
        QByteArray out;
        for (const QString &host : useraccounthosts())
            out += QByteArray("  EXECUTE IMMEDIATE CONCAT('ALTER USER ") + ifexists + "', QUOTE(who), '@''" +
                   host.toLatin1() + "'' IDENTIFIED BY ', QUOTE(" + password + "));\n";
        return out;
    };
    // who: the calling account's name, USER() less its last "@host".
    c.execute("CREATE OR REPLACE PROCEDURE changeownpassword(IN newpassword VARCHAR(41))\n"
              "SQL SECURITY DEFINER\n"
              "BEGIN\n"
              "  DECLARE who VARCHAR(200) DEFAULT\n"
              "    LEFT(USER(), CHAR_LENGTH(USER()) - CHAR_LENGTH(SUBSTRING_INDEX(USER(), '@', -1)) - 1);\n"
              "  DECLARE oldpassword VARCHAR(41) DEFAULT NULL;\n"
              "  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN\n"
              "    IF oldpassword IS NOT NULL THEN\n" +
              alter("IF EXISTS ", "oldpassword") +
              "    END IF;\n"
              "    RESIGNAL;\n"
              "  END;\n"
              "  SELECT userpassword INTO oldpassword FROM users WHERE id = who AND isactive = 1;\n"
              "  IF UPPER(who) = 'ROOT' OR oldpassword IS NULL THEN\n"
              "    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'No active user of this account';\n"
              "  END IF;\n" +
              alter("", "newpassword") +
              "  UPDATE users SET userpassword = newpassword WHERE id = who;\n"
              "END");
    // The data of a table made after the accounts were granted (by the
    // schema upgrade, which any user may run), for every company user.
    QByteArray grant;
    for (const QString &host : useraccounthosts())
        grant += QByteArray("    EXECUTE IMMEDIATE CONCAT('GRANT ") + tabledata + " ON `', REPLACE(DATABASE(), '`', '``'), '`.`',\n"
                 "      REPLACE(tablename, '`', '``'), '` TO ', QUOTE(uid), '@''" +
                 host.toLatin1() + "''');\n";
    c.execute("CREATE OR REPLACE PROCEDURE grantcompanytable(IN tablename VARCHAR(64))\n"
              "SQL SECURITY DEFINER\n"
              "BEGIN\n"
              "  DECLARE done INT DEFAULT 0;\n"
              "  DECLARE uid VARCHAR(16);\n"
              "  DECLARE companyusers CURSOR FOR SELECT id FROM users WHERE UPPER(id) <> 'ROOT';\n"
              "  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;\n"
              "  DECLARE CONTINUE HANDLER FOR 1133 BEGIN END; -- a user without accounts here\n"
              "  IF tablename = 'users' OR NOT EXISTS (SELECT 1 FROM information_schema.tables\n"
              "      WHERE table_schema = DATABASE() AND table_name = tablename) THEN\n"
              "    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'No table of the company to grant';\n"
              "  END IF;\n"
              "  OPEN companyusers;\n"
              "  next: LOOP\n"
              "    FETCH companyusers INTO uid;\n"
              "    IF done THEN LEAVE next; END IF;\n" +
              grant +
              "  END LOOP;\n"
              "  CLOSE companyusers;\n"
              "END");
}

void ensureaccountroutines(kit::tmysqlconnection &c)
{
    try {
        if (queryrows(c, "select count(*) from information_schema.routines where routine_schema=" +
                             lit(c, c.DatabaseName) +
                             " and routine_name in ('changeownpassword','grantcompanytable')")
                .front()
                .value(0)
                .toInt() < 2)
            createaccountroutines(c);
    } catch (const kit::DatabaseError &) {
        // Made again by the next save of a user.
    }
}

void saveuser(kit::tmysqlconnection &c, const tusersave &s)
{
    if (s.id.trimmed().isEmpty())
        throw tuserrefusal(QStringLiteral("str_useridempty"));
    if (isroot(s.id) || (!s.oldid.isEmpty() && isroot(s.oldid)))
        throw tuserrefusal(QStringLiteral("str_adminuserwarning"));
    const bool isnew = s.oldid.isEmpty();
    bool found = false;
    const QString oldstored = isnew ? QString() : storedpassword(c, s.oldid, found);
    if (!isnew && !found)
        throw tuserrefusal(QStringLiteral("str_usernotfound"));
    const QString stored = s.password ? scrambletext(passwordKeyPhrase(), *s.password) : oldstored;
    const bool renamed = !isnew && s.oldid != s.id;

    tundo undo;
    if (!s.hosted) {
        try {
            for (const QString &host : useraccounthosts()) {
                bool existed = false;
                if (renamed && tryexec(c, "RENAME USER " + account(c, s.oldid, host) + " TO " + account(c, s.id, host))) {
                    existed = true;
                    undo.add([&c, &s, host] {
                        c.execute("RENAME USER " + account(c, s.id, host) + " TO " + account(c, s.oldid, host));
                    });
                }
                if (!existed && tryexec(c, "CREATE USER " + account(c, s.id, host) + " IDENTIFIED BY " + lit(c, stored)))
                    undo.add([&c, &s, host] { c.execute("DROP USER " + account(c, s.id, host)); });
                else {
                    c.execute("ALTER USER " + account(c, s.id, host) + " IDENTIFIED BY " + lit(c, stored));
                    if (!isnew && (existed || !renamed))
                        undo.add([&c, &s, host, oldstored] {
                            c.execute("ALTER USER " + account(c, s.id, host) + " IDENTIFIED BY " + lit(c, oldstored));
                        });
                    // A right taken away takes its privileges with it.
                    c.execute("REVOKE ALL PRIVILEGES, GRANT OPTION FROM " + account(c, s.id, host));
                }
            }
            grantaccounts(c, s.id, useraccounthosts(), administers(s.rights));
            // Made again by the administrator at work, whose accounts exist.
            createaccountroutines(c);
            c.executeDirect(QStringLiteral("flush privileges"));
        } catch (...) {
            undo.run();
            throw;
        }
    }

    // The stored password is a secret: the user row stays out of the change
    // log (which the log viewer shows and consolidation exports).
    const bool logging = c.changeLog();
    try {
        c.executeDirect(QStringLiteral("START TRANSACTION"));
        c.setChangeLog(false);
        if (isnew)
            c.execute("INSERT INTO users (id,userpassword,name,description,isactive,usercreate,useredit) VALUES (" +
                      lit(c, s.id) + "," + lit(c, stored) + "," + lit(c, s.name) + "," + lit(c, s.description) +
                      "," + (s.isactive ? "1" : "0") + "," + lit(c, s.editor) + ",'')");
        else
            c.execute("UPDATE users SET id=" + lit(c, s.id) + ",userpassword=" + lit(c, stored) +
                      ",name=" + lit(c, s.name) + ",description=" + lit(c, s.description) +
                      ",isactive=" + (s.isactive ? "1" : "0") + ",useredit=" + lit(c, s.editor) +
                      " WHERE id=" + lit(c, s.oldid));
        c.setChangeLog(logging);
        if (renamed)
            c.execute("update usersconfig set userid=" + lit(c, s.id) + " where userid=" + lit(c, s.oldid));
        for (auto it = s.rights.constBegin(); it != s.rights.constEnd(); ++it)
            c.execute("insert into usersconfig (userid,userconfigrulesid,configvalues) values (" + lit(c, s.id) +
                      "," + lit(c, it.key()) + "," + lit(c, it.value()) +
                      ") on duplicate key update configvalues=values(configvalues)");
        c.executeDirect(QStringLiteral("COMMIT"));
    } catch (...) {
        c.setChangeLog(logging);
        rollback(c);
        undo.run();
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
    if (id.compare(currentuser, Qt::CaseInsensitive) == 0)
        throw tuserrefusal(QStringLiteral("str_ownuserwarning"));
    if (isroot(id))
        throw tuserrefusal(QStringLiteral("str_adminuserwarning"));
    bool found = false;
    const QString stored = storedpassword(c, id, found);
    const QHash<QString, QString> rights = readuserrights(c, id);

    tundo undo;
    if (!hosted) {
        try {
            for (const QString &host : useraccounthosts()) {
                if (!tryexec(c, "DROP USER " + account(c, id, host)))
                    continue;
                undo.add([&c, id, host, stored, rights] {
                    c.execute("CREATE USER " + account(c, id, host) + " IDENTIFIED BY " + lit(c, stored));
                    grantaccounts(c, id, {host}, administers(rights));
                });
            }
            createaccountroutines(c); // its maker may have been the deleted user
            c.executeDirect(QStringLiteral("flush privileges"));
        } catch (...) {
            undo.run();
            throw;
        }
    }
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
