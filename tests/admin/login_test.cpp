/*
 * Builds one company database on the test server and logs into it in two ways: by calling
 * startsession directly, and by filling in the login window inside a main window. The company and
 * its user live for the whole suite, so a test that breaks a row the login depends on has to put
 * it back before it ends. The window tests also set program-wide state: the application path, the
 * dialog hook and the options pointers. They clear the path, the hook and frmoptionsfo once their
 * main window is gone, because these refer to locals of the test.
 */
#include "admin/createdb.h"
#include "admin/frmlogin.h"
#include "admin/logincore.h"
#include "app/frmoptions.h"
#include "app/langfile.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "kit/apppath.h"
#include "kit/db/mysqlconnection.h"
#include "kit/dialogs.h"
#include "kit/sound.h"
#include "kit/widgets/dockpanel.h"
#include "support/qtprint.h"
#include "support/screenshot.h"
#include "support/testdb.h"
#include "support/userlogin.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>
#include "support/testpaths.h"

namespace {

// One company made through the creation code for the whole program.
class LoginTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps two runs on one server apart: process 4321 gets the database
        // ztlogin4321 and the user ztl4321.
        db = QStringLiteral("ztlogin%1").arg(::getpid());
        user = QStringLiteral("ztl%1").arg(::getpid());
        const auto &sp = ztest::serverParams();
        tnewdatabase p;
        p.server = QString::fromStdString(sp.host);
        p.port = sp.port;
        p.adminuser = QString::fromStdString(sp.user);
        p.adminpassword = QString::fromStdString(sp.password);
        p.database = db;
        p.templatefile = zomreltest::stagedPath("/db/template/demo.sql");
        p.dbuser = user;
        p.dbpassword = password;
        p.dbverify = password;
        kit::tmysqlconnection c;
        createdatabase(c, p);
    }
    // Each drop says "if exists", so the clean-up also gets through when the set-up stopped
    // halfway.
    static void TearDownTestSuite()
    {
        ztest::RawConnection raw;
        raw.exec("drop database if exists `" + db.toStdString() + "`");
        raw.exec("drop user if exists 'zomrel_routines_" + db.toStdString() + "'@'localhost'");
        // MySQL identifies an account by user and host together, so the same name under three
        // hosts is up to three accounts, each needing its own drop.
        for (const char *h : {"localhost", "127.0.0.1", "%"})
            raw.exec("drop user if exists '" + user.toStdString() + "'@'" + h + "'");
    }
    // Returns a fresh copy on each call, so a test can spoil one field without touching what the
    // next call gives.
    static tloginsettings settings()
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
    // Opens a new connection for each statement, apart from the one that logs in. Nothing bound to
    // a session outlives the call: a temporary table made in one exec would be gone in the next,
    // so keep_rights below has to be a real table.
    void exec(const std::string &sql)
    {
        ztest::RawConnection raw(db.toStdString());
        raw.exec(sql);
    }
    static inline QString db, user;
    // The space in it makes the account creation, the login and the typed field all carry a
    // password that is more than one plain word.
    static inline const QString password = QStringLiteral("pa55 word");
    ztest::ProgramLogin programlogin; // the logins run the program's gate
    kit::tmysqlconnection c;
};

TEST_F(LoginTest, ASessionCarriesUserRightsVersionAndCompany)
{
    // (a name other than the id, to tell the two apart)
    exec("update users set name='Head clerk',description='Runs the books' where id='" + user.toStdString() + "'");
    const tloginsession s = startsession(c, settings());
    EXPECT_EQ(s.userid, user);
    EXPECT_EQ(s.username, QStringLiteral("Head clerk"));
    EXPECT_EQ(s.userdescription, QStringLiteral("Runs the books"));
    // A lower bound, not an exact count, so rights can be added without a change here; the next
    // line pins one code that the window tests rely on as well.
    EXPECT_GT(s.rights.size(), 400);
    ASSERT_TRUE(s.rights.contains("001003"));
    EXPECT_EQ(s.versiontext, "4.5.23");
    EXPECT_FALSE(s.companyname.isEmpty());
    EXPECT_FALSE(s.generallog);
    EXPECT_FALSE(c.changeLog());
    // The last arg call takes user and database together and fills %3 and %4 in one pass, so a
    // percent sign in the user name could not be taken for a place marker.
    EXPECT_EQ(s.connectiontext, QStringLiteral("MySQL (Host:%1; Port:%2; User:%3; Database:%4)")
                                    .arg(settings().server)
                                    .arg(settings().port)
                                    .arg(user, db));
    EXPECT_TRUE(s.connectionhint.startsWith("Server : "));
    EXPECT_TRUE(s.connectionhint.endsWith("; Database Version : 4.5.23"));
}

