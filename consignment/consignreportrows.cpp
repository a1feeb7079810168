// The consignment sales reports on the report-window frame: by customer
// (what each customer still holds) and by transaction (each consignment
// sale with what was placed, returned and sold of it).
#include "consignment/consignforms.h"

#include "app/langtexts.h"
#include "app/main.h"
#include "consignment/engine/consignreports.h"
#include "reports/reportframe.h"

namespace {

using F = treportfilter;

QString productsql() { return reportproductsql(); }
QString customersql() { return QStringLiteral("select * from customer where id=:pid"); }
QString divisionsql() { return QStringLiteral("select id,description from division where isgroup=0 and id=:pid"); }

} // namespace

const std::vector<const treportdef *> &consignreportdefs()
{
    static const treportdef bycustomer = [] {
        treportdef d{"trepsalesconsignproductsdivcustfo", "repsalesconsignation", "cap_repsalesconsignationcust",
                     "report/SalesConsignationByCustomer",
                     {F::asof, F::division, F::currency, F::customer, F::product, F::usercreate, F::useredit},
                     {},
                     consignsalesbycustomersql,
                     {{"sqlproduct", "dsProduct", "productid", productsql}}};
        d.mainquery = "sqlsales";
        d.maindatasource = "dsSales";
        d.units = {"sumqty", "unit"};
        return d;
    }();
    static const treportdef bytransaction = [] {
        treportdef d{"trepsalesconsignproductsdivtransfo", "repsalesconsignation", "cap_repsalesconsignationtrans",
                     "report/SalesConsignation",
                     {F::date1, F::date2, F::division, F::currency, F::customer, F::product, F::usercreate,
                      F::useredit, F::takenover},
                     {},
                     consignsaleslinesql,
                     {{"sqlproduct", "dsProduct", "productid", productsql}}};
        d.masterquery = "sqlsales";
        d.masterdatasource = "dsSales";
        d.mastersql = consignsalesheadersql;
        d.mainquery = "sqlsalesDetail";
        d.maindatasource = "dsSalesDetail";
        // the paid-state boxes as the template's filter text
        d.beforerun = [](treportrun &run) {
            const QString key = consignpaidfilter(run.request.open, run.request.takenover).textkey;
            run.variables.emplace_back(QStringLiteral("Filter"), key.isEmpty() ? QString() : getstr(key));
            return true;
        };
        return d;
    }();
    static const std::vector<const treportdef *> rows{&bycustomer, &bytransaction};
    return rows;
}

void registerconsignmentreports()
{
    for (const treportdef *d : consignreportdefs())
        tmainfo::registerform(QString::fromLatin1(d->classname),
                              [d]() -> tdockform * { return d->create ? d->create(*d) : new treportframefo(*d); });
}
