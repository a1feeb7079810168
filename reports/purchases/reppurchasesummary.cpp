// The purchase summary and the purchase return summary: the sales side's
// summary rows on the purchase tables.
#include "reports/sales/summaryrows.h"

const treportdef &reppurchasesummarydef()
{
    static const treportdef def =
        summarydef(reports::tsummarykind::purchase, "treppurchasesummaryfo", "reppurchasesummary",
                   "cap_purchasesummary", "report/PurchaseSummary", "sqlPurchase", "dsPurchase");
    return def;
}

const treportdef &reppurchasereturnsummarydef()
{
    static const treportdef def =
        summarydef(reports::tsummarykind::purchasereturn, "treppurchasereturnsummaryfo", "reppurchasereturnsummary",
                   "cap_purchasereturnsummary", "report/PurchaseReturnSummary", "sqlPurchaseReturn",
                   "dsPurchaseReturn");
    return def;
}
