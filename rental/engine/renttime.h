#pragma once
// The time core of rental: the span between two moments broken into
// calendar units and whole totals, the billed time of an open-ended rent,
// and a booked duration as whole billing units plus a remainder. Every
// routine takes the moments it needs (`now` included) as arguments.
#include <QDateTime>
#include <QTime>

#include <cstdint>

namespace rental {

// Time units of a group's `mainunit` and `remainingunit`.
enum tunit { unit_minute = 0, unit_hour = 1, unit_day = 2, unit_month = 3, unit_year = 4 };

struct ttimespan {
    int32_t years = 0, months = 0, days = 0, hours = 0, minutes = 0, seconds = 0;
    int64_t totalmonths = 0, totaldays = 0, totalhours = 0, totalminutes = 0, totalseconds = 0;
};

// The span from `first` to `second` (the later one). The whole seconds,
// minutes, hours and days are counted from the wall-clock difference in
// whole milliseconds, so that 14:00 to 16:00 is two hours exactly. A first
// moment after the second gives the totals of the reversed span and no
// months.
ttimespan gettimespan(const QDateTime &first, const QDateTime &second);

// A group as the time rules read it.
struct trentgroup {
    int mainunit = 0;
    int remainingunit = 0;
    int roundmethod = 0; // 0 none, 1 up, 2 down
    double roundlimit = 0; // 0: the unit's default
    QTime limitstart = QTime(0, 0);
    QTime limitend = QTime(23, 59);
    double multiplier = 1;
    double minimumdelay = 0;
    bool acumpricechange = false;
    bool ignoreremainingtime = false; // no leftover line when a rent stops
    int defcheckoutstatus = 0;        // the item's state after its check-out
};

struct tbilledtime {
    double delaytime = 0;     // whole billing units (or the fraction of one)
    double remainingtime = 0; // left over, in the next finer unit
};

// The billed time of an open-ended rent started at `start`, seen at `now`.
// `closing`: the rent stops now (the day unit then bills up to the day's
// limit; a day-unit span that has not begun, as for a rent started and
// stopped within one day under the limits 00:00 and 23:59, bills no day
// while it runs and one day when it stops). `minimum`: the group's minimum
// rent applies (closing, and no price change at this moment); a minimum
// above the time used covers the leftover too. `current` is what an unknown
// rounding code leaves.
tbilledtime billedtime(const trentgroup &group, const QDateTime &start, const QDateTime &now, bool closing,
                       bool minimum, tbilledtime current = {});

// A duration of `delay` whole units plus `remain` of the next finer unit,
// in units of `mainunit` (a minute group ignores the remainder; an unknown
// unit gives 0).
double getqty(int mainunit, double delay, double remain);

// The duration of a rent from its start to its end (the end's second
// included) as whole units and remainder.
tbilledtime delayfromtimes(int mainunit, const QDateTime &start, const QDateTime &end);

// The remaining unit a group keeps when its main unit becomes `mainunit`:
// always finer than the main unit, except for minute groups.
int remainingunitfor(int mainunit, int remainingunit);

} // namespace rental
