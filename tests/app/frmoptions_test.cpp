/*
 * Exercises the options module, first alone in a temporary program folder, then connected to a
 * company database. OptionsTest builds the module as a program start does, answers its dialogs
 * from a queue, and passes settings through the state file in restart(). OptionsDbTest opens the
 * module's wmysql on the fixture's database and checks results through raw(), a separate
 * connection that sees a save once it is committed. Both fixtures publish the module in the global
 * frmoptionsfo and clear it on teardown.
 */
#include "app/datahelpers.h"
#include "app/dmcustomerbalance.h"
#include "app/dmsupplierbalance.h"
#include "app/productquery.h"
#include "app/frmoptions.h"
#include "app/langfile.h"
#include "app/langtexts.h"
#include "app/logtransactions.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "app/sharedactions.h"
#include "kit/apppath.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/dialogs.h"
#include "kit/text/format.h"
#include "kit/sound.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dockpanel.h"
#include "kit/widgets/shortcuteditor.h"
#include "reporting/rules/kelvoevaluator.h"
#include "support/screenshot.h"
#include "support/templatedb.h"

#include <QApplication>
#include <QTimer>
#include <QGuiApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes a failed comparison print readable text, which the test library does not do for a QString
// by itself.
std::string s(const QString &t)
{
    return t.toStdString();
}

// An options module in a folder of its own, as the program body makes it.
class OptionsTest : public ::testing::Test {
protected:
    // The program folder is set before create(), because the state file is read from it there. The
    // dialog hook is also in place before the module exists, so a question asked during creation
    // would not wait for a user.
    void SetUp() override
    {
        kit::setapppath(appdir.path());
        kit::SoundPlayer::instance().setenabled(false);
        // Takes the place of message boxes: the text is noted in asked and the next queued answer
        // is used. With the queue empty the reply is No or Cancel, so a test that needs a yes must
        // queue it first.
        kit::setdialoghook([this](kit::BoxKind kind, const QString &text, const QString &) {
            asked << text;
            const bool yes = answers.isEmpty() ? false : answers.takeFirst();
            // The reply has to be a button that suits the box, so a yes becomes Ok for an OkCancel
            // box and Yes otherwise.
            if (kind == kit::BoxKind::OkCancel)
                return yes ? QMessageBox::Ok : QMessageBox::Cancel;
            return yes ? QMessageBox::Yes : QMessageBox::No;
        });
        create();
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is removed before the fixture goes away.
        kit::setdialoghook({});
        destroy();
        kit::setapppath({});
    }
    // The global is set before the state file is read and before the create handler runs, so code
    // reached from either one finds this module through frmoptionsfo.
    void create()
    {
        options = new tfrmoptionsfo;
        frmoptionsfo = options;
        options->tstatfile1->readStat();
        options->frmoptionsfo_oncreate();
    }
    // Clears both pointers, which makes a second call harmless, as deleting null does nothing. It
    // writes no state itself; a test that wants its changes kept goes through restart().
    void destroy()
    {
        delete options;
        options = nullptr;
        frmoptionsfo = nullptr;
    }
    // Writes the state as at the end of a run and starts a new run.
    void restart()
    {
        // The state is written while the module still exists. create() finds it again because
        // appdir stays the same for the whole test.
        options->tstatfile1->writeStat();
        destroy();
        create();
    }
    QTemporaryDir appdir;
    tfrmoptionsfo *options = nullptr;
    QStringList asked;
    QList<bool> answers;
};

// The temporary folder is new and holds no saved settings, so these are the module's own defaults.
TEST_F(OptionsTest, FirstStartValues)
{
    struct Case {
        const char *name;
        bool on;
    } switches[] = {
        {"wconfirmdelete", true}, {"wconfirmsave", true},     {"wconfirmcancel", true}, {"wconfirmedit", false},
        {"wappendrecord", true},  {"winsertrecord", false},   {"wcursorserver", true},  {"wrotatecol", false},
        {"winvisibledisabled", true}, {"wstandard", true},    {"wgroupdetail", false},  {"wgroupsn", false},
        {"wusealias", false},     {"passwordexit", true},     {"wslogan", true},        {"wcompanyname", false},
        {"wcustom", false},
    };
    for (const Case &c : switches) {
        SCOPED_TRACE(c.name);
        // The table holds Qt object names, looked up at run time, so renaming a widget breaks this
        // test without a compile error. The ASSERT stops the test before a null pointer is used.
        auto *b = options->findChild<QAbstractButton *>(c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isChecked(), c.on);
    }
    const toptionformats f = options->formats();
    EXPECT_EQ(s(f.dispreal), "#,##0.0");
    EXPECT_EQ(s(f.editreal), "0.0,##");
    EXPECT_EQ(s(f.dispdate), "dd-mm-yyyy");
    EXPECT_EQ(s(f.editdate), "dd-mm-yy");
    EXPECT_EQ(s(f.disptime), "hh:nn:ss");
    EXPECT_EQ(s(f.edittime), "hh:nn:ss");
    EXPECT_EQ(options->wanimtype->currentIndex(), 1);
    EXPECT_EQ(options->fps(), 30);
    EXPECT_TRUE(options->wcustomtext->text().isEmpty());
    // A config.sta without a language entry starts with the standard English.
    EXPECT_EQ(s(options->language()), "english-standard");
    EXPECT_TRUE(options->toolrows().empty());
    EXPECT_EQ(options->tpagecontrol->count(), 4);
    EXPECT_EQ(s(options->windowTitle()), "Options");
    EXPECT_EQ(options->wformeditreal->count(), 12);
    EXPECT_EQ(options->wformdispreal->count(), 15);
}

