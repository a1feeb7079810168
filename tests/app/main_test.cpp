/*
 * Drives the real main window without a user: docking and closing child windows, the window list,
 * language switching, the closing and logout dialogs, the clock, the saved state and the status
 * bar. The fixture puts a temporary folder behind the application path, an options module that
 * records audit rows behind the global pointers, and a hook in place of message boxes. Tests queue
 * answers, call the window's own methods and then check captions, menu entries, recorded questions
 * and rows. Closed windows are deleted later, so flush has to run before a test checks that one is
 * gone.
 */
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "app/startup.h"
#include "kit/apppath.h"
#include "kit/dialogs.h"
#include "kit/sound.h"
#include "kit/widgets/dockpanel.h"
#include "support/qtprint.h"
#include "support/testpaths.h"

#include <QApplication>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A dockable window whose consent to closing is set by the test. The using lines give the tests
// public access to onactivate and setcaptionkey.
class ttestform : public tdockform {
public:
    explicit ttestform(const QString &name = QStringLiteral("frmtestfo"), const QString &caption = "Test")
    {
        setObjectName(name);
        setWindowTitle(caption);
    }
    // While this is true, closequery returns false and the window stays open.
    bool refuse = false;
    bool askedwhileclosingall = false; // the flag as the window saw it when asked to close
    using tdockform::onactivate;
    using tdockform::setcaptionkey;

protected:
    bool closequery(kit::ModalResult &) override
    {
        // Copied at the moment of the question, because the global flag is already down again when
        // closeallwindow returns.
        askedwhileclosingall = closingallwindows;
        return !refuse;
    }
};

// An options module whose connection and audit log are recorded.
class ttestoptions : public tfrmoptionsfo {
public:
    // Set by the tests to play an open database session; closesession clears it.
    bool connected = false;
    QStringList auditrows;
    int sessionsclosed = 0;
    bool isconnected() const override { return connected; }
    void writeauditrow(const QString &summary, int code) override
    {
        // Summary and kind code are joined with a slash, so a logout is recorded as LOGOUT/32.
        auditrows << summary + "/" + QString::number(code);
    }
    void closesession() override
    {
        ++sessionsclosed;
        // Cleared so that isconnected answers false from here on, as it would after a real logout.
        // A later close must then write no audit row.
        connected = false;
        tfrmoptionsfo::closesession();
    }
};

struct tquestion {
    QString text;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the main window is built, so that the state and language files are looked
        // up in this test's own folder and not in a real installation.
        kit::setapppath(appdir.path());
        kit::SoundPlayer::instance().setenabled(false);
        tlangtexts::instance().clearall();
        tlangtexts::instance().settext(texttable::strings, "str_logout", "Log out?");
        tlangtexts::instance().settext(texttable::strings, "str_closeapp", "Close the program?");
        tlangtexts::instance().settext(texttable::strings, "str_askbackupdb", "Back up first?");
        tlangtexts::instance().settext(texttable::strings, "str_closeform", "Close this window?");
        // One object stands behind both globals: frmoptionsfo is the module the program asks for
        // settings, frmoptionsvar the window variable that showmdichild takes.
        options = new ttestoptions;
        frmoptionsfo = options;
        frmoptionsvar = options;
        // Replaces message boxes, which would otherwise wait for a click. It notes each question
        // and uses up the queued answers from the front; with an empty queue the answer is No, so
        // a test that expects Yes has to queue it.
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            asked << text;
            const bool yes = answers.isEmpty() ? false : answers.takeFirst();
            return yes ? QMessageBox::Yes : QMessageBox::No;
        });
        w = new tmainfo;
        w->mainfo_onloaded();
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture and has to be gone before the fixture is.
        kit::setdialoghook({});
        delete w;
        frmoptionsfo = nullptr;
        delete options;
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kit::setapppath({});
    }
    QStringList windowentries() const
    {
        QStringList out;
        bool after = false;
        for (QAction *a : w->windowmenu->actions()) {
            // The list begins after the action named windowlist. Adding comes before the flag is
            // updated, so that marker itself is left out.
            if (after)
                out << a->text();
            after = after || a->objectName() == "windowlist";
        }
        return out;
    }
    // processEvents alone does not carry out the deleteLater requests made here, so the deferred
    // deletions are sent explicitly. Without this a window variable could still be set right after
    // its window closed.
    static void flush()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir appdir;
    ttestoptions *options = nullptr;
    tmainfo *w = nullptr;
    QStringList asked;
    QList<bool> answers;
};

