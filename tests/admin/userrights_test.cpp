// Users, rights and server accounts, driven as the company's first user
// (the administrator a new database is created with).
#include "admin/createdb.h"
#include "admin/logincore.h"
#include "admin/userrights.h"
#include "app/scramble.h"
#include "kit/db/mysqlconnection.h"
#include "support/newcompany.h"
#include "support/qtprint.h"
#include "support/testdb.h"
#include "support/userlogin.h"
#include "support/testpaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(RightsTree, SectionsAreRunsOfOneNameAndMissingValuesTakeTheDefault)
{
    const std::vector<trightrule> rules{{"001001", "System", "Open", 0, "True"},
                                        {"001002", "System", "Start window", 1, ""},
                                        {"002001", "Users", "List users", 0, "False"},
                                        {"003001", "System", "Divisions", 1, "A;B"}};
    const auto tree = buildrightstree(rules, {{"001002", "tfrmsalesfo"}, {"002001", "True"}});
    ASSERT_EQ(tree.size(), 3u); // "System" twice: its ids are not consecutive
    struct {
        size_t section;
        const char *caption;
        size_t children;
    } const sections[] = {{0, "System", 2}, {1, "Users", 1}, {2, "System", 1}};
    for (const auto &s : sections) {
        EXPECT_EQ(tree[s.section].caption, s.caption);
        EXPECT_EQ(tree[s.section].valuetype, -1);
        EXPECT_EQ(tree[s.section].children.size(), s.children);
    }
    const auto values = treevalues(tree);
    EXPECT_EQ(values.size(), 4);
    EXPECT_EQ(values.value("001001"), "True");        // default
    EXPECT_EQ(values.value("001002"), "tfrmsalesfo"); // stored
    EXPECT_EQ(values.value("002001"), "True");
    EXPECT_EQ(values.value("003001"), "A;B");
    // A copy from a user lacking a right gives that right's default.
    const auto copied = copyrights(rules, {{"002001", "True"}});
    EXPECT_EQ(copied.size(), 4);
    EXPECT_EQ(copied.value("003001"), "A;B");
    EXPECT_EQ(copied.value("002001"), "True");
}

TEST(RightsTree, DoubleClickToggleAndPickers)
{
    const std::pair<const char *, const char *> toggles[] = {{"True", "False"}, {"False", "True"}, {"", "True"},
                                                             {"yes", "True"}};
    for (const auto &[from, to] : toggles)
        EXPECT_EQ(toggledright(from), to) << from;
    EXPECT_EQ(rightpicker("003001").kind, trightpickerkind::list);
    EXPECT_EQ(rightpicker("003001").listkind, "division");
    EXPECT_EQ(rightpicker("005001").kind, trightpickerkind::single);
    EXPECT_EQ(rightpicker("005001").listkind, "currencies");
    EXPECT_EQ(rightpicker("023002").kind, trightpickerkind::customer);
    EXPECT_EQ(rightpicker("001002").kind, trightpickerkind::menuentry);
    EXPECT_EQ(rightpicker("999999").kind, trightpickerkind::none);
}

void createcompany(const QString &db, const QString &admin) { ztest::createcompany(db, admin, QStringLiteral("adm")); }

tloginsettings loginsettings(const QString &db, const QString &user, const QString &password)
{
    const auto &sp = ztest::serverParams();
    tloginsettings s;
    s.server = QString::fromStdString(sp.host);
    s.port = static_cast<int>(sp.port);
    s.user = user;
    s.password = password;
    s.database = db;
    return s;
}

class UserRightsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = QStringLiteral("ztusr%1").arg(::getpid());
        admin = QStringLiteral("zta%1").arg(::getpid());
        other = QStringLiteral("ztb%1").arg(::getpid());
        renamed = QStringLiteral("ztc%1").arg(::getpid());
        createcompany(db, admin);
        startsession(conn, settings(admin, "adm"));
        rules = readrightrules(conn);
        ASSERT_FALSE(rules.empty());
    }
    void TearDown() override
    {
        conn.close();
        ztest::RawConnection raw;
        raw.exec("drop database if exists `" + db.toStdString() + "`");
        raw.exec("drop user if exists 'zomrel_routines_" + db.toStdString() + "'@'localhost'");
        for (const QString &u : {admin, other, renamed})
            for (const char *h : {"localhost", "127.0.0.1", "%"})
                raw.exec("drop user if exists '" + u.toStdString() + "'@'" + h + "'");
    }
    tloginsettings settings(const QString &user, const QString &password) { return loginsettings(db, user, password); }
    // The hosts at which the server holds an account of user.
    std::vector<std::string> accounts(const QString &user)
    {
        ztest::RawConnection raw;
        return raw.column("select host from mysql.user where user='" + user.toStdString() + "' order by host");
    }
    tusersave newuser(const QString &id, const QString &password)
    {
        tusersave s;
        s.id = id;
        s.name = "Anna";
        s.description = "it's \"quoted\"";
        s.password = password;
        s.rights = copyrights(rules, {});
        s.editor = admin;
        return s;
    }
    bool canlogin(const QString &user, const QString &password)
    {
        kit::tmysqlconnection c;
        try {
            startsession(c, settings(user, password));
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }
    QString db, admin, other, renamed;
    ztest::ProgramLogin programlogin; // the logins run the program's gate
    kit::tmysqlconnection conn;
    std::vector<trightrule> rules;
};

const std::vector<std::string> threehosts{"%", "127.0.0.1", "localhost"};

TEST_F(UserRightsTest, ANewUserGetsItsAccountsEveryRightAndLogsIn)
{
    tusersave s = newuser(other, "p'w\\1");
    s.rights["001007"] = "True";
    saveuser(conn, s);
    EXPECT_EQ(accounts(other), threehosts);
    ztest::RawConnection raw(db.toStdString());
    const QString stored = scrambletext(passwordKeyPhrase(), QStringLiteral("p'w\\1"));
    EXPECT_EQ(raw.value("select userpassword from users where id='" + other.toStdString() + "'"),
              stored.toStdString());
    EXPECT_EQ(raw.value("select concat(usercreate,'|',useredit,'|',description) from users where id='" +
                        other.toStdString() + "'"),
              admin.toStdString() + "||it's \"quoted\"");
    EXPECT_EQ(std::stoul(raw.value("select count(*) from usersconfig where userid='" + other.toStdString() + "'")),
              rules.size());
    kit::tmysqlconnection c;
    const tloginsession session = startsession(c, settings(other, "p'w\\1"));
    EXPECT_EQ(session.rights.value("001007").second, "True");
    EXPECT_EQ(c.Password, stored); // the account's password is the stored form
}

TEST_F(UserRightsTest, ARightsChangeTakesEffectAtTheNextLogin)
{
    saveuser(conn, newuser(other, "pw"));
    kit::tmysqlconnection before;
    EXPECT_EQ(startsession(before, settings(other, "pw")).rights.value("002001").second,
              copyrights(rules, {}).value("002001"));
    tusersave s = newuser(other, "pw");
    s.oldid = other;
    s.password.reset(); // unchanged
    s.rights["002001"] = toggledright(s.rights.value("002001"));
    saveuser(conn, s);
    kit::tmysqlconnection after;
    EXPECT_EQ(startsession(after, settings(other, "pw")).rights.value("002001").second, s.rights.value("002001"));
    ztest::RawConnection raw(db.toStdString());
    EXPECT_EQ(std::stoul(raw.value("select count(*) from usersconfig where userid='" + other.toStdString() + "'")),
              rules.size()); // no second row per right
}

TEST_F(UserRightsTest, RenamingMovesTheAccountsAndTheRights)
{
    saveuser(conn, newuser(other, "pw"));
    tusersave s = newuser(renamed, "pw2");
    s.oldid = other;
    saveuser(conn, s);
    EXPECT_TRUE(accounts(other).empty());
    EXPECT_EQ(accounts(renamed), threehosts);
    ztest::RawConnection raw(db.toStdString());
    EXPECT_EQ(raw.value("select count(*) from usersconfig where userid='" + other.toStdString() + "'"), "0");
    EXPECT_EQ(std::stoul(raw.value("select count(*) from usersconfig where userid='" + renamed.toStdString() + "'")),
              rules.size());
    EXPECT_TRUE(canlogin(renamed, "pw2"));
    EXPECT_FALSE(canlogin(renamed, "pw"));
}

