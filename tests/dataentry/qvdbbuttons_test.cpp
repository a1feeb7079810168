/*
 * Tests the record button bar in two layers: first the plain functions that choose the enabled
 * buttons, count pages and list them, then the bar itself over small in-memory datasets. The
 * BarTest fixture fills three rows and lets the bar's events write their names into a shared
 * trace, so the order of before- and after-events can be compared as one text, while `refuse`
 * names the action whose before-event sets the abort flag. The language, the message box hook and
 * the dialog factory are global to the process, so the tests that change them undo it before they
 * end. Fake dialogs handed out by that factory take the place of the find, filter and
 * export/import windows.
 */
#include "app/langtexts.h"
#include "app/sharedactions.h"
#include "dataentry/dbtoolstext.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/dataset.h"
#include "kit/dialogs.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "support/screenshot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Compares button sets as text, so that a failed expectation prints something readable.
std::string str(dbbuttonsty s) { return dbbuttonsettext(s).toStdString(); }

// --- the enabled set ---------------------------------------------------------

TEST(DbButtonEnabledSet, FollowsTheDatasetState)
{
    const dbbuttonsty all = dbbuttonsty::all();
    struct Case {
        const char *name;
        // The initialisers below are positional: open, at the first row, at the last row, editing,
        // editing forbidden by the controller, modifiable, filter text present, has a row. Values
        // left off at the end keep their defaults, under which the dataset is modifiable. Both
        // ends true without the last value reads as an empty dataset, which is why the one-row
        // case has to spell out all eight.
        tdblinkstate state;
        // The result stays within the buttons the bar has: {new, save, close} on a middle row
        // gives {new, close}, because save is off while browsing.
        dbbuttonsty existing;
        dbbuttonsty expected;
    } cases[] = {
        {"inactive", {}, all, {dbb_refresh, dbb_close}},
        {"open and empty", {true, true, true}, all, {dbb_new, dbb_refresh, dbb_exportimport, dbb_close}},
        {"empty with a filter text", {true, true, true, false, false, true, true}, all,
         {dbb_new, dbb_filter, dbb_refresh, dbb_exportimport, dbb_close}},
        {"on the first of several", {true, true, false}, all,
         {dbb_next, dbb_last, dbb_new, dbb_edit, dbb_delete, dbb_print, dbb_find, dbb_filter, dbb_refresh,
          dbb_exportimport, dbb_close}},
        {"in the middle", {true, false, false}, all, all - dbbuttonsty{dbb_save, dbb_cancel}},
        {"its one row, at both ends", {true, true, true, false, false, true, false, true}, all,
         all - dbbuttonsty{dbb_first, dbb_prev, dbb_next, dbb_last, dbb_save, dbb_cancel}},
        {"on the last", {true, false, true}, all, all - dbbuttonsty{dbb_next, dbb_last, dbb_save, dbb_cancel}},
        {"editing", {true, false, false, true}, all, {dbb_save, dbb_cancel, dbb_exportimport, dbb_close}},
        {"inserting into an empty one", {true, true, true, true}, all,
         {dbb_save, dbb_cancel, dbb_exportimport, dbb_close}},
        {"controller forbids editing", {true, false, false, false, true}, all,
         all - dbbuttonsty{dbb_save, dbb_cancel, dbb_new, dbb_edit, dbb_delete}},
        {"read-only dataset", {true, false, false, false, false, false}, all,
         all - dbbuttonsty{dbb_save, dbb_cancel, dbb_new, dbb_edit, dbb_delete}},
        {"only existing buttons", {true, false, false}, {dbb_new, dbb_save, dbb_close}, {dbb_new, dbb_close}},
        {"no buttons", {true, false, false}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(str(dbbuttonsenabled(c.state, c.existing)), str(c.expected));
    }
}

// --- paging arithmetic -------------------------------------------------------

TEST(DbButtonPaging, PageCountsAndLimits)
{
    struct Case {
        qint64 total;
        int rowperpage;
        int pages;
        int page;
        // `start` is the offset of the first row and `end` is a number of rows, not a last index:
        // page 3 at 100 rows gives 200 and 100. A page size of 0 or below means one page with a
        // very large limit, and the offset is 0 even for page 7. In the last case (10000000 - 1) *
        // 500 = 4999999500 no longer fits 32 bits, hence the 64-bit fields.
        qint64 start, end;
    } cases[] = {
        {250, 100, 3, 3, 200, 100}, {0, 100, 0, 1, 0, 100},   {100, 100, 1, 1, 0, 100},
        {101, 100, 2, 2, 100, 100}, {250, 0, 1, 1, 0, 1073741823}, {250, -5, 1, 7, 0, 1073741823},
        {5000000000LL, 500, 10000000, 10000000, 4999999500LL, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " rows at " + std::to_string(c.rowperpage));
        EXPECT_EQ(dbpagecount(c.total, c.rowperpage), c.pages);
        // The limits come from page and page size alone; the total is not passed, so a page beyond
        // the end is not cut back here.
        const tdblimits l = dblimitsforpage(c.page, c.rowperpage);
        EXPECT_EQ(l.plimitstart, c.start);
        EXPECT_EQ(l.plimitend, c.end);
    }
}

struct LanguageScope {
    // This initialiser runs before the constructor's body, so it still sees the language that was
    // set earlier and the destructor can bring it back.
    QString before = tlangtexts::instance().textlanguage();
    explicit LanguageScope(const QString &id) { tlangtexts::instance().settextlanguage(id); }
    ~LanguageScope() { tlangtexts::instance().settextlanguage(before); }
};

TEST(DbButtonPaging, PageListAroundThePage)
{
    LanguageScope en("en");
    struct Case {
        // The list holds the page with up to five neighbours on either side, cut to 1 and the page
        // count. Page 20 of 40 gives 15 to 25; page 8 of 12 would reach 13 and stops at 12; page 6
        // of 30 starts exactly at 1.
        int page, pagecount;
        const char *expected;
    } cases[] = {
        {1, 3, "First 1 2 3 Last"},
        {8, 12, "First 3 4 5 6 7 8 9 10 11 12 Last"},
        {20, 40, "First 15 16 17 18 19 20 21 22 23 24 25 Last"},
        {1, 1, "First 1 Last"},
        {6, 30, "First 1 2 3 4 5 6 7 8 9 10 11 Last"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(dbpagelist(c.page, c.pagecount).join(' ').toStdString(), c.expected);
    }
    // Either language's first and last entries are recognised.
    for (const char *entry : {"First", "Awal"})
        EXPECT_EQ(dbpagefromentry(QString::fromLatin1(entry), 9), 1);
    for (const char *entry : {"Last", "Akhir"})
        EXPECT_EQ(dbpagefromentry(QString::fromLatin1(entry), 9), 9);
    EXPECT_EQ(dbpagefromentry("4", 9), 4);
    // An entry that is neither a number nor a known word gives 0, which is no valid page because
    // pages count from 1.
    EXPECT_EQ(dbpagefromentry("x", 9), 0);
}

// --- the bar on an in-memory dataset -------------------------------------------

// The questions asked, answered by `answer`.
struct DialogScope {
    std::vector<std::string> asked;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    DialogScope()
    {
        // The hook answers in place of a message box, so no test waits for a user. It reads
        // `answer` through `this` at the time of the question, so a test may set the answer after
        // creating the scope, and the hook has to be removed before the object goes.
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            asked.push_back(text.toStdString());
            return answer;
        });
    }
    ~DialogScope() { kit::setdialoghook({}); }
};

class BarTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ds.addField("id", kit::FieldType::Integer);
        ds.addField("name", kit::FieldType::String, 40);
        ds.open();
        for (int i = 1; i <= 3; ++i) {
            ds.append();
            ds.fieldByName("id")->setAsInteger(i);
            ds.fieldByName("name")->setAsString(QStringLiteral("item %1").arg(i));
            ds.post();
        }
        // The appends leave the cursor on the last row; the tests count on starting at item 1.
        ds.first();
        bar.setvisiblebuttons(dbbuttonsty::all());
        bar.setdatasource(&ds);
        // No confirmation questions by default; tests that want them switch them on themselves.
        bar.setdbbuttonoptions(0);
        // Every event writes its name into the trace.
        auto log = [this](const char *name) { return [this, name](tqvdbbutton &) { trace.push_back(name); }; };
        bar.events_new_onbeforeexecute = log("beforenew");
        bar.events_new_onafterexecute = log("new");
        bar.events_edit_onbeforeexecute = [this](tqvdbbutton &b) {
            trace.push_back("beforeedit");
            // The flag is written on every run, false as well as true, so this handler also clears
            // a refusal that was left behind.
            b.abortaction = refuse == "edit";
        };
        bar.events_edit_onafterexecute = log("edit");
        bar.events_cancel_onbeforeexecute = [this](tqvdbbutton &b) {
            trace.push_back("beforecancel");
            b.abortaction = refuse == "cancel";
        };
        bar.events_cancel_onafterexecute = log("cancel");
        bar.events_save_onbeforeexecute = [this](tqvdbbutton &b) {
            trace.push_back("beforesave");
            // The second form refuses the record with id 2 only, which lets a run over several
            // records stop halfway.
            b.abortaction = refuse == "save" || (refuse == "save item 2" && ds.fieldByName("id")->asInteger() == 2);
        };
        bar.events_save_onafterexecute = log("save");
        bar.events_delete_onbeforeexecute = [this](tqvdbbutton &b) {
            trace.push_back("beforedelete");
            b.abortaction = refuse == "delete";
        };
        bar.events_delete_onafterexecute = log("delete");
        bar.events_changelimit = log("changelimit");
        bar.events_first_onbeforeexecute = log("beforefirst");
        bar.events_first_onafterexecute = log("first");
    }
    // Joins the names with blanks and empties the trace, so a check covers just the events since
    // the previous call. Calling it twice in a row gives an empty text the second time.
    std::string traced()
    {
        std::string out;
        for (const auto &t : trace)
            out += (out.empty() ? "" : " ") + t;
        trace.clear();
        return out;
    }

    // Declared before the bar, so it is destroyed after it and the bar does not outlive the
    // dataset it is linked to.
    kit::DataSet ds{QStringLiteral("sqlitems")};
    tqvdbbutton bar;
    std::vector<std::string> trace;
    std::string refuse;
};

