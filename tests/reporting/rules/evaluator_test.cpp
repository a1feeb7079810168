// Values, lexer, evaluator, variables and datasources of the expression
// language.
#include "reporting/rules/kelvodatasources.h"
#include "reporting/rules/kelvoengtexts.h"
#include "reporting/rules/kelvoevaluator.h"
#include "reporting/rules/kelvoevaluatorparser.h"
#include "tests/reporting/rules/rulestestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

using namespace rules;
using namespace rulestest;

// The operators are called directly here, with no lexer or parser between. The kind of the result
// counts as well as its value: a narrow '10' + 5 must be the double 15, and True + True the double
// -2, because True counts as -1.
TEST(EvalValues, OperatorRules)
{
    // A wide text joins with a number, while a narrow one is converted to a number first. Adding 5
    // to "10" therefore gives the text "105" for the wide kind and 15 for the narrow kind.
    const EvalValue wide10 = EvalValue::wideText("10");
    const struct {
        const char *name;
        EvalValue got;
        EvalValue want;
    } cases[] = {
        {"Null + 5", varadd(EvalValue::null(), EvalValue::integer(5)), EvalValue::integer(5)},
        {"5 + Null", varadd(EvalValue::integer(5), EvalValue::null()), EvalValue::integer(5)},
        {"Null - 5", varsub(EvalValue::null(), EvalValue::integer(5)), EvalValue::integer(-5)},
        {"5 - Null", varsub(EvalValue::integer(5), EvalValue::null()), EvalValue::integer(5)},
        {"Null * 5", varmul(EvalValue::null(), EvalValue::integer(5)), EvalValue::null()},
        {"10 / 0", vardiv(EvalValue::integer(10), EvalValue::integer(0)), EvalValue::int32(0)},
        {"10 / Empty", vardiv(EvalValue::integer(10), EvalValue()), EvalValue::int32(0)},
        {"Empty / 10", vardiv(EvalValue(), EvalValue::integer(10)), EvalValue::int32(0)},
        {"narrow '10' + 5", varadd(EvalValue::text("10"), EvalValue::integer(5)), EvalValue::real(15)},
        {"wide '10' + 5", varadd(wide10, EvalValue::integer(5)), EvalValue::wideText("105")},
        {"5 + wide '10'", varadd(EvalValue::integer(5), wide10), EvalValue::wideText("510")},
        {"Empty + 1", varadd(EvalValue(), EvalValue::integer(1)), EvalValue()},
        {"date + 1", varadd(EvalValue::date(100.25), EvalValue::integer(1)), EvalValue::date(101.25)},
        {"date - date", varsub(EvalValue::date(100), EvalValue::date(90.5)), EvalValue::real(9.5)},
        {"True + True", varadd(EvalValue::boolean(true), EvalValue::boolean(true)), EvalValue::real(-2)},
        {"7 / 2", vardiv(EvalValue::integer(7), EvalValue::integer(2)), EvalValue::real(3.5)},
        {"'a' + 'b'", varadd(EvalValue::text("a"), EvalValue::text("b")), EvalValue::text("ab")},
        {"Null and False", varand(EvalValue::null(), EvalValue::boolean(false)), EvalValue::boolean(false)},
        {"True or Null", varor(EvalValue::boolean(true), EvalValue::null()), EvalValue::boolean(true)},
        {"Null and True", varand(EvalValue::null(), EvalValue::boolean(true)), EvalValue::null()},
        {"6 and 3 (bitwise)", varand(EvalValue::integer(6), EvalValue::integer(3)), EvalValue::integer(2)},
        {"Null = Null", vareq(EvalValue::null(), EvalValue::null()), EvalValue::boolean(true)},
        {"Null = 0", vareq(EvalValue::null(), EvalValue::integer(0)), EvalValue::boolean(false)},
        {"Empty < 0", varlt(EvalValue(), EvalValue::integer(-5)), EvalValue::boolean(true)},
        {"Empty = Empty", vareq(EvalValue(), EvalValue()), EvalValue::boolean(true)},
        {"date = text date", vareq(EvalValue::date(45366), EvalValue::text("15-03-2024")), EvalValue::boolean(true)},
        {"date <> Null", varne(EvalValue::date(45366), EvalValue::null()), EvalValue::boolean(true)},
        {"'True' = True as texts", vareq(EvalValue::text("True"), EvalValue::boolean(true)), EvalValue::boolean(true)},
    };
    // The operators have already run while the table was being built, so an exception from one of
    // them would end the test before the first row is compared. That is why the addition that
    // throws is tested after the loop.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(c.got), describe(c.want));
    }
    // A narrow text that is no number makes the addition throw, where '10' is converted and added.
    EXPECT_THROW(varadd(EvalValue::text("abc"), EvalValue::integer(5)), EvalConversionError);
    EXPECT_EQ(describe(vardiv(EvalValue::boolean(true), EvalValue::boolean(true))), describe(EvalValue::boolean(true)))
        << "a failing division leaves the dividend";
}

// The operators' kinds as an expression meets them: Booleans, currency,
// date-times, Empty (StringToBin of an empty text) and Null.
TEST(EvalValues, KindsThroughExpressions)
{
    // One evaluator serves all the rows, and its variables outlive each change of the expression.
    // They bring in the kinds the rows need as ready values: an amount, a date-time and a wide
    // text.
    tkelvoevaluator ev;
    ev.addvariable("cur", EvalValue::currency(2.5));
    ev.addvariable("d", EvalValue::date(45366));
    ev.addvariable("w10", EvalValue::wideText("10"));
    // True counts as -1, and the order of the operands can decide the kind. Length('ab') + True is
    // 2 - 1 = 1 as a double, while True + Length('ab') is the same 1 as a 32-bit integer. In the
    // same way "not 5" flips the bits and gives -6.
    const struct {
        const char *expr;
        EvalValue want;
    } cases[] = {
        {"Length('ab') + True", EvalValue::real(1)},
        {"True + Length('ab')", EvalValue::int32(1)},
        {"True + 1", EvalValue::integer(0)},
        {"True * 3", EvalValue::integer(-3)},
        {"'2' + True", EvalValue::real(1)},
        {"True = -1", EvalValue::boolean(true)},
        {"True = 1", EvalValue::boolean(false)},
        {"v.cur * 2", EvalValue::currency(5)},
        {"v.cur + 0.5", EvalValue::currency(3)},
        {"v.cur / 2", EvalValue::currency(1.25)},
        {"v.cur - 1", EvalValue::currency(1.5)},
        {"v.cur = 2.5", EvalValue::boolean(true)},
        {"v.cur > 2", EvalValue::boolean(true)},
        {"2.5 * 1.5", EvalValue::real(3.75)},
        {"True and False", EvalValue::boolean(false)},
        {"True or False", EvalValue::boolean(true)},
        {"Length('ab') and True", EvalValue::boolean(true)},
        {"Length('abc') and Length('ab')", EvalValue::int32(2)},
        {"Length('abc') or 4", EvalValue::integer(7)},
        {"6 and Length('abc')", EvalValue::integer(2)},
        {"-True", EvalValue::int32(1)},
        {"-False", EvalValue::int32(0)},
        {"StringToBin('AB') = StringToBin('AB')", EvalValue::boolean(true)},
        {"v.d + 1", EvalValue::date(45367)},
        {"1 + v.d", EvalValue::date(45367)},
        {"v.d - 1", EvalValue::date(45365)},
        {"v.d * 2", EvalValue::real(90732)},
        {"v.d > 45365", EvalValue::boolean(true)},
        {"v.d > '14-03-2024'", EvalValue::boolean(true)},
        {"v.w10 - 5", EvalValue::real(5)},
        {"v.w10 + 'x'", EvalValue::wideText("10x")},
        {"StringToBin('') + 1", EvalValue()},
        {"StringToBin('') * Null", EvalValue()},
        {"StringToBin('') / 10", EvalValue::int32(0)},
        {"10 / StringToBin('')", EvalValue::int32(0)},
        {"Null = StringToBin('')", EvalValue::boolean(false)},
        {"StringToBin('') < 1", EvalValue::boolean(true)},
        {"False or Null", EvalValue::null()},
        {"False and Null", EvalValue::boolean(false)},
        {"not Null", EvalValue::null()},
        {"not 5", EvalValue::integer(-6)},
        {"True / True", EvalValue::boolean(true)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expr);
        // The three calls belong in this order: the text is set, evaluate() computes it, and
        // evalresult() then holds the value until a later run replaces it.
        ev.setexpression(c.expr);
        ev.evaluate();
        EXPECT_EQ(describe(ev.evalresult()), describe(c.want));
    }
    // An error report has several lines parted by "\r\n", and section(…, 0, 0) takes the first,
    // which holds the message. The evaluator with the variables is passed along because v.d must
    // be known for the comparison to be reached.
    EXPECT_EQ(evalErrorWith(ev, "'x' + True").section("\r\n", 0, 0), "Type conversion error");
    EXPECT_EQ(evalErrorWith(ev, "v.d < 'x'").section("\r\n", 0, 0), "Type conversion error");
    // Adding to a binary value is an invalid operation and not a failed conversion, although two
    // binary values can be compared for equality, as a row above does.
    EXPECT_EQ(evalErrorWith(ev, "StringToBin('AB') + 1").section("\r\n", 0, 0), "Invalid operation");
}

