// Sales by shipment: invoice lines added up per division, shipment, product
// and unit, the shipment's name and description from its list.
#include "reports/sales/salesreportrows.h"

#include "app/frmoptions.h"
#include "reports/engine/salesgroupreports.h"

namespace {

// Defines one window from a filter list, nine condition labels, the function that writes its main
// query and two lookups. Division and product have a lookup; the customer, salesman and shipment
// filters have none beside them.
QString divisionsql() { return QStringLiteral("select id,description from division where isgroup=0 and id=:pid"); }
QString productsql() { return reportproductsql(); }

} // namespace

const treportdef &repsalesproductsdivshipmentdef()
{
    using F = treportfilter;
    // Built on the first call and kept, so later calls return the same object. The labels follow
    // the ck_ order, quantity first.
    static const treportdef def{
        "trepsalesproductsdivshipmentfo",
        "repsalesproductsdivshipment",
        "cap_salesdivshipmentprod",
        "report/SalesDivisionShipmentProduct",
        {F::date1, F::time1, F::date2, F::time2, F::division, F::departement, F::currency, F::customer, F::salesman,
         F::shipment, F::product, F::serial, F::servicedoer, F::supplier, F::termofpayment, F::usercreate,
         F::useredit},
        {"lbl_productqty", "lbl_gross", "lbl_discount", "lbl_net", "lbl_cogs", "lbl_profit", "lbl_tax",
         "lbl_extratax", "lbl_total"},
        reports::salesshipmentproductsql,
        {{"sqlDivision", "dsDivision", "division", divisionsql}, {"sqlProduct", "dsProduct", "productid", productsql}},
    };
    return def;
}