TEST_F(BarTest, TheAbortFlagStopsEditCancelSaveAndDeleteButNotNewOrMoves)
{
    struct Case {
        const char *refuse;
        // `prepare` brings the dataset into the state the action needs, and `act` is the action
        // under test.
        std::function<void(BarTest &)> prepare, act;
        const char *events;
        kit::DataSetState state;
        // A row in insert state is not counted yet, so New still expects 3. The successful delete
        // comes last because the cases share the rows: any case after it would find only 2.
        int records;
    } cases[] = {
        {"edit", {}, [](BarTest &t) { t.bar.doedit(); }, "beforeedit", kit::DataSetState::Browse, 3},
        {"", {}, [](BarTest &t) { t.bar.doedit(); }, "beforeedit edit", kit::DataSetState::Edit, 3},
        {"cancel", [](BarTest &t) { t.ds.edit(); }, [](BarTest &t) { t.bar.docancel(); }, "beforecancel",
         kit::DataSetState::Edit, 3},
        {"save", [](BarTest &t) { t.ds.edit(); }, [](BarTest &t) { t.bar.dosave(); }, "beforesave",
         kit::DataSetState::Edit, 3},
        {"", [](BarTest &t) { t.ds.edit(); }, [](BarTest &t) { t.bar.dosave(); }, "beforesave save",
         kit::DataSetState::Browse, 3},
        {"delete", {}, [](BarTest &t) { t.bar.dodelete(); }, "beforedelete", kit::DataSetState::Browse, 3},
        {"edit", {}, [](BarTest &t) { t.bar.donew(); }, "beforenew new", kit::DataSetState::Insert, 3},
        {"edit", {}, [](BarTest &t) { t.bar.dofirst(); }, "beforefirst first", kit::DataSetState::Browse, 3},
        {"", {}, [](BarTest &t) { t.bar.dodelete(); }, "beforedelete delete", kit::DataSetState::Browse, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.refuse) + " / " + c.events);
        // An edit left open by the previous case is dropped on the dataset itself, not through the
        // bar's Cancel button.
        if (ds.editing())
            ds.cancel();
        bar.abortaction = false;
        // Nothing may be refused while the case is being prepared; the case's own refusal is set
        // just before its action.
        refuse = "";
        if (c.prepare)
            c.prepare(*this);
        // Events caused by the preparation are thrown away here, so the expected text holds those
        // of the action alone.
        trace.clear();
        refuse = c.refuse;
        c.act(*this);
        EXPECT_EQ(traced(), c.events);
        EXPECT_EQ(ds.state(), c.state);
        EXPECT_EQ(ds.recordCount(), c.records);
    }
}

// A refusal stops only its own action: a later save whose handler never
// writes the flag still saves.
TEST_F(BarTest, ARefusalDoesNotCarryOverToTheNextAction)
{
    refuse = "edit";
    bar.doedit();
    // The flag remains set after the refusal. This is the leftover that the save and the delete
    // below must not take for their own.
    EXPECT_TRUE(bar.abortaction);
    bar.events_save_onbeforeexecute = {};
    bar.events_delete_onbeforeexecute = [](tqvdbbutton &) {}; // leaves the flag alone
    ds.edit();
    bar.dosave();
    EXPECT_EQ(ds.state(), kit::DataSetState::Browse);
    refuse = "edit";
    bar.doedit();
    bar.dodelete();
    // The delete went through, 3 - 1 = 2, although the refused edit right before it had set the
    // flag and the delete handler did not reset it.
    EXPECT_EQ(ds.recordCount(), 2);
}

