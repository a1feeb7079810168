#pragma once
// The statements of the purchase document reports: the lines of the
// purchase orders, goods receipts and purchase requisitions of a range of
// date and time, one report row per document line, with the processing
// state of their documents.
#include "reports/engine/reportsql.h"

namespace reports {

enum class tpurchasedocumentkind { order, goodsreceipt, requisition };

// The lines of one kind of document, ordered by division, document and
// line. Shared by the three: the range from the first moment to the last
// (both included), division and department (always, kept to the allowed
// ones), the document's supplier, the processed state (one box alone
// limits to it), products or "GROUP=" product groups, the creating and
// editing users, the currency (always) and the quantity condition.
// An order adds its purchaser and terms of payment, and the amounts of its
// line: net (gross less discount), the extra tax of its product and unit
// (the order's extra-tax rows of that product and unit summed, counted on
// its first such line only) and the total, each with its condition.
// A requisition with a supplier keeps the lines whose product has that
// supplier as its own.
tsqlandparams purchasedocumentlinessql(const treportrequest &r, tpurchasedocumentkind kind);

} // namespace reports
