#pragma once
// The statements of the sales report windows, each a pure function of the
// window's filters.
#include "reports/engine/reportsql.h"

namespace reports {

// The filters of every sales statement, on a header "a" and its lines "b".
treportcolumns salescolumns();

// Sales by customer and transaction: one row per line of the invoices
// (kinds 0 and 3) in the range, with its amounts, cost and profit, its
// extra tax and its total, ordered by customer, division, document, line.
tsqlandparams salescustomertransactionsql(const treportrequest &r);

// The payments of one invoice up to the end of the range (the parameter
// "pid" names the invoice): its own payments and the receivable payments
// made for it later.
tsqlandparams salespaymentsuntilsql(const treportrequest &r);

// Sales returns (kind 1), one row per return line: its figures from the
// line alone, profit as cost less net (what the return gave back).
tsqlandparams salesreturnlinessql(const treportrequest &r);

// The lines of sales orders, or of sales quotes, open or taken over as the
// request says; the order report's rows also carry the order's terms.
tsqlandparams salesordersql(const treportrequest &r, bool quote);

// Sales orders not yet taken over (kinds 0 and 3) added up per division,
// salesman, product and unit.
tsqlandparams salesorderpersalesmansql(const treportrequest &r);

// What a sales or sales-return summary adds up per division, key, product
// and unit.
enum class treturnkey { customer, departement, salesman, servicedoer };
tsqlandparams salesreturnsumsql(const treportrequest &r, treturnkey key);
// Sales (kinds 0 and 3) added up the same way: a product sold in two units
// gives a row per unit under every key.
tsqlandparams salesproductsumsql(const treportrequest &r, treturnkey key);

// The extra tax of a document's lines: a document's extra-tax rows summed
// per product and unit, counted once, on the first line of that product and
// unit. `line` is the alias of the line table; the join gives the column
// `c.extratax` (NULL where no row meets). `id` names the document in both
// tables (the purchases' "purchaseid").
QString extrataxjoin(const QString &extrataxtable, const QString &linetable, const QString &line,
                     const QString &amount = QStringLiteral("salestax"), const QString &id = QStringLiteral("salesid"));

} // namespace reports
