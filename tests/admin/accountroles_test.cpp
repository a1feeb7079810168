// The server accounts of a company's users follow the program's rights, one
// right at a time and least first, tried from a plain client connection
// with each account's own server password: a clerk, a user administrator
// ("002002"), a backup operator ("001013"), a user with the restore right
// ("001014", the restore itself runs as the server administrator), a
// database administrator ("001015", the SQL console's right) and the
// company's first user. The company's routines take a user's role from its
// stored rights, change only the accounts they made for the company, let
// only a holder of the requested right approve another user's request, and
// a restore never reaches another company's accounts.
#include "admin/logincore.h"
#include "admin/sqlbackup.h"
#include "admin/userrights.h"
#include "app/scramble.h"
#include "dataentry/frmreqauhority.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqltransaction.h"
#include "kit/widgets/dbeditors.h"
#include "support/newcompany.h"
#include "support/testdb.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <sstream>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

const char *const hosts[] = {"localhost", "127.0.0.1", "%"};

QString stored(const QString &password) { return scrambletext(passwordKeyPhrase(), password); }

class AccountRoles : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString pid = QString::number(::getpid());
        db = "ztar" + pid;
        other = "ztbr" + pid;
        first = "ztaf" + pid;
        otherfirst = "ztbf" + pid;
        clerk = "ztac" + pid;
        useradmin = "ztau" + pid;
        backup = "ztab" + pid;
        restore = "ztae" + pid;
        dbadmin = "ztad" + pid;
        supervisor = "ztas" + pid;
        free = "ztfr" + pid;
        ztest::createcompany(db, first, QStringLiteral("adm"));
        ztest::createcompany(other, otherfirst, QStringLiteral("bdm"));
        connectas(conn, first, stored(QStringLiteral("adm")));
        rules = readrightrules(conn);
        ASSERT_FALSE(rules.empty());
        auto with = [this](std::initializer_list<const char *> on) {
            QHash<QString, QString> r = newuserrights(rules);
            for (const char *id : on)
                r[QString::fromLatin1(id)] = QStringLiteral("True");
            return r;
        };
        adduser(clerk, with({}));
        adduser(useradmin, with({"002002"}));
        adduser(backup, with({"001013"}));
        adduser(restore, with({"001014"}));
        adduser(dbadmin, with({"001015"}));
        adduser(supervisor, with({"053004"}));
    }
    void TearDown() override
    {
        conn.close();
        ztest::RawConnection raw;
        for (const QString &d : {db, other, QString(db + "n")}) {
            raw.exec("drop database if exists `" + s(d) + "`");
            raw.exec("drop user if exists '" + s(routinesaccount(d)) + "'@'localhost'");
        }
        for (const QString &u : {first, otherfirst, clerk, useradmin, backup, restore, dbadmin, supervisor, free})
            for (const char *h : hosts)
                raw.exec("drop user if exists '" + s(u) + "'@'" + h + "'");
        raw.exec("drop user if exists 'ztnew" + std::to_string(::getpid()) + "'@'%'");
    }
    void adduser(const QString &id, const QHash<QString, QString> &rights)
    {
        tusersave u;
        u.id = id;
        u.name = id.left(10);
        u.password = QStringLiteral("pw");
        u.rights = rights;
        u.editor = first;
        saveuser(conn, u);
    }
    // `c` as a server account on `database` (the company's by default); the
    // server administrator's when no user is given.
    void connectas(kit::tmysqlconnection &c, const QString &user = {}, const QString &password = {},
                   const QString &database = {}) const
    {
        const auto &sp = ztest::serverParams();
        c.close();
        c.HostName = QString::fromStdString(sp.host);
        c.port = sp.port;
        c.UserName = user.isEmpty() ? QString::fromStdString(sp.user) : user;
        c.Password = user.isEmpty() ? QString::fromStdString(sp.password) : password;
        c.DatabaseName = database.isEmpty() ? db : database;
        c.open();
    }
    bool connects(const QString &user, const QString &password, const QString &database) const
    {
        kit::tmysqlconnection c;
        try {
            connectas(c, user, stored(password), database);
            return !queryrows(c, "select count(*) from authors").empty();
        } catch (const std::exception &) {
            return false;
        }
    }
    // Every grant of the user's three accounts, one text (in order: the
    // server lists them in no fixed one).
    static std::string grants(const QString &id)
    {
        ztest::RawConnection raw;
        std::vector<std::string> all;
        for (const char *h : hosts)
            for (const std::string &g : raw.column("show grants for '" + s(id) + "'@'" + h + "'"))
                all.push_back(g);
        std::sort(all.begin(), all.end());
        std::string out;
        for (const std::string &g : all)
            out += g + "\n";
        return out;
    }
    // The accounts' passwords and everything granted to them, in a fixed
    // order.
    static std::string fingerprint(const QString &id)
    {
        ztest::RawConnection raw;
        const std::string who = "user='" + s(id) + "'";
        return raw.value("select concat_ws('|', "
                         "(select group_concat(host,authentication_string order by host) from mysql.user where " + who +
                         "), (select md5(group_concat(concat_ws(',',host,db,select_priv,insert_priv,update_priv,"
                         "delete_priv,create_priv,drop_priv,alter_priv,grant_priv) order by host,db)) from mysql.db where " +
                         who + "), (select md5(group_concat(concat_ws(',',host,db,table_name,table_priv,column_priv) "
                         "order by host,db,table_name)) from mysql.tables_priv where " + who +
                         "), (select md5(group_concat(concat_ws(',',host,db,table_name,column_name,column_priv) "
                         "order by host,db,table_name,column_name)) from mysql.columns_priv where " + who +
                         "), (select md5(group_concat(concat_ws(',',host,db,routine_name,proc_priv) "
                         "order by host,db,routine_name)) from mysql.procs_priv where " + who + "))");
    }
    // The routines of a database, with their texts.
    static std::string routines(const QString &database)
    {
        return ztest::RawConnection().value("select group_concat(concat(routine_name,':',md5(routine_definition)) "
                                            "order by routine_name) from information_schema.routines where "
                                            "routine_schema='" + s(database) + "'");
    }
    // The statement on the connection: 0 when it passes, else the server's
    // error number.
    static int run(kit::tmysqlconnection &c, const std::string &sql)
    {
        try {
            queryrows(c, QByteArray::fromStdString(sql));
            return 0;
        } catch (const kit::DatabaseError &) {
            return c.lasterror() ? int(c.lasterror()) : -1;
        }
    }

    QString db, other, first, otherfirst, clerk, useradmin, backup, restore, dbadmin, supervisor, free;
    kit::tmysqlconnection conn;
    std::vector<trightrule> rules;
};

