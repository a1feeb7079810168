#pragma once
// The rows of the ledger report windows, one per window unit.
#include "reports/engine/ledgerreports.h"
#include "reports/reportframe.h"

struct tequityfilter;

// The approved journal lines of a period, division by division.
const treportdef &repjournalreportdef();
// One account's lines with its opening balance, the account picked through
// the account chain; print-all runs it for every account of the list.
const treportdef &repgeneralledgerdef();
// Every account of the chart for the statements that name them one by one,
// the months closed since an account's last sums summed first (each in a
// transaction of its own, before the report's reads); an empty division box
// is read into its ids once. Read once a run: the later steps of the run
// take the same chart.
std::vector<reports::tledgeraccount> keptledgeraccounts(treportrun &run);
// The same chart, with `retained` the run's divisions with their
// retained-earnings accounts read beside it (the first call of a run
// decides).
const reports::tledgerchart &keptledgerchart(treportrun &run, bool retained);
// Assets, liabilities and capital as of a moment, the retained-earnings
// accounts carrying the year's profit.
const treportdef &repbalancesheetdef();
// Revenues and expenses of a period in four sections with their group trees.
const treportdef &repincomestatdef();
// The cash flow of a period by the indirect method.
const treportdef &repcashflowdef();
// The statement of changes in equity of a period and a set of divisions.
const treportdef &repchangeequitydef();
// The payable and receivable payment reports, then the payable and
// receivable adjustment reports.
const std::vector<treportdef> &reppartyreportdefs();
// Its dates and divisions: the typed ones the user may see, else all he may see.
tequityfilter equityfilter(const reports::treportrequest &r);
