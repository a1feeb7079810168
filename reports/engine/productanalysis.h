#pragma once
// The statements of the product analysis windows, each a pure function of
// the window's filters: the lines of sales, sales orders, purchases and
// purchase returns per document, the purchases and purchase returns added
// up per product, the goods received and the purchases by shipment.
#include "reports/engine/reportsql.h"

namespace reports {

// The lines of the invoices (kinds 0 and 3) in the range with every column
// of their document, one row per line, ordered by division, date, time and
// line; the conditions compare the line's own values.
tsqlandparams saleslinessql(const treportrequest &r);
// The lines of the sales orders, open, taken over or both as the request
// says, ordered by division, order and line.
tsqlandparams salesorderlinessql(const treportrequest &r);
// What was received for one order up to the end of the range (the
// parameter "pid" names it): the payment rows that pay it, whatever
// document holds them.
tsqlandparams salesorderpaymentsuntilsql(const treportrequest &r);

// The second key of a purchase summary.
enum class tpurchasekey { departement, supplier, purchaser };
// Purchases (kind 0) or purchase returns (kind 1) added up per division,
// key, product and unit: quantity, gross, discount, tax, extra tax (each
// document's rows of a product and unit once, on its first such line) and
// net, the last being gross less discount plus both taxes.
tsqlandparams purchaseproductsumsql(const treportrequest &r, bool returns, tpurchasekey key);
// The lines of purchases or purchase returns with their document's
// columns, one row per line, ordered by division, document and line.
tsqlandparams purchaselinessql(const treportrequest &r, bool returns);

// The products whose supplier the filter names ("GROUP=": the suppliers of
// those groups), ordered by id.
tsqlandparams supplierproductssql(const treportrequest &r);
// The typed product ids (blanks around each dropped) followed by the read
// ones, without empty ids and repeats, each first one kept in its place.
QStringList receiptproducts(const QString &typed, const QStringList &read);
// The received quantities per division, supplier, order, product and unit;
// the products those of `receiptproducts` over `r.readlist`.
tsqlandparams goodsreceiptsummarysql(const treportrequest &r);

// The purchases of the range, a row per document, by division and shipment.
tsqlandparams purchaseshipmentsql(const treportrequest &r);

} // namespace reports
