// The lines of purchase returns (kind 1) of the date range added up per division,
// supplier, product and unit.
#include "reports/productanalysis/analysisrows.h"

#include "reports/engine/productanalysis.h"

namespace {

// Differs from the purchase window by supplier in the true that selects returns; the key is the
// same, so the rows of both windows split alike and can be compared.
reports::tsqlandparams sums(const reports::treportrequest &r)
{
    return reports::purchaseproductsumsql(r, true, reports::tpurchasekey::supplier);
}

} // namespace

const treportdef &reppurchreturnproductsdivsupdef()
{
    using namespace analysisrows;
    using F = treportfilter;
    // Later calls skip the initializer and return the same object.
    static const treportdef def = [] {
        // The supplier lookup goes with the supplier key in sums; changing one without the other
        // would leave rows and lookup about different parties.
        treportdef d{"treppurchreturnproductsdivsupfo",
                     "reppurchreturnproductsdivsup",
                     "cap_purchasereturndivsupprod",
                     "report/PurchaseReturnDivisionSupplierProduct",
                     {F::date1, F::date2, F::division, F::currency, F::supplier, F::purchaser, F::termofpayment, F::product, F::usercreate, F::useredit},
                     purchaseconditions,
                     sums,
                     {{"sqldivision", "dsDivision", "division", divisionsql},
                      {"sqlSupplier", "dsSupplier", "supplierid", suppliersql},
                      {"sqlproduct", "dsProduct", "productid", reportproductsql}}};
        d.mainquery = "sqlPurchase";
        d.maindatasource = "dsPurchase";
        // Shared with the other purchase windows, so a change there reorders them all.
        d.conditionorder = purchaseconditionorder();
        return d;
    }();
    return def;
}
