// The server accounts of a company's users hold their role and nothing
// more: every user reads and writes the company's data, user
// administrators also run the company's account routines, database
// administrators also change its tables, clear its audit trail and read
// the stored passwords (which are the accounts' passwords) through the
// company's routine; nothing of a company role reaches
// another database, another company's accounts or the server's. The grants
// are read back with SHOW GRANTS as the server's administrator, and the
// accounts are used through the program's own connection and routines.
#include "admin/createdb.h"
#include "admin/cutoff.h"
#include "admin/logincore.h"
#include "admin/sessiontools.h"
#include "admin/sqlbackup.h"
#include "admin/sqlconsole.h"
#include "admin/userrights.h"
#include "app/scramble.h"
#include "dataentry/frmreqauhority.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/widgets/dbeditors.h"
#include "support/newcompany.h"
#include "support/testdb.h"
#include "support/userlogin.h"
#include "support/testpaths.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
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
    // Whether the user logs in to `database` and reads its data there.
    bool logsinto(const QString &id, const QString &password, const QString &database) const
    {
        tloginsettings t = settings(id, password);
        t.database = database;
        kit::tmysqlconnection c;
        try {
            startsession(c, t);
            return !fails(c, "select count(*) from authors");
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
    // The logins below run the gate the program installs.
    ztest::ProgramLogin programlogin;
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
        // The supervisor ticks it in his list on his own connection: the
        // approval is the company's routine's.
        const auto sent = queryrows(conn, "select id from authorityrequest where touserid=" +
                                              conn.quotestatement(admin.toUtf8()));
        EXPECT_EQ(sent.size(), 1u);
        for (const QStringList &r : sent)
            approverequest(conn, r.value(0).toLongLong(), true, QDateTime::currentDateTime(), false);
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
// account routines, or the table changes and the stored passwords through
// the company's routine),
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
        // Each right its own role: the restore right ("001014") none, as
        // the restore runs as the server administrator.
        const QString id = QString::fromLatin1(right);
        const bool users = id == "002002", tables = id == "001015", passwords = tables || id == "001013";
        std::string g = grants(cashier);
        EXPECT_EQ(g.find("CREATE USER"), std::string::npos) << g;
        EXPECT_EQ(g.find("GRANT OPTION"), std::string::npos) << g;
        EXPECT_EQ(g.find("`createaccount`") != std::string::npos, users) << g;
        EXPECT_EQ(g.find("ALTER, CREATE TEMPORARY TABLES") != std::string::npos, tables) << g;
        {
            // The stored passwords: never from the table, through the
            // company's routine for the backup and the SQL console.
            kit::tmysqlconnection c;
            startsession(c, settings(cashier, "pw"));
            EXPECT_TRUE(fails(c, storedof(admin)));
            EXPECT_EQ(fails(c, "call companyuserpasswords()"), !passwords);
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
        EXPECT_TRUE(fails(c, "call companyuserpasswords()"));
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
    more["001015"] = "True";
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
    // The stored passwords are read by database administrators only,
    // through the company's routine.
    EXPECT_TRUE(fails(c, storedof(admin)));
    kit::tmysqlconnection dba;
    startsession(dba, settings(admin, "adm"));
    EXPECT_TRUE(fails(dba, storedof(admin)));
    EXPECT_EQ(storeduserpasswords(dba).value(admin), scrambletext(passwordKeyPhrase(), QStringLiteral("adm")));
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
    // A stand-in gate: what the hook's caller does with the tables a gate
    // makes is tested here, not the program's gate.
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
    // A stand-in gate: for whom the login calls the gate's hook is tested
    // here, not the program's gate.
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
            ztest::cleanly([&] {
                ztest::RawConnection r;
                r.exec("drop database if exists `" + other + "`");
                r.exec("drop database if exists `" + spare + "`");
                for (const std::string &u : {other, server, "ztnew" + pid})
                    r.exec("drop user if exists '" + u + "'@'%'");
            });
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
            ztest::cleanly([&] {
                ztest::RawConnection r;
                r.exec("drop database if exists `" + db.toStdString() + "`");
                for (const QString &u : {admin, routinesaccount(db)})
                    for (const char *h : {"localhost", "127.0.0.1", "%"})
                        r.exec("drop user if exists '" + u.toStdString() + "'@'" + h + "'");
            });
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

namespace {

// The statement run as the connection's account: passes or is refused.
bool passes(kit::tmysqlconnection &c, const std::string &sql)
{
    try {
        queryrows(c, QByteArray::fromStdString(sql));
        return true;
    } catch (const kit::DatabaseError &) {
        return false;
    }
}

// A change file's statements on users and their rights are carried out
// through the account routines only in the forms those express; every
// other form is refused rather than run as it stands.
TEST(UserStatements, OnlyTheFormsTheRoutinesCarryOutAreRead)
{
    using k = tuserstatement;
    struct {
        const char *sql;
        std::optional<k::tkind> kind; // none: refused
        const char *first;            // setrights: "user right value"; users: "column=value" of the first
    } const cases[] = {
        {"insert into usersconfig (userid,userconfigrulesid,configvalues) values ('kim','001003','it''s'),"
         "('lee','002002','True') on duplicate key update configvalues=values(configvalues)",
         k::setrights, "kim 001003 it's"},
        {"INSERT INTO `usersconfig` (configvalues, userid, userconfigrulesid) VALUES ('a\\'b', 'kim', '001003');",
         k::setrights, "kim 001003 a'b"},
        {"update usersconfig set configvalues='False' where userconfigrulesid='002002' and userid='kim'",
         k::setrights, "kim 002002 False"},
        {"insert into users (id,userpassword,name,isactive,usercreate) values ('new','ab12','New',0,'kim')",
         k::newusers, "name=New"},
        {"update users set name='Lee', isactive=0 where id='kim'", k::edituser, "name=Lee"},
        // Renames, deletions, other columns, expressions, sub-queries.
        {"update users set id='other' where id='kim'", std::nullopt, ""},
        {"delete from usersconfig where userid='kim'", std::nullopt, ""},
        {"delete from users where id='kim'", std::nullopt, ""},
        {"update usersconfig set configvalues='True' where userid like 'k%'", std::nullopt, ""},
        {"update usersconfig set configvalues='True' where userid='kim' or 1=1", std::nullopt, ""},
        {"update usersconfig set configvalues='True' where userid='kim' and userconfigrulesid='002002' or 1=1",
         std::nullopt, ""},
        {"update usersconfig set configvalues=concat(configvalues,'x') where userid='kim' and "
         "userconfigrulesid='001003'",
         std::nullopt, ""},
        {"update usersconfig set configvalues='True', userid='x' where userid='kim' and userconfigrulesid='002002'",
         std::nullopt, ""},
        {"update usersconfig set configvalues='True' where userid='kim'", std::nullopt, ""},
        {"insert into usersconfig (userid,userconfigrulesid,configvalues) select id,'002002','True' from users",
         std::nullopt, ""},
        {"insert into usersconfig (id,userid,userconfigrulesid,configvalues) values (1,'a','002002','True')",
         std::nullopt, ""},
        {"insert into usersconfig (userid,userconfigrulesid,configvalues) values ('a','002002','True') "
         "on duplicate key update userid='x'",
         std::nullopt, ""},
        {"insert into users (id,userpassword) values ('x',NULL)", std::nullopt, ""},
        {"insert into users (name) values ('x')", std::nullopt, ""},
        {"insert into users (id,name) values ('a','b','c')", std::nullopt, ""},
        {"update users set userpassword='ab' where id='kim' and name='Kim'", std::nullopt, ""},
        {"update users set name='x' where id='kim' -- and more", std::nullopt, ""},
        // Table names count by case, as on the server: another table.
        {"insert into usersconfiG (useriD,userconfigrulesid,configvalues) values ('kim','002002','True') "
         "on duplicate key update configvalues=values(configvalues)",
         std::nullopt, ""},
        {"update Users set name='Lee' where id='kim'", std::nullopt, ""},
        {"update `users` set name='Lee' where ID='kim'", k::edituser, "name=Lee"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        QString problem;
        const tuserstatement st = readuserstatement(QString::fromUtf8(c.sql), problem);
        EXPECT_EQ(problem.isEmpty(), c.kind.has_value()) << problem.toStdString();
        if (!c.kind || !problem.isEmpty())
            continue;
        EXPECT_EQ(st.kind, *c.kind);
        QString first;
        if (st.kind == k::setrights) {
            ASSERT_FALSE(st.rights.empty());
            first = st.rights.front().user + ' ' + st.rights.front().right + ' ' + st.rights.front().value;
            EXPECT_EQ(st.onlystored, QString::fromUtf8(c.sql).startsWith("update"));
        } else {
            ASSERT_FALSE(st.users.empty());
            first = QStringLiteral("name=") + st.users.front().value("name");
        }
        EXPECT_EQ(first, QString::fromUtf8(c.first));
    }
}

} // namespace

// With any SQL client and the own server password, no company role sets an
// approval, clears the audit trail or reads a stored password; the
// requester still writes the request and marks it done, everyone adds to
// the audit trail, and only a database administrator clears it and reads
// the stored passwords, through the company's routine.
TEST_F(ServerRightsTest, NoRoleApprovesClearsTheAuditTrailOrReadsPasswordsButAsItsRoleSays)
{
    const QString useradmin = third, dbadmin = renamed;
    QHash<QString, QString> ua = newuserrights(rules), da = newuserrights(rules);
    ua["002002"] = "True";
    da["001015"] = "True";
    saveuser(conn, user(cashier, newuserrights(rules)));
    saveuser(conn, user(useradmin, ua));
    saveuser(conn, user(dbadmin, da));
    const QString pw = scrambletext(passwordKeyPhrase(), QStringLiteral("pw"));
    const std::vector<std::pair<const char *, QString>> roles = {
        {"user", cashier}, {"useradmin", useradmin}, {"dbadmin", dbadmin}};
    struct tcase {
        const char *what;
        std::string sql; // %u: the role's user, %i: the id of a request to the administrator
        bool passes[3];  // user, user administrator, database administrator
    };
    const std::vector<tcase> cases = {
        {"a request", "insert into authorityrequest (userid,touserid,kind,reference,done) values ('%u','" + s(admin) +
                          "','053004','R-%u',0)",
         {true, true, true}},
        {"a request written with its approval",
         "insert into authorityrequest (userid,touserid,kind,reference,approved) values ('%u','" + s(admin) +
             "','053004','A-%u',1)",
         {false, false, true}},
        {"the request done", "update authorityrequest set done=1 where id=%i", {true, true, true}},
        {"the request approved", "update authorityrequest set approved=1 where id=%i", {false, false, true}},
        {"the approval time", "update authorityrequest set dateapproved=now() where id=%i", {false, false, true}},
        {"the request redirected", "update authorityrequest set reference='other' where id=%i", {false, false, true}},
        {"an audit row", "insert into logtransactions (userid,summary) values ('%u','by hand')", {true, true, true}},
        {"a change log row", "insert into general_log (user_host,argument) values ('%u','by hand')",
         {true, true, true}},
        {"audit rows rewritten", "update logtransactions set summary='' where userid='%u'", {false, false, true}},
        {"audit rows deleted", "delete from logtransactions where userid='%u'", {false, false, true}},
        {"change log rows rewritten", "update general_log set argument='' where user_host='%u'", {false, false, true}},
        {"change log rows deleted", "delete from general_log where user_host='%u'", {false, false, true}},
        {"the change log emptied", "truncate table general_log", {false, false, true}},
        {"the stored passwords", "select userpassword from users", {false, false, false}},
        {"every column of users", "select * from users", {false, false, false}},
        {"users found by their password", "select id from users where userpassword<>''", {false, false, false}},
        {"the stored passwords through the routine", "call companyuserpasswords()", {false, false, true}},
        {"the users without their passwords", "select id, name from users", {true, true, true}},
        // The routines, whose text holds the company's databases.
        {"a routine made", "create procedure ztmade_%u() begin end", {false, false, false}},
        {"a routine replaced", "create or replace procedure approverequest() begin end", {false, false, false}},
        {"a routine dropped", "drop procedure companyuserpasswords", {false, false, false}},
        {"a function dropped", "drop function zcompanychain", {false, false, false}},
    };
    ztest::RawConnection raw(s(db));
    raw.exec("insert into authorityrequest (userid,touserid,kind,reference) values ('" + s(cashier) + "','" +
             s(admin) + "','053004','SI-9')");
    const std::string request = raw.value("select max(id) from authorityrequest");
    for (size_t r = 0; r < roles.size(); ++r) {
        SCOPED_TRACE(roles[r].first);
        kit::tmysqlconnection c;
        connectas(c, roles[r].second, pw);
        for (const tcase &k : cases) {
            SCOPED_TRACE(k.what);
            std::string sql = k.sql;
            for (size_t at; (at = sql.find("%u")) != std::string::npos;)
                sql.replace(at, 2, s(roles[r].second));
            for (size_t at; (at = sql.find("%i")) != std::string::npos;)
                sql.replace(at, 2, request);
            EXPECT_EQ(passes(c, sql), k.passes[r]) << sql;
        }
    }
    // What the cashier could not write is as it was.
    EXPECT_EQ(raw.value("select count(*) from authorityrequest where reference='A-" + s(cashier) + "'"), "0");
    // The database administrator's backup reads every stored password.
    kit::tmysqlconnection c;
    connectas(c, dbadmin, pw);
    const QHash<QString, QString> stored = storeduserpasswords(c);
    EXPECT_EQ(stored.value(cashier), pw);
    EXPECT_EQ(stored.value(admin), scrambletext(passwordKeyPhrase(), QStringLiteral("adm")));
}

// An approval goes through the company's routine only: for a request to the
// caller, from a caller who holds the right to approve ("002003").
TEST_F(ServerRightsTest, OnlyTheAddresseeWhoMayApproveApprovesARequest)
{
    QHash<QString, QString> approver = newuserrights(rules);
    approver["002003"] = "True";
    approver["053004"] = "True"; // the right the requests ask for
    QHash<QString, QString> clerk = newuserrights(rules);
    clerk["002003"] = "False";
    saveuser(conn, user(cashier, clerk));
    saveuser(conn, user(third, approver));
    ztest::RawConnection raw(s(db));
    auto request = [&raw](const QString &to) {
        raw.exec("insert into authorityrequest (userid,touserid,kind,reference) values ('x','" + s(to) +
                 "','053004','R')");
        return raw.value("select max(id) from authorityrequest").c_str() + std::string();
    };
    struct tcase {
        const char *what;
        QString caller, to;
        const char *refusal; // empty: approved
    };
    const std::vector<tcase> cases = {
        {"the addressee with the right", third, third, ""},
        {"a request to someone else", third, admin, "str_approvalnotyours"},
        {"the addressee without the right", cashier, cashier, "str_approvalnoright"},
        {"the company's administrator", admin, admin, ""},
    };
    const QDateTime stamp(QDate(2026, 5, 1), QTime(10, 0));
    for (const tcase &k : cases) {
        SCOPED_TRACE(k.what);
        const std::string id = request(k.to);
        kit::tmysqlconnection c;
        startsession(c, settings(k.caller, k.caller == admin ? "adm" : "pw"));
        try {
            approverequest(c, std::stoll(id), true, stamp, false);
            EXPECT_STREQ(k.refusal, "");
        } catch (const tuserrefusal &e) {
            EXPECT_EQ(s(e.key()), k.refusal);
        }
        EXPECT_EQ(raw.value("select concat(approved,'|',ifnull(dateapproved,'-')) from authorityrequest where id=" +
                            id),
                  *k.refusal ? "0|-" : "1|2026-05-01 10:00:00");
    }
}

// A database administrator's backup holds the stored passwords (read
// through the company's routine), is readable by its owner only, also when
// it replaces an older file, and restores a company whose users log in.
TEST_F(ServerRightsTest, ABackupIsPrivateAndRestoresACompanyWhoseUsersLogIn)
{
    QHash<QString, QString> da = newuserrights(rules);
    da["001013"] = "True";
    saveuser(conn, user(cashier, newuserrights(rules)));
    saveuser(conn, user(renamed, da, {}, QStringLiteral("it's")));
    conn.executeDirect(QStringLiteral("COMMIT"));
    ztest::RawConnection raw(s(db));
    const std::string stored = raw.value("select group_concat(concat(id,'=',userpassword) order by id) from users");

    QTemporaryDir dir;
    const QString file = dir.path() + "/backup.sql";
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("an older backup");
        old.close();
        ::chmod(file.toLocal8Bit().constData(), 0644);
    }
    {
        kit::tmysqlconnection c;
        startsession(c, settings(renamed, "it's"));
        backupdatabase(c, {file, true, true});
    }
    struct ::stat st {};
    ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_TRUE(in.readAll().contains(scrambletext(passwordKeyPhrase(), QStringLiteral("pw")).toUtf8()));

    // The company lost, and restored by the server administrator.
    conn.close();
    kit::tmysqlconnection server;
    connectas(server);
    raw.exec("drop database `" + s(db) + "`");
    restoredatabase(server, file, db, false);
    EXPECT_EQ(takeinrestoredcompany(server), QStringList());
    EXPECT_EQ(ztest::RawConnection(s(db)).value(
                  "select group_concat(concat(id,'=',userpassword) order by id) from users"),
              stored);
    const std::vector<std::pair<QString, const char *>> users = {{cashier, "pw"}, {renamed, "it's"}, {admin, "adm"}};
    for (const auto &[id, password] : users)
        EXPECT_TRUE(logsinto(id, password, db)) << s(id);

    // Under a new name beside it: a company of its own, whatever its company
    // name says; the accounts stay with the company they were made for.
    const QString pid = QString::number(::getpid());
    const QString copy = "ztsrc" + pid;
    struct tcleanup {
        QStringList dbs;
        ~tcleanup()
        {
            ztest::cleanly([&] {
                ztest::RawConnection r;
                for (const QString &d : dbs) {
                    r.exec("drop database if exists `" + s(d) + "`");
                    r.exec("drop user if exists '" + s(routinesaccount(d)) + "'@'localhost'");
                }
            });
        }
    } cleanup{{copy}};
    restoredatabase(server, file, copy, false);
    const QStringList others = takeinrestoredcompany(server);
    EXPECT_EQ(others.size(), 3) << s(others.join(" "));
    EXPECT_TRUE(others.join(" ").contains(cashier + " (" + db + ")")) << s(others.join(" "));
    for (const auto &[id, password] : users) {
        EXPECT_FALSE(logsinto(id, password, copy)) << s(id);
        EXPECT_TRUE(logsinto(id, password, db)) << s(id);
    }
}

// A table the database administrator makes in the SQL console is granted
// to the company's users by their roles at once: the administrator can
// read, write and drop it, a cashier read and write it; the database itself
// stays out of the administrator's reach.
TEST_F(ServerRightsTest, ATableMadeInTheConsoleIsGrantedAndCanBeDroppedAgain)
{
    QHash<QString, QString> da = newuserrights(rules);
    da["001015"] = "True";
    saveuser(conn, user(cashier, newuserrights(rules)));
    saveuser(conn, user(renamed, da));
    kit::tmysqlconnection c, k;
    startsession(c, settings(renamed, "pw"));
    EXPECT_TRUE(runsqlscript(c, "create table ztconsole (id int);\ninsert into ztconsole values (1)", renamed).ok());
    c.executeDirect(QStringLiteral("COMMIT"));
    startsession(k, settings(cashier, "pw"));
    EXPECT_EQ(queryrows(k, "select count(*) from ztconsole").front().value(0), "1");
    EXPECT_FALSE(fails(k, "insert into ztconsole values (2)"));
    EXPECT_TRUE(fails(k, "drop table ztconsole"));
    k.executeDirect(QStringLiteral("COMMIT"));
    const tscriptrun drop = runsqlscript(c, "drop table ztconsole", renamed);
    EXPECT_TRUE(drop.ok()) << s(drop.error);
    EXPECT_FALSE(runsqlscript(c, "drop database `" + db + "`", renamed).ok());
    EXPECT_EQ(ztest::RawConnection().value("select count(*) from information_schema.tables where table_schema='" +
                                           s(db) + "' and table_name='ztconsole'"),
              "0");
}

// A year cut off into a new database is the same company: its users log in
// to both databases with their own passwords and roles, an administrator's
// change in one leaves the accounts' grants on the other, and the name of
// one of its users stays refused to another company.
TEST_F(ServerRightsTest, TheCutOffsUsersLogInToBothYearsOfTheirCompany)
{
    const QString next = db + "n";
    struct tcleanup {
        QString db;
        ~tcleanup()
        {
            ztest::cleanly([&] {
                ztest::RawConnection r;
                r.exec("drop database if exists `" + s(db) + "`");
                r.exec("drop user if exists '" + s(routinesaccount(db)) + "'@'localhost'");
            });
        }
    } cleanup{next};
    QHash<QString, QString> ua = newuserrights(rules);
    ua["002002"] = "True";
    saveuser(conn, user(cashier, newuserrights(rules)));
    saveuser(conn, user(third, ua));
    conn.executeDirect(QStringLiteral("COMMIT"));
    {
        kit::tmysqlconnection server;
        connectas(server);
        tcutoffsettings cut;
        cut.database = next;
        cut.userid = admin;
        cutoffdatabase(server, cut);
    }
    for (const QString &d : {db, next})
        for (const auto &[id, password] : {std::pair{cashier, "pw"}, {third, "pw"}, {admin, "adm"}}) {
            SCOPED_TRACE(s(d + " " + id));
            EXPECT_TRUE(logsinto(id, password, d));
        }
    EXPECT_NE(grants(cashier).find("`" + s(next) + "`.`authors`"), std::string::npos) << grants(cashier);

    // The user administrator of the new year changes the cashier there: the
    // old year keeps its grants.
    tloginsettings t = settings(third, "pw");
    t.database = next;
    kit::tmysqlconnection c;
    startsession(c, t);
    QHash<QString, QString> more = newuserrights(rules);
    more["001015"] = "True";
    tusersave u = user(cashier, more, cashier, QStringLiteral("pw2"));
    u.editor = third;
    saveuser(c, u);
    EXPECT_TRUE(logsinto(cashier, "pw2", next));
    EXPECT_TRUE(logsinto(cashier, "pw2", db));
    EXPECT_NE(grants(cashier).find("`" + s(db) + "`.`authors`"), std::string::npos) << grants(cashier);

    // Another company's administrator is refused the name.
    const QString pid = QString::number(::getpid());
    const QString otherdb = "ztsro" + pid, otheradmin = "ztsq" + pid;
    struct tother {
        QString db, admin;
        ~tother()
        {
            ztest::RawConnection r;
            r.exec("drop database if exists `" + s(db) + "`");
            for (const char *h : hosts)
                r.exec("drop user if exists '" + s(admin) + "'@'" + h + "'");
            r.exec("drop user if exists '" + s(routinesaccount(db)) + "'@'localhost'");
        }
    } other{otherdb, otheradmin};
    ztest::createcompany(otherdb, otheradmin, QStringLiteral("adm"));
    tloginsettings o = settings(otheradmin, "adm");
    o.database = otherdb;
    kit::tmysqlconnection oc;
    startsession(oc, o);
    tusersave taken = user(cashier, newuserrights(rules));
    taken.editor = otheradmin;
    try {
        saveuser(oc, taken);
        ADD_FAILURE();
    } catch (const tuserrefusal &e) {
        EXPECT_EQ(s(e.key()), "str_accountothercompany");
    }
    EXPECT_TRUE(logsinto(cashier, "pw2", db));
}
