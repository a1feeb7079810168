// The journal report: the approved journal lines of a period, one document
// when asked, narrowed to their creators and editors.
#include "reports/finance/ledgerrows.h"

#include "reports/engine/ledgerreports.h"

namespace {

using F = treportfilter;

reports::tsqlandparams lines(const reports::treportrequest &r) { return reports::journalreportsql(r, r.transid); }

} // namespace

const treportdef &repjournalreportdef()
{
    static const treportdef def = [] {
        treportdef d{"trepjournalreportfo", "repjournalreport", "cap_journalreport", "report/JournalReport",
                     {F::date1, F::date2, F::division, F::transid, F::usercreate, F::useredit}, {}, lines, {}};
        d.mainquery = "sqlJournalReport";
        d.maindatasource = "dsJournalReport";
        return d;
    }();
    return def;
}