// The values set here differ from the first-start ones, so a setting that is not saved would fall
// back to its default and fail its check.
TEST_F(OptionsTest, ValuesSurviveARestart)
{
    options->wconfirmdelete->setChecked(false);
    options->wconfirmedit->setChecked(true);
    options->winsertrecord->setChecked(true);
    options->wgroupsn->setChecked(true);
    options->winvisibledisabledbox->setChecked(false);
    options->wformdispreal->setCurrentText("#,##0.00;(#,##0.00)");
    options->wformeditdate->setCurrentText("ddmmyy");
    options->wformdisptime->setCurrentText("hh:nn"); // an offered one
    options->wformedittime->setCurrentText("h.n");   // one of the user's own
    options->wcustom->setChecked(true);
    options->wcustomtext->setText("Open 24 hours");
    options->wanimtype->setCurrentIndex(4);
    options->setfps(50);
    options->setlanguage("Indonesia");
    // The two rows carry opposite switches, toolhide off and toolstd on in the first and the
    // reverse in the second, so a mix-up of rows or of switches would show.
    options->settoolrows({{"Calculator", "/usr/bin/galculator", "", false, true},
                          {"Notes", "/usr/bin/mousepad", "--new-window notes.txt", true, false}});
    restart();

    EXPECT_FALSE(options->wconfirmdelete->isChecked());
    EXPECT_TRUE(options->wconfirmedit->isChecked());
    EXPECT_TRUE(options->winsertrecord->isChecked());
    // This switch was not set above: it went off because winsertrecord was checked, and the two
    // exclude each other. In the same way wstandard goes off when wgroupsn is checked.
    EXPECT_FALSE(options->wappendrecord->isChecked());
    EXPECT_TRUE(options->wgroupsn->isChecked());
    EXPECT_FALSE(options->wstandard->isChecked());
    EXPECT_FALSE(options->winvisibledisabled());
    EXPECT_EQ(s(options->wformdispreal->currentText()), "#,##0.00;(#,##0.00)");
    EXPECT_EQ(s(options->wformeditdate->currentText()), "ddmmyy");
    EXPECT_EQ(s(options->wformdisptime->currentText()), "hh:nn");
    EXPECT_EQ(s(options->wformedittime->currentText()), "h.n");
    EXPECT_TRUE(options->wcustom->isChecked());
    EXPECT_EQ(s(options->wcustomtext->text()), "Open 24 hours");
    EXPECT_EQ(options->wanimtype->currentIndex(), 4);
    EXPECT_EQ(options->fps(), 50);
    EXPECT_EQ(s(options->language()), "Indonesia");
    const std::vector<ttoolrow> tools = options->toolrows();
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(s(tools[1].toolmenu), "Notes");
    EXPECT_EQ(s(tools[1].toolparam), "--new-window notes.txt");
    EXPECT_TRUE(tools[1].toolhide);
    EXPECT_FALSE(tools[1].toolstd);
    EXPECT_FALSE(tools[0].toolhide);
    EXPECT_TRUE(tools[0].toolstd);

    // The keys the program body and the other readers use.
    const kit::StatData &data = options->tstatfile1->data();
    // Looks at the stored section and key names themselves. A renamed key would still survive
    // restart(), but code that reads the file by the old name would miss it.
    EXPECT_EQ(s(data.section("language").readText("value")), "Indonesia");
    EXPECT_EQ(s(data.section("wcustomtext").readText("value")), "Open 24 hours");
    EXPECT_TRUE(QFile::exists(appdir.path() + "/config/config.sta"));
}

// The shortcut editor titles its columns in the program's language; a key
// chosen there lands on the shared action and in the state file.
TEST_F(OptionsTest, TheShortcutEditorTitlesItsColumnsAndKeepsTheChosenKey)
{
    loadbuiltinlanguage();
    QStringList titles;
    // changeshortcuts() does not return until its dialog is closed, so the work on the dialog is
    // queued beforehand. The timer fires inside the dialog's own event loop, when the editor is
    // the active modal widget.
    QTimer::singleShot(0, [&titles] {
        auto *editor = qobject_cast<kit::ShortcutEditor *>(QApplication::activeModalWidget());
        ASSERT_TRUE(editor);
        titles = editor->columntitles();
        editor->setchosen(0, QKeySequence(QStringLiteral("Ctrl+Shift+F9")));
        editor->apply();
        // Ends the dialog's event loop, which lets changeshortcuts() return. Capturing titles by
        // reference works because the variable is still alive then.
        editor->accept();
    });
    options->changeshortcuts();
    EXPECT_EQ(titles, (QStringList{getlabel("lbl_shortcutaction"), getlabel("lbl_shortcutkey")}));
    // Rules out that the title check above passed by comparing two empty texts.
    EXPECT_FALSE(getlabel("lbl_shortcutaction").isEmpty());
    QAction *first = nullptr;
    // Row 0 of the editor belongs to the first action whose definition has a group; actions
    // without a definition or without a group are passed over.
    for (QAction *a : options->actions()->actions()) {
        const tsharedactiondef *d = options->actions()->definition(a->objectName());
        if (d && d->group) {
            first = a;
            break;
        }
    }
    ASSERT_TRUE(first);
    EXPECT_EQ(first->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F9")));
    // The name is copied because restart() replaces the module; the action is then looked up again
    // in the new one.
    const QString name = first->objectName();
    restart();
    EXPECT_EQ(options->actions()->action(name)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F9")));
}

TEST_F(OptionsTest, TheToolsGridGrowsByTypingIntoItsLastRow)
{
    // An empty grid shows one blank row. Filling its Menu cell adds the next blank one, and
    // toolrows() leaves that trailing row out: two rows in the grid, one tool returned.
    ASSERT_EQ(options->wtools->rowCount(), 1);
    options->wtools->item(0, 0)->setText("Calc");
    EXPECT_EQ(options->wtools->rowCount(), 2);
    options->wtools->item(0, 1)->setText("/usr/bin/bc");
    const std::vector<ttoolrow> tools = options->toolrows();
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(s(tools[0].toolfile), "/usr/bin/bc");
    // A new row starts with both switches on.
    EXPECT_TRUE(tools[0].toolhide);
    EXPECT_TRUE(tools[0].toolstd);
}

// Typed as a user does: the Menu cell, Tab, the File cell. The row added
// when the Menu cell is filled does not swallow what is typed after Tab.
TEST_F(OptionsTest, TabFromTheMenuCellKeepsWhatIsTypedNext)
{
    QTableWidget *grid = options->wtools;
    // The grid's page has to be in front and the window active, or the cell editor gets no
    // keyboard focus and focusWidget() would return something else.
    options->tpagecontrol->setCurrentWidget(options->wexternal);
    options->resize(900, 600);
    options->show();
    options->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(options));
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    grid->editItem(grid->item(0, 0));
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "Calc");
    QTest::keyClick(editor, Qt::Key_Tab);
    // Tab closes the first editor and opens one on the File cell, so the focus widget is fetched
    // again; the old pointer may no longer be valid.
    editor = QApplication::focusWidget();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "/usr/bin/bc");
    QTest::keyClick(editor, Qt::Key_Tab);
    // One row was added when the Menu cell was filled and none for the File cell, so the count
    // stays at 2.
    EXPECT_EQ(grid->rowCount(), 2);
    ASSERT_TRUE(grid->item(0, 1));
    EXPECT_EQ(s(grid->item(0, 0)->text()), "Calc");
    EXPECT_EQ(s(grid->item(0, 1)->text()), "/usr/bin/bc");
}

