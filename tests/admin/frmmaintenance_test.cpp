// The maintenance window and its script runner over a company database:
// scripts run in order and always leave their audit row; backup and restore
// from the window with their checks, rights and log rows.
#include "admin/frmmaintenance.h"
#include "admin/sqlconsole.h"
#include "admin/userrights.h"
#include "app/scramble.h"
#include "app/logtransactions.h"
#include "app/main.h"
#include "support/appfixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>

#include "support/screenshot.h"

#include <unistd.h>

namespace {

class MaintenanceTest : public ztest::MasterDbTest {
protected:
    // Restores and new databases are the server administrator's (the window
    // asks for that account otherwise).
    MaintenanceTest() { serveradministrator = true; }
    std::string logrows(const char *prefix)
    {
        return raw().value(std::string("select count(*) from logtransactions where fromtransaction=99 and summary like '") +
                           prefix + "%' and userid='" + ztest::templateUser() + "'");
    }
};

TEST_F(MaintenanceTest, AScriptRunsInOrderAndItsLogRowHoldsWhatRan)
{
    struct {
        const char *script;
        int count, executed;
        bool ok;
        const char *religions; // names after the run, in id order
        const char *logged;    // the part of the script logged; no row when null
    } const cases[] = {
        {"insert into religions (id,name) values (91,'a;b'); update religions set name=concat(name,'!') where id=91;"
         "insert into religions (id,name) values (92,'c')",
         3, 3, true, "a;b!,c",
         "insert into religions (id,name) values (91,'a;b'); update religions set name=concat(name,'!') where id=91;"
         "insert into religions (id,name) values (92,'c')"},
        // The statements after the failure did not run and are not logged.
        {"insert into religions (id,name) values (93,'d'); insert into nosuchtable values (1); "
         "insert into religions (id,name) values (94,'e');",
         3, 1, false, "a;b!,c,d", "insert into religions (id,name) values (93,'d');"},
        // Nothing ran: nothing to log.
        {"insert into nosuchtable values (1); insert into religions (id,name) values (95,'f');", 2, 0, false,
         "a;b!,c,d", nullptr},
    };
    int logs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        QList<int> seen;
        const tscriptrun run = runsqlscript(options->wmysql, QString::fromUtf8(c.script),
                                            QString::fromLatin1(ztest::templateUser()),
                                            [&](int i, int n) { seen << i * 100 + n; });
        EXPECT_EQ(run.count, c.count);
        EXPECT_EQ(run.executed, c.executed);
        EXPECT_EQ(run.ok(), c.ok) << run.error.toStdString();
        EXPECT_EQ(seen.size(), c.executed + (c.ok ? 0 : 1));
        options->wmysql.executeDirect("COMMIT AND CHAIN");
        EXPECT_EQ(raw().value("select group_concat(name order by id) from religions where id>90"), c.religions);
        if (c.logged)
            ++logs;
        EXPECT_EQ(logrows("RUN SQL SCRIPT => "), std::to_string(logs));
        if (c.logged) {
            EXPECT_EQ(raw().value("select summary from logtransactions where summary like 'RUN SQL%' order by id desc "
                                  "limit 1"),
                      scriptLogSummary(QString::fromUtf8(c.logged)).toStdString());
        }
    }
    // The summary: 180 characters of the script, ";" shown as "~".
    const std::string summary = raw().value("select summary from logtransactions where summary like 'RUN SQL%' "
                                            "order by id limit 1");
    EXPECT_EQ(summary.find(';'), std::string::npos);
    EXPECT_NE(summary.find("'a~b'"), std::string::npos);
    EXPECT_LE(summary.size(), 200u);
}