TEST_F(MainWindowTest, LoadSetsTitleAndHidesTheTwoReportPanels)
{
    EXPECT_EQ(w->windowTitle(), "Zomrel V4.5.23");
    EXPECT_EQ(maintitle, "Zomrel V4.5.23");
    ASSERT_TRUE(frmpreviewpanelfo);
    ASSERT_TRUE(frmdesignpanelfo);
    EXPECT_TRUE(w->wmaincont->isdocked(frmpreviewpanelfo));
    // Docked but hidden: the panel has a tab from the start, and only its visibility changes
    // later.
    EXPECT_FALSE(w->wmaincont->isTabVisible(w->wmaincont->indexOf(frmpreviewpanelfo)));
    // The two report panels are in the list even while hidden. Other tests therefore count entries
    // by caption or compare with an earlier size.
    EXPECT_EQ(windowentries().size(), 2);
    // No login window is registered: no login tab.
    EXPECT_EQ(w->wmaincont->dockedforms().size(), 2);
}

TEST_F(MainWindowTest, PreviewPanelTabHidesWhenItsLastPreviewCloses)
{
    auto *panel = qobject_cast<tfrmpreviewpanelfo *>(frmpreviewpanelfo.data());
    ASSERT_TRUE(panel);
    // Taken once and used to the end, which works because the tab is hidden and not removed.
    const int tab = w->wmaincont->indexOf(frmpreviewpanelfo);
    auto *first = new ttestform("frmpreview1", "Preview 1");
    auto *second = new ttestform("frmpreview2", "Preview 2");
    for (auto *f : {first, second}) {
        panel->tdockpanel1->dock(f);
        panel->tdockpanel1->showform(f);
    }
    w->wmaincont->showform(panel);
    EXPECT_TRUE(w->wmaincont->isTabVisible(tab));
    // The qualified call selects the closeform of kit::DockForm, whatever tdockform declares under
    // that name.
    first->kit::DockForm::closeform(kit::ModalResult::Closed);
    flush();
    EXPECT_TRUE(w->wmaincont->isTabVisible(tab)) << "one preview is still open";
    second->kit::DockForm::closeform(kit::ModalResult::Closed);
    flush();
    EXPECT_FALSE(w->wmaincont->isTabVisible(tab));
    EXPECT_FALSE(panel->tdockpanel1->hasvisibleform());
}

TEST_F(MainWindowTest, ShowMdiChildCreatesOnceAndListsTheWindow)
{
    // Static, so the variable outlives the main window that holds the child. It turns null when
    // the child is deleted, and showmdichild uses that to decide between showing the window and
    // making a new one.
    static twindowvar var;
    int made = 0;
    auto make = [&made] {
        ++made;
        return new ttestform("frmaccountfo", "Accounts");
    };
    w->showmdichild(make, var);
    ASSERT_TRUE(var);
    EXPECT_EQ(w->wmaincont->currentWidget(), var.data());
    EXPECT_EQ(w->windowTitle(), "Zomrel V4.5.23 - [Accounts]");
    // The variable is already filled, so the factory must not run again: made stays 1 and no
    // second entry appears.
    w->showmdichild(make, var);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(windowentries().count("Accounts"), 1);

    // Closing removes the entry and resets the caption; the next call makes a new one.
    var->kit::DockForm::closeform();
    flush();
    EXPECT_FALSE(var);
    EXPECT_EQ(windowentries().count("Accounts"), 0);
    EXPECT_EQ(w->windowTitle(), "Zomrel V4.5.23");
    w->showmdichild(make, var);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(windowentries().count("Accounts"), 1);
    var->kit::DockForm::closeform();
    flush();
}

