// The sample evaluator of the rule windows: it carries the shared
// evaluator's declarations, keeps every sample value to itself, never hands
// the empty-number or empty-date value to a formula, keeps custom variables
// apart from the built-in ones and checks formulas with the evaluator's own
// error text.
#include "app/rulevariables.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "masterdata/rulesample.h"
#include "reporting/rules/kelvoevaluatortype.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Each name is passed to declarerulevariables and rulevariables to select one rule window's set of
// built-in variables.
const char *const families[] = {"wsalesdiscrules",        "wpaymentdiscrules",  "wsalesproductrewardrules",
                                "wsalespointrewardrules", "wsalesmancommrules", "wservicedoercommrules"};

// Holds copies, not pointers into the evaluator, so a snapshot taken earlier keeps its values when
// the evaluator changes afterwards.
struct tsnapshot {
    QString name;
    rules::EvalValue value;
    QString description;
};

// Walks the identifier table in index order and skips entries that are not variables. Two
// snapshots can therefore be compared position by position, which also catches a changed order.
std::vector<tsnapshot> variablesof(const rules::tkelvocustomevaluator &e)
{
    std::vector<tsnapshot> all;
    const rules::EvalIdentifierTable &t = e.identifiers();
    // The identkind test must come before the cast: static_cast does no check, and only an
    // ik_variable entry may be read as a tidenvariable.
    for (int i = 0; i < t.count(); ++i)
        if (t.at(i)->identkind == rules::tevalidentifier::ik_variable)
            all.push_back({t.name(i), static_cast<rules::tidenvariable *>(t.at(i))->value, t.at(i)->description});
    return all;
}

// The three calls depend on their order: the text is set, evaluated, and only then read as a
// number.
double result(rules::tkelvocustomevaluator &e, const QString &formula)
{
    e.setexpression(formula);
    e.evaluate();
    return e.evalresult().toDouble();
}

TEST(RuleSample, TryingFormulasLeavesEverySharedEvaluatorAsItWas)
{
    for (const char *family : families) {
        SCOPED_TRACE(family);
        rules::tkelvoevaluator shared;
        declarerulevariables(shared, family);
        const QString first = rulevariables(QString::fromLatin1(family)).first();
        // The last variable gets a text while the formulas below use the first one, so the copy
        // has to carry values as well as names.
        const QString last = rulevariables(QString::fromLatin1(family)).last();
        // A document left its values behind.
        shared.setvariable(last, rules::EvalValue::text(QStringLiteral("INV-1")));
        const std::vector<tsnapshot> before = variablesof(shared);
        // With no variables the comparison loops below would run zero times and pass without
        // checking anything.
        ASSERT_FALSE(before.empty());

        truleevaluator sample(QString::fromLatin1(family), &shared, true);
        // Same declarations, same values and descriptions to start with.
        const std::vector<tsnapshot> copied = variablesof(*sample.evaluator());
        // Stops here on a size mismatch, because the loop indexes copied with the length of
        // before.
        ASSERT_EQ(copied.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(copied[i].name, before[i].name);
            EXPECT_TRUE(copied[i].value == before[i].value) << before[i].name.toStdString();
            EXPECT_EQ(copied[i].description, before[i].description);
        }
        // Every sample variable set, custom ones declared, formulas tried.
        for (const QString &name : rulevariables(QString::fromLatin1(family)))
            EXPECT_TRUE(sample.setvariable(name, rules::EvalValue::real(42))) << name.toStdString();
        // Bonus has to be declared before the check below, since that formula reads v.Bonus.
        sample.setcustomvariables({{QStringLiteral("Bonus"), 3, QStringLiteral("bonus")}});
        sample.summary(0)->append();
        sample.summary(0)->fieldByName(QStringLiteral("SupplierID"))->setAsString(QStringLiteral("S1"));
        sample.summary(0)->fieldByName(QStringLiteral("SalesTotal"))->setAsFloat(10);
        sample.summary(0)->post();
        // An empty string from checkformula means the formula is sound. The next line leaves a
        // plus without its right operand and must get an error text back.
        EXPECT_EQ(sample.checkformula(QStringLiteral("v.") + first + QStringLiteral(" + v.Bonus")).toStdString(), "");
        EXPECT_FALSE(sample.checkformula(QStringLiteral("v.") + first + QStringLiteral(" +")).isEmpty());
        // The sample returns the 42 set above, while the snapshot of the shared evaluator must
        // still equal the one taken before the sample existed.
        EXPECT_EQ(result(*sample.evaluator(), QStringLiteral("v.") + first), 42);

        const std::vector<tsnapshot> after = variablesof(shared);
        ASSERT_EQ(after.size(), before.size()) << "no variable declared on the shared evaluator";
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(after[i].name, before[i].name);
            EXPECT_TRUE(after[i].value == before[i].value) << before[i].name.toStdString();
        }
        EXPECT_EQ(shared.datasource(), nullptr) << "the sample summary rows stay in the window";
    }
}

