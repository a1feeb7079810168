/*
 * Creates company databases on a live MySQL-type server and checks what a success leaves behind
 * and that a refusal or failure leaves nothing. The fixture tests build a complete set of
 * parameters under fresh names, spoil one thing where a refusal is wanted, and call createdatabase
 * on the fixture's connection. They then look at the server through separate raw connections, so
 * the result does not depend on the state of the connection under test. Names have to be entered
 * in the fixture's lists before the call, because the clean-up drops what those lists hold.
 */
#include "admin/createdb.h"
#include "app/scramble.h"
#include "kit/db/mysqlconnection.h"
#include "support/qtprint.h"
#include "support/testdb.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>
#include "support/testpaths.h"

namespace {

// Returns parameters that createdatabase accepts as they stand, so a test that changes one field
// knows which field caused the refusal. The password holds a single quote, which would end an SQL
// string early wherever it went into a statement unescaped.
tnewdatabase newdb(const QString &name, const QString &user)
{
    const auto &sp = ztest::serverParams();
    tnewdatabase p;
    p.server = QString::fromStdString(sp.host);
    p.port = sp.port;
    p.adminuser = QString::fromStdString(sp.user);
    p.adminpassword = QString::fromStdString(sp.password);
    p.database = name;
    p.templatefile = zomreltest::stagedPath("/db/template/empty.sql");
    p.dbuser = user;
    p.dbpassword = QStringLiteral("s3cret'pw");
    p.dbverify = p.dbpassword;
    return p;
}

// The process id keeps runs going on side by side apart and the counter keeps calls within one run
// apart: in process 812 the third call, made with "ztu", gives ztu812_3.
QString unique(const char *prefix)
{
    static int n = 0;
    return QStringLiteral("%1%2_%3").arg(QLatin1String(prefix)).arg(::getpid()).arg(++n);
}

class CreateDbTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so whatever a test left half made is removed. "if exists"
    // is needed because most tests expect the names never to have been created.
    void TearDown() override
    {
        ztest::RawConnection raw;
        for (const QString &db : dbs) {
            raw.exec("drop database if exists `" + db.toStdString() + "`");
            raw.exec("drop user if exists 'zomrel_routines_" + db.toStdString() + "'@'localhost'");
        }
        // The server keeps an account per user and host, so one user takes three drops. The hosts
        // have to match those createdatabase makes accounts for, or accounts would outlive the
        // test.
        for (const QString &u : users)
            for (const char *h : {"localhost", "127.0.0.1", "%"})
                raw.exec("drop user if exists '" + u.toStdString() + "'@'" + h + "'");
    }
    // Counts the user's rows over all hosts: 3 after a successful creation, 0 when nothing was
    // left behind.
    int accounts(const QString &user)
    {
        ztest::RawConnection raw;
        return std::stoi(raw.value("select count(*) from mysql.user where user='" + user.toStdString() + "'"));
    }
    bool exists(const QString &db)
    {
        ztest::RawConnection raw;
        return raw.value("select count(*) from information_schema.schemata where schema_name='" + db.toStdString() +
                         "'") == "1";
    }
    // Filled at the start of a test, before createdatabase runs, so that an exception on the way
    // still leaves TearDown the names to drop.
    QStringList dbs, users;
    // Handed to createdatabase without being opened or given a host by the tests; the server and
    // the administrator's login travel in tnewdatabase.
    kit::tmysqlconnection c;
};

