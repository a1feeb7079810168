// The rule windows on a company database: saved rules evaluate to what the
// sample values give, a formula that does not check is refused with the
// evaluator's message, the windows never touch the shared evaluators, the
// sales discount kind follows the category, the custom variables follow the
// edit right and the built-in names, and the reward product's finder is
// left as it was found.
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/rulevariables.h"
#include "dataentry/frmfindmaster.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/dialogs.h"
#include "masterdata/ruleframe.h"
#include "kit/text/format.h"
#include "kit/widgets/dateedit.h"
#include "reporting/rules/frmevaldialog.h"
#include "reporting/rules/kelvoevaluatortype.h"
#include "support/appfixture.h"
#include "support/templatedb.h"
#include "support/testpaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include "dataentry/qvdbbuttons.h"
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// Converts to std::string so that a failed comparison prints readable text.
std::string s(const QString &q) { return q.toStdString(); }

// Finds a rule window's definition by class name. An unknown name throws, so a typing error in a
// test fails at once instead of yielding a null definition.
const truledef &rule(const char *classname)
{
    for (const truledef *d : ruledefs())
        if (QLatin1String(d->master.classname) == QLatin1String(classname))
            return *d;
    throw std::runtime_error(classname);
}

// Finds one of the options form's six evaluators by object name. The result is null for another
// name, so the caller asserts it before use.
rules::tkelvoevaluator *shared(const char *name)
{
    for (rules::tkelvoevaluator *e :
         {frmoptionsfo->wsalesdiscrules, frmoptionsfo->wpaymentdiscrules, frmoptionsfo->wsalesproductrewardrules,
          frmoptionsfo->wsalespointrewardrules, frmoptionsfo->wsalesmancommrules, frmoptionsfo->wservicedoercommrules})
        if (e->objectName() == QLatin1String(name))
            return e;
    return nullptr;
}

// Collects only the values, in table order, for a comparison by index before and after a window
// was used.
std::vector<rules::EvalValue> valuesof(const rules::tkelvocustomevaluator &e)
{
    std::vector<rules::EvalValue> all;
    const rules::EvalIdentifierTable &t = e.identifiers();
    for (int i = 0; i < t.count(); ++i)
        if (t.at(i)->identkind == rules::tevalidentifier::ik_variable)
            all.push_back(static_cast<rules::tidenvariable *>(t.at(i))->value);
    return all;
}

// Works on a window's sample evaluator and on a shared one alike, so both can be given the same
// formula. It replaces the expression the evaluator held before.
double evaluate(rules::tkelvocustomevaluator &e, const QString &formula)
{
    e.setexpression(formula);
    e.evaluate();
    return e.evalresult().toDouble();
}

// Opens rule windows on the test database with the edit right granted, and closes the windows it
// has recorded when a test ends.
class RuleWindows : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the steps after it use the options form.
        ztest::MasterDbTest::SetUp();
        setrights(true);
        options->frmoptionsfo_onloaded();
        // The object name of each evaluator doubles as the family name, so each one gets the
        // variables of its own rule window.
        for (rules::tkelvoevaluator *e :
             {options->wsalesdiscrules, options->wpaymentdiscrules, options->wsalesproductrewardrules,
              options->wsalespointrewardrules, options->wsalesmancommrules, options->wservicedoercommrules})
            declarerulevariables(*e, e->objectName());
    }
    void TearDown() override
    {
        // Windows are closed before they are deleted, and both happen before the finders and the
        // base fixture are torn down.
        for (trulewindowfo *w : windows) {
            static_cast<kit::DockForm *>(w)->closeform(kit::ModalResult::Closed);
            delete w;
        }
        destroyfinders();
        ztest::MasterDbTest::TearDown();
    }
    // Gives each rule definition's edit right the same value. Tests call it before opening a
    // window whose behaviour should depend on that right.
    void setrights(bool edit)
    {
        QHash<QString, std::pair<tfrmoptionsfo::rightkind, QString>> r;
        for (const truledef *d : ruledefs())
            r.insert(QString::fromLatin1(d->master.editright),
                     {tfrmoptionsfo::rightkind::boolean, edit ? QStringLiteral("True") : QStringLiteral("False")});
        options->setuserrights(r);
    }
    // Records the window so that TearDown closes and deletes it. A test that deletes a window
    // itself must first take it out of the list.
    trulewindowfo *open(const char *classname)
    {
        trulewindowfo *w = createrulewindow(rule(classname));
        windows.push_back(w);
        return w;
    }
    // Adds a rule row through the window's query, as the grid does.
    void addrule(trulewindowfo *w, int id, const QString &formula)
    {
        // The formula is checked on post. A refused one leaves this function by SilentAbort with
        // the row still pending, so the caller has to cancel the query.
        kit::SqlQuery *q = w->detailquery();
        q->append();
        q->fieldByName(QStringLiteral("id"))->setAsInteger(id);
        q->fieldByName(QStringLiteral("description"))->setAsString(QStringLiteral("rule"));
        q->fieldByName(QStringLiteral("formula"))->setAsString(formula);
        q->post();
    }
    // These pointers are owned by the fixture: TearDown deletes whatever is still listed.
    std::vector<trulewindowfo *> windows;
};

