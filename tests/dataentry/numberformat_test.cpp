/*
 * Checks formatdocumentnumber and isnumberformat from both sides: one table of formats must give
 * an exact text, the other must be turned down by the predicate and by a NumberFormatError from
 * the formatter. Both tables run in a loop under SCOPED_TRACE, so a failure names the format that
 * caused it.
 */
#include "dataentry/engine/numberformat.h"

#include <gtest/gtest.h>

TEST(NumberFormat, FormatsTheCounterAsTheComposerWritesIt)
{
    struct Case {
        const char *format;
        qint64 counter;
        const char *expected;
    } cases[] = {
        {"INV-%0:6.6d", 42, "INV-000042"},
        {"%0:6.6d", 1, "000001"},
        {"%0:4.4d", 1234567, "1234567"}, // a longer counter is written in full
        {"A.B-%0:5.5d", 7, "A.B-00007"},
        {"SO/%0:3.3d/2026", 5, "SO/005/2026"},
        {"%d", 12, "12"},
        {"%.3d", -4, "-004"},
        {"[%5d]", 42, "[   42]"},
        {"[%-5d]", 42, "[42   ]"},
        {"100%%-%0:2.2d", 3, "100%-03"},
        {"%0:2.2d-%0:d", 3, "03-3"}, // the argument named again
        {"no specifier", 9, "no specifier"},
        {"", 9, ""},
        {"Rp–%0:2.2D", 1, "Rp–01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        try {
            EXPECT_EQ(formatdocumentnumber(QString::fromUtf8(c.format), c.counter), QString::fromUtf8(c.expected));
        } catch (const NumberFormatError &e) {
            // A throw counts as a failure of this row only, so the rows after it still run.
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(NumberFormat, RefusesWhatIsNoNumberFormat)
{
    const char *bad[] = {
        "%s%s%n",  "%s",
        "%n",      "%x",
        "%p",      "%0:6.6",
        "%",       "INV-%",
        "%*d",     "%0:*.*d",
        "%1:d", // there is only one argument
        "%d%d", // the second one would be the next argument
        "%0:256d", "%0:1.99999999999d",
        "%l",      "%0:6.6s",
        "%lld",
    };
    for (const char *f : bad) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(isnumberformat(QString::fromLatin1(f)));
        try {
            formatdocumentnumber(QString::fromLatin1(f), 1);
            // Reached only when the formatter took the format without throwing.
            ADD_FAILURE() << "formatted";
        } catch (const NumberFormatError &e) {
            EXPECT_NE(e.message().indexOf(QString::fromLatin1(f)), -1) << e.what(); // named as typed
        }
    }
    // 255 is still accepted for width and precision, next to the refused width of 256 above.
    EXPECT_TRUE(isnumberformat(QStringLiteral("INV-%0:255.255d")));
}
