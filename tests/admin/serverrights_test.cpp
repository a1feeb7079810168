// The server accounts of a company's users hold their role and nothing
// more: every user reads and writes the company's data, user
// administrators also run the company's account routines, database
// administrators also change its tables and read the stored passwords
// (which are the accounts' passwords); nothing of a company role reaches
// another database, another company's accounts or the server's. The grants
// are read back with SHOW GRANTS as the server's administrator, and the
// accounts are used through the program's own connection and routines.
#include "admin/createdb.h"
#include "admin/logincore.h"
#include "admin/sessiontools.h"
#include "admin/userrights.h"
#include "app/scramble.h"
#include "dataentry/frmreqauhority.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/widgets/dbeditors.h"
#include "support/newcompany.h"
#include "support/testdb.h"
#include "support/testpaths.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

const char *const hosts[] = {"localhost", "127.0.0.1", "%"};

class ServerRightsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString pid = QString::number(::getpid());
        db = "ztsrv" + pid;
        admin = "ztsa" + pid;
        cashier = "ztsk" + pid;
        third = "ztsx" + pid;
        renamed = "ztsr" + pid;
        ztest::createcompany(db, admin, QStringLiteral("adm"));
        startsession(conn, settings(admin, "adm"));
        rules = readrightrules(conn);
        ASSERT_FALSE(rules.empty());
    }
    void TearDown() override
    {
        conn.close();
        ztest::RawConnection raw;
        raw.exec("drop database if exists `" + s(db) + "`");
        for (const QString &u : {admin, cashier, third, renamed})
            for (const char *h : hosts)
                raw.exec("drop user if exists '" + s(u) + "'@'" + h + "'");
        raw.exec("drop user if exists '" + s(routinesaccount(db)) + "'@'localhost'");
    }
    tloginsettings settings(const QString &user, const QString &password) const
    {
        const auto &sp = ztest::serverParams();
        tloginsettings t;
        t.server = QString::fromStdString(sp.host);
        t.port = static_cast<int>(sp.port);
        t.user = user;
        t.password = password;
        t.database = db;
        return t;
    }
    // A user as the users window saves it: a new one starts with the rights
    // of a new user, an existing one keeps its password.
    tusersave user(const QString &id, const QHash<QString, QString> &rights, const QString &oldid = {},
                   std::optional<QString> password = QStringLiteral("pw"))
    {
        tusersave u;
        u.oldid = oldid;
        u.id = id;
        u.name = "Kim";
        u.password = password;
        u.rights = rights;
        u.editor = admin;
        return u;
    }
    // Every grant of the user's three accounts, one text.
    std::string grants(const QString &id)
    {
        ztest::RawConnection raw;
        std::string out;
        for (const char *h : hosts)
            for (const std::string &g : raw.column("show grants for '" + s(id) + "'@'" + h + "'"))
                out += g + "\n";
        return out;
    }
    bool canlogin(const QString &id, const QString &password) const
    {
        kit::tmysqlconnection c;
        try {
            startsession(c, settings(id, password));
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }
    static bool fails(kit::tmysqlconnection &c, const QByteArray &sql)
    {
        try {
            queryrows(c, sql);
            return false;
        } catch (const kit::DatabaseError &) {
            return true;
        }
    }
    // `c` on the company's database as a server account (the server
    // administrator's when no user is given).
    void connectas(kit::tmysqlconnection &c, const QString &user = {}, const QString &password = {}) const
    {
        const auto &sp = ztest::serverParams();
        c.close();
        c.HostName = QString::fromStdString(sp.host);
        c.port = sp.port;
        c.UserName = user.isEmpty() ? QString::fromStdString(sp.user) : user;
        c.Password = user.isEmpty() ? QString::fromStdString(sp.password) : password;
        c.DatabaseName = db;
        c.open();
    }
    QByteArray storedof(const QString &id) { return "select userpassword from users where id='" + id.toUtf8() + "'"; }

    QString db, admin, cashier, third, renamed;
    kit::tmysqlconnection conn;
    std::vector<trightrule> rules;
};