TEST_F(LoginTest, RefusalsNameTheirMessage)
{
    tloginsettings s = settings();
    s.database.clear();
    try {
        startsession(c, s);
        // Reached only when no refusal was thrown; without it a login that wrongly succeeds would
        // pass unnoticed.
        ADD_FAILURE();
    } catch (const tloginrefusal &r) {
        EXPECT_EQ(r.key(), "str_dbempty");
    }

    const std::string u = "'" + user.toStdString() + "'";
    // One way to spoil the login: breaks is run before the attempt, mends after it, and key is the
    // message the refusal must carry. An empty mends runs nothing.
    struct tcase {
        const char *name;
        std::string breaks, mends;
        const char *key;
    } cases[] = {
        {"inactive user", "update users set isactive=0 where id=" + u, "update users set isactive=1 where id=" + u,
         "str_dbaccessdenied"},
        {"stored password differs", "update users set userpassword='00' where id=" + u, "", "str_dbaccessdenied"},
        {"no rights", "create table keep_rights as select * from usersconfig",
         "", "str_authoritiesnotset"},
    };
    // Keep the stored password to put it back.
    ztest::RawConnection raw(db.toStdString());
    // Has to be read before the loop, since the second case overwrites the column with '00'.
    const std::string stored = raw.value("select userpassword from users where id=" + u);
    // The index is tied to the order of the table above: a case inserted before the password one
    // would receive this mend instead.
    cases[1].mends = "update users set userpassword='" + stored + "' where id=" + u;
    for (auto &cs : cases) {
        SCOPED_TRACE(cs.name);
        exec(cs.breaks);
        // This case needs a second statement, and the copy made by breaks must exist before the
        // rows are deleted. Its rights come back only after the loop, so it has to stay the last
        // case; one placed after it would run for a user without rights.
        if (std::string(cs.name) == "no rights")
            exec("delete from usersconfig where userid=" + u);
        try {
            startsession(c, settings());
            ADD_FAILURE() << "expected a refusal";
        } catch (const tloginrefusal &r) {
            EXPECT_EQ(r.key(), QString::fromLatin1(cs.key));
        }
        if (!cs.mends.empty())
            exec(cs.mends);
    }
    exec("insert into usersconfig select * from keep_rights");
    exec("drop table keep_rights");
    // Shows that the mends worked, so the wrong passwords below are the only reason left for a
    // refusal.
    EXPECT_NO_THROW(startsession(c, settings()));

    // a password the server refuses, typed wrong or left empty: the
    // login's own message, not the server's text
    for (const char *typed : {"wrong-password", ""}) {
        SCOPED_TRACE(typed);
        tloginsettings wrong = settings();
        wrong.password = QString::fromLatin1(typed);
        try {
            startsession(c, wrong);
            ADD_FAILURE() << "expected a refusal";
        } catch (const tloginrefusal &r) {
            // An exception of another kind, such as the server's own error, lands in the next
            // handler, which reports its text and lets the loop go on.
            EXPECT_EQ(r.key(), "str_dbaccessdenied");
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
    }
    // A refused attempt must not spoil the connection object: the same one logs in again with the
    // right password.
    EXPECT_NO_THROW(startsession(c, settings()));
}

TEST_F(LoginTest, ChangeLoggingFollowsTheCompanyAndTheDatabaseListIsClean)
{
    // Set before the login because startsession takes the flag over into the session and the
    // connection. It is set back to 0 afterwards, since the first test expects logging to be off,
    // whatever order the tests run in.
    exec("update company set general_log=1");
    const tloginsession s = startsession(c, settings());
    EXPECT_TRUE(s.generallog);
    EXPECT_TRUE(c.changeLog());
    exec("update company set general_log=0");

    const QStringList names = listdatabases(c, settings());
    EXPECT_TRUE(names.contains(db));
    EXPECT_FALSE(names.contains("mysql"));
    EXPECT_FALSE(names.contains("information_schema"));
    QStringList sorted = names;
    // The list must already be in this order, so sorting a copy changes nothing. Ignoring case,
    // Alpha, beta, Gamma is in order; a case-sensitive sort would put Gamma before beta.
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, sorted);
}

TEST(LoginPassword, OnlyARootUserConnectsWithThePasswordAsTyped)
{
    for (const char *root : {"root", "ROOT", "Root", "rOoT"})
        EXPECT_EQ(accountpassword(root, "x1"), "x1") << root;
    EXPECT_NE(accountpassword("admin", "x1"), "x1");
    // A name that merely begins with root does not count as root.
    EXPECT_NE(accountpassword("rooter", "x1"), "x1");
}

