#pragma once
// The open balances as of a day: every invoice (and opening balance) that
// was not paid in full on that day, with what was sold or bought on it,
// what came back against it, its other charges, what was paid on it and
// the balance left, each as it stood on that day. One statement reads the
// documents with their sums, each table summed per document in a derived
// table of its own.
#include "kit/db/fieldtype.h"
#include "reports/engine/reportsql.h"

#include <vector>

namespace reports {

// The customer balance, the bill-to summary (documents billed to another
// customer than the buyer) and the supplier balance.
enum class tbalancekind { customer, billto, supplier };

// The rate factor of a document or a line: default over used, or 1 when
// either rate is not above 0 (an unknown rate converts nothing).
QString ratefactor(const QString &alias);

// The statement: the header columns under the names of the kind's local
// dataset, then "sumsold", "sumreturned", "sumothers", "sumpayment" (the
// document's sold and returned amounts already through its factor, the
// expenses and payments through each line's own). A payment counts when it
// is accepted, dated up to the day and not part of a giro accepted after
// it. The due-date condition is part of the statement; the balance
// condition is tested by `balancekeeps`.
tsqlandparams openbalancesql(tbalancekind kind, const treportrequest &r);
QStringList openbalancecolumns(tbalancekind kind);

// The balance condition (the request's `ck_total`) on the balance rounded
// to a whole number, a half to the even neighbour.
bool balancekeeps(const treportrequest &r, double balance);

struct tbalancefield {
    const char *name;
    kit::FieldType type;
};
// The fields of the kind's local dataset, in the order the template knows.
const std::vector<tbalancefield> &openbalancefields(tbalancekind kind);

} // namespace reports
