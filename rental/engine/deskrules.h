#pragma once
// The small rules of the rental window and its start dialog, without
// widgets: which actions an item's state allows, the elapsed and remaining
// time the item list shows, the refresh timer's interval, the start
// dialog's end time, amounts and percent texts, and who may start a rent at
// OK. The windows only show what these give.
#include "rental/engine/renttime.h"

#include <QDateTime>
#include <QString>

namespace kit {
class tmysqlconnection;
}

namespace rental {

// The actions of the item list by the current item's state; a paused item
// keeps the print action of the item shown before.
struct tdeskactions {
    bool start = false, edit = false, cancel = false, payment = false, move = false, print = false;
};
tdeskactions deskactions(int status, bool printbefore);

// The elapsed and remaining time of a rent, in the group's main unit
// (fractions of it); both 0 for a free item or one without times.
struct telapsed {
    double elapsed = 0, remaining = 0;
};
telapsed rentelapsed(int mainunit, int status, const QDateTime &start, const QDateTime &end, bool unlimited,
                     const QDateTime &now);

// The refresh timer's interval in milliseconds for `minutes` (0: manual,
// no timer).
int refreshinterval(int minutes);

// The end of a rent started at `start` for `delay` units and `remain` of the
// group's remaining unit, each rounded to a whole number with halves to the
// even one; a day group ends at its day end (`msec` the milliseconds taken
// from the clock).
QDateTime rentendtime(const trentgroup &group, const QDateTime &start, double delay, double remain, int msec = 0);

// The dialog's amounts: quantity x (price - discount); the total discount
// the duration alone times the discount; a typed discount (per unit or in
// total) as the percent text "#,##0.0000". A price (or duration x price) of
// 0 gives no percent: empty.
double rentsubtotal(double qty, double price, double valuedisc);
double renttotaldisc(double delay, double valuedisc);
QString percentofvalue(double value, double price);
QString percentoftotal(double total, double delay, double price);

// The customer at OK: unknown, inactive or outside the user's customer
// groups ("023001", ids separated by ";") refused with "str_notfound"; one
// holding an item in use, without the right to rent more ("057009") and
// outside the edit of a rent, with "str_customerrentused". Empty: accepted.
QString startcustomerrefusal(kit::tmysqlconnection *connection, const QString &customerid, const QString &groups,
                             bool mayrentmore, bool editing);

} // namespace rental
