#include "admin/createdb.h"
#include "admin/logincore.h"
#include "admin/sessiontools.h"
#include "kit/db/mysqlconnection.h"
#include "support/qtprint.h"
#include "support/templatedb.h"
#include "support/testdb.h"
#include "support/userlogin.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <unistd.h>
#include "support/testpaths.h"

namespace {

class SessionToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = QStringLiteral("ztsess%1").arg(::getpid());
        user = QStringLiteral("zts%1").arg(::getpid());
        const auto &sp = ztest::serverParams();
        tnewdatabase p;
        p.server = QString::fromStdString(sp.host);
        p.port = sp.port;
        p.adminuser = QString::fromStdString(sp.user);
        p.adminpassword = QString::fromStdString(sp.password);
        p.database = db;
        p.templatefile = zomreltest::stagedPath("/db/template/empty.sql");
        p.dbuser = user;
        p.dbpassword = "old";
        p.dbverify = "old";
        kit::tmysqlconnection admin;
        createdatabase(admin, p);
    }
    void TearDown() override
    {
        ztest::RawConnection raw;
        raw.exec("drop database if exists `" + db.toStdString() + "`");
        raw.exec("drop user if exists 'zomrel_routines_" + db.toStdString() + "'@'localhost'");
        for (const char *h : {"localhost", "127.0.0.1", "%"})
            raw.exec("drop user if exists '" + user.toStdString() + "'@'" + h + "'");
    }
    tloginsettings settings(const QString &password)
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
    QString db, user;
    ztest::ProgramLogin programlogin; // the logins run the program's gate
};

TEST_F(SessionToolsTest, APasswordChangeTakesEffectAtTheNextLogin)
{
    kit::tmysqlconnection c;
    startsession(c, settings("old"));
    EXPECT_TRUE(oldpasswordmatches(c, "old"));
    EXPECT_FALSE(oldpasswordmatches(c, "OLD"));
    changepassword(c, user, "n3w'pass");
    // The open connection keeps the password it was opened with.
    EXPECT_TRUE(oldpasswordmatches(c, "old"));
    kit::tmysqlconnection again;
    EXPECT_NO_THROW(startsession(again, settings("n3w'pass")));
    kit::tmysqlconnection old;
    EXPECT_ANY_THROW(startsession(old, settings("old")));
}

// The stored form holds 20 bytes of password: 20 letters fit, 21 do not,
// nor 11 letters with an accent (two bytes each); a refused change leaves
// the old password working.
TEST_F(SessionToolsTest, APasswordLongerThanTheStoredFormHoldsIsRefusedWithNothingChanged)
{
    kit::tmysqlconnection c;
    startsession(c, settings("old"));
    const QString fits(20, QLatin1Char('p'));
    for (const QString &toolong : {QString(21, QLatin1Char('p')), QString(11, QChar(0xe9))}) {
        EXPECT_THROW(changepassword(c, user, toolong), std::length_error) << toolong.toStdString();
        kit::tmysqlconnection again;
        EXPECT_NO_THROW(startsession(again, settings("old")));
    }
    changepassword(c, user, fits);
    kit::tmysqlconnection again;
    EXPECT_NO_THROW(startsession(again, settings(fits)));
}

TEST_F(SessionToolsTest, TheStoredPasswordStaysOutOfTheChangeLog)
{
    ztest::RawConnection raw(db.toStdString());
    raw.exec("update company set general_log=1");
    raw.exec("delete from general_log");
    kit::tmysqlconnection c;
    startsession(c, settings("old"));
    ASSERT_TRUE(c.changeLog());
    changepassword(c, user, "n3w'pass");
    EXPECT_TRUE(c.changeLog());
    const std::string stored = raw.value("select userpassword from users where id='" + user.toStdString() + "'");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(raw.value("select count(*) from general_log where argument like '%userpassword%' or "
                        "locate(" + ztest::sqlLiteral(raw, stored) + ", argument) > 0"),
              "0");
    // Other writes of the session are still copied (visible with their
    // work once it is committed).
    c.execute("update company set motto='logged'");
    c.execute("COMMIT AND CHAIN");
    EXPECT_EQ(raw.value("select count(*) from general_log where argument like '%motto=%'"), "1");
}