TEST_F(MainWindowTest, TwoVariablesOfOneClassGetTwoTabsAndTwoEntries)
{
    // The variable identifies a window, not its class or object name. Two variables give two
    // windows even though both factories use frmsalestransfo.
    static twindowvar orders, invoices;
    w->showmdichild([] { return new ttestform("frmsalestransfo", "Sales"); }, orders);
    w->showmdichild([] { return new ttestform("frmsalestransfo", "Sales"); }, invoices);
    EXPECT_NE(orders.data(), invoices.data());
    EXPECT_EQ(windowentries().count("Sales"), 2);
    // The menu entry brings the first window of that name to the front.
    w->wmaincont->showform(invoices);
    // The loop keeps the last matching action, so the entry used here is the later of the two. It
    // still brings up orders, because the window is found by name and orders was docked first.
    QAction *entry = nullptr;
    for (QAction *a : w->windowmenu->actions())
        if (a->text() == "Sales")
            entry = a;
    w->doshowform(entry);
    EXPECT_EQ(w->wmaincont->currentWidget(), orders.data());
    w->closeallwindow();
    flush();
    EXPECT_FALSE(orders);
    EXPECT_FALSE(invoices);
}

TEST_F(MainWindowTest, TheOptionsWindowDocksWithoutAWindowEntryAndOnlyHides)
{
    const int before = windowentries().size();
    // The factory can return null because it is not needed: frmoptionsvar already points to the
    // options window, which is docked as it is.
    w->showmdichild([]() -> tdockform * { return nullptr; }, frmoptionsvar);
    EXPECT_TRUE(w->wmaincont->isdocked(options));
    EXPECT_EQ(windowentries().size(), before);
    w->closeallwindow();
    flush();
    // Closing all windows hides this one and leaves the object alive, since the program keeps
    // reading its settings from it.
    EXPECT_TRUE(frmoptionsvar);
    EXPECT_FALSE(options->isVisible());
}

// Switching the language re-texts at once what the main window shows:
// the slogan while no company is open, the Tools menu and the title that
// names the active window.
TEST_F(MainWindowTest, ALanguageSwitchRetextsTheSloganToolsMenuAndTitle)
{
    // The application path points to an empty temporary folder, so the language files have to be
    // copied there before loadlanguage can find them.
    ASSERT_TRUE(QDir().mkpath(appdir.filePath("lang")));
    for (const char *name : {"english-standard", "Indonesia"})
        ASSERT_TRUE(QFile::copy(zomreltest::stagedPath("/lang/") + name + ".lang",
                                appdir.filePath(QString("lang/") + name + ".lang")));
    // The order matters: choose the name, load its texts into the shared tables, then let the main
    // window read them again. Updating before loading would show the previous language.
    auto uselanguage = [this](const char *name) {
        options->setlanguage(QString::fromLatin1(name));
        options->loadlanguage();
        w->updatelang();
    };
    uselanguage("english-standard");
    options->settoolrows({{"Calc", "/bin/true", "", true, false}});
    w->updatetools();
    static twindowvar login;
    w->showmdichild(
        [] {
            auto *f = new ttestform("frmloginfo");
            // The caption is given as a key and not as fixed text, so updatelang can look it up
            // again: cap_login gives Login first and Masuk after the switch.
            f->setcaptionkey("cap_login");
            return f;
        },
        login);
    // Called by hand to make this the active window, whose caption the main title then shows in
    // brackets.
    static_cast<ttestform *>(login.data())->onactivate();
    ASSERT_EQ(w->windowTitle(), maintitle + " - [Login]");
    const QString englishslogan = w->wcompanyslogan->text();
    QAction *tools = w->mainmenu()->find("tools");
    ASSERT_TRUE(tools);
    EXPECT_EQ(tools->text(), "Tools");

    uselanguage("Indonesia");
    // The child updates its own caption, and the main title has to follow without the window being
    // activated again.
    static_cast<ttestform *>(login.data())->updatelang();
    EXPECT_EQ(w->windowTitle(), maintitle + " - [Masuk]");
    EXPECT_EQ(tools->text(), "Alat Bantu");
    EXPECT_NE(w->wcompanyslogan->text(), englishslogan);
    EXPECT_EQ(w->wcompanyslogan->text(), getstr("str_productslogan"));

    // A company's own caption is not replaced by the program's slogan.
    options->setcompany("Toko Maju", "Selalu maju");
    // Remembered after setcompany so that the next switch can be shown to leave it alone.
    const QString companycaption = w->wcompanyslogan->text();
    uselanguage("english-standard");
    EXPECT_EQ(w->wcompanyslogan->text(), companycaption);
    login->kit::DockForm::closeform();
    flush();
}

