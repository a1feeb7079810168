#pragma once
// The statements of the rental reports: the rent item groups as the master
// list, and per group (the parameter "pid") its items with their state and
// running rent, or the rents of its items that started in a span.
#include "reports/engine/reportsql.h"

namespace reports {

// The rent item groups, by id.
tsqlandparams rentgroupsql(const treportrequest &r);
// The items of the group with their customer, salesman, state and running
// rent, by id; limited by customer and salesman (ids or "GROUP=" groups),
// users and the ticked states (none ticked: every state).
tsqlandparams rentalproductsql(const treportrequest &r);
// The rent history rows of the group's items whose start lies in the span
// (both ends included, to the second), by start; the same party and user
// filters on the history row.
tsqlandparams rentaltransactionsql(const treportrequest &r);

} // namespace reports