// A database of an earlier version, without the company's routine (or
// with its maker gone), whose users could change accounts themselves: the
// change is made account by account, takes effect at the next login and,
// with the change log on, leaves nothing of the stored password in it.
TEST_F(SessionToolsTest, WithoutTheRoutineTheAccountsAreChangedOneByOneAndStayOutOfTheLog)
{
    const std::string u = user.toStdString(), d = db.toStdString();
    const std::pair<const char *, std::string> cases[] = {
        // one after the other: the routine's maker first, then the routine
        {"its maker gone", "drop user 'zomrel_routines_" + d + "'@'localhost'"},
        {"no routine", "drop procedure `" + d + "`.changeownpassword"},
    };
    QString current = QStringLiteral("old");
    int n = 0;
    for (const auto &[name, breaks] : cases) {
        SCOPED_TRACE(name);
        ztest::RawConnection raw(d);
        raw.exec(breaks);
        for (const char *h : {"localhost", "127.0.0.1", "%"}) {
            raw.exec("grant all privileges on `" + d + "`.* to '" + u + "'@'" + h + "'");
            raw.exec("grant create user on *.* to '" + u + "'@'" + h + "'");
        }
        raw.exec("update company set general_log=1");
        raw.exec("delete from general_log");
        kit::tmysqlconnection c;
        startsession(c, settings(current));
        ASSERT_TRUE(c.changeLog());
        const QString next = QStringLiteral("n3w'%1").arg(++n);
        changepassword(c, user, next);
        EXPECT_TRUE(c.changeLog());
        const std::string stored = raw.value("select userpassword from users where id='" + u + "'");
        EXPECT_EQ(raw.value("select count(*) from general_log where argument like '%userpassword%' or locate(" +
                            ztest::sqlLiteral(raw, stored) + ", argument) > 0"),
                  "0");
        kit::tmysqlconnection again;
        EXPECT_NO_THROW(startsession(again, settings(next)));
        kit::tmysqlconnection old;
        EXPECT_ANY_THROW(startsession(old, settings(current)));
        current = next;
    }
}

TEST_F(SessionToolsTest, AFailedChangeLeavesAccountsAndStoredPasswordAgreeing)
{
    kit::tmysqlconnection c;
    startsession(c, settings("old"));
    ztest::RawConnection raw(db.toStdString());
    const std::string stored = raw.value("select userpassword from users where id='" + user.toStdString() + "'");
    // The account at "%" is missing: the third account statement fails.
    raw.exec("drop user '" + user.toStdString() + "'@'%'");
    EXPECT_ANY_THROW(changepassword(c, user, "new"));
    EXPECT_EQ(raw.value("select userpassword from users where id='" + user.toStdString() + "'"), stored);
    kit::tmysqlconnection again;
    EXPECT_NO_THROW(startsession(again, settings("old")));
}

TEST_F(SessionToolsTest, TheWorkingDateIsStoredAndCommitted)
{
    kit::tmysqlconnection c;
    startsession(c, settings("old"));
    c.executeDirect("START TRANSACTION");
    changeworkingdate(c, QDate(2026, 11, 30));
    c.close(); // a commit was made: nothing is lost with the connection
    ztest::RawConnection raw(db.toStdString());
    EXPECT_EQ(raw.value("select date_format(currentdate,'%Y/%m/%d') from company"), "2026/11/30");
    kit::tmysqlconnection c2;
    EXPECT_EQ(startsession(c2, settings("old")).companycurrentdate, QDate(2026, 11, 30));
}

} // namespace
