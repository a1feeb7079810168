// The consignment product reports on the report-window frame: the
// consignment purchases with what was received, returned and sold of them
// (the sold part refreshed from the stock ledger first), and the
// consignment sales by customer (what each customer still holds) and by
// transaction (what was placed, returned and sold of each).
#include "consignment/consignforms.h"

#include "app/langtexts.h"
#include "app/frmoptions.h"
#include "app/main.h"
#include "app/messages.h"
#include "consignment/engine/consignreports.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reports/reportframe.h"

namespace {

using F = treportfilter;

QString productsql() { return reportproductsql(); }
QString suppliersql() { return QStringLiteral("select * from supplier where id=:pid"); }

// The paid-state boxes as the template's filter text.
bool paidfiltertext(treportrun &run)
{
    const QString key = consignpaidfilter(run.request.open, run.request.takenover).textkey;
    run.variables.emplace_back(QStringLiteral("Filter"), key.isEmpty() ? QString() : getstr(key));
    return true;
}

// The report by customer has no paid-state boxes: its filter text is empty.
bool nofiltertext(treportrun &run)
{
    run.variables.emplace_back(QStringLiteral("Filter"), QString());
    return true;
}

// The purchase report refreshes the sold quantities of the purchases it
// lists before it reads them.
class treppurchconsignfo : public treportframefo {
public:
    using treportframefo::treportframefo;
    void btnprocess_onexecute(bool run = true) override
    {
        kit::SqlQuery *main = mainquery();
        const reports::tsqlandparams h = consignpurchaseheadersql(request());
        kit::SqlQuery q(QStringLiteral("sqlrefresh"), main->connection(), main->transaction());
        q.setSql(h.sql);
        for (const auto &[name, value] : h.params)
            q.setParam(name.startsWith(u':') ? name.mid(1) : name, value);
        q.open();
        QStringList ids;
        for (q.first(); !q.eof(); q.next())
            ids << q.fieldByName(QStringLiteral("purchaseid"))->asString();
        q.close();
        try {
            refreshconsignsold(*main->connection(), *main->transaction(),
                               frmoptionsfo ? frmoptionsfo->units() : UnitList{}, ids);
        } catch (const std::exception &e) {
            showmessagesound(getstr(QStringLiteral("str_rollbackmsg")) + u'\n' + QString::fromUtf8(e.what()),
                             getstr(QStringLiteral("cap_error")));
            return;
        }
        treportframefo::btnprocess_onexecute(run);
    }
};

} // namespace

const std::vector<const treportdef *> &consignreportdefs()
{
    static const treportdef purchases = [] {
        treportdef d{"treppurchconsignproductsdivsupfo", "reppurchconsignation", "cap_reppurchaseconsignation",
                     "report/PurchaseConsignation",
                     {F::date1, F::date2, F::division, F::currency, F::supplier, F::usercreate, F::useredit,
                      F::takenover},
                     {},
                     consignpurchaselinesql,
                     {{"sqlproduct", "dsProduct", "productid", productsql},
                      {"sqlSupplier", "dsSupplier", "supplierid", suppliersql}}};
        d.masterquery = "sqlPurchase";
        d.masterdatasource = "dsPurchase";
        d.mastersql = consignpurchaseheadersql;
        d.mainquery = "sqlPurchaseDetail";
        d.maindatasource = "dsPurchaseDetail";
        d.beforerun = paidfiltertext;
        d.create = [](const treportdef &row) -> treportframefo * { return new treppurchconsignfo(row); };
        return d;
    }();
    static const treportdef bycustomer = [] {
        // a unit of its own: its name tells its Window entry from the
        // summary's, and its as-of date keeps to its own state file
        treportdef d{"trepsalesconsignproductsdivcustfo", "repsalesconsignproductsdivcust",
                     "cap_repsalesconsignationcust", "report/SalesConsignationByCustomer",
                     {F::asof, F::division, F::currency, F::customergroup, F::customer, F::product, F::usercreate,
                      F::useredit, F::sngroup},
                     {},
                     consignsalesbycustomersql,
                     {{"sqlproduct", "dsProduct", "productid", productsql}}};
        d.mainquery = "sqlsales";
        d.maindatasource = "dsSales";
        d.units = {"sumqty", "unit"};
        d.beforerun = nofiltertext;
        return d;
    }();
    static const treportdef bytransaction = [] {
        treportdef d{"trepsalesconsignproductsdivtransfo", "repsalesconsignation", "cap_repsalesconsignationtrans",
                     "report/SalesConsignation",
                     {F::date1, F::date2, F::division, F::currency, F::customer, F::product, F::usercreate,
                      F::useredit, F::takenover, F::sngroup},
                     {},
                     consignsaleslinesql,
                     {{"sqlproduct", "dsProduct", "productid", productsql}}};
        d.masterquery = "sqlsales";
        d.masterdatasource = "dsSales";
        d.mastersql = consignsalesheadersql;
        d.mainquery = "sqlsalesDetail";
        d.maindatasource = "dsSalesDetail";
        d.beforerun = paidfiltertext;
        return d;
    }();
    static const std::vector<const treportdef *> rows{&purchases, &bycustomer, &bytransaction};
    return rows;
}

void registerconsignmentreports()
{
    for (const treportdef *d : consignreportdefs())
        tmainfo::registerform(QString::fromLatin1(d->classname),
                              [d]() -> tdockform * { return d->create ? d->create(*d) : new treportframefo(*d); });
}