TEST_F(BarTest, ANoToTheQuestionStopsBeforeAnyEvent)
{
    LanguageScope en("en");
    DialogScope dialogs;
    dialogs.answer = QMessageBox::No;
    // The edit starts before the questions are switched on, and its events are cleared, so neither
    // shows up in the checks below.
    ds.edit();
    trace.clear();
    bar.setdbbuttonoptions(dbo_all);
    bar.dodelete();
    bar.abortaction = true; // a cancel refused by No keeps the flag
    bar.docancel();
    EXPECT_TRUE(bar.abortaction);
    bar.dosave();
    // Delete, cancel and save ask first and fire their before-events only after a Yes; three times
    // No therefore leaves no event, the row count and the open edit as they were.
    EXPECT_EQ(traced(), "");
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.state(), kit::DataSetState::Edit);
    ds.cancel();
    // The edit question comes after the before-event, and No returns the
    // record to browse state without the after-event.
    bar.abortaction = false;
    // Here the order is the other way round: the event has already run when the question comes.
    bar.doedit();
    EXPECT_EQ(traced(), "beforeedit");
    EXPECT_EQ(ds.state(), kit::DataSetState::Browse);
    // The full list in order shows that each action asked once. The texts are English because of
    // the language scope above.
    EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"Delete this record?", "Cancel changes?", "Save changes?",
                                                       "Edit record?"}));
}

TEST_F(BarTest, TypingIntoABrowsedRecordRunsTheEditChecks)
{
    kit::DbLineEdit wname;
    wname.setField(&ds, "name");
    // Refused by the before-edit handler: the value stays, the record is browsed.
    refuse = "edit";
    // `write` tells whether the value went in. It has to open an edit first, and that runs through
    // the bar's before-edit event.
    EXPECT_FALSE(wname.link().write(QStringLiteral("typed"), true));
    EXPECT_EQ(ds.state(), kit::DataSetState::Browse);
    EXPECT_EQ(ds.fieldByName("name")->asString().toStdString(), "item 1");
    EXPECT_EQ(traced(), "beforeedit");
    // Allowed: the same events as the Edit button.
    refuse = "";
    bar.abortaction = false;
    EXPECT_TRUE(wname.link().write(QStringLiteral("typed"), true));
    EXPECT_EQ(ds.state(), kit::DataSetState::Edit);
    EXPECT_EQ(traced(), "beforeedit edit");
    ds.cancel();
    // With the edit question answered No.
    DialogScope dialogs;
    dialogs.answer = QMessageBox::No;
    bar.setdbbuttonoptions(dbo(dbo_confirmedit));
    EXPECT_FALSE(wname.link().write(QStringLiteral("typed"), true));
    EXPECT_EQ(ds.state(), kit::DataSetState::Browse);
    // The trace is empty because typing asks before the before-edit event runs, unlike doedit,
    // which fires the event first and then asks.
    EXPECT_EQ(traced(), "");
    EXPECT_EQ(dialogs.asked.size(), 1u);
    // Code editing the records with the controls disabled asks nothing
    // and runs no edit event: the edit is its own.
    ds.disableControls();
    ds.edit();
    ds.fieldByName("name")->setValue(QStringLiteral("stamped"));
    ds.post();
    ds.enableControls();
    EXPECT_EQ(ds.fieldByName("name")->asString().toStdString(), "stamped");
    EXPECT_EQ(traced(), "");
    // Still the one question from the typing above: the edit with the controls disabled added
    // none.
    EXPECT_EQ(dialogs.asked.size(), 1u);
}

// Rows entered into a list opened empty can be walked at once: the
// record buttons follow the rows, with no refresh in between.
TEST(BarOverAListOpenedEmpty, RowsEnteredCanBeWalkedAtOnce)
{
    kit::DataSet ds{QStringLiteral("sqlrows")};
    ds.addField("id", kit::FieldType::Integer);
    ds.open();
    tqvdbbutton bar;
    bar.setvisiblebuttons(dbbuttonsty::all());
    bar.setdatasource(&ds);
    bar.setdbbuttonoptions(0);
    const auto has = [&bar](dbbuttonty b) { return bar.enabledbuttons().contains(b); };
    // One expectation for three buttons: it fails as soon as any of them is enabled on the empty
    // list.
    EXPECT_FALSE(has(dbb_first) || has(dbb_next) || has(dbb_edit));
    const auto enter = [&ds](int id) {
        ds.append();
        ds.fieldByName("id")->setAsInteger(id);
        ds.post();
    };
    enter(1);
    // The single row can be edited and deleted at once, without any call to the bar in between.
    EXPECT_TRUE(has(dbb_edit) && has(dbb_delete));
    enter(2); // standing on the second row, the first lies before it
    EXPECT_EQ(ds.fieldByName("id")->asInteger(), 2);
    EXPECT_TRUE(has(dbb_first) && has(dbb_prev)) << str(bar.enabledbuttons());
    bar.dofirst();
    EXPECT_EQ(ds.fieldByName("id")->asInteger(), 1);
    EXPECT_TRUE(has(dbb_next) && has(dbb_last)) << str(bar.enabledbuttons());
    EXPECT_FALSE(has(dbb_first) || has(dbb_prev)) << str(bar.enabledbuttons());
    bar.donext();
    EXPECT_EQ(ds.fieldByName("id")->asInteger(), 2);
}

