// Backup and restore through the server's client tools: a backup of the
// demo company restored into a new database gives the same rows, tricky
// values included; a damaged or truncated file leaves the server as it was;
// the password never reaches a command line.
#include "admin/createdb.h"
#include "admin/sqlbackup.h"
#include "kit/db/mysqlconnection.h"
#include "support/testdb.h"
#include "support/testpaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


#include <unistd.h>

namespace {

TEST(BackupCommand, ThePasswordStaysInAnOwnerOnlyOptionFile)
{
    tbackupserver s{"127.0.0.1", "anna", "se\"cr\\et #1 'x'", 3307};
    QString path;
    {
        tclientoptionfile f(s);
        path = f.path();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("password=\"se\\\"cr\\\\et #1 'x'\""))) << text.toStdString();
        EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                        QFileDevice::WriteOther),
                  QFileDevice::Permissions());
        tbackupoptions o;
        o.filename = "/tmp/x.sql";
        o.generallogrows = false;
        const QStringList args = backuparguments(path, "shop", {"scratch"}, o);
        EXPECT_EQ(args.first(), "--defaults-extra-file=" + path);
        EXPECT_FALSE(args.join(QLatin1Char(' ')).contains(QStringLiteral("et #1")));
        EXPECT_TRUE(args.contains("--single-transaction"));
        EXPECT_TRUE(args.contains("--ignore-table-data=shop.general_log"));
        EXPECT_FALSE(args.contains("--ignore-table-data=shop.logtransactions"));
        EXPECT_TRUE(args.contains("--ignore-table=shop.scratch"));
        EXPECT_EQ(args.mid(args.indexOf("--")), (QStringList{"--", "shop"}));
    }
    EXPECT_FALSE(QFile::exists(path)); // removed with its object
}

class SqlBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = QStringLiteral("ztbak%1").arg(::getpid());
        copy = db + "r";
        const auto &sp = ztest::serverParams();
        tnewdatabase p;
        p.server = QString::fromStdString(sp.host);
        p.port = sp.port;
        p.adminuser = QString::fromStdString(sp.user);
        p.adminpassword = QString::fromStdString(sp.password);
        p.database = db;
        p.templatefile = zomreltest::stagedPath("/db/template/demo.sql");
        p.dbuser = QStringLiteral("ztbu%1").arg(::getpid());
        p.dbpassword = p.dbverify = "pw";
        user = p.dbuser;
        kit::tmysqlconnection c;
        createdatabase(c, p);
        conn.HostName = p.server;
        conn.port = p.port;
        conn.UserName = p.adminuser;
        conn.Password = p.adminpassword;
        conn.DatabaseName = db;
        conn.open();
        file = dir.path() + "/backup.sql";
    }
    void TearDown() override
    {
        conn.close();
        ztest::RawConnection raw;
        for (const QString &d : {db, copy})
            raw.exec("drop database if exists `" + d.toStdString() + "`");
        for (const char *h : {"localhost", "127.0.0.1", "%"})
            raw.exec("drop user if exists '" + user.toStdString() + "'@'" + h + "'");
    }
    // Per table: its row count and a checksum over every column of every row
    // (NULL told apart from an empty text).
    std::map<std::string, std::string> fingerprint(const QString &database)
    {
        ztest::RawConnection raw(database.toStdString());
        std::map<std::string, std::string> out;
        for (const std::string &t : raw.column("show tables")) {
            std::string cols;
            for (const std::string &c :
                 raw.column("select column_name from information_schema.columns where table_schema='" +
                            database.toStdString() + "' and table_name='" + t + "' order by ordinal_position"))
                cols += (cols.empty() ? "" : ",") + ("hex(`" + c + "`),isnull(`" + c + "`)");
            out[t] = raw.value("select concat(count(*),'/',coalesce(bit_xor(crc32(concat_ws(0x1f," + cols +
                               "))),0)) from `" + t + "`");
        }
        return out;
    }
    QString db, copy, user, file;
    QTemporaryDir dir;
    kit::tmysqlconnection conn;
};