TEST(EvalValues, TestsAndDisplay)
{
    // isnumericvalue does not go by the kind alone. Of the truth values it accepts False and
    // refuses True, of the texts it accepts '0' and refuses '1', and a text that is no number
    // throws. Empty, Null and the unsigned 64-bit 3 are refused, and a currency amount is
    // accepted.
    EXPECT_TRUE(isnumericvalue(EvalValue::boolean(false)));
    EXPECT_FALSE(isnumericvalue(EvalValue::boolean(true)));
    EXPECT_TRUE(isnumericvalue(EvalValue::text("0")));
    EXPECT_FALSE(isnumericvalue(EvalValue::text("1")));
    EXPECT_THROW(isnumericvalue(EvalValue::text("x")), EvalConversionError);
    EXPECT_FALSE(isnumericvalue(EvalValue()));
    EXPECT_FALSE(isnumericvalue(EvalValue::null()));
    EXPECT_TRUE(isnumericvalue(EvalValue::currency(2.5)));
    EXPECT_FALSE(isnumericvalue(EvalValue::uint64(3)));
    // isintegervalue goes by the kind and not by the value: a double 3 is no integer although it
    // has no fraction.
    EXPECT_TRUE(isintegervalue(EvalValue::integer(3)));
    EXPECT_FALSE(isintegervalue(EvalValue::real(3)));
    // Day 45366 is 15 March 2024. The display form leaves out the half day after it, drops the
    // leading zero of the month and shortens the year to two digits.
    EXPECT_EQ(vartotext(EvalValue::date(45366.5)), "15-3-24");
    EXPECT_EQ(vartotext(EvalValue::null()), "");
    EXPECT_EQ(vartotext(EvalValue::real(0.1)), "0.1");
    // A large double is shown with a capital E and no plus sign, so code that compares display
    // texts must expect "1E20" and not "1e+20".
    EXPECT_EQ(vartotext(EvalValue::real(1e20)), "1E20");
    EXPECT_EQ(vartotext(EvalValue::currency(12.5)), "12.5");
}

