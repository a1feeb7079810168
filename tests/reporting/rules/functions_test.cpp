// The built-in functions, one table per family. Each case is an expression
// and either the value it gives ("kind:payload") or the first line of the
// error report ("error:...").
#include "reporting/rules/evalformat.h"
#include "reporting/rules/kelvoengtexts.h"
#include "reporting/rules/kelvoevaluator.h"
#include "reporting/rules/kelvofunctions.h"
#include "tests/reporting/rules/rulestestutil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

using namespace rules;
using namespace rulestest;

namespace {

// One table row. Both members point at string literals, so a table owns nothing and can be a plain
// const array.
struct Case {
    const char *expr;
    // Compared in full with what outcome() returns, so the kind number counts as much as the text:
    // UpperCase('abc') must give kind 8, while Left('abc', 2) must give kind 256.
    const char *want;
};

// Folds a value or a failure into one string so that both fit the same table column. Only
// EvalError is turned into text; another exception leaves the function and fails the test.
std::string outcome(tkelvoevaluator &ev, const QString &expr)
{
    // Stands before the try, so an EvalError raised while the text is being set would not become
    // an "error:" result.
    ev.setexpression(expr);
    try {
        ev.evaluate();
    } catch (const EvalError &e) {
        // A report can go on after its first line with token, line, position and expression.
        // Cutting at the first CR LF leaves just the message, so "x too small\r\ntoken: ..."
        // becomes "error:x too small"; a message without CR LF is kept whole.
        return "error:" + e.message().section("\r\n", 0, 0).toStdString();
    }
    // Reached only when evaluate() did not throw, so the result of an earlier row is not taken for
    // that of a failed one.
    return describe(ev.evalresult());
}

// All rows share one evaluator and run in order, so a row that ends in an error must leave it
// usable for the next. The check does not stop at a mismatch, and the remaining rows still run.
void runTable(tkelvoevaluator &ev, const Case *cases, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        // Adds the expression to the failure message; without it a mismatch would show two results
        // but not the row they came from.
        SCOPED_TRACE(cases[i].expr);
        EXPECT_EQ(outcome(ev, QString::fromUtf8(cases[i].expr)), cases[i].want);
    }
}

// Takes the row count from the array type, so rows can be added without a count to keep in step.
// It needs a real array; a pointer has to go through the overload with three arguments.
template<size_t N>
void runTable(tkelvoevaluator &ev, const Case (&cases)[N])
{
    runTable(ev, cases, N);
}

}  // namespace

// Null is taken as empty text by UpperCase, Trim, Length and Pos, but Left rejects it. Positions
// count from 1, and Pos gives 0 for no match. Pos heeds case while ReplaceStr does not: 'x'
// replaces the 'X' in 'aXa'. ReplaceStr does not rescan what it has inserted, so 'aaa' with 'a'
// replaced by 'aa' ends at six letters.
TEST(TextFunctions, Table)
{
    tkelvoevaluator ev;
    // Reached as v.n in the last row, which shows that a Null from a variable acts like the
    // literal Null.
    ev.addvariable("n", EvalValue::null());
    // Argument checks can depend on earlier arguments: SubStr('abc', 0, 'x') gives empty text
    // because index 0 settles the result before the count is looked at, while index 1 makes the
    // same 'x' a type error. A count past the end is cut to what is there, so SubStr('abc', 2, 99)
    // gives bc.
    const Case cases[] = {
        {"UpperCase('abc')", "8:ABC"},
        {"UpperCase(Null)", "8:"},
        {"LowerCase('ÄBC')", "8:äbc"},
        {"UpperCase(1)", "error:Type conversion error 'UpperCase'"},
        {"Trim(Null)", "256:"},
        {"Trim(#9' a b '#13#10)", "256:a b"},
        {"Length(Null)", "3:0"},
        {"Length('abcd')", "3:4"},
        {"Pos(Null, 'abc')", "3:0"},
        {"Pos('', 'abc')", "3:0"},
        {"Pos('b', 'ABC')", "3:0"},
        {"Pos('c', 'abcabc')", "3:3"},
        {"Left(Null, 2)", "error:Type conversion error 'Left'"},
        {"Left('abc', 5)", "256:abc"},
        {"Left('abc', 0)", "256:"},
        {"Left('abc', -1)", "256:"},
        {"Left('abc', 1.5)", "error:Type conversion error 'Left'"},
        {"Left('abc', 2)", "256:ab"},
        {"Right('abc', 5)", "256:abc"},
        {"Right('abc', 2)", "256:bc"},
        {"Right('abc', 0)", "256:"},
        {"Left('abc', 1)", "256:a"},
        {"Right('abc', 1)", "256:c"},
        {"Trim('')", "256:"},
        {"Trim(' ')", "256:"},
        {"SubStr('abcdef', 3, 2)", "256:cd"},
        {"SubStr('abc', 0, 'x')", "256:"},
        {"SubStr('abc', 5, 2)", "256:"},
        {"SubStr('abc', 2, 99)", "256:bc"},
        {"SubStr('abc', 1, 'x')", "error:Type conversion error 'SubStr'"},
        {"ReplaceStr('aXa', 'x', 'yy')", "256:ayya"},
        {"ReplaceStr('abc', '', 'z')", "256:abc"},
        {"ReplaceStr(1, 'a', 'b')", "error:Type conversion error 'ReplaceStr'"},
        {"ReplaceStr('abc', 1, 'b')", "error:Type conversion error 'ReplaceStr'"},
        {"ReplaceStr('abc', 'c', 1)", "error:Type conversion error 'ReplaceStr'"},
        {"Pos('a', 1)", "error:Type conversion error 'Pos'"},
        {"Pos(1, 'a1')", "error:Type conversion error 'Pos'"},
        {"ReplaceStr('aaa', 'a', 'aa')", "256:aaaaaa"},
        {"StringToBin('')", "0:"},
        {"StringToBin('AB')", "8209:4142"},
        {"Length(v.n)", "3:0"},
    };
    runTable(ev, cases);
}