// Uses no fixture and opens no connection: the name check has to decide from the text alone.
// System schema names are refused in any mix of case, as "MySQL" shows.
TEST(CreateDbName, NamesAreCheckedBeforeTheyReachTheServer)
{
    struct tcase {
        const char *name;
        const char *key; // "" when accepted
    } cases[] = {
        {"", "str_dbempty"},
        {"mysql", "str_dbnameinvalid"},
        {"MySQL", "str_dbnameinvalid"},
        {"Information_Schema", "str_dbnameinvalid"},
        {"my shop", "str_dbnameinvalid"},
        {"shop'; drop database x; --", "str_dbnameinvalid"},
        {"shop`x", "str_dbnameinvalid"},
        {"toko_2026", ""},
        {"Shop1", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            checkdatabasename(QString::fromUtf8(c.name));
            // Reached when the name was accepted, which is right just for an empty key. For a name
            // that should have been refused the comparison fails and prints the key that was
            // expected.
            EXPECT_STREQ(c.key, "");
        } catch (const tcreatedbrefusal &r) {
            EXPECT_EQ(r.key(), QString::fromLatin1(c.key));
        }
    }
    // Inside a quoted identifier a backquote is written twice; left single it would end the name
    // after the a.
    EXPECT_EQ(quoteidentifier("a`b"), "`a``b`");
}

TEST_F(CreateDbTest, CreatesTheCompanyWithVersionFirstUserAndAccounts)
{
    const QString db = unique("ztcreate"), user = unique("ztu");
    dbs << db;
    users << user;
    int steps = 0, total = 0;
    createdatabase(c, newdb(db, user), [&](int i, int n) {
        // The callback has to be called with 0, 1, 2 and so on without a gap or a repeat. As steps
        // goes up after each comparison, it ends as the number of calls, which must equal the
        // total reported.
        EXPECT_EQ(i, steps++);
        total = n;
    });
    // A lower bound, so the template may gain statements without breaking the test, while a run
    // that skipped most of them would still be noticed.
    EXPECT_GT(total, 150);
    EXPECT_EQ(steps, total);
    ztest::RawConnection raw(db.toStdString());
    EXPECT_EQ(raw.value("select version from version"), "4.5.23");
    EXPECT_EQ(raw.value("select count(*) from version"), "1");
    // The users table holds the scrambled form and not the typed password. The server account has
    // that same form as its password, which the login at the end of the test relies on.
    const QString stored = scrambletext(passwordKeyPhrase(), QStringLiteral("s3cret'pw"));
    EXPECT_EQ(raw.value("select userpassword from users where id='" + user.toStdString() + "'"),
              stored.toStdString());
    EXPECT_EQ(accounts(user), 3);

    // The new account logs in with the stored password form.
    kit::tmysqlconnection asuser;
    const auto &sp = ztest::serverParams();
    asuser.HostName = QString::fromStdString(sp.host);
    asuser.port = sp.port;
    asuser.UserName = user;
    asuser.Password = stored;
    asuser.DatabaseName = db;
    EXPECT_NO_THROW(asuser.open());
}

TEST_F(CreateDbTest, RefusalsLeaveTheServerAsItWas)
{
    const QString db = unique("ztcreate"), user = unique("ztu");
    dbs << db;
    users << user;
    // Each change spoils one thing in otherwise good parameters. The empty and the 21-character
    // password are set in both fields, since a difference between the two would bring the mismatch
    // refusal instead.
    struct tcase {
        const char *name;
        std::function<void(tnewdatabase &)> change;
        const char *key;
    } cases[] = {
        {"no user", [](tnewdatabase &p) { p.dbuser.clear(); }, "str_shouldcreateuser"},
        {"no password", [](tnewdatabase &p) { p.dbpassword.clear(); p.dbverify.clear(); }, "str_passwordnotempty"},
        {"repetition differs", [](tnewdatabase &p) { p.dbverify = "x"; }, "str_passwordnotmatch"},
        // the stored form of 21 bytes does not fit the users table
        {"password of 21", [](tnewdatabase &p) { p.dbpassword = p.dbverify = QString(21, u'p'); },
         "str_passwordtoolong"},
        {"account exists", [](tnewdatabase &p) { p.dbuser = QString::fromStdString(ztest::serverParams().user); },
         "str_userexists"},
        {"existing database", [](tnewdatabase &p) { p.database = "mysql_x"; }, "str_dbexists"},
    };
    {
        // The last case needs a database that is already there. Its name begins with that of a
        // system schema and must still be refused as existing, not as invalid, so the name check
        // has to compare whole names.
        ztest::RawConnection raw;
        raw.exec("create database if not exists mysql_x");
    }
    for (const auto &cs : cases) {
        SCOPED_TRACE(cs.name);
        tnewdatabase p = newdb(db, user);
        cs.change(p);
        // Switched on before each call so that finding it on afterwards means something: a refusal
        // that left logging off would fail the check below.
        c.setChangeLog(true);
        try {
            createdatabase(c, p);
            ADD_FAILURE() << "expected a refusal";
        } catch (const tcreatedbrefusal &r) {
            EXPECT_EQ(r.key(), QString::fromLatin1(cs.key));
        }
        // Change logging is back as it was.
        EXPECT_TRUE(c.changeLog());
        EXPECT_FALSE(exists(db));
        EXPECT_EQ(accounts(user), 0);
    }
    ztest::RawConnection raw;
    // This name is not in dbs, so TearDown would not drop it.
    raw.exec("drop database mysql_x");
}