TEST_F(OptionsTest, LanguageAndThemeListsComeFromTheirFolders)
{
    // The lists are filled while the module is created. The one from SetUp() therefore goes first,
    // and the folders are made before create() runs again.
    destroy();
    QDir(appdir.path()).mkpath("lang");
    QDir(appdir.path()).mkpath("themes");
    // Empty files are enough, because the lists go by file name.
    for (const char *f : {"lang/english-standard.lang", "lang/Indonesia.lang", "lang/notes.txt", "themes/smooth-blue.thm"}) {
        QFile file(appdir.path() + "/" + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    create();
    QStringList langs;
    for (int i = 0; i < options->wlang->count(); ++i)
        langs << options->wlang->itemText(i);
    EXPECT_EQ(s(langs.join(",")), "Indonesia,english-standard");
    ASSERT_EQ(options->wskin->count(), 1);
    EXPECT_EQ(s(options->wskin->itemText(0)), "smooth-blue");
    EXPECT_EQ(s(options->wskin->itemData(0).toString()), "smooth-blue");
    // The chosen theme's file, as the theme button loads it.
    QString loaded;
    // Catches the path the button hands over, so the test needs no real theme to load.
    options->onloadtheme = [&loaded](const QString &f) { loaded = f; };
    options->wskin->setCurrentIndex(0);
    options->btnopentheme_onexecute();
    EXPECT_EQ(s(loaded), s(kit::apppath() + "themes/smooth-blue.thm"));
}

TEST_F(OptionsTest, AnimationIntervalOfTheFramesPerSecond)
{
    // A second has 1000000 microseconds, divided by the rate without the fraction: 1000000 / 30
    // gives 33333 and 1000000 / 7 gives 142857.
    const std::pair<int, int> cases[] = {{1, 1000000}, {30, 33333}, {100, 10000}, {7, 142857}};
    for (auto [fps, us] : cases) {
        SCOPED_TRACE(fps);
        EXPECT_EQ(tfrmoptionsfo::fpsintervalus(fps), us);
    }
}

// Formats reach every field and number editor without a format of its own.
TEST_F(OptionsTest, FieldsWithoutAFormatShowTheChosenFormats)
{
    // The dataset has no connection and holds its row in memory. It is not handed to the options
    // module either, so the formats have to reach its fields without a call from here.
    kit::DataSet ds("sqltest");
    ds.addField("amount", kit::FieldType::Float);
    ds.addField("price", kit::FieldType::Float)->setDisplayFormat("0.000");
    ds.addField("adate", kit::FieldType::Date);
    ds.addField("atime", kit::FieldType::Time);
    ds.addField("stamp", kit::FieldType::DateTime);
    ds.addField("qty", kit::FieldType::Integer);
    ds.open();
    ds.append();
    ds.fieldByName("amount")->setAsFloat(1234.56);
    ds.fieldByName("price")->setAsFloat(2.5);
    ds.fieldByName("adate")->setAsDate(QDate(2026, 12, 15));
    ds.fieldByName("atime")->setValue(QTime(10, 20, 30));
    ds.fieldByName("stamp")->setAsDateTime(QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30)));
    ds.fieldByName("qty")->setAsInteger(1500);
    ds.post();
    struct Case {
        const char *field;
        const char *display;
        const char *edit;
    } cases[] = {
        {"amount", "1,234.6", "1234.56"},
        {"price", "2.500", "2.5"}, // its own display format, the edit format of the options
        {"adate", "15-12-2026", "15-12-26"},
        {"atime", "10:20:30", "10:20:30"},
        {"stamp", "15-12-2026 10:20:30", "15-12-26 10:20:30"},
        {"qty", "1500", "1500"},
    };
    // The amount 1234.56 is shown through #,##0.0 as 1,234.6 but edited through 0.0,## as 1234.56,
    // so editing keeps the digit that the display rounds away. The integer qty stays 1500: the
    // number formats of the options do not apply to it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(s(ds.fieldByName(c.field)->displayText()), c.display);
        EXPECT_EQ(s(ds.fieldByName(c.field)->editText()), c.edit);
    }
    // A change of the option shows at once.
    options->wformdispreal->setCurrentText("#,##0.00;(#,##0.00)");
    ds.edit();
    ds.fieldByName("amount")->setAsFloat(-3);
    // The part after the semicolon is the picture for negative numbers, so -3 appears in brackets
    // and without a minus sign.
    EXPECT_EQ(s(ds.fieldByName("amount")->displayText()), "(3.00)");
    // Typed text is read through the edit format.
    options->wformeditdate->setCurrentText("ddmmyy");
    // With ddmmyy the six digits split into 01, 02 and 27, which is 1 February 2027.
    EXPECT_TRUE(ds.fieldByName("adate")->enterText("010227"));
    EXPECT_EQ(ds.fieldByName("adate")->asDate(), QDate(2027, 2, 1));
    EXPECT_THROW(ds.fieldByName("amount")->enterText("12x"), kit::DataSetError);
    // The row is still being edited since ds.edit(); this ends the edit without posting the values
    // tried out above.
    ds.cancel();
}

