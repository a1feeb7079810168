// Users made in the users window log in as the program logs them in: the
// program's own gate, each on its own server account. A database at the
// current version keeps its schema as it is; what a repair still has to
// add is left to a database administrator's login, and anyone else is told
// who must log in first.
#include "admin/logincore.h"
#include "admin/userrights.h"
#include "kit/db/mysqlconnection.h"
#include "support/newcompany.h"
#include "support/testdb.h"
#include "support/userlogin.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class ProgramLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString pid = QString::number(::getpid());
        db = "ztplg" + pid;
        admin = "ztpa" + pid;
        ztest::createcompany(db, admin, QStringLiteral("adm"));
        ztest::programlogin(conn, db, admin, QStringLiteral("adm"));
        users = {{"ztpk" + pid, {}},                                                    // a cashier
                 {"ztpu" + pid, {{QStringLiteral("002002"), QStringLiteral("True")}}},  // user administrator
                 {"ztpb" + pid, {{QStringLiteral("001013"), QStringLiteral("True")}}},  // backup operator
                 {"ztpd" + pid, {{QStringLiteral("001015"), QStringLiteral("True")}}}}; // SQL console
        for (const auto &[id, rights] : users)
            ztest::saveprogramuser(conn, admin, id, QStringLiteral("pw ") + id, rights);
    }
    void TearDown() override
    {
        conn.close();
        ztest::RawConnection raw;
        raw.exec("drop database if exists `" + s(db) + "`");
        QStringList all{admin};
        for (const auto &u : users)
            all << u.first;
        for (const QString &u : all)
            for (const char *h : {"localhost", "127.0.0.1", "%"})
                raw.exec("drop user if exists '" + s(u) + "'@'" + h + "'");
        raw.exec("drop user if exists '" + s(routinesaccount(db)) + "'@'localhost'");
    }
    // Every table, column, type and index of the company database, one text.
    std::string schema()
    {
        ztest::RawConnection raw;
        raw.exec("set session group_concat_max_len=100000000");
        const std::string in = "where table_schema='" + s(db) + "'";
        return raw.value("select group_concat(table_name,'.',column_name,' ',column_type,' ',is_nullable,' ',"
                         "coalesce(column_default,'') order by table_name, ordinal_position separator '\\n') "
                         "from information_schema.columns " +
                         in) +
               "\n" +
               raw.value("select group_concat(table_name,'.',index_name,'.',column_name order by table_name, "
                         "index_name, seq_in_index separator '\\n') from information_schema.statistics " +
                         in);
    }
    tloginsession login(const QString &id)
    {
        kit::tmysqlconnection c;
        return ztest::programlogin(c, db, id, id == admin ? QStringLiteral("adm") : QStringLiteral("pw ") + id);
    }

    QString db, admin;
    std::vector<std::pair<QString, QHash<QString, QString>>> users;
    kit::tmysqlconnection conn;
};

// Every user of a current database logs in with its own password through
// the gate the program runs, told nothing, and no login changes a table.
TEST_F(ProgramLoginTest, EveryUserLogsInToACurrentDatabaseAndNoLoginChangesItsSchema)
{
    const std::string before = schema();
    ASSERT_FALSE(before.empty());
    for (const auto &[id, rights] : users) {
        SCOPED_TRACE(s(id));
        tloginsession session;
        ASSERT_NO_THROW(session = login(id));
        EXPECT_EQ(session.userid, id);
        EXPECT_TRUE(session.notices.isEmpty()) << s(session.notices.join(","));
        EXPECT_EQ(session.versiontext, QStringLiteral("4.5.23"));
        EXPECT_EQ(schema(), before);
    }
    EXPECT_TRUE(login(admin).notices.isEmpty());
    EXPECT_EQ(schema(), before);
}

// A repair still due: a user who may not change tables logs in, is told
// who must log in first, and nothing changes; the first user's login adds
// what is missing, and from then on nobody is told anything.
TEST_F(ProgramLoginTest, ARepairStillDueWaitsForADatabaseAdministratorAndTheOthersAreToldSo)
{
    struct tcase {
        const char *what;
        const char *breakit;
        const char *there; // "1" when the repair is done
    };
    const tcase cases[] = {
        {"the save witnesses", "drop table savewitness",
         "select count(*) from information_schema.tables where table_schema=database() and table_name='savewitness'"},
        {"the company's key", "alter table company drop primary key, drop column companykey",
         "select count(*) from information_schema.statistics where table_schema=database() and "
         "table_name='company' and index_name='PRIMARY'"},
        {"a report column", "alter table inventoryadjust drop column contraaccount",
         "select count(*) from information_schema.columns where table_schema=database() and "
         "table_name='inventoryadjust' and column_name='contraaccount'"},
        {"a lookup index", "alter table sales drop index billto",
         "select count(*) from information_schema.statistics where table_schema=database() and "
         "table_name='sales' and index_name='billto'"},
    };
    for (const tcase &k : cases) {
        SCOPED_TRACE(k.what);
        ztest::RawConnection raw(s(db));
        raw.exec(k.breakit);
        ASSERT_EQ(raw.value(k.there), "0");
        const std::string broken = schema();
        for (const auto &[id, rights] : users) {
            if (accountrole(readuserrights(conn, id)) & accountdbadmin)
                continue; // a database administrator's login repairs it
            SCOPED_TRACE(s(id));
            tloginsession session;
            ASSERT_NO_THROW(session = login(id));
            EXPECT_EQ(session.notices, QStringList{QStringLiteral("str_repairbyadmin")});
            EXPECT_EQ(schema(), broken);
        }
        EXPECT_TRUE(login(admin).notices.isEmpty());
        EXPECT_EQ(raw.value(k.there), "1");
        const std::string repaired = schema();
        for (const auto &[id, rights] : users) {
            SCOPED_TRACE(s(id));
            EXPECT_TRUE(login(id).notices.isEmpty());
        }
        EXPECT_EQ(schema(), repaired);
    }
}

// A database administrator who is not the first user repairs as well.
TEST_F(ProgramLoginTest, ADatabaseAdministratorsLoginRepairs)
{
    ztest::RawConnection raw(s(db));
    raw.exec("drop table savewitness");
    const QString dba = users.back().first;
    EXPECT_TRUE(login(dba).notices.isEmpty());
    EXPECT_EQ(raw.value("select count(*) from information_schema.tables where table_schema=database() and "
                        "table_name='savewitness'"),
              "1");
    EXPECT_TRUE(login(users.front().first).notices.isEmpty());
}

} // namespace
