#pragma once
// What the consignment product reports compute besides their statements:
// the sold quantities of the consignment purchases' lines, refreshed from
// the stock ledger, and the paid-state filter the purchase and sales
// reports share.
#include "app/helpers.h"
#include "reports/engine/reportsql.h"

#include <QString>
#include <QStringList>

namespace kit {
class SqlTransaction;
class tmysqlconnection;
} // namespace kit

// The sold quantity (salesqty, in the line's unit) of every own line of
// the consignment purchases `purchases`: what other documents drew from
// each purchase's layers (the stock ledger, default units), shared out
// per product and place to the lines of the serial drawn, in line order,
// each up to what it received less what its returns took back; what is
// left goes to the last of them. Written in one save guard; returns the
// number of lines changed.
// The changed lines are written through a temporary table of the
// connection (`astable`), through a JSON table where the server reads one
// (`asserver`), else by their values in the statement.
// By default only the purchases whose lots the stock ledger marks as
// changed since the last refresh are read (their lots then marked read);
// `everything` reads every purchase named, and so also sets right sold
// quantities written by hand (the check: it returns how many differed).
enum class tsoldwrite { astable, asserver, values };
enum class tsoldscope { changed, everything };
int refreshconsignsold(kit::tmysqlconnection &connection, kit::SqlTransaction &transaction, const UnitList &units,
                       const QStringList &purchases, tsoldwrite write = tsoldwrite::astable,
                       tsoldscope scope = tsoldscope::changed);

// Whether a server of this version text reads a JSON list as a table
// (MariaDB 10.6 and later, MySQL 8); the refresh writes its lines so where
// it can.
bool consignjsontables(const QString &serverinfo);

// The paid-state boxes: documents not paid in full, paid in full. Both:
// no condition, "str_all"; one: its condition on paidinfull and its text;
// neither: no condition and no text.
struct tpaidfilter {
    QString condition; // " and paidinfull=0" or " and paidinfull=1", else empty
    QString textkey;   // "str_all", "str_paidinfull", "str_notpaidinfull" or empty
};
tpaidfilter consignpaidfilter(bool notfull, bool full);

// The consignment sales report by transaction: the consignment sales of
// the range (division, customer, users, paid state, currency), each row
// with its number also as "id" for the lines and its customer's name; the lines of one sale
// (":pid") per product and serial, placed, returned and sold counted in
// the product's default unit, the placement's price per default unit;
// with the serials joined, one line per product with its serials.
reports::tsqlandparams consignsalesheadersql(const reports::treportrequest &r);
reports::tsqlandparams consignsaleslinesql(const reports::treportrequest &r);
// The report by customer: what each customer still holds of each product
// (and serial) on consignments not settled, as of the request's moment:
// placed less returned less sold in the default unit, the lines dated
// after the moment left out, and its value at the lines' prices; only
// customers of the groups asked for (none asked: every group that is not a
// heading), among those the user may see. With the serials joined, one row
// per customer and product with its serials.
reports::tsqlandparams consignsalesbycustomersql(const reports::treportrequest &r);
// The consignment purchase report: the consignment purchases of the range
// (division, supplier, users, paid state, currency), each with its number
// also as "id", its value after returns (totpurchase) and what was paid of
// it (totpayment), its supplier's name; the lines of one purchase (":pid") per product, serial
// and unit: received, returned and sold (as last refreshed).
reports::tsqlandparams consignpurchaseheadersql(const reports::treportrequest &r);
reports::tsqlandparams consignpurchaselinesql(const reports::treportrequest &r);