TEST_F(BarTest, ButtonsFollowTheDataset)
{
    // Ties the bar to the plain function tested above: on the same dataset both must give the same
    // set.
    EXPECT_EQ(str(bar.enabledbuttons()), str(dbbuttonsenabled(dblinkstate(&ds, false), dbbuttonsty::all())));
    ds.edit();
    EXPECT_EQ(str(bar.enabledbuttons()), str({dbb_save, dbb_cancel, dbb_exportimport, dbb_close}));
    ds.cancel();
    ds.close();
    EXPECT_EQ(str(bar.enabledbuttons()), str({dbb_refresh, dbb_close}));
    // Refresh stays enabled on a closed dataset because it opens it again; New becomes available
    // with that.
    bar.dorefresh();
    EXPECT_TRUE(ds.active());
    EXPECT_TRUE(bar.enabledbuttons().contains(dbb_new));
    // enablebuttons enables exactly what it is given and reads back {dbb_close}.
    bar.setenablebuttons({dbb_new});
    EXPECT_EQ(str(bar.enabledbuttons()), str({dbb_new}));
    // The getter does not return what the setter was given; enabledbuttons is the one that tells
    // the real state of the buttons.
    EXPECT_EQ(str(bar.enablebuttons()), str({dbb_close}));
}

TEST_F(BarTest, PageAndRowsPerPageEvents)
{
    bar.setpagevisible(true);
    bar.setpage(3);
    bar.setpage(3);
    // Two calls with the same page give one event: the second one changes nothing.
    EXPECT_EQ(traced(), "changelimit");
    EXPECT_EQ(bar.pagebox()->currentText().toStdString(), "3");
    bar.setrowperpage(50);
    // setrowperpage changes the box silently, while enterrowperpage acts like the user's entry and
    // fires the event, but only if the value differs: 50 again gives nothing, 100 gives one event.
    EXPECT_EQ(traced(), "");
    EXPECT_EQ(bar.rowperpagebox()->value(), 50);
    bar.enterrowperpage(50);
    EXPECT_EQ(traced(), "");
    bar.enterrowperpage(100);
    EXPECT_EQ(traced(), "changelimit");
    EXPECT_EQ(bar.rowperpage(), 100);
    // Choosing "Last" in the page box goes to the last page.
    LanguageScope en("en");
    bar.setpagecount(7);
    bar.pagebox()->showPopup();
    bar.pagebox()->hidePopup();
    const int last = bar.pagebox()->findText("Last");
    ASSERT_GE(last, 0);
    // Looking up the index selects nothing. QComboBox sends `activated` for a choice made by the
    // user, so the test emits it by hand.
    emit bar.pagebox()->activated(last);
    EXPECT_EQ(bar.page(), 7);
    EXPECT_EQ(traced(), "changelimit");
}

TEST_F(BarTest, TheRowsPerPageSequenceRevealsTheReSave)
{
    bar.setbatchsavesequence({12, 34, 56, 7890});
    struct Case {
        const char *name;
        std::vector<int> entries;
        bool revealed;
    } cases[] = {
        {"another value between", {12, 34, 99, 56, 7890}, false},
        {"out of order", {34, 12, 56, 7890}, false},
        {"in turn", {12, 34, 56, 7890}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int n : c.entries)
            bar.enterrowperpage(n);
        EXPECT_EQ(bar.batchsavebutton() != nullptr, c.revealed);
        // Zero is not part of the sequence, so entering it breaks off whatever the case left half
        // done and the next one starts afresh.
        bar.enterrowperpage(0);
    }
}