TEST_F(MainWindowTest, CloseAllLeavesARefusingWindowOpenAndResetsTheCaption)
{
    static twindowvar a;
    w->showmdichild([] { return new ttestform("frmafo", "A"); }, a);
    static_cast<ttestform *>(a.data())->refuse = true;
    w->closeallwindow();
    flush();
    EXPECT_TRUE(a);
    // The title returns to the plain program name even though the refusing window is still docked.
    EXPECT_EQ(w->windowTitle(), maintitle);
    // the windows are asked while the flag is up, and it is down again after
    EXPECT_TRUE(static_cast<ttestform *>(a.data())->askedwhileclosingall);
    EXPECT_FALSE(closingallwindows);
    // Lifted so that the window can close; the static variable would otherwise still refer to it
    // at the end of the test.
    static_cast<ttestform *>(a.data())->refuse = false;
    a->kit::DockForm::closeform();
    flush();
}

TEST_F(MainWindowTest, ClosingBeforeLoginAsksNothing)
{
    EXPECT_TRUE(w->notloggedin);
    EXPECT_TRUE(w->close()); // at once
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(options->auditrows.isEmpty());
}

TEST_F(MainWindowTest, ClosingAfterLoginOffersBackupThenAsksAndLogs)
{
    // Stands in for a login: with notloggedin false, close() asks its questions instead of
    // accepting at once.
    w->notloggedin = false;
    options->connected = true;
    options->setuserrights({{"001013", {tfrmoptionsfo::rightkind::boolean, "True"}}});

    // Yes to the backup offer cancels the closing.
    answers = {true};
    EXPECT_FALSE(w->close());
    // A single recorded question shows that closing stopped at the backup offer and did not go on
    // to ask about ending the program.
    EXPECT_EQ(asked, QStringList{"Back up first?"});

    // No to the backup, No to closing: the program stays open, windows closed.
    static twindowvar a;
    w->showmdichild([] { return new ttestform("frmafo", "A"); }, a);
    asked.clear();
    // The answers are used in the order of the questions: No to the backup, then No to closing.
    answers = {false, false};
    EXPECT_FALSE(w->close());
    flush();
    EXPECT_EQ(asked, (QStringList{"Back up first?", "Close the program?"}));
    // Keeping the program open does not bring the child windows back; they were closed along the
    // way. No logout row is written, since the user is still logged in.
    EXPECT_FALSE(a);
    EXPECT_TRUE(options->auditrows.isEmpty());

    // After a backup the offer does not come again; Yes closes and logs.
    backupdone = true;
    asked.clear();
    answers = {true};
    EXPECT_TRUE(w->close());
    EXPECT_EQ(asked, QStringList{"Close the program?"});
    EXPECT_EQ(options->auditrows, QStringList{"LOGOUT/32"});
}

TEST_F(MainWindowTest, LogoutAsksClosesWindowsAndLogsOnlyWhileConnected)
{
    static twindowvar a;
    w->showmdichild([] { return new ttestform("frmafo", "A"); }, a);
    w->notloggedin = false;
    options->connected = true;

    answers = {false};
    w->showlogout();
    // A No to the logout question has to leave everything as it was: the window is open and the
    // session has not been closed.
    EXPECT_TRUE(a);
    EXPECT_EQ(options->sessionsclosed, 0);

    w->wconninfo->setText("MySQL (Host:h; Port:1; User:u; Database:d)");
    w->wconninfo->setToolTip("Server : s");
    answers = {true};
    // With Yes, the child windows close, the logout row is written and the session is closed once.
    // The row can only be written while the connection is still open.
    w->showlogout();
    flush();
    EXPECT_FALSE(a);
    // The status bar no longer shows the closed connection.
    EXPECT_EQ(w->wconninfo->text(), "");
    EXPECT_EQ(w->wconninfo->toolTip(), "");
    EXPECT_EQ(options->auditrows, QStringList{"LOGOUT/32"});
    EXPECT_EQ(options->sessionsclosed, 1);

    // After the logout the connection is closed: closing writes no row.
    options->auditrows.clear();
    asked.clear();
    answers = {true};
    EXPECT_TRUE(w->close());
    EXPECT_EQ(asked, QStringList{"Close the program?"});
    EXPECT_TRUE(options->auditrows.isEmpty());
}

