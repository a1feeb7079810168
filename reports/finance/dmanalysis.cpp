/*
 * Runs the analysis statements on long-lived queries and hands their results to the reports built
 * over them. A chosen side selects a query, a row dataset, a chart dataset and a report that
 * belong together. For invoices the opened query supplies the documents, the customer or supplier
 * balance module supplies what is still owed, and the merged rows go into a separate dataset,
 * while giros are shown straight from their query. The same items are then summed into periods for
 * the chart. Queries and datasets are members, so a new run replaces the result of the previous
 * one on that side.
 */
#include "reports/finance/dmanalysis.h"

#include "app/dmcustomerbalance.h"
#include "app/dmsupplierbalance.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvodatasources.h"

#include <QHash>

#include <array>

#include <cmath>

// The constructor does not set this pointer; the destructor resets it when it still points at the
// object being destroyed.
tdmanalysismo *dmanalysismo = nullptr;

namespace {

using reports::tanalysisside;

QString L(const char *s) { return QString::fromLatin1(s); }

// The dataset is returned open, so rows can be appended at once; schedule() finds both fields by
// these names.
kit::DataSet *chartset(const char *name, QObject *parent)
{
    auto *ds = new kit::DataSet(L(name), parent);
    ds->addField(QStringLiteral("period"), kit::FieldType::String, 50);
    ds->addField(QStringLiteral("value"), kit::FieldType::Float);
    ds->open();
    return ds;
}

// Builds the dataset that receives the merged invoices. Its first four field names must match the
// list in schedule(), which copies them from the query by name.
kit::DataSet *rowset(const char *name, bool sales, QObject *parent)
{
    auto *ds = new kit::DataSet(L(name), parent);
    static const char *const salesfields[] = {"salesid", "salesdate", "customerid", "customername"};
    static const char *const purchasefields[] = {"purchaseid", "purchasedate", "supplierid", "suppliername"};
    for (const char *f : sales ? salesfields : purchasefields) {
        const QString n = L(f);
        // Type and width follow from the name's ending: "salesdate" becomes a date, "customername"
        // a text of 100, "salesid" a text of 30.
        ds->addField(n, n.endsWith(QLatin1String("date")) ? kit::FieldType::Date : kit::FieldType::String,
                     n.endsWith(QLatin1String("name")) ? 100 : 30);
    }
    ds->addField(QStringLiteral("duedate"), kit::FieldType::Date);
    ds->addField(QStringLiteral("balance"), kit::FieldType::Float);
    ds->open();
    return ds;
}

// Callers append a complete new result afterwards, so this has to leave the dataset open and
// without the rows of the previous run.
void reopen(kit::DataSet *ds)
{
    ds->close();
    ds->open();
}

// The old result is closed before the text changes, and the parameters are set after it because
// they belong to the new statement. The query stays open for the caller to read.
void runsql(kit::SqlQuery *q, const reports::tsqlandparams &s)
{
    q->close();
    q->setSql(s.sql);
    for (const auto &[name, value] : s.params)
        q->setParam(name, value);
    q->open();
}

// Reads the current row. An empty result or a column the statement does not return counts as 0, so
// callers need no check of their own.
double number(kit::SqlQuery *q, const char *field)
{
    kit::Field *f = q->findField(L(field));
    return f && !q->isEmpty() ? f->asFloat() : 0;
}

} // namespace