TEST_F(OptionsTest, ANumberEditorTakesTheFormatsItLacksWhenFirstShown)
{
    kit::DataSet ds("sqltest");
    ds.addField("amount", kit::FieldType::Float);
    ds.open();
    ds.append();
    ds.fieldByName("amount")->setAsFloat(98765.4321);
    ds.post();
    // Set before the window is shown, because the editors pick up the formats at that moment and
    // keep them.
    options->wformdispreal->setCurrentText("#,##0.00");

    QWidget window;
    auto *plain = new kit::DbNumberEdit(&window);
    auto *own = new kit::DbNumberEdit(&window);
    own->setDisplayFormat("0.0");
    plain->setField(&ds, "amount");
    own->setField(&ds, "amount");
    window.show(); // polished: the styling hands each widget over
    EXPECT_EQ(s(plain->displayFormat()), "#,##0.00");
    EXPECT_EQ(s(plain->editFormat()), "0.0,##");
    // An editor with a display format of its own gets only the edit format.
    EXPECT_EQ(s(own->displayFormat()), "0.0");
    EXPECT_EQ(s(own->editFormat()), "0.0,##");
    EXPECT_EQ(s(plain->text()), "98,765.43");
    EXPECT_EQ(s(own->text()), "98765.4");
    // Typing starts from the unformatted number, never one the edit format rounded.
    EXPECT_EQ(s(plain->editText()), "98765.4321");
    // A widget filled once keeps what it got.
    options->wformdispreal->setCurrentText("0");
    // updateformats() fills in what an editor lacks and leaves the rest alone. plain already has a
    // display format, so the new option 0 does not replace it.
    options->updateformats(plain);
    EXPECT_EQ(s(plain->displayFormat()), "#,##0.00");
}

TEST_F(OptionsTest, ADateEditorShowsTheDateFormatThroughQtsEditor)
{
    struct Case {
        const char *picture;
        const char *qt;
    } cases[] = {
        {"dd-mm-yyyy", "dd-MM-yyyy"},         {"mmm, dd yyyy", "MMM, dd yyyy"},
        {"mmmm, dd yyyy", "MMMM, dd yyyy"},   {"ddmmyy", "ddMMyy"},
        {"hh:nn:ss", "HH':'mm':'ss"},         {"hh:nn:ss am/pm", "hh':'mm':'ss AP"},
        {"h:n:s a/p", "h':'m':'s ap"},        {"dd/mm/yy hh:mm", "dd'/'MM'/'yy HH':'mm"},
        {"dd 'of' mmmm", "dd 'of' MMMM"},
    };
    // In a picture, mm is the month unless it follows the hour, when it means minutes: dd/mm/yy
    // hh:mm gives MM first and mm second. nn is minutes too. Hours become HH for the 24-hour
    // clock, but stay hh when an am/pm or a/p marker asks for 12 hours. Colons and slashes are
    // quoted, so that Qt prints them as they are.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(s(kit::qtDateTimeFormat(c.picture)), c.qt);
    }
    QWidget window;
    auto *plain = new kit::DbDateEdit(&window);
    auto *own = new kit::DbDateEdit(&window);
    own->setPictureFormat("mmm, dd yyyy");
    // Showing the window is what hands the formats over, so plain has its two pictures from here
    // on, while own keeps the display picture set above.
    window.show();
    EXPECT_EQ(s(plain->pictureFormat()), "dd-mm-yyyy");
    EXPECT_EQ(s(plain->editPictureFormat()), "dd-mm-yy");
    plain->setDate(QDate(2026, 12, 29));
    own->setDate(QDate(2026, 12, 29));
    EXPECT_EQ(s(plain->text()), "29-12-2026");
    EXPECT_EQ(s(own->text()), "Dec, 29 2026");
}

