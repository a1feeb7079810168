// The stock movings of a period document by document, each with its lines,
// filtered by the locations the goods left and reached.
#include "reports/products/stockmovementframe.h"
#include "reports/products/stockmovementrows.h"

namespace {

void variables(tstockmovementfo &w, const reports::tstockrequest &r)
{
    w.variable("FromDate", r.base.date1);
    w.variable("ToDate", r.base.date2);
    w.variable("FromDivision", r.base.division);
    w.variable("FromDepartement", r.base.departement);
    w.variable("ToDivision", r.todivision);
    w.variable("ToDepartement", r.todepartement);
}

// The sql slot is null, so this window relies on the document branch of btnprocess_onexecute,
// which needs both mastersql and a master query. The row below therefore has to keep its
// masterquery; the other branch would call through the null sql.
const tstockwindow window = [] {
    tstockwindow w{nullptr, true, false, false, false, reports::inventorymovingdocsql, reports::inventorymovinglinesql,
                   variables};
    w.placelists = true;
    return w;
}();

// Group divisions are left out. The same select stands in the tstockmovementfo constructor for
// "sqldivision", so a change to one alone makes the two lists differ.
reports::tsqlandparams divisions()
{
    return {QStringLiteral("select id,description from division where isgroup=0 order by id"), {}};
}
reports::tsqlandparams departements()
{
    return {QStringLiteral("select id,name from departement where isactive=1 order by id"), {}};
}

} // namespace

const treportdef &repinventorymovingpertransdef()
{
    using F = treportfilter;
    static const treportdef def = [] {
        treportdef d{"trepinventorymovingpertransfo", "repinventorymovingpertrans", "cap_repinventorymoving",
                     "report/InventoryMovingPerTrans", {F::date1, F::date2}, {}, nullptr, {}};
        d.masterquery = "sqlinventorymoving";
        d.masterdatasource = "dsInventoryMoving";
        d.mainquery = "sqlinventorymovingdetail";
        d.maindatasource = "dsInventoryMovingDetail";
        // The field names given here have to match the columns the two selects return: id with
        // description, and id with name.
        d.buffers = {{"lbDivision", divisions, {QStringLiteral("id"), QStringLiteral("description")}},
                     {"lbDepartement", departements, {QStringLiteral("id"), QStringLiteral("name")}}};
        d.closepreviews = true;
        d.create = [](const treportdef &row) -> treportframefo * { return new tstockmovementfo(row, window); };
        return d;
    }();
    return def;
}
