// Sales-order lines by transaction: the lines of the orders of the range,
// open, taken over or both, with what was received for the order up to the
// end of the range.
#include "reports/productanalysis/analysisrows.h"

#include "reports/engine/productanalysis.h"

const treportdef &repsalesorderproductsdivtransactiondef()
{
    using namespace analysisrows;
    static const treportdef def = [] {
        std::vector<treportfilter> filters = salesfilters();
        filters.push_back(treportfilter::takenover);
        treportdef d{"trepsalesorderproductsdivtransactionfo",
                     "repsalesorderproductsdivtransaction",
                     "cap_salesdivtransprod",
                     "report/SalesOrderDivisionTransactionProduct",
                     filters,
                     salesconditions,
                     reports::salesorderlinessql,
                     {{"sqlDivision", "dsDivision", "division", divisionsql},
                      {"sqlCustomer", "dsCustomer", "customerid", customersql},
                      {"sqlServiceDoer", "dsServiceDoer", "servicedoerid", servicedoersql},
                      {"sqlProduct", "dsProduct", "productid", reportproductsql},
                      {"sqlshipment", "dsShipment", "shipment", shipmentsql}},
                     "sqlpayment",
                     "dsPayment",
                     "salesid",
                     reports::salesorderpaymentsuntilsql};
        d.rangelinked = true;
        return d;
    }();
    return def;
}
