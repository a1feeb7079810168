#pragma once
// The reward reports' statements: the customers' point balances as of a
// day, and the reward goods that went out with the sales of a range.
#include "reports/engine/reportsql.h"

namespace reports {

// The balance of each customer as of the day of `asof`: what the point rows
// dated up to that day earned less what was taken of them, largest first;
// the customers of the list (ids, or "GROUP=" and customer groups); the
// condition of the total row on the balance, or without one a balance above
// 0. Fields: customer, balance.
tsqlandparams customerpointsql(const treportrequest &r);

// The reward lines of the sales dated in the range, net of returns and at
// their price: the sale's division, the line's department, the memo when one
// is given, products or product groups and suppliers of the products;
// ordered by product, unit and customer. Fields: productid, productname,
// unit, customerid, customername, salesidref, salesdate, qty, rewardvalue.
tsqlandparams rewardoutdetailsql(const treportrequest &r);

} // namespace reports
