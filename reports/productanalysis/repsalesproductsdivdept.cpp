// Sales by product per division and department of the line: the invoice lines (kinds 0
// and 3) of the range added up per division, department of the line, product and unit.
#include "reports/productanalysis/analysisrows.h"

#include "reports/engine/salesreports.h"

namespace {

reports::tsqlandparams sums(const reports::treportrequest &r)
{
    return reports::salesproductsumsql(r, reports::treturnkey::departement);
}

} // namespace

const treportdef &repsalesproductsdivdeptdef()
{
    using namespace analysisrows;
    static const treportdef def = [] {
        treportdef d{"trepsalesproductsdivdeptfo",
                     "repsalesproductsdivdept",
                     "cap_salesdivdeptprod",
                     "report/SalesDivisionDepartementProduct",
                     salesfilters(),
                     salesconditions,
                     sums,
                     {{"sqlDivision", "dsDivision", "division", divisionsql},
                      {"sqlDepartement", "dsDepartement", "departement", departementsql},
                      {"sqlProduct", "dsProduct", "productid", reportproductsql}}};
        return d;
    }();
    return def;
}
