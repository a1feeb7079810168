#pragma once
// The statements of the down-payment, balance-summary, history and
// customer-notes report windows, pure functions of the filters with every
// typed or picked value bound.
#include "reports/engine/reportsql.h"

namespace reports {

// One side of these reports: the customers' or the suppliers' tables.
struct tpartyreportside {
    bool customer;
    const char *party;        // "customerid"
    const char *partytable;   // "customer"
    const char *grouptable;   // "customergroup"; null: the party filter takes ids only
    const char *downpayments; // "customerdp"
};
extern const tpartyreportside customerreports;
extern const tpartyreportside supplierreports;

// The down-payment balances as of the day of `r.asof`: per division (group-by
// row 0) or over all divisions (row 1), party and payment type; above 0
// without a condition on the balance (ck_total), else as the condition says;
// kept to the divisions of right "003001" when it names some.
tsqlandparams downpaymentbalancesql(const treportrequest &r, const tpartyreportside &side);

// The customer notes of a date-time range: how many of each type per
// division, and the notes themselves (equal notes of one customer, type and
// date once).
tsqlandparams customernotessql(const treportrequest &r);
tsqlandparams customernotesdetailsql(const treportrequest &r);

// The balance summary as of the day of `r.asof`: one row per party of what
// its documents not yet paid in full on that day still owed, every amount
// converted by its document's (or its row's) own rates (1 when the rate
// used is not above 0); the condition on the balance (ck_total) kept. The
// receivables may be limited to the customers billed (`billto`, ids or
// "GROUP="), both sides by the documents' due dates (`dateop`, `datevalue`).
tsqlandparams balancesummarysql(const treportrequest &r, const tpartyreportside &side);

// The history of one party from date1 to date2 in one currency: its
// documents, returns, payments and adjustments (and its down payments with
// `downpayments`) in date and time order, every row kept (two equal rows
// are two rows).
tsqlandparams historysql(const treportrequest &r, const tpartyreportside &side, bool downpayments);
// The master row of a history's one party (its id bound), for the heading
// of the printout.
tsqlandparams historypartysql(const treportrequest &r, const tpartyreportside &side);

} // namespace reports