// The re-save writes each record through the before-handlers too: a record
// that validation refuses stops it, and nothing is written without an
// after-save handler.
TEST_F(BarTest, TheReSaveGoesThroughTheSameChecksAsSave)
{
    // The argument is an upper limit of records, not a number that must be reached: 10 are allowed
    // and 3 exist.
    EXPECT_EQ(bar.batchsave(10), 3);
    // Four events per record, three times over: each row is opened for editing and saved with both
    // the before- and the after-events.
    EXPECT_EQ(traced(), "beforeedit edit beforesave save beforeedit edit beforesave save beforeedit edit beforesave save");
    EXPECT_TRUE(ds.eof());

    // The run above ended behind the last row, so the cursor is put back before the next one.
    ds.first();
    refuse = "save item 2";
    // Item 1 is written and counted. Item 2 is refused, so the run stops there with the cursor on
    // it and its edit given up, which shows the user the record that needs attention.
    EXPECT_EQ(bar.batchsave(10), 1);
    EXPECT_EQ(ds.fieldByName("id")->asInteger(), 2);
    EXPECT_EQ(ds.state(), kit::DataSetState::Browse);

    ds.first();
    refuse = "edit";
    bar.abortaction = false;
    // A refused edit stops the run just as a refused save does, here before anything is written.
    EXPECT_EQ(bar.batchsave(10), 0);

    ds.first();
    refuse = "";
    bar.abortaction = false;
    EXPECT_EQ(bar.batchsave(2), 2);
    // With a limit of 2 the cursor rests on the third row, the first one not written yet.
    EXPECT_EQ(ds.fieldByName("id")->asInteger(), 3);

    bar.events_save_onafterexecute = {};
    ds.first();
    // Called only to empty the trace, so that the last check sees the events of the final run
    // alone.
    traced();
    EXPECT_EQ(bar.batchsave(10), 0);
    EXPECT_EQ(traced(), "");
}

TEST(DbButtonBar, ActionsBindOnlyToExistingButtons)
{
    tsharedactions actions;
    tqvdbbutton bar;
    bar.setbuttonaction(dbb_save, actions.action("actsave"));
    // The bar keeps nothing for a button that does not exist, and making the button afterwards
    // does not bring the lost action back.
    EXPECT_EQ(bar.buttonaction(dbb_save), nullptr);
    bar.setbuttonvisible(dbb_save, true);
    EXPECT_EQ(bar.buttonaction(dbb_save), nullptr);
    // Shared actions given to the bar bind every button, also those made later.
    bar.setsharedactions(&actions);
    EXPECT_EQ(bar.buttonaction(dbb_save), actions.action("actsave"));
    bar.setbuttonvisible(dbb_new, true);
    EXPECT_EQ(bar.buttonaction(dbb_new), actions.action("actnew"));
    EXPECT_EQ(bar.button(dbb_new)->objectName().toStdString(), "fnew");
    tqvdbbutton detail;
    // The second argument picks the second set of actions, meant for a detail bar next to the
    // window's first one. Buttons without an entry in that set fall back to the first.
    detail.setsharedactions(&actions, true);
    detail.setvisiblebuttons({dbb_new, dbb_edit, dbb_close});
    EXPECT_EQ(detail.buttonaction(dbb_new), actions.action("actnew2"));
    EXPECT_EQ(detail.buttonaction(dbb_close), actions.action("actclose"));
    // the twins are those of new, save, cancel, delete, print, find,
    // filter, refresh and export/import; edit keeps the first set's action
    EXPECT_EQ(detail.buttonaction(dbb_edit), actions.action("actedit"));
    EXPECT_EQ(detail.button(dbb_edit)->defaultAction()->text(), actions.action("actedit")->text());
    // Two actions with the same key in one window are ambiguous to Qt, and then neither is
    // triggered. The detail bar's button therefore takes over the text of the shared action but
    // not its key.
    EXPECT_TRUE(detail.button(dbb_edit)->defaultAction()->shortcut().isEmpty());
    // The twins carry the Ctrl+F keys; a button without a twin follows its
    // action but leaves the key to the window's first bar, also after the
    // user changes it.
    EXPECT_EQ(detail.button(dbb_new)->defaultAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+F1")));
    EXPECT_EQ(detail.button(dbb_close)->defaultAction()->text(), actions.action("actclose")->text());
    EXPECT_TRUE(detail.button(dbb_close)->defaultAction()->shortcut().isEmpty());
    actions.setshortcut(QStringLiteral("actclose"), QKeySequence(QStringLiteral("Ctrl+W")));
    // The new key reaches the shared action only; copying it to this button as well would bring
    // the clash back.
    EXPECT_TRUE(detail.button(dbb_close)->defaultAction()->shortcut().isEmpty());
    EXPECT_EQ(bar.button(dbb_new)->defaultAction()->shortcut(), QKeySequence(Qt::Key_F1));
    bar.setbuttonvisible(dbb_save, false);
    // Hiding a button also ends its binding, so the bar answers as if it had never been given one.
    EXPECT_EQ(bar.buttonaction(dbb_save), nullptr);
}

TEST(DbButtonBar, VerticalAndHorizontalLayout)
{
    tqvdbbutton bar;
    bar.setbuttongap(2);
    bar.resize(100, 400);
    bar.setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_close});
    bar.setpagevisible(true);
    struct Case {
        const char *name;
        QRect geometry;
    } vertical[] = {
        // four navigation buttons of (100 - 5 * 2) / 4 = 22
        {"ffirst", {2, 2, 22, 24}},
        {"flast", {74, 2, 22, 24}},
        {"frowperpage", {2, 26, 49, 24}},
        {"fpage", {51, 26, 49, 24}},
        // s = 24 + 2 + 24 + 2 = 52; k-th at 52 + (k + 1) * 2 + k * 24
        {"fnew", {2, 54, 96, 24}},
        {"fedit", {2, 80, 96, 24}},
        {"fclose", {2, 106, 96, 24}},
    };
    for (const Case &c : vertical) {
        SCOPED_TRACE(c.name);
        auto *w = bar.findChild<QWidget *>(c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), c.geometry);
    }
    bar.setpagevisible(false);
    // Without the page row the navigation buttons shrink to squares of 12, stacked in pairs at
    // both ends: the right pair starts at 400 - 12 - 2 = 386. The action buttons begin at 2 + 12 +
    // 2 = 16 and advance by 121 + 2, so the third is at 262.
    bar.resize(400, 40);
    bar.setorientation(dbtHorizontal);
    // m = 3, width (400 - 2 * 12 - 2 * 6) / 3 = 121
    const Case horizontal[] = {
        {"ffirst", {2, 2, 12, 12}}, {"fprev", {2, 14, 12, 12}}, {"flast", {386, 2, 12, 12}},
        {"fnext", {386, 14, 12, 12}}, {"fnew", {16, 2, 121, 24}}, {"fclose", {262, 2, 121, 24}},
    };
    for (const Case &c : horizontal) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bar.findChild<QWidget *>(c.name)->geometry(), c.geometry);
    }
    tsharedactions actions;
    bar.setsharedactions(&actions);
    bar.setimagepos(ip_leftcenter);
    bar.show();
    ztest::screenshot(&bar, QStringLiteral("buttonbar-horizontal"));
}