// Two roundings live side by side. RoundToInteger takes halves to the even neighbour (2.5 to 2,
// 3.5 to 4), while Round goes away from zero, to a multiple given by its second argument.
// Round(1.005, 0.01) works on 10050 with multiple 100: the remainder 50 is half of it, so the
// value goes up to 10100, which is 1.01. Mod and Div first round their operands to whole numbers,
// halves to even: Mod(7.5, 2) is 8 mod 2, so 0, and a divisor of 0.4 becomes 0 and raises the
// division error.
TEST(NumberFunctions, Table)
{
    // No variables are needed here, since the rows use literals and nested calls.
    tkelvoevaluator ev;
    // In a FormatNum mask the commas stand where they are written, and surplus digits go in front
    // ungrouped: 1234567 under '#,##0.00' gives 1234,567.00. A leading l with a character puts
    // that character in place of leading zeros, separators included: 1234.5 under 'l*0,000,000.00'
    // is first 0,001,234.50, then ****1,234.50. A colon sets the decimals without writing a point.
    // Int cuts towards zero and keeps the low 32 bits: 5000000000 less 4294967296 is 705032704.
    // CompareValue ignores the sign of its tolerance, so 1 and 1.4 are equal within -0.5.
    const Case cases[] = {
        {"MAX(2, 2)", "5:2"},
        {"MIN(2, 1)", "5:1"},
        {"MIN(1, 2)", "5:1"},
        {"MAX(True, 1)", "error:Type conversion error 'MAX'"},
        {"MAX(1, True)", "error:Type conversion error 'MAX'"},
        {"MIN(True, 1)", "error:Type conversion error 'MIN'"},
        {"MIN(1, True)", "error:Type conversion error 'MIN'"},
        {"SIN(0)", "5:0"},
        {"ABS(-2.5)", "5:2.5"},
        {"SQRT(16)", "5:4"},
        {"SQRT(-1)", "error:Invalid operation"},
        {"RoundToInteger(2.5)", "20:2"},
        {"RoundToInteger(3.5)", "20:4"},
        {"RoundToInteger(-2.5)", "20:-2"},
        {"Round(2.5, 1)", "5:3"},
        {"Round(-2.5, 1)", "5:-3"},
        {"Round(1234.5678, 100)", "5:1200"},
        {"Round(1250, 100)", "5:1300"},
        {"Round(-1250, 100)", "5:-1300"},
        {"Round(2.345, 0.01)", "5:2.35"},
        {"Round(1.005, 0.01)", "5:1.01"},
        {"Round(1234, 50)", "5:1250"},
        {"Round(7.77, 0)", "5:7.77"},
        {"Round(1.23456, -5)", "5:1.2346"},
        {"CompareValue(1, 1.05, 0.1)", "3:0"},
        {"CompareValue(1, 1.1, 0.1)", "3:-1"},
        {"CompareValue(5, 5, 0)", "3:1"},
        {"Int(-3.7)", "3:-3"},
        {"Int(RoundToInteger(2))", "error:Type conversion error 'Int'"},
        {"Int(True)", "error:Type conversion error 'Int'"},
        {"Mod(7, -2)", "3:1"},
        {"Mod(-7, 2)", "3:-1"},
        {"Div(-7, 2)", "3:-3"},
        {"Mod(7.5, 2)", "3:0"},
        {"Div(7, 0)", "error:Division by zero"},
        {"Mod(True, 2)", "error:Type conversion error 'MOD'"},
        {"Div('x', 2)", "error:Type conversion error"},
        {"Str(Null)", "256:"},
        {"Str(12.5)", "256:12.5"},
        {"Str(7)", "256:7"},
        {"Val('12.5')", "5:12.5"},
        {"Val('')", "error:Type conversion error 'Val'"},
        {"Val('1,5')", "error:Type conversion error 'Val'"},
        {"Val(Null)", "error:Type conversion error 'Val'"},
        {"Val(3)", "5:3"},
        {"IsInteger(Null)", "11:false"},
        {"IsInteger(' -12')", "11:true"},
        {"IsInteger('$1F')", "11:true"},
        {"IsInteger('1.5')", "11:false"},
        {"IsInteger(5)", "error:Type conversion error 'IsInteger'"},
        {"IsNumeric(Null)", "11:false"},
        {"IsNumeric('1.5e3')", "11:true"},
        {"IsNumeric('abc')", "11:false"},
        {"IsNumeric(1)", "error:Type conversion error 'IsNumeric'"},
        {"FormatNum('##,##,##,##0.00', 1234567.891)", "256:12,34,567.89"},
        {"FormatNum('#,##0.00', 0.5)", "256:0.50"},
        {"FormatNum('00000.00', 123)", "256:00123.00"},
        {"FormatNum('#,##0', 1234.6)", "256:1,235"},
        {"FormatNum('#,##0:00', 12.5)", "256:1250"},
        {"FormatNum('lx#####0.00', 5)", "256:5.00"},
        {"FormatNum('lx00000.00', 5)", "256:xxxx5.00"},
        {"FormatNum('#,##0.00', -1234.5)", "256:-1,234.50"},
        {"FormatNum('#,##0.00', Null)", "256:0.00"},
        {"FormatNum('#,##0.00', 1234567)", "256:1234,567.00"},
        {"FormatNum('##,##,##,##0.00', 1234567)", "256:12,34,567.00"},
        {"FormatNum('#,##0.00', -0.001)", "256:-0.00"},
        {"FormatNum('0000', 45)", "256:0045"},
        {"FormatNum('0000', 5)", "256:0005"},
        {"FormatNum('#,##0.##', 1234.56)", "256:1,234.6"},
        {"FormatNum('#,##0.##', 1234)", "256:1,234"},
        {"FormatNum('t''#,##0.00', 1234.5)", "256:1'234.50"},
        {"FormatNum('d,#0.00', 12.5)", "256:12,50"},
        {"FormatNum(5, 1)", "error:Type conversion error 'FormatNum'"},
        {"NumToText(21)", "8:Twenty-One"},
        {"NumToText(1234.5)", "8:One Thousand Two Hundred Thirty-Four and Five"},
        // worked by hand: scaled to 4 decimals, the remainder against half the multiple
        {"Round(0.125, 0.01)", "5:0.13"},
        {"Round(-0.125, 0.01)", "5:-0.13"},
        {"Round(99999.995, 0.01)", "5:100000"},
        {"Round(2.675, 0.01)", "5:2.68"},
        {"Round(1.45, 0.1)", "5:1.5"},
        {"Round(17, 5)", "5:15"},
        {"Round(12.5, 5)", "5:15"},
        {"Round(1, 3)", "5:0"},
        {"Round(2, 3)", "5:3"},
        {"Round(0.375, 0.25)", "5:0.5"},
        {"Round(0.3, 0.25)", "5:0.25"},
        {"Round(1234.5678, 0.01)", "5:1234.57"},
        {"Round(Null, 1)", "error:Type conversion error 'Round'"},
        // a number is a numeric kind, or any value equal to 0
        {"ABS(False)", "5:0"},
        {"ABS('0')", "5:0"},
        {"ABS(FloatToDateTime(0))", "5:0"},
        {"ABS(True)", "error:Type conversion error 'ABS'"},
        {"ABS('1')", "error:Type conversion error 'ABS'"},
        {"ABS('x')", "error:Type conversion error"},
        {"ABS(FloatToDateTime(1))", "error:Type conversion error 'ABS'"},
        {"ABS(Null)", "error:Type conversion error 'ABS'"},
        {"ABS(StringToBin(''))", "error:Type conversion error 'ABS'"},
        {"ABS(StringToBin('AB'))", "error:Type conversion error 'ABS'"},
        {"Int(5000000000.7)", "3:705032704"},
        {"Int(5)", "error:Type conversion error 'Int'"},
        {"Int(Length('abc'))", "3:3"},
        {"Int(FloatToDateTime(45366.75))", "3:45366"},
        {"CompareValue(1, 1.4, -0.5)", "3:0"},
        {"CompareValue(2, 1, 0)", "3:1"},
        {"Div(6.5, 2)", "3:3"},
        {"Div(7.5, 2)", "3:4"},
        {"Mod(-7, -2)", "3:-1"},
        {"Mod(7, 0.4)", "error:Division by zero"},
        {"Div(7, False)", "error:Division by zero"},
        {"Mod('0', 2)", "3:0"},
        {"Val(True)", "5:-1"},
        {"IsInteger('2147483648')", "11:false"},
        {"IsInteger('-2147483648')", "11:true"},
        {"IsInteger('0x1F')", "11:true"},
        {"IsInteger('')", "11:false"},
        {"FormatNum('l*0,000,000.00', 1234.5)", "256:****1,234.50"},
        {"FormatNum('l*0000000.00', 1234.5)", "256:***1234.50"},
        {"FormatNum('l*#,###,##0.00', 1234.5)", "256:1,234.50"},
        {"FormatNum('#,##0:00', 1234.5)", "256:1,23450"},
        {"FormatNum('#,#,#0', 1234567)", "256:1234,5,67"},
        {"FormatNum('#,##0.00', 999.999)", "256:1,000.00"},
        {"FormatNum('#,##0.', 12.7)", "256:13"},
        {"FormatNum('', 12.7)", "256:13"},
        {"FormatNum('#.##', 0.5)", "256:.5"},
        {"FormatNum('.00', 0.5)", "256:.50"},
        {"FormatNum('00000l', 5)", "256:00005"},
        {"FormatNum('0.00', 0)", "256:0.00"},
        {"FormatNum('#,##0', -0.4)", "256:-0"},
        {"FormatNum('0.00', False)", "256:0.00"},
        {"FormatNum('0.00', True)", "error:Type conversion error 'FormatNum'"},
        {"FormatNum(Null, 5)", "error:Type conversion error 'FormatNum'"},
        {"NumToText(1234567.8912)", "8:One Million Two Hundred Thirty-Four Thousand Five Hundred Sixty-Seven and "
                                    "Eight Thousand Nine Hundred Twelve"},
        {"NumToText(0.5)", "8:Zero and Five"},
        {"NumToText(-5)", "8:"},
        {"NumToText(7.00005)", "8:Seven"},
        {"NumToText(False)", "8:Zero"},
        {"NumToText(True)", "error:Type conversion error 'NumToText'"},
        {"NumToText(100000)", "8:One Hundred Thousand"},
        {"NumToText(2001000)", "8:Two Million One Thousand"},
        {"NumToText(1000000005)", "8:One Billion Five"},
    };
    runTable(ev, cases);
}

