// The expression builder window and its component, driven offscreen.
#include "reporting/rules/frmevaldialog.h"

#include "kit/apppath.h"
#include "kit/dialogs.h"
#include "reporting/rules/kelvoengtexts.h"
#include "rulestestutil.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace rules;
using rulestest::MemoryDataSource;

namespace {

// A report element for report-mode evaluators of these tests.
class TestPageNumber : public tidenreport
{
public:
    explicit TestPageNumber(tkelvocustomevaluator *o)
        : tidenreport(o, "PageNumber", 0, "PageNumber:integer", HelpRef::literal("The page"))
    {
    }
    EvalValue getvalue() override { return EvalValue::integer(1); }
};

// Keeps one intercepted message so a test can look at its text and caption after the button click
// has returned.
struct Box {
    kit::BoxKind kind;
    QString text;
    QString caption;
};

// Each test runs on its own fixture object, so `boxes` starts empty and the application path
// points at a fresh temporary directory. Tests that loop over cases share one fixture for the
// whole loop and have to clear `boxes` themselves.
class EvalDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, so no test runs with an
        // invalid directory as its application path.
        ASSERT_TRUE(config.isValid());
        // `QTemporaryDir::path()` has no trailing separator, so it is added here.
        kit::setapppath(config.path() + '/');
        // The hook answers Ok at once, so a message raised by a button click does not wait for a
        // person and `click()` returns to the test. The lambda captures `this`, which ties it to
        // the lifetime of the fixture.
        kit::setdialoghook([this](kit::BoxKind kind, const QString &text, const QString &caption) {
            boxes.push_back({kind, text, caption});
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture and has to go before the fixture is destroyed.
        // Left in place, the next message would write into a dead `boxes`.
        kit::setdialoghook({});
        kit::setapppath({});
    }

    // Reads column 0 from top to bottom. `item()` returns null for a cell that was never filled,
    // so the grid must have an item in column 0 of each row.
    static QStringList rows(const QTableWidget *grid)
    {
        QStringList names;
        for (int i = 0; i < grid->rowCount(); ++i)
            names << grid->item(i, 0)->text();
        return names;
    }
    static QStringList names(const std::vector<tevalrechelp> &list)
    {
        QStringList out;
        for (const auto &e : list)
            out << e.name;
        return out;
    }
    // Gives the first row whose text matches exactly, or -1. Callers check for -1 before using it
    // as a row.
    static int rowOf(const QTableWidget *grid, const QString &name)
    {
        for (int i = 0; i < grid->rowCount(); ++i)
            if (grid->item(i, 0)->text() == name)
                return i;
        return -1;
    }
    // Picks a category and an item in it by their texts.
    static void pick(tfrmevaldialogfo &form, const QString &category, const QString &item)
    {
        // The category has to be chosen before the item is looked up, because choosing it is what
        // fills `LItems`. A failed ASSERT leaves only this helper: the test is marked as failed,
        // but the caller carries on after the call.
        const int c = rowOf(form.LCategory, category);
        ASSERT_GE(c, 0) << category.toStdString();
        form.choosecategory(c);
        const int i = rowOf(form.LItems, item);
        ASSERT_GE(i, 0) << item.toStdString();
        form.chooseitem(i);
    }
    static void setcaret(tfrmevaldialogfo &form, int position)
    {
        // `textCursor()` returns a copy, so moving it has no effect until it is set back. The
        // position counts characters over the whole text, with a line break as one: in "abc\nxy"
        // position 5 lies between x and y.
        QTextCursor c = form.textedit->textCursor();
        c.setPosition(position);
        form.textedit->setTextCursor(c);
    }

    QTemporaryDir config;
    std::vector<Box> boxes;
};

}  // namespace

