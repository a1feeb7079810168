// Random and hostile texts through the lexer and the evaluator: every text
// either gives a value or the language's error, never a crash or a hang.
#include "reporting/rules/kelvoevaluator.h"
#include "tests/reporting/rules/rulestestutil.h"

#include <gtest/gtest.h>

#include <random>

using namespace rules;

namespace {

// These are whole tokens rather than letters, some of them unfinished, such as "1e" or a lone
// quote, so random joins get past the first character and into the grammar. v.x, v.s and v.d are
// the variables that RandomTexts adds, and sales.qty is a column of its dataset.
const char *const kPieces[] = {
    "1", "2.5", "0", "$FF", "1e", "12d", "'a'", "'", "''", "#65", "#8364", "(", ")", ",", ";", "+", "-", "*", "/",
    "=", "<>", "><", "<=", ">=", ":=", "<", ">", " and ", " or ", " not ", "iif", "[", "]", "[x y]", "v.x", "v.s",
    "v.d", "Null", "True", "Today", "Abs", "Max", "Left", "SubStr", "FormatNum", "FormatStr", "EvalText",
    "CheckExpression", "FieldWithKey", "SumField", "Mod", "Div", "Round", "IsHoliday", "MonthName", "Val",
    "StringToDateTime", "DateTimeToString", "NumToText", "sales.qty", "qty", "PageNumber", "!", "\"", "?", "%",
    " ", "\n", "\r", "\t", "\xc3\xa4",
};

QString randomText(std::mt19937 &rng)
{
    std::uniform_int_distribution<int> count(0, 24);
    std::uniform_int_distribution<int> piece(0, int(std::size(kPieces)) - 1);
    // The range starts at 1, so no zero byte comes from here; HostileTexts puts one in by hand.
    std::uniform_int_distribution<int> rawByte(1, 255);
    std::uniform_int_distribution<int> coin(0, 9);
    QByteArray text;
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
        if (coin(rng) == 0)
            text += char(rawByte(rng));
        else
            text += kPieces[piece(rng)];
    }
    // Raw bytes above 127 are mostly not valid UTF-8. fromUtf8 puts a replacement character in
    // their place instead of failing, so the evaluator still gets a text.
    return QString::fromUtf8(text);
}

// Only EvalError is swallowed here. An exception of another type leaves this function and fails
// the test, and the value itself is not looked at.
void exercise(tkelvocustomevaluator &ev, const QString &text)
{
    for (bool syntaxOnly : {false, true}) {
        try {
            // The expression is set anew for each pass, inside the try, so an error raised while
            // setting it counts as the language's own too.
            ev.setexpression(text);
            if (syntaxOnly)
                ev.checksyntax();
            else
                ev.evaluate();
        } catch (const EvalError &) {
            // the language's own failure: fine
        }
    }
}

}  // namespace

TEST(EvaluatorFuzz, RandomTexts)
{
    // The qty column mixes an integer with a real and the name column holds a null, so field
    // access meets more than one kind per column.
    rulestest::MemoryDataSource sales("sales", {"qty", "name"},
                                      {{rules::EvalValue::integer(2), rules::EvalValue::text("a")},
                                       {rules::EvalValue::real(3.5), rules::EvalValue::null()}});
    tkelvodatasources list;
    list.adddatasource(&sales);
    tkelvoevaluator plain;
    std::unique_ptr<tkelvoevaluator> report(tkelvoevaluator::createforreport(nullptr));
    // The casts give both entries one pointer type; without them the braced list has no common
    // type to deduce.
    for (tkelvocustomevaluator *ev : {static_cast<tkelvocustomevaluator *>(&plain),
                                      static_cast<tkelvocustomevaluator *>(report.get())}) {
        ev->setdatasource(&list);
        ev->addvariable("x", EvalValue::integer(3));
        // The text names itself: EvalText(v.s) yields a text that calls EvalText(v.s) again, a
        // recursion that must end in an EvalError.
        ev->addvariable("s", EvalValue::wideText("EvalText(v.s)"));
        ev->addvariable("d", EvalValue::date(45366.5));
    }
    // The seed is fixed, so a failing text comes back on the next run with the same standard
    // library.
    std::mt19937 rng(20240315);
    for (int i = 0; i < 4000; ++i) {
        const QString text = randomText(rng);
        SCOPED_TRACE(text.toStdString());
        exercise(plain, text);
        exercise(*report, text);
    }
}

TEST(EvaluatorFuzz, HostileTexts)
{
    tkelvoevaluator ev;
    std::unique_ptr<tkelvoevaluator> report(tkelvoevaluator::createforreport(nullptr));
    ev.addvariable("x", EvalValue::integer(1));
    QString deep = QString(20000, '(') + "1" + QString(20000, ')');
    QString prefixes;
    for (int i = 0; i < 5000; ++i)
        prefixes += "-(";
    QString longSum = "1";
    QString longVarSum = "v.x";
    for (int i = 0; i < 20000; ++i) {
        // A line break comes before every hundredth term, so the sum is long in lines as well as
        // in terms, yet has no nesting.
        longSum += (i % 100 == 0) ? "+\n1" : "+1";
        longVarSum += (i % 100 == 0) ? "+\nv.x" : "+v.x";
    }
    QString calls;
    for (int i = 0; i < 3000; ++i)
        calls += "Abs(";
    // The runs of "-(" and "Abs(" stay unclosed. The QChar(0) survives inside the text because a
    // QString carries its length and does not end at a zero.
    const QString texts[] = {
        deep, prefixes + "1", longSum, longVarSum, calls + "1", "'" + QString(100000, 'a') + "'",
        QString(100000, 'a'), "[" + QString(5000, 'b'), QString("1+") + QChar(0) + "2", "iif(" + deep + ", 1, 2)",
        "EvalText('EvalText(''EvalText(''''1'''')'')')",
    };
    for (const QString &t : texts) {
        SCOPED_TRACE(t.left(40).toStdString());
        exercise(ev, t);
        exercise(*report, t);
    }
    // Deep texts that evaluate themselves.
    ev.addvariable("deep", EvalValue::wideText(QString(150, '(') + "EvalText(v.deep)" + QString(150, ')')));
    exercise(ev, "EvalText(v.deep)");
    exercise(*report, "EvalText(v.deep)");
    // 1e308 * 10 is beyond the range of a double, and 99999999999 does not fit in 32 bits.
    for (const char *odd : {"FormatStr('0.0E+00', 1e308 * 10)", "DaysBetween(FloatToDateTime(1e308 * 10), Today)",
                            "FormatNum('#,##0.00', 1e300)", "Int(1e300)", "RoundToInteger(1e300)", "NumToText(1e300)",
                            "MonthName(1e300)", "Round(1e300, 0.0001)", "DateTimeToString('', FloatToDateTime(1e300))",
                            "DayOfWeek(FloatToDateTime(-1e300))", "Left('abc', 99999999999)"}) {
        SCOPED_TRACE(odd);
        exercise(ev, odd);
    }
    // One v.x plus 20000 more, each 1, make 20001. No try surrounds this, so a refusal for mere
    // length fails the test.
    ev.setexpression(longVarSum);
    ev.evaluate();
    EXPECT_EQ(rulestest::describe(ev.evalresult()), rulestest::describe(EvalValue::integer(20001)));
    ev.setexpression(deep);
    EXPECT_THROW(ev.evaluate(), EvalError) << "too deep a nesting is refused, not a crash";
}