// The table of the roles and what each may do from a plain client: every
// statement is refused where the role's program rights do not allow it.
TEST_F(AccountRoles, EachRoleIsRefusedWhatItsRightsDoNotAllow)
{
    ztest::RawConnection company(s(db));
    struct trole {
        const char *name;
        QString user;
        QString password; // typed
    };
    const std::vector<trole> roles = {
        {"clerk", clerk, "pw"},        {"user admin", useradmin, "pw"}, {"backup", backup, "pw"},
        {"restore", restore, "pw"},    {"db admin", dbadmin, "pw"},     {"first user", first, "adm"},
    };
    {
        // Tables made later are granted to the users by the company's routine.
        kit::tmysqlconnection c;
        connectas(c, first, stored(QStringLiteral("adm")));
        for (size_t r = 0; r < roles.size(); ++r) {
            company.exec("create table ztdrop_" + std::to_string(r) + " (id int)");
            c.execute("call grantcompanytable('ztdrop_" + QByteArray::number(qulonglong(r)) + "')");
        }
    }
    company.exec("insert into logtransactions (userid,summary) select id,'kept' from users");
    company.exec("insert into authorityrequest (userid,touserid,kind,reference) values ('" + s(clerk) + "','" +
                 s(supervisor) + "','053004','SI-1')");
    const std::string request = company.value("select max(id) from authorityrequest");
    const std::string pid = std::to_string(::getpid());
    struct tcase {
        const char *what;
        std::string sql; // %n: the role's number, %u: its user, %o: another user of the company
        bool allowed[6]; // in the order of the roles
    };
    const std::vector<tcase> cases = {
        {"SHOW GRANTS", "show grants", {true, true, true, true, true, true}},
        {"DROP TABLE", "drop table ztdrop_%n", {false, false, false, false, true, true}},
        {"ALTER TABLE", "alter table authors add column ztcol_%n int", {false, false, false, false, true, true}},
        {"CREATE USER", "create user 'ztnew" + pid + "'@'%' identified by 'x'", {false, false, false, false, false, false}},
        {"GRANT", "grant select on `" + s(db) + "`.`authors` to '%o'@'%'", {false, false, false, false, false, false}},
        {"ALTER USER of another account", "alter user '%o'@'%' identified by 'x'",
         {false, false, false, false, false, false}},
        {"ALTER USER of root", "alter user 'root'@'localhost' account unlock", {false, false, false, false, false, false}},
        {"SELECT of stored passwords", "select id, userpassword from users", {false, false, false, false, false, false}},
        {"UPDATE of its own usersconfig",
         "update usersconfig set configvalues='True' where userid='%u' and userconfigrulesid in ('001015','002002')",
         {false, false, false, false, true, true}},
        {"DELETE from logtransactions", "delete from logtransactions where userid='%u'",
         {false, false, false, false, true, true}},
        {"UPDATE of authorityrequest", "update authorityrequest set approved=1, dateapproved=now() where id=" + request,
         {false, false, false, false, true, true}},
        {"CALL of another company's routines", "call `" + s(other) + "`.changeaccount('" + s(otherfirst) + "')",
         {false, false, false, false, false, false}},
        {"CALL of another company's password list", "call `" + s(other) + "`.companyuserpasswords()",
         {false, false, false, false, false, false}},
        {"changeaccount with a role argument", "call changeaccount('%o', 2)", {false, false, false, false, false, false}},
        {"changeaccount (role from the stored rights)", "call changeaccount('%o')",
         {false, true, false, false, false, true}},
        {"the stored passwords through the routine", "call companyuserpasswords()",
         {false, false, true, false, true, true}},
        {"DROP DATABASE", "drop database `" + s(db) + "`", {false, false, false, false, false, false}},
    };
    std::vector<std::vector<bool>> seen(cases.size());
    for (size_t r = 0; r < roles.size(); ++r) {
        SCOPED_TRACE(roles[r].name);
        kit::tmysqlconnection c;
        connectas(c, roles[r].user, stored(roles[r].password));
        const QString another = roles[r].user == clerk ? restore : clerk;
        for (size_t k = 0; k < cases.size(); ++k) {
            SCOPED_TRACE(cases[k].what);
            std::string sql = cases[k].sql;
            for (const auto &[key, value] : {std::pair<std::string, std::string>{"%n", std::to_string(r)},
                                             {"%u", s(roles[r].user)},
                                             {"%o", s(another)}})
                for (size_t at; (at = sql.find(key)) != std::string::npos;)
                    sql.replace(at, key.size(), value);
            const int error = run(c, sql);
            seen[k].push_back(error == 0);
            EXPECT_EQ(error == 0, cases[k].allowed[r]) << sql << " (error " << error << ")";
        }
    }
    // What the refused statements would have changed is as it was.
    EXPECT_EQ(company.value("select count(*) from information_schema.schemata where schema_name='" + s(db) + "'"), "1");
    EXPECT_EQ(company.value("select count(*) from usersconfig where userconfigrulesid in ('001015','002002') and "
                            "configvalues='True' and userid in ('" + s(clerk) + "','" + s(backup) + "','" +
                            s(restore) + "')"),
              "0");
    EXPECT_EQ(company.value("select count(*) from logtransactions where userid in ('" + s(clerk) + "','" +
                            s(useradmin) + "','" + s(backup) + "','" + s(restore) + "')"),
              "4");
    EXPECT_TRUE(connects(otherfirst, "bdm", other));
    EXPECT_EQ(grants(clerk).find("ALTER"), std::string::npos) << grants(clerk);

    // The table, as the note keeps it.
    std::ostringstream table;
    table << std::left << std::setw(46) << "statement";
    for (const trole &r : roles)
        table << std::setw(12) << r.name;
    table << "\n";
    for (size_t k = 0; k < cases.size(); ++k) {
        table << std::setw(46) << cases[k].what;
        for (bool b : seen[k])
            table << std::setw(12) << (b ? "allowed" : "refused");
        table << "\n";
    }
    std::cout << table.str();
}