tdmanalysismo::tdmanalysismo(QObject *parent, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dmanalysismo"));
    // A given connection is used together with the given transaction, even a null one; a
    // transaction passed without a connection is ignored. Otherwise both come from the options
    // form, so the two are never mixed. Without that form both are null.
    kit::tmysqlconnection *conn = connection ? connection : (frmoptionsfo ? &frmoptionsfo->wmysql : nullptr);
    kit::SqlTransaction *trans = connection ? transaction : (frmoptionsfo ? frmoptionsfo->wtrans : nullptr);
    auto query = [&](const char *name) { return new kit::SqlQuery(L(name), conn, trans, this); };
    sqlcurrency = query("sqlcurrency");
    sqlcurrency->setSql(QStringLiteral("select id, name, symbol from currencies where isactive=1 order by id"));
    sqlanalys = query("sqlanalys");
    sqlreceivable = query("sqlreceivable");
    sqlPayable = query("sqlPayable");
    sqlpdchequein = query("sqlpdchequein");
    sqlpdchequeout = query("sqlpdchequeout");
    sqlproductrank = query("sqlproductrank");
    sqlsalesgroup = query("sqlsalesgroup");
    sqlcustomerbuy = query("sqlcustomerbuy");
    sqlcustomer = query("sqlcustomer");
    sqlreceivable2 = rowset("sqlreceivable2", true, this);
    sqlpayable2 = rowset("sqlpayable2", false, this);
    sqlreceivableChart = chartset("sqlreceivableChart", this);
    sqlPayableChart = chartset("sqlPayableChart", this);
    sqlpdchequeinChart = chartset("sqlpdchequeinChart", this);
    sqlpdchequeoutChart = chartset("sqlpdchequeoutChart", this);

    // The datasets must exist by now, because makereport() stores their pointers as they are at
    // this moment.
    repreceivable = makereport("repreceivable", {{"dsReceivable2", sqlreceivable2},
                                                 {"dsReceivableChart", sqlreceivableChart}});
    reppayable = makereport("reppayable", {{"dspayable2", sqlpayable2}, {"dsPayableChart", sqlPayableChart}});
    reppdchequeout = makereport("reppdchequeout", {{"dsPDChequeOut", sqlpdchequeout},
                                                   {"dsPDChequeOutChart", sqlpdchequeoutChart}});
    reppdchequein = makereport("reppdchequein", {{"dsPDChequeIn", sqlpdchequein},
                                                 {"dsPDChequeInChart", sqlpdchequeinChart}});
    repProductRank = makereport("repProductRank", {{"dsProductRank", sqlproductrank}});
    repSalesGroup = makereport("repSalesGroup", {{"dsSalesGroup", sqlsalesgroup}});
    repCustomer = makereport("repCustomer", {{"dsCustomerAnalysis", sqlcustomerbuy}});
    // Shares the payable datasets with reppayable, so one run of schedule() for that side refills
    // both reports.
    TKelvo1 = makereport("TKelvo1", {{"dsPayable", sqlpayable2}, {"dsPayableChart", sqlPayableChart}});
    tstatfile1 = new kit::StatFile(this, QStringLiteral("frmanalysiscenter2.sta"));
    tstatfile1->setCreatePath(true);
    // Comes last because it dereferences the reports created above.
    dmanalysismo_onloaded();
}

// The comparison keeps a second instance from clearing the pointer to the first when it goes away.
tdmanalysismo::~tdmanalysismo()
{
    if (dmanalysismo == this)
        dmanalysismo = nullptr;
}

// Gives the report a source list of its own, each dataset under the name passed with it, and adds
// the company data to them all.
kelvo::TKelvo *tdmanalysismo::makereport(const char *name,
                                         const std::vector<std::pair<const char *, kit::DataSet *>> &sources)
{
    auto *list = new rules::tkelvodatasources(this);
    for (const auto &[source, ds] : sources) {
        // The list receives raw pointers while sources_ keeps the ownership. Growth of the vector
        // moves the unique_ptrs, not the objects they own, so pointers handed out earlier stay
        // valid.
        sources_.push_back(std::make_unique<kelvo::tkelvodatasource>(L(source), ds));
        list->adddatasource(sources_.back().get());
    }
    // The company dataset is looked up once, here; if the options form does not exist yet, this
    // source keeps a null dataset.
    sources_.push_back(std::make_unique<kelvo::tkelvodatasource>(
        QStringLiteral("dsCompany"), frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr));
    list->adddatasource(sources_.back().get());
    auto *r = new kelvo::TKelvo(this);
    r->setObjectName(L(name));
    r->setDataSources(list);
    return r;
}