TEST_F(ServerRightsTest, ANewUserStartsWithoutTheAdministrationRights)
{
    const QHash<QString, QString> fresh = newuserrights(rules);
    const QHash<QString, QString> defaults = copyrights(rules, {});
    for (const char *id : {"002002", "001013", "001014", "001015"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(defaults.value(id), "True"); // the catalogue's default
        EXPECT_EQ(fresh.value(id), "False");
    }
    EXPECT_FALSE(administers(fresh));
    // Every other right keeps its default.
    int same = 0;
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it)
        same += fresh.value(it.key()) == it.value();
    EXPECT_EQ(same, defaults.size() - 4);
}

TEST_F(ServerRightsTest, ACashierWorksWithTheCompanyDataAndCannotAdministerOrReadPasswords)
{
    saveuser(conn, user(cashier, newuserrights(rules)));
    const std::string g = grants(cashier);
    EXPECT_EQ(g.find("GRANT OPTION"), std::string::npos) << g;
    EXPECT_EQ(g.find("CREATE USER"), std::string::npos) << g;
    EXPECT_EQ(g.find("ALL PRIVILEGES"), std::string::npos) << g;
    for (const char *h : hosts) {
        SCOPED_TRACE(h);
        // Nothing on the server as a whole; the company data in full.
        EXPECT_NE(g.find(std::string("GRANT USAGE ON *.* TO `") + s(cashier) + "`@`" + h + "`"), std::string::npos);
        EXPECT_NE(g.find("INSERT, UPDATE, DELETE"), std::string::npos);
    }

    kit::tmysqlconnection c;
    const tloginsession session = startsession(c, settings(cashier, "pw"));
    EXPECT_EQ(session.userid, cashier);
    EXPECT_EQ(session.rights.value("002002").second, "False");
    // Another user's (and the own) stored password stays unread.
    EXPECT_TRUE(fails(c, "select userpassword from users where id='" + admin.toUtf8() + "'"));
    EXPECT_TRUE(fails(c, "select * from users"));
    EXPECT_TRUE(fails(c, "select id from users where userpassword like 'a%'"));
    EXPECT_TRUE(fails(c, "select host, authentication_string from mysql.user"));
    EXPECT_TRUE(fails(c, "create table ztcopy as select userpassword from users"));
    EXPECT_EQ(queryrows(c, "select id,name,description,isactive from users order by id").size(), 2u);
    // Nor written, nor reached by renaming its columns (the column rights
    // follow the names).
    EXPECT_THROW(c.execute("update users set userpassword='00' where id='" + admin.toUtf8() + "'"),
                 kit::DatabaseError);
    EXPECT_THROW(c.execute("alter table users change name oldname varchar(10), "
                           "change userpassword name varchar(41)"),
                 kit::DatabaseError);
    EXPECT_THROW(c.execute("rename table users to ztusers"), kit::DatabaseError);
    EXPECT_THROW(c.execute("create index ztpw on users (userpassword)"), kit::DatabaseError);
    EXPECT_TRUE(fails(c, "select name from users where id='" + admin.toUtf8() + "'") ||
                queryrows(c, "select name from users where id='" + admin.toUtf8() + "'").front().value(0) !=
                    scrambletext(passwordKeyPhrase(), QStringLiteral("adm")));
    // Nor any other table's columns and indexes: changing tables is a
    // database administrator's work.
    EXPECT_THROW(c.execute("alter table authors add column ztextra int"), kit::DatabaseError);
    EXPECT_THROW(c.execute("create index ztextra on authors (name)"), kit::DatabaseError);
    // No other account can be changed.
    EXPECT_THROW(c.execute("ALTER USER '" + admin.toUtf8() + "'@'%' IDENTIFIED BY 'x'"), kit::DatabaseError);
    EXPECT_THROW(c.execute("CREATE USER 'ztintruder'@'%' IDENTIFIED BY 'x'"), kit::DatabaseError);

    // The company's data: read, written and committed through the
    // program's query on the cashier's connection.
    kit::SqlTransaction trans(&c);
    kit::SqlQuery q(QStringLiteral("sqlauthors"), &c, &trans);
    q.setSql(QStringLiteral("select * from authors"));
    q.setUpdateTable(QStringLiteral("authors"));
    q.setKeyFields(QStringLiteral("id"));
    q.open();
    q.append();
    q.fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("ZTB"));
    q.fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("Box"));
    q.post();
    q.applyUpdates();
    c.executeDirect(QStringLiteral("COMMIT AND CHAIN"));
    ztest::RawConnection raw(s(db));
    EXPECT_EQ(raw.value("select name from authors where id='ZTB'"), "Box");

    // The own password: changed without any right on accounts.
    changepassword(c, cashier, "n3w'pw");
    EXPECT_EQ(raw.value(s(QString::fromUtf8(storedof(cashier)))),
              s(scrambletext(passwordKeyPhrase(), QStringLiteral("n3w'pw"))));
    EXPECT_TRUE(canlogin(cashier, "n3w'pw"));
    EXPECT_FALSE(canlogin(cashier, "pw"));
    EXPECT_TRUE(canlogin(admin, "adm")); // nobody else's
    {
        ztest::RawConnection fromhost;
        for (const char *h : hosts) // all three accounts took it
            EXPECT_EQ(fromhost.value("select authentication_string=password('" +
                                     s(scrambletext(passwordKeyPhrase(), QStringLiteral("n3w'pw"))) +
                                     "') from mysql.user where user='" + s(cashier) + "' and host='" + h + "'"),
                      "1")
                << h;
    }
}

