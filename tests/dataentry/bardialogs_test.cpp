// The find and export/import dialogs as the button bar uses them, on the
// small master-data window: a search that pages through the window's list,
// and an import whose rows go through the window's own save and that is
// committed or rolled back as a whole.
#include "dataentry/dbtoolstext.h"
#include "dataentry/qvdbbuttondialogs.h"
#include "kit/dbfixture.h"
#include "kit/dialogs.h"
#include "kit/sound.h"
#include "support/screenshot.h"
#include "testitemwindow.h"

#include "app/langfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test a testitem table of six rows and a window that lists them two to a page. Message
// boxes never open here: the hook notes their text in boxes and returns answer, so a test checks
// what the user would have been told and sets the reply through that field.
class BarDialogsTest : public ztest::ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        kit::SoundPlayer::instance().setenabled(false);
        changelanguage(QStringLiteral("english-standard"));
        raw().exec(ztest::testitemtable());
        raw().exec(ztest::testlogtable());
        // The doubled quote stores O'Brien pen, a name whose apostrophe the find test needs to
        // reach the search condition.
        raw().exec("insert into testitem (code, name) values ('C01','Pencil'),('C02','Paper'),('C03','O''Brien pen'),"
                   "('C04','Ruler'),('C05','Eraser'),('C06','Glue')");
        // The hook captures this, so it must not outlive the fixture; TearDown replaces it with an
        // empty one.
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            boxes << text;
            return answer;
        });
        registerdbbuttondialogs();
        w = std::make_unique<ztest::ttestitemwindow>(conn, wtrans);
        // Set before the list is opened, so that the six rows fall into three pages: C01 and C02,
        // C03 and C04, C05 and C06.
        w->wbuttons->setrowperpage(2);
        w->wbuttons->doopenrecordset();
    }
    void TearDown() override
    {
        // The window goes first, while the connection and transaction it was built on still exist;
        // the base class tears down last.
        w.reset();
        kit::setdialoghook({});
        setdbbuttondialogfactory({});
        ConnectedTest::TearDown();
    }
    // Reads the record the window's dataset stands on, which shows where a search has left the
    // user.
    QString code() { return w->sqlitems.fieldByName(QStringLiteral("code"))->asString(); }

    std::unique_ptr<ztest::ttestitemwindow> w;
    QStringList boxes;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
};

TEST_F(BarDialogsTest, FindPagesThroughTheWindowsListAndReportsTheCondition)
{
    // The list opens on its last page, so C03 on page 2 can only be reached by leaving the page
    // shown.
    ASSERT_EQ(w->wbuttons->page(), 3);
    QStringList reported;
    w->wbuttons->events_find_onfind = [&](tqvdbbutton &, tfindeventargs &args) {
        // Fires for the search of the page shown, not for the whole hunt: the one entry expected
        // below says "not found" although the record then turns up on page 2.
        reported << args.findstring + (args.isfound ? QStringLiteral(" found") : QStringLiteral(" not found"));
    };
    tfindform dlg(*w->wbuttons);
    dlg.setdatasource(&w->sqlitems);
    dlg.setfieldindex(dlg.findChild<QComboBox *>(QStringLiteral("fieldslist"))->findData(QStringLiteral("name")));
    dlg.setallletters(true);
    // Lower case on purpose, as the match has to ignore case. With all letters set the text is
    // wrapped in % on both sides, and its quote is escaped with a backslash.
    dlg.findrecord(QStringLiteral("'brien"), 0);
    EXPECT_EQ(reported, QStringList{"name like '%\\'brien%' not found"});
    EXPECT_EQ(w->wbuttons->page(), 2);
    EXPECT_EQ(code(), QStringLiteral("C03"));
    // Exactly one question, answered Yes by the hook, and that answer is what moves the window
    // from page 3 to page 2.
    EXPECT_EQ(boxes, QStringList{dbtoolstext(dbt_findinanotherpage)});

    // a handler that keeps the search on its page and asks for no message
    w->wbuttons->events_find_onfind = [&](tqvdbbutton &, tfindeventargs &args) {
        args.skipotherpages = true;
        args.shownotfound = false;
    };
    boxes.clear();
    // Glue is C06 on page 3 while the window stands on page 2, so a search that ignored the
    // handler would change the page.
    dlg.findrecord(QStringLiteral("Glue"), 0);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(w->wbuttons->page(), 2);
    EXPECT_TRUE(dlg.skipotherpages);
}