TEST_F(EvalDialogTest, CategoriesAndListsFollowTheEvaluator)
{
    // `operatorlist` is the index of the operators for `itemlist`, which follows the category
    // rows. A report evaluator has "Report Functions" at row 4, which moves the operators from 4
    // to 5.
    struct Case {
        const char *name;
        bool report;
        QStringList categories;
        int operatorlist;
    };
    const Case cases[] = {
        {"plain", false, {"Database Fields", "Functions", "Variables", "Constants", "Operators"}, 4},
        {"report",
         true,
         {"Database Fields", "Functions", "Variables", "Constants", "Report Functions", "Operators"},
         5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The factory is static state shared by evaluators, so it is set before the evaluator is
        // created and reset right after. Otherwise evaluators made by later tests would still find
        // it. It is installed for the plain case too, where the form must still show no report
        // category.
        tkelvocustomevaluator::setreportelementfactory([](tkelvocustomevaluator *owner, auto &list) {
            list.emplace_back("PageNumber", std::make_unique<TestPageNumber>(owner));
        });
        // Declared ahead of the form, which receives a raw pointer to it, so the form is destroyed
        // first.
        std::unique_ptr<tkelvoevaluator> ev(c.report ? tkelvoevaluator::createforreport(nullptr)
                                                     : new tkelvoevaluator(nullptr));
        tkelvocustomevaluator::setreportelementfactory(nullptr);
        // The name is registered without a prefix but is listed, and later inserted, as "v.Rate".
        ev->addvariable("Rate", EvalValue::integer(3));

        tfrmevaldialogfo form;
        form.fillcategories(ev.get());
        EXPECT_EQ(rows(form.LCategory), c.categories);
        EXPECT_EQ(form.LCategory->currentRow(), 0);
        EXPECT_EQ(form.LItems->rowCount(), 0) << "nothing listed before a category is chosen";
        // "none" is shown until a category is chosen; after that the label is empty until an item
        // is chosen, as checked further down.
        EXPECT_EQ(form.lmodel->text(), "none");

        EXPECT_TRUE(form.itemlist(0).empty()) << "no datasource list";
        // 50 functions, 6 constants, in the table's (sorted) order.
        EXPECT_EQ(form.itemlist(1).size(), 50u);
        EXPECT_EQ(names(form.itemlist(3)), QStringList({"False", "Now", "Null", "Time", "Today", "True"}));
        EXPECT_EQ(names(form.itemlist(2)), QStringList({"v.Rate"}));
        // A variable brings no help of its own, so the three fallback texts are expected. Database
        // fields differ: their labels stay empty.
        const tevalrechelp &var = form.itemlist(2).front();
        EXPECT_EQ(var.hint, "No help available");
        EXPECT_EQ(var.model, "No model");
        EXPECT_EQ(var.param, "No parameters");
        const auto &functions = form.itemlist(1);
        auto upper = std::find_if(functions.begin(), functions.end(),
                                  [](const tevalrechelp &e) { return e.name == "UpperCase"; });
        ASSERT_NE(upper, functions.end());
        EXPECT_EQ(upper->model, "UpperCase(Strings:string):string");
        // The expected texts are taken from the text table by index instead of being repeated
        // here, so rewording an entry does not break the test, while renumbering the table does.
        EXPECT_EQ(upper->hint, engtext(36));
        EXPECT_EQ(upper->param, engtext(37));

        const auto &ops = form.itemlist(c.operatorlist);
        EXPECT_EQ(names(ops), QStringList({"+", "-", "*", "/", "=", "==", ">=", "<=", ">", "<", "<>", "IIF", "AND",
                                           "OR", "NOT", ";"}));
        // Index 4 means the report functions only in this case; for the plain evaluator the same
        // index holds the operators.
        if (c.report) {
            EXPECT_EQ(names(form.itemlist(4)), QStringList({"PageNumber"}));
        }

        // Choosing the category row shows that list, with empty displays.
        form.choosecategory(int(c.categories.size()) - 1);
        // "Operators" is the last category in both cases, row 4 of five or row 5 of six, so the
        // last row must show the operator list.
        EXPECT_EQ(rows(form.LItems), names(ops));
        EXPECT_EQ(form.lmodel->text(), "");
        pick(form, "Operators", "IIF");
        EXPECT_EQ(form.lmodel->text(), "IIF(condition,action1,action2)");
        EXPECT_EQ(form.lparams->text(), "Condition is a boolean expression, if it's true the \n first parameter "
                                        "is executed, else the second is executed");
        EXPECT_EQ(form.lhelp->text(), "Decision operator");
    }
}

TEST_F(EvalDialogTest, FieldNamesWithOneAndTwoDatasources)
{
    // The sources are plain locals and the cases hold bare pointers to them, so they are declared
    // first and outlive the lists built from them.
    MemoryDataSource sales("Sales", {"amount", "name"}, {});
    MemoryDataSource stock("Stock", {"qty"}, {});
    struct Case {
        const char *name;
        std::vector<EvalDataSource *> sources;
        QStringList fields;
    };
    // With a single source the field names stand alone. With a second one each name gets its
    // source as a prefix, so "amount" becomes "Sales.amount".
    const Case cases[] = {
        {"one", {&sales}, {"amount", "name"}},
        {"two", {&sales, &stock}, {"Sales.amount", "Sales.name", "Stock.qty"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the evaluator and the form, so the list is still alive while they are
        // destroyed.
        tkelvodatasources list;
        list.setdatasources(c.sources);
        tkelvoevaluator ev;
        ev.setdatasource(&list);
        tfrmevaldialogfo form;
        form.fillcategories(&ev);
        EXPECT_EQ(names(form.itemlist(0)), c.fields);
        pick(form, "Database Fields", c.fields.back());
        EXPECT_EQ(form.lmodel->text(), "");
        EXPECT_EQ(form.lparams->text(), "");
        EXPECT_EQ(form.lhelp->text(), "");
        form.additem();
        // The editor was empty, so its text is now exactly the inserted name, including the prefix
        // when there are two sources.
        EXPECT_EQ(form.text(), c.fields.back());
    }
}

TEST_F(EvalDialogTest, InsertingAtTheRememberedCaret)
{
    tkelvoevaluator ev;
    ev.addvariable("Rate", EvalValue::integer(3));
    tfrmevaldialogfo form;
    form.fillcategories(&ev);

    // No item chosen: nothing happens.
    form.choosecategory(4);
    // A category is chosen but no item, so there is no name to insert and the text must stay
    // empty.
    form.additem();
    EXPECT_EQ(form.text(), "");

    pick(form, "Operators", "+");
    form.additem();
    EXPECT_EQ(form.text(), "+");
    form.additem();
    EXPECT_EQ(form.text(), "++");
    // The caret ends up behind the inserted text, which is why the second insertion appends
    // instead of landing in front of the first.
    EXPECT_EQ(form.caretcolumn(), 2);

    // The caret is remembered when the editor loses the focus.
    form.show();
    // Focus events go to widgets of the active window, so the form must be shown and active, and
    // the event loop must run, before the focus change below can mean anything.
    form.activateWindow();
    QApplication::processEvents();
    form.settext("abc\nxy");
    form.textedit->setFocus();
    setcaret(form, 5);  // line 1, column 1
    // Moving the focus to the list is the step that makes the form store the caret. `caretline()`
    // and `caretcolumn()` are checked afterwards and count from 0.
    form.LItems->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form.caretline(), 1);
    EXPECT_EQ(form.caretcolumn(), 1);
    pick(form, "Variables", "v.Rate");
    form.additem();
    EXPECT_EQ(form.text(), "abc\nxv.Ratey");
    // The name went in between x and y: column 1 plus the six characters of "v.Rate" gives 7. The
    // next insertion starts from there.
    EXPECT_EQ(form.caretcolumn(), 7);

    // Return on an item inserts it and does not close the window.
    pick(form, "Functions", "Round");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    // The OK button is the default button, so a Return that the list passed on to the dialog would
    // press it and close the window. The list has to handle the key itself.
    QApplication::sendEvent(form.LItems, &press);
    EXPECT_EQ(form.text(), "abc\nxv.RateRoundy");
    EXPECT_TRUE(form.isVisible());
    // 0 is also the result of a rejected dialog, so this only rules out acceptance; the visibility
    // check above rules out closing.
    EXPECT_EQ(form.result(), 0);

    // After a clear the text becomes the name.
    form.bclear->click();
    EXPECT_EQ(form.text(), "");
    // Clearing the editor leaves the chosen item alone, so "Round" can be inserted again without
    // picking it.
    form.additem();
    EXPECT_EQ(form.text(), "Round");
    form.additem();
    EXPECT_EQ(form.text(), "RoundRound");
}

// A click on a list's row, and an arrow key on the items, show the item
// the person lands on.
TEST_F(EvalDialogTest, AClickOrAnArrowKeyOnTheListsShowsTheItem)
{
    tkelvoevaluator ev;
    tfrmevaldialogfo form;
    form.fillcategories(&ev);
    // The clicks below are aimed by on-screen geometry, so the window has to be shown first.
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    // The row is scrolled into view first because `visualItemRect()` is in viewport coordinates
    // and may lie outside the visible area. The click goes to the viewport, since that is the
    // widget which receives mouse events in a Qt scroll area.
    auto click = [](QTableWidget *grid, int row) {
        grid->scrollToItem(grid->item(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 0)).center());
    };
    const int operators = rowOf(form.LCategory, "Operators");
    ASSERT_GE(operators, 0);
    click(form.LCategory, operators);
    // The category row doubles as the index for `itemlist`, so the row found by text is used for
    // both.
    const std::vector<tevalrechelp> &ops = form.itemlist(operators);
    ASSERT_EQ(rows(form.LItems), names(ops));
    const int iif = rowOf(form.LItems, "IIF");
    ASSERT_GE(iif, 0);
    click(form.LItems, iif);
    EXPECT_EQ(form.lmodel->text(), "IIF(condition,action1,action2)");
    EXPECT_EQ(form.lhelp->text(), "Decision operator");
    form.LItems->setFocus();
    // Moves from "IIF" at row 11 to "AND" at row 12. The labels must follow the current row even
    // though nothing was clicked.
    QTest::keyClick(form.LItems, Qt::Key_Down);
    ASSERT_EQ(form.LItems->currentRow(), iif + 1);
    EXPECT_EQ(form.lmodel->text(), ops[size_t(iif) + 1].model);
    // Shows that the two rows have different models, so the comparison above cannot pass on a
    // label that was left unchanged.
    EXPECT_NE(form.lmodel->text(), "IIF(condition,action1,action2)");
}

TEST_F(EvalDialogTest, CheckAndResultShowTheOutcomeOrTheErrorAtItsPlace)
{
    struct Case {
        const char *expression;
        bool evaluate;
        QString message;  // the start of the text shown
        QString caption;
        int caret;  // -1: the caret is not checked
    };
    // In "1 + foo" the unknown name starts at character 4. In the last case the accented letter
    // takes two bytes, so foo starts at byte 7 but at character 6, and the caret must be at 6.
    const Case cases[] = {
        {"2*(3+4)", false, "Syntax is correct!", "Expression Creator", -1},
        {"2*(3+4)", true, "14", "Expression Creator", -1},
        {"1 + foo", false, "Unknown identifier: ", "Error", 4},
        {"1 + foo", true, "Unknown identifier: ", "Error", 4},
        // The evaluator counts UTF-8 bytes, the editor characters.
        {"'\xc3\xa9' + foo", false, "Unknown identifier: ", "Error", 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        // The fixture is shared by the whole loop, so messages of the previous case must go before
        // the count is checked.
        boxes.clear();
        tkelvoevaluator ev;
        tfrmevaldialogfo form;
        form.fillcategories(&ev);
        const QString text = QString::fromUtf8(c.expression);
        form.settext(text);
        // Starts the caret at 0, so the expected 4 or 6 can only be reached if the error handling
        // moves it.
        setcaret(form, 0);
        (c.evaluate ? form.bshowresult : form.bchecksyn)->click();
        // Fatal on purpose of the indexing that follows: `boxes[0]` is read only when exactly one
        // message arrived.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith(c.message)) << boxes[0].text.toStdString();
        EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_EQ(ev.expression(), text) << "the evaluator keeps the text";
        EXPECT_EQ(form.text(), text);
        if (c.caret >= 0) {
            // Only the label of the position is compared, not its number; the place itself is
            // checked through the caret below.
            EXPECT_TRUE(boxes[0].text.contains("\r\ntoken: foo\r\nline: 1\r\nposition: "));
            EXPECT_TRUE(boxes[0].text.endsWith("\r\nexpression: " + text));
            EXPECT_EQ(form.textedit->textCursor().position(), c.caret);
            // The caret is put in front of the wrong token without selecting it, so typing next
            // does not overwrite it.
            EXPECT_FALSE(form.textedit->textCursor().hasSelection());
        }
    }
}

TEST_F(EvalDialogTest, AReportEvaluatorsSilentFailureIsNotReportedAsSuccess)
{
    // For the same text a plain evaluator leads to "Unknown identifier: ". A report evaluator
    // gives no such message, so the form has to notice the failure itself and show a general text
    // for each button.
    std::unique_ptr<tkelvoevaluator> ev(tkelvoevaluator::createforreport(nullptr));
    tfrmevaldialogfo form;
    form.fillcategories(ev.get());
    form.settext("1 + foo");
    form.bchecksyn->click();
    form.bshowresult->click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Syntax error");
    EXPECT_EQ(boxes[1].text, "The expression can not be evaluated");
    EXPECT_EQ(boxes[1].caption, "Error");
}

TEST_F(EvalDialogTest, ExecuteGivesTheEditedTextOnOkOnly)
{
    // The single row has amount 7, so "amount * 2" gives the 14 expected in the message.
    MemoryDataSource sales("Sales", {"amount"}, {{EvalValue::integer(7)}});
    tkelvodatasources list;
    list.setdatasources({&sales});
    // `close` ends the dialog in one of three ways; `expression` is what the component must hold
    // afterwards, the edited text after OK and the original one otherwise.
    struct Case {
        const char *name;
        std::function<void(tfrmevaldialogfo *)> close;
        bool result;
        QString expression;
    };
    const Case cases[] = {
        {"ok", [](tfrmevaldialogfo *f) { f->bok->click(); }, true, "amount * 2"},
        {"cancel", [](tfrmevaldialogfo *f) { f->bcancel->click(); }, false, "amount"},
        {"escape",
         [](tfrmevaldialogfo *f) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             // Sent to the form itself, where a Qt dialog treats Escape as a rejection.
             QApplication::sendEvent(f, &esc);
         },
         false, "amount"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No evaluator is set, so `execute()` has to provide one, and that evaluator must be given
        // the datasource list.
        tkelvoevaldialog dialog;
        dialog.setexpression("amount");
        dialog.setdatasource(&list);
        QString shown;
        QStringList fields;
        bool driven = false;
        // `execute()` blocks until the dialog closes, so the actions are queued beforehand and run
        // inside its event loop. The lambda refers to locals of this iteration, which are still
        // alive because it runs before `execute()` returns.
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<tfrmevaldialogfo *>(QApplication::activeModalWidget());
            if (!form)
                return;
            // Tells a dialog that was really operated from one that never appeared. Without it the
            // cancel cases could pass with nothing done.
            driven = true;
            shown = form->text();
            fields = names(form->itemlist(0));
            form->settext("amount * 2");
            // Showing the result hands the edited text to the evaluator. On cancel the component's
            // own expression must still be "amount", so this click makes the cancel cases
            // stricter.
            form->bshowresult->click();
            c.close(form);
        });
        EXPECT_EQ(dialog.execute(), c.result);
        ASSERT_TRUE(driven);
        EXPECT_EQ(shown, "amount");
        EXPECT_EQ(fields, QStringList({"amount"}));
        EXPECT_EQ(dialog.expression(), c.expression);
        EXPECT_EQ(dialog.evaluator()->datasource(), &list) << "the evaluator keeps the list";
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, "14") << "fields read through the list";
        boxes.clear();
    }
}

