// Sales by product per division and salesman: the invoice lines (kinds 0
// and 3) of the range added up per division, salesman, product and unit.
#include "reports/productanalysis/analysisrows.h"

#include "reports/engine/salesreports.h"

namespace {

reports::tsqlandparams sums(const reports::treportrequest &r)
{
    return reports::salesproductsumsql(r, reports::treturnkey::salesman);
}

} // namespace

const treportdef &repsalesproductsdivsalesmandef()
{
    using namespace analysisrows;
    static const treportdef def = [] {
        treportdef d{"trepsalesproductsdivsalesmanfo",
                     "repsalesproductsdivsalesman",
                     "cap_salesdivsalesmanprod",
                     "report/SalesDivisionSalesmanProduct",
                     salesfilters(),
                     salesconditions,
                     sums,
                     {{"sqldivision", "dsDivision", "division", divisionsql},
                      {"sqlSalesman", "dsSalesman", "salesmanid", salesmansql},
                      {"sqlproduct", "dsProduct", "productid", reportproductsql}}};
        d.multisalesman = true;
        return d;
    }();
    return def;
}
