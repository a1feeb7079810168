// The lines of purchases (kind 0) of the date range added up per division,
// purchaser, product and unit.
#include "reports/productanalysis/analysisrows.h"

#include "reports/engine/productanalysis.h"

namespace {

// The definition's slot passes only the request, so this wrapper fixes the other two arguments:
// false for purchases, not returns, and the purchaser as the key of the sums.
reports::tsqlandparams sums(const reports::treportrequest &r)
{
    return reports::purchaseproductsumsql(r, false, reports::tpurchasekey::purchaser);
}

} // namespace

const treportdef &reppurchproductsdivpurchaserdef()
{
    using namespace analysisrows;
    using F = treportfilter;
    // Built once on the first call; callers share the one object by reference.
    static const treportdef def = [] {
        // The purchaser's id is looked up in the employee table, as purchasers have no table of
        // their own here.
        treportdef d{"treppurchproductsdivpurchaserfo",
                     "reppurchproductsdivpurchaser",
                     "cap_purchasedivpurprod",
                     "report/PurchaseDivisionPurchaserProduct",
                     {F::date1, F::date2, F::division, F::currency, F::purchaser, F::termofpayment, F::product, F::usercreate, F::useredit},
                     purchaseconditions,
                     sums,
                     {{"sqldivision", "dsDivision", "division", divisionsql},
                      {"sqlPurchaser", "dsPurchaser", "purchaser", employeesql},
                      {"sqlproduct", "dsProduct", "productid", reportproductsql}}};
        d.mainquery = "sqlPurchase";
        d.maindatasource = "dsPurchase";
        // The net value is the fourth label but the last one offered, so the order is given apart
        // from the labels.
        d.conditionorder = purchaseconditionorder();
        return d;
    }();
    return def;
}
