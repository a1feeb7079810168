/*
 * Checks the helpers for texts: replacing, reading and writing numbers, testing dates, cleaning
 * lists, padding and cutting. Most tests run a table of cases through one function. The number
 * tests hold to two rules: the machine's locale has no say in the result, and a text that is no
 * number raises a ConversionError that quotes it.
 */
#include "app/texthelpers.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// gtest prints a std::string as readable text and compares it directly with the plain literals in
// the tables.
std::string s(const QString &t)
{
    return t.toStdString();
}

} // namespace

TEST(TextHelpers, ReplaceText)
{
    struct Case {
        const char *name, *source, *search, *replacement, *expected;
    } cases[] = {
        {"id list into an SQL list", "a;b;c", ";", "','", "a','b','c"},
        {"list ending in two separators", "a;b;;", ";", "','", "a','b','','"},
        {"placeholders", "%id% and %id%", "%id%", "7", "7 and 7"},
        {"replacement holds the search text", "xx", "x", "xx", "xxxx"},
        {"case counts", "aAa", "a", "b", "bAb"},
        {"empty search replaces nothing", "abc", "", "z", "abc"},
        {"empty source", "", ";", "','", ""},
        {"occurrence at the end", "ab;", ";", "", "ab"},
    };
    // The source is gone through once and inserted text is not searched again: "xx" with each "x"
    // doubled gives "xxxx" and comes to an end. An empty search text, which would match
    // everywhere, leaves the source alone.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s(replacetext(c.source, c.search, c.replacement)), c.expected);
    }
}

TEST(TextHelpers, StrToFloatSafeReadsAnyDecimalMark)
{
    // A character that cannot belong to a number counts as the decimal mark, even a blank: "1 5"
    // is 1.5. A second mark makes the text invalid, so "1.000,5" is refused and not read as a
    // thousand. Numbers with more digits than can be held as typed are refused too, not rounded.
    struct Case {
        const char *text;
        std::optional<double> expected; // nullopt: conversion error
    } cases[] = {
        {"1,5", 1.5},      {"1.5", 1.5},     {"-2e3", -2000},  {"+7", 7},
        {"1 5", 1.5},      {"Rp5", std::nullopt}, // two separators in a row
        {"1.000,5", std::nullopt}, {"", std::nullopt},  {"abc", std::nullopt},
        {"12", 12},        {",5", 0.5},      {"1e", std::nullopt},
        {"999999999999999", 999999999999999.0}, {"99999999999999999999", std::nullopt}, // not held as typed
        {"-1e20", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        if (c.expected) {
            EXPECT_DOUBLE_EQ(strtofloatsafe(c.text), *c.expected);
        } else {
            EXPECT_THROW(strtofloatsafe(c.text), ConversionError);
        }
    }
}

TEST(TextHelpers, ConversionErrorCarriesTheText)
{
    // Caught by hand because the message is checked, not just the type. FAIL() ends the test if
    // nothing was thrown.
    try {
        textToFloat(QStringLiteral("1x"));
        FAIL() << "no error";
    } catch (const ConversionError &e) {
        EXPECT_EQ(s(e.message()), "\"1x\" is an invalid float");
    }
    try {
        textToInt(QStringLiteral("3.5"));
        FAIL() << "no error";
    } catch (const ConversionError &e) {
        EXPECT_EQ(s(e.message()), "\"3.5\" is an invalid integer");
    }
}

TEST(TextHelpers, NumbersIgnoreTheMachineLocale)
{
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once: setlocale() returns a pointer to its own storage, which the next call may
    // overwrite.
    const std::string saved = old ? old : "C";
    // A locale with a decimal comma, when the machine has one.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Qt keeps a default locale apart from that of the C library, so both are switched. This one
    // takes effect even if the machine lacks the German locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_DOUBLE_EQ(textToFloat("1.5"), 1.5);
    EXPECT_THROW(textToFloat("1,5"), ConversionError);
    EXPECT_EQ(s(floatToText(1234567.25)), "1234567.25");
    // Both settings hold for the whole process and would reach the tests that run after this one.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(TextHelpers, FloatToTextShortestForm)
{
    // Fifteen significant digits are written and closing zeros dropped: 0.1 + 0.2 is a little more
    // than 0.3 in binary but comes out as "0.3", and a third ends after fifteen threes. Very large
    // and very small values get an exponent without plus sign or padding, "1E20"; 0.0001 is still
    // written out. Minus zero loses its sign.
    struct Case {
        double value;
        const char *expected;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {2, "2"},
        {13.5, "13.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {-1234567.125, "-1234567.125"},
        {1e20, "1E20"},
        {1.5e-5, "1.5E-5"},
        {0.0001, "0.0001"},
        {123456789012345.0, "123456789012345"},
        {std::numeric_limits<double>::quiet_NaN(), "Nan"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(s(floatToText(c.value)), c.expected);
    }
}

TEST(TextHelpers, IsValidDate)
{
    struct Case {
        const char *name;
        QVariant value;
        bool valid;
        double result;
    } cases[] = {
        {"null sum", QVariant(), false, 0},
        {"number", QVariant(45000.5), true, 45000.5},
        {"infinite", QVariant(std::numeric_limits<double>::infinity()), false, 0},
        {"not a number", QVariant(std::numeric_limits<double>::quiet_NaN()), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // 99 is no expected result, so a call that leaves the variable untouched on a bad value is
        // noticed; it has to be set to 0.
        double r = 99;
        EXPECT_EQ(isvaliddate(r, c.value), c.valid);
        EXPECT_DOUBLE_EQ(r, c.result);
    }
}

TEST(TextHelpers, RemoveDuplicatesKeepsFirstAndDropsEmpty)
{
    QStringList l{"b", "", "a", "b", "a"};
    removeduplicates(l);
    EXPECT_EQ(l, QStringList({"b", "a"}));
    // Upper and lower case count as different entries, so only the second "A" goes.
    QStringList cased{"A", "a", "A"};
    removeduplicates(cased);
    EXPECT_EQ(cased, QStringList({"A", "a"}));
}

TEST(TextHelpers, RightAndPadLeft)
{
    // Asking for more than there is gives the whole text, and a negative count gives an empty one.
    EXPECT_EQ(s(righttext("ABC", 5)), "ABC");
    EXPECT_EQ(s(righttext("ABC", 2)), "BC");
    EXPECT_EQ(s(righttext("ABC", 0)), "");
    EXPECT_EQ(s(righttext("ABC", -1)), "");
    EXPECT_EQ(s(padlefttext(u'0', "42", 5)), "00042");
    // Padding sets a least width only: a text already longer than that is not cut.
    EXPECT_EQ(s(padlefttext(u'0', "123456", 5)), "123456");
    EXPECT_EQ(s(padlefttext(u'0', "", 3)), "000");
}

TEST(TextHelpers, LeftTextNeverSplitsASurrogatePair)
{
    // The emoji takes two UTF-16 units, at places 2 and 3, so the text is five units long. A cut
    // after three would leave half a character and steps back to "ab"; a cut after four keeps it
    // whole.
    const QString t = QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600") + "c";
    EXPECT_EQ(leftText(t, 3), "ab");
    EXPECT_EQ(leftText(t, 4), t.left(4));
    EXPECT_EQ(leftText(t, 10), t);
}