TEST_F(BarDialogsTest, ImportedRowsGoThroughTheWindowsSave)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("items.csv"));
    // The ASSERT leaves only the lambda, not the test. QFile closes when it goes out of scope, so
    // the bytes are on disk before the dialog reads them.
    auto write = [&](const QByteArray &bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // With this option on, a save asks first. The import has to silence that question for its rows
    // and put the option back afterwards, as the checks below expect.
    w->wbuttons->setdbbuttonoptions(w->wbuttons->dbbuttonoptions() | dbo(dbo_confirmupdate));
    int rowevents = 0;
    w->wbuttons->events_exportimport_onafterrowimport = [&](tqvdbbutton &) { ++rowevents; };
    teximform dlg(*w->wbuttons);
    // Source, file name and delimiter are set before the open step that reads the file. The second
    // number of setmatch follows the header: 0 is the code column, 1 the name column.
    auto open = [&] {
        dlg.setdatasource(&w->sqlitems);
        dlg.findChild<QLineEdit *>(QStringLiteral("wfilename"))->setText(file);
        dlg.findChild<QComboBox *>(QStringLiteral("wdelimimp"))->setCurrentIndex(2);
        dlg.btnopen_onexecute();
        dlg.setmatch(1, 0); // code
        dlg.setmatch(2, 1); // name
    };

    // The quoted comma belongs to the name, so the row has two fields, not three.
    write("code,name\r\nN01,\"Stapler, big\"\r\nN02,Tape\r\n");
    open();
    boxes.clear();
    dlg.importallrow();
    // Two data rows give two saves, two events and two audit rows; the header line counts for
    // none.
    EXPECT_EQ(w->saves, 2);
    EXPECT_EQ(rowevents, 2);
    EXPECT_TRUE(boxes.isEmpty()); // no save question per row
    EXPECT_TRUE(w->wbuttons->hasoption(dbo_confirmupdate));
    EXPECT_EQ(raw().value("select name from testitem where code='N01'"), "Stapler, big");
    EXPECT_EQ(raw().value("select count(*) from logtransactions"), "2");

    // a malformed file is refused before any row is saved
    write("code,name\r\nN03,Clip\r\nN04\r\n");
    // N04 has one field against the header's two. Opening itself throws, so no import starts and
    // saves keeps the 2 of the first file.
    EXPECT_THROW(open(), teximerror);
    EXPECT_EQ(w->saves, 2);

    dlg.show();
    ztest::screenshot(&dlg, QStringLiteral("exim-bar"));
}