TEST_F(OptionsTest, OkAsksThenRebuildsTheToolsMenuAndCancelKeepsTheChanges)
{
    // Loaded first, so that getstr() has the question texts that are compared below.
    loadbuiltinlanguage();
    options->updatelang();
    tmainfo w;
    w.mainfo_onloaded();
    w.resize(900, 640);
    w.show();
    // Without tool rows there is no Tools menu, so null is the expected answer here and the
    // starting point for the checks after OK.
    EXPECT_EQ(w.mainmenu()->toolsmenu(), nullptr);
    // The options entry of the main menu docks the module without a Window entry.
    const tmenuentry *entry = findmenuentry("general|options");
    ASSERT_NE(entry, nullptr);
    w.runmenuentry(*entry);
    EXPECT_TRUE(w.wmaincont->isdocked(options));
    EXPECT_TRUE(options->isVisible());
    EXPECT_EQ(s(w.windowTitle()), s(maintitle + " - [Options]"));
    ztest::screenshot(&w, "options-general");
    // Page 0 was captured above as options-general; pages 1 to 3 are the rest of the four.
    for (int i = 1; i < 4; ++i) {
        options->tpagecontrol->setCurrentIndex(i);
        ztest::screenshot(&w, "options-page" + QString::number(i));
    }

    options->settoolrows({{"Calculator", "/usr/bin/bc", "-q", true, true}});
    // A refused question stops the OK: the module stays visible and the Tools menu is not built,
    // although the new row is already in the grid.
    answers = {false};
    options->btnok_onexecute();
    EXPECT_EQ(s(asked.last()), s(getstr("str_saveconfirm")));
    EXPECT_TRUE(options->isVisible());
    EXPECT_EQ(w.mainmenu()->toolsmenu(), nullptr);
    // The rows are still those set before the refusal. Accepted this time, the same handler hides
    // the module and builds the menu from them.
    answers = {true};
    options->btnok_onexecute();
    EXPECT_FALSE(options->isVisible());
    ASSERT_NE(w.mainmenu()->toolsmenu(), nullptr);
    EXPECT_EQ(s(w.mainmenu()->toolsmenu()->actions().at(0)->text()), "Calculator");

    w.runmenuentry(*entry);
    options->wconfirmsave->setChecked(false);
    // Cancel asks a question of its own. A yes hides the module but does not put wconfirmsave
    // back, so the last check finds it still off.
    answers = {true};
    options->btncancel_onexecute();
    EXPECT_EQ(s(asked.last()), s(getstr("str_closeform")));
    EXPECT_FALSE(options->isVisible());
    EXPECT_EQ(s(w.windowTitle()), s(maintitle));
    EXPECT_FALSE(options->wconfirmsave->isChecked());
}

TEST_F(OptionsTest, TheCaptionFollowsTheOptionAndTheSavedMotto)
{
    tmainfo w;
    w.mainfo_onloaded();
    EXPECT_EQ(s(w.wcompanyslogan->text()), s(productslogan()));
    options->wcustom->setChecked(true);
    options->wcustomtext->setText("Welcome!");
    // Refreshes both texts at once: the name goes to its own label, while the slogan follows the
    // checked option and shows the custom text in place of the motto.
    options->setcompany("PT Maju", "Always forward");
    EXPECT_EQ(s(w.wcompanyslogan->text()), "Welcome!");
    EXPECT_EQ(s(w.wcompanyname->text()), "PT Maju");
    // After the company record is saved the motto shows whatever the option.
    options->sqlcompany_afterapplyupdate();
    EXPECT_EQ(s(w.wcompanyslogan->text()), "Always forward");
    // This option changes the slogan as soon as it is checked, unlike the custom one below, which
    // waits for wcustomtext_ondataentered().
    options->wcompanyname->setChecked(true);
    EXPECT_EQ(s(w.wcompanyslogan->text()), "PT Maju");
    // Choosing the custom text changes nothing until the text is entered.
    options->wcustom->setChecked(true);
    EXPECT_EQ(s(w.wcompanyslogan->text()), "PT Maju");
    options->wcustomtext_ondataentered();
    EXPECT_EQ(s(w.wcompanyslogan->text()), "Welcome!");
    // The rate and the animation type reach the main window without a further call: 10 frames per
    // second make 1000000 / 10 = 100000 microseconds.
    options->setfps(10);
    EXPECT_EQ(w.sloganintervalus(), 100000);
    options->wanimtype->setCurrentIndex(3);
    EXPECT_EQ(w.slogananimtype(), 3);
    // Ending the session drops the company texts: the slogan goes back to the product's own
    // although wcustom was checked last, and the name is emptied.
    options->closesession();
    EXPECT_EQ(s(w.wcompanyslogan->text()), s(productslogan()));
    EXPECT_TRUE(w.wcompanyname->text().isEmpty());
}

TEST_F(OptionsTest, TheSalesSummariesAreDatasourcesOfTheRuleFormulas)
{
    kit::DataSet *sup = options->sqlsuppliersummary;
    // S2 is posted last and stays the current record, so the plain field expression below reads
    // 250.5. sumfield adds 100 and 250.5 to 350.5, and FieldWithKey finds the 100 of S1 by its
    // key, whatever the current record is.
    for (auto [id, total] : {std::pair{"S1", 100.0}, std::pair{"S2", 250.5}}) {
        sup->append();
        sup->fieldByName("SupplierID")->setAsString(id);
        sup->fieldByName("SalesTotal")->setAsFloat(total);
        sup->post();
    }
    struct Case {
        rules::tkelvoevaluator *evaluator;
        const char *expression;
        const char *result;
    } cases[] = {
        {options->wsalesdiscrules, "sumfield('dsSupplierSummary.SalesTotal')", "350.5"},
        {options->wsalesmancommrules, "dsSupplierSummary.SalesTotal", "250.5"},
        {options->wsalespointrewardrules,
         "FieldWithKey('dsSupplierSummary.SupplierID','S1','dsSupplierSummary.SalesTotal')", "100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(s(c.evaluator->evaluateexpression(c.expression).toText()), c.result);
    }
    // The payment discount rules see no sales summary.
    bool failed = false;
    // The evaluator can report the failure through its error text or by throwing, and either one
    // counts as the expected refusal.
    try {
        options->wpaymentdiscrules->evaluateexpression("dsSupplierSummary.SalesTotal");
        failed = !options->wpaymentdiscrules->lasterror().isEmpty();
    } catch (const std::exception &) {
        failed = true;
    }
    EXPECT_TRUE(failed);
}

// The module on a company database.
class OptionsDbTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base class is set up before dbname() is asked which database to open.
        ztest::CompanyDbTest::SetUp();
        kit::setapppath(appdir.path());
        // Unlike OptionsTest, this neither reads the state file nor runs the create handler. A
        // test that depends on either has to make the call itself.
        options = std::make_unique<tfrmoptionsfo>();
        frmoptionsfo = options.get();
        const auto &sp = ztest::serverParams();
        options->wmysql.HostName = QString::fromStdString(sp.host);
        options->wmysql.port = sp.port;
        options->wmysql.UserName = QString::fromStdString(sp.user);
        options->wmysql.Password = QString::fromStdString(sp.password);
        options->wmysql.DatabaseName = QString::fromStdString(dbname());
        options->wmysql.open();
    }
    void TearDown() override
    {
        // Runs in the reverse order of SetUp(): wmysql is part of the module, so the connection is
        // gone before the base class is torn down.
        options.reset();
        frmoptionsfo = nullptr;
        kit::setapppath({});
        ztest::CompanyDbTest::TearDown();
    }
    QTemporaryDir appdir;
    std::unique_ptr<tfrmoptionsfo> options;
};

