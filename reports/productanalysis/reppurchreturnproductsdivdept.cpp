// The lines of purchase returns (kind 1) of the date range added up per division,
// department of the line, product and unit.
#include "reports/productanalysis/analysisrows.h"

#include "reports/engine/productanalysis.h"

namespace {

// True turns the shared purchase statement to returns. The department is that of the line, not of
// the document, so one return with lines of two departments counts under both, each with its own
// quantities.
reports::tsqlandparams sums(const reports::treportrequest &r)
{
    return reports::purchaseproductsumsql(r, true, reports::tpurchasekey::departement);
}

} // namespace

const treportdef &reppurchreturnproductsdivdeptdef()
{
    using namespace analysisrows;
    using F = treportfilter;
    // One object for the whole run, built on the first call; the window list points at it.
    static const treportdef def = [] {
        // The department lookup takes the place that the supplier or purchaser lookup has in the
        // sibling windows, and must match the key passed in sums.
        treportdef d{"treppurchreturnproductsdivdeptfo",
                     "reppurchreturnproductsdivdept",
                     "cap_purchasereturndivdeptprod",
                     "report/PurchaseReturnDivisionDepartementProduct",
                     {F::date1, F::date2, F::division, F::departement, F::currency, F::supplier, F::purchaser, F::termofpayment, F::product, F::usercreate, F::useredit},
                     purchaseconditions,
                     sums,
                     {{"sqldivision", "dsDivision", "division", divisionsql},
                      {"sqlDepartement", "dsDepartement", "departement", departementsql},
                      {"sqlproduct", "dsProduct", "productid", reportproductsql}}};
        d.mainquery = "sqlPurchase";
        d.maindatasource = "dsPurchase";
        d.conditionorder = purchaseconditionorder();
        return d;
    }();
    return def;
}