void tdmanalysismo::dmanalysismo_onloaded()
{
    const std::pair<kelvo::TKelvo *, const char *> templates[] = {
        {repreceivable, "report/Analysis-Receivable"},   {reppayable, "report/Analysis-Payable"},
        {reppdchequeout, "report/Analysis-PDChequeOut"}, {reppdchequein, "report/Analysis-PDChequeIn"},
        {repProductRank, "report/Analysis-ProductRank"}, {repSalesGroup, "report/Analysis-SalesGroup"},
        {repCustomer, "report/Analysis-Customer"}};
    for (const auto &[report, file] : templates)
        report->setreportfilename(kit::apppath() + getreportfile(L(file)));
}

// There is no default case, so compilers can warn when a side is added but not handled; the null
// return is reached only by a value outside the enum.
kit::SqlQuery *tdmanalysismo::query(tanalysisside side) const
{
    switch (side) {
    case tanalysisside::receivable: return sqlreceivable;
    case tanalysisside::payable: return sqlPayable;
    case tanalysisside::chequeout: return sqlpdchequeout;
    case tanalysisside::chequein: return sqlpdchequein;
    }
    return nullptr;
}

// Invoices need a dataset of their own because their balance does not come from the query. For
// giros the query itself is the list, so closing or refilling the returned dataset would touch the
// query.
kit::DataSet *tdmanalysismo::rows(tanalysisside side) const
{
    switch (side) {
    case tanalysisside::receivable: return sqlreceivable2;
    case tanalysisside::payable: return sqlpayable2;
    default: return query(side);
    }
}

kit::DataSet *tdmanalysismo::chart(tanalysisside side) const
{
    switch (side) {
    case tanalysisside::receivable: return sqlreceivableChart;
    case tanalysisside::payable: return sqlPayableChart;
    case tanalysisside::chequeout: return sqlpdchequeoutChart;
    case tanalysisside::chequein: return sqlpdchequeinChart;
    }
    return nullptr;
}

kelvo::TKelvo *tdmanalysismo::report(tanalysisside side) const
{
    switch (side) {
    case tanalysisside::receivable: return repreceivable;
    case tanalysisside::payable: return reppayable;
    case tanalysisside::chequeout: return reppdchequeout;
    case tanalysisside::chequein: return reppdchequein;
    }
    return nullptr;
}

// Returns one ratio per definition, in the order of analysisratios(), so a result is matched to
// its definition by index.
std::vector<double> tdmanalysismo::analize(const QStringList &divisions, const QDate &cutoff)
{
    std::vector<double> ratios;
    const auto &defs = reports::analysisratios();
    for (size_t i = 0; i < defs.size(); ++i) {
        runsql(sqlanalys, reports::analysisratiosql(defs[i].numerator, divisions, cutoff));
        // Both halves run on the same query, so the numerator must be read before the second
        // statement replaces the result. A statement without rows gives 0, and a denominator of 0
        // is passed on to analysisratio() unchanged.
        const double numerator = number(sqlanalys, "balance");
        runsql(sqlanalys, reports::analysisratiosql(defs[i].denominator, divisions, cutoff));
        const double denominator = number(sqlanalys, "balance");
        ratios.push_back(reports::analysisratio(numerator, denominator));
        // The last statement stays open: the tab counts as computed.
        if (i + 1 < defs.size())
            sqlanalys->close();
    }
    return ratios;
}

