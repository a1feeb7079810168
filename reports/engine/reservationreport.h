#pragma once
// The reservation report's statements: the reservations of rentable items
// over a range, by their state, or the items that no open reservation
// holds in it.
#include "reports/engine/reportsql.h"

namespace reports {

// The status rows of the report.
enum treservationstatus { rs_all, rs_open, rs_done, rs_available };

// Status 0: every reservation overlapping the range (the rent items' one
// overlap rule: a reservation that starts no later than the range ends and
// ends no earlier than it starts, so one enclosing the range overlaps it); 1: the open ones
// (`done` 0); 2: the executed ones (`done` 1); each limited by item group,
// customer (ids or "GROUP=" customer groups) and users. Status 3: the
// rentable items of the group that no open reservation holds in the range,
// one row each carrying the range; customer and users do not apply. A
// status outside 0 to 3 reads as 0.
tsqlandparams reservationsql(const treportrequest &r);

} // namespace reports
