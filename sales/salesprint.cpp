/*
 * Prints a sales document and its tax invoice through two report components that read the same set
 * of named datasources. A run goes from the reprint check to the amounts, the report variables and
 * the report itself. The components' events then come back here to mark the document, to draw a
 * tax number or to check a further copy from an open preview. A tax number is held by reserved_,
 * drawnfor_ and drawntaxnumber_ from its draw until it is marked as used or handed back. The ids
 * of the last runs are kept apart from the header dataset, because a preview can print after the
 * header has moved to another document.
 */
#include "sales/salesprint.h"

#include "app/helpers.h"
#include "app/langtexts.h"
#include "dataentry/engine/divisioncounter.h"
#include "dataentry/engine/numberformat.h"
#include "kit/db/field.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"
#include "kit/apppath.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvolookupbuffers.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvodatasources.h"
#include "sales/engine/salesdocmodule.h"

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// A null or closed dataset and a missing field all give 0, the same as a stored 0. Where that
// difference matters, callers ask hasfield() as well.
double num(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() ? ds->findField(L(field)) : nullptr;
    return f ? f->asFloat() : 0;
}

QString str(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() ? ds->findField(L(field)) : nullptr;
    return f ? f->asString() : QString();
}

// Unlike num() and str(), this needs a dataset that is not null.
bool hasfield(kit::DataSet *ds, const char *field) { return ds->findField(L(field)) != nullptr; }

// The query is closed before its parameter changes, so the open that follows runs for the new id
// instead of keeping the rows of the last one.
void reopen(kit::SqlQuery *q, const char *param, const QString &id)
{
    q->close();
    q->setParam(L(param), id);
    q->open();
}

} // namespace

// Both halves filter on the same :psalesid, so one parameter serves the whole union. "union all"
// matters: a plain union would merge two equal rows into one and the sums taken from them would
// come out too low. The constant reward column (0 for goods, 1 for reward goods) drives the sort
// order and tells printtax() which sums a row belongs to. The left joins keep a line whose product
// row is gone, with a null name.
QString salestaxsql(const tdocfamily &f)
{
    // Lines first, reward goods after them, each in their own order.
    return QStringLiteral("select a.transid,a.productid,product.name as productname,a.snproduct,a.salesqty,a.unit,"
                          "a.price,a.grossamount,a.taxid,a.salestax,a.percentdisc,a.valuedisc,a.netamount,"
                          "0 as reward from ") +
           L(f.detailtable) +
           QStringLiteral(" as a left join product on product.id=a.productid where a.salesid=:psalesid and "
                          "a.salestax>0 union all select b.transid,b.productid,product.name as productname,"
                          "b.snproduct,b.salesqty,b.unit,b.price,b.grossamount,b.taxid,b.salestax,'' as percentdisc,"
                          "0 as valuedisc,b.netamount,1 as reward from ") +
           L(f.rewardtable) +
           QStringLiteral(" as b left join product on product.id=b.productid where b.salesid=:psalesid and "
                          "b.salestax>0 order by reward,transid");
}

// Besides rewards and points, changedue also stays 0 here, so an amount handed back reaches the
// report only through the amounts hook. For realpayment, payments of 100 with a cash discount of 2
// and a charge of 3 give 101.
tsalesprintamounts tsalesprintamounts::fromtotals(const tsalestotals &t)
{
    tsalesprintamounts a;
    a.productcount = t.amtitem;
    a.productbrutto = t.amtbrutto;
    a.productdiscount = t.amtdisc;
    a.producttax = t.amttax;
    a.productnetto = t.amtnetto;
    a.transactiondiscountpercent = t.percentdisc2;
    a.transactiondiscountvalue = t.valuedisc2;
    a.transactionnetto = t.salesnet;
    a.expensetotal = t.amtexpenses;
    a.payment = t.amtpayment;
    a.paymentdiscount = t.cashdisc;
    a.paymentcharge = t.paymentcharge;
    // the money received: the payments less their cash discounts, plus
    // their charges, as the payments page shows it
    a.realpayment = t.amtpayment - t.cashdisc + t.paymentcharge;
    a.receivablebalance = t.balance;
    a.receivable = t.receivables;
    return a;
}