TEST_F(RuleWindows, SavedRulesEvaluateThroughTheirEvaluatorToTheSampleResult)
{
    // Each sample names both the window's field and the variable it feeds, because the window is
    // filled by field and the documents' evaluator by variable.
    struct tcase {
        const char *classname;
        const char *evaluator;
        std::vector<std::tuple<const char *, const char *, double>> samples; // field, variable, value
        // In the first two cases quantity 12 reaches the limit of 10 and gives 1000 * 0.9 = 900,
        // while quantity 3 keeps 1000. For the product reward, 25 / 10 is 2.5 and int cuts it to
        // 2.
        const char *formula;
        double expected;
    } cases[] = {
        {"tfrmsalesdiscrulesfo", "wsalesdiscrules",
         {{"wprodsalesprice", "ProductSalesPrice", 1000}, {"wprodqty", "ProductQuantity", 12}},
         "iif(v.ProductQuantity >= 10, v.ProductSalesPrice * 0.9, v.ProductSalesPrice)", 900},
        {"tfrmsalesdiscrulesfo", "wsalesdiscrules",
         {{"wprodsalesprice", "ProductSalesPrice", 1000}, {"wprodqty", "ProductQuantity", 3}},
         "iif(v.ProductQuantity >= 10, v.ProductSalesPrice * 0.9, v.ProductSalesPrice)", 1000},
        {"tfrmpaymentdiscrulesfo", "wpaymentdiscrules", {{"wsalesnetto", "SalesNetto", 500}}, "v.SalesNetto * 0.02",
         10},
        {"tfrmsalesmancommrulesfo", "wsalesmancommrules",
         {{"wsalesreal", "SalesReal", 2000}, {"wsalestarget", "SalesTarget", 1500}},
         "iif(v.SalesReal >= v.SalesTarget, v.SalesReal * 0.05, 0)", 100},
        {"tfrmservicedoercommrulesfo", "wservicedoercommrules",
         {{"wsalesbrutto", "SalesBrutto", 300}, {"wsalesnetto", "SalesNetto", 250}}, "v.SalesBrutto * 0.1 + v.SalesNetto * 0",
         30},
        {"tfrmsalesproductrewardrulesfo", "wsalesproductrewardrules", {{"wprodqty", "ProductQuantity", 25}},
         "int(v.ProductQuantity / 10)", 2},
        {"tfrmsalespointrewardrulesfo", "wsalespointrewardrules",
         {{"wsalesnetto", "SalesNetto", 5000}, {"productbrutto", "ProductBrutto", 100}},
         "v.SalesNetto / 1000 + v.ProductBrutto / 100", 6},
    };
    // Counts on across the cases, because the first two write to the same table and need different
    // ids.
    int id = 0;
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.formula);
        rules::tkelvoevaluator *documents = shared(c.evaluator);
        ASSERT_TRUE(documents);
        // Taken before the window opens, so changes made by opening it would show up too. It is
        // taken anew for each case, since the end of a case sets values on this evaluator.
        const std::vector<rules::EvalValue> before = valuesof(*documents);
        trulewindowfo *w = open(c.classname);
        ASSERT_TRUE(w->editallowed());
        for (const auto &[field, variable, value] : c.samples)
            w->setsample(QString::fromLatin1(field), value);
        QString formula = QString::fromLatin1(c.formula);
        addrule(w, ++id, formula);
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join('\n'));
        const std::string table = rule(c.classname).master.detail.table;
        // Reads the table itself, which shows that the formula was stored unchanged and not merely
        // held in the window's query.
        EXPECT_EQ(raw().value("select formula from " + table + " where id=" + std::to_string(id)), c.formula);
        // addrule does not fill this field; the user has to be entered on the way to the table.
        EXPECT_EQ(raw().value("select usercreate from " + table + " where id=" + std::to_string(id)),
                  ztest::templateUser());
        // The window's samples alone must give the result here; the documents' evaluator receives
        // these values only further down.
        EXPECT_DOUBLE_EQ(evaluate(*w->sampler()->evaluator(), formula), c.expected);

        // The window left the documents' evaluator as it was, value by value.
        const std::vector<rules::EvalValue> after = valuesof(*documents);
        // A variable added or removed by the window would shift the positions compared below, so
        // the counts must agree first.
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_TRUE(after[i] == before[i]) << "variable " << i;

        // A document setting the same values gets the same result from the
        // stored formula.
        for (const auto &[field, variable, value] : c.samples)
            documents->setvariable(QString::fromLatin1(variable), rules::EvalValue::real(value));
        // Evaluates the text read back from the table, not the local string, so storing and
        // reading are part of the comparison.
        EXPECT_DOUBLE_EQ(evaluate(*documents, QString::fromStdString(raw().value(
                                                  "select formula from " + table + " where id=" + std::to_string(id)))),
                         c.expected);
    }
}