TEST_F(UserRightsTest, RowsThatCannotBeWrittenLeaveTheAccountsAsTheyWere)
{
    saveuser(conn, newuser(other, "pw"));
    ztest::RawConnection raw(db.toStdString());
    raw.exec("create trigger zfail before update on users for each row "
             "signal sqlstate '45000' set message_text='refused'");
    raw.exec("create trigger zfailins before insert on users for each row "
             "signal sqlstate '45000' set message_text='refused'");
    // An edit with a new password and a new name: the old ones stay.
    tusersave edit = newuser(renamed, "changed");
    edit.oldid = other;
    EXPECT_THROW(saveuser(conn, edit), kit::DatabaseError);
    EXPECT_EQ(accounts(other), threehosts);
    EXPECT_TRUE(accounts(renamed).empty());
    EXPECT_TRUE(canlogin(other, "pw"));
    // A new user: no account is left behind.
    const QString third = QStringLiteral("ztd%1").arg(::getpid());
    EXPECT_THROW(saveuser(conn, newuser(third, "x")), kit::DatabaseError);
    EXPECT_TRUE(accounts(third).empty());
    EXPECT_EQ(raw.value("select count(*) from usersconfig where userid='" + third.toStdString() + "'"), "0");
}

// What the users table or the stored password cannot hold is refused
// before anything is written: no row, no rights, no account.
TEST_F(UserRightsTest, AUserTheTableOrTheStoredPasswordCannotHoldIsRefusedWithNothingWritten)
{
    struct {
        QString id, password;
        const char *key;
        QString detail;
    } const refused[] = {{QString(17, QLatin1Char('u')), "pw", "str_usernametoolong", QString(17, QLatin1Char('u'))},
                         {other, QString(21, QLatin1Char('p')), "str_passwordtoolong", "21"},
                         {other, QString(11, QChar(0xe9)), "str_passwordtoolong", "22"}};
    ztest::RawConnection raw(db.toStdString());
    for (const auto &r : refused) {
        try {
            saveuser(conn, newuser(r.id, r.password));
            ADD_FAILURE() << r.id.toStdString();
        } catch (const tuserrefusal &e) {
            EXPECT_EQ(e.key(), r.key);
            EXPECT_EQ(e.detail(), r.detail);
        }
        EXPECT_TRUE(accounts(r.id).empty());
        EXPECT_EQ(raw.value("select count(*) from users where id='" + r.id.toStdString() + "'"), "0");
        EXPECT_EQ(raw.value("select count(*) from usersconfig where userid='" + r.id.toStdString() + "'"), "0");
    }
    // twenty letters fit and log in
    saveuser(conn, newuser(other, QString(20, QLatin1Char('p'))));
    EXPECT_TRUE(canlogin(other, QString(20, QLatin1Char('p'))));
}

TEST_F(UserRightsTest, DeletingDropsTheAccountsAndRefusesOneselfAndRoot)
{
    saveuser(conn, newuser(other, "pw"));
    struct {
        QString id;
        const char *key;
    } const refused[] = {{admin, "str_ownuserwarning"}, {"root", "str_adminuserwarning"},
                         {"ROOT", "str_adminuserwarning"}};
    for (const auto &r : refused) {
        try {
            deleteuser(conn, r.id, admin, false);
            ADD_FAILURE() << r.id.toStdString();
        } catch (const tuserrefusal &e) {
            EXPECT_EQ(e.key(), r.key);
        }
    }
    EXPECT_EQ(accounts(admin), threehosts);
    deleteuser(conn, other, admin, false);
    EXPECT_TRUE(accounts(other).empty());
    ztest::RawConnection raw(db.toStdString());
    EXPECT_EQ(raw.value("select count(*) from users where id='" + other.toStdString() + "'"), "0");
    EXPECT_EQ(raw.value("select count(*) from usersconfig where userid='" + other.toStdString() + "'"), "0");
}