// A find dialog standing in for the dialog unit's.
struct FakeFind : tdbfinddialog {
    int field = -1;
    bool cs = false, part = false, all = false;
    kit::DataSet *ds = nullptr;
    std::function<void()> onshow;
    void setdatasource(kit::DataSet *d) override { ds = d; }
    int fieldindex() const override { return field; }
    void setfieldindex(int i) override { field = i; }
    bool casesensitive() const override { return cs; }
    void setcasesensitive(bool on) override { cs = on; }
    bool partial() const override { return part; }
    void setpartial(bool on) override { part = on; }
    bool allletters() const override { return all; }
    void setallletters(bool on) override { all = on; }
    // Returns at once instead of waiting for input; `onshow` plays the part of the user while the
    // dialog counts as shown.
    void showmodal() override
    {
        if (onshow)
            onshow();
    }
};

TEST_F(BarTest, FindRunsTheDialogWithTheRememberedSettingsAndKeepsThem)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("frmitems.sta");
    FakeFind *made = nullptr;
    bool infindwhileshown = false;
    // The factory takes three makers by position: find, filter and export/import. The two left
    // empty stand for dialogs that are not available.
    setdbbuttondialogfactory({[&](tqvdbbutton &) {
                                  auto f = std::make_unique<FakeFind>();
                                  // The raw pointer is taken while `f` still owns the dialog;
                                  // afterwards ownership goes to the bar. The closure then records
                                  // the bar's `infind` flag and makes the choices a user would
                                  // make.
                                  f->onshow = [&, f = f.get()] {
                                      infindwhileshown = bar.infind;
                                      f->field = 1;
                                      f->cs = true;
                                  };
                                  made = f.get();
                                  return f;
                              },
                              {},
                              {}});
    int afterscrolls = 0;
    ds.AfterScroll = [&](kit::DataSet &) { ++afterscrolls; };
    {
        kit::StatFile stat(nullptr, file);
        bar.setstatfile(&stat, "wbuttons");
        stat.readStat();
        // Nothing of the find dialog is written before it exists.
        stat.writeStat();
        EXPECT_FALSE(std::as_const(stat.data()).section("wbuttons").contains("find_field"));
        bar.dofind();
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(infindwhileshown);
        EXPECT_FALSE(bar.infind);
        EXPECT_EQ(made->ds, &ds);
        EXPECT_TRUE(made->part); // preset from the remembered switches
        // The dialog began with -1 and was set to 1 while shown, so the bar took the choice over
        // after the dialog closed.
        EXPECT_EQ(bar.findfield, 1);
        // The whole find reports a single after-scroll to the dataset's handler.
        EXPECT_EQ(afterscrolls, 1);
        bar.setrowperpage(250);
        stat.writeStat();
    }
    // The maker refers to local variables of this test, so it must not stay in the global factory
    // after the test ends.
    setdbbuttondialogfactory({});
    // A second bar reading the same file stands for the next run of the program.
    tqvdbbutton again;
    again.setrowperpage(100);
    kit::StatFile stat(nullptr, file);
    // a client the window added first, but of a later priority than the bar
    int seenbygrid = -1;
    // The reading callback notes what the bar holds at that moment. It would see 100 if the grid's
    // entries were read before the bar's.
    stat.keep(QStringLiteral("wgrid"), [&](const kit::StatSection &) { seenbygrid = again.rowperpage(); },
              [](kit::StatSection &) {});
    again.setstatpriority(-1);
    again.setstatfile(&stat, "wbuttons");
    stat.readStat();
    EXPECT_EQ(again.rowperpage(), 250); // the saved value overrides the window's
    EXPECT_EQ(seenbygrid, 250);         // the bar's entries were read first
    EXPECT_EQ(again.findfield, 1);
    EXPECT_TRUE(again.findcasesensitive);
    EXPECT_TRUE(again.findpartial);
    // Without a dialog unit the find still fires its events.
    int events = 0;
    again.events_find_onafterexecute = [&](tqvdbbutton &) { ++events; };
    again.setdatasource(&ds);
    again.dofind();
    EXPECT_EQ(events, 1);
}

} // namespace