TEST_F(OptionsDbTest, TheSessionDatasetsOpenOnTheCompanyAndCloseAtLogout)
{
    raw().exec("update company set name='PT Maju', motto='Always forward', general_log=1");
    raw().exec("insert into units (unit,quantity,qtyfrom,description) values "
               "('ZPC',1,'ZPC','Pieces'),('ZBX',12,'ZPC','Box'),('ZZCT',144,'ZPC','Carton')");
    // SetUp() opened the connection before these rows existed. The unit datasets load as it opens,
    // so it is closed and opened again to pick them up.
    options->wmysql.close();
    options->wmysql.open();
    EXPECT_TRUE(options->sqlunits->active());
    EXPECT_TRUE(options->sqlunit2->active());
    // Equal counts show that the lookup buffer was filled along with its dataset; the same check
    // is made for countries and religions below.
    EXPECT_EQ(options->lbUnits->count(), options->sqlunits->recordCount());
    EXPECT_EQ(s(options->lbUnits->lookup("unit", "ZBX", "description").toString()), "Box");
    // The second list runs by family, the largest unit first.
    ASSERT_TRUE(options->sqlunit2->locate("qtyfrom", "ZPC"));
    // The three new rows share the family ZPC and locate() stops at the first match, so finding
    // the carton of 144 proves that it comes before the box of 12 and the single piece.
    EXPECT_EQ(s(options->sqlunit2->fieldByName("unit")->asString()), "ZZCT");
    // The quantity is broken down from the largest unit: 301 less 2 x 144 leaves 13, less 1 x 12
    // leaves 1 piece.
    EXPECT_EQ(s(qtytounitstext(options->units(), "ZPC", "ZPC", 301)), "2 Carton 1 Box 1 Pieces");

    options->opensessiondatasets(QString::fromLatin1(ztest::templateUser()));
    // The user dataset is narrowed to the id passed in, so it holds one record and not the whole
    // table.
    EXPECT_EQ(options->sqluser->recordCount(), 1);
    EXPECT_EQ(s(options->sqluser->fieldByName("id")->asString()), ztest::templateUser());
    EXPECT_EQ(s(options->companyname()), "PT Maju");
    EXPECT_EQ(s(options->captiontext()), "Always forward");
    EXPECT_TRUE(options->sqlcurrency->active());
    EXPECT_EQ(options->lbCountry->count(), options->sqlcountry->recordCount());
    EXPECT_TRUE(options->sqlreligy->active());
    EXPECT_EQ(options->lbReligion->count(), options->sqlreligy->recordCount());

    // Statement logging follows the company's switch around bulk work.
    options->disablegenerallog();
    EXPECT_FALSE(options->wmysql.changeLog());
    // Logging comes back because the company record has general_log set to 1, as updated at the
    // top of this test.
    options->enablegenerallog();
    EXPECT_TRUE(options->wmysql.changeLog());

    options->closesession();
    // The datasets are of different classes, and a braced list in a range-for needs one element
    // type, hence the casts to the base class.
    for (kit::DataSet *ds : {static_cast<kit::DataSet *>(options->sqlcompany), static_cast<kit::DataSet *>(options->sqluser),
                             static_cast<kit::DataSet *>(options->sqlcurrency),
                             static_cast<kit::DataSet *>(options->sqlcountry), static_cast<kit::DataSet *>(options->sqlreligy)}) {
        SCOPED_TRACE(s(ds->name()));
        EXPECT_FALSE(ds->active());
    }
    EXPECT_FALSE(options->wmysql.connected());
    EXPECT_EQ(s(options->captiontext()), s(productslogan()));
    // The company dataset is closed by now, so the same call that switched logging on above leaves
    // it off.
    options->enablegenerallog();
    EXPECT_FALSE(options->wmysql.changeLog());
}

TEST_F(OptionsDbTest, AuditRowsAreStoredExactly)
{
    // writeauditrow() is given just a summary and a code; the ANA in the stored rows comes from
    // here.
    options->setcurrentuserid("ANA");
    struct Case {
        QString summary;
        int code;
        QString stored;
    } cases[] = {
        {"LOGOUT", logkind::logout, "LOGOUT"},
        {documentLogSummary("tfrmsalestransfo", LogAction::Delete, "INV-9", {"C'1", "250.00"}), logkind::sales,
         "DELETE TRANSACTION => ID:INV-9; CUSTOMER:C'1; TOTAL:250.00"},
        {scriptLogSummary("delete from x; -- \"quoted\" \\ done;"), logkind::others,
         "RUN SQL SCRIPT => delete from x~ -- \"quoted\" \\ done~"},
        {QString(250, u'x'), logkind::masterdata, QString(200, u'x')},
    };
    // Leaves just the rows written below, so that their id order matches the order of the cases.
    // Quotes and backslashes must come back unchanged, the semicolons of a script turn into ~, and
    // a summary of 250 characters is cut to 200.
    raw().exec("delete from logtransactions");
    for (const Case &c : cases)
        options->writeauditrow(c.summary, c.code);
    // concat_ws skips NULL columns, so a missing user or summary would shorten the line and fail
    // the comparison. The time differs from run to run, so its presence is tested instead, as the
    // closing 1.
    const auto rows = raw().column("select concat_ws('|', userid, summary, fromtransaction, "
                                   "transtimestamp is not null) from logtransactions order by id");
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i], "ANA|" + s(cases[i].stored) + "|" + std::to_string(cases[i].code) + "|1");
    }
}