TEST_F(UserRightsTest, OnAHostedDatabaseNoAccountIsTouched)
{
    tusersave s = newuser(other, "pw");
    s.hosted = true;
    saveuser(conn, s);
    EXPECT_TRUE(accounts(other).empty());
    ztest::RawConnection raw(db.toStdString());
    EXPECT_EQ(raw.value("select count(*) from users where id='" + other.toStdString() + "'"), "1");
    // Another company's account of the same name stays when the user goes.
    raw.exec("create user '" + other.toStdString() + "'@'localhost' identified by 'x'");
    deleteuser(conn, other, admin, true);
    EXPECT_EQ(accounts(other), std::vector<std::string>{"localhost"});
}

TEST_F(UserRightsTest, TheStoredPasswordStaysOutOfTheChangeLog)
{
    conn.setChangeLog(true);
    saveuser(conn, newuser(other, "secret"));
    ztest::RawConnection raw(db.toStdString());
    const std::string stored = scrambletext(passwordKeyPhrase(), QStringLiteral("secret")).toStdString();
    EXPECT_EQ(raw.value("select count(*) from general_log where argument like '%" + stored + "%'"), "0");
    // The rights rows are logged as every other change.
    EXPECT_NE(raw.value("select count(*) from general_log where argument like '%usersconfig%'"), "0");
}

// "_" and "%" in a database name are wildcards to the server's grants: the
// grants name the company's database exactly, so the users of "x_a" do not
// reach the tables of "xxa".
TEST(DatabaseGrants, AUserOfOneCompanyCannotReadACompanyWhoseNameItsNameMatches)
{
    const QString pid = QString::number(::getpid());
    const QString a = "ztg" + pid + "_a", b = "ztg" + pid + "xa";
    const QString admina = "ztga" + pid, adminb = "ztgb" + pid, user = "ztgu" + pid;
    struct tcleanup {
        QStringList dbs, users;
        ~tcleanup()
        {
            ztest::cleanly([&] {
                ztest::RawConnection raw;
                for (const QString &d : dbs) {
                    raw.exec("drop database if exists `" + d.toStdString() + "`");
                    raw.exec("drop user if exists 'zomrel_routines_" + d.toStdString() + "'@'localhost'");
                }
                for (const QString &u : users)
                    for (const char *h : {"localhost", "127.0.0.1", "%"})
                        raw.exec("drop user if exists '" + u.toStdString() + "'@'" + h + "'");
            });
        }
    } cleanup{{a, b}, {admina, adminb, user}};
    createcompany(b, adminb);
    createcompany(a, admina);
    auto settings = [&a](const QString &id, const QString &password) { return loginsettings(a, id, password); };
    const ztest::ProgramLogin programlogin; // the logins run the program's gate
    // A company user of "x_a", saved by its administrator.
    kit::tmysqlconnection conn;
    startsession(conn, settings(admina, "adm"));
    tusersave s;
    s.id = user;
    s.name = "Anna";
    s.password = QStringLiteral("pw");
    s.rights = copyrights(readrightrules(conn), {});
    s.editor = admina;
    saveuser(conn, s);
    for (const auto &[id, password] :
         {std::pair{admina, QStringLiteral("adm")}, std::pair{user, QStringLiteral("pw")}}) {
        SCOPED_TRACE(id.toStdString());
        kit::tmysqlconnection c;
        startsession(c, settings(id, password));
        EXPECT_EQ(queryrows(c, "select count(*) from " + quoteidentifier(a).toUtf8() + ".company").size(), 1u);
        EXPECT_THROW(queryrows(c, "select count(*) from " + quoteidentifier(b).toUtf8() + ".company"),
                     kit::DatabaseError);
        EXPECT_THROW(c.execute("update " + quoteidentifier(b).toUtf8() + ".company set name='x'"), kit::DatabaseError);
    }
}

} // namespace