tsalesprintamounts taxinvoiceamounts(const tsalesprintamounts &document, const std::vector<ttaxedline> &lines)
{
    // Starts from a copy, so whatever is not set below, such as the discount percent and the
    // receivable, stays as the document has it.
    tsalesprintamounts a = document;
    // The copy still carries the whole document's sums. Without this reset the listed lines would
    // be added on top of them.
    a.productcount = a.productbrutto = a.productdiscount = a.producttax = a.productnetto = 0;
    a.rewardcount = a.rewardbrutto = a.rewardtax = a.rewardnetto = 0;
    for (const ttaxedline &l : lines) {
        if (l.reward) {
            a.rewardcount += l.qty;
            a.rewardbrutto += l.gross;
            a.rewardtax += l.tax;
            a.rewardnetto += l.net;
        } else {
            a.productcount += l.qty;
            a.productbrutto += l.gross;
            a.productdiscount += l.discount;
            a.producttax += l.tax;
            a.productnetto += l.net;
        }
    }
    // Has to follow the loop, since it works on the gross and discount just summed. With listed
    // goods of net 99, a document discount of 9 and reward tax of 5, the net below becomes 99 - 9
    // + 5 = 95. Payments of 120 with 20 handed back become 100.
    a.transactiondiscountvalue =
        documentdiscount(document.transactiondiscountpercent, a.productbrutto, a.productdiscount);
    a.expensetotal = 0;
    // the payments' rows, less what the till handed back (the change is
    // no payment)
    a.payment = document.payment - document.changedue;
    // as the document's net: goods less the document discount, plus the
    // tax charged on reward goods (their price is not)
    a.transactionnetto = a.productnetto - a.transactiondiscountvalue + a.rewardtax;
    return a;
}