// Calls the spelling functions directly, first on whole numbers and then on amounts. Strings are
// compared exactly, blanks included: Indonesian 1000 is expected with a blank at its end, 1000005
// without one.
TEST(NumberToWords, EnglishAndIndonesian)
{
    const struct {
        // Needs 64 bits, because the rows with five billion and three trillion do not fit in 32.
        int64_t n;
        const char *en;
        const char *id;
    } cases[] = {
        {0, "Zero", "Nol"},
        {11, "Eleven", "Sebelas"},
        {18, "Eightteen", "Delapanbelas"},
        {21, "Twenty-One", "Dua Puluh Satu"},
        {45, "Forty-Five", "Empat Puluh Lima"},
        {70, "Seventy", "Tujuh Puluh"},
        {99, "Ninety-Nine", "Sembilan Puluh Sembilan"},
        {1000, "One Thousand", "Seribu "},
        {1500, "One Thousand Five Hundred", "Seribu Lima Ratus "},
        {2500, "Two Thousand Five Hundred", "Dua Ribu Lima Ratus "},
        {1000005, "One Million Five", "Satu Juta Lima"},
        {5000000000LL, "Five Billion", "Lima Milyar"},
        {3000000000000LL, "Three Trilliun", "Tiga Trilyun"},
        {-1, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(numtowords(c.n).toStdString(), c.en);
        // Has its own function and so does not depend on the engine language, unlike spellamount
        // further down. A negative number gives empty text in both languages.
        EXPECT_EQ(numtowordsid(c.n).toStdString(), c.id);
    }
    // The fraction is read as a number of its own, so .25 becomes Twenty-Five. The word that joins
    // it to the whole part follows the language: "and" in English, "Koma" in Indonesian.
    const struct {
        double amount;
        const char *lang;
        const char *words;
    } amounts[] = {
        {1234.5, "en", "One Thousand Two Hundred Thirty-Four and Five"},
        {1234.5, "id", "Seribu Dua Ratus Tiga Puluh Empat Koma Lima"},
        {12.05, "en", "Twelve and Five"},
        {12.25, "en", "Twelve and Twenty-Five"},
        {-7.5, "en", " and Five"},
        {3000000000.0, "en", "Three Billion"},
    };
    for (const auto &a : amounts) {
        SCOPED_TRACE(a.amount);
        // The language is a setting of the engine, not an argument of spellamount, so it has to be
        // set before each row is spelled; the second row switches to Indonesian and the third back
        // to English.
        setenginelanguage(a.lang);
        // The amount passes through a currency value, and its raw form is what spellamount takes.
        // For -7.5 the negative whole part gives no words, as with -1 in the first table, and just
        // the fraction follows.
        EXPECT_EQ(spellamount(EvalValue::currency(a.amount).rawCurrency()).toStdString(), a.words);
    }
    // The setting outlives this test, and the NumToText rows expect English words whatever ran
    // before them.
    setenginelanguage("en");
}

// A date is a day number with the time as its fraction: 0.25 is 30-12-1899 06:00. Before that day
// the whole part is negative but the fraction still runs forward, so 29-12-1899 06:00 is -1.25 and
// not -0.75. Time has day number 0, which is why Day(Time) gives 30.
TEST(DateFunctions, Table)
{
    tkelvoevaluator ev;
    // 1 January 2024 is day 45292; it was a Monday.
    ev.addvariable("jan1", EvalValue::date(45292 + 10.0 / 24));
    // 23 hours after jan1: the calendar date changes, but no full day has passed, so DaysBetween
    // gives 0.
    ev.addvariable("jan2", EvalValue::date(45293 + 9.0 / 24));
    // Exactly 24 hours after jan1, the smallest gap that counts as a day. The row with the
    // arguments swapped gives 1 as well, so their order does not matter.
    ev.addvariable("jan2b", EvalValue::date(45293 + 10.0 / 24));
    ev.addvariable("d", EvalValue::date(45366 + 0.5 + 5.0 / 1440));  // 15 March 2024 12:05
    // A year of 365 days, 1 January 2023 to 1 January 2024, counts as 0 in YearsBetween, while the
    // 366 days of 2024 count as 1. DayOfWeek runs from Monday as 1 to Sunday as 7. Day takes a
    // plain number, but Month and Year insist on a date. FormatStr chooses by the kind of value:
    // 3.0 follows the mask '0.00', the whole number 3 does not. Mask sections are for positive,
    // negative and zero, and the choice looks at the rounded value, so -0.001 under
    // '0.00;(0.00);nil' gives nil.
    const Case cases[] = {
        {"DaysBetween(v.jan1, v.jan2)", "3:0"},
        {"DaysBetween(v.jan1, v.jan2b)", "3:1"},
        {"DaysBetween(v.jan2b, v.jan1)", "3:1"},
        // before the base date the time of day counts from the other side
        {"DaysBetween(FloatToDateTime(-1.25), FloatToDateTime(0.5))", "3:1"},
        {"DaysBetween(FloatToDateTime(0.5), FloatToDateTime(-2.25))", "3:2"},
        {"DaysBetween(FloatToDateTime(-1), FloatToDateTime(-3.25))", "3:2"},
        {"DaysBetween(FloatToDateTime(0), FloatToDateTime(2.25))", "3:2"},
        {"DaysBetween(FloatToDateTime(-2.25), FloatToDateTime(0))", "3:2"},
        {"DaysBetween(FloatToDateTime(0.25), FloatToDateTime(-1))", "3:1"},
        {"DaysBetween(FloatToDateTime(-1.75), FloatToDateTime(0.5))", "3:1"},
        {"MonthsBetween(FloatToDateTime(45292), FloatToDateTime(45322))", "3:0"},
        {"MonthsBetween(FloatToDateTime(45292), FloatToDateTime(45352))", "3:1"},
        {"YearsBetween(FloatToDateTime(45292), FloatToDateTime(45658))", "3:1"},
        {"YearsBetween(FloatToDateTime(44927), FloatToDateTime(45292))", "3:0"},
        {"DaysBetween(45292, 45293)", "error:Type conversion error 'DaysBetween'"},
        {"DayOfWeek(v.jan1)", "18:1"},
        {"DayOfWeek(FloatToDateTime(45298))", "18:7"},
        {"Month(v.d)", "18:3"},
        {"Year(v.d)", "18:2024"},
        {"Month(45292)", "error:Type conversion error 'Month'"},
        {"Year(45292)", "error:Type conversion error 'Year'"},
        {"Day(45292)", "3:1"},
        {"Day(v.d)", "3:15"},
        {"Day(Time)", "3:30"},
        {"MonthName(13)", "256:"},
        {"MonthName(0)", "256:"},
        {"MonthName(1)", "256:January"},
        {"MonthName(12.5)", "256:December"},
        {"MonthName(v.d)", "256:March"},
        {"MonthName('x')", "error:Type conversion error"},
        {"FloatToDateTime(Null)", "1:"},
        {"FloatToDateTime('a')", "error:Type conversion error"},
        {"FloatToDateTime(True)", "error:Type conversion error 'FloatToDateTime'"},
        {"TimeToString('', v.d)", "256:12:05:00"},
        {"DateTimeToString('', v.d)", "256:15-03-2024"},
        {"DateTimeToString('dd mmmm yyyy hh:nn am/pm', v.d)", "256:15 March 2024 12:05 pm"},
        {"DateTimeToString('ddd d/m/yy', v.d)", "256:Fri 15-3-24"},
        {"DateTimeToString('t', v.d)", "256:12:05"},
        {"DateTimeToString('tt', v.d)", "256:12:05:00"},
        {"TimeToString('', 45292)", "error:Type conversion error 'TimeToString'"},
        {"StringToDateTime('15-03-2024 12:05')", "7:45366.5034722222"},
        {"StringToDateTime('15-03-24')", "7:45366"},
        {"StringToDateTime('2024-03-15')", "error:Type conversion error"},
        {"StringToTime('12:30')", "7:0.520833333333333"},
        {"StringToTime('1:30 PM')", "7:0.5625"},
        {"StringToTime('25:00')", "error:Type conversion error"},
        {"StringToTime('12 PM')", "7:0.5"},
        {"StringToTime('12 AM')", "7:0"},
        {"StringToTime('7')", "error:Type conversion error"},
        // a marked hour runs 1..12
        {"StringToTime('13:00 PM')", "error:Type conversion error"},
        {"StringToTime('0:30 AM')", "error:Type conversion error"},
        {"TimeToString('hh:nn:ss.zzz', StringToTime('12:30:15.250'))", "256:12:30:15.250"},
        {"StringToDateTime('30-12-1899 06:00')", "7:0.25"},
        {"StringToDateTime('29-12-1899 06:00')", "7:-1.25"},
        {"IsValidDateTime('31-12-2024')", "11:true"},
        {"IsValidDateTime('12-31-2024')", "11:false"},
        {"IsValidDateTime(Null)", "11:false"},
        {"IsValidDateTime(1)", "error:Type conversion error 'IsValidDateTime'"},
        {"FormatStr('0.00', 3.0)", "256:3.00"},
        {"FormatStr('0.00', 3)", "256:3"},
        {"FormatStr('dd/mm/yyyy', v.d)", "256:15-03-2024"},
        {"FormatStr('x', True)", "256:true"},
        {"FormatStr('0.00', 'abc')", "256:abc"},
        {"FormatStr('0.00', Null)", "256:"},
        {"FormatStr('0.00', RoundToInteger(3))", "256:3"},
        {"FormatStr('#,##0.00', 1234567.005)", "256:1,234,567.01"},
        {"FormatStr('0.00;(0.00)', -2.5)", "256:(2.50)"},
        {"FormatStr('0.00;(0.00);0.0', 0.001)", "256:0.0"}, // rounds to zero: the zero section shows 0
        {"FormatStr('0.0E+00', 12345.0)", "256:1.2E+04"},
        {"FormatStr('$ #,##0', 1234.0)", "256:$ 1,234"},
        {"FormatStr('\"Rp \"#,##0.00', 1234.5)", "256:Rp 1,234.50"},
        {"FormatStr('#,##0 ''kg''', 12.0)", "256:12 kg"},
        {"FormatStr('0.00', -2.5)", "256:-2.50"},
        {"FormatStr('0.00', 1e20)", "256:100000000000000000000.00"},
        {"FormatStr('0.00;(0.00);nil', -0.001)", "256:nil"},
        {"FormatStr('0.00;(0.00)', 0.0)", "256:0.00"},
        {"FormatStr('0.00;(0.00)', 0.5)", "256:0.50"},
        {"FormatStr(1, 2)", "error:Type conversion error 'FormatStr'"},
        {"Null", "1:"},
        {"Today = Int(Now)", "11:true"},
    };
    // The row comparing Today with Int(Now) reads the clock twice, so it would give false if
    // midnight fell between the two reads.
    runTable(ev, cases);
    // The time of day has no fixed text to put in a table, so it is evaluated here and checked by
    // range.
    ev.setexpression("Time");
    ev.evaluate();
    const double t = ev.evalresult().rawDouble();
    // The upper bound is exclusive, since 1 would already be midnight of the next day.
    EXPECT_TRUE(t >= 0 && t < 1);
}

// EvalText and CheckExpression evaluate a text inside the running expression and see the same
// variables: with x at 4, '1 + 2 * v.x' gives 9. CheckExpression passes only when its text gives
// true; otherwise its second argument becomes the error message and the whole expression ends, so
// the "+ 0" after it does not matter. A plain number such as v.x is not true either.
TEST(DataFunctions, EvalAndCheck)
{
    tkelvoevaluator ev;
    // Lies between the two limits used below, so 'v.x > 1' passes and 'v.x > 10' fails.
    ev.addvariable("x", EvalValue::integer(4));
    // No unit services are installed in this test, so BigUnit gives empty text, yet its arguments
    // are still checked: 'a' as a quantity is an error.
    const Case cases[] = {
        {"EvalText('1 + 2 * v.x')", "20:9"},
        {"EvalText('')", "11:true"},
        {"EvalText('1 +')", "20:1"},
        {"EvalText(5)", "error:Type conversion error 'EvalText'"},
        {"CheckExpression('v.x > 1', 'x too small')", "11:true"},
        {"CheckExpression('v.x > 10', 'x too small')", "error:x too small"},
        {"CheckExpression('v.x', 'nope')", "error:nope"},
        {"CheckExpression('v.x', 'nope') + 0", "error:nope"},
        {"CheckExpression(1, 'm')", "error:Type conversion error 'CheckExpression'"},
        {"BigUnit(5, 'pcs', 'box')", "8:"},
        {"BigUnit('a', 'pcs', 'box')", "error:Type conversion error"},
        {"SmallUnit(5, 1, 'box')", "error:Type conversion error 'SmallUnit'"},
        {"SumField(1)", "error:Type conversion error 'sumfield'"},
        {"FieldWithKey('a.b', 1, 'c')", "0:"},
    };
    runTable(ev, cases);
    // The table sees just the first line of a report, so the full text is checked here once, on
    // the evaluator that has already gone through failing rows.
    const QString report = evalErrorWith(ev, "CheckExpression('v.x > 10', 'x too small')");
    // The position is the length of the expression, 42 characters, and the token is empty: the
    // check fails after the closing parenthesis has been read. Lines are parted by CR LF, which is
    // what outcome() cuts at.
    EXPECT_EQ(report.toStdString(), "x too small\r\ntoken: \r\nline: 1\r\nposition: 42\r\n"
                      "expression: CheckExpression('v.x > 10', 'x too small')");
}

// With services installed, the unit functions hand their arguments on and return the text they get
// back.
TEST(DataFunctions, Units)
{
    struct Units : EvalUnitServices {
        QString qtytounitstext(const QString &d, const QString &c, double q) override
        {
            // The first arg() fills %1 and %2 in one pass and the second fills the remaining %3. A
            // double of 24 is written as 24, without decimals.
            return QString("big %1 %2 %3").arg(d, c).arg(q);
        }
        QString qtytounittext(const QString &d, const QString &c, double q) override
        {
            return QString("small %1 %2 %3").arg(d, c).arg(q);
        }
    } units;
    // Has to come before the table runs, since without services the same calls give empty text.
    // The engine gets a pointer to a local object and does not own it.
    setunitservices(&units);
    tkelvoevaluator ev;
    const Case cases[] = {
        {"BigUnit(24, 'pcs', 'box')", "8:big pcs box 24"},
        {"SmallUnit(2, 'pcs', 'box')", "8:small pcs box 2"},
    };
    runTable(ev, cases);
    // Must happen before units goes out of scope, or the engine would keep a pointer to a dead
    // object. It also brings back the state that the BigUnit row of the EvalAndCheck test relies
    // on.
    setunitservices(nullptr);
    // The help text can be read with no services installed.
    EXPECT_EQ(ev.resolveidentifier("bigunit")->gethelp(), "Untuk menkonversi satuan ke satuan terbesar");
}

// Entries are matched by day and not by time, both when adding and when removing. The lists are
// shared by the whole program, so the test empties them at its start and leaves them empty at its
// end.
TEST(CalendarLists, HolidaysAndDiscountDays)
{
    // Entries left from elsewhere would upset the size checks and the indexes used below.
    holidaylist().clear();
    discountdaylist().clear();
    const double mar10 = 45361;  // 10 March 2024, a Sunday
    addholiday(mar10 + 9.0 / 24);
    // 17:30 on the day that already has an entry for 09:00, so nothing is added and the earlier
    // time is kept.
    addholiday(mar10 + 17.5 / 24);
    // Stops the test on a wrong size, because the next check reads element 0.
    ASSERT_EQ(holidaylist().size(), 1u);
    EXPECT_EQ(holidaylist()[0], mar10 + 9.0 / 24) << "the first entry of a day stays";
    addholiday(mar10 + 2);
    addholiday(mar10 + 3);
    // 23.98 hours is 23:58:48, late on 12 March. It still removes the entry stored for midnight of
    // that day and leaves 13 March alone.
    removeholiday(mar10 + 2 + 23.98 / 24);
    ASSERT_EQ(holidaylist().size(), 2u);
    EXPECT_EQ(holidaylist()[1], mar10 + 3);
    // Removing a day that has no entry changes nothing.
    removeholiday(mar10 + 50);
    EXPECT_EQ(holidaylist().size(), 2u);
    // 11 March goes into the discount list alone, so the rows for v.monday and v.listed show that
    // the two lists are kept apart.
    adddiscountday(mar10 + 1);

    tkelvoevaluator ev;
    ev.addvariable("sunday", EvalValue::date(mar10 + 7));  // not listed
    // Almost a full day after the stored midnight, yet still the same date, so the lookup has to
    // drop the time.
    ev.addvariable("listed", EvalValue::date(mar10 + 3 + 23.98 / 24));
    ev.addvariable("monday", EvalValue::date(mar10 + 1));
    // The second argument says whether Sundays count even when they are not listed, and it must be
    // a boolean. A date given as text is converted first. Text that is no date is an error for
    // IsHoliday, but simply false for IsDiscountday.
    const Case cases[] = {
        {"IsHoliday(v.sunday, True)", "11:true"},
        {"IsHoliday(v.sunday, False)", "11:false"},
        {"IsHoliday(v.listed, False)", "11:true"},
        {"IsHoliday(v.monday, False)", "11:false"},
        {"IsHoliday(v.listed, 'x')", "error:Type conversion error 'IsHoliday'"},
        {"IsHoliday('nodate', False)", "error:Type conversion error"},
        {"IsHoliday('13-03-2024', False)", "11:true"},
        {"IsDiscountday(v.monday, False)", "11:true"},
        {"IsDiscountday(v.listed, False)", "11:false"},
        {"IsDiscountday(v.sunday, True)", "11:true"},
        {"IsDiscountday('nodate', False)", "11:false"},
        {"IsDiscountday(v.monday, 1)", "error:Type conversion error 'IsDiscountday'"},
    };
    runTable(ev, cases);
    // Midnight is given here while the entry holds 09:00; the match by day finds it all the same.
    removeholiday(mar10);
    removeholiday(mar10 + 3);
    EXPECT_TRUE(holidaylist().empty());
    discountdaylist().clear();
}

// Looks functions up by their lower-case names and checks what each one reports about itself. The
// identifier keeps its own spelling, so "mod" finds MOD, and that spelling is also the one in its
// type error messages.
TEST(BuiltinFamily, NamesAndHelp)
{
    tkelvoevaluator ev;
    // The rows include the fallback texts for a function that does not describe itself: "No
    // model", "No help available" and "No parameters".
    const struct {
        const char *name;
        const char *identname;
        int params;
        const char *model;
        const char *help;
        const char *paramhelp;
    } cases[] = {
        {"uppercase", "UpperCase", 1, "UpperCase(Strings:string):string", "Return the string in uppercase",
         "Strings is the string to do uppercase"},
        {"mod", "MOD", 2, "MOD(Number1:integer,Number2:integer):integer",
         "Returns the module that is the rest of the integer division", "Number1 is the dividend Number2 is the divisor"},
        {"sumfield", "sumfield", 1, "sumfield(FieldName:string): variant", "Get summary (SUM) of field array",
         "FieldName: name of field to be calculated"},
        {"formatnum", "FormatNum", 2, "FormatNum(mask:string,Number:double):string", "No help available",
         "The mask can be like ##,##,##,##0.00"},
        {"max", "MAX", 2, "MAX(Number1:double,Number2:double):double", "Return maximum number between 2 number", ""},
        {"checkexpression", "CheckExpression", 2, "CheckExpression(expression,message:string):boolean",
         "No help available", "No parameters"},
        {"today", "Today", 0, "Today:date", "Returns today date in datetime data type", "No parameters"},
        {"true", "true", 0, "No model", "A constant with True value", "No parameters"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tevalidentifier *id = ev.resolveidentifier(c.name);
        // Ends the test when a name is not found, since the lines below go through the pointer.
        ASSERT_NE(id, nullptr);
        EXPECT_EQ(id->identname.toStdString(), c.identname);
        // Is 0 for Today and true, which are written without parentheses.
        EXPECT_EQ(id->paramcount, c.params);
        EXPECT_EQ(id->getmodel().toStdString(), c.model);
        EXPECT_EQ(id->gethelp().toStdString(), c.help);
        EXPECT_EQ(id->getparamhelp().toStdString(), c.paramhelp);
    }
    // Kept out of the table for its length; the line break inside the help text is part of what
    // must match.
    EXPECT_EQ(ev.resolveidentifier("substr")->getparamhelp(),
              "cadena is the sorce string, index is the index to copy from \n and count is the number of characters to copy");
}

// Numbers are read and written with a point whatever the desktop's locale:
// under a decimal-comma locale the same table gives the same results.
TEST(NumberFunctions, DecimalCommaLocaleChangesNothing)
{
    // A null locale only asks for the current one. The name is copied because a later setlocale
    // call may overwrite the buffer it returns.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // Fails rather than skips when the locale is missing, since under a point locale the table
    // would pass without proving anything.
    ASSERT_NE(std::setlocale(LC_ALL, "id_ID.UTF-8"), nullptr)
        << "the decimal-comma locale id_ID.UTF-8 is missing (scripts/setup makes it)";
    char probe[16];
    // Writes 0.5 through the C library to prove that the comma is really in force before the table
    // relies on it.
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    // Does not stop the test on failure, so the line that restores the locale is still reached.
    EXPECT_STREQ(probe, "0,5") << "the locale does not write a decimal comma";
    // Created after the switch, so its construction runs under the decimal comma too.
    tkelvoevaluator ev;
    // Covers reading, in literals, Val and IsNumeric, and writing, in Str and FormatNum. Str gives
    // up to 15 significant digits, as 1/3 shows.
    const Case cases[] = {
        {"4.3", "5:4.3"},
        {"0.1+0.2", "5:0.3"},
        {"1.5e2", "5:150"},
        {"Val('4.3')", "5:4.3"},
        {"Val('-2.5E-1')", "5:-0.25"},
        {"IsNumeric('4.3')", "11:true"},
        {"Str(17/4)", "256:4.25"},
        {"Str(1/3)", "256:0.333333333333333"},
        {"Str(1e20)", "256:1E20"},
        {"FormatNum('0.00', 4.256)", "256:4.26"},
        {"FormatNum('#,##0.0', 1234.56)", "256:1,234.6"},
    };
    runTable(ev, cases);
    // The locale belongs to the whole process, so tests that run later would otherwise inherit the
    // decimal comma.
    std::setlocale(LC_ALL, before.c_str());
}