TEST_F(EvalDialogTest, ReferencesAreClearedWhenTheirComponentGoes)
{
    tkelvoevaldialog dialog;
    // Both are created on the heap so they can be deleted while the component is still alive.
    auto *list = new tkelvodatasources;
    auto *ev = new tkelvoevaluator;
    dialog.setdatasource(list);
    dialog.setevaluator(ev);
    delete list;
    delete ev;
    // The component must drop its pointers when the objects are destroyed; keeping them would make
    // the `execute()` below use deleted memory.
    EXPECT_EQ(dialog.datasource(), nullptr);
    EXPECT_EQ(dialog.evaluator(), nullptr);
    // Queued before the blocking call, so that the modal dialog is closed with OK once its event
    // loop runs.
    QTimer::singleShot(0, [] {
        if (auto *form = qobject_cast<tfrmevaldialogfo *>(QApplication::activeModalWidget()))
            form->bok->click();
    });
    EXPECT_TRUE(dialog.execute()) << "a fresh evaluator of its own is used";
    EXPECT_NE(dialog.evaluator(), nullptr);
}

TEST_F(EvalDialogTest, BracketPairAtTheCaretIsBold)
{
    // `caret` is a place between characters: caret 4 touches characters 3 and 4. `open` and
    // `close` are the character positions of the two brackets, counted from 0 over the whole text.
    struct Case {
        const char *text;
        int caret;
        int open, close;  // -1: nothing marked
    };
    // In "f(a)[b]" caret 4 lies between ")" at 3 and "[" at 4, and the pair 4 and 6 is marked. In
    // "((1))" caret 1 lies between two opening brackets; the one before it wins, which gives 0 and
    // 4. In "x[(1)]\n{2}" caret 6 follows the "]" at 5, whose partner is at 1, past the inner
    // pair.
    const Case cases[] = {
        {"(1+2)", 5, 0, 4},      // just after the closing partner
        {"(1+2)", 0, 0, 4},      // at the opening one
        {"(1+2", 1, -1, -1},     // partner missing
        {"((1))", 1, 0, 4},      // same direction before the caret wins
        {"f(a)[b]", 4, 4, 6},    // other direction: the one at the caret
        {"abc", 1, -1, -1},
        {"x[(1)]\n{2}", 6, 1, 5},
        {"f(')', 1)", 1, 1, 8},           // a bracket in a string is not a partner
        {"(a /* ) */ + b)", 0, 0, 14},    // nor one in a comment
        {"(a -- )\n)", 0, 0, 8},          // a line comment ends at its line
        {"'(' + (1)", 1, -1, -1},          // the caret's bracket lies in a string
        {"('a\n)", 0, 0, 4},              // an open string ends with its line, the bracket after it counts
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        tfrmevaldialogfo form;
        form.settext(QString::fromUtf8(c.text));
        setcaret(form, c.caret);
        // Moving the caret only schedules the check; it runs when the event loop does. That is why
        // the pending state is tested on both sides of `processEvents()`.
        EXPECT_TRUE(form.textedit->bracketcheckpending());
        QApplication::processEvents();
        EXPECT_FALSE(form.textedit->bracketcheckpending());
        EXPECT_EQ(form.textedit->markedopen(), c.open);
        EXPECT_EQ(form.textedit->markedclose(), c.close);
        const auto marks = form.textedit->extraSelections();
        // One selection per bracket, or none when nothing is marked.
        ASSERT_EQ(marks.size(), c.open < 0 ? 0 : 2);
        for (const auto &m : marks)
            EXPECT_EQ(m.format.fontWeight(), QFont::Bold);
        if (c.open >= 0) {
            // Typing anything removes the marks before the next check runs.
            form.textedit->insertPlainText("z");
            // No events are processed between the typing and this check, so the marks have to be
            // removed by the edit itself. Their positions would no longer fit the changed text.
            EXPECT_EQ(form.textedit->markedopen(), -1);
            EXPECT_TRUE(form.textedit->extraSelections().isEmpty());
        }
    }
}