// Wires both reports once: dataset pointers, template files and the rights behind ReportAction are
// read here and not again for each run. The module's queries must therefore exist before this
// object is built. Reprint rights are different: they are asked at the time of printing.
tsalesprint::tsalesprint(tsalesdocmodule &doc, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                         tsalesprinthooks hooks, QObject *parent)
    : QObject(parent), TKelvo1(new kelvo::TKelvo(this)), TKelvo2(new kelvo::TKelvo(this)),
      tkelvodatasources1(new rules::tkelvodatasources(this)), tkelvodatasources2(new rules::tkelvodatasources(this)),
      tkelvolookupbuffers1(new kelvo::tkelvolookupbuffers(this)),
      sqlsalestax(new kit::SqlQuery(QStringLiteral("sqlsalestax"), connection, transaction, this)), doc_(doc),
      conn_(connection), trans_(transaction), hooks_(std::move(hooks))
{
    TKelvo1->setObjectName(QStringLiteral("TKelvo1"));
    TKelvo2->setObjectName(QStringLiteral("TKelvo2"));
    sqlsalestax->setReadOnly(true);
    sqlsalestax->setSql(salestaxsql(*doc_.mode().family));

    // A null dataset registers the name without data, so that setsource() can find it later and
    // fill it in.
    struct Item {
        const char *name;
        kit::DataSet *dataset;
    };
    const Item list1[] = {
        {"dsSales", doc_.sqlsales},
        {"dsSalesDetail", doc_.sqlsalesdetail},
        {"dsRewardDetail", doc_.sqlRewardDetail},
        {"dsPaymentDetail", doc_.sqlpaymentdetail},
        {"dsExpensesDetail", doc_.sqlexpensesdetail},
        {"dsExtraTax", doc_.sqlextratax},
        {"dsCustomer", doc_.sqlcustomer},
        {"dsSalesman", doc_.sqlsalesman},
        {"dsProduct", doc_.sqlfindproduct},
        {"dsReward", nullptr},
        {"dsPoint", doc_.sqlpoint},
        {"dsBillTo", nullptr},
        {"dsShipments", nullptr},
        {"dsCompany", nullptr},
        {"dsSalesGroup", doc_.sqlsalesgroup},
        {"dsSalesGroupSN", doc_.sqlSalesGroupSN},
        {"dsPayments", nullptr},
        {"dsDepartement", doc_.sqldepartement},
        {"dsDivision", doc_.sqldivision},
        {"dsRental", nullptr},
        {"dsUser", nullptr},
        {"dsDownPayment", nullptr},
        {"dsCustomerGuide", nullptr},
    };
    const Item list2[] = {
        {"dsSales", nullptr},  {"dsSalesTax", sqlsalestax}, {"dsExtraTax", nullptr},     {"dsCustomer", nullptr},
        {"dsShipments", nullptr}, {"dsBillTo", nullptr},    {"dsPoint", nullptr},        {"dsCompany", nullptr},
        {"dsSalesGroup", nullptr}, {"dsSalesGroupSN", nullptr}, {"dsPayments", nullptr}, {"dsRental", nullptr},
        {"dsUser", nullptr},
    };
    // One datasource per name, shared by both lists.
    const auto source = [this](const Item &item) {
        for (const auto &s : sources_)
            if (s->name() == L(item.name)) {
                // A null entry does not clear what an earlier list bound: dsSales gets its query
                // from the first list and keeps it when the second list names it with nullptr.
                if (item.dataset)
                    s->setdataset(item.dataset);
                return s.get();
            }
        // The lists receive raw pointers. Each source is a heap object of its own, so those
        // pointers stay valid while the vector grows.
        sources_.push_back(std::make_unique<kelvo::tkelvodatasource>(L(item.name), item.dataset));
        return sources_.back().get();
    };
    for (const Item &i : list1)
        tkelvodatasources1->adddatasource(source(i));
    for (const Item &i : list2)
        tkelvodatasources2->adddatasource(source(i));

    // A context without a rights callback counts as having no right.
    const auto right = [this](const char *item) {
        return doc_.context().right && doc_.context().right(salesright(doc_.mode(), item)).toBool();
    };
    const auto reportfile = [this](const char *base) {
        return hooks_.reportfile ? hooks_.reportfile(L(base)) : kit::apppath() + getreportfile(L(base));
    };
    TKelvo1->setDataSources(tkelvodatasources1);
    TKelvo1->setLookUpBuffers(tkelvolookupbuffers1);
    TKelvo1->ReportAction = kelvo::reportactionfromrights(right("008"), right("011"), right("010"), right("009"));
    TKelvo1->PrintDestination = kelvo::pd_Printer;
    TKelvo1->setreportfilename(reportfile(doc_.mode().reporttemplate));
    // The mark is written first and the copy is counted after it, which also closes an approval
    // given for a reprint from the preview.
    TKelvo1->onafterprinting = [this](QObject *) {
        TKelvo1_onafterprinting();
        printedagain(run1_);
    };
    TKelvo1->onbeforeprinting = [this](kelvo::TKelvo &) {
        return mayprintagain(run1_, salesright(doc_.mode(), "012"), printedid1_);
    };
    TKelvo2->setDataSources(tkelvodatasources2);
    TKelvo2->setLookUpBuffers(tkelvolookupbuffers1);
    TKelvo2->ReportAction = kelvo::ra_all;
    TKelvo2->setreportfilename(reportfile("transaction/SalesTax"));
    TKelvo2->onafterprinting = [this](QObject *) {
        TKelvo2_onafterprinting();
        printedagain(run2_);
    };
    TKelvo2->onbeforeprinting = [this](kelvo::TKelvo &) {
        // an order's tax invoice is a copy without a mark
        return !doc_.mode().hastaxprinted || mayprintagain(run2_, QStringLiteral("053017"), printedid2_);
    };
    // Writing a file counts as issuing the invoice, so this marks directly and does not look at
    // the component's printed flag as the printing event does.
    TKelvo2->onaftersaving = [this](QObject *) { marktaxprinted(); };
    // The flag is cleared before the draw, so one run draws at most one number even if this event
    // comes again or the draw throws.
    TKelvo2->onreportstart = [this](kelvo::TKelvo &) {
        if (pendingdraw_) {
            pendingdraw_ = false;
            drawtaxnumber();
        }
    };

}