// A window that keeps itself open (a held sale, an entry) keeps the user
// logged in: no audit row, the session and the window stay.
TEST_F(MainWindowTest, ALogoutStopsWhileAWindowKeepsItselfOpen)
{
    static twindowvar a;
    w->showmdichild([] { return new ttestform("frmafo", "A"); }, a);
    w->notloggedin = false;
    options->connected = true;
    static_cast<ttestform *>(a.data())->refuse = true;
    answers = {true};
    w->showlogout();
    flush();
    EXPECT_TRUE(a);
    EXPECT_EQ(options->sessionsclosed, 0);
    EXPECT_TRUE(options->auditrows.isEmpty());
    // The flag must drop again when the logout is abandoned, or the program would go on as if a
    // logout were still running.
    EXPECT_FALSE(loggingout);
    static_cast<ttestform *>(a.data())->refuse = false;
    a->kit::DockForm::closeform();
    flush();
}

// The sender tells the two uses apart: ttimer1 means a clock tick, null a direct call. Ticks at
// 00:30 and 00:05 refresh the date and one at 14:00 does not, while a direct call refreshes at any
// of the tested hours.
TEST_F(MainWindowTest, ClockRefreshesTheWorkingDateOnlyAtMidnightOrWhenCalledDirectly)
{
    const QDate today(2026, 12, 15);
    const QDate companydate(2026, 11, 30);
    struct tcase {
        const char *name;
        QTime time;
        bool direct;
        bool right;
        QDate currentdate;
        QDate expected;
    } cases[] = {
        {"tick at 00:30 refreshes", QTime(0, 30), false, false, {}, today},
        {"tick at 14:00 keeps", QTime(14, 0), false, false, {}, QDate(2000, 1, 1)},
        {"direct call refreshes", QTime(14, 0), true, false, {}, today},
        {"right on, company date set", QTime(14, 0), true, true, companydate, companydate},
        {"right on, company date null", QTime(14, 0), true, true, {}, today},
        {"right off, company date set", QTime(0, 5), false, false, companydate, today},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A starting value that neither the clock nor the company date can produce, so a date that
        // was not refreshed can be recognised.
        w->setworkingdate(QDate(2000, 1, 1));
        // The window reads the time through this replaceable function, which lets the test choose
        // the hour.
        w->now = [&] { return QDateTime(today, c.time); };
        // With this right the company's date takes the place of today's, unless it is null.
        // Without the right a company date is ignored, as the last case shows.
        if (c.right)
            options->setuserrights({{"001003", {tfrmoptionsfo::rightkind::boolean, "True"}}});
        else
            options->clearuserrights();
        options->setcompanycurrentdate(c.currentdate);
        w->showtimenow(c.direct ? nullptr : w->ttimer1);
        EXPECT_EQ(w->workingdate(), c.expected);
    }
}

TEST_F(MainWindowTest, TheCompanyNameFontHeightIsKeptInTheStateFile)
{
    QFont f = w->wcompanyname->font();
    f.setPixelSize(48);
    w->wcompanyname->setFont(f);
    EXPECT_TRUE(w->close()); // not logged in: closes at once and writes its state
    EXPECT_TRUE(QFile::exists(appdir.path() + "/config/zomrel.sta"));
    // A second window object loads from the same folder. It was never given the font, so the 48
    // pixels can only have come from the state file.
    tmainfo again;
    again.mainfo_onloaded();
    EXPECT_EQ(again.wcompanyname->font().pixelSize(), 48);
}

TEST(MainWindowSlogan, IntervalFollowsTheFramesPerSecond)
{
    kit::setdialoghook([](kit::BoxKind, const QString &, const QString &) { return QMessageBox::No; });
    QTemporaryDir appdir;
    kit::setapppath(appdir.path());
    // Lives on the stack and is declared before the windows in the loop, so it outlasts each of
    // them.
    tfrmoptionsfo options;
    frmoptionsfo = &options;
    // The interval is 1,000,000 microseconds divided by the frame rate, without the fraction: 7
    // gives 142857 and 30 gives 33333. Rates are held between 1 and 100, so 0 counts as 1 and 500
    // as 100.
    const std::pair<int, int> cases[] = {{30, 33333}, {7, 142857}, {1, 1000000}, {100, 10000}, {0, 1000000}, {500, 10000}};
    for (auto [fps, us] : cases) {
        SCOPED_TRACE(fps);
        options.setfps(fps);
        tmainfo w;
        w.mainfo_onloaded();
        EXPECT_EQ(w.sloganintervalus(), us);
    }
    // The pointer refers to a local object and has to be cleared before that object goes away.
    frmoptionsfo = nullptr;
    kit::setdialoghook({});
    kit::setapppath({});
}

