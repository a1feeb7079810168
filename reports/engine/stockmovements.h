#pragma once
// The statements of the stock movement and reorder reports, each a pure
// function of the window's filters: the stock moving and inventory-out
// summaries, the stock movings document by document, the stock card of a
// period, the posted stock adjustments, the products at or below their
// reorder level (and the lines a transfer hands over), the purchases per
// brand or product group, and what became of each purchase invoice's goods.
#include "reports/engine/stockreports.h"

#include <vector>

namespace reports {

// The stock movings (`inventoryout`: the inventory-out documents) of the
// day range totalled per product, serial number, expiry date and unit.
tsqlandparams inventorymovingsumsql(const tstockrequest &r);
tsqlandparams inventoryoutsumsql(const tstockrequest &r);

// The stock movings of the day range, by day and time, and the lines of one
// of them (parameter "pid").
tsqlandparams inventorymovingdocsql(const tstockrequest &r);
QString inventorymovinglinesql();

// The stock card: per division, departement and product the balance before
// the start, the quantities in and out between the start and the end (both
// moments included) and the balance at the end, each with its value; one
// condition list, one pass over the ledger.
tsqlandparams inventorydetailsql(const tstockrequest &r);

// The posted stock adjustments of the day range, per division, departement,
// product, serial number, expiry date and unit.
tsqlandparams inventoryadjustsql(const tstockrequest &r);

// The products whose balance as of `base.asof` is at or below their
// minimum reorder level, per division, departement and product.
tsqlandparams minreordersql(const tstockrequest &r);
struct treorderrow {
    QString productid;
    double minimumreorder = 0, defaultreorder = 0, maximum = 0, balance = 0;
};
struct treorderline {
    QString productid;
    double qty = 0;
};
// The lines a transfer hands over, one per listed row in the rows' order:
// the default reorder quantity, or with `tomaximum` the maximum less the
// balance. Rows without a reorder level, and quantities of 0 or less, hand
// over nothing.
std::vector<treorderline> reorderlines(const std::vector<treorderrow> &rows, bool tomaximum);

// The purchase lines of one brand or product group (parameter "pid") in
// the date-time range, per product and unit; the extra tax of a purchase's
// product and unit counted once.
enum class tpurchasemaster { productbrand, productgroup };
tsqlandparams purchasebymastersql(const treportrequest &r, tpurchasemaster master);

// The purchase invoices of the day range, and the fate of one invoice's
// goods (parameter "pid") per product and unit cost.
tsqlandparams purchaseanalysisheadersql(const tstockrequest &r);
tsqlandparams purchaseanalysisdetailsql(const tstockrequest &r);

} // namespace reports