TEST_F(RuleWindows, AFormulaThatDoesNotCheckIsRefusedWithTheEvaluatorsMessage)
{
    // One formula each for a misspelt variable, an open bracket, a number multiplied by text, and
    // a text variable used in a subtraction.
    const char *bad[] = {"v.ProductSalesPrce * 0.9", "(v.ProductSalesPrice * 0.9", "v.ProductSalesPrice * 'abc'",
                         "v.ProductGroup - 1"};
    for (const char *classname : {"tfrmsalesdiscrulesfo", "tfrmsalesmancommrulesfo"}) {
        trulewindowfo *w = open(classname);
        const std::string table = rule(classname).master.detail.table;
        // The refused rows use ids from 11 on, which leaves id 1 free for the valid row added
        // later.
        int id = 10;
        for (const char *formula : bad) {
            SCOPED_TRACE(std::string(classname) + ": " + formula);
            messages.clear();
            EXPECT_THROW(addrule(w, ++id, QString::fromLatin1(formula)), kit::SilentAbort);
            // Exactly one message may appear per refusal; messages was cleared just before. The
            // assertion also guards the access to messages[0] below.
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].contains(QStringLiteral("position: "))) << s(messages[0]);
            EXPECT_TRUE(messages[0].contains(QString::fromLatin1(formula))) << s(messages[0]);
            EXPECT_EQ(raw().value("select count(*) from " + table), "0") << "nothing saved";
            // The failed post leaves the new row pending. Cancelling drops it, so the next formula
            // starts with a fresh row.
            w->detailquery()->cancel();
        }
        // An existing row edited into a wrong formula keeps its stored one.
        addrule(w, 1, QStringLiteral("1"));
        kit::SqlQuery *q = w->detailquery();
        // Refusal must work for an edit as well as for an insert: after post fails and the edit is
        // cancelled, the table still holds the formula 1.
        q->edit();
        q->fieldByName(QStringLiteral("formula"))->setAsString(QStringLiteral("1 +"));
        EXPECT_THROW(q->post(), kit::SilentAbort);
        q->cancel();
        EXPECT_EQ(raw().value("select formula from " + table + " where id=1"), "1");
    }
}

TEST_F(RuleWindows, TransactionDiscountRulesNeverGiveASalesPrice)
{
    trulewindowfo *w = open("tfrmsalesdiscrulesfo");
    kit::SqlQuery *q = w->detailquery();
    // Kind 0 means a sales price and is kept only for category 0. With category 1 it becomes 1,
    // while kind 2 stays 2.
    struct tcase {
        const char *name;
        int category, kind; // entered by the user in this order
        bool kindfirst;
        int stored;
    } cases[] = {
        {"product rule keeps kind 0", 0, 0, false, 0},
        {"kind 0 chosen on a transaction rule", 1, 0, false, 1},
        {"category 1 chosen on a kind-0 rule", 1, 0, true, 1},
        {"transaction rule of kind 2", 1, 2, false, 2},
    };
    int id = 0;
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        q->append();
        // A new row starts as a product rule of kind 0, the state from which both entry orders
        // below begin.
        EXPECT_EQ(q->fieldByName(QStringLiteral("category"))->asInteger(), 0);
        EXPECT_EQ(q->fieldByName(QStringLiteral("kind"))->asInteger(), 0);
        q->fieldByName(QStringLiteral("id"))->setAsInteger(++id);
        // The order matters: choosing kind 0 on a transaction rule and choosing category 1 on a
        // kind 0 rule reach the forbidden pair from different fields, and both must end with kind
        // 1.
        if (c.kindfirst) {
            q->fieldByName(QStringLiteral("kind"))->enterValue(c.kind);
            q->fieldByName(QStringLiteral("category"))->enterValue(c.category);
        } else {
            q->fieldByName(QStringLiteral("category"))->enterValue(c.category);
            q->fieldByName(QStringLiteral("kind"))->enterValue(c.kind);
        }
        // Read before post, so the correction has to happen when the value is entered and not just
        // when the row is saved.
        EXPECT_EQ(q->fieldByName(QStringLiteral("kind"))->asInteger(), c.stored) << "shown at once";
        q->post();
        EXPECT_EQ(raw().value("select kind from salesdiscrules where id=" + std::to_string(id)),
                  std::to_string(c.stored));
    }
    // The list cells show their texts.
    EXPECT_EQ(s(w->wgrid->cellText(w->wgrid->model()->index(1, 3))), s(getstr(QStringLiteral("str_transaction"))));
    // Model row 1 is the second case, whose kind was raised from 0 to 1, so the cell must show the
    // percentage text. Row 0 kept kind 0 and shows the sales price text.
    EXPECT_EQ(s(w->wgrid->cellText(w->wgrid->model()->index(1, 4))), s(getstr(QStringLiteral("str_percentdisc"))));
    EXPECT_EQ(s(w->wgrid->cellText(w->wgrid->model()->index(0, 4))), s(getstr(QStringLiteral("str_salesprice"))));
    // A stored product rule of kind 0 turned into a transaction rule.
    ASSERT_TRUE(q->locate(QStringLiteral("id"), 1));
    q->edit();
    // The category is set here with setValue instead of enterValue, and the stored row must still
    // end up with a permitted kind.
    q->fieldByName(QStringLiteral("category"))->setValue(1);
    q->post();
    // Category and kind are joined into one text, so 11 stands for category 1 with kind 1.
    EXPECT_EQ(raw().value("select concat(category,kind) from salesdiscrules where id=1"), "11");
    // The payment discount rules have no category: any kind stays.
    trulewindowfo *p = open("tfrmpaymentdiscrulesfo");
    // The same kind handling must not expect a category field here, as this table has none.
    p->detailquery()->append();
    p->detailquery()->fieldByName(QStringLiteral("id"))->setAsInteger(1);
    p->detailquery()->fieldByName(QStringLiteral("kind"))->enterValue(1);
    p->detailquery()->post();
    EXPECT_EQ(raw().value("select kind from paymentdiscrules where id=1"), "1");
}