TEST_F(LoginTest, TheWindowLogsInAndHandsTheSessionToTheProgram)
{
    QTemporaryDir config;
    kit::setapppath(config.path());
    QDir().mkpath(config.path() + "/config");
    kit::SoundPlayer::instance().setenabled(false);
    QStringList messages;
    // Answers No to each box and keeps its text, so no dialog waits for a user and a failed login
    // can print what it said.
    kit::setdialoghook([&](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return QMessageBox::No;
    });
    // Declared outside the inner block so that it outlives the main window; the pointers to it are
    // used while that window exists.
    tfrmoptionsfo options;
    frmoptionsfo = &options;
    frmoptionsvar = &options;
    // Tells the main window how to make the login form by name; it has to be registered before
    // mainfo_onloaded, after which frmloginfo is expected to be set.
    tmainfo::registerform("tfrmloginfo", [] { return new tfrmloginfo(); });
    {
        tmainfo w;
        w.mainfo_onloaded();
        ASSERT_TRUE(frmloginfo);
        tfrmloginfo *login = static_cast<tfrmloginfo *>(frmloginfo.data());
        const tloginsettings s = settings();
        login->findChild<QLineEdit *>("wserver")->setText(s.server);
        login->findChild<QSpinBox *>("wport")->setValue(s.port);
        login->findChild<QLineEdit *>("wuser")->setText(s.user);
        // Pasting into the password field transfers nothing.
        QApplication::clipboard()->setText("pasted");
        auto *pw = login->findChild<QLineEdit *>("wpassword");
        pw->setFocus();
        // The key press is sent straight to the field with text waiting on the clipboard, so an
        // empty field afterwards means that the paste was refused, not that there was nothing to
        // paste.
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(pw, &paste);
        EXPECT_EQ(pw->text(), "");
        pw->setText(s.password);
        auto *dbs = login->findChild<QComboBox *>("wdatabase");
        login->wdatabase_onbeforedropdown();
        // findText gives -1 for a missing entry, so 0 or more means the database is listed.
        EXPECT_GE(dbs->findText(db), 0);
        dbs->setCurrentText(db);
        ztest::screenshot(&w, "login");
        EXPECT_TRUE(login->btnlogin_onexecute()) << messages.join("\n").toStdString();
        QApplication::processEvents();
        // Without a running event loop, processEvents leaves deferred deletions waiting. Sending
        // them explicitly destroys the closed login form, and only then does the guarded pointer
        // frmloginfo become null.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w.notloggedin);
        EXPECT_FALSE(frmloginfo);
        EXPECT_EQ(options.currentuserid(), user);
        EXPECT_TRUE(options.isconnected());
        EXPECT_TRUE(w.wconninfo->text().startsWith("MySQL (Host:"));
        EXPECT_FALSE(w.wcompanyname->text().isEmpty());
        // The rights reached the menu: the password entry is shown after the login.
        EXPECT_TRUE(w.mainmenu()->find("general|changepassword")->isVisible());
    }
    frmoptionsfo = nullptr;
    // The hook holds a reference to messages, so it must go before that list does.
    kit::setdialoghook({});
    kit::setapppath({});
}

// At start the window opens with the focus where the user types next: the
// server, port and user name are there, so the password; typed at once,
// it goes there, hidden, and the server stays as it was.
TEST_F(LoginTest, AtStartThePasswordHasTheFocusWhenTheNameIsThere)
{
    QTemporaryDir config;
    kit::setapppath(config.path());
    QDir().mkpath(config.path() + "/config");
    kit::SoundPlayer::instance().setenabled(false);
    QStringList messages;
    kit::setdialoghook([&](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return QMessageBox::No;
    });
    tfrmoptionsfo options;
    frmoptionsfo = &options;
    frmoptionsvar = &options;
    tmainfo::registerform("tfrmloginfo", [] { return new tfrmloginfo(); });
    {
        tmainfo w;
        // Only an active window can hold the keyboard focus, so the window is shown and waited for
        // before the form is loaded. The outcome of the wait is not checked here; the focus
        // assertion below would fail instead.
        w.show();
        (void)QTest::qWaitForWindowActive(&w, 5000);
        w.mainfo_onloaded();
        QApplication::processEvents();
        ASSERT_TRUE(frmloginfo);
        auto *login = static_cast<tfrmloginfo *>(frmloginfo.data());
        auto *server = login->findChild<QLineEdit *>("wserver");
        auto *name = login->findChild<QLineEdit *>("wuser");
        auto *pw = login->findChild<QLineEdit *>("wpassword");
        // The focus is expected in the password field only when server and name are already filled
        // in, so both are made sure of first.
        ASSERT_FALSE(server->text().isEmpty());
        ASSERT_FALSE(name->text().isEmpty());
        QWidget *at = QApplication::focusWidget();
        ASSERT_EQ(at, pw) << (at ? at->objectName().toStdString() : "none");
        const QString typedserver = server->text();
        // Typed into whichever widget has the focus, as a user's keys would be; a wrong focus
        // would show up as a changed server text.
        QTest::keyClicks(at, password);
        EXPECT_EQ(pw->text(), password);
        EXPECT_EQ(server->text(), typedserver);
        EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
    }
    frmoptionsfo = nullptr;
    kit::setdialoghook({});
    kit::setapppath({});
}

