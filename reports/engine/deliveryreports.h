#pragma once
// The statements of the delivery order reports, each a pure function of the
// window's filters.
#include "reports/engine/reportsql.h"

namespace reports {

// The lines of the delivery orders in the range, open, taken over or both
// as the request says, ordered by division, delivery order and line.
tsqlandparams deliveryordersql(const treportrequest &r);

// The delivered quantities added up per division, customer, sales order,
// product and unit, whether a sale took the delivery order over or not.
// The product filter reads its ids trimmed of blanks, and the products of
// the listed suppliers are added to the listed ones (not narrowed by them).
tsqlandparams deliveryordersummarysql(const treportrequest &r);

} // namespace reports