// A script that changes the journal's lines by hand drops the month sums
// kept beside them (the next balance read makes them again from the lines);
// one that leaves the journal alone keeps them.
TEST_F(MaintenanceTest, AScriptOnTheJournalsLinesDropsTheMonthSumsKeptBesideThem)
{
    raw().exec("insert into journalmonthkept (accountid,keptbefore) values ('11.001','2026-01-01')");
    raw().exec("insert into journalmonth (accountid,division,month,debit,credit) values "
               "('11.001','HO','2025-12-01',100,0)");
    const QString user = QString::fromLatin1(ztest::templateUser());
    EXPECT_TRUE(runsqlscript(options->wmysql, QStringLiteral("update religions set name=name"), user).ok());
    options->wmysql.executeDirect("COMMIT AND CHAIN");
    EXPECT_EQ(raw().value("select count(*) from journalmonthkept"), "1");
    EXPECT_TRUE(runsqlscript(options->wmysql,
                             QStringLiteral("update religions set name=name; "
                                            "UPDATE JournalTrans set memo=memo where jtid='none'"),
                             user)
                    .ok());
    options->wmysql.executeDirect("COMMIT AND CHAIN");
    EXPECT_EQ(raw().value("select count(*) from journalmonthkept"), "0");
    EXPECT_EQ(raw().value("select count(*) from journalmonth"), "0");
}

TEST_F(MaintenanceTest, TabsFollowTheRights)
{
    setright("001013", "True");
    setright("001014", "False");
    setright("001015", "False");
    tfrmmaintenancefo w;
    EXPECT_TRUE(w.ttabwidget1->isTabVisible(0));
    EXPECT_FALSE(w.ttabwidget1->isTabVisible(1));
    for (int i = 2; i < 5; ++i)
        EXPECT_FALSE(w.ttabwidget1->isTabVisible(i));
    // Without the right the runner does nothing, even when reached.
    w.sqlsyntax2->setPlainText("insert into religions (id,name) values (95,'x')");
    w.btnexecutescript_onexecute();
    EXPECT_EQ(raw().value("select count(*) from religions where id=95"), "0");
    // Nor does Apply commit what is pending on the shared connection; with
    // the right it does.
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted);
        setright("001015", granted ? "True" : "False");
        options->wmysql.executeDirect(QStringLiteral("START TRANSACTION"));
        options->wmysql.executeDirect(QStringLiteral("start transaction"));
    options->wmysql.executeDirect(QStringLiteral("insert into religions (id,name) values (95,'pending')"));
        w.btnapply_onexecute();
        options->wmysql.executeDirect(QStringLiteral("rollback"));
        EXPECT_EQ(raw().value("select count(*) from religions where id=95"), granted ? "1" : "0");
    }
}