// Loads one side's due documents, rebuilds its list and chart, and returns the count and total of
// the periods. The day called today selects the documents and dates their balances, while
// workingdate is what the periods are laid out from.
tduesummary tdmanalysismo::schedule(tanalysisside side, const tdueoptions &o, const QStringList &divisions,
                                    const QDate &workingdate, const QDate &today)
{
    kit::SqlQuery *q = query(side);
    runsql(q, reports::analysisduesql(side, divisions, today, o.daysahead, o.count));
    const bool invoices = side == tanalysisside::receivable || side == tanalysisside::payable;
    // False for giros as well, but the names and the module chosen from it are used for invoices
    // only.
    const bool sales = side == tanalysisside::receivable;
    kit::DataSet *list = rows(side);
    if (invoices)
        reopen(list);
    // The positions matter: 0 is the document id used to look up the balance and 2 the party it is
    // checked against.
    const char *const names[] = {sales ? "salesid" : "purchaseid", sales ? "salesdate" : "purchasedate",
                                 sales ? "customerid" : "supplierid", sales ? "customername" : "suppliername"};
    const QString amount = side == tanalysisside::chequeout  ? QStringLiteral("giroout")
                           : side == tanalysisside::chequein ? QStringLiteral("giroin")
                                                              : QString();
    const QString today_ = today.toString(QStringLiteral("yyyy/MM/dd"));
    // The invoices' balances in one statement, in the company's currency:
    // an invoice counts only under its own party, as asked one by one.
    QHash<QString, std::pair<QString, double>> balances; // id: its party and balance
    tbalancemodule *module = sales ? static_cast<tbalancemodule *>(dmcustomerbalancemo)
                                   : static_cast<tbalancemodule *>(dmsupplierbalancemo);
    // Without the module the balances stay empty: each invoice then counts as 0 and none is
    // listed.
    if (invoices && module) {
        QStringList ids;
        const kit::Field *id = q->fieldByName(L(names[0]));
        for (q->first(); !q->eof(); q->next())
            ids << id->asString();
        // A long list costs more in statements than the open documents it
        // leaves out: past a few hundred ids every open document is asked
        // in one statement, and the lookup below keeps those of the list.
        constexpr int longlist = 500;
        // 500 ids are still asked by id; with 501 the list is emptied, which asks for all open
        // documents.
        if (ids.size() > longlist)
            ids.clear();
        // With no documents the id list is empty too, and an empty list would ask for every open
        // document instead of none.
        if (q->recordCount() > 0) {
            std::vector<tdocumentbalance> all = module->balances({}, ids, {}, today_, {}, true, 1, {});
            balances.reserve(qsizetype(all.size()));
            for (tdocumentbalance &d : all)
                balances.insert(d.id, {std::move(d.party), d.balance});
        }
    }
    // The fields looked up once, not per row.
    const kit::Field *fratedefault = q->fieldByName(QStringLiteral("ratedefault"));
    const kit::Field *frateused = q->fieldByName(QStringLiteral("rateused"));
    const kit::Field *fduedate = q->fieldByName(QStringLiteral("duedate"));
    // Stays null for invoices, whose amount comes from the balances; only the giro branch below
    // reads it.
    const kit::Field *famount = invoices ? nullptr : q->fieldByName(amount);
    std::array<const kit::Field *, 4> from{};
    std::array<kit::Field *, 4> to{};
    kit::Field *listduedate = nullptr, *listbalance = nullptr;
    if (invoices) {
        for (size_t i = 0; i < from.size(); ++i) {
            from[i] = q->fieldByName(L(names[i]));
            to[i] = list->fieldByName(L(names[i]));
        }
        listduedate = list->fieldByName(QStringLiteral("duedate"));
        listbalance = list->fieldByName(QStringLiteral("balance"));
        list->disableControls();
    }
    std::vector<reports::tdueitem> items;
    items.reserve(size_t(q->recordCount()));
    for (q->first(); !q->eof(); q->next()) {
        const double ratedefault = fratedefault->asFloat();
        const double rateused = frateused->asFloat();
        reports::tdueitem item;
        item.duedate = fduedate->asDateTime().date();
        if (invoices) {
            const QString invoice = from[0]->asString();
            const auto found = balances.constFind(invoice);
            // The party is compared without regard to case. An invoice that was not found, or was
            // found under another party, gets 0.
            const double company =
                found != balances.constEnd() && found->first.compare(from[2]->asString(), Qt::CaseInsensitive) == 0
                    ? found->second
                    : 0.0;
            // The chart sums this amount in the company's currency, while the list shows the
            // balance converted to the invoice's own currency. The two therefore differ whenever
            // the conversion factor is not 1.
            item.amount = company;
            const double own = company * reports::analysisreversefactor(rateused, ratedefault);
            // Compares the absolute value, so a negative balance such as -25 is listed while a
            // rounding remainder of 0.00005 is not. The item is added to the schedule either way.
            if (std::abs(own) > 0.0001) {
                list->append();
                for (size_t i = 0; i < from.size(); ++i)
                    to[i]->setValue(from[i]->value());
                listduedate->setAsDate(item.duedate);
                listbalance->setAsFloat(own);
                list->post();
            }
        } else {
            // A giro in another currency is added in the company's money, so
            // that a period never sums dollars and rupiah as one number.
            item.amount = famount->asFloat() * reports::analysiscompanyfactor(ratedefault, rateused);
        }
        items.push_back(item);
    }
    // Pairs with disableControls() above; a return added in between would leave the list's
    // controls disabled.
    if (invoices)
        list->enableControls();
    if (invoices)
        list->first();
    // The loop left the query at its end, and for giros this query is what the report and the list
    // show.
    q->first();
    const reports::tschedule s = reports::analysisschedule(items, workingdate, o.periods, o.scale,
                                                           getstr(QStringLiteral("str_previous")),
                                                           getstr(QStringLiteral("str_next")));
    kit::DataSet *c = chart(side);
    // The chart is refilled from scratch, one row per period in the order analysisschedule()
    // returned them.
    reopen(c);
    for (const reports::tperiodrow &r : s.rows) {
        c->append();
        c->fieldByName(QStringLiteral("period"))->setAsString(r.label);
        c->fieldByName(QStringLiteral("value"))->setAsFloat(r.value);
        c->post();
    }
    c->first();
    return {s.count, s.total};
}