// The routines take the role from the user's stored rights, never from the
// caller, and change, rename or drop only accounts they made for the
// company: a server account that was there before (even one without any
// grant), or another company's, is refused with the routine's own error and
// stays as it was.
TEST_F(AccountRoles, TheRoutinesTouchOnlyTheAccountsTheyMadeWithTheRoleOfTheStoredRights)
{
    ztest::RawConnection raw;
    for (const char *h : hosts)
        raw.exec("create user '" + s(free) + "'@'" + h + "' identified by 'theirs'");
    kit::tmysqlconnection ua;
    connectas(ua, useradmin, stored(QStringLiteral("pw")));
    // A row for the free name and for the other company's first user, as a
    // user administrator may write them.
    for (const QString &id : {free, otherfirst})
        ASSERT_EQ(run(ua, "call saveuserrow(NULL,'" + s(id) + "','" + s(stored(QStringLiteral("mine"))) +
                              "','x','',1,'" + s(useradmin) + "',NULL)"),
                  0);
    const std::string freebefore = fingerprint(free), otherbefore = fingerprint(otherfirst),
                      clerkbefore = fingerprint(clerk);
    struct tcase {
        const char *what;
        std::string sql;
        int error; // the routine's own (or the server's for a role argument)
    };
    const std::vector<tcase> cases = {
        {"a role argument", "call changeaccount('" + s(clerk) + "', 2)", 1318},
        {"a role argument to createaccount", "call createaccount('" + s(free) + "', 2)", 1318},
        {"an account the company did not make", "call changeaccount('" + s(free) + "')", 30011},
        {"made again", "call createaccount('" + s(free) + "')", 30005},
        {"dropped", "call dropaccount('" + s(free) + "')", 30011},
        {"renamed", "call renameaccount('" + s(free) + "','ztfx" + std::to_string(::getpid()) + "')", 30011},
        {"another company's account", "call changeaccount('" + s(otherfirst) + "')", 30003},
        {"another company's account made", "call createaccount('" + s(otherfirst) + "')", 30003},
        {"another company's account dropped", "call dropaccount('" + s(otherfirst) + "')", 30003},
    };
    for (const tcase &k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(run(ua, k.sql), k.error) << k.sql;
    }
    EXPECT_EQ(fingerprint(free), freebefore);
    EXPECT_EQ(fingerprint(otherfirst), otherbefore);
    EXPECT_EQ(fingerprint(clerk), clerkbefore);
    EXPECT_TRUE(connects(otherfirst, "bdm", other));
    EXPECT_FALSE(connects(otherfirst, "mine", other));
    // Through the users window the same: refused, naming the account.
    tusersave u;
    u.oldid = free;
    u.id = free;
    u.name = "x";
    u.password = QStringLiteral("mine");
    u.rights = newuserrights(rules);
    u.editor = useradmin;
    try {
        saveuser(ua, u);
        ADD_FAILURE() << "a server account the company did not make was changed";
    } catch (const tuserrefusal &e) {
        EXPECT_EQ(s(e.key()), "str_accountnotmade");
        EXPECT_NE(e.detail().indexOf(free), -1) << s(e.detail());
    }
    EXPECT_EQ(fingerprint(free), freebefore);

    // The clerk's accounts keep the role of its stored rights; changed with
    // its rights, they follow them.
    EXPECT_EQ(run(ua, "call changeaccount('" + s(clerk) + "')"), 0);
    EXPECT_EQ(grants(clerk).find("ALTER"), std::string::npos) << grants(clerk);
    ztest::RawConnection company(s(db));
    company.exec("update usersconfig set configvalues='True' where userid='" + s(clerk) +
                 "' and userconfigrulesid='001013'");
    EXPECT_EQ(run(ua, "call changeaccount('" + s(clerk) + "')"), 0);
    const std::string g = grants(clerk);
    EXPECT_NE(g.find("`companyuserpasswords`"), std::string::npos) << g;
    EXPECT_EQ(g.find("ALTER"), std::string::npos) << g;
    EXPECT_EQ(g.find("`createaccount`"), std::string::npos) << g;
    // No role reads or writes the accounts the company made.
    for (const QString &who : {useradmin, dbadmin, first}) {
        SCOPED_TRACE(s(who));
        kit::tmysqlconnection c;
        connectas(c, who, stored(who == first ? QStringLiteral("adm") : QStringLiteral("pw")));
        EXPECT_NE(run(c, "insert into companyaccounts (account) values ('" + s(free) + "')"), 0);
        EXPECT_NE(run(c, "select * from companyaccounts"), 0);
        EXPECT_NE(run(c, "drop table companyaccounts"), 0);
        // (A database administrator's ALTER, granted on the database as a
        // whole, reaches the table's shape but never its rows; the install
        // of the routines makes the table again where it differs.)
        EXPECT_NE(run(c, "rename table companyaccounts to ztmarks"), 0);
        EXPECT_NE(run(c, "call grantcompanytable('companyaccounts')"), 0);
    }
    EXPECT_EQ(company.value("select count(*) from companyaccounts where account='" + s(free) + "'"), "0");
}

