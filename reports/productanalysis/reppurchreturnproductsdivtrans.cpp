// The purchase return lines of the date range, one row per line with its
// document's columns, its figures and the extra tax of its product.
#include "reports/productanalysis/analysisrows.h"

#include "reports/engine/productanalysis.h"

namespace {

reports::tsqlandparams lines(const reports::treportrequest &r) { return reports::purchaselinessql(r, true); }

} // namespace

const treportdef &reppurchreturnproductsdivtransdef()
{
    using namespace analysisrows;
    using F = treportfilter;
    static const treportdef def = [] {
        treportdef d{"treppurchreturnproductsdivtransfo",
                     "reppurchreturnproductsdivtrans",
                     "cap_purchasereturndivtransprod",
                     "report/PurchaseReturnDivisionTransactionProduct",
                     {F::date1, F::date2, F::division, F::departement, F::currency, F::supplier, F::product,
                      F::termofpayment, F::purchaser, F::usercreate, F::useredit},
                     purchaseconditions,
                     lines,
                     {{"sqldivision", "dsDivision", "division", divisionsql},
                      {"sqlSupplier", "dsSupplier", "supplierid", suppliersql},
                      {"sqlproduct", "dsProduct", "productid", reportproductsql}}};
        d.mainquery = "sqlPurchase";
        d.maindatasource = "dsPurchase";
        d.conditionorder = purchaseconditionorder();
        return d;
    }();
    return def;
}
