#pragma once
// The intervals that block a rent item: its open reservations and its
// running rent, and the one rule that decides whether a chosen span meets
// one of them. The start and the edit of a rent and the save of a
// reservation all ask here; each decides what a conflict does.
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace kit {
class tmysqlconnection;
}

namespace rental {

// Both ends as texts "yyyy/MM/dd" followed by "HHmmss": they sort in time order.
struct treservedinterval {
    qint64 id = 0; // the reservation's id; 0 for the item's running rent
    QString begintime, endtime;
};

// A moment in the interval texts' form.
QString reservedtext(const QDateTime &moment);

// The blocked intervals of the item with id `:pid`, in time order.
QString reservedintervalsql();
std::vector<treservedinterval> reservedintervals(kit::tmysqlconnection *connection, const QString &itemid);

// What a caller's own rows are: the reservation being saved (its id, 0 for
// a new one) and, for the edit of a running rent, the item's own running row.
struct townrows {
    qint64 reservationid = 0;
    bool runningrent = false;
};

// The first row the span from S to E meets (both bounds included: S <= the
// row's end and E >= its begin, so a span enclosing a row meets it), the
// caller's own rows left out. None: the span is free.
std::optional<treservedinterval> reservedconflict(const QString &S, const QString &E,
                                                  const std::vector<treservedinterval> &rows, townrows own = {});

// The same overlap as an SQL condition over two interval-text expressions,
// with the span bound as :pspanstart and :pspanend (for reports).
QString reservedoverlapsql(const QString &beginexpr, const QString &endexpr);

} // namespace rental