TEST_F(CreateDbTest, AFailingTemplateRemovesTheSchemaAndTheAccounts)
{
    QTemporaryDir dir;
    const QString db = unique("ztcreate"), user = unique("ztu");
    dbs << db;
    users << user;
    struct tcase {
        const char *name;
        const char *script;
    } cases[] = {
        {"broken statement", "/* Broken */\ncreate table a (id int);\ncreate tabel b (id int);\n"},
        {"unterminated quote", "/* Open */\ncreate table a (id int);\ninsert into a values ('x);\n"},
        {"no version table", "/* No version */\ncreate table a (id int);\n"},
    };
    for (const auto &cs : cases) {
        SCOPED_TRACE(cs.name);
        // The rounds share one path. Truncating on open keeps the tail of a longer script out of
        // the next one, and closing writes the buffered text out before createdatabase reads the
        // file.
        const QString path = dir.path() + "/t.sql";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cs.script);
        f.close();
        tnewdatabase p = newdb(db, user);
        p.templatefile = path;
        c.setChangeLog(true);
        // Accepts any exception type, since what matters here is the state of the server
        // afterwards. All rounds use the same database name, so each also needs the one before it
        // to have cleaned up.
        EXPECT_ANY_THROW(createdatabase(c, p));
        EXPECT_TRUE(c.changeLog());
        EXPECT_FALSE(exists(db));
        EXPECT_EQ(accounts(user), 0);
    }
    // A missing template file.
    tnewdatabase p = newdb(db, user);
    // The loop wrote t.sql and nothing else, so this path does not exist.
    p.templatefile = dir.path() + "/none.sql";
    EXPECT_ANY_THROW(createdatabase(c, p));
    EXPECT_FALSE(exists(db));
}