TEST_F(RuleWindows, CustomVariablesFollowTheEditRightAndTheBuiltInNames)
{
    for (const char *classname : {"tfrmsalesmancommrulesfo", "tfrmservicedoercommrulesfo"}) {
        SCOPED_TRACE(classname);
        const std::string table = rule(classname).customtable;
        // Inserted before a window opens, so the window has to pick up the row when it loads the
        // table.
        raw().exec("insert into " + table + " (varname,varvalue,description) values ('Stored',4,'kept')");
        // Without the edit right neither rules nor custom variables change.
        setrights(false);
        // The right is withdrawn before this window opens. The editable window further down is a
        // second one, opened after the right is back.
        trulewindowfo *ro = open(classname);
        ASSERT_TRUE(ro->sqlcustomvariable->active());
        EXPECT_FALSE(ro->wcustomvar->editable());
        // The grid being read-only is not enough: the query itself has to refuse a new row.
        EXPECT_ANY_THROW(ro->sqlcustomvariable->append());
        EXPECT_TRUE(ro->sampler()->isdeclared(QStringLiteral("Stored"))) << "still usable in a try";
        EXPECT_EQ(evaluate(*ro->sampler()->evaluator(), QStringLiteral("v.Stored")), 4);

        setrights(true);
        trulewindowfo *w = open(classname);
        kit::SqlQuery *cv = w->sqlcustomvariable;
        EXPECT_TRUE(w->wcustomvar->editable());
        // A name that is refused makes post throw out of this helper, so the caller cancels the
        // pending row.
        auto add = [cv](const char *name, double value) {
            cv->append();
            cv->fieldByName(QStringLiteral("varname"))->setAsString(QString::fromLatin1(name));
            cv->fieldByName(QStringLiteral("varvalue"))->setAsFloat(value);
            cv->post();
        };
        add("Bonus", 2);
        EXPECT_EQ(raw().value("select varvalue from " + table + " where varname='Bonus'"), "2");
        // Posting the row is enough to make the variable known to the sample evaluator: 2 * 10
        // gives 20 without reopening the window.
        EXPECT_EQ(evaluate(*w->sampler()->evaluator(), QStringLiteral("v.Bonus * 10")), 20);
        // This rule is accepted because Bonus is declared by now; the same formula is refused
        // later, once the row is deleted.
        addrule(w, 1, QStringLiteral("v.Bonus + 1"));

        // A built-in name is refused: nothing stored, the built-in untouched.
        for (const char *name : {"SalesReal", "salestarget", "ProductQuantity"}) {
            messages.clear();
            EXPECT_THROW(add(name, 7), kit::SilentAbort) << name;
            // Removes the row left pending by the failed post, so that the next name can be
            // appended.
            cv->cancel();
            EXPECT_EQ(messages.size(), 1);
            EXPECT_EQ(raw().value("select count(*) from " + table + " where varname='" + name + "'"), "0");
        }
        // Still 0 and not the 7 that the refused row carried.
        EXPECT_EQ(evaluate(*w->sampler()->evaluator(), QStringLiteral("v.SalesReal")), 0);

        // A deleted row takes its name with it.
        ASSERT_TRUE(cv->locate(QStringLiteral("varname"), QStringLiteral("Bonus")));
        cv->remove();
        EXPECT_EQ(raw().value("select count(*) from " + table + " where varname='Bonus'"), "0");
        // Checked without reopening the window: deleting the row has to rebuild the evaluator at
        // once.
        EXPECT_FALSE(w->sampler()->isdeclared(QStringLiteral("Bonus")));
        messages.clear();
        EXPECT_THROW(addrule(w, 2, QStringLiteral("v.Bonus + 1")), kit::SilentAbort);
        w->detailquery()->cancel();
        EXPECT_TRUE(w->sampler()->isdeclared(QStringLiteral("Stored")));
        // The trying dialog follows the rebuilt evaluator.
        EXPECT_EQ(w->tkelvoevaldialog1->evaluator(), w->sampler()->evaluator());
        raw().exec("delete from " + table);
        raw().exec(std::string("delete from ") + rule(classname).master.detail.table);
    }
    // One family's custom variables are not the other's.
    EXPECT_FALSE(rule("tfrmsalesmancommrulesfo").customtable == rule("tfrmservicedoercommrulesfo").customtable);
}