// A file whose row N fails, in the database or in the window's checks,
// leaves none of its rows, no audit row and no pending change; the user is
// told once, with the row.
TEST_F(BarDialogsTest, AnImportThroughTheBarIsRolledBackAsAWhole)
{
    raw().exec("create table testitemname (name varchar(60) not null primary key)");
    // The names already in testitem go in first; otherwise adding the foreign key below would fail
    // on the existing rows.
    raw().exec("insert into testitemname select name from testitem");
    raw().exec("insert into testitemname values ('Tape'),('Clip'),('Pin'),('Staple')");
    raw().exec("alter table testitem add constraint fk_testitem_name foreign key (name) references testitemname (name)");
    // Strict mode turns an overlong code into an error; without it the server would cut the value
    // and merely warn.
    conn.executeDirect(QStringLiteral("SET SESSION sql_mode='STRICT_TRANS_TABLES'"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("items.csv"));
    teximform dlg(*w->wbuttons);
    tqvdbbutton &bar = *w->wbuttons;
    bar.setdbbuttonoptions(bar.dbbuttonoptions() | dbo(dbo_confirmupdate));
    const auto before = raw().column("select concat(code, '=', name) from testitem order by id");
    const int shown = w->sqlitems.recordCount();

    // badrow counts the header as row 1. In the first case C02 is the third data row, hence 4;
    // N02,Nowhere is the second, hence 3.
    const struct {
        const char *name;
        QByteArray rows; // after the header line
        bool clear;
        int badrow;       // the file row named in the message
        const char *what; // in the message
    } cases[] = {
        {"a code the table has", "N01,Tape\r\nN02,Clip\r\nC02,Pin\r\nN04,Staple\r\n", false, 4, "Duplicate entry"},
        {"a code twice in the file", "N01,Tape\r\nN02,Clip\r\nN01,Pin\r\n", false, 4, "Duplicate entry"},
        {"a code too long in strict mode", "N01,Tape\r\nN02,Clip\r\nN03-CODE-LONGER-THAN-20,Pin\r\n", false, 4,
         "Data too long"},
        {"a name the other table does not have", "N01,Tape\r\nN02,Nowhere\r\n", false, 3, "foreign key"},
        {"the same after clearing the records shown", "N01,Tape\r\nN02,Nowhere\r\n", true, 3, "foreign key"},
        {"a row the window refuses", "N01,Tape\r\nN02,\r\nN03,Pin\r\n", false, 3,
         "the window refused it"},
    };
    // One dialog and one window serve all cases, so each import also starts from whatever the
    // failed one before it left behind.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("code,name\r\n" + c.rows);
        f.close();
        dlg.setdatasource(&w->sqlitems);
        dlg.findChild<QLineEdit *>(QStringLiteral("wfilename"))->setText(file);
        dlg.findChild<QComboBox *>(QStringLiteral("wdelimimp"))->setCurrentIndex(2);
        dlg.findChild<QCheckBox *>(QStringLiteral("wclear"))->setChecked(c.clear);
        dlg.btnopen_onexecute();
        dlg.setmatch(1, 0); // code
        dlg.setmatch(2, 1); // name
        boxes.clear();
        w->told.clear();
        dlg.findChild<QPushButton *>(QStringLiteral("btnimpall"))->click(); // failures are shown

        // Only boxes that name a row count here. The size is asserted, not just expected, because
        // front() on an empty list is undefined.
        const QStringList shownboxes = boxes.filter(QStringLiteral("Row "));
        ASSERT_EQ(shownboxes.size(), 1) << boxes.join(QStringLiteral(" | ")).toStdString();
        const QString msg = shownboxes.front();
        EXPECT_TRUE(msg.startsWith(getstr(QStringLiteral("str_rollbackmsg")) + QLatin1Char('\n'))) << msg.toStdString();
        EXPECT_TRUE(msg.contains(QStringLiteral("Row %1 of the file: ").arg(c.badrow))) << msg.toStdString();
        EXPECT_TRUE(msg.contains(QString::fromLatin1(c.what))) << msg.toStdString();
        // nothing of the file, nothing of the clearing, no audit row
        EXPECT_EQ(raw().column("select concat(code, '=', name) from testitem order by id"), before);
        // Still zero after each case, since the import that succeeds runs only after the loop.
        EXPECT_EQ(raw().value("select count(*) from logtransactions"), "0");
        // the window shows what the database holds
        EXPECT_FALSE(w->sqlitems.editing());
        EXPECT_FALSE(w->sqlitems.updatesPending());
        EXPECT_EQ(w->sqlitems.recordCount(), shown);
        EXPECT_TRUE(bar.hasoption(dbo_confirmupdate));
        // No transaction level and no open unit may remain, or the next import would run inside
        // the failed one.
        EXPECT_EQ(wtrans.level(), 0);
        EXPECT_EQ(conn.openUnit(), nullptr);
    }

    // a good file: every row saved through the window, each with its audit row
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("code,name\r\nN01,Tape\r\nN02,Clip\r\nN03,Pin\r\n");
    f.close();
    dlg.setdatasource(&w->sqlitems);
    dlg.findChild<QLineEdit *>(QStringLiteral("wfilename"))->setText(file);
    dlg.findChild<QCheckBox *>(QStringLiteral("wclear"))->setChecked(false);
    dlg.btnopen_onexecute();
    dlg.setmatch(1, 0);
    dlg.setmatch(2, 1);
    boxes.clear();
    dlg.findChild<QPushButton *>(QStringLiteral("btnimpall"))->click();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(dlg.importedrows(), 3);
    EXPECT_EQ(raw().column("select concat(code, '=', name) from testitem where code like 'N0%' order by id"),
              (std::vector<std::string>{"N01=Tape", "N02=Clip", "N03=Pin"}));
    // The whole audit table is compared, so a row surviving from a failed import would show up
    // here as well.
    EXPECT_EQ(raw().column("select summary from logtransactions order by id"),
              (std::vector<std::string>{"SAVE ITEM => ID:N01", "SAVE ITEM => ID:N02", "SAVE ITEM => ID:N03"}));
    EXPECT_FALSE(w->sqlitems.updatesPending());
    EXPECT_EQ(wtrans.level(), 0);

    // the file's current row is now past its end: clearing with no row to
    // import is refused, nothing is cleared or left waiting unsaved
    const auto saved = raw().column("select concat(code, '=', name) from testitem order by id");
    const int now = w->sqlitems.recordCount();
    dlg.findChild<QCheckBox *>(QStringLiteral("wclear"))->setChecked(true);
    boxes.clear();
    dlg.findChild<QPushButton *>(QStringLiteral("btnimpfromcur"))->click();
    EXPECT_EQ(boxes.filter(getstr(QStringLiteral("str_texim_norowsclear"))).size(), 1)
        << boxes.join(QStringLiteral(" | ")).toStdString();
    // Compared with a fresh snapshot, because the three imported rows are now part of what must
    // survive.
    EXPECT_EQ(raw().column("select concat(code, '=', name) from testitem order by id"), saved);
    EXPECT_EQ(w->sqlitems.recordCount(), now);
    EXPECT_FALSE(w->sqlitems.updatesPending());
}

} // namespace