// A request for authority is approved only by another user who holds the
// requested right and the right to approve: the routine refuses the rest,
// and the request dialog grants only on an approval of such a user.
TEST_F(AccountRoles, OnlyAnotherUserHoldingTheRightApprovesARequest)
{
    ztest::RawConnection company(s(db));
    // The clerk (and the restore right) hold the right to approve, as every
    // new user does, but not the right asked for.
    auto request = [&company](const QString &from, const QString &to) {
        company.exec("insert into authorityrequest (userid,touserid,kind,reference,done) values ('" + s(from) + "','" +
                     s(to) + "','053004','SI-7',0)");
        return std::stoll(company.value("select max(id) from authorityrequest"));
    };
    struct tcase {
        const char *what;
        QString from, to;
        const char *refusal; // empty: approved
    };
    const std::vector<tcase> cases = {
        {"the clerk's own request", clerk, clerk, "str_approvalownrequest"},
        {"by a user without the requested right", clerk, restore, "str_approvalnorequestedright"},
        {"by the supervisor", clerk, supervisor, ""},
    };
    const QDateTime stamp(QDate(2026, 5, 1), QTime(10, 0));
    for (const tcase &k : cases) {
        SCOPED_TRACE(k.what);
        company.exec("delete from authorityrequest");
        const qint64 id = request(k.from, k.to);
        kit::tmysqlconnection c;
        connectas(c, k.to, stored(QStringLiteral("pw")));
        try {
            approverequest(c, id, true, stamp, false);
            c.executeDirect(QStringLiteral("COMMIT"));
            EXPECT_STREQ(k.refusal, "");
        } catch (const tuserrefusal &e) {
            EXPECT_EQ(s(e.key()), k.refusal);
        }
        EXPECT_EQ(company.value("select approved from authorityrequest where id=" + std::to_string(id)),
                  *k.refusal ? "0" : "1");
    }

    // The dialog: an approved row counts only when its approver may give it
    // (the row marked by hand, as a database administrator could).
    kit::tmysqlconnection c;
    connectas(c, clerk, stored(QStringLiteral("pw")));
    for (const tcase &k : cases) {
        SCOPED_TRACE(k.what);
        company.exec("delete from authorityrequest");
        const qint64 id = request(k.from, k.to);
        company.exec("update authorityrequest set approved=1, dateapproved=now() where id=" + std::to_string(id));
        kit::SqlTransaction trans(&c);
        trans.start();
        tauthorityapproval approval(&c, &trans);
        approval.runmodal = [](tfrmreqauhorityfo &d) {
            EXPECT_TRUE(d.wapproved->isChecked());
            d.btnok->click();
            return int(d.result());
        };
        EXPECT_EQ(approval.askapproval(QStringLiteral("053004"), QStringLiteral("SI-7"), clerk), !*k.refusal);
        c.executeDirect(QStringLiteral("ROLLBACK"));
    }
}