TEST_F(RuleWindows, TheFormulaButtonTriesOnTheSamplesAndPutsTheTextIntoTheRow)
{
    trulewindowfo *w = open("tfrmsalesdiscrulesfo");
    w->setsample(QStringLiteral("wprodqty"), 4);
    addrule(w, 1, QStringLiteral("1"));
    // The formula column is looked up by field name, so the test does not depend on its position
    // in the grid.
    int column = -1;
    for (int i = 0; i < w->wgrid->columnCountDefined(); ++i)
        if (w->wgrid->column(i).field == QLatin1String("formula"))
            column = i;
    ASSERT_GE(column, 0);
    kit::SqlQuery *q = w->detailquery();
    struct tcase {
        const char *name;
        bool ok;
    } cases[] = {{"cancelled", false}, {"accepted", true}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Stays null if the dialog never appears, which makes the comparison after the button call
        // fail.
        const rules::tkelvocustomevaluator *used = nullptr;
        // Has to be queued before the button handler runs. The handler opens a modal dialog and
        // does not return until it is closed, so the timer fires inside the dialog's event loop.
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<rules::tfrmevaldialogfo *>(QApplication::activeModalWidget());
            if (!form)
                return;
            used = form->evaluator();
            form->settext(QStringLiteral("v.ProductQuantity * 2"));
            // The result is shown before the dialog closes; with the sample quantity 4, the
            // formula gives 4 * 2 = 8 as the last message.
            form->bshowresult->click();
            (c.ok ? form->bok : form->bcancel)->click();
        });
        // The handler takes both variables by reference and reports through accepted whether the
        // text was taken over.
        QString value = q->fieldByName(QStringLiteral("formula"))->asString();
        bool accepted = false;
        w->wgrid->column(column).onbutton(value, accepted);
        EXPECT_EQ(used, w->sampler()->evaluator()) << "tried on the window's own evaluator";
        EXPECT_NE(used, frmoptionsfo->wsalesdiscrules);
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(s(messages.back()), "8") << "the sample quantity";
        EXPECT_EQ(accepted, c.ok);
        EXPECT_EQ(s(q->fieldByName(QStringLiteral("formula"))->asString()), c.ok ? "v.ProductQuantity * 2" : "1");
        // The cancelled case runs first and must leave the row untouched, neither changed nor in
        // edit state, so the accepted case starts from the same row.
        EXPECT_EQ(q->editing(), c.ok) << "the row is being edited once the text changed";
    }
    q->post();
    EXPECT_EQ(raw().value("select formula from salesdiscrules where id=1"), "v.ProductQuantity * 2");
}

