#pragma once
// What a purchase invoice still lets go back to its supplier: its goods
// lines grouped by product, serial, expiry, unit and departement, less what
// returns against it already took (the return being edited left out, so
// its own quantities count as returnable again), each no more than is still
// held of the lots the invoice brought in at the line's place.
#include "app/helpers.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace kit {
class SqlTransaction;
class tmysqlconnection;
} // namespace kit

struct treturnableline {
    QString productid, snproduct, unit, departement, percentdisc, memo;
    QDate expireddate;
    double qtybal = 0; // bought less returned, in the line's unit
    double held = 0;   // still held of the invoice's lots, in the line's unit
    double qty = 0;    // what may go back: the smaller of the two, never below 0
    double price = 0, valuedisc = 0;
    int taxid = 0;
};

// The returnable lines of `invoice` in `division` at the return's moment
// `at`; `except` is the return being edited (empty: a new one). A line
// whose unit is not in `units` holds nothing.
std::vector<treturnableline> returnablelines(kit::tmysqlconnection &connection, kit::SqlTransaction *transaction,
                                             const QString &invoice, const QString &except, const QString &division,
                                             const QDateTime &at, const UnitList &units);