TEST_F(ServerRightsTest, ACashierIsApprovedByASupervisor)
{
    QHash<QString, QString> rights = newuserrights(rules);
    rights["053004"] = "False"; // edit other users' invoices: asked for
    saveuser(conn, user(cashier, rights));
    kit::tmysqlconnection c;
    startsession(c, settings(cashier, "pw"));
    kit::SqlTransaction trans(&c);
    trans.start();
    tauthorityapproval approval(&c, &trans);
    approval.runmodal = [this](tfrmreqauhorityfo &d) {
        EXPECT_EQ(d.wtouserid->currentText(), admin); // the supervisor holds the right and "002003"
        d.btnsend->click();
        // The supervisor ticks it in his list on his own connection.
        conn.execute("update authorityrequest set approved=1, dateapproved=now() where touserid=" +
                     conn.quotestatement(admin.toUtf8()));
        conn.executeDirect(QStringLiteral("COMMIT AND CHAIN"));
        d.btncheck->click();
        EXPECT_TRUE(d.wapproved->isChecked());
        d.btnok->click();
        return int(d.result());
    };
    EXPECT_TRUE(approval.askapproval(QStringLiteral("053004"), QStringLiteral("SI-1"), cashier));
    approval.actiondone(true);
    ztest::RawConnection raw(s(db));
    EXPECT_EQ(raw.value("select concat(userid,'|',approved,done) from authorityrequest"), s(cashier) + "|11");
    // The supervisor's approval list names the requester.
    EXPECT_EQ(queryrows(c, "select c.name from authorityrequest as a left join users as c on c.id=a.userid")
                  .front()
                  .value(0),
              "Kim");
}

// Each administration right on its own gives the accounts its role (the
// account routines, or the table changes and every column of `users`),
// never accounts or grants on the server; taking it away takes the
// privileges with it (the accounts are granted anew from nothing).
TEST_F(ServerRightsTest, EachAdministrationRightGrantsAdministrationAndLosingItTakesItBack)
{
    saveuser(conn, user(cashier, newuserrights(rules)));
    for (const char *right : {"002002", "001013", "001014", "001015"}) {
        SCOPED_TRACE(right);
        QHash<QString, QString> rights = newuserrights(rules);
        rights[right] = "True";
        saveuser(conn, user(cashier, rights, cashier, std::nullopt));
        const bool users = QString::fromLatin1(right) == "002002";
        std::string g = grants(cashier);
        EXPECT_EQ(g.find("CREATE USER"), std::string::npos) << g;
        EXPECT_EQ(g.find("GRANT OPTION"), std::string::npos) << g;
        EXPECT_EQ(g.find("`createaccount`") != std::string::npos, users) << g;
        EXPECT_EQ(g.find("ALTER, CREATE TEMPORARY TABLES") != std::string::npos, !users) << g;
        {
            kit::tmysqlconnection c;
            startsession(c, settings(cashier, "pw"));
            EXPECT_EQ(fails(c, storedof(admin)), users);
        }
        rights[right] = "False";
        saveuser(conn, user(cashier, rights, cashier, std::nullopt));
        g = grants(cashier);
        EXPECT_EQ(g.find("CREATE USER"), std::string::npos) << g;
        EXPECT_EQ(g.find("GRANT OPTION"), std::string::npos) << g;
        EXPECT_EQ(g.find("ALL PRIVILEGES"), std::string::npos) << g;
        EXPECT_EQ(g.find("`createaccount`"), std::string::npos) << g;
        EXPECT_EQ(g.find("ALTER"), std::string::npos) << g;
        kit::tmysqlconnection c;
        startsession(c, settings(cashier, "pw"));
        EXPECT_TRUE(fails(c, storedof(admin)));
    }
}