// F1 puts the focus into the first column of the new row, and Return in a
// cell goes on to the next column.
TEST_F(RuleWindows, F1StartsInTheFirstColumnAndReturnGoesOn)
{
    trulewindowfo *w = open("tfrmsalesdiscrulesfo");
    // Keyboard focus can be checked only in an active window, so the test waits for activation
    // before it sends a key.
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->setFocus();
    QTest::keyClick(w, Qt::Key_F1);
    QApplication::processEvents();
    ASSERT_TRUE(w->detailquery()->editing());
    QWidget *f = QApplication::focusWidget();
    // The focus may sit on the grid itself or on a child widget such as a cell editor; both count
    // as being in the grid.
    EXPECT_TRUE(f == w->wgrid || w->wgrid->isAncestorOf(f)) << (f ? s(f->objectName()) : "none");
    EXPECT_EQ(w->wgrid->currentIndex().column(), 0);
    // the id typed, Return: on to the description
    QTest::keyClick(w->wgrid, Qt::Key_F2);
    QApplication::processEvents();
    QWidget *editor = QApplication::focusWidget();
    // F2 must have opened an editor. If the focus were still on the grid, the keys below would not
    // be typed into a cell.
    ASSERT_TRUE(editor && editor != w->wgrid);
    QTest::keyClicks(editor, QStringLiteral("7"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w->wgrid->currentIndex().column(), 1);
    // The new row has no more than its id, so it is dropped instead of saved.
    w->wbuttonsdetail->docancel();
    w->hide();
}

TEST_F(RuleWindows, AFormulaEditedInItsOpenCellIsSavedFromTheButtonBar)
{
    trulewindowfo *w = open("tfrmsalesdiscrulesfo");
    addrule(w, 1, QStringLiteral("1"));
    w->show();
    // Column 5 is the formula, directly after the category and kind columns.
    const QModelIndex cell = w->wgrid->model()->index(0, 5);
    w->wgrid->setCurrentIndex(cell);
    w->wgrid->edit(cell);
    QApplication::processEvents();
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : w->wgrid->viewport()->findChildren<QLineEdit *>())
        editor = e;
    ASSERT_TRUE(editor);
    // Typed into the cell.
    editor->setFocus();
    // Return commits the typed text to the query's field, which is checked below; nothing is
    // posted to the table yet.
    editor->setText(QStringLiteral("v.ProductQuantity * 4"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();
    EXPECT_EQ(s(w->detailquery()->fieldByName(QStringLiteral("formula"))->asString()), "v.ProductQuantity * 4");
    // Committing closed the first editor, so the cell is opened again.
    w->wgrid->setCurrentIndex(cell);
    w->wgrid->edit(cell);
    QApplication::processEvents();
    // Looks the editor up anew, because the earlier pointer belongs to the editor that was closed.
    for (QLineEdit *e : w->wgrid->viewport()->findChildren<QLineEdit *>())
        editor = e;
    // Through the cell's button and the Expression Creator.
    QTimer::singleShot(0, [] {
        // Queued before the click for the same reason as in the formula button test: the modal
        // dialog holds up the click until it is closed.
        if (auto *form = qobject_cast<rules::tfrmevaldialogfo *>(QApplication::activeModalWidget())) {
            form->settext(QStringLiteral("v.ProductQuantity * 3"));
            form->bok->click();
        }
    });
    // The button shares the line edit's parent widget, so it is searched for there and not in the
    // whole grid.
    QToolButton *button = editor->parentWidget()->findChild<QToolButton *>();
    ASSERT_TRUE(button);
    button->click();
    QApplication::processEvents();
    // The dialog's text is in the cell editor, which is still open at this point.
    EXPECT_EQ(s(editor->text()), "v.ProductQuantity * 3");
    // Saving from the button bar must first take the text out of the open editor. Otherwise the
    // row would keep the earlier formula with factor 4 instead of 3.
    w->wbuttonsdetail->dosave();
    QApplication::processEvents();
    EXPECT_EQ(raw().value("select formula from salesdiscrules where id=1"), "v.ProductQuantity * 3");
    w->hide();
}

TEST_F(RuleWindows, TheCustomVariableGridAddsAndDeletesRowsByKey)
{
    // Sends the key event straight to the widget, so the window need not be shown or have the
    // focus.
    auto key = [](QWidget *w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, k, m);
        QApplication::sendEvent(w, &e);
    };
    setrights(false);
    trulewindowfo *ro = open("tfrmsalesmancommrulesfo");
    key(ro->wcustomvar, Qt::Key_Insert);
    EXPECT_FALSE(ro->sqlcustomvariable->editing()) << "no row without the edit right";

    setrights(true);
    trulewindowfo *w = open("tfrmsalesmancommrulesfo");
    kit::SqlQuery *cv = w->sqlcustomvariable;
    const char *names[] = {"Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 3; ++i) {
        // Only the last row is posted explicitly. The key that starts a new row must therefore
        // save the one before it, or Alpha and Beta would be missing from the table.
        key(w->wcustomvar, i == 1 ? Qt::Key_Down : Qt::Key_Insert); // Down past the last row appends too
        ASSERT_TRUE(cv->editing()) << names[i];
        cv->fieldByName(QStringLiteral("varname"))->setAsString(QString::fromLatin1(names[i]));
        cv->fieldByName(QStringLiteral("varvalue"))->setAsFloat(i + 1);
    }
    cv->post();
    EXPECT_EQ(raw().value("select group_concat(varname order by varname) from salesmancommvar"), "Alpha,Beta,Gamma");
    // The values are 1, 2 and 3, so the sum is 6 only if each of the three rows was declared.
    EXPECT_EQ(evaluate(*w->sampler()->evaluator(), QStringLiteral("v.Alpha + v.Beta + v.Gamma")), 6);

    // Two rows selected, deleted at once.
    w->wcustomvar->selectionModel()->select(w->wcustomvar->model()->index(0, 0), QItemSelectionModel::Select);
    // The two selected cells lie in different columns. Selecting one cell has to be enough to mark
    // its row, and row 1 between them must stay.
    w->wcustomvar->selectionModel()->select(w->wcustomvar->model()->index(2, 1), QItemSelectionModel::Select);
    key(w->wcustomvar, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(raw().value("select group_concat(varname) from salesmancommvar"), "Beta");
    // The deleted names leave the evaluator together with their rows, while Beta remains usable.
    EXPECT_FALSE(w->sampler()->isdeclared(QStringLiteral("Alpha")));
    EXPECT_FALSE(w->sampler()->isdeclared(QStringLiteral("Gamma")));
    EXPECT_TRUE(w->sampler()->isdeclared(QStringLiteral("Beta")));
}

TEST_F(RuleWindows, TheRewardProductFinderIsLeftAsItWasFound)
{
    trulewindowfo *w = open("tfrmsalesproductrewardrulesfo");
    int column = -1;
    for (int i = 0; i < w->wgrid->columnCountDefined(); ++i)
        if (w->wgrid->column(i).field == QLatin1String("productid"))
            column = i;
    ASSERT_GE(column, 0);
    ASSERT_TRUE(w->wgrid->column(column).onbutton);
    // The test keeps a pointer to this finder and checks its setting after the button has used it.
    tfrmfindmasterfo *finder = frmfindproductfo();
    ASSERT_TRUE(finder);
    // Both starting states are tried, because always switching the option off afterwards would
    // pass with just one of them.
    for (bool before : {false, true}) {
        SCOPED_TRACE(before ? "services were listed" : "services were not listed");
        finder->setshowservice(before);
        bool listed = false;
        // Takes the place of running the finder's dialog. It notes the option as it stands during
        // the search and returns a chosen id with success.
        w->runfinder = [&listed](tfrmfindmasterfo *f, QString &text) {
            listed = f->showservice();
            text = QStringLiteral("SERVICE1");
            return true;
        };
        QString value;
        bool accepted = false;
        w->wgrid->column(column).onbutton(value, accepted);
        EXPECT_TRUE(accepted);
        EXPECT_EQ(s(value), "SERVICE1");
        EXPECT_TRUE(listed) << "service products may be chosen as rewards";
        // The option is on during the search, as listed shows, and back at its starting value
        // afterwards.
        EXPECT_EQ(finder->showservice(), before);
    }
}

TEST_F(RuleWindows, LookupsFillTheSampleFieldsAndPriceTheProduct)
{
    // The first price is 100 and the third is 80, so the price read later tells which level was
    // applied.
    raw().exec("insert into product (id,name,productgroup,salesprice1,salesprice3,salesdiscqty1,salesdiscprice1,"
               "salesdisc,costprice) values ('P1','Pen','STAT',100,80,10,90,'5%',60)");
    // The customer's account columns stay empty here.
    raw().exec("set foreign_key_checks=0");
    // Price level 3 picks the third product price. The null birth date tests the conversion of an
    // empty date.
    raw().exec("insert into customer (id,name,pricelevel,creditlimit,birthdate) values ('C3','Shop',3,500,null)");
    raw().exec("set foreign_key_checks=1");
    trulewindowfo *w = open("tfrmsalesdiscrulesfo");
    truleevaluator *e = w->sampler();
    // Lookup 0 is the product and lookup 1 the customer. The lambda copies the window pointer, so
    // it must not be used after that window is deleted below.
    auto enter = [w](int lookup, const char *id) {
        static_cast<QLineEdit *>(w->lookupfield(lookup))->setText(QString::fromLatin1(id));
        w->filllookup(lookup);
    };
    // Captures e by reference, so it follows when e is pointed at the reopened window's evaluator.
    auto num = [&e](const char *name) { return e->variable(QString::fromLatin1(name)).toDouble(); };
    w->setsample(QStringLiteral("wprodqty"), 0);
    enter(0, "P1");
    EXPECT_EQ(num("ProductQuantity"), 1) << "a quantity of 0 becomes 1";
    EXPECT_EQ(num("ProductSalesPrice"), 100) << "no customer: the first price";
    EXPECT_EQ(num("ProductCostPrice"), 60);
    EXPECT_EQ(num("SalesDiscQty1"), 10);
    EXPECT_EQ(num("SalesDiscPrice1"), 90);
    // The discount is read as text, because it may hold a percentage such as 5% and not just an
    // amount.
    EXPECT_EQ(s(e->variable(QStringLiteral("ProductDiscount")).toText()), "5%");
    EXPECT_EQ(s(e->variable(QStringLiteral("ProductGroup")).toText()), "STAT");
    // The later of the two discount fields wins.
    w->setsample(QStringLiteral("wprodamtsalesdisc"), 3);
    // The amount 3 replaces the text 5% that came from the product lookup; both fields feed the
    // same variable.
    EXPECT_EQ(num("ProductDiscount"), 3);

    enter(1, "C3");
    // The product was entered first, so the customer lookup has to work out the price again, going
    // from 100 to 80.
    EXPECT_EQ(num("ProductSalesPrice"), 80) << "priced again for the customer's level";
    EXPECT_EQ(num("CustomerCreditLimit"), 500);
    EXPECT_TRUE(e->variable(QStringLiteral("CustomerBirthDate")).isDate());
    EXPECT_EQ(num("CustomerBirthDate"), 0) << "a null birth date: the zero date, never minus infinity";

    enter(1, "NOSUCH");
    EXPECT_EQ(num("ProductSalesPrice"), 80) << "a customer not found leaves the price";
    // The customer's own values are cleared when the id is unknown, although the product price
    // stays.
    EXPECT_EQ(num("CustomerCreditLimit"), 0);
    EXPECT_FALSE(e->variable(QStringLiteral("CustomerTaxable")).toBool());

    enter(0, "NOSUCH");
    for (const char *v : {"ProductSalesPrice", "SalesDiscQty1", "SalesDiscPrice1", "ProductCostPrice"})
        EXPECT_EQ(num(v), 0) << v;
    EXPECT_EQ(s(e->variable(QStringLiteral("ProductDiscount")).toText()), "");
    // An unknown product clears prices and discounts but leaves the quantity as it was.
    EXPECT_EQ(num("ProductQuantity"), 1);

    // Closed and opened again: the lookups and the quantity come back and
    // fill the samples again.
    static_cast<QLineEdit *>(w->lookupfield(0))->setText(QStringLiteral("P1"));
    w->filllookup(0);
    w->setsample(QStringLiteral("wprodqty"), 7);
    // Closing is what keeps the entries for the next window, so it has to come before the delete.
    static_cast<kit::DockForm *>(w)->closeform(kit::ModalResult::Closed);
    // Taken out of the fixture's list first; otherwise TearDown would close and delete the window
    // a second time.
    windows.erase(std::find(windows.begin(), windows.end(), w));
    delete w;
    w = open("tfrmsalesdiscrulesfo");
    EXPECT_EQ(s(static_cast<QLineEdit *>(w->lookupfield(0))->text()), "P1");
    EXPECT_EQ(w->sampler()->variable(QStringLiteral("ProductQuantity")).toDouble(), 7);
    // The cost price comes from the product row, so 60 shows that the lookup was run again and not
    // just its text restored.
    EXPECT_EQ(w->sampler()->variable(QStringLiteral("ProductCostPrice")).toDouble(), 60);
    // The former evaluator went with its window; num reads through e and needs the new one.
    e = w->sampler();

    // Emptied number fields hand 0 over, never the empty-number value.
    w->setsample(QStringLiteral("wlimitcredit"), QString());
    // The field is emptied both through setsample and by changing its text directly, and the
    // variable has to end at 0.
    static_cast<QLineEdit *>(w->samplefield(QStringLiteral("wlimitcredit")))->setText(QString());
    EXPECT_EQ(num("CustomerCreditLimit"), 0);
    EXPECT_TRUE(std::isfinite(num("TransactionDate")));

    // The sample date typed by keys, day first, and Return: the rule's
    // transaction date; emptied, no date (the zero date).
    auto *day = qobject_cast<kit::DateEdit *>(w->samplefield(QStringLiteral("wdate")));
    ASSERT_NE(day, nullptr);
    day->setFocus();
    day->selectAll();
    // The keys are built from the field's own picture, so the typed text matches the format the
    // field expects.
    QTest::keyClicks(day, kit::formatDateTime(QDate(2026, 3, 5), day->editPicture()));
    QTest::keyClick(day, Qt::Key_Return);
    // The date is handed over as days since 30 December 1899, which makes 5 March 2026 the number
    // 46086.
    EXPECT_EQ(num("TransactionDate"), QDate(1899, 12, 30).daysTo(QDate(2026, 3, 5)));
    day->selectAll();
    QTest::keyClick(day, Qt::Key_Delete);
    // Return makes the emptied field take effect: the field then holds no valid date, and the
    // variable goes from 46086 back to 0.
    QTest::keyClick(day, Qt::Key_Return);
    EXPECT_FALSE(day->date().isValid());
    EXPECT_EQ(num("TransactionDate"), 0);
}

} // namespace
