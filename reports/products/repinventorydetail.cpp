// The stock card of a period: per division, departement and product the
// stock at its start, what came in and went out during it, and the stock
// at its end, in quantities and (with the cost right) values.
#include "reports/products/stockmovementframe.h"
#include "reports/products/stockmovementrows.h"
#include "reports/productanalysis/analysisrows.h"

namespace {

void variables(tstockmovementfo &w, const reports::tstockrequest &r)
{
    w.unitvariables();
    w.variable("FromDate", r.base.date1);
    w.variable("ToDate", r.base.date2);
    w.variable("FromTime", QDateTime(QDate(1899, 12, 30), r.base.time1));
    w.variable("ToTime", QDateTime(QDate(1899, 12, 30), r.base.time2));
    w.variable("Division", r.base.division);
    w.variable("Departement", r.base.departement);
    w.variable("Product", r.base.product);
    w.variable("Supplier", r.base.supplier);
    w.variable("Filter", r.transtypes);
}

const tstockwindow window{reports::inventorydetailsql, false, true, true, false, nullptr, nullptr, variables};

} // namespace

const treportdef &repinventorydetaildef()
{
    using F = treportfilter;
    static const treportdef def = [] {
        treportdef d{"trepinventorydetailfo",
                     "repinventorydetail",
                     "cap_inventorydetail",
                     "report/InventoryDetail",
                     {F::date1, F::time1, F::date2, F::time2, F::division, F::departement, F::supplier, F::product},
                     {},
                     nullptr,
                     {{"sqlproduct", "dsProduct", "productid", reportproductsql},
                      {"sqldivision", "dsDivision", "division", analysisrows::divisionsql},
                      {"sqlDepartement", "dsDepartement", "departement", analysisrows::departementsql}}};
        d.mainquery = "sqlInventory";
        d.maindatasource = "dsInventory";
        d.lockedparties = {F::supplier};
        d.closepreviews = true;
        // The end balance through the default unit's chain.
        d.units = {"endbalance", nullptr, "sqlproduct"};
        d.create = [](const treportdef &row) -> treportframefo * { return new tstockmovementfo(row, window); };
        return d;
    }();
    return def;
}
