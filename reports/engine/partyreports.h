#pragma once
// The payment and the adjustment reports of both sides: the documents of a
// range with their type, the allocation lines of a payment and the party's
// record for the template.
#include "reports/engine/reportsql.h"

namespace reports {

// The payments made to suppliers (payable) or received from customers, by
// division, party, date and time.
tsqlandparams partypaymentsql(bool payable, const treportrequest &r);
// The allocation rows of one payment (":ptransid"), the receivable side
// with its invoices' dates, division, memos and terms.
QString partypaymentdetailsql(bool payable);
// The adjustments, one row per detail line with the line's reference (one
// row with an empty reference for an adjustment without lines).
tsqlandparams partyadjustsql(bool payable, const treportrequest &r);
// The party's record (":pid").
QString partyrecordsql(bool payable);
// The division of the current row (":pid").
QString partydivisionsql();

} // namespace reports