// The number before a colon is the token's kind: 1 a name, 2 a string, 3 an integer, 4 a
// floating-point number and 5 an operator. The words and, or and not are no names, so "AND" has
// kind 5 in whatever case it is written.
TEST(EvalLexer, Tokens)
{
    // Some splits are easy to get wrong. "!=" is no operator, so "!" comes out as a name followed
    // by "=". The sign of an exponent is not part of the number either: "1e-5" falls into "1e",
    // "-" and "5". Doubled quotes give one quote, and #65 appends the letter A to the string
    // before it.
    const struct {
        const char *text;
        const char *tokens;  // kind:text pairs separated by blanks
    } cases[] = {
        {"a<>b", "1:a 5:<> 1:b"},
        {"a><b", "1:a 5:>< 1:b"},
        {"a!=b", "1:a 1:! 5:= 1:b"},
        {"AND And and", "5:AND 5:And 5:and"},
        {"[net price]", "1:net_price"},
        {"12 12.5 12d $1F", "3:12 4:12.5 4:12d 3:$1F"},
        {"'abc''d'", "2:abc'd"},
        {"'x'#65", "2:xA"},
        {"1e-5", "4:1e 5:- 3:5"},
        {"v.total+sales.qty", "1:v.total 5:+ 1:sales.qty"},
        {"x:=1", "1:x 5::= 3:1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        tmseevalparser lex;
        lex.settext(c.text);
        QStringList got;
        // settext has already read the first token, so the loop looks at the current token before
        // it asks for the next. Calling nexttoken() at the top would lose the first token of each
        // row.
        while (lex.token() != tmseevalparser::to_eof) {
            // A blank inside a token becomes an underscore, because blanks part the tokens in the
            // expected text. The bracketed name "net price" is therefore expected as
            // "1:net_price".
            got << QString::number(lex.token()) + ':' + lex.tokentext().replace(' ', '_');
            lex.nexttoken();
        }
        EXPECT_EQ(got.join(' ').toStdString(), c.tokens);
    }
    tmseevalparser lex;
    lex.settext("$1F");
    // The dollar sign starts a hexadecimal number: $1F is 1 * 16 + 15 = 31.
    EXPECT_EQ(lex.tokenint(), 31);
    lex.settext("12.5");
    EXPECT_EQ(lex.tokenfloat(), 12.5);
    // A character code beyond one byte turns the whole string into a wide one, whereas 'x'#65
    // above stays narrow. Code 8364 is hexadecimal 20AC, the character expected at the end.
    lex.settext("'x'#8364");
    EXPECT_EQ(lex.token(), tmseevalparser::to_widestring);
    EXPECT_EQ(lex.tokenwidestring(), QString("x") + QChar(0x20AC));
}

TEST(EvalLexer, LongTexts)
{
    // These are 5000 bytes without a line feed. The lexer refuses them as soon as the text is set,
    // before a token has been asked for.
    const QByteArray noBreak(5000, 'a');
    tmseevalparser lex;
    try {
        lex.settext(noBreak);
        // FAIL() records the failure and returns from the test. It throws nothing, so the handler
        // below cannot swallow it.
        FAIL() << "no error";
    } catch (const tevalexception &e) {
        EXPECT_EQ(e.message(), "Line too long");
    }
    // A line feed every 100 bytes: read through completely.
    QByteArray lines;
    // Every line holds 24 ones and ends with a plus sign, so the sum runs on across the line
    // feeds. A piece lost or read twice where the text is refilled would change the total.
    for (int i = 0; i < 60; ++i)
        lines += "1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +\n";
    // The last 1 completes the plus sign left open by the final line. The sum is 60 * 24 + 1 =
    // 1441.
    lines += "1";
    EXPECT_EQ(describe(evalOnce(QString::fromLatin1(lines))), describe(EvalValue::integer(60 * 24 + 1)));
    // The first window's only line feed at its very start: the rest is read
    // in the next window.
    QByteArray early = "\n";
    // With the line feed in front, the 2047 pairs of "1+" fill 1 + 4094 = 4095 bytes before the
    // next line feed comes. The closing 1 makes the sum 2047 + 1 = 2048.
    for (int i = 0; i < 2047; ++i)
        early += "1+";
    early += "\n1";
    EXPECT_EQ(describe(evalOnce(QString::fromLatin1(early))), describe(EvalValue::integer(2048)));
    const QString err = evalError(QString::fromLatin1(lines) + " + abc");
    EXPECT_TRUE(err.contains("\r\nline: 61\r\n")) << err.toStdString();
}

// The rows fix what a text without a value gives: True for an empty or blank text, and the 32-bit
// integer 1 for a single semicolon. Of several parts the last one with content counts, so both
// "5;" and ";5" give 5.
TEST(Evaluator, Grammar)
{
    // Operators of one rank group from the left: 10-4-3 is (10-4)-3 = 3. "and" binds tighter than
    // "or", which makes 1 = 1 or 2 = 3 and 1 = 2 true. Whatever follows a complete expression is
    // ignored, so "1 2" gives 1. "[and]" in brackets is a name and no operator, so "True [and]
    // False" ends after True.
    const struct {
        const char *expr;
        EvalValue want;
    } cases[] = {
        {"", EvalValue::boolean(true)},
        {"   ", EvalValue::boolean(true)},
        {"''", EvalValue::text("")},
        {";", EvalValue::int32(1)},
        {"1; 2; 3", EvalValue::integer(3)},
        {";5", EvalValue::integer(5)},
        {"5;", EvalValue::integer(5)},
        {"2+3*4", EvalValue::integer(14)},
        {"(2+3)*4", EvalValue::integer(20)},
        {"-2*3", EvalValue::integer(-6)},
        {"10-4-3", EvalValue::integer(3)},
        {"12/4/3", EvalValue::real(1)},
        {"1 2", EvalValue::integer(1)},
        {"1+2)", EvalValue::integer(3)},
        {"iif(1 > 2, 1/0, 7)", EvalValue::integer(7)},
        {"iif(Null, 1, 2)", EvalValue::integer(2)},
        {"Max(3, Max(1, 2))", EvalValue::real(3)},
        {"Max(Max(1, 2), 3)", EvalValue::real(3)},
        {"1 < 2 < 3", EvalValue::boolean(true)},
        {"2 <= 2", EvalValue::boolean(true)},
        {"3 <= 2", EvalValue::boolean(false)},
        {"2 == 2", EvalValue::boolean(true)},
        {"2 >= 3", EvalValue::boolean(false)},
        {"3 >= 3", EvalValue::boolean(true)},
        {"1 <> 1", EvalValue::boolean(false)},
        {"1 >< 2", EvalValue::boolean(true)},
        {"1 = 1 or 2 = 3 and 1 = 2", EvalValue::boolean(true)},
        {"not 1 = 1", EvalValue::boolean(false)},
        {"True [and] False", EvalValue::boolean(true)},
        {"-Abs(3)", EvalValue::real(-3)},
        {"'a' + 'b' = 'ab'", EvalValue::boolean(true)},
        {"2.5e1", EvalValue::real(25)},
        {"$10 + 1", EvalValue::integer(17)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expr);
        // The kind is part of the expectation here too: Max(3, Max(1, 2)) must be the double 3
        // although its arguments are integers, while 2+3*4 must stay an integer.
        EXPECT_EQ(describe(evalOnce(c.expr)), describe(c.want));
    }
}

// The first line of a report is the message, often followed by a detail without a blank between,
// and then the token in quotes. "1 := 1" thus reads "assigned::= ':='". Some errors, such as a
// division by zero in Mod or a failed conversion in a subtraction, carry the bare message. Stored
// texts may depend on this exact spelling, so changes to it show up here.
TEST(Evaluator, ComposedErrors)
{
    // Failures in the syntax, in the arguments and in the calculation stand side by side, since
    // they are put together differently. CheckExpression with a false condition reports its own
    // second argument as the message.
    const struct {
        const char *expr;
        const char *first;  // the first line of the report
    } cases[] = {
        {"1+abc", "Unknown identifier: abc 'abc'"},
        {"abc", "Unknown identifier: abc 'abc'"},
        {";;5", "Syntax error; ';'"},
        {"1+", "Syntax error ''"},
        {"x := 1", "Unknown identifier: x 'x'"},
        {"1 := 1", "Left side can not be assigned::= ':='"},
        {"iif(5, 1, 2)", "Type conversion error 'iif'"},
        {"iif 1", "Parentesis error '('"},
        {"iif(True 1, 2)", "Syntax error 'iif'"},
        {"iif(True, 1, 2", "Parentesis error ')'"},
        {"Abs(1, 2)", "Parentesis error ), ' ) ,'"},
        {"Abs 1", "Parentesis error (1 ' ( 1'"},
        {"Abs+1", "Parentesis error+ '(+'"},
        {"Max(1 2)", "Syntax error2 '2'"},
        {"(1+2", "Parentesis error ''"},
        {"--1", "Syntax error- '-'"},
        {"not iif(True, 1, 2)", "Syntax erroriif 'iif'"},
        {"Left(Null, 2)", "Type conversion error 'Left'"},
        {"Mod(True, 2)", "Type conversion error 'MOD'"},
        {"Mod(1, 0)", "Division by zero"},
        {"'abc' - 1", "Type conversion error"},
        {"SQRT(-1)", "Invalid operation"},
        {"1.2.3", "Type conversion error"},
        {"CheckExpression('1 = 2', 'Too much')", "Too much"},
        {"1 + [net", "Syntax error"},
        {"1 + 'abc", "Syntax error ''"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(evalError(c.expr).section("\r\n", 0, 0).toStdString(), c.first);
    }
    // The whole report is compared once, with all its lines and their order. The position counts
    // from 0, so "abc" in "1+abc" is at 2, and the line counts from 1.
    EXPECT_EQ(evalError("1+abc"), "Unknown identifier: abc 'abc'\r\ntoken: abc\r\nline: 1\r\nposition: 2\r\n"
                                  "expression: 1+abc");
    // Positions count the bytes of the UTF-8 text.
    EXPECT_TRUE(evalError("'\xc3\xa9' + abc").contains("\r\nposition: 7\r\n"));
    tkelvoevaluator ev;
    // The evaluator keeps the parts of the last failure for its callers. lasterror() has the
    // message and its detail without the quoted token, and errorposition() is the offset of foo
    // from 0.
    ev.setexpression("1 + foo");
    EXPECT_THROW(ev.evaluate(), EvalError);
    EXPECT_EQ(ev.lasterror(), "Unknown identifier: foo");
    EXPECT_EQ(ev.errorposition(), 4);
    EXPECT_EQ(ev.errorline(), 1);
}

// An unterminated string as the very first token fails before there is a token to report. The
// exception then carries the plain message, with no quoted token and no line or position, and it
// gets through even in a report's evaluator, which otherwise does not raise. Callers of such an
// evaluator still have to expect it.
TEST(Evaluator, FirstTokenFailurePassesThroughRaw)
{
    for (bool report : {false, true}) {
        SCOPED_TRACE(report);
        // createforreport hands over an object the caller has to free, just as new does, so one
        // smart pointer can hold either.
        std::unique_ptr<tkelvoevaluator> ev(report ? tkelvoevaluator::createforreport(nullptr) : new tkelvoevaluator);
        // Setting the text stands outside the try block: it must not throw, and the error is
        // expected from evaluate().
        ev->setexpression("'abc");
        try {
            ev->evaluate();
            FAIL() << "no error";
        } catch (const tevalexception &e) {
            EXPECT_EQ(e.message(), "Syntax error");
        }
    }
}

// A branch of iif that is not taken is still checked, but its functions are not computed. Mod(1,
// 0) marks the difference, since it fails as soon as it is really computed.
TEST(Evaluator, LazyIif)
{
    tkelvoevaluator ev;
    int reads = 0;
    ev.addvariable("flag", EvalValue::boolean(false));
    // The getter counts its calls, which makes visible how often the evaluator reads the variable.
    ev.addvariable("x", EvalValue::integer(-4), [&] {
        ++reads;
        return EvalValue::integer(-4);
    });
    ev.setexpression("iif(v.flag, Abs(v.x) + Mod(1, 0), 0)");
    ev.evaluate();
    EXPECT_EQ(describe(ev.evalresult()), describe(EvalValue::integer(0)));
    EXPECT_EQ(reads, 1) << "the skipped branch is checked, its variables read";
    // The same text is evaluated again with the other branch taken. Abs(-4) succeeds and Mod(1, 0)
    // then fails, so the result must still be the 0 of the first run.
    ev.setvariable("flag", EvalValue::boolean(true));
    EXPECT_THROW(ev.evaluate(), EvalError) << "Mod(1, 0) fails only when its branch is taken";
    EXPECT_EQ(ev.lasterror(), "Division by zero");
    EXPECT_EQ(describe(ev.evalresult()), describe(EvalValue::integer(0))) << "the result stays as it was";
}

// A report's evaluator swallows errors in evaluate() and checksyntax() alike, so a broken formula
// cannot stop the report being made.
TEST(Evaluator, NonRaisingNeverFails)
{
    std::unique_ptr<tkelvoevaluator> ev(tkelvoevaluator::createforreport(nullptr));
    for (const char *expr : {"1+", "x := 1", "Abs(", "iif(5, 1, 2)", "1/0 + Mod(1, 0)", "PageNumber + "}) {
        SCOPED_TRACE(expr);
        ev->setexpression(expr);
        EXPECT_NO_THROW(ev->evaluate());
        EXPECT_NO_THROW(ev->checksyntax());
        // The value is read after checksyntax() and so is the one the check leaves. It is True
        // here even for a text with errors, while a raising evaluator leaves False for such a
        // text.
        EXPECT_EQ(describe(ev->evalresult()), describe(EvalValue::boolean(true)));
    }
    // With evaluate() alone the value reached before the error stays: 1 + 2 is done when abc turns
    // out to be unknown, so the result is 3. A caller that must tell this from a real result has
    // to ask evalfailed().
    ev->setexpression("1 + 2 + abc");
    ev->evaluate();
    EXPECT_EQ(describe(ev->evalresult()), describe(EvalValue::integer(3))) << "the value computed so far";
}

// A report's evaluator tells its cells whether the last evaluation failed,
// also when the formula runs as double code.
TEST(Evaluator, NonRaisingTellsWhetherTheLastEvaluationFailed)
{
    std::unique_ptr<tkelvoevaluator> ev(tkelvoevaluator::createforreport(nullptr));
    ev->addvariable("a", EvalValue::real(2.5));
    // Failing and succeeding texts take turns, so a flag left over from the run before would show
    // at once. "v.a * 2" is plain arithmetic on a double, and it must clear the flag set by the
    // failure just before it.
    for (const auto &[expr, failed] : {std::pair{"1+", true}, std::pair{"v.a * 2", false}, std::pair{"abc", true},
                                       std::pair{"v.a * 2", false}, std::pair{"Abs(v.a)", false}}) {
        SCOPED_TRACE(expr);
        ev->setexpression(expr);
        ev->evaluate();
        EXPECT_EQ(ev->evalfailed(), failed);
    }
    // The last text was Abs(v.a), so the final value is 2.5.
    EXPECT_EQ(describe(ev->evalresult()), describe(EvalValue::real(2.5)));
}

// checksyntax() walks through the text without computing it and leaves the verdict as the result:
// True if the text is well formed, False before it throws. It therefore overwrites the value of an
// earlier evaluation.
TEST(Evaluator, SyntaxCheck)
{
    tkelvoevaluator ev;
    ev.setexpression("'' + 1");
    ev.checksyntax();
    EXPECT_EQ(describe(ev.evalresult()), describe(EvalValue::boolean(true)));
    ev.setexpression("Abs(1, 2)");
    EXPECT_THROW(ev.checksyntax(), EvalError);
    EXPECT_EQ(describe(ev.evalresult()), describe(EvalValue::boolean(false)));
    // The unknown name is in the branch that the condition would not take, and the check must find
    // it all the same.
    ev.setexpression("iif(True, 1, unknownname)");
    EXPECT_THROW(ev.checksyntax(), EvalError);
    // a missing comma or parenthesis of iif, at each of its places
    for (const char *expr : {"iif(True 1, 2)", "iif(True, 1 2)", "iif(True, 1, 2", "iif True"}) {
        SCOPED_TRACE(expr);
        ev.setexpression(expr);
        EXPECT_THROW(ev.checksyntax(), EvalError);
        EXPECT_EQ(describe(ev.evalresult()), describe(EvalValue::boolean(false)));
    }
    // Evaluating this text would end with "Division by zero". The check accepts it, because the
    // form is right and neither the division nor Mod is carried out.
    ev.setexpression("1/0 + Mod(1, 0)");
    ev.checksyntax();
    EXPECT_EQ(describe(ev.evalresult()), describe(EvalValue::boolean(true))) << "nothing is computed";
}

// Names of variables ignore case and belong to one object each. Adding a known name again gives
// back the same object with the new value and keeps its description, so pointers handed out
// earlier remain usable.
TEST(EvaluatorComponent, Variables)
{
    tkelvoevaluator ev;
    tidenvariable *a = ev.addvariable("ProductGroup", EvalValue::text("A"), {}, "group");
    tidenvariable *b = ev.addvariable("ProductGroup", EvalValue::text("B"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->description, "group");
    // The number of identifiers must not grow when a name comes again in another case; otherwise
    // two variables could answer to one name.
    const int count = ev.identifiers().count();
    ev.addvariable("productgroup", EvalValue::text("C"));
    EXPECT_EQ(ev.identifiers().count(), count);
    ev.setvariable("PRODUCTGROUP", EvalValue::text("D"));
    // A variable is found with the prefix "v." and also by its bare name, in any case. All three
    // spellings must read the D that was set last.
    for (const char *expr : {"v.ProductGroup", "v.productgroup", "productgroup"}) {
        SCOPED_TRACE(expr);
        ev.setexpression(expr);
        ev.evaluate();
        EXPECT_EQ(describe(ev.evalresult()), describe(EvalValue::text("D")));
    }
    // A variable may share its name with a built-in function. Then only the prefix reaches it:
    // v.Round + 1 is 5 + 1 = 6, while the bare Round means the function, which fails here without
    // its arguments.
    ev.addvariable("Round", EvalValue::integer(5));
    ev.setexpression("v.Round + 1");
    ev.evaluate();
    EXPECT_EQ(describe(ev.evalresult()), describe(EvalValue::integer(6)));
    ev.setexpression("Round + 1");
    EXPECT_THROW(ev.evaluate(), EvalError) << "the built-in shadows the variable";
    // The name itself may contain a dot. Everything after "v." has to be taken as one name, not as
    // a variable with a field.
    ev.addvariable("Product.Group", EvalValue::integer(9));
    ev.setexpression("v.Product.Group");
    ev.evaluate();
    EXPECT_EQ(describe(ev.evalresult()), describe(EvalValue::integer(9)));
    try {
        // setvariable changes variables that exist and does not create one. An unknown name throws
        // an error with that name in its message.
        ev.setvariable("Missing", EvalValue::integer(1));
        FAIL();
    } catch (const EvalError &e) {
        EXPECT_EQ(e.message(), "Missing not found!");
    }
}

// The text is set once, and only the values change between the evaluations, the way a formula is
// used for many rows. Results must follow the new values and not those the text was first
// evaluated with.
TEST(EvaluatorComponent, CompiledOnceEvaluatedMany)
{
    tkelvoevaluator ev;
    ev.addvariable("qty", EvalValue::integer(0));
    ev.addvariable("price", EvalValue::real(0));
    ev.setexpression("v.qty * v.price - iif(v.qty >= 10, 5, 0)");
    // The quantities pass the limit of the iif within one run of the loop: 9 gives 9 * 2.5 = 22.5,
    // and 10 gives 25 - 5 = 20.
    for (int q = 0; q < 20; ++q) {
        ev.setvariable("qty", EvalValue::integer(q));
        ev.setvariable("price", EvalValue::real(2.5));
        ev.evaluate();
        EXPECT_DOUBLE_EQ(ev.evalresult().toDouble(), q * 2.5 - (q >= 10 ? 5 : 0));
    }
    // A variable declared after the formula was set is still found.
    ev.setexpression("v.late + 1");
    ev.addvariable("late", EvalValue::integer(41));
    ev.evaluate();
    EXPECT_EQ(describe(ev.evalresult()), describe(EvalValue::integer(42)));
}

TEST(EvaluatorComponent, ModesAndNesting)
{
    std::unique_ptr<tkelvoevaluator> report(tkelvoevaluator::createforreport(nullptr));
    EXPECT_TRUE(report->withreport());
    tkelvoevaluator plain;
    EXPECT_FALSE(plain.withreport());
    // This counts the identifiers of a new plain evaluator before a variable is added, so adding
    // or removing a built-in one has to change the number here.
    EXPECT_EQ(plain.identifiers().count(), 56);
    EXPECT_EQ(evalError("PageNumber").section("\r\n", 0, 0), "Unknown identifier: PageNumber 'PageNumber'");

    EXPECT_EQ(describe(evalexpressiononce("2*(3+4)")), describe(EvalValue::integer(14)));
    // The one-off evaluation knows no variables, so a name with the prefix "v." must fail.
    EXPECT_THROW(evalexpressiononce("v.x"), EvalError);

    // A text evaluated during an evaluation uses a nested evaluator and
    // leaves the running one alone.
    plain.addvariable("inner", EvalValue::text("v.n * 2"));
    plain.addvariable("n", EvalValue::integer(21));
    plain.setexpression("EvalText(v.inner) + 0");
    plain.evaluate();
    EXPECT_EQ(describe(plain.evalresult()), describe(EvalValue::integer(42)));
    EXPECT_EQ(plain.expression(), "EvalText(v.inner) + 0");
    // The same text again, with new values and a variable declared since.
    plain.setvariable("n", EvalValue::integer(5));
    plain.evaluate();
    EXPECT_EQ(describe(plain.evalresult()), describe(EvalValue::integer(10)));
    // Now the inner text itself changes and names a variable that is declared only afterwards: 5 *
    // 3 = 15. The outer text is not set again.
    plain.setvariable("inner", EvalValue::text("v.n * v.m"));
    plain.addvariable("m", EvalValue::integer(3));
    plain.evaluate();
    EXPECT_EQ(describe(plain.evalresult()), describe(EvalValue::integer(15)));
    // evaluateexpression replaces the evaluator's own text, as the next check shows. A caller that
    // needs the former text has to set it again.
    EXPECT_EQ(describe(plain.evaluateexpression("v.n + 1")), describe(EvalValue::integer(6)));
    EXPECT_EQ(plain.expression(), "v.n + 1");
    // A text that evaluates itself ends quietly.
    plain.addvariable("self", EvalValue::text("EvalText(v.self)"));
    plain.setexpression("EvalText(v.self)");
    EXPECT_NO_THROW(plain.evaluate());
}

namespace {
// A function whose evaluation tries to replace the text being evaluated. That would pull the
// running expression away from under its own evaluation, so the evaluator has to refuse the write.
class ExpressionSetter : public tidenfunction
{
public:
    explicit ExpressionSetter(tkelvocustomevaluator *o) : tidenfunction(o, "Setter", 0, "Setter") {}
    EvalValue getvalue() override
    {
        evaluator->setexpression("1");
        return EvalValue::integer(0);
    }
};
}  // namespace

TEST(EvaluatorComponent, ExpressionRefusedWhileBusy)
{
    // The factory is shared by all evaluators and has to be set before createforreport(), which
    // asks it for the report's own functions. The list takes over the objects created here.
    tkelvocustomevaluator::setreportelementfactory([](tkelvocustomevaluator *owner, auto &list) {
        list.emplace_back("Setter", std::make_unique<ExpressionSetter>(owner));
    });
    std::unique_ptr<tkelvoevaluator> report(tkelvoevaluator::createforreport(nullptr));
    // The factory is taken away as soon as the evaluator exists, so that evaluators made later do
    // not get Setter too. The functions already created stay in place.
    tkelvocustomevaluator::setreportelementfactory(nullptr);
    // Setter returns 0, so the sum is 5. Had its write of "1" been accepted, the text or the
    // result would differ.
    report->setexpression("Setter + 5");
    report->evaluate();
    EXPECT_EQ(describe(report->evalresult()), describe(EvalValue::integer(5))) << "the write is ignored";
    EXPECT_EQ(report->expression(), "Setter + 5");

    // A raising evaluator refuses the write; the refusal ends the run as a
    // failure of no kind of its own.
    tkelvoevaluator plain;
    // The getter runs inside evaluate(), which makes it a second way to write the text at the
    // wrong moment. It checks the refusal's message and then throws it on, since the point is what
    // evaluate() makes of it.
    plain.addvariable("x", EvalValue::integer(1), [&plain] {
        try {
            plain.setexpression("1");
        } catch (const EvalError &e) {
            EXPECT_EQ(e.message(), "Can not set a value to a expression");
            throw;
        }
        return EvalValue::integer(1);
    });
    // The refusal's own message does not reach the caller, who gets a plain "Syntax error". The
    // text is the old one still.
    EXPECT_EQ(evalErrorWith(plain, "v.x + 5").section("\r\n", 0, 0), "Syntax error");
    EXPECT_EQ(plain.expression(), "v.x + 5");
}

namespace {
// Returns 42 whatever its argument is, so the result tells whether this function or a built-in one
// has answered.
class Answer : public tidenfunction
{
public:
    explicit Answer(tkelvocustomevaluator *o) : tidenfunction(o, "Answer", 1, "Answer(x)") {}
    EvalValue getvalue() override { return EvalValue::integer(42); }
};
}  // namespace

// A report element named like a function of the evaluator's own (in any
// case) leaves that function as it is; one of a new name is there.
TEST(EvaluatorComponent, AFunctionKeepsItsNameAgainstAReportElementOfTheSameName)
{
    // The same class is offered under two names. "UPPERCASE" differs from a built-in name only in
    // case and must be passed over, while "Answer" is new and must be added.
    tkelvocustomevaluator::setreportelementfactory([](tkelvocustomevaluator *owner, auto &list) {
        list.emplace_back("UPPERCASE", std::make_unique<Answer>(owner));
        list.emplace_back("Answer", std::make_unique<Answer>(owner));
    });
    std::unique_ptr<tkelvoevaluator> report(tkelvoevaluator::createforreport(nullptr));
    tkelvocustomevaluator::setreportelementfactory(nullptr);
    tkelvoevaluator plain;
    plain.setexpression("UpperCase('a')");
    plain.evaluate();
    // If the report's element had taken the name, this would give 42 and not "A". The plain
    // evaluator, made without a factory, supplies the value to compare with.
    report->setexpression("UpperCase('a')");
    report->evaluate();
    EXPECT_EQ(describe(report->evalresult()), describe(plain.evalresult()));
    EXPECT_EQ(report->evalresult().rawText(), "A");
    report->setexpression("Answer('a')");
    report->evaluate();
    EXPECT_EQ(describe(report->evalresult()), describe(EvalValue::integer(42)));
}

// Field names, look-ups and sums over three sources in memory, followed by what happens when the
// list of sources is changed, given late or freed. The order of the sources matters: a name
// without a source is taken from the first one.
TEST(Datasources, FieldsLookupAndSum)
{
    // The third row has no amount. A sum must pass over the Null and give 10 + 20 = 30.
    MemoryDataSource sales("Sales", {"id", "amount", "name"},
                           {{EvalValue::integer(1), EvalValue::real(10), EvalValue::text("ann")},
                            {EvalValue::integer(2), EvalValue::real(20), EvalValue::text("bob")},
                            {EvalValue::integer(3), EvalValue::null(), EvalValue::text("cy")}});
    MemoryDataSource second("second", {"amount"}, {{EvalValue::real(7)}});
    MemoryDataSource empty("empty", {"amount"}, {});
    // The list is given the addresses of the sources and not copies, which is why moving
    // sales.current below changes what the expressions read.
    tkelvodatasources list;
    list.setdatasources({&sales, &second, &empty});
    tkelvoevaluator ev;
    ev.setdatasource(&list);
    sales.current = 1;
    // Source and field names ignore case, but the key values of a look-up do not: 'bob' is found
    // and 'BOB' is not. A key may be of another kind, so the text '2' finds the integer 2. The
    // source named before the wanted field does not count: 'x.name' is read from the source of the
    // key. An unknown source, a missing key and a sum over no rows all give Empty.
    const struct {
        const char *expr;
        EvalValue want;
    } cases[] = {
        {"amount", EvalValue::real(20)},
        {"second.amount", EvalValue::real(7)},
        {"SALES.amount + Sales.AMOUNT", EvalValue::real(40)},
        {"SumField('sales.amount')", EvalValue::real(30)},
        {"SumField('amount')", EvalValue::real(30)},
        {"SumField('.amount')", EvalValue::real(30)},
        {"FieldWithKey('.id', 3, 'x.name')", EvalValue::text("cy")},
        {"SumField('empty.amount')", EvalValue()},
        {"SumField('nosuch.amount')", EvalValue()},
        {"FieldWithKey('sales.id', 3, 'sales.name')", EvalValue::text("cy")},
        {"FieldWithKey('sales.id', 1, 'name') + name", EvalValue::text("annann")},
        {"FieldWithKey('nosuch.id', 1, 'name')", EvalValue()},
        {"FieldWithKey('sales.id', 99, 'name')", EvalValue()},
        {"FieldWithKey('sales.name', 'bob', 'id')", EvalValue::integer(2)},
        {"FieldWithKey('sales.name', 'BOB', 'id')", EvalValue()},
        {"FieldWithKey('sales.id', '2', 'name')", EvalValue::text("bob")},
        {"FieldWithKey('sales.amount', 30, 'name')", EvalValue()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expr);
        // The cursor goes back to the second row before each case, because a look-up leaves it on
        // the row it found. This also explains "annann": the look-up moves to the first row, and
        // the field name read after it comes from that row.
        sales.current = 1;
        ev.setexpression(c.expr);
        ev.evaluate();
        EXPECT_EQ(describe(ev.evalresult()), describe(c.want));
    }
    ev.setexpression("FieldWithKey('sales.id', 3, 'sales.name')");
    ev.evaluate();
    EXPECT_EQ(sales.current, 2) << "the look-up moves the cursor";
    sales.current = 0;
    ev.setexpression("SumField('sales.amount')");
    ev.evaluate();
    EXPECT_EQ(sales.current, 0) << "the sum does not";
    // The two failures differ: an unknown field of a known source is a syntax error, while a bare
    // name that no source has is an unknown identifier.
    EXPECT_EQ(evalErrorWith(ev, "sales.nosuch").section("\r\n", 0, 0), "Syntax error");
    EXPECT_EQ(evalErrorWith(ev, "nosuch").section("\r\n", 0, 0), "Unknown identifier: nosuch 'nosuch'");

    EXPECT_EQ(list.findsourcedatasource("SALES"), &sales);
    EXPECT_EQ(list.findsourcedatasource("nosuch"), nullptr);
    EXPECT_EQ(list.findsourcedatasource("xales"), nullptr);
    EvalDataset *ds = nullptr;
    // The index starts at -1, so the 0 expected below can only come from getfield itself.
    int field = -1;
    ASSERT_TRUE(list.getfield("second", "AMOUNT", ds, field));
    EXPECT_EQ(ds, static_cast<EvalDataset *>(&second));
    EXPECT_EQ(field, 0);
    // An unknown source gives false, but a known source without the field throws. Callers have to
    // be ready for both.
    EXPECT_FALSE(list.getfield("nosuch", "amount", ds, field));
    try {
        list.getfield("sales", "nosuch", ds, field);
        FAIL();
    } catch (const EvalDataError &e) {
        EXPECT_EQ(e.message(), "Field not found : 'nosuch'");
    }

    QStringList fields;
    // With several sources the names carry the source in front; with a single one they stand
    // alone. The same list of texts is passed twice, and the second result shows that its former
    // contents are replaced and not added to.
    list.listsourcefields(fields);
    EXPECT_EQ(fields.join(',').toStdString(), "Sales.id,Sales.amount,Sales.name,second.amount,empty.amount");
    tkelvodatasources one;
    one.adddatasource(&second);
    one.listsourcefields(fields);
    EXPECT_EQ(fields.join(',').toStdString(), "amount");

    // A formula set before its window's list was given reads the fields
    // once the list is there.
    {
        // After the first failure the text is not set again. Giving the list must be enough to
        // have the name looked up anew: 7 * 2 = 14. A failed look-up must not be remembered.
        tkelvoevaluator late;
        late.setexpression("second.amount * 2");
        EXPECT_THROW(late.evaluate(), EvalError);
        late.setdatasource(&list);
        late.evaluate();
        EXPECT_EQ(describe(late.evalresult()), describe(EvalValue::real(14)));
    }

    // A text evaluated from a text reads the list the evaluator reads now.
    {
        tkelvodatasources other;
        other.adddatasource(&second);
        sales.current = 1;
        ev.setexpression("EvalText('amount')");
        // The second run repeats the first with nothing changed, so a nested evaluator that is
        // kept between runs is tried as well as a new one.
        for (int twice = 0; twice < 2; ++twice) {
            ev.evaluate();
            EXPECT_EQ(describe(ev.evalresult()), describe(EvalValue::real(20)));
        }
        // Only the list changes and not the text. The inner text must read it at once: amount is
        // now the 7 of the source "second" and no longer the 20 of Sales.
        ev.setdatasource(&other);
        ev.evaluate();
        EXPECT_EQ(describe(ev.evalresult()), describe(EvalValue::real(7)));
        // The first list is put back before the other one is destroyed at the end of this block.
        ev.setdatasource(&list);
        // read first with no list at all, then with one
        tkelvoevaluator fresh;
        fresh.setexpression("EvalText('amount')");
        // Without a list the outcome may be an error or some other value; the loop accepts both.
        // What counts is that 20 does not appear yet, and that these failed runs do not hinder the
        // one after the list is given.
        for (int twice = 0; twice < 2; ++twice) {
            try {
                fresh.evaluate();
            } catch (const EvalError &) {
            }
            EXPECT_NE(describe(fresh.evalresult()), describe(EvalValue::real(20)));
        }
        fresh.setdatasource(&list);
        fresh.evaluate();
        EXPECT_EQ(describe(fresh.evalresult()), describe(EvalValue::real(20)));
    }

    // Freeing the list: later field names are unknown.
    auto owned = std::make_unique<tkelvodatasources>();
    owned->adddatasource(&second);
    ev.setdatasource(owned.get());
    ev.setexpression("amount");
    ev.evaluate();
    EXPECT_EQ(describe(ev.evalresult()), describe(EvalValue::real(7)));
    // Freeing the list must clear the evaluator's reference. Without that the next evaluation
    // would read freed memory; with it the name amount is simply unknown and evaluate() throws.
    owned.reset();
    EXPECT_EQ(ev.datasource(), nullptr);
    EXPECT_THROW(ev.evaluate(), EvalError);
}

// Constants and functions can be found by name like variables but refuse to be given a value. The
// exception names the identifier in its own spelling and not as it was asked for: "today" is
// reported as "Today" and "mod" as "MOD".
TEST(EvalIdentifiers, Refusals)
{
    tkelvoevaluator ev;
    const struct {
        const char *name;
        const char *message;
        const char *identname;
    } cases[] = {
        {"true", "Can not set a value to a constant", "true"},
        {"today", "Can not set a value to a constant", "Today"},
        {"upPercase", "Can not set a value to a function", "UpperCase"},
        {"mod", "Can not set a value to a function", "MOD"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tevalidentifier *id = ev.resolveidentifier(c.name);
        ASSERT_NE(id, nullptr);
        try {
            id->setvalue(EvalValue::integer(1));
            FAIL();
        } catch (const tevalnamedexception &e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(e.name(), c.identname);
        }
    }
    // A field that belongs to no source yet reads as Null and does not fail.
    tidenfield field;
    EXPECT_EQ(describe(field.getvalue()), describe(EvalValue::null()));
    EXPECT_EQ(field.gethelp(), "Database field");
}

// Pure arithmetic on double variables runs as double code; it must give
// exactly what the operators give (variables with a getter take the tree).
TEST(EvaluatorComponent, DoubleCodeMatchesOperators)
{
    const char *const exprs[] = {
        "v.a * v.b - v.a * v.b * v.c / 100",
        "(v.a + 1) * (1 + v.c / 100) - 2.5",
        "-v.a - -v.b",
        "v.a / v.z",
        "v.a / 0 + v.b",
        "v.a / (v.b - v.b)",
        "v.a * 3 / v.b - 7 + v.c * v.c",
        "1 - v.a",
        "2 / v.b",
        "v.a / v.b / v.c",
        "((v.a))",
    };
    // The zero serves the divisions by a variable. Dividing by zero gives 0 and no infinity, so
    // v.a / 0 + v.b is 0 - 3.25 = -3.25, and the double code has to follow this rule.
    const double a = 12.5, b = -3.25, c = 7, z = 0;
    // Both evaluators get the same names and values. The getters in the second one are what keep
    // it on the operators' way, so their removal would leave the fast code compared with itself.
    tkelvoevaluator fast, tree;
    for (auto *ev : {&fast, &tree}) {
        const bool getters = ev == &tree;
        auto var = [&](const char *name, double v) {
            ev->addvariable(name, EvalValue::real(v),
                            getters ? tidenvariable::Getter([v] { return EvalValue::real(v); }) : tidenvariable::Getter());
        };
        var("a", a);
        var("b", b);
        var("c", c);
        var("z", z);
    }
    for (const char *e : exprs) {
        SCOPED_TRACE(e);
        fast.setexpression(e);
        tree.setexpression(e);
        fast.evaluate();
        tree.evaluate();
        EXPECT_EQ(describe(fast.evalresult()), describe(tree.evalresult()));
    }
    // A variable that changes kind takes the tree again.
    fast.setexpression("v.a * 2");
    // The text stays the same and only the kind of the variable changes. The result must be the
    // integer 8 and not the double 8, so code made for doubles cannot be used again here. A text
    // that is no number must then fail as usual.
    fast.setvariable("a", EvalValue::integer(4));
    fast.evaluate();
    EXPECT_EQ(describe(fast.evalresult()), describe(EvalValue::integer(8)));
    fast.setvariable("a", EvalValue::text("x"));
    EXPECT_THROW(fast.evaluate(), EvalError);
}

namespace {

// Evaluates both and expects the same error, or the same value of the same
// kind with the same text form (which shows the sign of a zero, "-0").
void expectSameOutcome(tkelvoevaluator &fast, tkelvoevaluator &tree)
{
    // An empty text stands for an evaluation without an error. Exceptions other than EvalError are
    // not caught here and end the calling test.
    std::string errors[2];
    tkelvoevaluator *evs[2] = {&fast, &tree};
    for (int i = 0; i < 2; ++i) {
        try {
            evs[i]->evaluate();
        } catch (const EvalError &err) {
            errors[i] = err.what();
        }
    }
    EXPECT_EQ(errors[0], errors[1]);
    // After an error the result may still be that of an earlier evaluation, so values are compared
    // only when both runs have succeeded.
    if (errors[0].empty() && errors[1].empty()) {
        EXPECT_EQ(describe(fast.evalresult()), describe(tree.evalresult()));
        EXPECT_EQ(fast.evalresult().toText(), tree.evalresult().toText());
    }
}

}  // namespace

// The fast code with integer variables, comparisons and iif gives what the
// operators give (kind and value), for every mix of kinds: variables with a
// getter take the operators' tree.
TEST(EvaluatorComponent, IntegerCodeComparisonsAndIifMatchOperators)
{
    const char *const exprs[] = {
        "v.a * v.b + 3",
        "v.a - v.b * 2",
        "-v.a + v.c",
        "v.a * v.a * v.a * v.a",
        "v.a / v.b",
        "v.a / (v.b - v.b)",
        "(v.a + 1) * (1 + v.c / 100) - 2.5",
        "v.a * 1000000 * 1000000",
        "v.a > v.b", "v.a >= 7", "v.a = v.b", "v.a <> v.c", "v.a < 2.5", "v.a <= v.b",
        "iif(v.a > 10, v.b * 0.9, v.b)",
        "iif(v.a * v.b >= v.c, v.a - v.c, v.c * 2)",
        // an integer 0 times a negative, or negated, has no sign, also
        // where a double follows it
        "v.a * -5 * v.b", "-v.a * v.b", "(0 - v.a) * v.b", "v.a * v.b * 0.5",
        // divisions of integers, by zero among them, and what follows them
        "v.a / v.c * v.b", "v.a / 0 * v.b + v.c", "v.c / v.a", "(v.a - v.a) / v.c + 1",
        // integer results beyond 2^53 and beyond 64 bits
        "v.a * v.a * v.a + v.c", "v.a * v.a * v.a * v.a * v.a * 2.5",
        // truth values
        "v.a > 1 and v.b < 2", "not (v.a = v.b) or v.c > 0", "not v.a > v.b",
        // iif: integer constants, nesting, inside arithmetic, text branches
        "iif(v.a > 0, v.b, 7) + iif(v.a < 0, 1, 2)", "iif(v.a > 0, 2, 3) * iif(v.b > 0, 4, 5)",
        "iif(v.a > 0, iif(v.b > 0, v.a, v.b), v.c * 2)", "2 * iif(v.a >= v.b, v.a, -v.b) - 1",
        "-iif(v.a > 0, 0, v.a) * v.b", "iif(v.a > v.b, 'more', 'less')", "iif(v.a, 1, 2)",
        "iif(v.a > 0, v.a > v.b, v.c < 0)", "iif(v.a > 0, v.b, 'none')",
    };
    // Each set fills a, b and c in this order. Some are chosen for their products: a * a * a with
    // -2097152, which is -2^21, is -2^63, the smallest 64-bit integer, and powers of 2^60 go far
    // beyond 64 bits. Others mix kinds or bring in NaN, zeros, Null and texts, where an error can
    // be the outcome both sides must share.
    const std::vector<std::vector<EvalValue>> sets = {
        {EvalValue::integer(12), EvalValue::integer(-3), EvalValue::integer(7)},
        {EvalValue::int32(12), EvalValue::int32(-3), EvalValue::int32(7)},
        {EvalValue::int32(2147483647), EvalValue::int32(2), EvalValue::int32(-2147483647)},
        {EvalValue::integer(12), EvalValue::real(-3.25), EvalValue::int32(7)},
        {EvalValue::integer(int64_t(1) << 52), EvalValue::integer(3), EvalValue::integer(-1)},
        {EvalValue::integer(int64_t(1) << 60), EvalValue::integer(3), EvalValue::integer(5)},
        {EvalValue::real(12.5), EvalValue::integer(12), EvalValue::real(7)},
        {EvalValue::real(std::nan("")), EvalValue::real(1), EvalValue::integer(1)},
        {EvalValue::integer(0), EvalValue::real(2.5), EvalValue::integer(-3)},
        {EvalValue::int32(0), EvalValue::int32(-5), EvalValue::real(0)},
        {EvalValue::integer(0), EvalValue::integer(-3000000000LL), EvalValue::int32(1)},
        {EvalValue::integer(-2097152), EvalValue::integer(-1), EvalValue::int32(0)},
        {EvalValue::text("12"), EvalValue::text("abc"), EvalValue::integer(7)},
        {EvalValue::boolean(true), EvalValue::integer(3), EvalValue::real(2)},
        {EvalValue::null(), EvalValue::real(2), EvalValue::integer(1)},
    };
    for (size_t s = 0; s < sets.size(); ++s) {
        // New evaluators for each set, so nothing chosen for the kinds of one set is carried over
        // to the next.
        tkelvoevaluator fast, tree;
        for (auto *ev : {&fast, &tree}) {
            const bool getters = ev == &tree;
            const char *names[] = {"a", "b", "c"};
            for (int i = 0; i < 3; ++i) {
                // A copy of the value, which the getter captures in turn, so it goes on giving the
                // right value after the loop has moved on.
                const EvalValue v = sets[s][size_t(i)];
                ev->addvariable(names[i], v, getters ? tidenvariable::Getter([v] { return v; }) : tidenvariable::Getter());
            }
        }
        for (const char *e : exprs) {
            SCOPED_TRACE(std::to_string(s) + ": " + e);
            fast.setexpression(e);
            tree.setexpression(e);
            expectSameOutcome(fast, tree);
        }
    }
}

// Random arithmetic, comparisons and iif over random mixes of kinds: the
// fast code gives what the operators give, the kind (32-bit or 64-bit
// integer, double, truth value) as well as the value, also when a kind mix
// changes between two evaluations of one text.
TEST(EvaluatorComponent, RandomFlatExpressionsMatchOperators)
{
    // The seed is fixed, so a failing expression comes up again on the next run.
    std::mt19937 rng(20261216);
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // The leaves mix variables with constants of different kinds and sizes. 3000000000 does not
    // fit in 32 bits, and 0.1 has no exact double.
    const char *const leaves[] = {"v.a", "v.b", "v.c", "0", "1", "7", "-3", "2.5", "100000", "3000000000", "0.1"};
    const char *const arith[] = {" + ", " - ", " * ", " / "};
    const char *const compare[] = {" = ", " <> ", " < ", " <= ", " > ", " >= "};
    // The two generators call each other and themselves, so both names have to exist before either
    // body is written.
    std::function<std::string(int)> number, truth;
    number = [&](int depth) -> std::string {
        // At depth 0 only a leaf is left to choose, which ends the recursion. Above it, two of six
        // draws give a leaf, two an operation, one a negation and one an iif. The parentheses
        // around an operation keep the drawn grouping.
        const int k = depth <= 0 ? 0 : pick(6);
        switch (k) {
        case 0: case 1: return leaves[pick(int(std::size(leaves)))];
        case 2: case 3: return "(" + number(depth - 1) + arith[pick(4)] + number(depth - 1) + ")";
        // This can put two minus signs in a row, which the grammar refuses. Such a text is still
        // of use: both evaluators must then report the same error.
        case 4: return "-" + number(depth - 1);
        default: return "iif(" + truth(depth - 1) + ", " + number(depth - 1) + ", " + number(depth - 1) + ")";
        }
    };
    truth = [&](int depth) -> std::string {
        // Even at depth 0 a truth value needs a comparison. Its two sides are then drawn with a
        // negative depth and become leaves.
        const int k = depth <= 0 ? 0 : pick(5);
        switch (k) {
        case 0: case 1: return number(depth - 1) + compare[pick(6)] + number(depth - 1);
        case 2: return "(" + truth(depth - 1) + (pick(2) ? " and " : " or ") + truth(depth - 1) + ")";
        case 3: return "not (" + truth(depth - 1) + ")";
        default: return "iif(" + truth(depth - 1) + ", " + truth(depth - 1) + ", " + truth(depth - 1) + ")";
        }
    };
    // The values lie at the edges of the kinds. -46341 squared is 2147488281, just above the
    // largest 32-bit integer 2147483647. The smallest one is written as a difference because its
    // digits alone do not fit in an int. -0.0 is there for the sign of zero results.
    const EvalValue values[] = {
        EvalValue::int32(0), EvalValue::int32(5), EvalValue::int32(-46341), EvalValue::int32(2147483647),
        EvalValue::int32(-2147483647 - 1), EvalValue::integer(0), EvalValue::integer(-9),
        EvalValue::integer(int64_t(1) << 40), EvalValue::integer(int64_t(1) << 53), EvalValue::real(0),
        EvalValue::real(-0.0), EvalValue::real(1.5), EvalValue::real(-1e300),
    };
    tkelvoevaluator fast, tree;
    const char *names[] = {"a", "b", "c"};
    std::vector<tidenvariable *> fastVars, treeVars;
    EvalValue current[3];
    for (int i = 0; i < 3; ++i) {
        fastVars.push_back(fast.addvariable(names[i], EvalValue::int32(1)));
        // The getters read the shared array each time they are called. Changing the array is thus
        // enough for this evaluator, while the fast one has to be given every value through
        // setvalue.
        treeVars.push_back(tree.addvariable(names[i], EvalValue::int32(1),
                                            tidenvariable::Getter([&current, i] { return current[i]; })));
    }
    for (int round = 0; round < 1500; ++round) {
        // Two of three texts are numeric with a depth of 1 to 4, the others truth values with a
        // depth of 1 to 3.
        const std::string text = pick(3) ? number(1 + pick(4)) : truth(1 + pick(3));
        fast.setexpression(QString::fromStdString(text));
        tree.setexpression(QString::fromStdString(text));
        // The text is set before this loop and not in it, so the later mixes meet whatever the
        // fast evaluator prepared for the first.
        for (int mix = 0; mix < 4; ++mix) {
            for (int i = 0; i < 3; ++i) {
                current[i] = values[pick(int(std::size(values)))];
                fastVars[size_t(i)]->setvalue(current[i]);
            }
            SCOPED_TRACE(text + " with " + describe(current[0]) + ", " + describe(current[1]) + ", "
                         + describe(current[2]));
            expectSameOutcome(fast, tree);
            // Stops at the first difference. The trace above names its text and values, which
            // further failures would only bury.
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// Integer variables on both sides of the largest magnitude under which the
// code skips its range checks: the kind (32-bit or 64-bit) and the value are
// the operators' on either side, for sums, products, negations, constants
// folded in and iif branches of different growth.
TEST(EvaluatorComponent, IntegerResultsAroundTheUncheckedRangeMatchOperators)
{
    const char *const exprs[] = {
        "v.a * v.a", "v.a * v.a + v.b", "v.a * v.b - 7", "-v.a * v.a", "v.a * 3 + v.a * v.a - 7",
        "v.a * v.a * v.a", "v.a + v.a + v.b", "(v.a - v.b) * 46341", "v.a * 1000000",
        "iif(v.a > 1000, v.a * v.a, v.b - 7)", "iif(v.a >= v.b, v.a + v.b, -v.a * 2)", "v.a * v.b >= 2147483647",
        "v.a * 2147483647", "2147483647 + v.a - v.b", "v.a * 0 - v.b * 0",
    };
    // The pivots lie where results leave 32 bits. 46340 squared is 2147395600 and fits, 46341
    // squared does not. 1290 cubed is 2146689000 and fits, 1291 cubed is 2151685171 and does not.
    // 1073741824 doubled is exactly one too many.
    const int64_t pivots[] = {0, 1, 1290, 1291, 46340, 46341, 1073741823, 1073741824, 2147483647, 2147483648LL};
    tkelvoevaluator fast, tree;
    EvalValue current[2];
    tidenvariable *fastVars[2];
    const char *names[] = {"a", "b"};
    for (int i = 0; i < 2; ++i) {
        fastVars[i] = fast.addvariable(names[i], EvalValue::int32(1));
        tree.addvariable(names[i], EvalValue::int32(1), tidenvariable::Getter([&current, i] { return current[i]; }));
    }
    for (const char *e : exprs) {
        fast.setexpression(e);
        tree.setexpression(e);
        for (const int64_t p : pivots)
            for (const int64_t a : {p - 1, p, p + 1, -p - 1, -p, -p + 1})
                for (const int64_t b : {int64_t(0), int64_t(-1), int64_t(2), a})
                    for (const bool wide : {false, true}) {
                        // The 32-bit kind is used only if both values fit in it; otherwise both
                        // become 64-bit integers. With the pivot 2147483647, the value one above
                        // it is such a case. The test also keeps the casts below from cutting a
                        // value off.
                        const bool fits = a >= -2147483648LL && a <= 2147483647 && b >= -2147483648LL
                                          && b <= 2147483647;
                        current[0] = wide || !fits ? EvalValue::integer(a) : EvalValue::int32(int32_t(a));
                        current[1] = wide || !fits ? EvalValue::integer(b) : EvalValue::int32(int32_t(b));
                        // The values are set through the pointers kept from addvariable, so no
                        // look-up by name takes part in this test.
                        fastVars[0]->setvalue(current[0]);
                        fastVars[1]->setvalue(current[1]);
                        SCOPED_TRACE(std::string(e) + " with " + describe(current[0]) + ", " + describe(current[1]));
                        expectSameOutcome(fast, tree);
                        if (::testing::Test::HasFailure())
                            return;
                    }
    }
}

// A table of rules, each evaluated by the fast code (plain variables set by
// name, as document lines set them) and by the operators' tree (the same
// values through getters): three times over with the row's values, then
// with the variables of other kinds, each time followed by the row's values
// again.
// The first run chooses a plan, the next ones start with it (and its
// kernel, for one operation of a variable), the change of kind makes the
// fast code choose again; each gives the tree's value and kind, or its
// error.
TEST(EvaluatorComponent, FastPathMatchesTheTreeRowByRow)
{
    // 2^53 is the point beyond which a double cannot hold every integer: 2^53 + 1 rounds to 2^53.
    // Comparing such integers as doubles would call different values equal.
    const int64_t big = int64_t(1) << 53;
    // The Empty value. It fills b in rows that do not use it, and in some rows it stands for a
    // variable that was never given a value.
    const EvalValue unset;
    struct Row {
        const char *expr;
        EvalValue a, b;
    };
    // Many rows sit just beside a limit. 94906265 * 94906266 is 9007199231156490, a little below
    // 2^53. For v.a * 3 + v.a * v.a - 7 with 46340 the sum is 139020 + 2147395600 - 7 =
    // 2147534613, past 32 bits although the square alone still fits. 3037000500 squared is past 64
    // bits.
    const Row rows[] = {
        // integer overflow edges: 32 bits, 2^53, 64 bits
        {"v.a + v.b", EvalValue::int32(2147483647), EvalValue::int32(1)},
        {"v.a - v.b", EvalValue::int32(-2147483647 - 1), EvalValue::int32(1)},
        {"v.a * 2", EvalValue::int32(1073741824), unset},
        {"-v.a", EvalValue::int32(-2147483647 - 1), unset},
        {"v.a * v.b", EvalValue::integer(94906265), EvalValue::integer(94906266)},
        {"v.a + 1", EvalValue::integer(big - 2), unset},
        {"v.a + 1", EvalValue::integer(big - 1), unset},
        {"v.a + 1", EvalValue::integer(big), unset},
        {"v.a * v.b", EvalValue::integer(INT64_MAX), EvalValue::integer(2)},
        {"v.a - v.b", EvalValue::integer(INT64_MIN), EvalValue::integer(1)},
        {"v.a * 3 + v.a * v.a - 7", EvalValue::integer(46340), unset},
        {"v.a * 3 + v.a * v.a - 7", EvalValue::integer(3037000500LL), unset},
        {"v.a * v.b + 1", EvalValue::integer(big / 2), EvalValue::real(2)},
        // integer code long enough to need many steps and constants
        {"v.a * 2 + v.a * 3 + v.a * 4 + v.a * 5 + v.a * 6 + v.a * 7 + v.a * 8 + v.a * 9 - v.b",
         EvalValue::int32(-11), EvalValue::integer(4)},
        {"v.a * v.b - v.a * v.b + v.a * v.b - v.b * v.a + v.a * v.a - v.b * v.b + v.a * v.b - v.b",
         EvalValue::int32(12), EvalValue::int32(-5)},
        {"-(v.a - v.b) * (v.b - v.a) * (v.a + v.b)", EvalValue::integer(3), EvalValue::integer(-4)},
        {"v.a * 3 - v.b * v.b", EvalValue::int32(7), EvalValue::int32(-2)},
        {"v.a - v.b * (v.b - v.a)", EvalValue::integer(7), EvalValue::integer(-2)},
        // integer iif: its condition (with "and") decides
        {"iif(v.a > 0 and v.b > 0, v.a * 2, v.b + 1)", EvalValue::int32(3), EvalValue::int32(-4)},
        {"iif(v.a > 0, v.a * 2, v.b + 1)", EvalValue::int32(-3), EvalValue::integer(4)},
        // division by zero, of integers and of doubles
        {"v.a / v.b", EvalValue::int32(5), EvalValue::int32(0)},
        {"v.a / 0", EvalValue::real(2.5), unset},
        {"v.a / v.b", EvalValue::real(0), EvalValue::real(0)},
        {"v.a / v.b", EvalValue::real(-1), EvalValue::integer(0)},
        {"v.a / v.b * 2.5", EvalValue::real(1), EvalValue::real(-0.0)},
        {"v.a / 4", EvalValue::integer(10), unset},
        // comparisons of integers with doubles, and of doubles
        {"v.a >= 100", EvalValue::integer(100), unset},
        {"v.a >= 100", EvalValue::int32(99), unset},
        {"v.a >= 100", EvalValue::real(99.999), unset},
        {"v.a >= 100", EvalValue::integer(big + 1), unset},
        {"v.a > v.b", EvalValue::integer(3), EvalValue::real(2.5)},
        {"v.a = v.b", EvalValue::integer(big + 1), EvalValue::integer(big)},
        {"v.a = v.b", EvalValue::integer(big), EvalValue::real(9007199254740992.0)},
        // beyond 2^53 both: equal as doubles, not as integers
        {"v.a = v.b", EvalValue::integer(big + 3), EvalValue::integer(big + 4)},
        {"v.a >= v.b", EvalValue::integer(big + 3), EvalValue::integer(big + 4)},
        {"v.a < 2.5", EvalValue::int32(2), unset},
        {"v.a <> v.b", EvalValue::real(std::nan("")), EvalValue::real(std::nan(""))},
        {"v.a = v.b", EvalValue::real(std::nan("")), EvalValue::real(std::nan(""))},
        {"v.a <= v.a", EvalValue::real(-0.0), unset},
        {"v.a = 0", EvalValue::real(-0.0), unset},
        {"v.b > v.a", EvalValue::int32(7), EvalValue::integer(7)},
        {"v.a * v.a", EvalValue::real(-1.5), unset},
        {"v.a - 0.5", EvalValue::int32(3), unset},
        // texts, truth values, dates and amounts
        {"v.a >= 100", EvalValue::text("150"), unset},
        {"v.a + v.b", EvalValue::text("ab"), EvalValue::text("cd")},
        {"v.a * 2", EvalValue::text("x"), unset},
        {"v.a > v.b", EvalValue::text("b"), EvalValue::text("a")},
        {"v.a + 1", EvalValue::boolean(true), unset},
        {"v.a >= 1", EvalValue::boolean(true), unset},
        {"v.a + 1", EvalValue::date(45000.5), unset},
        {"v.a >= 100", EvalValue::currency(100), unset},
        {"v.a * 0.9", EvalValue::currency(12.5), unset},
        // Null and variables never given a value
        {"v.a >= 100", EvalValue::null(), unset},
        {"v.a + 1", unset, unset},
        {"v.a * v.b", EvalValue::null(), EvalValue::real(2)},
        {"v.a = v.b", unset, unset},
        // iif with each kind of branch
        {"iif(v.a > 10, v.b * 0.9, v.b)", EvalValue::real(12), EvalValue::real(100)},
        {"iif(v.a > 10, v.b * 0.9, v.b)", EvalValue::integer(3), EvalValue::real(100)},
        {"iif(v.a > 10, v.a * v.b * 0.9, v.a * v.b)", EvalValue::integer(11), EvalValue::real(2.5)},
        {"iif(v.a > 10, v.a * v.b, v.b)", EvalValue::int32(11), EvalValue::int32(5)},
        {"iif(v.a > 10, v.b, 2.5)", EvalValue::int32(3), EvalValue::int32(4)},
        {"iif(v.a > 10, 'more', 'less')", EvalValue::int32(11), unset},
        {"iif(v.a > 10, v.a > v.b, v.b < 0)", EvalValue::real(3), EvalValue::real(-1)},
        {"iif(v.a > 10, v.b, 'none')", EvalValue::int32(3), EvalValue::int32(4)},
        {"iif(v.a > 10, Null, v.b)", EvalValue::int32(11), EvalValue::real(1)},
        {"iif(v.a, 1, 2)", EvalValue::boolean(true), unset},
        {"iif(v.a >= 0, v.b / 0, v.b)", EvalValue::real(1), EvalValue::int32(6)},
        {"iif(v.a > 10, v.b, v.b * 2)", EvalValue::text("x"), EvalValue::int32(1)},
        {"iif(v.a >= 0, v.b / v.a, v.b)", EvalValue::real(0), EvalValue::real(3)},
        {"iif(v.a < v.b, 0.5, v.b - 1.5)", EvalValue::real(1), EvalValue::real(2)},
        {"iif(v.a < v.b, 0.5, v.b - 1.5)", EvalValue::real(2), EvalValue::integer(2)},
        {"iif(v.a <> v.b, v.a * 2.5, 1.5)", EvalValue::real(std::nan("")), EvalValue::real(1)},
        {"iif(v.a = v.b, v.a + 0.5, v.b * -1.0)", EvalValue::real(0), EvalValue::real(-0.0)},
        {"iif(v.a > 0, -v.b, v.b * 2)", EvalValue::real(1), EvalValue::real(4)},
        // two operations in a row: a product, then a constant or a comparison
        {"v.a / v.b + 1", EvalValue::real(1), EvalValue::real(0)},
        {"(v.a - v.b) / v.b", EvalValue::real(1), EvalValue::real(0)},
        {"(v.a - v.b) / v.a", EvalValue::real(-2), EvalValue::integer(3)},
        {"v.a * v.b >= 100", EvalValue::integer(10), EvalValue::real(10)},
        {"v.a * v.b < 100", EvalValue::real(std::nan("")), EvalValue::real(10)},
        {"v.a * 0.5 - v.b", EvalValue::int32(-3), EvalValue::real(-1.5)},
    };
    // Between the row's runs: a double and a 32-bit integer, then two 64-bit
    // integers (whose plan then meets the row's values).
    const EvalValue other[2][2] = {{EvalValue::real(7.5), EvalValue::int32(3)},
                                   {EvalValue::integer(5), EvalValue::integer(6)}};
    tkelvoevaluator fast, tree;
    EvalValue current[2];
    const QString names[2] = {QStringLiteral("a"), QStringLiteral("b")};
    for (int i = 0; i < 2; ++i) {
        fast.addvariable(names[i], EvalValue::int32(0));
        tree.addvariable(names[i], EvalValue::int32(0), tidenvariable::Getter([&current, i] { return current[i]; }));
    }
    // Each text is set once and then evaluated seven times, so the later runs use what the earlier
    // ones have prepared. The variables stay the same for all rows, and the next row thus begins
    // with the kinds of the row before.
    for (const Row &row : rows) {
        fast.setexpression(row.expr);
        tree.setexpression(row.expr);
        for (int run = 0; run < 7; ++run) {
            // Runs 0 to 2, 4 and 6 use the row's values, run 3 the double with the 32-bit integer,
            // and run 5 the two 64-bit integers. Each change of kind is so followed by a change
            // back.
            const EvalValue *set = run == 3 ? other[0] : run == 5 ? other[1] : nullptr;
            current[0] = set ? set[0] : row.a;
            current[1] = set ? set[1] : row.b;
            // Both variables are set in each run, also where the text uses one of them, so no
            // value from the row before can remain. Setting by name is part of what is tested
            // here.
            fast.setvariable(names[0], current[0]);
            fast.setvariable(names[1], current[1]);
            SCOPED_TRACE(std::string(row.expr) + " run " + std::to_string(run) + " with " + describe(current[0])
                         + ", " + describe(current[1]));
            expectSameOutcome(fast, tree);
        }
    }
}

// Integer variables around the largest magnitude under which the code skips
// its range checks, their kinds the same from one evaluation to the next
// (so that the plan made for them runs, its kernel too, and meets values
// on both sides of that magnitude): the operators' kind and value.
TEST(EvaluatorComponent, IntegerPlanOfUnchangedKindsAroundItsSafeMagnitudeMatchesOperators)
{
    const char *const exprs[] = {
        "v.a * v.a", "v.a * v.a + v.b", "v.a * 3 + v.a * v.a - 7", "-v.a * v.a", "(v.a - v.b) * 46341",
        "v.a * 1000000", "v.a + v.a - v.b", "v.b - v.a * v.a", "2147483647 - v.a * v.b",
    };
    // 2147 and 2148 belong to the product with 1000000: 2147000000 still fits in 32 bits and
    // 2148000000 does not. The other pivots do the same for squares, cubes and sums.
    const int64_t pivots[] = {0, 1, 1290, 1291, 2147, 2148, 46340, 46341, 1073741823, 1073741824};
    tkelvoevaluator fast, tree;
    EvalValue current[2];
    tidenvariable *fastVars[2];
    const char *names[] = {"a", "b"};
    for (int i = 0; i < 2; ++i) {
        fastVars[i] = fast.addvariable(names[i], EvalValue::int32(1));
        tree.addvariable(names[i], EvalValue::int32(1), tidenvariable::Getter([&current, i] { return current[i]; }));
    }
    for (const char *e : exprs) {
        fast.setexpression(e);
        tree.setexpression(e);
        // The kind is the outermost loop, so all pivots and signs run through one after the other
        // with unchanged kinds. Moving it inwards would make the kinds change between evaluations,
        // and a plan once made would no longer meet values on both sides of its limit.
        for (const bool wide : {false, true})
            for (const int64_t p : pivots)
                for (const int64_t a : {p - 1, p, p + 1, -p - 1, -p, -p + 1})
                    for (const int64_t b : {int64_t(0), int64_t(-1), int64_t(3)}) {
                        current[0] = wide ? EvalValue::integer(a) : EvalValue::int32(int32_t(a));
                        // No test of the range is needed before these casts: the largest magnitude
                        // here is 1073741825, which fits in 32 bits.
                        current[1] = wide ? EvalValue::integer(b) : EvalValue::int32(int32_t(b));
                        fastVars[0]->setvalue(current[0]);
                        fastVars[1]->setvalue(current[1]);
                        SCOPED_TRACE(std::string(e) + " with " + describe(current[0]) + ", " + describe(current[1]));
                        expectSameOutcome(fast, tree);
                        if (::testing::Test::HasFailure())
                            return;
                    }
    }
}

// Setting by name finds each of many names again, also after the names it
// remembered last were pushed out by others.
TEST(EvaluatorComponent, SettingByNameFindsEveryName)
{
    tkelvoevaluator ev;
    // The names x0 to x11 include x1, x10 and x11, so a look-up that compared only the beginning
    // of a name would mix them up.
    const int n = 12;
    for (int i = 0; i < n; ++i)
        ev.addvariable(QStringLiteral("x%1").arg(i), EvalValue::integer(0));
    // Three rounds over all the names, written with a capital X although they were declared with a
    // small one. By the time a name comes round again, eleven others have been set in between.
    for (int round = 1; round <= 3; ++round)
        for (int i = 0; i < n; ++i)
            ev.setvariable(QStringLiteral("X%1").arg(i), EvalValue::integer(round * 100 + i));
    // The third round wrote 300 + i, so x11 must read 311. An older number would mean a write that
    // was lost, and another name's number a write to the wrong variable.
    for (int i = 0; i < n; ++i) {
        ev.setexpression(QStringLiteral("v.x%1").arg(i));
        ev.evaluate();
        EXPECT_EQ(describe(ev.evalresult()), describe(EvalValue::integer(300 + i))) << i;
    }
}