// Defined here because the header only forward-declares the types held by unique_ptr, and
// destroying them needs the complete types.
tsalesprint::~tsalesprint() = default;

bool tsalesprint::setsource(const QString &name, kit::DataSet *dataset)
{
    // Both lists share each source, so one replacement serves both reports. Names match without
    // regard to case here, while the constructor compares them exactly.
    for (const auto &s : sources_)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0) {
            s->setdataset(dataset);
            return true;
        }
    return false;
}

// Decides whether one more copy may leave a run. Suppose a preview ends without printing: its
// first copy passes, printedagain() then sets printed, and the second copy needs the right or an
// approval. During the run itself there is nothing to ask, because printsales() or printtax() has
// already checked the header's mark.
bool tsalesprint::mayprintagain(const tprintrun &run, const QString &right, const QString &id)
{
    // the run's own copy, or the first its preview prints: cleared when the
    // run began
    if (run.inrun || !run.printed)
        return true;
    if (doc_.context().right && doc_.context().right(right).toBool())
        return true;
    // The reference is the id kept from the run, not the header's current one. A granted approval
    // stays open until printedagain() closes it after the copy.
    approvalgranted = hooks_.approve && hooks_.approve(right, id);
    return approvalgranted;
}

void tsalesprint::printedagain(tprintrun &run)
{
    if (run.inrun)
        return; // the run ends the approval itself
    run.printed = true;
    if (approvalgranted)
        finishapproval();
}

// Asks for the document the header shows now, which suits the start of a run. Without an approve
// hook the answer is a refusal.
bool tsalesprint::askapproval(const QString &right)
{
    approvalgranted = hooks_.approve && hooks_.approve(right, str(doc_.sqlsales, "salesid"));
    return approvalgranted;
}

void tsalesprint::finishapproval()
{
    if (hooks_.approvaldone)
        hooks_.approvaldone();
    approvalgranted = false;
}

// The result speaks for the document's report alone; whether the tax invoice ran does not change
// it.
bool tsalesprint::printsales()
{
    kit::SqlQuery *h = doc_.sqlsales;
    if (!h->active() || h->isEmpty())
        return false;
    // Drops the flag of an earlier approval whose print never finished, so this run cannot report
    // that one as done.
    approvalgranted = false;
    const QString reprint = salesright(doc_.mode(), "012");
    const bool allowed = doc_.context().right && doc_.context().right(reprint).toBool();
    // A supervisor is asked only when the user lacks the right and the document is already marked
    // printed; a first print needs neither.
    if (!allowed && num(h, "printed") == 1 && !askapproval(reprint))
        return false;
    const QString id = str(h, "salesid");
    // The grouped line datasets are loaded for this document only when their option is on.
    if (hooks_.groupdetail && hooks_.groupdetail())
        reopen(doc_.sqlsalesgroup, "pid", id);
    if (hooks_.groupsn && hooks_.groupsn())
        reopen(doc_.sqlSalesGroupSN, "pid", id);
    setvariables(*TKelvo1, true, documentamounts());
    // The after-print event marks this id, even if the preview prints once the header shows
    // another document.
    printedid1_ = id;
    // Cleared before the run because the after-print event and the state stored below both read it
    // as the outcome of this run.
    TKelvo1->printed = false;
    run1_ = {true, false};
    bool ok = false;
    try {
        ok = TKelvo1->executereport(true);
    } catch (...) {
        // The run is over even though it failed. If inrun stayed true, every later copy would pass
        // mayprintagain() unasked.
        run1_.inrun = false;
        throw;
    }
    // A run that printed leaves {false, true}, so the next copy is a reprint. One that was only
    // previewed leaves {false, false}, and its first copy is still free.
    run1_ = {false, TKelvo1->printed};
    if (ok && approvalgranted)
        finishapproval();
    // The hook, when set, replaces the document's own taxprint mark. Without an askyes hook no tax
    // invoice follows.
    const bool offer = hooks_.offertax ? hooks_.offertax() : hasfield(h, "taxprint") && num(h, "taxprint") == 1;
    if (offer && hooks_.askyes && hooks_.askyes(QStringLiteral("str_printtaxid")))
        printtax();
    return ok;
}