// The name is read from the value key of the skintype section and turned to lower case, so
// Dark-Green gives dark-green. A value key in another section does not count. With no file, or
// with the section but no key, smooth-blue is used.
TEST(StartupSkin, SkinNameComesFromConfigSta)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("config"));
    kit::setapppath(dir.path());
    const QString file = dir.path() + "/config/config.sta";
    struct tcase {
        const char *name;
        const char *content; // nullptr: no file
        const char *skin;
    } cases[] = {
        {"missing file", nullptr, "smooth-blue"},
        {"mixed case value", "[skintype]\nvalue=Dark-Green\n", "dark-green"},
        {"section without the key", "[skintype]\nother=1\n", "smooth-blue"},
        {"no skintype section", "[options]\nvalue=x\n", ""},
        {"other sections first", "[a]\nvalue=q\n[skintype]\nvalue=Silver\n", "silver"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case wrote, so that the case without a file really has none.
        QFile::remove(file);
        if (c.content) {
            // The file object ends with this block, which closes and flushes it before
            // readskinname opens the same path.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        EXPECT_EQ(readskinname(), QString::fromLatin1(c.skin));
    }
    kit::setapppath({});
}

} // namespace

TEST_F(MainWindowTest, TheKeyboardButtonSwitchesTheOnScreenKeyboard)
{
    tlangtexts::instance().settext(texttable::hints, "hint_enabledvkbd", "Keyboard on");
    tlangtexts::instance().settext(texttable::hints, "hint_disabledvkbd", "Keyboard off");
    // The keyboard itself lives above this layer and comes in through the
    // hook; without one the button still switches its own state.
    QStringList calls;
    setkeyboardhook({});
    w->btnvkbd->click();
    EXPECT_TRUE(w->keyboardon());
    w->btnvkbd->click();
    EXPECT_FALSE(w->keyboardon());

    // The hook carries two functions, one to show the keyboard and one to free it. The button
    // calls the one that fits its new state.
    setkeyboardhook({[&] { calls << "show"; }, [&] { calls << "free"; }});
    w->btnvkbd->click();
    EXPECT_TRUE(w->keyboardon());
    EXPECT_TRUE(w->btnvkbd->isChecked());
    // The hint describes what the next click will do, so the text for switching off appears while
    // the keyboard is on.
    EXPECT_EQ(w->btnvkbd->toolTip(), "Keyboard off");
    EXPECT_EQ(calls, QStringList{"show"});
    w->btnvkbd->click();
    flush();
    EXPECT_FALSE(w->keyboardon());
    EXPECT_FALSE(w->btnvkbd->isChecked());
    EXPECT_EQ(w->btnvkbd->toolTip(), "Keyboard on");
    EXPECT_EQ(calls, (QStringList{"show", "free"}));
    // The functions refer to the local list calls and must not stay installed after this test.
    setkeyboardhook({});
}

TEST_F(MainWindowTest, TheStatusBarSaysWhenTheConnectionIsLostAndBack)
{
    w->wconninfo->setText("MySQL (Host:h; Port:1; User:u; Database:d)");
    // The connection's state reports reach the status bar through the module.
    ASSERT_TRUE(options->wmysql.onconnectionstate);
    // Called directly in place of a real connection: false reports a loss, true a recovery.
    options->wmysql.onconnectionstate(options->wmysql, false);
    EXPECT_EQ(w->wconninfo->text().toStdString(),
              "MySQL (Host:h; Port:1; User:u; Database:d) - connection lost, reconnecting at the next action");
    // A second loss followed by a recovery must leave one suffix only. Each report replaces the
    // previous suffix and keeps the connection text before it.
    options->wmysql.onconnectionstate(options->wmysql, false);
    options->wmysql.onconnectionstate(options->wmysql, true);
    EXPECT_EQ(w->wconninfo->text().toStdString(), "MySQL (Host:h; Port:1; User:u; Database:d) - reconnected");
    // In the user's language.
    tlangtexts::instance().settext(texttable::strings, "str_connectionlost", "koneksi terputus");
    // The text is looked up when the report arrives. Until the line above, the table had no
    // str_connectionlost, which is why the earlier reports used the built-in English wording.
    options->wmysql.onconnectionstate(options->wmysql, false);
    EXPECT_EQ(w->wconninfo->text().toStdString(), "MySQL (Host:h; Port:1; User:u; Database:d) - koneksi terputus");
}
