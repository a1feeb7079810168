// The lines of purchases (kind 0) of the date range added up per division,
// supplier, product and unit.
#include "reports/productanalysis/analysisrows.h"

#include "reports/engine/productanalysis.h"

namespace {

// Passes false for purchases and the supplier as key. The purchaser is a filter but no part of the
// key: 3 and 5 pieces of one product bought from one supplier by two purchasers, in the same
// division and unit, give one row of 8.
reports::tsqlandparams sums(const reports::treportrequest &r)
{
    return reports::purchaseproductsumsql(r, false, reports::tpurchasekey::supplier);
}

} // namespace

const treportdef &reppurchproductsdivsupdef()
{
    using namespace analysisrows;
    using F = treportfilter;
    // The initializer runs on the first call only, so the reference returned stays valid for the
    // window list.
    static const treportdef def = [] {
        treportdef d{"treppurchproductsdivsupfo",
                     "reppurchproductsdivsup",
                     "cap_purchasedivsupprod",
                     "report/PurchaseDivisionSupplierProduct",
                     {F::date1, F::date2, F::division, F::currency, F::supplier, F::purchaser, F::termofpayment, F::product, F::usercreate, F::useredit},
                     purchaseconditions,
                     sums,
                     {{"sqldivision", "dsDivision", "division", divisionsql},
                      {"sqlSupplier", "dsSupplier", "supplierid", suppliersql},
                      {"sqlproduct", "dsProduct", "productid", reportproductsql}}};
        d.mainquery = "sqlPurchase";
        d.maindatasource = "dsPurchase";
        // Leaves out the cost, profit and total kinds, whose labels are null in the purchase set.
        d.conditionorder = purchaseconditionorder();
        return d;
    }();
    return def;
}
