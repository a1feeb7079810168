// The button bar driving a small master-data window on the test server.
#include "testitemwindow.h"

#include "app/langtexts.h"
#include "kit/dbfixture.h"
#include "kit/dialogs.h"
#include "support/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSpinBox>
#include <QToolButton>
#include "support/testpaths.h"

namespace {

class MasterWindowTest : public ztest::ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        QFile english(zomreltest::sourcePath("/app/lang/english-standard.txt"));
        ASSERT_TRUE(english.open(QIODevice::ReadOnly));
        tlangtexts::instance().loadsource(QString::fromUtf8(english.readAll()));
        tlangtexts::instance().settextlanguage(QStringLiteral("en"));
        raw().exec(ztest::testitemtable());
        raw().exec(ztest::testlogtable());
        std::string values;
        for (int i = 1; i <= 250; ++i)
            values += (i > 1 ? "," : "") + std::string("('C") + std::to_string(1000 + i) + "','Item " +
                      std::to_string(i) + "')";
        raw().exec("insert into testitem (code, name) values " + values);
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            boxes.push_back(text.toStdString());
            return answer;
        });
        w = std::make_unique<ztest::ttestitemwindow>(conn, wtrans);
        w->wbuttons->doopenrecordset();
    }
    void TearDown() override
    {
        w.reset();
        kit::setdialoghook({});
        ConnectedTest::TearDown();
    }
    std::string field(const char *name) { return w->sqlitems.fieldByName(name)->asString().toStdString(); }
    void type(kit::DbLineEdit *e, const char *text) { e->link().write(QString::fromUtf8(text), true); }
    std::string count(const std::string &where = "")
    {
        return raw().value("select count(*) from testitem" + where);
    }
    std::vector<std::string> audit() { return raw().column("select summary from logtransactions order by id"); }

    std::unique_ptr<ztest::ttestitemwindow> w;
    std::vector<std::string> boxes;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
};

