// Sales by product per division and service doer of the line: the invoice lines (kinds 0
// and 3) of the range added up per division, service doer of the line, product and unit.
#include "reports/productanalysis/analysisrows.h"

#include "reports/engine/salesreports.h"

namespace {

reports::tsqlandparams sums(const reports::treportrequest &r)
{
    return reports::salesproductsumsql(r, reports::treturnkey::servicedoer);
}

} // namespace

const treportdef &repsalesproductsdivservicedoerdef()
{
    using namespace analysisrows;
    static const treportdef def = [] {
        treportdef d{"trepsalesproductsdivservicedoerfo",
                     "repsalesproductsdivservicedoer",
                     "cap_salesdivservicedoerprod",
                     "report/SalesDivisionServicedoerProduct",
                     salesfilters(),
                     salesconditions,
                     sums,
                     {{"sqlDivision", "dsDivision", "division", divisionsql},
                      {"sqlServicedoer", "dsServicedoer", "servicedoerid", servicedoersql},
                      {"sqlProduct", "dsProduct", "productid", reportproductsql}}};
        return d;
    }();
    return def;
}