// An administrator made in the users window, logged in on its own
// accounts, does all of the user work.
TEST_F(ServerRightsTest, AnAdministratorDoesAllOfTheUserWork)
{
    QHash<QString, QString> rights = newuserrights(rules);
    rights["002001"] = rights["002002"] = "True";
    saveuser(conn, user(cashier, rights));
    kit::tmysqlconnection c;
    startsession(c, settings(cashier, "pw"));
    auto setby = [this](tusersave u) {
        u.editor = cashier;
        return u;
    };
    // A new user, its password and rights changed, renamed, deleted.
    saveuser(c, setby(user(third, newuserrights(rules))));
    EXPECT_TRUE(canlogin(third, "pw"));
    QHash<QString, QString> more = newuserrights(rules);
    more["001014"] = "True";
    saveuser(c, setby(user(third, more, third, QStringLiteral("pw2"))));
    EXPECT_NE(grants(third).find("ALTER, CREATE TEMPORARY TABLES"), std::string::npos) << grants(third);
    EXPECT_EQ(grants(third).find("CREATE USER"), std::string::npos) << grants(third);
    EXPECT_TRUE(canlogin(third, "pw2"));
    saveuser(c, setby(user(renamed, newuserrights(rules), third, std::nullopt)));
    EXPECT_TRUE(canlogin(renamed, "pw2"));
    EXPECT_EQ(grants(renamed).find("ALTER"), std::string::npos) << grants(renamed);
    // Deactivated, it can not log in; active again, it can.
    tusersave off = setby(user(renamed, newuserrights(rules), renamed, std::nullopt));
    off.isactive = false;
    saveuser(c, off);
    EXPECT_FALSE(canlogin(renamed, "pw2"));
    off.isactive = true;
    saveuser(c, off);
    EXPECT_TRUE(canlogin(renamed, "pw2"));
    // A right taken away and given back takes effect at the next login.
    for (const char *value : {"False", "True"}) {
        QHash<QString, QString> rights = newuserrights(rules);
        rights["053001"] = value;
        saveuser(c, setby(user(renamed, rights, renamed, std::nullopt)));
        kit::tmysqlconnection next;
        EXPECT_EQ(startsession(next, settings(renamed, "pw2")).rights.value("053001").second, value);
    }
    deleteuser(c, renamed, cashier, false);
    EXPECT_FALSE(canlogin(renamed, "pw2"));
    ztest::RawConnection raw;
    EXPECT_EQ(raw.value("select count(*) from mysql.user where user='" + s(renamed) + "'"), "0");
    // The stored passwords are read by database administrators only.
    EXPECT_TRUE(fails(c, storedof(admin)));
    kit::tmysqlconnection dba;
    startsession(dba, settings(admin, "adm"));
    EXPECT_EQ(queryrows(dba, storedof(admin)).front().value(0), scrambletext(passwordKeyPhrase(), QStringLiteral("adm")));
    // And the own password.
    changepassword(c, cashier, "own");
    EXPECT_TRUE(canlogin(cashier, "own"));
}

