// The sales-return reports: the return lines, and the returns added up per
// division, product and unit under a customer, department, salesman or
// service doer.
#include "reports/sales/salesreportrows.h"

#include "app/frmoptions.h"
#include "reports/engine/salesreports.h"

namespace {

using F = treportfilter;
using reports::treturnkey;

// Defines five sales-return windows over one set of labels and two shared lookups. The first lists
// return lines through its own SQL function; the other four use sums with a different key, so they
// run the same builder for customer, department, salesman or service doer. Each keyed window puts
// the shared division and product lookups beside one for its own party.
QString divisionsql() { return QStringLiteral("select id,description from division where isgroup=0 and id=:pid"); }
QString productsql() { return reportproductsql(); }
QString customersql() { return QStringLiteral("select * from customer where id=:pid"); }
QString departementsql() { return QStringLiteral("SELECT id, name, description from departement where id=:pid"); }
QString salesmansql() { return QStringLiteral("select * from salesman where id=:pid"); }
QString servicedoersql() { return QStringLiteral("SELECT * from servicedoer where id=:pid"); }

// Position decides which condition a label belongs to, in the ck_ order; all five windows take
// this array.
const std::array<const char *, reports::ck_count> conditions{
    "lbl_productqty", "lbl_gross", "lbl_discount", "lbl_net", "lbl_cogs", "lbl_profit", "lbl_tax",
    "lbl_extratax",   "lbl_total"};
// The frame's order, and the one of the windows keyed by a party.
const std::vector<F> frameorder{F::date1,    F::time1,     F::date2,       F::time2,          F::division,
                                F::departement, F::currency, F::customer,  F::product,        F::serial,
                                F::salesman, F::servicedoer, F::termofpayment, F::supplier, F::usercreate,
                                F::useredit};
// Holds the same sixteen filters as frameorder; salesman and servicedoer move ahead of product,
// and supplier ahead of termofpayment. A filter added to one list has to be added to the other if
// every window is to offer it.
const std::vector<F> partyorder{F::date1,     F::time1,       F::date2,   F::time2,    F::division,
                                F::departement, F::currency,  F::customer, F::salesman, F::servicedoer,
                                F::product,   F::serial,      F::supplier, F::termofpayment, F::usercreate,
                                F::useredit};

// Copied into each definition. Like the filter lists it must be constructed before the first call
// below, which holds once this file's globals are initialised.
const treportlookup division{"sqlDivision", "dsDivision", "division", divisionsql};
const treportlookup product{"sqlProduct", "dsProduct", "productid", productsql};

// Making the key a template parameter gives each key its own plain function: the salesman instance
// calls salesreturnsumsql(r, treturnkey::salesman). The request does not have to carry the key.
template <treturnkey K> reports::tsqlandparams sums(const reports::treportrequest &r)
{
    return reports::salesreturnsumsql(r, K);
}

} // namespace

const std::vector<treportdef> &repsalesreturnproductsdefs()
{
    // The lookup between division and product must fit the key given to sums; nothing here ties
    // the two together.
    static const std::vector<treportdef> defs{
        {"trepsalesreturnproductsdivtransactionfo", "repsalesreturnproductsdivtransaction",
         "cap_salesreturndivtransprod", "report/SalesReturnDivisionTransactionProduct", frameorder, conditions,
         reports::salesreturnlinessql, {division, {"sqlCustomer", "dsCustomer", "customerid", customersql}, product}},
        {"trepsalesreturnproductsdivcustfo", "repsalesreturnproductsdivcust", "cap_salesreturndivcustprod",
         "report/SalesReturnDivisionCustomerProduct", partyorder, conditions, sums<treturnkey::customer>,
         {division, {"sqlCustomer", "dsCustomer", "customerid", customersql}, product}},
        {"trepsalesreturnproductsdivdeptfo", "repsalesreturnproductsdivdept", "cap_salesreturndivdeptprod",
         "report/SalesReturnDivisionDepartementProduct", frameorder, conditions, sums<treturnkey::departement>,
         {division, {"sqlDepartement", "dsDepartement", "departement", departementsql}, product}},
        {"trepsalesreturnproductsdivsalesmanfo", "repsalesreturnproductsdivsalesman",
         "cap_salesreturndivsalesmanprod", "report/SalesReturnDivisionSalesmanProduct", partyorder, conditions,
         sums<treturnkey::salesman>, {division, {"sqlSalesman", "dsSalesman", "salesmanid", salesmansql}, product}},
        {"trepsalesreturnproductsdivservicedoerfo", "repsalesreturnproductsdivservicedoer",
         "cap_salesreturndivservicedoerprod", "report/SalesReturnDivisionServicedoerProduct", partyorder,
         conditions, sums<treturnkey::servicedoer>,
         {division, {"sqlServicedoer", "dsServicedoer", "servicedoerid", servicedoersql}, product}},
    };
    return defs;
}
