// The delivery order reports: the lines of the delivery orders still open,
// taken over, or both; and the delivered quantities per customer and sales
// order.
#include "reports/sales/salesreportrows.h"

#include "app/frmoptions.h"
#include "reports/engine/deliveryreports.h"

namespace {

using F = treportfilter;

// Describes two delivery order windows as plain data: names, template, filters, the single
// quantity condition, the function that writes the main query, and the lookups. The small
// functions supply the lookup SQL, with :pid standing for the id to look up. Both windows point at
// the same three functions, so a change to one statement reaches both.
QString divisionsql() { return QStringLiteral("select id,description from division where isgroup=0 and id=:pid"); }
QString productsql() { return reportproductsql(); }
QString customersql() { return QStringLiteral("select * from customer where id=:pid"); }

// The quantity is the only numeric condition of both windows.
constexpr std::array<const char *, reports::ck_count> quantity{"lbl_productqty"};

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<treportdef> &repdeliveryorderdefs()
{
    // Entries are filled by position: class name, unit, caption key, template. Swapping two of
    // these strings would still compile.
    static const std::vector<treportdef> defs{
        {"trepdeliveryorderfo",
         "repdeliveryorder",
         "cap_repdeliveryorder",
         "report/DeliveryOrder",
         {F::date1, F::time1, F::date2, F::time2, F::division, F::departement, F::currency, F::customer, F::salesman,
          F::servicedoer, F::product, F::supplier, F::usercreate, F::useredit, F::takenover},
         quantity,
         reports::deliveryordersql,
         {{"sqlDivision", "dsDivision", "division", divisionsql},
          {"sqlCustomer", "dsCustomer", "customerid", customersql},
          {"sqlProduct", "dsProduct", "productid", productsql}}},
        {"trepdeliveryordersummaryfo",
         "repdeliveryordersummary",
         "cap_deliveryordersummary",
         "report/DeliveryOrderSummary",
         {F::date1, F::time1, F::date2, F::time2, F::division, F::departement, F::currency, F::customer, F::product,
          F::supplier, F::usercreate, F::useredit, F::serial},
         quantity,
         reports::deliveryordersummarysql,
         {{"sqlDivision", "dsDivision", "division", divisionsql},
          {"sqlCustomer", "dsCustomer", "customerid", customersql},
          {"sqlproduct", "dsProduct", "productid", productsql}}},
    };
    return defs;
}
