// Sales by product per division and customer: the invoice lines (kinds 0
// and 3) of the range added up per division, customer, product and unit.
#include "reports/productanalysis/analysisrows.h"

#include "reports/engine/salesreports.h"

namespace {

reports::tsqlandparams sums(const reports::treportrequest &r)
{
    return reports::salesproductsumsql(r, reports::treturnkey::customer);
}

} // namespace

const treportdef &repsalesproductsdivcustdef()
{
    using namespace analysisrows;
    static const treportdef def = [] {
        treportdef d{"trepsalesproductsdivcustfo",
                     "repsalesproductsdivcust",
                     "cap_salesdivcustprod",
                     "report/SalesDivisionCustomerProduct",
                     salesfilters(),
                     salesconditions,
                     sums,
                     {{"sqlDivision", "dsDivision", "division", divisionsql},
                      {"sqlCustomer", "dsCustomer", "customerid", customersql},
                      {"sqlProduct", "dsProduct", "productid", reportproductsql}}};
        return d;
    }();
    return def;
}