// When the company row or a shared lookup cannot be opened the login ends
// with the message: nobody is logged in and the login window stays open. The
// create button hides the login window while the wizard is open and shows it
// again when the wizard closes; with the server's administrator account
// named in the settings the wizard starts with it, not with the company user.
TEST_F(LoginTest, TheLoginEndsWhenTheSessionLookupsCannotOpen)
{
    QTemporaryDir config;
    kit::setapppath(config.path());
    QDir().mkpath(config.path() + "/config");
    {
        // The inner block closes the file, which flushes it to disk before the main window is made
        // and the settings are wanted.
        QFile sta(config.path() + "/config/database.sta");
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write("[createdb]\nadminuser=zadmin\n");
    }
    kit::SoundPlayer::instance().setenabled(false);
    QStringList messages;
    kit::setdialoghook([&](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return QMessageBox::No;
    });
    tfrmoptionsfo options;
    frmoptionsfo = &options;
    frmoptionsvar = &options;
    tmainfo::registerform("tfrmloginfo", [] { return new tfrmloginfo(); });
    {
        tmainfo w;
        w.mainfo_onloaded();
        ASSERT_TRUE(frmloginfo);
        auto *login = static_cast<tfrmloginfo *>(frmloginfo.data());
        const tloginsettings s = settings();
        login->findChild<QLineEdit *>("wserver")->setText(s.server);
        login->findChild<QSpinBox *>("wport")->setValue(s.port);
        login->findChild<QLineEdit *>("wuser")->setText(s.user);
        login->findChild<QLineEdit *>("wpassword")->setText(s.password);
        auto *dbs = login->findChild<QComboBox *>("wdatabase");
        // The drop-down is not opened in this test, so the entry is added by hand; in a combo box
        // that cannot be edited, setCurrentText selects only an entry that exists.
        dbs->addItem(db);
        dbs->setCurrentText(db);

        // The create button: the login steps aside while the wizard is open.
        bool hiddenwhileopen = false;
        QString wizarduser, wizardpassword, wizardserver;
        // Queued before the click, because the click does not return while the wizard is open. The
        // timer fires inside the wizard's own event loop, looks at both windows and closes the
        // wizard, which lets the click return; without that close the test would hang.
        QTimer::singleShot(0, [&] {
            hiddenwhileopen = frmloginfo && frmloginfo->isHidden() &&
                              !w.wmaincont->isTabVisible(w.wmaincont->indexOf(frmloginfo.data()));
            if (QWidget *wizard = QApplication::activeModalWidget()) {
                wizarduser = wizard->findChild<QLineEdit *>("wuser")->text();
                wizardpassword = wizard->findChild<QLineEdit *>("wpassword")->text();
                wizardserver = wizard->findChild<QLineEdit *>("wserver")->text();
                wizard->close();
            }
        });
        login->findChild<QPushButton *>("btncreate")->click();
        EXPECT_TRUE(hiddenwhileopen);
        // Also proves that the timer found the wizard, as the text would otherwise still be empty.
        EXPECT_EQ(wizarduser.toStdString(), "zadmin");
        EXPECT_TRUE(wizardpassword.isEmpty());
        EXPECT_EQ(wizardserver, s.server);
        ASSERT_TRUE(frmloginfo);
        EXPECT_FALSE(frmloginfo->isHidden());
        EXPECT_TRUE(w.wmaincont->isTabVisible(w.wmaincont->indexOf(frmloginfo.data())));

        // Taking away one lookup table makes the login fail after the account itself was accepted.
        // The table is put back before anything is checked, so a failing assertion cannot leave
        // the shared database without it.
        exec("rename table religions to religions_away");
        messages.clear();
        const bool loggedin = login->btnlogin_onexecute();
        exec("rename table religions_away to religions");
        EXPECT_FALSE(loggedin);
        EXPECT_EQ(messages.size(), 1);
        QApplication::processEvents();
        // Carries out any deletion the failed login may have queued, so the check that the window
        // is still there cannot pass merely because its removal was pending.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.notloggedin);
        ASSERT_TRUE(frmloginfo) << "the login window stays open";
        EXPECT_TRUE(options.currentuserid().isEmpty());
        // The first test shows that this user does hold this right, so false here means that the
        // failed login left no rights behind.
        EXPECT_FALSE(options.userright("001003"));
        EXPECT_TRUE(w.wconninfo->text().isEmpty());

        // With the lookups back the same window logs in.
        EXPECT_TRUE(login->btnlogin_onexecute()) << messages.join("\n").toStdString();
    }
    frmoptionsfo = nullptr;
    kit::setdialoghook({});
    kit::setapppath({});
}

} // namespace
