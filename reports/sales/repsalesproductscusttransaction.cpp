// Sales by customer and transaction: a row per invoice line with the
// document's data, the line's figures, extra tax and the payments booked
// for the invoice up to the end of the range.
#include "reports/sales/salesreportrows.h"

#include "app/frmoptions.h"
#include "reports/engine/salesreports.h"

namespace {

// Defines one window whose main query gives the invoice lines, with five lookups beside it and a
// separate payments query keyed by salesid. The functions here supply the lookup SQL; productsql
// passes on the shared text from reportproductsql, so the product columns are not decided in this
// place.
QString divisionsql() { return QStringLiteral("select id,description from division where isgroup=0 and id=:pid"); }
QString productsql() { return reportproductsql(); }
QString customersql() { return QStringLiteral("select * from customer where id=:pid"); }
QString servicedoersql() { return QStringLiteral("select * from servicedoer where id=:pid"); }
QString shipmentsql() { return QStringLiteral("select id,name,description from shipments where id=:pid"); }

} // namespace

const treportdef &repsalesproductscusttransactiondef()
{
    using F = treportfilter;
    // All values are matched to fields by position. The four after the lookups describe the
    // payments set: its query name, data source, key column salesid and the function that writes
    // its SQL. Moving or dropping one changes the meaning of those behind it.
    static const treportdef def{
        "trepsalesproductscusttransactionfo",
        "repsalesproductscusttransaction",
        "cap_salesdivcusttransprod",
        "report/SalesCustomerDivisionProduct",
        {F::date1, F::time1, F::date2, F::time2, F::division, F::departement, F::currency, F::customer, F::product,
         F::serial, F::salesman, F::servicedoer, F::termofpayment, F::supplier, F::usercreate, F::useredit},
        {"lbl_productqty", "lbl_gross", "lbl_discount", "lbl_net", "lbl_cogs", "lbl_profit", "lbl_tax",
         "lbl_extratax", "lbl_total"},
        reports::salescustomertransactionsql,
        {{"sqlDivision", "dsDivision", "division", divisionsql},
         {"sqlProduct", "dsProduct", "productid", productsql},
         {"sqlCustomer", "dsCustomer", "customerid", customersql},
         {"sqlServiceDoer", "dsServiceDoer", "servicedoerid", servicedoersql},
         {"sqlshipment", "dsShipment", "shipment", shipmentsql}},
        "sqlpayment",
        "dsPayment",
        "salesid",
        reports::salespaymentsuntilsql,
    };
    return def;
}
