#include "rental/engine/renttime.h"

#include <cstdlib>

namespace rental {

namespace {

constexpr int64_t msday = 86400000;

// Milliseconds from a to b on the wall clock (a later b is positive).
int64_t wallms(const QDate &da, const QTime &ta, const QDate &db, const QTime &tb)
{
    return da.daysTo(db) * msday + ta.msecsTo(tb);
}

bool earlier(const QDate &da, const QTime &ta, const QDate &db, const QTime &tb)
{
    return da < db || (da == db && ta < tb);
}

} // namespace

ttimespan gettimespan(const QDateTime &first, const QDateTime &second)
{
    ttimespan s;
    if (!first.isValid() || !second.isValid())
        return s;
    const QDate d1 = first.date(), d2 = second.date();
    const QTime t1 = first.time(), t2 = second.time();
    const int64_t ms = std::llabs(wallms(d1, t1, d2, t2));
    s.totalseconds = ms / 1000;
    if (s.totalseconds < 60) {
        s.seconds = static_cast<int32_t>(s.totalseconds);
        return s;
    }
    s.totalminutes = ms / 60000;
    if (s.totalminutes < 60) {
        s.minutes = static_cast<int32_t>(s.totalminutes);
        s.seconds = static_cast<int32_t>(s.totalseconds - 60 * s.totalminutes);
        return s;
    }
    s.totalhours = ms / 3600000;
    if (s.totalhours < 24) {
        s.hours = static_cast<int32_t>(s.totalhours);
        s.minutes = static_cast<int32_t>(s.totalminutes - 60 * s.totalhours);
        s.seconds = static_cast<int32_t>(s.totalseconds - 60 * s.minutes - 3600 * s.totalhours);
        return s;
    }
    // Calendar months, each step one month on from the step before (so a
    // month end drifts: 31 January, 28 February, 28 March).
    int64_t count = 0, daysum = 0;
    QDate cur = d1;
    while (earlier(cur, t1, d2, t2)) {
        const QDate next = cur.addMonths(1);
        if (next <= d2) {
            ++count;
            daysum += cur.daysTo(next); // same time of day: whole days
        }
        if (!earlier(next, t1, d2, t2))
            break;
        cur = next;
    }
    if (count > 0) {
        s.totalmonths = count;
        s.years = static_cast<int32_t>(count / 12);
        s.months = static_cast<int32_t>(count - 12 * s.years);
    }
    s.totaldays = ms / msday;
    s.days = static_cast<int32_t>(s.totaldays >= daysum ? s.totaldays - daysum : s.totaldays);
    s.hours = static_cast<int32_t>(s.totalhours - 24 * s.totaldays);
    s.minutes = static_cast<int32_t>(s.totalminutes - 1440 * s.totaldays - 60 * s.hours);
    s.seconds = static_cast<int32_t>(s.totalseconds - 86400 * s.totaldays - 60 * s.minutes - 3600 * s.hours);
    return s;
}

namespace {

// The whole count, the leftover and the fraction of a unit used when no
// whole unit has passed.
struct tcount {
    double whole = 0, left = 0, fraction = 0;
};

tcount countof(int mainunit, const ttimespan &s)
{
    switch (mainunit) {
    case unit_minute:
        return {double(s.totalminutes), double(s.seconds), 0};
    case unit_hour:
        return {double(s.totalhours), double(s.minutes), s.totalminutes / 60.0};
    case unit_day:
        return {double(s.totaldays), double(s.hours), s.totalhours / 24.0};
    case unit_month:
        return {double(s.totalmonths), double(s.days), s.totaldays / 30.0};
    case unit_year:
        return {double(s.years), double(s.months), s.months / 12.0};
    default:
        return {};
    }
}

double defaultroundlimit(int mainunit)
{
    switch (mainunit) {
    case unit_minute:
        return 30;
    case unit_hour:
        return 30;
    case unit_day:
        return 12;
    case unit_month:
        return 15;
    case unit_year:
        return 6;
    default:
        return 0;
    }
}

QDateTime attime(const QDate &day, const QTime &limit, int msec)
{
    return QDateTime(day, QTime(limit.hour(), limit.minute(), limit.second(), msec));
}

} // namespace

tbilledtime billedtime(const trentgroup &g, const QDateTime &start, const QDateTime &now, bool closing, bool minimum,
                       tbilledtime current)
{
    ttimespan s;
    bool noday = false; // a day-unit span that has not begun
    if (g.mainunit == unit_day) {
        const QDate base = start.time() > g.limitstart ? start.date() : start.date().addDays(-1);
        const int msec = now.time().msec();
        const QDateTime from = attime(base, g.limitend, msec);
        const QTime nowsecond(now.time().hour(), now.time().minute(), now.time().second());
        const QDateTime to = closing && nowsecond <= g.limitend ? attime(now.date(), g.limitend, msec) : now;
        // With the day's limits late in the day (00:00 to 23:59) a rent
        // started and ended within one day spans nothing, and looked at
        // before the limit its span would run backwards: it bills no day
        // while it runs and one day when it stops.
        noday = to <= from;
        s = gettimespan(from, to);
    } else
        s = gettimespan(start, now);
    const tcount c = countof(g.mainunit, s);
    tbilledtime r = current;
    switch (g.roundmethod) {
    case 0:
        if (g.mainunit == unit_minute)
            r = {c.whole, 0};
        else if (c.whole != 0)
            r = {c.whole, c.left};
        else
            r = {c.fraction, 0};
        break;
    case 1: {
        const double limit = g.roundlimit == 0 ? defaultroundlimit(g.mainunit) : g.roundlimit;
        if (c.left > limit)
            r = {c.whole + 1, 0};
        else
            r = {c.whole, g.mainunit == unit_minute ? 0 : c.left};
        break;
    }
    case 2:
        r = {c.whole, 0};
        break;
    default:
        break;
    }
    if (noday)
        r = {closing ? 1.0 : 0.0, 0};
    if (minimum && r.delaytime * g.multiplier <= g.minimumdelay) {
        // A minimum above the time used covers the time left over as well;
        // a time equal to the minimum keeps its leftover.
        if (r.delaytime * g.multiplier < g.minimumdelay)
            r.remainingtime = 0;
        r.delaytime = g.minimumdelay;
    }
    return r;
}

double getqty(int mainunit, double delay, double remain)
{
    static const double divisor[] = {0, 60, 24, 30, 12};
    if (mainunit == unit_minute)
        return delay;
    if (mainunit < unit_hour || mainunit > unit_year)
        return 0;
    return remain > 0 ? delay + remain / divisor[mainunit] : delay;
}

tbilledtime delayfromtimes(int mainunit, const QDateTime &start, const QDateTime &end)
{
    const ttimespan s = gettimespan(start, end.addSecs(1));
    switch (mainunit) {
    case unit_minute:
        return {double(s.totalminutes), 0};
    case unit_hour:
        if (s.totalhours != 0)
            return {double(s.totalhours), double(s.minutes)};
        return {s.totalminutes > 0 ? s.totalminutes / 60.0 : 0, 0};
    case unit_day:
        if (s.totaldays != 0)
            return {double(s.totaldays), double(s.hours)};
        return {s.hours > 0 ? s.totalhours / 24.0 : 0, 0};
    case unit_month:
        if (s.totalmonths != 0)
            return {double(s.totalmonths), double(s.days)};
        return {s.totaldays > 0 ? s.totaldays / 30.0 : 0, 0};
    case unit_year:
        if (s.years != 0)
            return {double(s.years), double(s.months)};
        return {s.months > 0 ? s.months / 12.0 : 0, 0};
    default:
        return {};
    }
}

int remainingunitfor(int mainunit, int remainingunit)
{
    if (mainunit == unit_minute)
        return unit_minute;
    return remainingunit >= mainunit ? mainunit - 1 : remainingunit;
}

} // namespace rental
