// The posted stock adjustments of a period per division, departement,
// product, serial number, expiry date and unit, the counted quantity
// through the product's units.
#include "reports/products/stockmovementframe.h"
#include "reports/products/stockmovementrows.h"
#include "reports/productanalysis/analysisrows.h"

namespace {

void variables(tstockmovementfo &w, const reports::tstockrequest &r)
{
    w.unitvariables();
    w.variable("FromDate", r.base.date1);
    w.variable("ToDate", r.base.date2);
    w.variable("Division", r.base.division);
    w.variable("Departement", r.base.departement);
    w.variable("UserCreate", r.base.usercreate);
    w.variable("UserEdit", r.base.useredit);
}

const tstockwindow window = [] {
    tstockwindow w{reports::inventoryadjustsql, false, false, false, false, nullptr, nullptr, variables};
    w.departementpreset = true;
    return w;
}();

} // namespace

const treportdef &repinventoryadjustdef()
{
    using F = treportfilter;
    static const treportdef def = [] {
        treportdef d{"trepinventoryadjustfo",
                     "repinventoryadjust",
                     "cap_repinventoryadjust",
                     "report/InventoryAdjust",
                     {F::date1, F::date2, F::division, F::departement, F::product, F::usercreate, F::useredit},
                     {},
                     nullptr,
                     {{"sqldivision", "dsDivision", "division", analysisrows::divisionsql},
                      {"sqlDepartement", "dsDepartement", "departement", analysisrows::departementsql},
                      {"sqlproduct", "dsProduct", "productid", reportproductsql}}};
        d.mainquery = "sqlinventoryadjust";
        d.maindatasource = "dsInventoryAdjust";
        d.closepreviews = true;
        // The count is in the line's unit: the default unit first, as in
        // the other stock windows, so that 24 boxes read as 288 pieces.
        d.units = {"sumphysical", "unit", "sqlproduct"};
        d.create = [](const treportdef &row) -> treportframefo * { return new tstockmovementfo(row, window); };
        return d;
    }();
    return def;
}