TEST_F(SqlBackupTest, ARestoredBackupHoldsTheSameRowsValueForValue)
{
    ztest::RawConnection raw(db.toStdString());
    raw.exec("set foreign_key_checks=0");
    raw.exec("insert into customer (id,name,address,shipto,creditlimit,birthdate) values "
             "('ZQ1','O''Brien \\\\ \"q\"','line1\\r\\nline2;','end;',0.1+0.2,'2001-02-03'),"
             "('ZQ2',NULL,'',NULL,1e-300,NULL)");
    raw.exec("update company set logo=unhex('01AB00FF0D0A5C27')");
    ASSERT_GT(std::stoi(raw.value("select count(*) from product")), 0);
    raw.exec("create table scratchnotes (x int)"); // not a table of the company
    backupdatabase(conn, {file, true, true});
    ASSERT_TRUE(backupcomplete(file));
    restoredatabase(conn, file, copy, false);
    raw.exec("drop table scratchnotes");
    EXPECT_EQ(fingerprint(copy), fingerprint(db));
    ztest::RawConnection back(copy.toStdString());
    EXPECT_EQ(back.value("select hex(logo) from company"), "01AB00FF0D0A5C27");
    EXPECT_EQ(back.value("select address from customer where id='ZQ1'"), "line1\r\nline2;");
    EXPECT_EQ(back.value("select creditlimit=0.1+0.2 from customer where id='ZQ1'"), "1");
    EXPECT_EQ(back.value("select name is null from customer where id='ZQ2'"), "1");
}

TEST(BackupProgress, TableHeadingsOfADumpAreCounted)
{
    EXPECT_EQ(dumpedtables(""), 0);
    EXPECT_EQ(dumpedtables("--\n-- Table structure for table `a`\n--\nCREATE TABLE a;\n"
                           "-- Table structure for table `b`\n"),
              2);
    EXPECT_EQ(dumpedtables("-- Table structure for table"), 0); // not yet a whole heading
}

// Backup and restore report their progress from 0, never going back, to
// the whole at the end.
TEST_F(SqlBackupTest, ProgressRisesToTheWholeAtTheEnd)
{
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step == 0 ? "backup" : "restore");
        std::vector<double> seen;
        auto progress = [&seen](double share) { seen.push_back(share); };
        if (step == 0)
            backupdatabase(conn, {file, true, true}, progress);
        else
            restoredatabase(conn, file, copy, false, progress);
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen.front(), 0.0);
        EXPECT_EQ(seen.back(), 1.0);
        for (size_t i = 1; i < seen.size(); ++i) {
            EXPECT_GE(seen[i], seen[i - 1]) << i;
            EXPECT_LE(seen[i], 1.0);
        }
    }
}

TEST_F(SqlBackupTest, LeftOutLogRowsKeepTheirTables)
{
    ztest::RawConnection raw(db.toStdString());
    raw.exec("insert into general_log (user_host,argument) values ('h','insert into x values (1)')");
    raw.exec("insert into logtransactions (userid,summary,fromtransaction) values ('a','LOGIN',31)");
    backupdatabase(conn, {file, false, false});
    restoredatabase(conn, file, copy, false);
    ztest::RawConnection back(copy.toStdString());
    EXPECT_EQ(back.value("select count(*) from general_log"), "0");
    EXPECT_EQ(back.value("select count(*) from logtransactions"), "0");
    EXPECT_NE(back.value("select count(*) from customer"), "0");
}

TEST_F(SqlBackupTest, ADamagedOrTruncatedFileLeavesTheServerAsItWas)
{
    backupdatabase(conn, {file, true, true});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    // The target exists with rows of its own: it must keep them.
    restoredatabase(conn, file, copy, false);
    ztest::RawConnection(copy.toStdString()).exec("insert into religions (id,name) values (77,'kept')");
    const auto before = fingerprint(copy);

    QByteArray damaged = whole;
    damaged.insert(damaged.indexOf("INSERT INTO `customer`"), "INSERT INTO nosuch VALUES (;\n");
    struct {
        const char *what;
        QByteArray content;
    } const cases[] = {{"truncated", whole.left(whole.size() / 2)}, {"damaged", damaged}, {"empty", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString bad = dir.path() + "/" + c.what + ".sql";
        QFile out(bad);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        EXPECT_ANY_THROW(restoredatabase(conn, bad, copy, true));
        EXPECT_EQ(fingerprint(copy), before);
    }
    // None of this program's scratch databases is left (other test programs
    // may be restoring on the same server at the same time).
    ztest::RawConnection raw;
    const std::string pid = QString::number(QCoreApplication::applicationPid(), 36).toStdString();
    EXPECT_EQ(raw.value("select count(*) from information_schema.schemata where schema_name like 'zrestore\\_%" + pid +
                        "' or schema_name like 'zreplaced\\_%" + pid + "'"),
              "0");
    // Without leave an existing database stays; with it, it is replaced.
    try {
        restoredatabase(conn, file, copy, false);
        ADD_FAILURE();
    } catch (const tbackuprefusal &e) {
        EXPECT_EQ(e.key(), "str_dbexistsempty");
    }
    restoredatabase(conn, file, copy, true);
    EXPECT_EQ(fingerprint(copy), fingerprint(db));
}

} // namespace