// Prints the tax invoice and looks after its number: the listed lines are read and summed, a draw
// is prepared if one is due, and after the run an unused number goes back. The draw itself happens
// in the report's start event, so a run cancelled before that point uses up no number.
bool tsalesprint::printtax()
{
    kit::SqlQuery *h = doc_.sqlsales;
    approvalgranted = false;
    if (!h->active() || h->isEmpty())
        return false;
    // Only the invoice family keeps the mark; an order's tax invoice is a
    // copy for the customer that draws no number.
    const bool hasmark = doc_.mode().hastaxprinted && hasfield(h, "taxprinted");
    const QString reprint = QStringLiteral("053017");
    const bool allowed = doc_.context().right && doc_.context().right(reprint).toBool();
    if (hasmark && num(h, "taxprinted") == 1 && !allowed && !askapproval(reprint))
        return false;
    const QString id = str(h, "salesid");
    // Read afresh for each run, because both the amounts below and the report's rows come from
    // this query.
    reopen(sqlsalestax, "psalesid", id);
    std::vector<ttaxedline> lines;
    for (sqlsalestax->first(); !sqlsalestax->eof(); sqlsalestax->next())
        lines.push_back({num(sqlsalestax, "salesqty"), num(sqlsalestax, "grossamount"), num(sqlsalestax, "valuedisc"),
                         num(sqlsalestax, "salestax"), num(sqlsalestax, "netamount"), num(sqlsalestax, "reward") == 1});
    // The loop left the query at its end; the report needs it back on the first row.
    sqlsalestax->first();
    setvariables(*TKelvo2, false, taxinvoiceamounts(documentamounts(), lines));
    const bool first = hasmark && num(h, "taxprinted") == 0;
    // A number drawn for a preview that has not printed yet is still this
    // document's; otherwise one is drawn once the action dialog let the
    // run go on, just before the pages are built.
    const bool reserved = reserved_ && drawnfor_ == id && str(h, "taxprintid") == drawntaxnumber_;
    // Formats counters 1 and 2 and compares the results. If they are equal, the counter does not
    // appear in the number, and the run stops here before anything has been drawn.
    if (first && !reserved) {
        // A division without a number format fails before anything prints.
        const QString division = str(h, "division");
        if (doc_.formattaxnumber(division, 1) == doc_.formattaxnumber(division, 2))
            throw NumberFormatError(QStringLiteral("The tax invoice number format of division %1 has no \"%\": "
                                                   "every tax invoice would get the same number")
                                        .arg(division));
    }
    pendingdraw_ = first && !reserved;
    // Must be set before the run, since marktaxprinted() compares it with the document that holds
    // the number.
    printedid2_ = id;
    TKelvo2->printed = false;
    bool ok = false;
    // A number printed or written to a file was marked and is kept; a
    // preview keeps it until it prints; any other run hands it back.
    const auto giveback = [&] {
        // A run cancelled before its pages were built leaves the draw pending. Clearing it keeps
        // the next report start from drawing a number for nothing.
        pendingdraw_ = false;
        // After a print or a saved file reserved_ is already false, so the call does nothing and
        // the number stays with the document.
        if (first && TKelvo2->PrintDestination != kelvo::pd_Preview)
            givebacktaxnumber();
    };
    run2_ = {true, false};
    try {
        ok = TKelvo2->executereport(true);
    } catch (...) {
        run2_.inrun = false;
        // A failed run follows the same rule as a finished one, and the error goes on to the
        // caller.
        giveback();
        throw;
    }
    run2_ = {false, TKelvo2->printed};
    giveback();
    if (ok && approvalgranted)
        finishapproval();
    return ok;
}

