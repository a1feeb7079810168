/*
 * Works out what the rental window and its start dialog show or allow, from values passed in and,
 * for the customer check, from two queries. The functions keep no state between calls, so the
 * caller supplies the current time and the previous print flag. The time functions go through the
 * group's units, the amount functions are plain arithmetic, and refusals come back as message
 * keys, with an empty string meaning accepted.
 */
#include "rental/engine/deskrules.h"

#include "dataentry/engine/idlist.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"

#include <cmath>

namespace rental {

// Starts with everything forbidden and switches on what the state allows, so a state without a
// case of its own allows nothing.
tdeskactions deskactions(int status, bool printbefore)
{
    tdeskactions a;
    switch (status) {
    case 0:
        a.start = true;
        break;
    case 1:
        a.edit = a.cancel = a.payment = a.move = a.print = true;
        break;
    case 2:
        a.payment = true;
        a.print = printbefore;
        break;
    default:
        break;
    }
    return a;
}

namespace {
// Divides the total of the next finer unit, which keeps the fraction: 90 minutes are 1.5 hours, 36
// hours 1.5 days. A month counts as 30 days, so 45 days are 1.5 months whatever the calendar says.
double inunit(int mainunit, const ttimespan &s)
{
    switch (mainunit) {
    case unit_minute:
        return static_cast<double>(s.totalminutes);
    case unit_hour:
        return static_cast<double>(s.totalminutes) / 60.0;
    case unit_day:
        return static_cast<double>(s.totalhours) / 24.0;
    case unit_month:
        return static_cast<double>(s.totaldays) / 30.0;
    case unit_year:
        return static_cast<double>(s.totalmonths) / 12.0;
    default:
        return 0;
    }
}
} // namespace

telapsed rentelapsed(int mainunit, int status, const QDateTime &start, const QDateTime &end, bool unlimited,
                     const QDateTime &now)
{
    telapsed t;
    if (!start.isValid() || !end.isValid() || status == 0)
        return t;
    // For an hour group rented 10:00 to 12:00, 11:30 gives 1.5 elapsed and 0.5 remaining. At 13:00
    // an unlimited rent shows 3 elapsed, a limited one stays at 2, and remaining is 0 for both.
    if (now <= end) {
        t.remaining = inunit(mainunit, gettimespan(now, end));
        t.elapsed = inunit(mainunit, gettimespan(start, now));
    } else if (unlimited) {
        t.elapsed = inunit(mainunit, gettimespan(start, now));
    } else {
        t.elapsed = inunit(mainunit, gettimespan(start, end));
    }
    return t;
}

int refreshinterval(int minutes) { return minutes > 0 ? minutes * 60000 : 0; }

QDateTime rentendtime(const trentgroup &group, const QDateTime &start, double delay, double remain, int msec)
{
    const int n = static_cast<int>(std::nearbyint(delay));
    const int r = static_cast<int>(std::nearbyint(remain));
    QDateTime end = start;
    switch (group.mainunit) {
    case unit_minute:
        end = start.addSecs(60LL * n);
        break;
    case unit_hour:
        end = start.addSecs(3600LL * n);
        break;
    case unit_day: {
        // A start before the day's opening still belongs to the day before, so it gets one day
        // less. With limitstart 06:00 and one day, a start on the 10th at 05:00 ends on the 10th,
        // one at 08:00 on the 11th, both at limitend.
        const QDate d = start.time() < group.limitstart ? start.date().addDays(n - 1) : start.date().addDays(n);
        const QTime e = group.limitend;
        end = QDateTime(d, QTime(e.hour(), e.minute(), e.second(), msec));
        break;
    }
    case unit_month:
        end = start.addMonths(n);
        break;
    case unit_year:
        end = start.addYears(n);
        break;
    default:
        break;
    }
    // The remainder is added to the end found above, so in a day group it runs on from the closing
    // time, not from the start.
    switch (group.remainingunit) {
    case unit_minute:
        if (group.mainunit > 0)
            end = end.addSecs(60LL * r);
        break;
    case unit_hour:
        end = end.addSecs(3600LL * r);
        break;
    case unit_day:
        end = end.addDays(r);
        break;
    case unit_month:
        end = end.addMonths(r);
        break;
    case unit_year:
        end = end.addYears(r);
        break;
    default:
        break;
    }
    return end;
}

double rentsubtotal(double qty, double price, double valuedisc) { return qty * (price - valuedisc); }
double renttotaldisc(double delay, double valuedisc) { return delay * valuedisc; }

namespace {
QString percenttext(double value, double base)
{
    // Keeps a zero, infinite or NaN base out of the division; the caller shows an empty text
    // instead.
    if (base == 0 || !std::isfinite(base))
        return {};
    return kit::formatFloat(value / base * 100.0, QStringLiteral("#,##0.0000"));
}
} // namespace

QString percentofvalue(double value, double price) { return percenttext(value, price); }
// A total of 30 over 3 units at 100 gives 10.0000, the same text as 10 off a single unit.
QString percentoftotal(double total, double delay, double price) { return percenttext(total, delay * price); }

QString startcustomerrefusal(kit::tmysqlconnection *connection, const QString &customerid, const QString &groups,
                             bool mayrentmore, bool editing)
{
    kit::SqlQuery q(QStringLiteral("sqlcustomer"), connection);
    QString sql = QStringLiteral("select id from customer where id=:pid and isactive=1");
    QVariantMap binds;
    // Without ids in the list the group condition is left out, so a user with no groups set is not
    // limited by them.
    if (!splitidlist(groups).isEmpty())
        sql += QStringLiteral(" and ") + idlistcondition(QStringLiteral("customergroup"), groups,
                                                          QStringLiteral("pgroup"), binds);
    q.setSql(sql);
    q.setParam(QStringLiteral("pid"), customerid);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    if (customerid.trimmed().isEmpty() || q.isEmpty())
        return QStringLiteral("str_notfound");
    // A rent being edited already holds an item with status 1, so the count below would refuse its
    // own customer.
    if (editing || mayrentmore)
        return {};
    kit::SqlQuery c(QStringLiteral("sqlcheck"), connection);
    c.setSql(QStringLiteral("select customerid from rentproduct where customerid=:pid and status=1"));
    c.setParam(QStringLiteral("pid"), customerid);
    c.open();
    return c.isEmpty() ? QString() : QStringLiteral("str_customerrentused");
}

} // namespace rental
