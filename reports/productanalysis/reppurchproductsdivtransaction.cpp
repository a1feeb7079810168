// The purchase lines of the date range, one row per line with its
// document's columns, its figures and the extra tax of its product.
#include "reports/productanalysis/analysisrows.h"

#include "reports/engine/productanalysis.h"

namespace {

// False asks for purchases; the return window calls the same engine function with true. Nothing is
// added up, so a product entered on two lines of one document gives two rows.
reports::tsqlandparams lines(const reports::treportrequest &r) { return reports::purchaselinessql(r, false); }

} // namespace

const treportdef &reppurchproductsdivtransactiondef()
{
    using namespace analysisrows;
    using F = treportfilter;
    // Kept as a function-local static, so it is built when first asked for and not at program
    // start.
    static const treportdef def = [] {
        // Has a shipment lookup beside the division, supplier and product ones; the matching
        // return window does without it.
        treportdef d{"treppurchproductsdivtransactionfo",
                     "reppurchproductsdivtransaction",
                     "cap_purchasedivtransprod",
                     "report/PurchaseDivisionTransactionProduct",
                     {F::date1, F::date2, F::division, F::departement, F::currency, F::supplier, F::product,
                      F::termofpayment, F::purchaser, F::usercreate, F::useredit},
                     purchaseconditions,
                     lines,
                     {{"sqldivision", "dsDivision", "division", divisionsql},
                      {"sqlSupplier", "dsSupplier", "supplierid", suppliersql},
                      {"sqlproduct", "dsProduct", "productid", reportproductsql},
                      {"sqlshipment", "dsShipment", "shipment", shipmentsql}}};
        d.mainquery = "sqlPurchase";
        d.maindatasource = "dsPurchase";
        // The labels are stored by kind, so this list alone decides that net follows the taxes.
        d.conditionorder = purchaseconditionorder();
        return d;
    }();
    return def;
}