TEST_F(MasterWindowTest, TheListOpensOnItsLastPageAndPages)
{
    tqvdbbutton &bar = *w->wbuttons;
    EXPECT_EQ(bar.pagecount(), 3);
    EXPECT_EQ(bar.page(), 3);
    EXPECT_EQ(w->sqlitems.recordCount(), 50);
    EXPECT_EQ(field("code"), "C1201");
    struct Step {
        const char *name;
        std::function<void()> act;
        int pagecount, page, rows;
        const char *firstcode;
    } steps[] = {
        {"page 1", [&] { bar.setpage(1); }, 3, 1, 100, "C1001"},
        {"page 2", [&] { bar.setpage(2); }, 3, 2, 100, "C1101"},
        {"200 rows per page", [&] { bar.enterrowperpage(200); }, 2, 2, 50, "C1201"},
        // a page beyond the last one becomes the last page
        {"page 2 at 300 rows", [&] { bar.enterrowperpage(300); }, 1, 1, 250, "C1001"},
        {"paging off", [&] { bar.enterrowperpage(0); }, 1, 1, 250, "C1001"},
        {"paging on again", [&] { bar.enterrowperpage(100); }, 3, 1, 100, "C1001"},
        {"a condition of the list",
         [&] {
             w->namefilter = QStringLiteral("Item 1%");
             bar.doopenrecordset();
         },
         2, 2, 11, "C1189"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(bar.pagecount(), s.pagecount);
        EXPECT_EQ(bar.page(), s.page);
        EXPECT_EQ(w->sqlitems.recordCount(), s.rows);
        w->sqlitems.first();
        EXPECT_EQ(field("code"), s.firstcode);
    }
    raw().exec("delete from testitem");
    w->namefilter.clear();
    bar.doopenrecordset();
    EXPECT_EQ(bar.pagecount(), 1);
    EXPECT_EQ(bar.page(), 1);
    EXPECT_TRUE(w->sqlitems.isEmpty());
    EXPECT_EQ(dbbuttonsettext(bar.enabledbuttons()).toStdString(),
              "{dbb_new, dbb_refresh, dbb_exportimport, dbb_close}");
}

TEST_F(MasterWindowTest, NewSaveEditCancelAndDelete)
{
    tqvdbbutton &bar = *w->wbuttons;
    // New: a record without a name is refused before anything is written.
    bar.donew();
    EXPECT_EQ(w->sqlitems.state(), kit::DataSetState::Insert);
    type(w->wcode, "C1001");
    bar.dosave();
    EXPECT_EQ(w->told.join(',').toStdString(), "code and name are required");
    EXPECT_EQ(w->sqlitems.state(), kit::DataSetState::Insert);
    // A duplicate code fails in the database: rolled back, told, and back
    // in edit mode with what was typed.
    type(w->wname, "Pensil 2B");
    bar.dosave();
    EXPECT_EQ(w->saves, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("rolled back"), std::string::npos);
    EXPECT_NE(boxes[0].find("Duplicate"), std::string::npos);
    EXPECT_TRUE(w->sqlitems.editing());
    EXPECT_EQ(field("name"), "Pensil 2B");
    EXPECT_EQ(count(), "250");
    EXPECT_TRUE(audit().empty());
    type(w->wcode, "N-01");
    bar.dosave();
    EXPECT_EQ(w->saves, 1);
    EXPECT_FALSE(w->sqlitems.editing());
    EXPECT_EQ(count(" where code='N-01' and name='Pensil 2B'"), "1");
    EXPECT_EQ(audit(), (std::vector<std::string>{"SAVE ITEM => ID:N-01"}));

    // Edit, then cancel: the database keeps the old name.
    w->sqlitems.first();
    bar.doedit();
    type(w->wname, "changed");
    bar.docancel();
    EXPECT_EQ(field("name"), "Item 201");
    EXPECT_EQ(boxes.back(), "Cancel changes?");
    // Typing into a browsed record edits it like the Edit button.
    type(w->wname, "Item 201 renamed");
    EXPECT_TRUE(w->sqlitems.editing());
    bar.dosave();
    EXPECT_EQ(count(" where name='Item 201 renamed'"), "1");

    // Delete: answered No keeps it; without the right it stays too.
    answer = QMessageBox::No;
    bar.dodelete();
    EXPECT_EQ(count(), "251");
    answer = QMessageBox::Yes;
    w->rightdelete = false;
    bar.dodelete();
    EXPECT_EQ(count(), "251");
    w->rightdelete = true;
    bar.dodelete();
    EXPECT_EQ(count(), "250");
    EXPECT_EQ(count(" where code='C1201'"), "0");
    EXPECT_EQ(audit().back(), "DELETE ITEM => ID:C1201");

    // Without the edit right neither the button nor typing edits a record.
    w->rightedit = false;
    bar.doedit();
    type(w->wname, "sneaked in");
    EXPECT_FALSE(w->sqlitems.editing());
    EXPECT_EQ(w->told.count(QStringLiteral("no edit right")), 2);

    w->show();
    QApplication::processEvents();
    ztest::screenshot(w.get(), QStringLiteral("buttonbar-window"));
}

// The hidden re-save writes each record through the same rights checks,
// validation and audit rows as the Save button.
TEST_F(MasterWindowTest, TheReSaveWritesThroughTheSameChecksAsSave)
{
    tqvdbbutton &bar = *w->wbuttons;
    for (int n : {12, 34, 56, 7890})
        bar.enterrowperpage(n);
    ASSERT_NE(bar.batchsavebutton(), nullptr);
    bar.enterrowperpage(100);
    bar.doopenrecordset();
    w->sqlitems.first();

    w->rightedit = false;
    EXPECT_EQ(bar.batchsave(5), 0);
    EXPECT_TRUE(audit().empty());

    w->rightedit = true;
    raw().exec("update testitem set name='' where code='C1204'");
    bar.doopenrecordset();
    w->sqlitems.first();
    EXPECT_EQ(bar.batchsave(10), 3); // C1201 to C1203, then the blank name refuses
    EXPECT_EQ(audit(), (std::vector<std::string>{"SAVE ITEM => ID:C1201", "SAVE ITEM => ID:C1202",
                                                 "SAVE ITEM => ID:C1203"}));
    EXPECT_EQ(field("code"), "C1204");
    EXPECT_FALSE(w->sqlitems.editing());
}

} // namespace