TEST_F(EvalDialogTest, HighlightingOfKeywordsCommentsAndStrings)
{
    tfrmevaldialogfo form;
    form.settext("IIF(v.x = 1, 'a', Foo) -- note\n/* a\nb */ Round");
    QApplication::processEvents();
    // Looks up the format at a line and column, both from 0. Highlighting is kept in the block's
    // layout and not in the document's character formats, so the layout is searched. A column
    // outside the stored ranges gives a default format, which is neither bold nor italic.
    auto formatAt = [&](int block, int column) {
        const QTextBlock b = form.textedit->document()->findBlockByNumber(block);
        for (const QTextLayout::FormatRange &r : b.layout()->formats())
            if (column >= r.start && column < r.start + r.length)
                return r.format;
        return QTextCharFormat();
    };
    EXPECT_EQ(formatAt(0, 0).fontWeight(), QFont::Bold);                         // IIF
    EXPECT_EQ(formatAt(0, 0).foreground().color(), QColor(0, 0, 0x80));
    EXPECT_NE(formatAt(0, 4).fontWeight(), QFont::Bold);                         // v
    EXPECT_EQ(formatAt(0, 8).fontWeight(), QFont::Bold);                         // =
    EXPECT_EQ(formatAt(0, 13).foreground().color(), QColor(0x80, 0, 0));         // 'a'
    // Foo has the shape of a function name but is not a known one, so it stays plain, unlike Round
    // in the last line.
    EXPECT_NE(formatAt(0, 18).fontWeight(), QFont::Bold);                        // Foo
    EXPECT_TRUE(formatAt(0, 25).fontItalic());                                   // -- note
    EXPECT_TRUE(formatAt(1, 0).fontItalic());                                    // /* a
    // Column 1 of the third line is still inside the comment opened on the line before, so the
    // comment state has to carry over from line to line. Round, after the closing mark, is
    // highlighted normally again.
    EXPECT_TRUE(formatAt(2, 1).fontItalic());                                    // b */
    EXPECT_EQ(formatAt(2, 6).fontWeight(), QFont::Bold);                         // Round
}

TEST_F(EvalDialogTest, Screenshot)
{
    tkelvoevaluator ev;
    ev.addvariable("Rate", EvalValue::integer(3));
    tfrmevaldialogfo form;
    form.fillcategories(&ev);
    form.settext("IIF(v.Rate > 2, Round(v.Rate * 1.5), 0) -- bonus\n+ 'text'");
    // Fills the item list and the three help labels, so the picture shows the window in use.
    pick(form, "Operators", "IIF");
    form.show();
    // The sizes are compared exactly, so a layout change has to be matched here.
    EXPECT_EQ(form.size(), QSize(564, 472));
    EXPECT_EQ(form.windowTitle(), "Expression Creator");
    // The ampersand is part of the text and makes A the button's shortcut letter.
    EXPECT_EQ(form.badd->text(), "&Add Selection");
    EXPECT_EQ(form.bok->size(), QSize(66, 22));
    EXPECT_TRUE(form.bok->isDefault());
    ztest::screenshot(&form, "evaldialog");
}