// A company made by an earlier version: every user's accounts hold all of
// the company with the grant option and may create accounts, and the
// database has no password routine. It logs in and works as before.
TEST_F(ServerRightsTest, ADatabaseOfAnEarlierVersionLogsInUnchanged)
{
    ztest::RawConnection raw(s(db));
    for (const std::string &r : raw.column("select routine_name from information_schema.routines where routine_schema='" +
                                           s(db) + "' and routine_type='PROCEDURE'"))
        raw.exec("drop procedure `" + r + "`");
    const std::string stored = s(scrambletext(passwordKeyPhrase(), QStringLiteral("old")));
    raw.exec("insert into users (id,userpassword,name,description,isactive,usercreate,useredit) values ('" +
             s(cashier) + "','" + stored + "','Old','',1,'','')");
    raw.exec("insert into usersconfig (userid,userconfigrulesid,configvalues) select '" + s(cashier) +
             "',userconfigrulesid,configvalues from usersconfig where userid='" + s(admin) + "'");
    for (const char *h : hosts) {
        const std::string acct = "'" + s(cashier) + "'@'" + h + "'";
        raw.exec("create user " + acct + " identified by '" + stored + "'");
        raw.exec("grant all privileges on `" + s(db) + "`.* to " + acct + " with grant option");
        raw.exec("grant create, create user, show databases, reload, lock tables on *.* to " + acct +
                 " with grant option");
    }
    const std::string before = grants(cashier);
    kit::tmysqlconnection c;
    const tloginsession session = startsession(c, settings(cashier, "old"));
    EXPECT_EQ(session.userid, cashier);
    EXPECT_EQ(grants(cashier), before); // the login changes no account
    // The company's administrator is told what to do.
    EXPECT_TRUE(session.notices.contains("str_accountsupgrade"));
    EXPECT_FALSE(canlogin(cashier, "wrong"));
    changepassword(c, cashier, "new");
    EXPECT_TRUE(canlogin(cashier, "new"));
    EXPECT_TRUE(canlogin(admin, "adm"));
    EXPECT_FALSE(accountroutinesinstalled(c));

    // The server administrator's step brings the accounts to their roles.
    kit::tmysqlconnection server;
    connectas(server);
    ASSERT_TRUE(isserveradministrator(server));
    EXPECT_FALSE(isserveradministrator(c));
    const taccountsupgrade done = upgradeaccounts(server);
    EXPECT_TRUE(done.changed.contains(cashier)) << s(done.leftalone.join(","));
    EXPECT_TRUE(accountroutinesinstalled(server));
    const std::string after = grants(cashier);
    EXPECT_EQ(after.find("CREATE USER"), std::string::npos) << after;
    EXPECT_EQ(after.find("GRANT OPTION"), std::string::npos) << after;
    EXPECT_NE(after.find("`createaccount`"), std::string::npos) << after; // the copied rights administer
    kit::tmysqlconnection again;
    EXPECT_TRUE(startsession(again, settings(cashier, "new")).notices.isEmpty());
    changepassword(again, cashier, "newer");
    EXPECT_TRUE(canlogin(cashier, "newer"));
    EXPECT_TRUE(canlogin(admin, "adm"));
}

// A company restored or copied without its routines gets them back from
// the server administrator; a company administrator's login is told so and
// changes nothing.
TEST_F(ServerRightsTest, TheRoutinesComeBackWithTheServerAdministratorsStep)
{
    saveuser(conn, user(cashier, newuserrights(rules)));
    ztest::RawConnection raw(s(db));
    for (const std::string &r : raw.column("select routine_name from information_schema.routines where routine_schema='" +
                                           s(db) + "' and routine_type='PROCEDURE'"))
        raw.exec("drop procedure `" + r + "`");
    const std::string routines = "select count(*) from information_schema.routines where routine_schema='" + s(db) + "'";
    const std::string left = raw.value(routines);
    EXPECT_TRUE(canlogin(cashier, "pw"));
    kit::tmysqlconnection a;
    EXPECT_TRUE(startsession(a, settings(admin, "adm")).notices.contains("str_accountsupgrade"));
    EXPECT_EQ(raw.value(routines), left);
    connectas(conn);
    upgradeaccounts(conn);
    EXPECT_NE(raw.value(routines), left);
    kit::tmysqlconnection c;
    startsession(c, settings(cashier, "pw"));
    changepassword(c, cashier, "again");
    EXPECT_TRUE(canlogin(cashier, "again"));
}

