// Sales transactions by shipment: one row per invoice, grouped by division
// and shipment, with its customer, salesman and division beside it.
#include "reports/sales/salesreportrows.h"

#include "reports/engine/salesgroupreports.h"

namespace {

// Defines one window showing a row per invoice, with lookups for division, customer and salesman.
// It stores salesshipmenttransactionsql directly as the main query function and the three
// functions here as lookup SQL. Unlike the shipment report per product, it offers no department,
// product, serial, service doer or supplier filter.
QString divisionsql() { return QStringLiteral("select id,description from division where isgroup=0 and id=:pid"); }
QString customersql() { return QStringLiteral("select * from customer where id=:pid"); }
QString salesmansql() { return QStringLiteral("select * from salesman where id=:pid"); }

} // namespace

const treportdef &repsalestransactiondivshipmentdef()
{
    using F = treportfilter;
    // The empty braces after the filters leave the condition labels null; they must stay, because
    // values are matched by position.
    static const treportdef def{
        "trepsalestransactiondivshipmentfo",
        "repsalestransactiondivshipment",
        "cap_salesdivshipmenttransaction",
        "report/SalesDivisionShipmentTransaction",
        {F::date1, F::time1, F::date2, F::time2, F::division, F::currency, F::customer, F::salesman, F::shipment,
         F::termofpayment, F::usercreate, F::useredit},
        {},
        reports::salesshipmenttransactionsql,
        {{"sqlDivision", "dsDivision", "division", divisionsql},
         {"sqlCustomer", "dsCustomer", "customerid", customersql},
         {"sqlSalesman", "dsSalesman", "salesmanid", salesmansql}},
    };
    return def;
}