// The query is left open on its result, since repProductRank reads directly from it.
void tdmanalysismo::productrank(const reports::tsalesanalysis &a)
{
    runsql(sqlproductrank, reports::analysisproductranksql(a));
}

void tdmanalysismo::salesgroup(const reports::tsalesanalysis &a)
{
    runsql(sqlsalesgroup, reports::analysissalesgroupsql(a));
}

// Three counts share one query, so each is read before the next statement runs; the visit rows
// stay open in their own query for repCustomer.
tcustomersummary tdmanalysismo::customers(const QStringList &divisions, const QDate &date1, const QDate &date2,
                                          int range)
{
    tcustomersummary s;
    runsql(sqlcustomer, reports::analysisnewcustomersql(date1, date2));
    s.newcustomers = qint64(number(sqlcustomer, "custcount"));
    runsql(sqlcustomer, reports::analysisactivecustomersql(divisions, date1, date2));
    s.active = qint64(number(sqlcustomer, "custcount"));
    runsql(sqlcustomer, {reports::analysisallcustomersql(), {}});
    // Needs the active count from the step before: with 120 customers in all and 45 active, 75 are
    // inactive.
    s.inactive = qint64(number(sqlcustomer, "custcount")) - s.active;
    runsql(sqlcustomerbuy, reports::analysisvisitsql(date1, date2, range));
    // Adds up the customers over all visit rows: rows of 3, 5 and 2 add 10 to the total.
    for (sqlcustomerbuy->first(); !sqlcustomerbuy->eof(); sqlcustomerbuy->next())
        s.total += qint64(number(sqlcustomerbuy, "numberofcustomers"));
    // Back to the first row, because the summing loop ended past the last one.
    sqlcustomerbuy->first();
    return s;
}