TEST(RuleSample, EmptySampleFieldsNeverHandOverMinusInfinity)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The numeric form of a date counts days from 30 December 1899, with the time as a fraction: 1
    // January 1900 is day 2, and noon adds 0.5, giving 2.5.
    struct tcase {
        const char *name;
        rules::EvalValue value;
        double expected;
    } cases[] = {
        {"empty number", samplenumber(QString()), 0},
        {"blank number", samplenumber(QStringLiteral("  ")), 0},
        {"no number", samplenumber(QStringLiteral("abc")), 0},
        {"infinite text", samplenumber(QStringLiteral("-inf")), 0},
        {"a number", samplenumber(QStringLiteral("-12.5")), -12.5},
        {"empty date", sampledate(QDateTime()), 0},
        {"a date", sampledate(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(std::isfinite(c.value.rawDouble()));
        EXPECT_NE(c.value.rawDouble(), -inf);
        EXPECT_DOUBLE_EQ(c.value.rawDouble(), c.expected);
    }
    // An empty date becomes the number 0 but keeps its date type, so a formula still sees a date.
    EXPECT_TRUE(sampledate(QDateTime()).isDate());
}

TEST(RuleSample, CustomVariablesNeverShadowBuiltInsAndGoWithTheirRows)
{
    // With nullptr there is no shared evaluator to copy from; the built-in variables must come
    // from the family name alone.
    truleevaluator sample(QStringLiteral("wsalesmancommrules"), nullptr, true);
    sample.setvariable(QStringLiteral("SalesReal"), rules::EvalValue::real(7));
    // The returned list holds the refused names in row order and in the spelling given. Names are
    // compared without regard to case, and a refused row does not stop later ones: Extra is still
    // declared.
    const QStringList refused = sample.setcustomvariables({{QStringLiteral("Bonus"), 2, QStringLiteral("b")},
                                                           {QStringLiteral("SalesReal"), 99, QStringLiteral("x")},
                                                           {QStringLiteral("salesreal"), 98, QStringLiteral("x")},
                                                           {QStringLiteral("Extra"), 5, QStringLiteral("e")}});
    EXPECT_EQ(refused, QStringList({QStringLiteral("SalesReal"), QStringLiteral("salesreal")}));
    EXPECT_EQ(result(*sample.evaluator(), QStringLiteral("v.SalesReal")), 7) << "the built-in keeps its value";
    // Bonus 2 and Extra 5 add up to 7.
    EXPECT_EQ(result(*sample.evaluator(), QStringLiteral("v.Bonus + v.Extra")), 7);

    // A new value for a listed row; a row deleted or renamed takes its name
    // with it.
    struct tstep {
        // The steps run in order on one evaluator, and each passes the full list of rows. A name
        // missing from the new list must disappear, as Bonus does in the second step.
        const char *name;
        std::vector<tcustomvariable> rows;
        QStringList declared, undeclared;
    } steps[] = {
        {"new value", {{"Bonus", 4, "b"}, {"Extra", 5, "e"}}, {"Bonus", "Extra"}, {}},
        {"row deleted", {{"Extra", 5, "e"}}, {"Extra"}, {"Bonus"}},
        {"row renamed", {{"Extra2", 6, "e"}}, {"Extra2"}, {"Bonus", "Extra"}},
        {"all deleted", {}, {}, {"Bonus", "Extra", "Extra2"}},
    };
    for (const tstep &s : steps) {
        SCOPED_TRACE(s.name);
        sample.setcustomvariables(s.rows);
        for (const QString &n : s.declared)
            EXPECT_TRUE(sample.isdeclared(n)) << n.toStdString();
        for (const QString &n : s.undeclared) {
            EXPECT_FALSE(sample.isdeclared(n)) << n.toStdString();
            // A name that is gone must also make a formula using it fail the check, not read as
            // zero.
            EXPECT_FALSE(sample.checkformula(QStringLiteral("v.") + n + QStringLiteral(" + 1")).isEmpty());
        }
        EXPECT_EQ(sample.customvariables(), s.declared);
        EXPECT_EQ(result(*sample.evaluator(), QStringLiteral("v.SalesReal")), 7) << "samples survive a rebuild";
        // The summary dataset and its fields must still be reachable after each rebuild of the
        // evaluator.
        EXPECT_EQ(sample.summary(0)->fieldByName(QStringLiteral("SalesTotal"))->name(), "SalesTotal");
    }
    // No summary row was appended in this test, so the sum is 0; the point is that the dataset
    // name still resolves.
    EXPECT_EQ(result(*sample.evaluator(), QStringLiteral("sumfield('dsSupplierSummary.SalesTotal')")), 0)
        << "the rebuilt evaluator still reads the summary rows";

    // The runs declare the table's rows the same way.
    rules::tkelvoevaluator run;
    declarerulevariables(run, QStringLiteral("wsalesmancommrules"));
    // SALESREAL differs from the built-in name only in case and is skipped, so the sum below is 2
    // + 0 and not 2 + 50. The row with an empty name must not disturb the others.
    declarecustomvariables(run, QStringLiteral("wsalesmancommrules"),
                           {{"Bonus", 2, "b"}, {"SALESREAL", 50, "x"}, {"", 1, ""}});
    EXPECT_EQ(result(run, QStringLiteral("v.Bonus + v.SalesReal")), 2);
}

TEST(RuleSample, FormulaCheckGivesTheEvaluatorsErrorWithItsPosition)
{
    truleevaluator sample(QStringLiteral("wsalesmancommrules"), nullptr, true);
    // SalesTarget is left unset, so the division case below divides by zero with these samples and
    // must still count as sound.
    sample.setvariable(QStringLiteral("SalesReal"), rules::EvalValue::real(1000));
    struct tcase {
        // The formulas marked unsound cover an unknown name, an open bracket and arithmetic on
        // text. The misspelt name starts its formula, hence position 0.
        const char *formula;
        bool sound;
        int position; // -1: any
    } cases[] = {
        {"", true, -1},
        {"v.SalesReal * 0.05", true, -1},
        {"iif(v.SalesReal > v.SalesTarget, v.SalesReal * 0.1, 0)", true, -1},
        {"v.SalesReal / v.SalesTarget", true, -1}, // zero only in the samples
        {"v.SalesRael * 2", false, 0},
        {"(v.SalesReal + 1", false, -1},
        {"v.SalesReal * 'abc'", false, -1},
        {"v.ProductGroup * 2", false, -1},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.formula);
        // Starts at a value that fails the check for at least 0 below, so checkformula has to
        // write a position for each refused formula.
        int position = -2;
        const QString error = sample.checkformula(QString::fromLatin1(c.formula), &position);
        EXPECT_EQ(error.isEmpty(), c.sound) << error.toStdString();
        if (c.sound)
            continue;
        EXPECT_TRUE(error.contains(QStringLiteral("position: "))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.formula))) << error.toStdString();
        EXPECT_GE(position, 0);
        if (c.position >= 0)
            EXPECT_EQ(position, c.position);
    }
}

} // namespace