void tsalesprint::TKelvo1_onafterprinting()
{
    if (!TKelvo1->printed)
        return;
    // True only while the mark is being written. The local struct resets it on every way out, also
    // when markdocument() throws.
    markingprinted = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{markingprinted};
    markdocument(printedid1_, "printed");
}

void tsalesprint::TKelvo2_onafterprinting()
{
    if (TKelvo2->printed)
        marktaxprinted();
}

void tsalesprint::marktaxprinted()
{
    // Only the first print (or file) of an invoice's tax invoice, with the
    // number it drew, is marked.
    if (!reserved_ || drawnfor_ != printedid2_ || !doc_.mode().hastaxprinted)
        return;
    // Cleared before the database is touched: the paper or file is already out, so even if marking
    // fails, the hand-back after the run must not release the number.
    reserved_ = false;
    markdocument(printedid2_, "taxprinted");
    // The draw moved the division's counter, so the open division row is read again.
    refreshdivision();
}

// Sets a printed mark from 0 to 1 and leaves one already set alone. The current document is
// changed through its dataset, so the row on show agrees with the database; any other document is
// updated directly by id.
void tsalesprint::markdocument(const QString &id, const char *field)
{
    kit::SqlQuery *h = doc_.sqlsales;
    if (h->active() && str(h, "salesid") == id) {
        if (num(h, field) == 0)
            setheader(field, 1);
        return;
    }
    // Printed later from a preview while the list shows another document.
    kit::SaveGuard guard(*trans_);
    // Table and column names cannot be bound as parameters, so they are joined into the text; they
    // come from the mode's family and from literals in this code. The id and user are bound. The
    // "=0" condition makes a second mark change nothing.
    kit::SqlQuery q(QStringLiteral("sqlmark"), conn_, trans_);
    q.setSql(QStringLiteral("update ") + L(doc_.mode().family->headertable) + QStringLiteral(" set ") + L(field) +
             QStringLiteral("=1,useredit=:puser where salesid=:pid and ") + L(field) + QStringLiteral("=0"));
    q.setParam(QStringLiteral("puser"), doc_.context().userid);
    q.setParam(QStringLiteral("pid"), id);
    q.execSql();
    guard.commit();
}

// Writes one header field and commits it at once. The header must stand on the document meant,
// since the edit goes to the current row.
void tsalesprint::setheader(const char *field, const QVariant &value)
{
    kit::SqlQuery *h = doc_.sqlsales;
    kit::SaveGuard guard(*trans_);
    // The printing's own mark, not the user's edit: the window's bar asks
    // nothing and runs no edit checks for it (a print from the preview
    // comes after the bar's print key has long returned).
    struct Quiet {
        kit::DataSet *d;
        explicit Quiet(kit::DataSet *x) : d(x) { d->disableControls(); }
        ~Quiet() { d->enableControls(); }
    } quiet(h);
    // The order matters: post() completes the row's edit, applyUpdates() sends it, and the commit
    // comes last so that it covers the update.
    h->edit();
    h->fieldByName(L(field))->setValue(value);
    h->post();
    h->applyUpdates();
    guard.commit();
}

