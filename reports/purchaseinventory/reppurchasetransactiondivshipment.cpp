// Purchases by division and shipment: one row per purchase of the range
// with its supplier, purchaser and memos; the shipment's name from its list.
#include "reports/productanalysis/analysisrows.h"

#include "reports/engine/productanalysis.h"

const treportdef &reppurchasetransactiondivshipmentdef()
{
    using namespace analysisrows;
    using F = treportfilter;
    static const treportdef def = [] {
        treportdef d{"treppurchasetransactiondivshipmentfo",
                     "reppurchasetransactiondivshipment",
                     "cap_purchasedivshipmenttransaction",
                     "report/PurchaseDivisionShipmentTransaction",
                     {F::date1, F::date2, F::time1, F::time2, F::division, F::shipment, F::supplier, F::purchaser,
                      F::currency, F::termofpayment, F::usercreate, F::useredit},
                     {},
                     reports::purchaseshipmentsql,
                     {{"sqlDivision", "dsDivision", "division", divisionsql},
                      {"sqlSupplier", "dssupplier", "supplierid", suppliersql},
                      {"sqlpurchaser", "dsPurchaser", "purchaser", employeesql}}};
        d.mainquery = "sqlpurchase";
        d.maindatasource = "dsPurchase";
        return d;
    }();
    return def;
}
