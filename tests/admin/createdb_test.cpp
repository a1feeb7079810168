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

QString unique(const char *prefix)
{
    static int n = 0;
    return QStringLiteral("%1%2_%3").arg(QLatin1String(prefix)).arg(::getpid()).arg(++n);
}

class CreateDbTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ztest::RawConnection raw;
        for (const QString &db : dbs) {
            raw.exec("drop database if exists `" + db.toStdString() + "`");
            raw.exec("drop user if exists 'zomrel_routines_" + db.toStdString() + "'@'localhost'");
        }
        for (const QString &u : users)
            for (const char *h : {"localhost", "127.0.0.1", "%"})
                raw.exec("drop user if exists '" + u.toStdString() + "'@'" + h + "'");
    }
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
    QStringList dbs, users;
    kit::tmysqlconnection c;
};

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
            EXPECT_STREQ(c.key, "");
        } catch (const tcreatedbrefusal &r) {
            EXPECT_EQ(r.key(), QString::fromLatin1(c.key));
        }
    }
    EXPECT_EQ(quoteidentifier("a`b"), "`a``b`");
}

TEST_F(CreateDbTest, CreatesTheCompanyWithVersionFirstUserAndAccounts)
{
    const QString db = unique("ztcreate"), user = unique("ztu");
    dbs << db;
    users << user;
    int steps = 0, total = 0;
    createdatabase(c, newdb(db, user), [&](int i, int n) {
        EXPECT_EQ(i, steps++);
        total = n;
    });
    EXPECT_GT(total, 150);
    EXPECT_EQ(steps, total);
    ztest::RawConnection raw(db.toStdString());
    EXPECT_EQ(raw.value("select version from version"), "4.5.23");
    EXPECT_EQ(raw.value("select count(*) from version"), "1");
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
        ztest::RawConnection raw;
        raw.exec("create database if not exists mysql_x");
    }
    for (const auto &cs : cases) {
        SCOPED_TRACE(cs.name);
        tnewdatabase p = newdb(db, user);
        cs.change(p);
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
        const QString path = dir.path() + "/t.sql";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cs.script);
        f.close();
        tnewdatabase p = newdb(db, user);
        p.templatefile = path;
        c.setChangeLog(true);
        EXPECT_ANY_THROW(createdatabase(c, p));
        EXPECT_TRUE(c.changeLog());
        EXPECT_FALSE(exists(db));
        EXPECT_EQ(accounts(user), 0);
    }
    // A missing template file.
    tnewdatabase p = newdb(db, user);
    p.templatefile = dir.path() + "/none.sql";
    EXPECT_ANY_THROW(createdatabase(c, p));
    EXPECT_FALSE(exists(db));
}

} // namespace