// Takes a number for the current document and stores it in the header. It either returns true or
// throws, and after a throw the number has been offered back.
bool tsalesprint::drawtaxnumber()
{
    kit::SqlQuery *h = doc_.sqlsales;
    // Comes before the draw, so that the division's counter is not read from an old snapshot.
    releasereads();
    drawndivision_ = str(h, "division");
    // Kept so that a hand-back can restore exactly what the header held before.
    oldtaxprintid_ = str(h, "taxprintid");
    const tdrawnnumber drawn = doc_.drawtaxnumber(drawndivision_);
    drawncounter_ = drawn.counter;
    drawntaxnumber_ = drawn.number;
    drawnfor_ = str(h, "salesid");
    // Set before the header is written, because givebacktaxnumber() does nothing unless a number
    // is reserved, and the catch below relies on it.
    reserved_ = true;
    try {
        setheader("taxprintid", drawn.number);
    } catch (...) {
        givebacktaxnumber();
        throw;
    }
    return true;
}

void tsalesprint::releasereads()
{
    // The shared connection reads inside its open transaction, from the
    // snapshot its first read took; the counters move on their own
    // connection (here and on every other workstation). Nothing is pending
    // while a saved document prints, so ending the transaction lets the
    // next read of the division see the counters as they are now.
    kit::SaveGuard guard(*trans_);
    guard.commit();
}

void tsalesprint::refreshdivision()
{
    if (!doc_.sqldivision->active())
        return;
    doc_.sqldivision->refresh();
    // The refresh was itself a read on the shared connection. Ending the transaction again leaves
    // no snapshot behind for the next draw.
    releasereads();
}

// Undoes a draw: the counter first, then the remembered number, then the header. A call with
// nothing reserved has no effect, so callers need not check.
void tsalesprint::givebacktaxnumber()
{
    if (!reserved_)
        return;
    reserved_ = false;
    releasereads();
    // Another workstation may have drawn since: then the number stays used
    // (a gap), never given to two documents.
    doc_.givebacktaxnumber(drawndivision_, drawncounter_);
    // Emptied so that drawntaxnumber() no longer reports a number that was given back.
    drawntaxnumber_.clear();
    drawnfor_.clear();
    // The header is written only if its number differs from the one held before the draw, which
    // saves a needless update.
    if (str(doc_.sqlsales, "taxprintid") != oldtaxprintid_)
        setheader("taxprintid", oldtaxprintid_);
    refreshdivision();
}

// Looks up each product once and remembers the answer for as long as this object lives, including
// the empty answer for an unknown product. A default unit changed meanwhile in the product table
// is therefore not seen.
QString tsalesprint::defaultunit(const QString &product)
{
    const auto it = defunits_.constFind(product);
    if (it != defunits_.constEnd())
        return it.value();
    if (!sqldefunit_) {
        sqldefunit_ = std::make_unique<kit::SqlQuery>(QStringLiteral("sqldefunit"), conn_, trans_);
        sqldefunit_->setReadOnly(true);
        sqldefunit_->setSql(QStringLiteral("select defunit from product where id=:pid"));
    }
    reopen(sqldefunit_.get(), "pid", product);
    const QString unit = sqldefunit_->isEmpty() ? QString() : str(sqldefunit_.get(), "defunit");
    sqldefunit_->close();
    defunits_.insert(product, unit);
    return unit;
}

// Works on the line that is current in the detail dataset at the moment of the call, so the text
// follows the report as it moves through the lines.
QString tsalesprint::lineunittext(bool big)
{
    if (unittext)
        return unittext(big);
    kit::SqlQuery *d = doc_.sqlsalesdetail;
    if (!d->active() || d->isEmpty())
        return {};
    const QString product = str(d, "productid");
    const QString defunit = defaultunit(product);
    const UnitList &units = doc_.context().units;
    const double qty = num(d, "salesqty");
    const QString unit = str(d, "unit");
    return big ? qtytounitstext(units, defunit, unit, qty) : qtytounittext(units, defunit, unit, qty);
}