// Tables the schema upgrade makes later (at any user's login) are granted
// to the users whose reading is granted table by table; `users` never is.
TEST_F(ServerRightsTest, TablesTheUpgradeMakesAreGrantedToTheUsers)
{
    saveuser(conn, user(cashier, newuserrights(rules)));
    saveuser(conn, user(third, newuserrights(rules)));
    setloginversiongate([this](kit::tmysqlconnection &c, const QString &userid, const QString &version) {
        if (userid == admin)
            c.execute("create table if not exists ztlater (id int primary key)");
        return version;
    });
    struct tgate {
        ~tgate() { setloginversiongate({}); }
    } restore;
    {
        kit::tmysqlconnection dba;
        startsession(dba, settings(admin, "adm")); // a database administrator's login upgrades
    }
    kit::tmysqlconnection c;
    startsession(c, settings(cashier, "pw"));
    EXPECT_FALSE(fails(c, "select count(*) from ztlater"));
    kit::tmysqlconnection other;
    startsession(other, settings(third, "pw"));
    EXPECT_FALSE(fails(other, "select count(*) from ztlater"));
    EXPECT_NO_THROW(other.execute("insert into ztlater (id) values (1)"));
    EXPECT_THROW(other.execute("alter table ztlater add column ztnext int"), kit::DatabaseError); // an administrator's
    // The routine grants nothing of the stored passwords.
    EXPECT_THROW(c.execute("CALL grantcompanytable('users')"), kit::DatabaseError);
    EXPECT_TRUE(fails(c, storedof(admin)));
    EXPECT_EQ(grants(cashier).find("GRANT SELECT ON `" + s(db) + "`.`users`"), std::string::npos) << grants(cashier);
}

// An older schema is brought up to date by a database administrator's
// login only; anyone else is told so and works on, nothing changed.
TEST_F(ServerRightsTest, OnlyADatabaseAdministratorsLoginUpgradesAnOlderSchema)
{
    saveuser(conn, user(cashier, newuserrights(rules)));
    ztest::RawConnection raw(s(db));
    raw.exec("update version set version='4.5.22'");
    QStringList ran;
    setloginversiongate([&ran](kit::tmysqlconnection &, const QString &userid, const QString &version) {
        ran << userid;
        return version;
    });
    struct tgate {
        ~tgate() { setloginversiongate({}); }
    } restore;
    kit::tmysqlconnection c;
    EXPECT_TRUE(startsession(c, settings(cashier, "pw")).notices.contains("str_upgradebyadmin"));
    EXPECT_TRUE(ran.isEmpty());
    kit::tmysqlconnection a;
    EXPECT_FALSE(startsession(a, settings(admin, "adm")).notices.contains("str_upgradebyadmin"));
    EXPECT_EQ(ran, QStringList{admin});
}

