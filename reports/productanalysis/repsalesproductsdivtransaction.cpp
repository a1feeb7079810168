// Sales lines by transaction: every invoice line of the range with its
// document's columns, its figures and extra tax, and what was received for
// the invoice up to the end of the range.
#include "reports/productanalysis/analysisrows.h"

#include "reports/engine/productanalysis.h"
#include "reports/engine/salesreports.h"

const treportdef &repsalesproductsdivtransactiondef()
{
    using namespace analysisrows;
    static const treportdef def = [] {
        treportdef d{"trepsalesproductsdivtransactionfo",
                     "repsalesproductsdivtransaction",
                     "cap_salesdivtransprod",
                     "report/SalesDivisionTransactionProduct",
                     salesfilters(),
                     salesconditions,
                     reports::saleslinessql,
                     {{"sqlDivision", "dsDivision", "division", divisionsql},
                      {"sqlCustomer", "dsCustomer", "customerid", customersql},
                      {"sqlServiceDoer", "dsServiceDoer", "servicedoerid", servicedoersql},
                      {"sqlProduct", "dsProduct", "productid", reportproductsql},
                      {"sqlshipment", "dsShipment", "shipment", shipmentsql}},
                     "sqlpayment",
                     "dsPayment",
                     "salesid",
                     reports::salespaymentsuntilsql};
        d.rangelinked = true;
        return d;
    }();
    return def;
}