TEST_F(MaintenanceTest, BackupAndRestoreFromTheWindowCheckTheirInputAndLogThemselves)
{
    for (const char *r : {"001013", "001014", "001015"})
        setright(r, "True");
    tfrmmaintenancefo w;
    backupdone = false;
    ztest::screenshot(&w, "maintenance");
    w.btnbackup_onexecute();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), getstr("str_filenotempty"));
    EXPECT_FALSE(backupdone);
    // A file that cannot be written: the error is shown, no log row, no note.
    w.wfilebackup->setText(appdir.path() + "/no/such/folder/company.sql");
    w.btnbackup_onexecute();
    EXPECT_NE(messages.last(), getstr("str_backupsuccess"));
    EXPECT_TRUE(messages.last().contains("company.sql")) << messages.last().toStdString();
    EXPECT_FALSE(backupdone);
    EXPECT_EQ(logrows("BACKUP => FILENAME:"), "0");

    raw().exec("insert into religions (id,name) values (98,'é \\\\ 漢字\\r\\n;')");
    const QString file = appdir.path() + "/company.sql";
    w.wfilebackup->setText(file);
    w.btnbackup_onexecute();
    EXPECT_EQ(messages.last(), getstr("str_backupsuccess"));
    EXPECT_EQ(w.wbbar->value(), 100);
    EXPECT_TRUE(backupdone);
    EXPECT_EQ(logrows("BACKUP => FILENAME:"), "1");
    EXPECT_EQ(raw().value("select summary from logtransactions where summary like 'BACKUP%'"),
              "BACKUP => FILENAME:" + file.toStdString());

    const std::string target = "ztmr" + std::to_string(::getpid());
    w.wfilerestore->setText(file);
    w.btnrestore_onexecute();
    EXPECT_EQ(messages.last(), getstr("str_restoredbmsg"));
    w.wdatabase->setText(QString::fromStdString(target));
    w.btnrestore_onexecute();
    EXPECT_EQ(messages.last(), getstr("str_restoredbsuccess"));
    EXPECT_EQ(w.wrbar->value(), 100);
    EXPECT_EQ(logrows("RESTORE => FILENAME:"), "1");
    EXPECT_EQ(raw().value("select summary from logtransactions where summary like 'RESTORE%'"),
              "RESTORE => FILENAME:" + file.toStdString() + "TO DATABASE:" + target);
    ztest::RawConnection restored(target);
    EXPECT_EQ(restored.value("select name from religions where id=98"), "é \\ 漢字\r\n;");
    EXPECT_EQ(restored.value("select count(*) from userconfigrules"), raw().value("select count(*) from userconfigrules"));
    // An existing database: No leaves it as it is.
    restored.exec("insert into religions (id,name) values (96,'mine')");
    answer = QMessageBox::No;
    w.btnrestore_onexecute();
    EXPECT_EQ(restored.value("select count(*) from religions where id=96"), "1");
    answer = QMessageBox::Yes;
    w.btnrestore_onexecute();
    EXPECT_EQ(restored.value("select count(*) from religions where id=96"), "0");

    // A load that fails after the scratch database was made leaves the
    // shared connection's open work uncommitted.
    const QString bad = appdir.path() + "/bad.sql";
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("create table religions (x nosuchtype);\r\n");
    }
    options->wmysql.executeDirect(QStringLiteral("start transaction"));
    options->wmysql.executeDirect(QStringLiteral("insert into religions (id,name) values (95,'pending')"));
    w.wfilerestore->setText(bad);
    messages.clear();
    w.btnrestore_onexecute();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_NE(messages.last(), getstr("str_restoredbsuccess"));
    options->wmysql.executeDirect(QStringLiteral("rollback"));
    EXPECT_EQ(raw().value("select count(*) from religions where id=95"), "0");
    EXPECT_EQ(restored.value("select count(*) from religions where id=96"), "0"); // untouched by the failure
    ztest::RawConnection().exec("drop database if exists `" + target + "`");

    // Into the database that is logged in: it is rebuilt from the file, and
    // the session goes on working on it.
    raw().exec("insert into religions (id,name) values (97,'after the backup')");
    w.wfilerestore->setText(file);
    w.wdatabase->setText(QString::fromStdString(dbname()));
    answer = QMessageBox::Yes;
    options->wmysql.executeDirect("START TRANSACTION");
    options->wmysql.executeDirect("select count(*) from religions");
    w.btnrestore_onexecute();
    EXPECT_EQ(messages.last(), getstr("str_restoredbsuccess"));
    EXPECT_EQ(raw().value("select count(*) from religions where id=97"), "0");
    // The file's log rows and the new one.
    EXPECT_EQ(logrows("RESTORE => FILENAME:"), "1");
}