// The four roles, read back with SHOW GRANTS and tried from a plain
// connection with each account's own server password: what passes and what
// the server refuses.
TEST_F(ServerRightsTest, EachRoleMayDoWhatItsRoleSaysAndNothingMore)
{
    const QString pid = QString::number(::getpid());
    const QString useradmin = third, dbadmin = renamed;
    QHash<QString, QString> ua = newuserrights(rules), da = newuserrights(rules);
    ua["002002"] = "True";
    da["001015"] = "True";
    {
        ztest::RawConnection company(s(db));
        for (const char *r : {"user", "useradmin", "dbadmin", "server"})
            company.exec(std::string("create table ztdrop_") + r + " (id int)");
    }
    saveuser(conn, user(cashier, newuserrights(rules)));
    saveuser(conn, user(useradmin, ua));
    saveuser(conn, user(dbadmin, da));
    ztest::RawConnection raw;
    // Another company's account and one of the server.
    const std::string other = "ztso" + s(pid), server = "ztsv" + s(pid), spare = "ztdrop" + s(pid);
    raw.exec("create database if not exists `" + other + "`");
    raw.exec("create database if not exists `" + spare + "`");
    raw.exec("create user if not exists '" + other + "'@'%' identified by 'o'");
    raw.exec("grant select on `" + other + "`.* to '" + other + "'@'%'");
    raw.exec("create user if not exists '" + server + "'@'%' identified by 'v'");
    raw.exec("grant reload on *.* to '" + server + "'@'%'");
    struct tcleanup {
        std::string other, server, spare, pid;
        ~tcleanup()
        {
            ztest::RawConnection r;
            r.exec("drop database if exists `" + other + "`");
            r.exec("drop database if exists `" + spare + "`");
            for (const std::string &u : {other, server, "ztnew" + pid})
                r.exec("drop user if exists '" + u + "'@'%'");
        }
    } cleanup{other, server, spare, s(pid)};

    const std::string g0 = grants(cashier), g1 = grants(useradmin), g2 = grants(dbadmin);
    for (const std::string *g : {&g0, &g1, &g2}) {
        const std::string table = g == &g2 ? "SELECT, INSERT, UPDATE, DELETE, DROP ON `" : "SELECT, INSERT, UPDATE, DELETE ON `";
        EXPECT_EQ(g->find("GRANT OPTION"), std::string::npos) << *g;
        EXPECT_EQ(g->find("CREATE USER"), std::string::npos) << *g;
        EXPECT_EQ(g->find(" ON *.* TO") , g->find("GRANT USAGE ON *.* TO") + 11) << *g; // nothing server-wide
        EXPECT_NE(g->find(table + s(db) + "`.`authors`"), std::string::npos) << *g;
        EXPECT_NE(g->find("`changeownpassword`"), std::string::npos) << *g;
    }
    EXPECT_EQ(g0.find("`createaccount`"), std::string::npos) << g0;
    EXPECT_NE(g1.find("`createaccount`"), std::string::npos) << g1;
    EXPECT_EQ(g2.find("`createaccount`"), std::string::npos) << g2;
    EXPECT_EQ(g1.find("ALTER"), std::string::npos) << g1;
    EXPECT_NE(g2.find("ALTER, CREATE TEMPORARY TABLES"), std::string::npos) << g2;

    struct trole {
        const char *name;
        QString user, password; // the server account and its password
    };
    const auto &sp = ztest::serverParams();
    const std::vector<trole> roles = {
        {"user", cashier, scrambletext(passwordKeyPhrase(), QStringLiteral("pw"))},
        {"useradmin", useradmin, scrambletext(passwordKeyPhrase(), QStringLiteral("pw"))},
        {"dbadmin", dbadmin, scrambletext(passwordKeyPhrase(), QStringLiteral("pw"))},
        {"server", QString::fromStdString(sp.user), QString::fromStdString(sp.password)},
    };
    struct tcase {
        const char *what;
        std::string sql; // %r: the role's name
        bool passes[4];  // user, user administrator, database administrator, server administrator
    };
    const std::vector<tcase> cases = {
        // The company's own for its users, a spare one for the server's.
        {"DROP DATABASE", "drop database `%d`", {false, false, false, true}},
        {"DROP TABLE", "drop table ztdrop_%r", {false, false, true, true}},
        {"ALTER TABLE", "alter table authors add column ztcol_%r int", {false, false, true, true}},
        {"CREATE TABLE", "create table ztnew_%r (id int)", {false, false, true, true}},
        {"UPDATE usersconfig", "update usersconfig set configvalues=configvalues where userid='nobody'",
         {false, false, true, true}},
        {"DELETE from users", "delete from users where id='nobody'", {false, false, true, true}},
        {"ALTER USER of another company", "alter user '" + other + "'@'%' identified by 'x'", {false, false, false, true}},
        {"SET PASSWORD of another company", "set password for '" + other + "'@'%' = password('x')",
         {false, false, false, true}},
        {"ALTER USER of the server", "alter user '" + server + "'@'%' identified by 'x'", {false, false, false, true}},
        {"SET PASSWORD of the server", "set password for '" + server + "'@'%' = password('x')",
         {false, false, false, true}},
        {"CREATE USER", "create user 'ztnew" + s(pid) + "'@'%' identified by 'x'", {false, false, false, true}},
        {"GRANT", "grant select on `" + s(db) + "`.`authors` to '" + other + "'@'%'", {false, false, false, true}},
    };
    for (size_t r = 0; r < roles.size(); ++r) {
        SCOPED_TRACE(roles[r].name);
        kit::tmysqlconnection c;
        connectas(c, r == 3 ? QString() : roles[r].user, roles[r].password);
        for (const tcase &k : cases) {
            SCOPED_TRACE(k.what);
            std::string sql = k.sql;
            if (const size_t at = sql.find("%r"); at != std::string::npos)
                sql.replace(at, 2, roles[r].name);
            if (const size_t at = sql.find("%d"); at != std::string::npos)
                sql.replace(at, 2, r == 3 ? spare : s(db));
            bool passed = true;
            try {
                c.execute(QByteArray::fromStdString(sql));
            } catch (const kit::DatabaseError &) {
                passed = false;
            }
            EXPECT_EQ(passed, k.passes[r]) << sql;
        }
        // SHOW DATABASES passes for all, and shows another company's only
        // to the server administrator.
        bool seen = false;
        for (const QStringList &d : queryrows(c, "show databases"))
            seen = seen || d.value(0).toStdString() == other;
        EXPECT_EQ(seen, r == 3);
    }
    EXPECT_EQ(raw.value("select count(*) from information_schema.schemata where schema_name='" + s(db) + "'"), "1");
}

