// Sales by product group: every product group, each with the invoice lines
// of its own products added up per product and unit.
#include "reports/sales/salesreportrows.h"

#include "app/frmoptions.h"
#include "reports/engine/salesgroupreports.h"

namespace {

using F = treportfilter;

// Defines two master-detail windows that differ in the master list, groups or brands, and share
// the sales query builder, the condition labels and fifteen filters. groupsales and brandsales fix
// the master kind and leave a function of the request alone, which is what a definition stores as
// its main query. The master list comes from a separate SQL function, set by name afterwards.
QString productsql() { return reportproductsql(); }
reports::tsqlandparams groupsales(const reports::treportrequest &r)
{
    return reports::salesbymastersql(r, reports::tsalesmaster::productgroup);
}
reports::tsqlandparams brandsales(const reports::treportrequest &r)
{
    return reports::salesbymastersql(r, reports::tsalesmaster::productbrand);
}

// Labels are matched to conditions by position in the ck_ order, so one inserted in the middle
// shifts those after it.
const std::array<const char *, reports::ck_count> conditions{
    "lbl_productqty", "lbl_gross", "lbl_discount", "lbl_net", "lbl_cogs", "lbl_profit", "lbl_tax",
    "lbl_extratax",   "lbl_total"};
// Filled during static initialisation, so the functions below must not be called from another
// file's global initialiser.
const std::vector<F> filters{F::date1,       F::time1,      F::date2,    F::time2,       F::division,
                             F::departement, F::currency,   F::termofpayment, F::customer, F::salesman,
                             F::servicedoer, F::supplier,   F::usercreate, F::useredit,   F::serial};

} // namespace

const treportdef &repsalesbyproductgroupdef()
{
    static const treportdef def = [] {
        treportdef d{"trepsalesbyproductgroupfo", "repsalesbyproductgroup", "cap_salesbyproductgroup",
                     "report/SalesByProductGroup", filters, conditions, groupsales,
                     {{"sqlProduct", "dsProduct", "productid", productsql}}};
        d.masterquery = "sqlProductGroup";
        d.masterdatasource = "dsProductGroup";
        d.mastersql = reports::productgrouplistsql;
        // The group list is read once and kept while the window is open.
        d.masteronce = true;
        return d;
    }();
    return def;
}

const treportdef &repsalesbyproductbranddef()
{
    static const treportdef def = [] {
        // The shared list is const, so the brand filter goes onto a copy: fifteen entries become
        // sixteen and the group window keeps its fifteen.
        std::vector<F> f = filters;
        f.push_back(F::brand);
        treportdef d{"trepsalesbyproductbrandfo", "repsalesbyproductbrand", "cap_salesperproductbrand",
                     "report/SalesByProductBrand", f, conditions, brandsales,
                     {{"sqlProduct", "dsProduct", "productid", productsql}}};
        d.masterquery = "sqlProductBrand";
        d.masterdatasource = "dsProductbrand";
        d.mastersql = reports::productbrandlistsql;
        return d;
    }();
    return def;
}