tsalesprintamounts tsalesprint::documentamounts() const
{
    // The hook replaces everything below, so it has to supply the rewards, points and change due
    // as well.
    if (hooks_.amounts)
        return hooks_.amounts();
    tsalesprintamounts a = tsalesprintamounts::fromtotals(doc_.totals());
    // the reward goods as the reward page sums its rows
    // (a return's reward rows count what goes back under names of their own)
    kit::DataSet *r = doc_.sqlRewardDetail;
    // All four columns must be present before any is summed; otherwise the reward amounts stay 0.
    if (r && r->active() && hasfield(r, "salesqty") && hasfield(r, "grossamount") && hasfield(r, "salestax") &&
        hasfield(r, "netamount")) {
        // Column positions are looked up once, before the loop, rather than by name for every row.
        const auto column = [r](const char *field) { return r->fieldByName(L(field))->index(); };
        const int qty = column("salesqty"), gross = column("grossamount"), tax = column("salestax"),
                  net = column("netamount");
        // Values are read by row number, so the sums need no step of the dataset's current record.
        for (int row = 0; row < r->displayRowCount(); ++row) {
            a.rewardcount += r->displayValue(row, qty).toDouble();
            a.rewardbrutto += r->displayValue(row, gross).toDouble();
            a.rewardtax += r->displayValue(row, tax).toDouble();
            a.rewardnetto += r->displayValue(row, net).toDouble();
        }
    }
    // the customer's points before the document, the document's, after
    if (!str(doc_.sqlsales, "customerid").isEmpty()) {
        // With 100 points before and 15 from the document, pointafter is 115. Without a customer
        // all three stay 0.
        a.pointbefore = doc_.pointbefore();
        a.currentpoint = doc_.points();
        a.pointafter = a.pointbefore + a.currentpoint;
    }
    return a;
}

// Fills the variables the templates read by name, so a name changed here must change in the
// templates too. It runs before the report, and the figures are fixed from then on, apart from the
// two unit texts.
void tsalesprint::setvariables(kelvo::TKelvo &report, bool document, const tsalesprintamounts &a)
{
    const auto set = [&report](const char *name, double value) {
        report.setreportvariable(L(name), rules::EvalValue::real(value));
    };
    set("ProductCount", a.productcount);
    set("ProductBrutto", a.productbrutto);
    set("ProductDiscount", a.productdiscount);
    set("ProductTax", a.producttax);
    set("ProductNetto", a.productnetto);
    set("RewardCount", a.rewardcount);
    set("RewardBrutto", a.rewardbrutto);
    set("RewardTax", a.rewardtax);
    set("RewardNetto", a.rewardnetto);
    set("TransactionDiscountPercent", a.transactiondiscountpercent);
    set("TransactionDiscountValue", a.transactiondiscountvalue);
    set("TransactionNetto", a.transactionnetto);
    set("ExpenseTotal", a.expensetotal);
    set("Payment", a.payment);
    // the tax invoice gets it too, the same as its Payment
    set("RealPayment", a.realpayment);
    // The tax invoice stops here: unit texts, receivables, points and change due are set for the
    // document's report alone.
    if (!document)
        return;
    // The unit text differs from line to line, so a function is passed along with the empty
    // starting value and works the text out when it is called.
    report.setreportvariable(QStringLiteral("BigUnit"), rules::EvalValue::text({}),
                             [this] { return rules::EvalValue::text(lineunittext(true)); });
    report.setreportvariable(QStringLiteral("SmallUnit"), rules::EvalValue::text({}),
                             [this] { return rules::EvalValue::text(lineunittext(false)); });
    set("PaymentDiscount", a.paymentdiscount);
    set("PaymentCharge", a.paymentcharge);
    set("ReceivableBalance", a.receivablebalance);
    set("Receivable", a.receivable);
    set("PointBefore", a.pointbefore);
    set("CurrentPoint", a.currentpoint);
    set("PointAfter", a.pointafter);
    set("ChangeDue", a.changedue);
}
