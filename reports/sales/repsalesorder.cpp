// The sales order and sales quote reports: the lines of the documents still
// open, taken over, or both; the order report also shows what was paid on
// the current order. And the open orders added up per salesman.
#include "reports/sales/salesreportrows.h"

#include "app/frmoptions.h"
#include "reports/engine/salesreports.h"

namespace {

using F = treportfilter;

// Defines three order windows. The order and quote reports share filters, conditions and one SQL
// builder, told apart by a flag; the per-salesman report has its own builder and filter list. The
// lookup functions return SQL with a named placeholder, and each definition picks the ones it
// needs, the payments lookup appearing in the order report alone.
QString divisionsql() { return QStringLiteral("select id,description from division where isgroup=0 and id=:pid"); }
QString productsql() { return reportproductsql(); }
QString customersql() { return QStringLiteral("select * from customer where id=:pid"); }
QString salesmansql() { return QStringLiteral("select * from salesman where id=:pid"); }
// SUM over no rows gives null, so IFNULL turns an order without payments into 0. Rows of debit
// 100, credit 30 and debit 50, credit 0 give 70 + 50 = 120. The placeholder is :ptransid rather
// than :pid, so the lookup entry has to name it as its fifth value.
QString paymentssql()
{
    return QStringLiteral("select IFNULL(SUM(debit-credit),0) as payments from salesorderpayments where "
                          "salesid=:ptransid");
}

// The flag picks the document kind: false for orders here, true for quotes below. The wrapper is
// needed because a definition stores a function that takes the request alone.
reports::tsqlandparams orders(const reports::treportrequest &r) { return reports::salesordersql(r, false); }
reports::tsqlandparams persalesman(const reports::treportrequest &r) { return reports::salesorderpersalesmansql(r); }
reports::tsqlandparams quotes(const reports::treportrequest &r) { return reports::salesordersql(r, true); }

// Shared by the order and quote windows; static initialisation has to have run before either is
// built.
const std::vector<F> filters{F::date1,    F::time1,       F::date2,         F::time2,    F::division,
                             F::departement, F::currency, F::customer,      F::product,  F::serial,
                             F::salesman, F::servicedoer, F::termofpayment, F::supplier, F::usercreate,
                             F::useredit, F::takenover};
const std::array<const char *, reports::ck_count> conditions{
    "lbl_productqty", "lbl_gross", "lbl_discount", "lbl_net", "lbl_cogs", "lbl_profit", "lbl_tax",
    "lbl_extratax",   "lbl_total"};

} // namespace

const std::vector<treportdef> &repsalesorderdefs()
{
    static const std::vector<treportdef> defs{
        {"trepsalesorderfo", "repsalesorder", "cap_repsalesorder", "report/SalesOrder", filters, conditions, orders,
         {{"sqlDivision", "dsDivision", "division", divisionsql},
          {"sqlCustomer", "dsCustomer", "customerid", customersql},
          {"sqlSalesman", "dsSalesman", "salesmanid", salesmansql},
          {"sqlProduct", "dsProduct", "productid", productsql},
          {"sqlpayments", "dsPayments", "salesid", paymentssql, "ptransid"}}},
        {"trepsalesrequisitionfo", "repsalesrequisition", "cap_repsalesrequisition", "report/SalesRequisition",
         filters, conditions, quotes,
         {{"sqlDivision", "dsDivision", "division", divisionsql},
          {"sqlCustomer", "dsCustomer", "customerid", customersql},
          {"sqlProduct", "dsProduct", "productid", productsql}}},
    };
    return defs;
}

const treportdef &repsalesorderproductsdivsalesmandef()
{
    static const treportdef def = [] {
        // The sixteen filters are those of the shared list without takenover, in another order.
        treportdef d{"trepsalesorderproductsdivsalesmanfo",
                     "repsalesorderproductsdivsalesman",
                     "cap_salesorderpersalesman",
                     "report/SalesOrderPerSalesman",
                     {F::date1, F::time1, F::date2, F::time2, F::division, F::departement, F::currency,
                      F::termofpayment, F::customer, F::salesman, F::servicedoer, F::product, F::supplier,
                      F::usercreate, F::useredit, F::serial},
                     conditions,
                     persalesman,
                     {{"sqlDivision", "dsDivision", "division", divisionsql},
                      {"sqlSalesman", "dsSalesman", "salesmanid", salesmansql},
                      {"sqlproduct", "dsProduct", "productid", productsql}}};
        // Set by name because the braces above stop at the lookups.
        d.multisalesman = true;
        return d;
    }();
    return def;
}
