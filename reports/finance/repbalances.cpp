// The down-payment balances, the balance summaries, the customer and
// supplier histories and the customer notes report: a row each, their
// statements in reports/engine/balancereports.
#include "reports/finance/balancerows.h"

#include "app/dmcustomerbalance.h"
#include "app/dmsupplierbalance.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "reports/engine/balancereports.h"

namespace {

using F = treportfilter;
using reports::tsqlandparams;
using reports::treportrequest;

// Text of the party lookup in `dpdef`, listed there beside the key field `customerid`. The id
// comes in through the `:pid` placeholder and is never joined into the string, so the placeholder
// name has to stay as it is in both texts.
QString customersql() { return QStringLiteral("select * from customer where id=:pid"); }
QString suppliersql() { return QStringLiteral("select * from supplier where id=:pid"); }

// The down-payment, summary and history wrappers each fix the side and leave a function of the
// request alone, which is what a row stores as its query. Both sides share one builder and differ
// only in the `customerreports` or `supplierreports` argument, so a change in the builder reaches
// both reports.
tsqlandparams customerdp(const treportrequest &r) { return reports::downpaymentbalancesql(r, reports::customerreports); }
tsqlandparams supplierdp(const treportrequest &r) { return reports::downpaymentbalancesql(r, reports::supplierreports); }
tsqlandparams customersummary(const treportrequest &r)
{
    return reports::balancesummarysql(r, reports::customerreports);
}
tsqlandparams suppliersummary(const treportrequest &r)
{
    return reports::balancesummarysql(r, reports::supplierreports);
}
// `status` is the position in the two-entry list set by `historydef`: 0 (`str_withoutdp`) passes
// false, 1 (`str_includedp`) passes true. Reordering `statuskeys` would silently reverse the
// choice.
tsqlandparams customerhistory(const treportrequest &r)
{
    return reports::historysql(r, reports::customerreports, r.status == 1);
}
tsqlandparams supplierhistory(const treportrequest &r)
{
    return reports::historysql(r, reports::supplierreports, r.status == 1);
}
// Functions for the `extras` datasets take the whole run rather than the request. They read
// `run.request` when called, so they follow the filters of the current run.
tsqlandparams customerrow(treportrun &run) { return reports::historypartysql(run.request, reports::customerreports); }
tsqlandparams supplierrow(treportrun &run) { return reports::historypartysql(run.request, reports::supplierreports); }
tsqlandparams notesdetail(treportrun &run) { return reports::customernotesdetailsql(run.request); }

// The balance condition's variables of the down-payment templates.
bool dpvariables(treportrun &run)
{
    const reports::tcondition &c = run.request.conditions[reports::ck_total];
    // A text that is no report operator goes out as an empty string, while the value on the next
    // line is passed whatever the operator was.
    run.variables.emplace_back(QStringLiteral("DownPayment"), reports::isreportoperator(c.op) ? c.op : QString());
    run.variables.emplace_back(QStringLiteral("DownPaymentValue"), c.value);
    run.variables.emplace_back(QStringLiteral("supplier"), run.request.supplier);
    return true;
}

// The same steps as `dpvariables`, on the same `ck_total` slot, but under the variable names of
// the summary templates. The two sets of names are not interchangeable.
bool summaryvariables(treportrun &run)
{
    const reports::tcondition &c = run.request.conditions[reports::ck_total];
    run.variables.emplace_back(QStringLiteral("Balance"), reports::isreportoperator(c.op) ? c.op : QString());
    run.variables.emplace_back(QStringLiteral("BalanceValue"), c.value);
    run.variables.emplace_back(QStringLiteral("Purchaser"), run.request.purchaser);
    return true;
}

// A history needs its party; it starts from the party's open balance at the
// end of the day before the range (accepted payments only).
bool historyvariables(treportrun &run, bool customer)
{
    const QString party = customer ? run.request.customer : run.request.supplier;
    // A box holding only spaces counts as empty. The run is left before any variable is added,
    // with the focus set to the party box that has to be filled.
    if (party.trimmed().isEmpty()) {
        showmessagesound(getstr(QLatin1String(customer ? "str_customermustselect" : "str_suppliermustselect")),
                         getcaption(QStringLiteral("cap_warning")), 0);
        run.focus = customer ? treportfilter::customer : treportfilter::supplier;
        return false;
    }
    // Stays 0 when `frmoptionsfo` is null. `BeginningBalance` is added in either case, so the
    // variable exists even without a computed balance.
    double before = 0;
    if (frmoptionsfo) {
        // With a range starting 2024/03/01 this gives "2024/02/29": movements of the first day
        // belong to the report's rows and must not be in the opening balance as well.
        const QString day = run.request.date1.addDays(-1).toString(QStringLiteral("yyyy/MM/dd"));
        if (customer) {
            // The balance module lives only for this branch and works on the `wmysql` of the
            // options window. Both branches pass the same arguments, the report's currency among
            // them; change them together or the two histories will open by different rules.
            tdmcustomerbalancemo m(&frmoptionsfo->wmysql);
            before = m.balance(party, {}, {}, day, {}, nullptr, true, 1, run.request.currency);
        } else {
            tdmsupplierbalancemo m(&frmoptionsfo->wmysql);
            before = m.balance(party, {}, {}, day, {}, nullptr, true, 1, run.request.currency);
        }
    }
    run.variables.emplace_back(QStringLiteral("BeginningBalance"), before);
    if (!customer)
        run.variables.emplace_back(QStringLiteral("supplier"), party);
    return true;
}
// `beforerun` is given a function of the run alone, so the side is bound here.
bool customerhistoryvariables(treportrun &run) { return historyvariables(run, true); }
bool supplierhistoryvariables(treportrun &run) { return historyvariables(run, false); }

treportdef dpdef(bool customer)
{
    // The braces set every caption to null; only the `ck_total` slot gets one, the same slot
    // `dpvariables` reads.
    std::array<const char *, reports::ck_count> conditions{};
    conditions[reports::ck_total] = "lbl_balance";
    // The values are matched by position, and the leading ones are all plain strings, so two
    // swapped by mistake would still compile. The fields set by name follow below.
    treportdef d{customer ? "trepcustomerdpfo" : "trepsupplierdpfo",
                 customer ? "repcustomerdp" : "repsupplierdp",
                 customer ? "cap_repcustomerdp" : "cap_repsupplierdp",
                 customer ? "report/CustomerDP" : "report/SupplierDP",
                 {F::asof, customer ? F::customer : F::supplier, F::groupby},
                 conditions,
                 customer ? customerdp : supplierdp,
                 {customer ? treportlookup{"sqlCustomer", "dsCustomer", "customerid", customersql}
                           : treportlookup{"sqlsupplier", "dssupplier", "supplierid", suppliersql}}};
    d.mainquery = customer ? "sqlcustomerdp" : "sqlsupplierdp";
    d.maindatasource = customer ? "dsCustomerDP" : "dssupplierDP";
    d.groupbykeys = {"lbl_groupbydivsion", "str_all"};
    d.beforerun = dpvariables;
    d.askonclose = true;
    d.lockedparties = {customer ? F::customer : F::supplier};
    return d;
}

treportdef summarydef(bool customer)
{
    std::array<const char *, reports::ck_count> conditions{};
    conditions[reports::ck_total] = customer ? "lbl_receivable" : "lbl_payable";
    // The filter lists differ in length, six for customers and five for suppliers. Each is spelled
    // out as a vector because a bare braced list cannot be an operand of `?:`.
    treportdef d{customer ? "trepcustomerbalancesummaryfo" : "trepsupplierbalancesummaryfo",
                 customer ? "repcustomerbalancesummary" : "repsupplierbalancesummary",
                 customer ? "cap_repcustomerbalancesummary" : "cap_repsupplierbalancesummary",
                 customer ? "report/CustomerBalanceSummary" : "report/SupplierBalanceSummary",
                 customer ? std::vector<F>{F::asof, F::division, F::customer, F::salesman, F::billto, F::datecondition}
                          : std::vector<F>{F::asof, F::division, F::supplier, F::purchaser, F::datecondition},
                 conditions,
                 customer ? customersummary : suppliersummary,
                 {}};
    d.mainquery = customer ? "sqlCustomerBalance" : "sqlsupplierBalance";
    d.maindatasource = customer ? "dsCustomerBalance" : "dssupplierBalance";
    d.beforerun = summaryvariables;
    d.datewidget = "wduedate";
    d.datelabel = "lbl_duedate";
    d.askonclose = true;
    // `billto` is in the customer filter list but not among the locked parties.
    d.lockedparties = customer ? std::vector<F>{F::customer, F::salesman} : std::vector<F>{F::supplier, F::purchaser};
    return d;
}

treportdef historydef(bool customer)
{
    // Conditions and lookups are empty here: the party comes as an extra dataset instead of a
    // lookup.
    treportdef d{customer ? "trepcustomerhistoriesfo" : "trepsupplierhistoriesfo",
                 customer ? "repcustomerhistories" : "repsupplierhistories",
                 customer ? "cap_customerhistories" : "cap_supplierhistories",
                 customer ? "report/CustomerHistories" : "report/SupplierHistories",
                 {F::date1, F::date2, F::currency, F::division, customer ? F::customer : F::supplier, F::usercreate,
                  F::useredit, F::status},
                 {},
                 customer ? customerhistory : supplierhistory,
                 {}};
    d.mainquery = customer ? "sqlcustomerhistories" : "sqlsupplierhistories";
    d.maindatasource = customer ? "dsCustomerHistories" : "dssupplierHistories";
    // The down payments are asked for in a list of two entries, without
    // and with them, where a tick box would do; as every list of the
    // frame, the window's state file keeps the choice for the next run.
    d.statuskeys = {"str_withoutdp", "str_includedp"};
    d.beforerun = customer ? customerhistoryvariables : supplierhistoryvariables;
    // the party's master row, read again on every run for the party typed
    d.extras = {customer ? treportextra{"sqlcustomer", "dsCustomer", customerrow}
                         : treportextra{"sqlsupplier", "dssupplier", supplierrow}};
    return d;
}

// Takes no side, as there is a notes report for customers only. It sets no `beforerun`, so unlike
// a history it has no check here for an empty customer.
treportdef notesdef()
{
    treportdef d{"trepcustomernotesfo",
                 "repcustomernotes",
                 "cap_repcustomernotes",
                 "report/CustomerNotes",
                 {F::date1, F::time1, F::date2, F::time2, F::division, F::customer, F::usercreate, F::useredit},
                 {},
                 reports::customernotessql,
                 {}};
    d.mainquery = "sqlCustomerNotes";
    d.maindatasource = "dsCustomerNotes";
    d.extras = {{"sqlCustomerNotesDetail", "dsCustomerNotesDetail", notesdetail}};
    return d;
}

} // namespace

const std::vector<const treportdef *> &balancereportdefs()
{
    // Built once, on the first call. The array must stay static and stand before `defs`, which
    // keeps pointers into it.
    static const treportdef rows[] = {dpdef(true),          dpdef(false),          summarydef(true),
                                      summarydef(false),    historydef(true),      historydef(false),
                                      notesdef()};
    static const std::vector<const treportdef *> defs = [] {
        std::vector<const treportdef *> v;
        // The reference matters: with a copy, each pushed address would be that of a loop variable
        // gone after its pass. A row added to the array is picked up without a change here.
        for (const treportdef &d : rows)
            v.push_back(&d);
        return v;
    }();
    return defs;
}
