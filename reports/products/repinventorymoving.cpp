// The stock moving summary: the goods moved between locations in a period,
// per product, serial number, expiry date and unit; and its twin over the
// inventory-out documents, which totals their cost of goods as well.
#include "reports/products/stockmovementframe.h"
#include "reports/products/stockmovementrows.h"

namespace {

using F = treportfilter;

// The window has movingplaces set, so movementrequest has already put the "from" places into
// r.base.division and r.base.departement. That is why those two feed FromDivision and
// FromDepartement here, while the "to" places have request fields of their own.
void movingvariables(tstockmovementfo &w, const reports::tstockrequest &r)
{
    w.unitvariables();
    w.variable("FromDate", r.base.date1);
    w.variable("ToDate", r.base.date2);
    w.variable("FromDivision", r.base.division);
    w.variable("FromDepartement", r.base.departement);
    w.variable("ToDivision", r.todivision);
    w.variable("ToDepartement", r.todepartement);
    w.variable("Product", r.base.product);
}

// This window sets no movingplaces, so movementrequest leaves r.base.division and
// r.base.departement as stockrequest gave them, and they go out under the plain names Division and
// Departement.
void outvariables(tstockmovementfo &w, const reports::tstockrequest &r)
{
    w.unitvariables();
    w.variable("FromDate", r.base.date1);
    w.variable("ToDate", r.base.date2);
    w.variable("Division", r.base.division);
    w.variable("Memo", r.memo);
    w.variable("Departement", r.base.departement);
}

// The members are set by position, and four bools stand side by side: moving places, kinds, card
// conditions, memo. A swapped pair would still compile and show other edits. The window keeps only
// a reference to this object, so it has to outlive every window made with it, as a namespace
// constant does.
const tstockwindow moving{reports::inventorymovingsumsql, true, false, false, false, nullptr, nullptr, movingvariables};
const tstockwindow out{reports::inventoryoutsumsql, false, false, false, true, nullptr, nullptr, outvariables};

// The moved quantity through the units of the row's product.
treportdef summaryrow(const char *classname, const char *unit, const char *caption, const char *templ,
                      std::vector<F> filters, const char *query, const char *source)
{
    // The row's statement slot stays null because the window calls the builder held in its
    // tstockwindow instead.
    treportdef d{classname, unit, caption, templ, std::move(filters), {}, nullptr,
                 {{"sqlproduct", "dsProduct", "productid", reportproductsql}}};
    d.mainquery = query;
    d.maindatasource = source;
    d.followalways = true;
    d.closepreviews = true;
    d.units = {"sumqty", "unit", "sqlproduct"};
    return d;
}

} // namespace

const treportdef &repinventorymovingdef()
{
    static const treportdef def = [] {
        treportdef d = summaryrow("trepinventorymovingfo", "repinventorymoving", "cap_repinventorymovingsummary",
                                  "report/InventoryMoving", {F::date1, F::date2, F::product}, "sqlinventorymoving",
                                  "dsinventorymoving");
        d.create = [](const treportdef &row) -> treportframefo * { return new tstockmovementfo(row, moving); };
        return d;
    }();
    return def;
}

const treportdef &repinventoryoutdef()
{
    static const treportdef def = [] {
        treportdef d = summaryrow("trepinventoryoutfo", "repinventoryout", "cap_repinventoryout",
                                  "report/InventoryOut", {F::date1, F::date2, F::division, F::departement, F::product},
                                  "sqlinventoryout", "dsinventoryout");
        d.create = [](const treportdef &row) -> treportframefo * { return new tstockmovementfo(row, out); };
        return d;
    }();
    return def;
}