// A company's database administrator restores under a new name and cuts
// the year off only with the server administrator's account, typed into
// the window's question: a cancelled question or a wrong password does
// nothing.
TEST_F(MaintenanceTest, ACompanyAdministratorRestoresAndCutsOffWithTheServerAdministratorsAccount)
{
    for (const char *r : {"001013", "001014", "001015"})
        setright(r, "True");
    const std::string pid = std::to_string(::getpid());
    const QString dba = QString::fromStdString("ztmd" + pid);
    const std::string restored = "ztmr" + pid, next = "ztmn" + pid;
    struct tcleanup {
        QString dba;
        std::vector<std::string> dbs;
        ~tcleanup()
        {
            ztest::cleanly([&] {
                ztest::RawConnection r;
                for (const std::string &d : dbs) {
                    r.exec("drop database if exists `" + d + "`");
                    r.exec("drop user if exists 'zomrel_routines_" + d + "'@'localhost'");
                }
                for (const char *h : {"localhost", "127.0.0.1", "%"})
                    r.exec("drop user if exists '" + dba.toStdString() + "'@'" + h + "'");
                r.exec("drop user if exists 'zomrel_routines_" + here + "'@'localhost'");
            });
        }
        std::string here;
    } cleanup{dba, {restored, next}, dbname()};
    // The server administrator's step that gives the company its routines.
    installaccountroutines(options->wmysql);
    QHash<QString, QString> rights = newuserrights(readrightrules(options->wmysql));
    for (const QString &r : databaseadministrationrights())
        rights[r] = "True";
    tusersave u;
    u.id = dba;
    u.name = "Dba";
    u.password = QStringLiteral("pw");
    u.rights = rights;
    u.editor = QString::fromStdString(ztest::templateUser());
    saveuser(options->wmysql, u);
    // The window's session on the administrator's own account.
    options->wmysql.close();
    options->wmysql.UserName = dba;
    options->wmysql.Password = scrambletext(passwordKeyPhrase(), QStringLiteral("pw"));
    options->wmysql.open();
    ASSERT_FALSE(isserveradministrator(options->wmysql));

    tfrmmaintenancefo w;
    const QString file = appdir.path() + "/company.sql";
    w.wfilebackup->setText(file);
    w.btnbackup_onexecute();
    ASSERT_EQ(messages.last(), getstr("str_backupsuccess"));
    const auto &sp = ztest::serverParams();
    // What is typed into the question once it shows; Escape cancels it.
    QString asked;
    auto answerwith = [&asked](const QString &password, bool cancel = false) {
        QTimer::singleShot(0, [&asked, password, cancel] {
            QWidget *d = QApplication::activeModalWidget();
            ASSERT_NE(d, nullptr);
            asked = d->findChild<QLabel *>()->text();
            auto *user = d->findChild<QLineEdit *>("wserveruser");
            auto *pw = d->findChild<QLineEdit *>("wserverpassword");
            ASSERT_TRUE(user && pw);
            user->selectAll();
            QTest::keyClicks(user, QString::fromStdString(ztest::serverParams().user));
            QTest::keyClicks(pw, password);
            QTest::keyClick(pw, cancel ? Qt::Key_Escape : Qt::Key_Return);
        });
    };
    w.wfilerestore->setText(file);
    w.wdatabase->setText(QString::fromStdString(restored));
    struct tcase {
        const char *what;
        QString password;
        bool cancel, done;
    } const cases[] = {
        {"cancelled", QString::fromStdString(sp.password), true, false},
        {"a wrong password", QStringLiteral("not the password"), false, false},
        {"the server administrator's", QString::fromStdString(sp.password), false, true},
    };
    for (const tcase &k : cases) {
        SCOPED_TRACE(k.what);
        messages.clear();
        asked.clear();
        answerwith(k.password, k.cancel);
        w.btnrestore_onexecute();
        EXPECT_EQ(asked, getstr("str_serveradminneeded"));
        EXPECT_EQ(raw().value("select count(*) from information_schema.schemata where schema_name='" + restored + "'"),
                  k.done ? "1" : "0");
        EXPECT_EQ(!messages.isEmpty() && messages.last() == getstr("str_restoredbsuccess"), k.done);
        EXPECT_EQ(messages.isEmpty(), k.cancel);
    }

    messages.clear();
    w.wnewdb->setText(QString::fromStdString(next));
    answerwith(QString::fromStdString(sp.password));
    w.btncustoff_onexecute();
    EXPECT_EQ(asked, getstr("str_serveradminneeded"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), QString::fromStdString("Cut off database success!, please login to " + next + "..."));
    // The administrator's accounts reach the new year.
    EXPECT_NE(ztest::RawConnection().value("select count(*) from mysql.tables_priv where User='" + dba.toStdString() +
                                           "' and Db='" + next + "'"),
              "0");
}

} // namespace