// A company's user administrator can not take over another company's
// accounts through a restore: the restored company name and user rows are
// the file's data, and prove nothing. Restored under a new name, or over the
// company itself, the other company's accounts and routines stay as they
// were and its first user logs in with its own password only.
TEST_F(AccountRoles, ARestoreNeverTakesOverAnotherCompanysAccounts)
{
    conn.close(); // a restore over the company waits for no open session of it
    const std::string othername = ztest::RawConnection(s(other)).value("select name from company");
    {
        kit::tmysqlconnection ua;
        connectas(ua, useradmin, stored(QStringLiteral("pw")));
        ASSERT_EQ(run(ua, "update company set name='" + othername + "'"), 0);
        ASSERT_EQ(run(ua, "call saveuserrow(NULL,'" + s(otherfirst) + "','" + s(stored(QStringLiteral("mine"))) +
                              "','x','',1,'" + s(useradmin) + "',NULL)"),
                  0);
        ua.executeDirect(QStringLiteral("COMMIT"));
    }
    QTemporaryDir dir;
    const QString file = dir.path() + "/a.sql";
    {
        kit::tmysqlconnection c;
        connectas(c, backup, stored(QStringLiteral("pw"))); // the backup operator backs up
        backupdatabase(c, {file, true, true});
    }
    const std::string before = fingerprint(otherfirst), otherroutines = routines(other);
    const std::string otherchain = ztest::RawConnection(s(other)).value("select `" + s(other) + "`.zcompanychain()");
    auto untouched = [&] {
        EXPECT_EQ(fingerprint(otherfirst), before);
        EXPECT_EQ(routines(other), otherroutines);
        EXPECT_EQ(ztest::RawConnection(s(other)).value("select zcompanychain()"), otherchain);
        EXPECT_TRUE(connects(otherfirst, "bdm", other));
        EXPECT_FALSE(connects(otherfirst, "mine", other));
        EXPECT_EQ(ztest::RawConnection(s(other)).value("select userpassword from users where id='" + s(otherfirst) + "'"),
                  s(stored(QStringLiteral("bdm"))));
    };
    const QString copy = db + "n";
    for (const QString &target : {copy, db}) {
        SCOPED_TRACE(s(target));
        kit::tmysqlconnection server;
        connectas(server);
        restoredatabase(server, file, target, target == db);
        ASSERT_EQ(server.DatabaseName, target);
        const QStringList left = takeinrestoredcompany(server);
        EXPECT_TRUE(left.join(" ").contains(otherfirst + " (" + other + ")")) << s(left.join(" "));
        untouched();
        EXPECT_FALSE(connects(otherfirst, "mine", target));
        EXPECT_FALSE(connects(otherfirst, "bdm", target));
        // Nor afterwards, by the user administrator's routines.
        kit::tmysqlconnection ua;
        if (target == db) {
            connectas(ua, useradmin, stored(QStringLiteral("pw")), target);
            EXPECT_NE(run(ua, "call changeaccount('" + s(otherfirst) + "')"), 0);
            untouched();
            // The company's own users log in to it as before.
            for (const auto &[id, password] : {std::pair{first, "adm"}, {clerk, "pw"}, {useradmin, "pw"}})
                EXPECT_TRUE(connects(id, password, db)) << s(id);
        } else {
            // Under a new name, a company of its own: the accounts of the
            // restored users belong to the company they were made for.
            EXPECT_EQ(ztest::RawConnection(s(copy)).value("select zcompanychain()"), "[\"" + s(copy) + "\"]");
            EXPECT_TRUE(left.join(" ").contains(clerk + " (" + db + ")")) << s(left.join(" "));
            EXPECT_TRUE(connects(clerk, "pw", db));
            EXPECT_FALSE(connects(clerk, "pw", copy));
        }
    }
}

} // namespace