// A name that another company's user has is refused when a company's
// administrator creates it, naming the conflict; odd names and passwords
// give a clear refusal or exactly that account, never another statement.
TEST_F(ServerRightsTest, NamesOfOtherCompaniesAndOddInputAreRefusedOrKeptExactly)
{
    const QString pid = QString::number(::getpid());
    const QString otherdb = "ztsb" + pid, otheradmin = "ztsba" + pid;
    ztest::createcompany(otherdb, otheradmin, QStringLiteral("bdm"));
    struct tcleanup {
        QString db, admin;
        ~tcleanup()
        {
            ztest::RawConnection r;
            r.exec("drop database if exists `" + db.toStdString() + "`");
            for (const QString &u : {admin, routinesaccount(db)})
                for (const char *h : {"localhost", "127.0.0.1", "%"})
                    r.exec("drop user if exists '" + u.toStdString() + "'@'" + h + "'");
        }
    } cleanup{otherdb, otheradmin};
    saveuser(conn, user(cashier, newuserrights(rules)));

    tloginsettings b = settings(otheradmin, "bdm");
    b.database = otherdb;
    kit::tmysqlconnection cb;
    startsession(cb, b);
    try {
        tusersave u = user(cashier, newuserrights(rules));
        u.editor = otheradmin;
        saveuser(cb, u);
        ADD_FAILURE() << "another company's name was taken";
    } catch (const tuserrefusal &r) {
        EXPECT_EQ(r.key(), "str_accountothercompany");
        EXPECT_NE(r.detail().indexOf(db), -1) << s(r.detail());
        EXPECT_NE(r.detail().indexOf(cashier), -1) << s(r.detail());
    }
    ztest::RawConnection rawb(s(otherdb));
    EXPECT_EQ(rawb.value("select count(*) from users where id='" + s(cashier) + "'"), "0");
    EXPECT_TRUE(canlogin(cashier, "pw")); // A's user is untouched
    // Nor may B rename its own user to A's name, nor delete a row it adds
    // for A's name.
    EXPECT_THROW(deleteuser(cb, cashier, otheradmin, false), tuserrefusal);
    EXPECT_TRUE(canlogin(cashier, "pw"));

    const QString password = QStringLiteral("p'w\\\"x`");
    ztest::RawConnection raw;
    for (const QString &name : {QStringLiteral("zq'") + pid, QStringLiteral("zb`") + pid, QStringLiteral("zp%") + pid,
                                QStringLiteral("zu_") + pid, QStringLiteral("zl") + pid + QString(16, 'x')}) {
        SCOPED_TRACE(s(name));
        const std::string qname = s(QString(name).replace("'", "''"));
        try {
            saveuser(conn, user(name, newuserrights(rules), {}, password));
        } catch (const tuserrefusal &r) {
            EXPECT_EQ(raw.value("select count(*) from mysql.global_priv where user='" + qname + "'"), "0");
            continue;
        }
        EXPECT_LE(name.size(), 16);
        EXPECT_EQ(raw.value("select count(*) from mysql.global_priv where user='" + qname + "'"), "3");
        EXPECT_TRUE(canlogin(name, password));
        deleteuser(conn, name, admin, false);
        EXPECT_EQ(raw.value("select count(*) from mysql.global_priv where user='" + qname + "'"), "0");
    }
    // Nothing else came or went: the company still logs in.
    EXPECT_TRUE(canlogin(admin, "adm"));
    EXPECT_TRUE(canlogin(cashier, "pw"));
}

} // namespace