namespace {

struct FakeFilter : tdbfilterdialog {
    int field = -1;
    QString op;
    // Counts how often the dialog was shown, which is kept apart from how often one was made.
    int shown = 0;
    void setdatasource(kit::DataSet *) override {}
    int fieldindex() const override { return field; }
    void setfieldindex(int i) override { field = i; }
    QString operand() const override { return op; }
    void setoperand(const QString &o) override { op = o; }
    void showmodal() override
    {
        ++shown;
        // Changes the operand while shown, so the test can tell the dialog's value from the bar's.
        op = QStringLiteral("like");
    }
};

struct FakeExim : tdbeximdialog {
    kit::DataSet *ds = nullptr;
    int shown = 0;
    void setdatasource(kit::DataSet *d) override { ds = d; }
    void showmodal() override { ++shown; }
};

// The dialogs are made once per bar and kept; the filter starts on the
// first field with "=".
TEST_F(BarTest, FilterAndExportImportDialogsAreMadeOnceAndKept)
{
    int made = 0;
    FakeFilter *filter = nullptr;
    FakeExim *exim = nullptr;
    setdbbuttondialogfactory({{},
                              [&](tqvdbbutton &) {
                                  ++made;
                                  auto f = std::make_unique<FakeFilter>();
                                  // The test keeps only a plain pointer. It stays valid between
                                  // the calls because the bar owns the dialog and keeps it.
                                  filter = f.get();
                                  return f;
                              },
                              [&](tqvdbbutton &) {
                                  ++made;
                                  auto e = std::make_unique<FakeExim>();
                                  exim = e.get();
                                  return e;
                              }});
    bar.dofilter();
    ASSERT_NE(filter, nullptr);
    // The fake starts at -1, so the 0 was set by the bar.
    EXPECT_EQ(filter->field, 0);
    // The fake has switched its own operand to "like" by now, but the bar still holds the one it
    // started with.
    EXPECT_EQ(bar.filteroperand.toStdString(), "=");
    bar.dofilter();
    bar.doexportimport();
    bar.doexportimport();
    // Four calls, two dialogs: the counter is shared by both makers, so a dialog made anew on the
    // second call would raise it to 3 or more.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(filter->shown, 2);
    EXPECT_EQ(exim->shown, 2);
    EXPECT_EQ(exim->ds, &ds);
    // Without a dataset export/import does nothing.
    bar.setdatasource(nullptr);
    bar.doexportimport();
    // Still 2 from the calls above: without a dataset the kept dialog is not even shown.
    EXPECT_EQ(exim->shown, 2);
    setdbbuttondialogfactory({});
}

TEST_F(BarTest, FocusGoesToTheFirstEnabledActionButton)
{
    bar.show();
    bar.activateWindow();
    // In edit state New and Edit are disabled, which leaves Save as the first action button that
    // can take the focus.
    ds.edit();
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    // The focus event is sent to the bar directly, so the check rests on how the bar passes the
    // focus on and not on the tab order of a window.
    QApplication::sendEvent(&bar, &in);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), bar.button(dbb_save));
    ds.cancel();
    bar.donew();
    // New has put the dataset into insert state, and its own button is off until that row is saved
    // or cancelled.
    EXPECT_FALSE(bar.button(dbb_new)->isEnabled());
}

} // namespace
