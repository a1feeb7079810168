// The rental rules without windows: spans, billed time, reserved intervals,
// pricing and item commands, as tables of cases; the interval query and the
// pricing rules also on a company database.
#include "rental/engine/itemcommand.h"
#include "rental/engine/rentmasters.h"
#include "rental/engine/rentprice.h"
#include "rental/engine/renttime.h"
#include "rental/engine/reserved.h"

#include "app/companyconnection.h"
#include "app/rulevariables.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reporting/rules/kelvoevaluator.h"
#include "sales/engine/salesruletools.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using namespace rental;

// Hours, minutes and seconds default to 0, so a call with only a date means midnight, and the
// moment is in local time, as Qt takes a date and time given without a zone.
QDateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }

// Each row lists the expected fields in the order of the checks below: years down to seconds as
// one breakdown, then five totals that each measure the whole span in one unit, cut to whole
// numbers. For 2:05:07 the breakdown is 2, 5, 7, while the totals are 2 hours, 125 minutes and
// 7507 seconds.
TEST(RentTimeSpanTest, BreaksASpanIntoCalendarUnitsAndWholeTotals)
{
    struct Case {
        const char *name;
        // If either moment is missing, the whole result is zero. A reversed pair still gives
        // positive totals, but its 29 days are not broken into months.
        QDateTime a, b;
        // Months are stepped one at a time from the date reached so far, and the day stays where a
        // short month cut it. 31 Jan 2025 goes to 28 Feb and then to 28 Mar, so 31 Mar is 2 months
        // and 3 days away. Adding two months at once would give 2 months and 0 days.
        ttimespan want;
    } cases[] = {
        {"equal moments", dt(2026, 3, 10, 14), dt(2026, 3, 10, 14), {}},
        {"no second moment", dt(2026, 3, 10, 14), QDateTime(), {}},
        {"no first moment", QDateTime(), dt(2026, 3, 10, 14), {}},
        {"59 seconds", dt(2026, 3, 10, 14), dt(2026, 3, 10, 14, 0, 59), {0, 0, 0, 0, 0, 59, 0, 0, 0, 0, 59}},
        // a whole minute, hour and day each counted in their own unit
        {"one minute", dt(2026, 3, 10, 14), dt(2026, 3, 10, 14, 1), {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 60}},
        {"one hour", dt(2026, 3, 10, 14), dt(2026, 3, 10, 15), {0, 0, 0, 1, 0, 0, 0, 0, 1, 60, 3600}},
        {"one day", dt(2026, 3, 10, 14), dt(2026, 3, 11, 14), {0, 0, 1, 0, 0, 0, 0, 1, 24, 1440, 86400}},
        {"2:05:07", dt(2026, 3, 10, 10), dt(2026, 3, 10, 12, 5, 7), {0, 0, 0, 2, 5, 7, 0, 0, 2, 125, 7507}},
        // a day count as a fraction would truncate this to one hour
        {"14:00 to 16:00", dt(2026, 3, 10, 14), dt(2026, 3, 10, 16), {0, 0, 0, 2, 0, 0, 0, 0, 2, 120, 7200}},
        {"31 Jan to 1 Mar", dt(2025, 1, 31), dt(2025, 3, 1), {0, 1, 1, 0, 0, 0, 1, 29, 696, 41760, 2505600}},
        {"31 Jan to 31 Mar drifts", dt(2025, 1, 31), dt(2025, 3, 31), {0, 2, 3, 0, 0, 0, 2, 59, 1416, 84960, 5097600}},
        {"over the new year", dt(2025, 12, 30, 22), dt(2026, 1, 2, 1, 30), {0, 0, 2, 3, 30, 0, 0, 2, 51, 3090, 185400}},
        {"15 Jan to 17 Mar", dt(2025, 1, 15, 10), dt(2025, 3, 17, 9), {0, 2, 1, 23, 0, 0, 2, 60, 1463, 87780, 5266800}},
        {"13 months", dt(2025, 1, 10), dt(2026, 2, 10), {1, 1, 0, 0, 0, 0, 13, 396, 9504, 570240, 34214400}},
        {"reversed: totals, no months", dt(2025, 3, 1), dt(2025, 1, 31), {0, 0, 29, 0, 0, 0, 0, 29, 696, 41760, 2505600}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ttimespan s = gettimespan(c.a, c.b);
        EXPECT_EQ(s.years, c.want.years);
        EXPECT_EQ(s.months, c.want.months);
        EXPECT_EQ(s.days, c.want.days);
        EXPECT_EQ(s.hours, c.want.hours);
        EXPECT_EQ(s.minutes, c.want.minutes);
        EXPECT_EQ(s.seconds, c.want.seconds);
        // The totals are not the breakdown fields added up: 13 months show as 1 year and 1 month
        // above, but as 13 here.
        EXPECT_EQ(s.totalmonths, c.want.totalmonths);
        EXPECT_EQ(s.totaldays, c.want.totaldays);
        EXPECT_EQ(s.totalhours, c.want.totalhours);
        EXPECT_EQ(s.totalminutes, c.want.totalminutes);
        EXPECT_EQ(s.totalseconds, c.want.totalseconds);
    }
}

// Expected times are pairs: whole main units, and a leftover in a smaller unit (minutes for an
// hour, hours for a day, days for a month). Below one main unit the pair becomes a fraction with
// no leftover, so 0:45 is 0.75 hours and 20 days are 20/30 of a month.
TEST(RentBilledTimeTest, RoundsLimitsAndMinimumsByTheGroup)
{
    // Round code 0 keeps the leftover. Code 1 goes up only past the half: 2:30 stays 2 and 30,
    // while 2:31 becomes 3 and 0. Code 2 drops the leftover, so 1 year and 8 months is 1.
    auto group = [](int unit, int round) {
        trentgroup g;
        g.mainunit = unit;
        g.roundmethod = round;
        return g;
    };
    // With these limits a start at 14:00 or later belongs to its own day and an earlier one costs
    // a day more: closed on 3 March at 11:00, a rent from 1 March 15:00 is 2 days and one from
    // 10:00 is 3. Looked at while running, the first counts from limitend of the start day: 1
    // March 12:00 to 3 March 11:00 is 47 hours, or 1 day and 23 hours.
    trentgroup day = group(unit_day, 0);
    day.limitstart = QTime(14, 0);
    day.limitend = QTime(12, 0);
    trentgroup allday = group(unit_day, 0);
    trentgroup allday2 = allday;
    // A rent of one day closes at 1 without a minimum, so the 2 expected for this group can only
    // come from the minimum.
    allday2.minimumdelay = 2;
    trentgroup minimum = group(unit_hour, 0);
    minimum.minimumdelay = 3;
    trentgroup doubled = minimum;
    // The multiplier weighs the whole units used against the minimum; it does not multiply what is
    // billed. One hour counts as 2, below 3, so 3 is billed. Two hours count as 4, above 3, so the
    // real 2 are billed. At 1:40 only the whole hour is weighed, again 2, and the minimum applies.
    doubled.multiplier = 2;
    trentgroup half = minimum;
    // Two hours weigh exactly 3 here, the border case. The minimum still replaces the 2 hours, but
    // the 20 minutes are kept, unlike below the border.
    half.multiplier = 1.5;
    struct Case {
        const char *name;
        trentgroup g;
        QDateTime start, now;
        // The flags act separately: closing picks how the day limits are applied, and minimum
        // decides whether minimumdelay counts at all. With a minimum of 3, two hours closed
        // without the second flag stay 2.
        bool closing, minimum;
        double delay, remaining;
    } cases[] = {
        {"hour 2:20", group(unit_hour, 0), dt(2026, 3, 10, 10), dt(2026, 3, 10, 12, 20), false, false, 2, 20},
        {"hour 0:45", group(unit_hour, 0), dt(2026, 3, 10, 10), dt(2026, 3, 10, 10, 45), false, false, 0.75, 0},
        {"round up 2:30", group(unit_hour, 1), dt(2026, 3, 10, 10), dt(2026, 3, 10, 12, 30), false, false, 2, 30},
        {"round up 2:31", group(unit_hour, 1), dt(2026, 3, 10, 10), dt(2026, 3, 10, 12, 31), false, false, 3, 0},
        {"minute up 10:31", group(unit_minute, 1), dt(2026, 3, 10, 10), dt(2026, 3, 10, 10, 10, 31), false, false, 11, 0},
        {"minute up 10:30", group(unit_minute, 1), dt(2026, 3, 10, 10), dt(2026, 3, 10, 10, 10, 30), false, false, 10, 0},
        {"day from 15:00 closing", day, dt(2026, 3, 1, 15), dt(2026, 3, 3, 11), true, false, 2, 0},
        {"day from 10:00 closing", day, dt(2026, 3, 1, 10), dt(2026, 3, 3, 11), true, false, 3, 0},
        {"day from 15:00 looked at", day, dt(2026, 3, 1, 15), dt(2026, 3, 3, 11), false, false, 1, 23},
        {"whole days closing", allday, dt(2025, 1, 30, 10), dt(2025, 2, 2, 9), true, false, 3, 0},
        {"whole days looked at", allday, dt(2025, 1, 30, 10), dt(2025, 2, 2, 9), false, false, 2, 9},
        // limits 00:00 and 23:59: started and stopped on one day, the span
        // from 23:59 of the day has not begun (looked at, it ran backwards)
        {"one day, 10:00 to 18:00 closing", allday, dt(2026, 3, 10, 10), dt(2026, 3, 10, 18), true, true, 1, 0},
        {"one day, 10:00 to 18:00 looked at", allday, dt(2026, 3, 10, 10), dt(2026, 3, 10, 18), false, false, 0, 0},
        {"one day, minimum 2", allday2, dt(2026, 3, 10, 10), dt(2026, 3, 10, 18), true, true, 2, 0},
        {"month", group(unit_month, 0), dt(2025, 1, 31, 10), dt(2025, 3, 1, 10), false, false, 1, 1},
        {"month 20 days", group(unit_month, 0), dt(2025, 3, 1, 10), dt(2025, 3, 21, 10), false, false, 20.0 / 30, 0},
        {"year down 1y8m", group(unit_year, 2), dt(2024, 1, 5), dt(2025, 9, 6), false, false, 1, 0},
        {"minimum 3, 2 h", minimum, dt(2026, 3, 10, 10), dt(2026, 3, 10, 12), true, true, 3, 0},
        {"minimum 3, 4 h", minimum, dt(2026, 3, 10, 10), dt(2026, 3, 10, 14), true, true, 4, 0},
        {"minimum not asked", minimum, dt(2026, 3, 10, 10), dt(2026, 3, 10, 12), true, false, 2, 0},
        {"multiplier 2, 1 h", doubled, dt(2026, 3, 10, 10), dt(2026, 3, 10, 11), true, true, 3, 0},
        // 2 h counted twice is 4, past the minimum of 3
        {"multiplier 2, 2 h", doubled, dt(2026, 3, 10, 10), dt(2026, 3, 10, 12), true, true, 2, 0},
        // a minimum above the time used covers its leftover; equal to it, the leftover stays
        {"minimum 3, 1:20", minimum, dt(2026, 3, 10, 10), dt(2026, 3, 10, 11, 20), true, true, 3, 0},
        {"minimum 3, 3:20", minimum, dt(2026, 3, 10, 10), dt(2026, 3, 10, 13, 20), true, true, 3, 20},
        {"multiplier 2, 1:40", doubled, dt(2026, 3, 10, 10), dt(2026, 3, 10, 11, 40), true, true, 3, 0},
        // 2 h counted one and a half times is the minimum itself: its leftover stays
        {"multiplier 1.5, 2:20", half, dt(2026, 3, 10, 10), dt(2026, 3, 10, 12, 20), true, true, 3, 20},
        {"minimum not asked, 1:20", minimum, dt(2026, 3, 10, 10), dt(2026, 3, 10, 11, 20), true, false, 1, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const tbilledtime b = billedtime(c.g, c.start, c.now, c.closing, c.minimum);
        // A tolerance is used because values such as 20.0 / 30 have no exact binary form.
        EXPECT_NEAR(b.delaytime, c.delay, 1e-9);
        EXPECT_NEAR(b.remainingtime, c.remaining, 1e-9);
    }
    // An unknown rounding code leaves what the row held.
    const tbilledtime kept = billedtime(group(unit_hour, 7), dt(2026, 3, 10, 10), dt(2026, 3, 10, 12), false, false, {5, 6});
    // The last argument is the pair already held. Two hours were used, so a result of 5 and 6
    // shows that nothing was calculated over it.
    EXPECT_EQ(kept.delaytime, 5);
    EXPECT_EQ(kept.remainingtime, 6);
}

// The two functions are counterparts: delayfromtimes turns two moments into units and leftover,
// and getqty turns such a pair into one quantity. Thirty hours by the day are 1 and 6, and 1 and 6
// are 1.25 days.
TEST(RentDurationTest, QuantityAndDurationFromTimesByTheMainUnit)
{
    struct Qty {
        int unit;
        // The leftover is divided by the smaller units in one main unit: 30/60 of an hour, 6/24 of
        // a day, 15/30 of a month, 3/12 of a year. The minute has no smaller unit here, so its 20
        // is ignored. A negative leftover adds nothing, and an unknown unit such as 9 gives 0.
        double delay, remain, want;
    } qtys[] = {{unit_hour, 2, 30, 2.5}, {unit_minute, 90, 20, 90}, {unit_day, 1, 6, 1.25}, {unit_month, 2, 15, 2.5},
                {unit_year, 1, 3, 1.25}, {unit_hour, 2, 0, 2},     {unit_hour, 2, -5, 2},    {9, 2, 30, 0}};
    for (const Qty &q : qtys) {
        SCOPED_TRACE(q.unit);
        EXPECT_DOUBLE_EQ(getqty(q.unit, q.delay, q.remain), q.want);
    }
    struct Times {
        const char *name;
        int unit;
        QDateTime start, end;
        // Only whole smaller units count towards a fraction. Five hours are 5/24 of a day, but 40
        // minutes hold no whole hour and give 0. A month is taken as 30 days for its fraction, so
        // one day is 1/30.
        double delay, remain;
    } times[] = {
        {"hour 10:00-12:00", unit_hour, dt(2026, 3, 10, 10), dt(2026, 3, 10, 12), 2, 0},
        {"hour 10:00-12:40", unit_hour, dt(2026, 3, 10, 10), dt(2026, 3, 10, 12, 40), 2, 40},
        {"hour 10:00-10:45", unit_hour, dt(2026, 3, 10, 10), dt(2026, 3, 10, 10, 45), 0.75, 0},
        {"day 30 h", unit_day, dt(2026, 3, 10, 10), dt(2026, 3, 11, 16), 1, 6},
        {"day 5 h", unit_day, dt(2026, 3, 10, 10), dt(2026, 3, 10, 15), 5.0 / 24, 0},
        {"day 40 min", unit_day, dt(2026, 3, 10, 10), dt(2026, 3, 10, 10, 40), 0, 0},
        {"month 1 day", unit_month, dt(2026, 3, 10, 10), dt(2026, 3, 11, 10), 1.0 / 30, 0},
        {"month 1 and 5 days", unit_month, dt(2026, 1, 10, 10), dt(2026, 2, 15, 10), 1, 5},
    };
    for (const Times &t : times) {
        SCOPED_TRACE(t.name);
        const tbilledtime d = delayfromtimes(t.unit, t.start, t.end);
        EXPECT_NEAR(d.delaytime, t.delay, 1e-9);
        EXPECT_NEAR(d.remainingtime, t.remain, 1e-9);
    }
}

// Intervals are held as text of fixed width with the largest unit first, so the order of the texts
// is the order of the moments. Both bounds belong to the interval: a span that ends at 10:00 meets
// a row that begins at 10:00, and one that ends at 09:59:59 does not.
TEST(RentReservedIntervalTest, ASpanMeetsARowWhenTheyOverlapBoundsIncluded)
{
    const std::vector<treservedinterval> booking{{7, QStringLiteral("2026/03/10100000"), QStringLiteral("2026/03/10120000")}};
    // This row crosses midnight and the end of a month. Its end has the smaller hour, 02 against
    // 22, but sorts later because the date leads the text.
    const std::vector<treservedinterval> night{{8, QStringLiteral("2026/03/31220000"), QStringLiteral("2026/04/01020000")}};
    struct Case {
        const char *name;
        // The rows are held by reference, so the vectors above must live as long as this table.
        const std::vector<treservedinterval> &rows;
        QDateTime s, e;
        bool conflict;
    } cases[] = {
        {"ends at its start", booking, dt(2026, 3, 10, 9), dt(2026, 3, 10, 10), true},
        {"starts at its end", booking, dt(2026, 3, 10, 12), dt(2026, 3, 10, 13), true},
        {"inside", booking, dt(2026, 3, 10, 10, 30), dt(2026, 3, 10, 11), true},
        {"encloses", booking, dt(2026, 3, 10, 9), dt(2026, 3, 10, 13), true},
        {"a second before", booking, dt(2026, 3, 10, 8), dt(2026, 3, 10, 9, 59, 59), false},
        {"over midnight", night, dt(2026, 4, 1, 1), dt(2026, 4, 1, 3), true},
        {"a second after", night, dt(2026, 4, 1, 2, 0, 1), dt(2026, 4, 1, 3), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reservedconflict(reservedtext(c.s), reservedtext(c.e), c.rows).has_value(), c.conflict);
    }
    // The padding zeros keep the width fixed. Without them 9:05:07 would sort after 10:00:00.
    EXPECT_EQ(reservedtext(dt(2026, 3, 10, 9, 5, 7)), QStringLiteral("2026/03/10090507"));
    // The reservation being saved and the running rent being edited are
    // not in their own way; a foreign row still is.
    const std::vector<treservedinterval> both{{0, QStringLiteral("2026/03/10100000"), QStringLiteral("2026/03/10120000")},
                                              {7, QStringLiteral("2026/03/10100000"), QStringLiteral("2026/03/10120000")}};
    // This span lies inside both rows, so the id that comes back shows which row was skipped. Id 0
    // stands for the running rent, other ids for reservations.
    const QString S = QStringLiteral("2026/03/10110000"), E = QStringLiteral("2026/03/10113000");
    // With nothing skipped, the first row that overlaps is returned.
    EXPECT_EQ(reservedconflict(S, E, both)->id, 0);
    EXPECT_EQ(reservedconflict(S, E, both, {7, false})->id, 0);
    // The flag skips the running rent, and the 0 beside it names no reservation, so row 7 is
    // found. Both parts must be given to skip both rows, as in the next check.
    EXPECT_EQ(reservedconflict(S, E, both, {0, true})->id, 7);
    EXPECT_FALSE(reservedconflict(S, E, both, {7, true}).has_value());
    EXPECT_FALSE(reservedconflict(S, E, {}).has_value());
}

TEST(RentMasterRulesTest, FixedStatesBusyItemsAndTheRemainingUnit)
{
    // The states 0, 1 and 2 are fixed: they can be neither deleted nor given another id. Keeping
    // the same id is allowed, so such a row can still be saved with its other fields changed.
    for (int id : {0, 1, 2}) {
        EXPECT_FALSE(rentstatusdeleteallowed(id));
        EXPECT_FALSE(rentstatuschangeallowed(id, 5));
        EXPECT_TRUE(rentstatuschangeallowed(id, id));
    }
    EXPECT_TRUE(rentstatusdeleteallowed(3));
    EXPECT_TRUE(rentstatuschangeallowed(3, 4));
    // Only the states 1 and 2 block the deletion here; a state added by the user, such as 3, does
    // not.
    EXPECT_TRUE(rentitemdeleteallowed(0));
    EXPECT_FALSE(rentitemdeleteallowed(1));
    EXPECT_FALSE(rentitemdeleteallowed(2));
    EXPECT_TRUE(rentitemdeleteallowed(3));
    // The remaining unit must be smaller than the main one. A smaller one is kept, as minutes
    // under a day; an equal or larger one is replaced by the next unit below the main, so hour
    // with day gives minute. The minute has nothing below it and keeps itself.
    struct Unit {
        int main, remaining, want;
    } units[] = {{unit_hour, unit_hour, unit_minute}, {unit_hour, unit_day, unit_minute}, {unit_day, unit_minute, unit_minute},
                 {unit_day, unit_hour, unit_hour},    {unit_minute, unit_day, unit_minute}, {unit_year, unit_year, unit_month}};
    for (const Unit &u : units)
        EXPECT_EQ(remainingunitfor(u.main, u.remaining), u.want) << u.main << " " << u.remaining;
}

TEST(RentItemCommandTest, PlaceholdersAreFilledInsideTheirArgument)
{
    const tcommandvalues test = commandtestvalues(3, QStringLiteral("SVC1"), dt(2026, 3, 5, 14, 30));
    // The text is hour, day, month and two-digit year, without the minutes. From 5 March 14:30 it
    // reads 14, 06, 03, 26: the same hour one day later.
    EXPECT_EQ(test.at(QStringLiteral("%expireddate%")), QStringLiteral("14060326"));
    EXPECT_EQ(test.at(QStringLiteral("%name%")), QStringLiteral("TEST"));
    struct Case {
        const char *command;
        tcommandvalues values;
        // The command is split into arguments before the values go in, so spaces, quotes or
        // semicolons in a value never start a new argument. Quotes in the command itself do group
        // words. Names match by exact case, and if the program comes out empty, the whole list is
        // empty.
        QStringList want;
    } cases[] = {
        {"prog %status%.txt", test, {"prog", "3.txt"}},
        {"prog --id=%id% %name%", test, {"prog", "--id=SVC1", "TEST"}},
        {"prog %name%", {{"%name%", "A B;x"}}, {"prog", "A B;x"}},
        {"prog \"%name% here\"", {{"%name%", "A \"B\""}}, {"prog", "A \"B\" here"}},
        {"prog %name%", {{"%name%", "%status%"}, {"%status%", "3"}}, {"prog", "%status%"}}, // a value is not read again
        {"prog %status% %expireddate%", {{"%status%", "1"}}, {"prog", "1", "%expireddate%"}}, // not given: stays
        {"prog %STATUS%", test, {"prog", "%STATUS%"}},
        {"   ", test, {}},
        {"%name%", {{"%name%", ""}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(expandcommand(QString::fromUtf8(c.command), c.values), c.want);
    }
    // One routine starts every action's command: the program and its
    // arguments as they were expanded, nothing for an empty command, and a
    // program that cannot start is reported, not thrown.
    QString program;
    QStringList arguments;
    int calls = 0;
    // This starter records the call in place of starting a process, and it always reports success.
    const auto starter = [&](const QString &p, const QStringList &a) {
        ++calls;
        program = p;
        arguments = a;
        return kit::ProcessRunner::Result{true, 1, {}};
    };
    EXPECT_TRUE(runitemcommand(QStringLiteral("prog %name%"), {{"%name%", "A B;x"}}, starter).started);
    EXPECT_EQ(program, QStringLiteral("prog"));
    EXPECT_EQ(arguments, QStringList{QStringLiteral("A B;x")});
    // As the starter always answers true, a false here means it was not called; the count below
    // confirms that.
    EXPECT_FALSE(runitemcommand(QString(), test, starter).started);
    EXPECT_EQ(calls, 1);
    // Without a starter argument the command goes to the real one, so the path must name a program
    // that does not exist.
    const auto r = runitemcommand(QStringLiteral("/nonexistent/zomrel-no-program %status%"), test);
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.error.isEmpty());
}

// A rule table and an evaluator over formulas given by text.
struct FakeRules {
    // The formula text is the key that links a rule to its result. Two rules in one table
    // therefore need different texts, or the later result replaces the earlier one for both.
    truletable table;
    std::map<QString, QVariant> results;
    std::vector<QString> evaluated;
    std::map<QString, QVariant> variables;
    std::vector<double> seenprice; // "ProductSalesPrice" as each rule saw it
    // Kind 0 sets a price, 1 a percent and 2 an amount. Category 0 is a rule for a line.
    void rule(int id, int kind, const char *formula, QVariant result, int category = 0)
    {
        tsalesrule r;
        r.category = category;
        r.kind = kind;
        r.formula = QString::fromLatin1(formula);
        table.add(id, r);
        results[r.formula] = std::move(result);
    }
    // Both functions hold a pointer to this object, so it must outlive the evaluator and stay
    // where it is.
    truleevaluator evaluator()
    {
        return {[this](const QString &n, const QVariant &v) { variables[n] = v; },
                [this](const QString &f) {
                    evaluated.push_back(f);
                    // The price is noted at the moment the rule runs, as a later rule may be given
                    // another one. If none was set, 0 is noted.
                    seenprice.push_back(variables[QStringLiteral("ProductSalesPrice")].toDouble());
                    // A formula without a result gives an invalid QVariant and not an exception.
                    return results.count(f) ? results.at(f) : QVariant();
                }};
    }
};

// Without a rule this product is priced at 50000 with its own percent text "2", which makes it
// easy to see whether a rule replaced them. The quantity must not be 0, or nothing is priced.
tpriceinput product(const char *rules, double price = 50000)
{
    tpriceinput in;
    in.product = {{"salesprice1", price}, {"salesdisc", "2"}, {"salesdiscrules", rules}};
    in.quantity = 1;
    return in;
}

// A rule counts only if its whole id stands in both the product's list and the customer's, with or
// without quotes. Once a rule applies, the product's own percent is dropped: a price rule alone
// leaves the text empty.
TEST(RentPriceTest, RulesBothNameDecideAndThePriceCarriesTheCurrencyFactor)
{
    FakeRules f;
    f.rule(1, 0, "r1", 70000.0);
    f.rule(2, 0, "r2", 60000.0);
    f.rule(3, 1, "p10", QStringLiteral("10"));
    f.rule(4, 1, "p5", QStringLiteral("5"));
    f.rule(5, 2, "v1000", 1000.0);
    f.rule(6, 2, "v500", 500.0);
    f.rule(7, 0, "doc", 1.0, 1); // a document rule is never a line's
    struct Case {
        const char *name;
        const char *productrules, *customerrules;
        // With accumulate, percents are joined as text, "10+5", and amounts are added, 1000 + 500
        // = 1500. Without it the last rule of a kind replaces the earlier ones.
        bool accumulate;
        // The factor multiplies the price after the rules: 60000 from rule 2 becomes 120000. The
        // original price carries it too, but never the rule, so it is 50000 x 2 = 100000.
        double factor;
        double price, orig, value;
        const char *percent;
        bool applied;
    } cases[] = {
        {"only the shared rule", "1;2", "2", false, 1, 60000, 50000, 0, "", true},
        {"12 is not 1 nor 2", "1;2", "12", false, 1, 50000, 50000, 0, "2", false},
        {"quoted customer list", "1;2", "\"1\"", false, 1, 70000, 50000, 0, "", true},
        {"percents joined", "3;4", "3;4", true, 1, 50000, 50000, 0, "10+5", true},
        {"last percent wins", "3;4", "3;4", false, 1, 50000, 50000, 0, "5", true},
        {"values summed", "5;6", "5;6", true, 1, 50000, 50000, 1500, "", true},
        {"last value wins", "5;6", "5;6", false, 1, 50000, 50000, 500, "", true},
        {"no rules, factor 2", "", "", false, 2, 100000, 100000, 0, "2", false},
        {"rule price, factor 2", "2", "2", false, 2, 120000, 100000, 0, "", true},
        {"document rule skipped", "7", "7", false, 1, 50000, 50000, 0, "2", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tpriceinput in = product(c.productrules);
        in.customerrules = QString::fromLatin1(c.customerrules);
        in.accumulate = c.accumulate;
        in.pricefactor = c.factor;
        const tprice p = pricerent(in, f.table, f.evaluator());
        EXPECT_TRUE(p.priced);
        EXPECT_DOUBLE_EQ(p.price, c.price);
        EXPECT_DOUBLE_EQ(p.origprice, c.orig);
        EXPECT_DOUBLE_EQ(p.valuedisc, c.value);
        EXPECT_EQ(p.percentdisc, QString::fromLatin1(c.percent));
        EXPECT_EQ(p.ruleapplied, c.applied);
        // only a value the rules gave replaces the discount amount typed
        EXPECT_EQ(p.hasvaluedisc, c.value > 0);
    }
    // The rules see the salesman the start names; none named, none is set.
    {
        tpriceinput in = product("1");
        in.customerrules = QStringLiteral("1");
        in.salesman = QStringLiteral("S1");
        f.variables.clear();
        pricerent(in, f.table, f.evaluator());
        EXPECT_EQ(f.variables[QStringLiteral("Salesman")].toString(), QStringLiteral("S1"));
        in.salesman = QString();
        // The variables outlive a run, so without this the S1 of the first run would still be
        // found.
        f.variables.clear();
        pricerent(in, f.table, f.evaluator());
        // The count is asked because reading with [] would itself create the entry.
        EXPECT_EQ(f.variables.count(QStringLiteral("Salesman")), 0u);
    }
    // A price rule's price is what the rules after it see only when the
    // rules accumulate; else each sees the product's own price.
    for (const bool accumulate : {false, true}) {
        SCOPED_TRACE(accumulate);
        tpriceinput in = product("1;3");
        in.customerrules = QStringLiteral("1;3");
        in.accumulate = accumulate;
        f.seenprice.clear();
        pricerent(in, f.table, f.evaluator());
        // Rule 1 sees 50000 in both rounds and sets 70000. Rule 3 runs after it and sees 70000
        // only in the accumulating round.
        EXPECT_EQ(f.seenprice, (std::vector<double>{50000, accumulate ? 70000.0 : 50000.0}));
    }
    // Nothing to price: no product, or no quantity.
    tpriceinput none = product("1");
    none.quantity = 0;
    EXPECT_FALSE(pricerent(none, f.table, f.evaluator()).priced);
    EXPECT_FALSE(pricerent(tpriceinput{}, f.table, f.evaluator()).priced);
    // The price row of the division wins over the product's prices.
    tpriceinput row = product("");
    // The row replaces both the price and the percent, 40000 for 50000 and "7" for "2".
    row.pricerow = {{"salesprice1", 40000.0}, {"salesdisc", "7"}};
    const tprice r = pricerent(row, f.table, f.evaluator());
    EXPECT_DOUBLE_EQ(r.price, 40000);
    EXPECT_EQ(r.percentdisc, QStringLiteral("7"));
    // The factor is the second number divided by the first, 5 / 2 = 2.5; a first number of 0 gives
    // 1, which leaves prices as they are.
    EXPECT_DOUBLE_EQ(pricefactorof(0, 5), 1);
    EXPECT_DOUBLE_EQ(pricefactorof(2, 5), 2.5);
    EXPECT_FALSE(pricechanged(180000, 180000));
    EXPECT_TRUE(pricechanged(0, 180000));
}

// Test rows are written through raw(), while the code under test reads them through conn. The base
// SetUp must run first, because conn opens the database it prepares.
class RentalEngineDbTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
    }
    kit::tmysqlconnection conn;
};

TEST_F(RentalEngineDbTest, TheIntervalQueryGivesOpenReservationsAndTheItemsOwnRunningRent)
{
    raw().exec("insert into rentproductgroup (id,name) values ('G1','Tables')");
    // T1 is linked to service SVC1: the running half asks by the item's id.
    raw().exec("insert into rentproduct (id,groupid,status,productid,starttime,endtime) values "
               "('T1','G1',1,'SVC1','2026-03-10 10:00:00','2026-03-10 12:00:00'),"
               "('T2','G1',1,'T1','2026-03-10 13:00:00','2026-03-10 14:00:00')");
    const std::string pt = raw().value("select min(id) from paymenttype");
    // Only the first of these rows may come back for T1: the second is already done, and the third
    // belongs to T2.
    raw().exec("insert into productrentreserv (productrentid,fordate,fortime,todate,totime,paymenttype,refpayment,done)"
               " values ('T1','2026-03-11','09:00:00','2026-03-11','11:00:00'," + pt + ",'',0),"
               "('T1','2026-03-12','09:00:00','2026-03-12','11:00:00'," + pt + ",'',1),"
               "('T2','2026-03-11','09:00:00','2026-03-11','11:00:00'," + pt + ",'',0)");
    const auto rows = reservedintervals(&conn, QStringLiteral("T1"));
    // T2 carries T1 as its productid, so a running rent looked up by that column would bring in
    // the 13:00 row of T2. The test stops here on a wrong count, since both rows are read by index
    // below.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 0);
    EXPECT_EQ(rows[0].begintime, QStringLiteral("2026/03/10100000"));
    EXPECT_EQ(rows[0].endtime, QStringLiteral("2026/03/10120000"));
    // Ids from the table are above 0, so a reservation cannot be mistaken for the running rent.
    EXPECT_GT(rows[1].id, 0);
    EXPECT_EQ(rows[1].begintime, QStringLiteral("2026/03/11090000"));
    // T1 running 10:00-12:00 blocks a start at 11:00; its edit does not.
    const QString S = reservedtext(dt(2026, 3, 10, 11)), E = reservedtext(dt(2026, 3, 10, 11, 30));
    EXPECT_EQ(reservedconflict(S, E, rows)->id, 0);
    EXPECT_FALSE(reservedconflict(S, E, rows, {0, true}).has_value());
    // The executed reservation of the 12th blocks nothing.
    EXPECT_FALSE(reservedconflict(reservedtext(dt(2026, 3, 12, 10)), reservedtext(dt(2026, 3, 12, 10, 30)), rows));
    // The open one of the 11th is skipped by its own save only.
    const QString S2 = reservedtext(dt(2026, 3, 11, 8)), E2 = reservedtext(dt(2026, 3, 11, 12));
    EXPECT_TRUE(reservedconflict(S2, E2, rows).has_value());
    EXPECT_FALSE(reservedconflict(S2, E2, rows, {rows[1].id, false}).has_value());
    // The same overlap as a report condition: the enclosing span finds the
    // open reservation of the 11th, a span just after it none.
    auto overlapping = [this](const QDateTime &from, const QDateTime &to) {
        kit::SqlQuery q(QStringLiteral("sqloverlap"), &conn);
        // The columns are formatted to the same text as reservedtext gives; in any other form the
        // comparison with the two parameters would not follow time.
        q.setSql(QStringLiteral("select count(*) from productrentreserv where done=0 and ") +
                 reservedoverlapsql(QStringLiteral("concat(date_format(fordate,'%Y/%m/%d'),date_format(fortime,'%H%i%s'))"),
                                    QStringLiteral("concat(date_format(todate,'%Y/%m/%d'),date_format(totime,'%H%i%s'))")));
        q.setParam(QStringLiteral("pspanstart"), reservedtext(from));
        q.setParam(QStringLiteral("pspanend"), reservedtext(to));
        q.open();
        return q.field(0)->asInteger();
    };
    // The query does not filter by item, so the open reservations of T1 and T2 both count.
    EXPECT_EQ(overlapping(dt(2026, 3, 11, 8), dt(2026, 3, 11, 12)), 2);
    // Starting exactly at their end, 11:00, still meets both rows; one second later meets none.
    EXPECT_EQ(overlapping(dt(2026, 3, 11, 11), dt(2026, 3, 11, 12)), 2);
    EXPECT_EQ(overlapping(dt(2026, 3, 11, 11, 0, 1), dt(2026, 3, 11, 12)), 0);
    EXPECT_TRUE(reservedintervals(&conn, QString()).empty());
    // The id is compared as a plain value: this whole text, quote and condition included, names no
    // item, so no rows come back.
    EXPECT_TRUE(reservedintervals(&conn, QStringLiteral("x' or 1=1 -- ")).empty());
    EXPECT_TRUE(rentgroupholdsitems(&conn, QStringLiteral("G1")));
    EXPECT_FALSE(rentgroupholdsitems(&conn, QStringLiteral("G2")));
}

TEST_F(RentalEngineDbTest, RulesOfTheDatabaseRunOnTheDiscountEvaluator)
{
    // These are real formulas: rule 1 sets a price, 2 and 3 give amounts, and 4 makes a percent
    // out of the quantity.
    raw().exec("insert into salesdiscrules (id,description,category,kind,formula) values "
               "(1,'price',0,0,'ProductSalesPrice+40000'),(2,'ten',0,2,'1000'),(3,'five',0,2,'500'),"
               "(4,'qty',0,1,'ProductQuantity*2')");
    truletable table;
    table.load(&conn, QStringLiteral("select id,description,displayname,category,kind,formula from salesdiscrules "
                                     "order by id"));
    rules::tkelvoevaluator e;
    declarerulevariables(e, QStringLiteral("wsalesdiscrules"));
    // The two functions refer to e, so it must live as long as ev.
    const truleevaluator ev{[&e](const QString &n, const QVariant &v) { setformulavariable(e, n, v); },
                            [&e](const QString &f) { return evaluateformula(e, f); }};
    // The rule sees the price without the factor; its result carries it.
    tpriceinput in = product("1", 50000);
    in.customerrules = QStringLiteral("\"1\"");
    in.pricefactor = 2;
    tprice p = pricerent(in, table, ev);
    EXPECT_DOUBLE_EQ(p.origprice, 100000);
    // The rule works on 50000 and gives 90000, and the factor 2 makes that 180000. Had it seen the
    // price with the factor, 100000, the result would differ.
    EXPECT_DOUBLE_EQ(p.price, 180000);
    // Value rules summed at the start and in the check of one unit alike,
    // so the check of an unchanged price finds no change.
    tpriceinput start = product("2;3;4");
    start.customerrules = QStringLiteral("2;3;4");
    start.accumulate = true;
    start.quantity = 2.5;
    p = pricerent(start, table, ev);
    EXPECT_DOUBLE_EQ(p.valuedisc, 1500);
    // The percent follows the quantity, 2.5 x 2 = 5, and is written without decimals.
    EXPECT_EQ(p.percentdisc, QStringLiteral("5"));
    tpriceinput check = start;
    // One unit would change the percent of rule 4, but not the amounts or the price, and the price
    // is what is compared at the end.
    check.quantity = 1;
    check.now = dt(2026, 3, 10, 12);
    const tprice c = pricerent(check, table, ev);
    EXPECT_DOUBLE_EQ(c.valuedisc, 1500);
    EXPECT_FALSE(pricechanged(p.price, c.price));
}

} // namespace