// A template runs as the server's administrator: one that reaches another
// database, an account, a server setting, a file or a routine is refused
// before anything is made, and the database it aimed at is as it was.
TEST_F(CreateDbTest, ATemplateReachingBeyondItsDatabaseIsRefusedBeforeAnythingIsMade)
{
    QTemporaryDir dir;
    const QString db = unique("ztcreate"), user = unique("ztu"), other = unique("ztother");
    dbs << db << other;
    // One of the statements would create ztevil, so it is listed for the clean-up in case that
    // statement ever gets through.
    users << user << QStringLiteral("ztevil");
    ztest::RawConnection raw;
    raw.exec("create database `" + other.toStdString() + "`");
    raw.exec("create table `" + other.toStdString() + "`.kept (id int)");
    // This single row is the witness: an insert that got through would turn the list of ids read
    // below into 7,8, and a delete would leave no 7 in it.
    raw.exec("insert into `" + other.toStdString() + "`.kept values (7)");
    const std::string o = other.toStdString();
    // The same reach is written in several ways, with and without backquotes and in mixed case. In
    // the line that sets two variables the first assignment is allowed on its own, so each part of
    // a list has to be looked at.
    const std::string cases[] = {
        "drop database " + o,
        "drop schema if exists `" + o + "`",
        "insert into `" + o + "`.kept values (8)",
        "delete from " + o + ".kept",
        "insert into version (version) select u.authentication_string from mysql.user u",
        "insert into version (version) select `User` from `MySQL`.`user`",
        "use " + o,
        "create user 'ztevil'@'%' identified by 'x'",
        "grant all on *.* to 'ztevil'@'%'",
        "set global max_connections=1",
        "set @@global.general_log=1",
        "set password = password('x')",
        "set foreign_key_checks=0, global max_connections=1",
        "create table a (b longtext) engine=connect table_type=mysql",
        "create table a (b int) data directory='/tmp'",
        "create table a (b int) engine=InnoDB connection='mysql://x'",
        "alter table version engine=federated",
        "insert into version (version) values (load_file('/etc/passwd'))",
        "insert into version (version) values (user())",
        "update version set version=sleep(100)",
        "insert into version (version) select 1 into outfile '/tmp/x'",
        "load data infile '/etc/passwd' into table version",
        "create procedure p() begin end",
        "create definer=root@localhost trigger t before insert on version for each row set @x=1",
        "create event e on schedule every 1 second do delete from version",
        "create view v as select 1",
        "flush privileges",
        "shutdown",
    };
    for (const std::string &bad : cases) {
        SCOPED_TRACE(bad);
        const QString path = dir.path() + "/t.sql";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("/* Reaching */\ncreate table version (version varchar(20)) engine=InnoDB;\n" + bad + ";\n").c_str());
        f.close();
        tnewdatabase p = newdb(db, user);
        p.templatefile = path;
        try {
            createdatabase(c, p);
            ADD_FAILURE() << "created";
        } catch (const tcreatedbrefusal &r) {
            EXPECT_EQ(r.key(), QStringLiteral("str_templatestatement"));
            EXPECT_TRUE(r.detail().contains(QStringLiteral("(line 3)"))) << r.detail().toStdString();
        }
        EXPECT_FALSE(exists(db));
        EXPECT_EQ(accounts(user), 0);
        EXPECT_EQ(accounts(QStringLiteral("ztevil")), 0);
        EXPECT_EQ(raw.value("select group_concat(id) from `" + o + "`.kept"), "7");
    }
    // What the shipped templates hold passes.
    for (const char *fine : {"create table a (id int not null, name varchar(10), primary key (id), key name (name)) "
                             "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
                             "create table b like a", "create unique index n on a (name)",
                             "alter table a add column c double not null default 0",
                             "insert into a (id,name) values (1,'x.y'),(2,:puser)",
                             "replace into a (id,name) select id+10,concat(name,'!') from a where id=1",
                             "insert into b (id,name) select d.id,d.name from a as d join a e on e.id=d.id",
                             "update a set name=upper(name) where id in (1,2)", "delete from a where id=3",
                             "SET FOREIGN_KEY_CHECKS = 0", "set names utf8mb4", "drop table if exists b",
                             "create table c (id int) engine = Aria", "create table d (id int) ENGINE MyISAM",
                             "insert into version (version) values ('4.5.23')",
                             "insert ignore into version (version) values ('4.5.23')"}) {
        // The dots in d.id and 'x.y' belong to an alias and to a string, so they must not be taken
        // for the name of another database. Engines are accepted with and without the equals sign.
        SCOPED_TRACE(fine);
        // The result is the text of the problem, and an empty one means that the statement may
        // run.
        EXPECT_EQ(templatestatementproblem(QByteArray(fine), {QStringLiteral("mysql")}).toStdString(), "");
    }
}

} // namespace