TEST_F(OptionsDbTest, EveryWriteOfASaveOnTheProgramsConnectionReachesTheChangeLog)
{
    // Both tables are emptied first, so that the log can be compared entry by entry.
    raw().exec("delete from general_log");
    raw().exec("delete from religions");
    options->wmysql.setChangeLog(true); // as the login sets it from the company
    // This query and stmt share the program's connection and its transaction, so edits in a grid
    // and plain statements belong to the same save.
    kit::SqlQuery grid("sqlgrid", &options->wmysql, options->wtrans);
    grid.setSql("select id, name from religions order by id");
    grid.setUpdateTable("religions");
    grid.open();
    kit::SqlQuery stmt("sqlstmt", &options->wmysql, options->wtrans);
    {
        kit::SaveGuard save(*options->wtrans);
        grid.append();
        grid.fieldByName("name")->setAsString("From the grid");
        grid.post();
        grid.applyUpdates();
        // The three statements work on one row: it is inserted as By statement, renamed to By
        // statement! and deleted under that name. No such row is left, yet the log has to keep the
        // three steps.
        for (const char *sql : {"insert into religions (name) values (:pname)",
                                "update religions set name=concat(name, '!') where name=:pname",
                                "delete from religions where name=concat(:pname, '!')"}) {
            // The same object runs the statements in turn, so it is closed before it gets a new
            // text and parameter.
            stmt.close();
            stmt.setSql(sql);
            stmt.setParam("pname", "By statement");
            stmt.execSql();
        }
        save.commit();
    }
    // Read after the commit, because raw() is another connection. One entry from the grid and
    // three from the statements make 4, and the ids give the order in which they ran.
    const auto logged = raw().column("select argument from general_log order by id");
    ASSERT_EQ(logged.size(), 4u) << ::testing::PrintToString(logged);
    // A result of 0 from rfind() with position 0 means the entry starts with this text. The grid's
    // insert is generated, so just its start and its value are checked; the other entries are
    // compared in full, with :pname replaced by the quoted value.
    EXPECT_EQ(logged[0].rfind("insert into `religions`", 0), 0u) << logged[0];
    EXPECT_NE(logged[0].find("'From the grid'"), std::string::npos);
    EXPECT_EQ(logged[1], "insert into religions (name) values ('By statement')");
    EXPECT_EQ(logged[2], "update religions set name=concat(name, '!') where name='By statement'");
    EXPECT_EQ(logged[3], "delete from religions where name=concat('By statement', '!')");
}

TEST_F(OptionsDbTest, PostsAndTheLogoutRowAfterASaveLastAndAreSeenAtOnce)
{
    options->setcurrentuserid(QString::fromLatin1(ztest::templateUser()));
    // Opens sqlreligy, which is posted to below, along with the other session datasets.
    options->opensessiondatasets(QString::fromLatin1(ztest::templateUser()));
    raw().exec("delete from logtransactions");
    // A save leaves the session in a chained transaction.
    {
        kit::SqlQuery grid("sqlgrid", &options->wmysql, options->wtrans);
        grid.setSql("select id, name from religions order by id");
        grid.setUpdateTable("religions");
        grid.open();
        kit::SaveGuard save(*options->wtrans);
        grid.append();
        grid.fieldByName("name")->setAsString("Saved");
        grid.post();
        grid.applyUpdates();
        save.commit();
    }
    // raw() is a connection of its own, so finding the row here proves that the save was
    // committed.
    EXPECT_EQ(raw().value("select count(*) from religions where name='Saved'"), "1");
    // Datasets applied at each post: seen from another connection at once.
    options->sqlreligy->append();
    options->sqlreligy->fieldByName("name")->setAsString("Posted");
    options->sqlreligy->post();
    EXPECT_EQ(raw().value("select count(*) from religions where name='Posted'"), "1");
    // A post inside a save goes with the save.
    {
        kit::SaveGuard save(*options->wtrans);
        options->sqlreligy->append();
        options->sqlreligy->fieldByName("name")->setAsString("Rolled back");
        options->sqlreligy->post();
        // The level stays at 1: the post joined the save's transaction and did not start or commit
        // one of its own, which is why the rollback can still take the row away.
        EXPECT_EQ(options->wtrans->level(), 1);
        save.rollback();
    }
    EXPECT_EQ(raw().value("select count(*) from religions where name='Rolled back'"), "0");
    // The rollback undid the row in the database; this clears what the dataset still holds of it,
    // so that it is not applied later.
    options->sqlreligy->cancelUpdates();
    // The logout's audit row, and nothing lost when the connection closes.
    options->writeauditrow("LOGOUT", logkind::logout);
    // Counted before and after closesession(): first to show that the row is committed at once,
    // then that closing the connection does not take it back.
    EXPECT_EQ(raw().value("select count(*) from logtransactions where summary='LOGOUT'"), "1");
    options->closesession();
    EXPECT_EQ(raw().value("select count(*) from logtransactions where summary='LOGOUT'"), "1");
    EXPECT_EQ(raw().value("select count(*) from religions where name in ('Saved','Posted')"), "2");
}

TEST_F(OptionsDbTest, TheLastErrorTextAndTheWaitCursorOfTheConnection)
{
    // After the state file is read the wait-cursor switch follows the option.
    options->tstatfile1->readStat();
    EXPECT_TRUE(options->wmysql.waitCursor());
    options->wmysql.executeDirect("select 1");
    // The statement has ended, so no wait cursor may be left behind on the application; null means
    // that none is set.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The connection's switch follows the check box directly, without another read of the state
    // file.
    options->wcursorserver->setChecked(false);
    EXPECT_FALSE(options->wmysql.waitCursor());

    EXPECT_TRUE(options->getlasterrormessage().isEmpty());
    // The message names the missing table and stays until the next statement. The successful
    // select that follows empties it, so a caller has to read it before running anything else.
    EXPECT_ANY_THROW(options->wmysql.executeDirect("select * from no_such_table"));
    EXPECT_NE(options->getlasterrormessage().indexOf("no_such_table"), -1);
    options->wmysql.executeDirect("select 1");
    EXPECT_TRUE(options->getlasterrormessage().isEmpty());
}

TEST_F(OptionsDbTest, ParentGroupsAndLookupIndexOverTheCompanyData)
{
    raw().exec("delete from productgroup");
    // The groups A and Q's lie under P, B has no parent, and C1 and C2 name each other as parent,
    // which makes a loop.
    raw().exec("insert into productgroup (id,name,parent) values ('P','Top',''),('A','A','P'),('B','B',''),"
               "('C1','Cycle one','C2'),('C2','Cycle two','C1'),('Q''s','Quote','P')");
    struct Case {
        const char *ids;
        const char *expected;
    } cases[] = {
        {"A;B", "'A','B','P'"},
        {"C1", "'C1','C2'"},
        {"Q's", "'Q\\'s','P'"},
        {"X' or '1'='1", "'X\\' or \\'1\\'=\\'1'"},
    };
    // The ids come in separated by semicolons and go out as a quoted list, followed by their
    // parents: A and B, then the P above A. For C1 the walk adds C2 and stops, because C1 is
    // already listed. An id without a row comes back too, with its apostrophes escaped so that it
    // stays a single literal.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ids);
        EXPECT_EQ(s(getparentgroups(c.ids, "productgroup")), c.expected);
    }
    // The second argument has to be a plain table name; one with a condition appended raises an
    // error.
    EXPECT_THROW(getparentgroups("A", "productgroup where 1=1"), kit::DatabaseError);

    kit::SqlQuery q("sqlgroups", &options->wmysql);
    q.setSql("select id, name from productgroup order by id");
    q.open();
    // Indexes count from 0 in id order, A, B, C1, C2, P, Q's, so P is at 4 and B at 1. Case is
    // ignored, as TOP finds Top, and a value without a row gives -1.
    EXPECT_EQ(findlookupindex(q, "name", "TOP"), 4);
    EXPECT_EQ(findlookupindex(q, "id", "p"), 4);
    EXPECT_EQ(findlookupindex(q, "id", "b"), 1);
    EXPECT_EQ(findlookupindex(q, "id", "zz"), -1);
}

} // namespace

TEST_F(OptionsDbTest, TheLoadedModuleServesProductsUnitsAndBalances)
{
    // Creates the two balance modules that the pointers below refer to; SetUp() does not make this
    // call.
    options->frmoptionsfo_onloaded();
    ASSERT_NE(dmcustomerbalancemo, nullptr);
    ASSERT_NE(dmsupplierbalancemo, nullptr);
    // Nobody owes anything in an empty company, and an unknown customer owes 0.
    EXPECT_EQ(dmcustomerbalancemo->getcustomerbalance("NOBODY", "", "", "2026/12/31", "23:59:59", nullptr, false, 1,
                                                      ""),
              0);
    EXPECT_EQ(dmsupplierbalancemo->getsupplierbalance("NOBODY", "", "", "2026/12/31", "23:59:59", nullptr, false, 1,
                                                      ""),
              0);

    // The picture column comes with the company's picture option.
    raw().exec("update company set showpicturetransaction=0");
    // Opened after the update, because the picture option comes from the company record as it is
    // loaded here.
    options->opensessiondatasets(QString::fromLatin1(ztest::templateUser()));
    const QString without = options->getproductsql(false, false, false);
    // The method passes its three flags on with the company's picture option in front, so the free
    // function called with false in that place must give the same text.
    EXPECT_EQ(without, ::getproductsql(options->wmysql, *options->sqlproducttype, false, false, false, false));
    options->closesession();
    // closesession() has also closed the connection, so it is opened again before the session
    // datasets can load the changed company record.
    options->wmysql.open();
    raw().exec("update company set showpicturetransaction=1");
    options->opensessiondatasets(QString::fromLatin1(ztest::templateUser()));
    EXPECT_EQ(options->getproductsql(false, false, false),
              ::getproductsql(options->wmysql, *options->sqlproducttype, true, false, false, false));
    EXPECT_NE(options->getproductsql(false, false, false), without);

    raw().exec("insert into units (unit,quantity,qtyfrom,description) values "
               "('ZPC',1,'ZPC','Pieces'),('ZBX',12,'ZPC','Box')");
    // Units load as the connection opens, so the rows just inserted need another opening.
    options->wmysql.close();
    options->wmysql.open();
    // The ratio says how many of the second unit make one of the first, here 12 pieces to a box.
    // An unknown unit gives 0, which a caller has to check before dividing.
    EXPECT_EQ(options->getunitratio("ZBX", "ZPC"), 12);
    EXPECT_EQ(options->getunitratio("ZBX", "NONE"), 0);

    // The modules go with the module that made them.
    options.reset();
    frmoptionsfo = nullptr;
    EXPECT_EQ(dmcustomerbalancemo, nullptr);
    EXPECT_EQ(dmsupplierbalancemo, nullptr);
}
