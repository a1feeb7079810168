/*
 * Runs the entry windows for payments and for adjustments of receivables and payables, both built
 * on one party document frame. The frame holds a plain pointer to the module its window owns; the
 * window does the asking and showing, the module the rules. Each constructor must make the module,
 * hand it to the frame, build the widgets and lock them before openlists opens the records,
 * because opening runs handlers that touch all of these. An entry in a header field goes to the
 * module first and then through partyentered, which refills the open invoices and redraws balance
 * and totals. Saving passes through checkbeforesave from the frame up to the window; printing is
 * bracketed by beforeprint and afterprint, which guard and set the printed mark.
 */
#include "finance/frmpayment.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/text/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/evalvalue.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Meant for column names, rights and text keys, which are plain ASCII in this file. Text a user
// reads comes from getstr or getlabel instead.
QString L(const char *s) { return QString::fromLatin1(s); }

// The party's rights of a side: the default party and its lock.
QString defaultpartyright(bool receivable) { return L(receivable ? "023002" : "022002"); }
QString partylockright(bool receivable) { return L(receivable ? "023003" : "022003"); }

} // namespace

// The frame of both windows

tfrmpartydocfo::tfrmpartydocfo(QWidget *parent) : tfrmpartyframefo(parent) {}

// The module stays owned by the derived window, so the pointer is valid only as long as that
// window's module_ is. It has to be set before buildheader, which dereferences it at once.
void tfrmpartydocfo::setpartymodule(tpartydocmodule &module)
{
    party_ = &module;
    setmodule(module, module.sqlcount);
    wbuttonsdetail->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_cancel,
                                       dbb_save, dbb_delete, dbb_print, dbb_find, dbb_filter, dbb_refresh,
                                       dbb_close});
}

// The list passed in is the window's own one, payment types or adjustment types, and must have
// been made by build. Without a live connection nothing is opened and the window stays up with
// empty lists. The lists are loaded before the record set is opened, because showing a document
// looks up its division and type in them.
void tfrmpartydocfo::openlists(kit::LookupBuffer *types)
{
    if (!connection() || !connection()->connected())
        return;
    party_->openlists();
    lbdivision_->load();
    lbcurrency_->load();
    types->load();
    wbuttonsdetail->doopenrecordset();
}

// Creates the editors both windows have and returns the next free grid row, from which the window
// goes on with its own rows. The memo editors, their label and the printed mark are created here
// but not placed; each window puts them into the grid where it wants them.
int tfrmpartydocfo::buildheader(QWidget *box, QGridLayout *g)
{
    tpartydocmodule &m = *party_;
    const tdocfamily &f = m.family();
    const bool rec = m.receivable();
    makelookups(m.sqldivision, m.sqlcurrency);
    makedivision(box);
    wtransid = headereditor<kit::DbLineEdit>(box, "wtransid", L(f.idcolumn), moderightid(mode()->rights.autonumber));
    wdate = headereditor<kit::DbDateEdit>(box, "wdate", L(f.datecolumn), L(docright::datelocked));
    wtime = headereditor<kit::DbLineEdit>(box, "wtime", L(f.timecolumn), L(docright::datelocked));
    QWidget *rates = makerates(box);

    QGroupBox *party = makeparty(box, rec, f.partycolumn, partylockright(rec));
    auto *pg = new QGridLayout(party);
    pg->setContentsMargins(4, 4, 4, 4);
    wbalance = totalbox(party, "wbalance");
    int pr = 0;
    placerows(pg, party,
              {{"lblid", "lbl_id", wpartyid->parentWidget()},
               {"lblname", "lbl_name", wpartyname},
               {"lbladdress", "lbl_address", wpartyaddress},
               {"lbltaxid", "lbl_taxid", wsntaxid},
               {"lblbalance", "lbl_balance", wbalance}},
              pr);
    pg->setColumnStretch(1, 1);

    int r = 0;
    placerows(g, box,
              {{"lbldivision", "lbl_division", wdivision},
               {"lbltransid", "lbl_transid", wtransid},
               {"lbldate", "lbl_date", wdate},
               {"lbltime", "lbl_time", wtime},
               {"lblcurrency", "lbl_currency", rates}},
              r);
    // The party box takes its row span from r, so it can only be added after placerows has counted
    // the rows on the left. Adding a row there stretches the box with it.
    g->addWidget(party, 0, 2, r, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    wmemocreate = headereditor<kit::DbLineEdit>(box, "wmemocreate", QStringLiteral("memo"));
    wmemoedit = headereditor<kit::DbLineEdit>(box, "wmemoedit", QStringLiteral("memoedit"));
    lblmemoedit = textlabel(box, "lblmemoedit", "lbl_memoedit");
    wprinted = new kit::DbCheckBox(box);
    wprinted->setObjectName(QStringLiteral("wprinted"));
    wprinted->setField(m.sqlheader, QStringLiteral("printed"));
    // The mark is for show: it is set in afterprint once a printout has succeeded, not by the
    // user.
    kit::showonly(wprinted);
    labels(wprinted, "lbl_printed");

    bindparty(m.sqlparty);
    return r;
}

// The handlers hang on the fields, so they are looked up through the data set handed to the
// callback, and a column that is not there is skipped. Must run before a window wraps the header's
// AfterOpen, see the build methods.
void tfrmpartydocfo::bindheader()
{
    bindheaderevents(party_->family().idcolumn, [this](kit::DataSet &ds) {
        if (kit::Field *f = ds.findField(QStringLiteral("currtrans")))
            f->ondataentered = [this](kit::Field &) {
                // The module takes the currency first, since that settles the rates; only then can
                // the rates be shown and the party's invoices and balance be worked out again.
                party_->entercurrency();
                showrates();
                partyentered();
            };
        // The party's open invoices and balance are taken as of the document's day and rates, so a
        // change of any of these repeats the whole party step.
        for (const char *rate : {"rateused", "ratedefault", "transdate"})
            if (kit::Field *f = ds.findField(L(rate)))
                f->ondataentered = [this](kit::Field &) { partyentered(); };
    });
}

void tfrmpartydocfo::showparty()
{
    showpartyfacts(party_->sqlparty);
    // An unknown or blank party shows a balance of zero rather than the figure of the party before
    // it.
    wbalance->setText(money(party_->partyfound() ? balance() : 0));
}

void tfrmpartydocfo::showheader()
{
    // the lists stand on the document's rows (its printout reads them there)
    kit::SqlQuery *h = party_->sqlheader;
    if (party_->sqldivision->active() && !text(h, "division").isEmpty())
        party_->sqldivision->locate(QStringLiteral("id"), text(h, "division"));
    showparty();
    showrates();
    // The edit memo goes with changes to a stored document, so it is hidden while the row is still
    // being inserted.
    const bool saved = party_->sqlheader->state() != kit::DataSetState::Insert;
    wmemoedit->setVisible(saved);
    lblmemoedit->setVisible(saved);
}

void tfrmpartydocfo::documentstarted()
{
    kit::SqlQuery *h = party_->sqlheader;
    // the user's presets take effect as if typed: the number, the rate, the party
    const QString division = text(h, "division");
    // A refused division is told to the user but does not stop the new document; the remaining
    // presets are still applied.
    if (!division.isEmpty() && party_->choosedivision(division) == tdocentry::refused)
        tellrefusal();
    party_->entercurrency();
    const QString partyid = userconfig(defaultpartyright(party_->receivable())).toString().trimmed();
    if (!partyid.isEmpty())
        h->fieldByName(L(party_->family().partycolumn))->setValue(partyid);
    // Not made redundant by showheader below: in the adjustment window showheader runs
    // partyentered with showing_ set, which keeps the invoice as it is. Only this call lets a new
    // adjustment take the party's first open invoice.
    partyentered();
    showheader();
    setnewfocus({wdivision, wtransid, wcurrency, wpartyid}, nullptr);
}

void tfrmpartydocfo::editstarted()
{
    showheader();
    wmemoedit->setVisible(true);
    lblmemoedit->setVisible(true);
}

void tfrmpartydocfo::cancelled() { showheader(); }

// Checks the fields both windows need, stops at the first blank one and puts the focus there. The
// windows' own versions call this one first.
bool tfrmpartydocfo::checkbeforesave()
{
    kit::SqlQuery *h = party_->sqlheader;
    // The line still being typed is posted before any check, so that the totals the payment window
    // reads afterwards include it.
    party_->postline();
    if (text(h, party_->family().idcolumn).trimmed().isEmpty()) {
        message(getstr(QStringLiteral("str_transid")) + u' ' + getstr(QStringLiteral("str_notblank")));
        wtransid->setFocus();
        return false;
    }
    if (text(h, party_->family().partycolumn).trimmed().isEmpty()) {
        message(getstr(party_->receivable() ? QStringLiteral("str_customer") : QStringLiteral("str_supplier")) + u' ' +
                getstr(QStringLiteral("str_notblank")));
        wpartyid->setFocus();
        return false;
    }
    return true;
}

void tfrmpartydocfo::recordsave(tqvdbbutton &bar)
{
    tdocframefo::recordsave(bar);
    if (!lastsaveok() && party_->sqlheader->editing() && wpartyid && wpartyid->isEnabled())
        wpartyid->setFocus();
}

// The right is asked for only when the mark is already 1, because the test stops at its first half
// for a document not yet printed. False keeps the printout from starting.
bool tfrmpartydocfo::beforeprint(kelvo::TKelvo &)
{
    // a printed document is printed again with the right or a supervisor's approval
    return text(party_->sqlheader, "printed") != QLatin1String("1") ||
           needright(moderightid(paymentright::reprint), party_->documentid());
}

void tfrmpartydocfo::makereadonly(bool readonly)
{
    // The base sets the general state first; the party button is then narrowed further. It stays
    // off during entry too when the user holds the side's lock right, 023003 for receivables or
    // 022003 for payables.
    tfrmpartyframefo::makereadonly(readonly);
    if (btnparty)
        btnparty->setEnabled(!readonly && !userright(partylockright(party_->receivable())));
}

// The payment window

namespace {

// The order of these columns is tied to the bands set in build, which go by index: 0 to 4 the
// invoice, 5 to 7 its terms, 8 to 12 the payment, 5 + 3 + 5 = 13 columns. A column added or moved
// here needs the bands changed as well.
const std::vector<tdoclinecolumn> paymentcolumns(bool receivable)
{
    return {
        {receivable ? "salesidref" : "purchaseidref", kit::GridColumnKind::Lookup, "str_transid"},
        {"invoicedate", kit::GridColumnKind::Date, "str_date", true},
        {"brutto", kit::GridColumnKind::Real, "str_gross", true},
        {"tax", kit::GridColumnKind::Real, "str_tax", true},
        {"invoicebalance", kit::GridColumnKind::Real, "str_balance", true},
        {"duedays", kit::GridColumnKind::Integer, "str_duedays", true},
        {"earlydiscdays", kit::GridColumnKind::Integer, "str_limitdiscdays", true},
        {"earlydiscvalue", kit::GridColumnKind::Real, "str_discountpercent", true},
        {"debit", kit::GridColumnKind::Real, "str_payment"},
        {"discountpercent", kit::GridColumnKind::Real, "str_discountpercent"},
        {"discountvalue", kit::GridColumnKind::Real, "str_discount"},
        {"invbalance", kit::GridColumnKind::Real, "str_currentbalance", true},
        {"realpayment", kit::GridColumnKind::Real, "str_realpayment", true},
    };
}

} // namespace

// The order matters: build binds editors to the module's data sets, updatelang fills widgets build
// has made, and openlists comes last because it opens the records, whose handlers use the module,
// the widgets and lbpayments_.
tfrmpaymentfo::tfrmpaymentfo(const tdocmode &mode, QWidget *parent) : tfrmpartydocfo(parent)
{
    module_ = std::make_unique<tpaymentdocmodule>(mode, connection(), transaction(), doccontext(false), this);
    setpartymodule(*module_);
    build();
    updatelang();
    applyframeoptions();
    makereadonly(true);
    openlists(lbpayments_);
}

tfrmpaymentfo::~tfrmpaymentfo()
{
    // The layout is written while the splitter and the grid still exist. Child widgets are deleted
    // by the base destructor, after module_ is gone, so the party editor is cut off here; a late
    // signal from it would otherwise reach a half-destroyed window.
    tstatfile1->writeBeforeDestroy();
    disconnect(wpartyid, nullptr, this, nullptr);
}

// Puts the header and the lines into a splitter, then hooks the fields and registers the report
// sets. Nothing is read from the database here; the handlers set in AfterOpen take hold when
// openlists opens the records.
void tfrmpaymentfo::build()
{
    tpaymentdocmodule &m = *module_;
    const bool rec = m.receivable();
    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter1"));
    auto *head = new QWidget(body);
    head->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(head);
    g->setContentsMargins(4, 4, 4, 4);
    int r = buildheader(head, g);

    lbpayments_ = new kit::LookupBuffer(QStringLiteral("lbpayments"), this);
    lbpayments_->setDataSet(m.sqlpaymenttypes, {QStringLiteral("id"), QStringLiteral("name")});
    wpaymentid = headereditor<kit::DbLookupCombo>(head, "wpaymentid", QStringLiteral("paymenttype"),
                                                  QStringLiteral("009003"));
    wpaymentid->setLookup(lbpayments_, QStringLiteral("id"), QStringLiteral("name"));
    wpayment = headereditor<kit::DbNumberEdit>(head, "wpayment", QStringLiteral("amount"));
    wrefpayment = headereditor<kit::DbLineEdit>(head, "wrefpayment", QStringLiteral("refpayment"));
    wduedate = headereditor<kit::DbDateEdit>(head, "wduedate", QStringLiteral("duedate"));
    waccepted = headereditor<kit::DbCheckBox>(head, "waccepted", QStringLiteral("accepted"));
    btnalocate = new QPushButton(head);
    btnalocate->setObjectName(QStringLiteral("btnalocate"));
    labels(btnalocate, "lbl_autoallocate");
    if (rec)
        labels(waccepted, "lbl_paymentaccepted");
    else
        labels(waccepted, "str_paymentsent");
    auto *amount = new QWidget(head);
    auto *ah = new QHBoxLayout(amount);
    ah->setContentsMargins(0, 0, 0, 0);
    ah->addWidget(wpayment, 1);
    ah->addWidget(btnalocate);
    auto *checks = new QWidget(head);
    auto *ch = new QHBoxLayout(checks);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->addWidget(waccepted);
    ch->addWidget(wprinted);
    ch->addStretch(1);
    g->addWidget(textlabel(head, "lblpayment", "lbl_payment"), r, 0);
    g->addWidget(wpaymentid, r, 1);
    g->addWidget(textlabel(head, "lblamount", "lbl_amount"), r, 2);
    g->addWidget(amount, r++, 3);
    g->addWidget(textlabel(head, "lblrefpayment", "lbl_paymentref"), r, 0);
    g->addWidget(wrefpayment, r, 1);
    g->addWidget(textlabel(head, "lblduedate", "lbl_duedate"), r, 2);
    g->addWidget(wduedate, r++, 3);
    g->addWidget(textlabel(head, "lblmemo", "lbl_memo"), r, 0);
    g->addWidget(wmemocreate, r, 1);
    g->addWidget(checks, r++, 3);
    g->addWidget(lblmemoedit, r, 0);
    g->addWidget(wmemoedit, r++, 1);
    body->addWidget(head);

    // the open invoices a line may name
    listinv_ = new kit::DataSet(QStringLiteral("sqllistinv"), this);
    listinv_->addField(QStringLiteral("id"), kit::FieldType::String, 30);
    listinv_->addField(QStringLiteral("text"), kit::FieldType::String, 100);
    listinv_->open();
    auto *lines = new QWidget(body);
    auto *lv = new QVBoxLayout(lines);
    lv->setContentsMargins(0, 0, 0, 0);
    // Called for the grid's columns to finish them: the invoice column gets its list, and the
    // amounts get their limits.
    wgridpayments = linegrid(lines, m.sqldetail, paymentcolumns(rec), nullptr, [this](kit::GridColumn &c) {
        if (c.kind == kit::GridColumnKind::Lookup) {
            c.lookup = listinv_;
            c.sortable = false;
        }
        // Amounts are kept between 0 and 1e15. The two balance columns, invoicebalance and
        // invbalance, are left out by their prefix, so they can show a value below zero.
        if (c.kind == kit::GridColumnKind::Real && !c.field.startsWith(QLatin1String("inv")))
            c.minvalue = 0, c.maxvalue = 1e15;
    });
    wgridpayments->setObjectName(QStringLiteral("wgridpayments"));
    // leaving the lines keeps the line typed when it pays, drops it otherwise
    postlinewhenleaving(wgridpayments, m.sqldetail);
    wgridpayments->setColumnBands({{getstr(rec ? QStringLiteral("str_sales") : QStringLiteral("str_purchase")), 0, 5},
                                   {getstr(QStringLiteral("str_termofpayment")), 5, 3},
                                   {getstr(QStringLiteral("str_payment")), 8, 5}});
    lv->addWidget(wgridpayments, 1);
    // The bar gets functions rather than figures, so they read the module's totals at the time
    // they are called. The names given here are the ones totalline looks up just below.
    lv->addWidget(totalsbar(lines, {{"wsumpayment", [this] { return money(module_->totals().payment); }},
                                    {"wsumdisc", [this] { return money(module_->totals().discount); }},
                                    {"wsumbalance", [this] { return money(module_->totals().balance); }},
                                    {"wsumreal", [this] { return money(module_->totals().real); }}}));
    wsumpayment = totalline("wsumpayment");
    wsumdisc = totalline("wsumdisc");
    wsumbalance = totalline("wsumbalance");
    wsumreal = totalline("wsumreal");
    body->addWidget(lines);
    body->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    // What is registered here is what the destructor writes to the state file, so the two must be
    // kept widgets of this window.
    tstatfile1->keep(body);
    tstatfile1->keep(wgridpayments);

    tpopupmenu1 = new QMenu(this);
    tpopupmenu1->setObjectName(QStringLiteral("tpopupmenu1"));
    mnupaidfull = new QAction(tpopupmenu1);
    mnupaidfull->setObjectName(QStringLiteral("mnupaidfull"));
    tpopupmenu1->addAction(mnupaidfull);
    connect(mnupaidfull, &QAction::triggered, this, &tfrmpaymentfo::mnupaidinfull);
    wgridpayments->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling widget Qt gives the position relative to the viewport, not to the grid with
    // its headers, so it is the viewport that maps it to the screen.
    connect(wgridpayments, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { tpopupmenu1->popup(wgridpayments->viewport()->mapToGlobal(p)); });
    connect(btnalocate, &QPushButton::clicked, this, &tfrmpaymentfo::btnalocate_onexecute);

    bindheader();
    kit::SqlQuery *h = m.sqlheader;
    // The hook in place, with the handlers bindheader set up, is kept and called first. Assigning
    // AfterOpen without calling it would lose the shared currency, rate and date handlers.
    auto opened = h->AfterOpen;
    h->AfterOpen = [this, opened](kit::DataSet &ds) {
        opened(ds);
        if (kit::Field *f = ds.findField(QStringLiteral("paymenttype")))
            f->ondataentered = [this](kit::Field &) { wpaymentid_ondataentered(); };
        if (kit::Field *f = ds.findField(QStringLiteral("duedate")))
            f->ondataentered = [this](kit::Field &) { module_->enterduedate(); };
        if (kit::Field *f = ds.findField(QStringLiteral("amount")))
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                // at most what a down payment holds
                if (v.toDouble() > module_->maxamount()) {
                    message(getstr(QStringLiteral("str_paymentexceeds")) + u' ' + money(module_->maxamount()));
                    accept = false;
                }
            };
    };

    fieldtitles(h, {{"transid", "str_transid"},
                    {"transdate", "str_transdate"},
                    {rec ? "customerid" : "supplierid", rec ? "str_customerid" : "str_supplierid"},
                    {"currtrans", "str_currency"},
                    {"paymenttype", "str_paymenttype"},
                    {"refpayment", "str_paymentreference"},
                    {"amount", "str_amount"},
                    {"memo", "str_memo"},
                    {"memoedit", "str_memoedit"},
                    {"division", "str_division"},
                    {"accepted", rec ? "str_paymentaccepted" : "str_paymentsent"},
                    {"duedate", "str_duedate"},
                    {"printed", "str_printed"},
                    {"usercreate", "str_usercreate"},
                    {"useredit", "str_useredit"}});

    // The names are those under which a report template finds its data, and some differ by side.
    // The company and user sets belong to the options window and are passed as null when that
    // window does not exist.
    buildreports({{rec ? "dsReceivablePayment" : "dsPayablePayment", h},
                  {"dsPaymentDetail", m.sqldetail},
                  {"dsPayments", m.sqlpaymenttypes},
                  {rec ? "dsCustomer" : "dsSupplier", m.sqlparty},
                  {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
                  {"dsDivision", m.sqldivision},
                  {"dsUser", frmoptionsfo ? frmoptionsfo->sqluser : nullptr}});
    TKelvo1 = report(0);
}

void tfrmpaymentfo::updatelang()
{
    tfrmpartydocfo::updatelang();
    if (mnupaidfull)
        mnupaidfull->setText(getlabel(QStringLiteral("lbl_payfull")));
}

void tfrmpaymentfo::makereadonly(bool readonly)
{
    tfrmpartydocfo::makereadonly(readonly);
    if (btnalocate)
        btnalocate->setEnabled(!readonly);
    if (mnupaidfull)
        mnupaidfull->setEnabled(!readonly);
    // The base has just released the header's editors as a whole, so the fields the payment type
    // does not use must be locked again after it, not before.
    if (!readonly)
        showpaymentkind();
}

// Takes the party as the header now has it and rebuilds what depends on it. Reached from typing in
// the header, from the presets of a new document and from showing a stored one.
void tfrmpaymentfo::partyentered()
{
    // Must come before the loop, as invoices() gives what the module worked out for the party
    // here.
    module_->enterparty();
    // the invoices a line may name: the open ones, oldest first
    listinv_->close();
    // Closing and opening again starts the list empty, so that no invoice of the party before
    // stays on offer.
    listinv_->open();
    for (const topeninvoice &i : module_->invoices()) {
        listinv_->append();
        listinv_->field(0)->setValue(i.id);
        listinv_->field(1)->setValue(i.id + QStringLiteral("  ") + i.date.date().toString(QStringLiteral("dd-MM-yyyy")) +
                                     QStringLiteral("  ") + money(i.balance));
        listinv_->post();
    }
    showparty();
    showtotals();
}

void tfrmpaymentfo::showheader()
{
    // the lines of the payment shown (the bar moved to it, or the list
    // opened on it), then the party's open invoices and balance as of it
    module_->showline();
    partyentered();
    kit::SqlQuery *types = module_->sqlpaymenttypes;
    if (types->active() && !text(module_->sqlheader, "paymenttype").isEmpty())
        types->locate(QStringLiteral("id"), module_->sqlheader->fieldByName(QStringLiteral("paymenttype"))->value());
    tfrmpartydocfo::showheader();
    showtotals();
}

// The shared start has already set a focus among the common editors. Setting it again adds the
// payment type to the candidates and names the amount as the second choice. The payment kind is
// applied after the presets, when the header's type is in place.
void tfrmpaymentfo::documentstarted()
{
    tfrmpartydocfo::documentstarted();
    showpaymentkind();
    setnewfocus({wdivision, wtransid, wcurrency, wpartyid, wpaymentid}, wpayment);
}

// Locks or frees the reference, the due date and the accepted mark by the kind of payment type.
// While nothing is being entered the module is not asked: kind is -1, own comes out true and no
// lock is set, leaving the read-only state to makereadonly. While entering, a settled or
// downpayment kind makes own false and locks all three.
void tfrmpaymentfo::showpaymentkind()
{
    // a type paid at once asks no reference, due date or accepted mark
    const bool editing = module_->sqlheader->editing();
    const int kind = editing ? module_->enterpaymenttype() : -1;
    const bool own = kind != paymentkind::settled && kind != paymentkind::downpayment;
    for (QWidget *w : std::initializer_list<QWidget *>{wrefpayment, wduedate, waccepted})
        if (auto *link = w->findChild<kit::FieldLink *>(QString(), Qt::FindDirectChildrenOnly))
            link->setLocked(editing && !own);
}

void tfrmpaymentfo::wpaymentid_ondataentered()
{
    showpaymentkind();
    // The amount may have been typed before the type was chosen, so it is cut here to what the
    // down payment holds: with 500 typed and a maximum of 300, the field becomes 300. A smaller
    // amount stays.
    if (module_->enterpaymenttype() == paymentkind::downpayment &&
        number(module_->sqlheader, "amount") > module_->maxamount())
        module_->sqlheader->fieldByName(QStringLiteral("amount"))->setValue(module_->maxamount());
}

// Books a payment straight through the payment book, without the user typing it, and then opens it
// in this window. False means nothing was opened, and the reason has already been shown.
bool tfrmpaymentfo::addpayment(const QString &division, const QString &party, const QString &refpayment,
                               int paymenttype, double amount, const QStringList &invoices)
{
    kit::SqlQuery *h = module_->sqlheader;
    // Opening the new payment would move the window off the document being entered, so this is
    // refused before anything is booked.
    if (h->active() && h->editing()) {
        message(getstr(QStringLiteral("str_rollbackmsg")));
        return false;
    }
    tpaymentbook book(module_->side(), *connection(), *transaction(), paymentcontext(module_->context()));
    const QDate working = module_->context().currentdate;
    // The working date counts only with the right to it and when it is a valid date; in any other
    // case the payment gets today's.
    const QDate day = userright(QLatin1String(docright::workingdate)) && working.isValid() ? working
                                                                                          : QDate::currentDate();
    const QTime now = QTime::currentTime();
    QString number;
    if (!book.addpayment(division, party, amount, paymenttype, refpayment,
                         QDateTime(day, QTime(now.hour(), now.minute(), now.second())), module_->defcurrency(),
                         &number, invoices)) {
        QStringList texts;
        for (const QString &key : book.result().keys)
            texts << getstr(key);
        // The refusal's keys are translated and joined with blanks; the technical detail follows
        // on a line of its own when there is one.
        message(texts.join(u' ') + (book.result().detail.isEmpty() ? QString() : u'\n' + book.result().detail));
        return false;
    }
    // number was filled in by the book, so the payment is opened under the number it was really
    // given.
    opendocument(number);
    return true;
}

// Spreads the header's amount over the party's invoices. A blank or zero amount, or a document not
// being entered, ends it silently.
void tfrmpaymentfo::btnalocate_onexecute()
{
    kit::SqlQuery *d = module_->sqldetail;
    if (!module_->sqlheader->editing() || !(number(module_->sqlheader, "amount") > 0))
        return;
    bool replace = false;
    // The question comes up only when there are lines already. No is the default and does not stop
    // the allocation; it goes ahead with replace false.
    if (d->active() && !d->isEmpty())
        replace = askyesnosound(getstr(QStringLiteral("str_emptyexistingrecord")),
                                getcaption(QStringLiteral("cap_confirmation")), QMessageBox::No, 6);
    module_->allocate(replace);
    showtotals();
}

// Reached only while a document is being entered, because makereadonly switches the menu's action
// off otherwise.
void tfrmpaymentfo::mnupaidinfull()
{
    module_->payinfull();
    showtotals();
}

bool tfrmpaymentfo::checkbeforesave()
{
    // Besides the shared checks this posts the line being typed, which the total read below
    // depends on.
    if (!tfrmpartydocfo::checkbeforesave())
        return false;
    kit::SqlQuery *h = module_->sqlheader;
    if (text(h, "paymenttype").isEmpty()) {
        message(getstr(QStringLiteral("str_paymenttype")) + u' ' + getstr(QStringLiteral("str_notblank")));
        wpaymentid->setFocus();
        return false;
    }
    // the header shows what the lines pay
    const double net = module_->totals().real;
    if (h->editing() && std::abs(number(h, "amount") - net) > 1e-9)
        h->fieldByName(QStringLiteral("amount"))->setValue(net);
    // A payment that pays nothing on any invoice is not kept: said so, and
    // the entry goes on (rather than a save failing on its amount).
    if (std::abs(net) < 1e-9) {
        message(getstr(QStringLiteral("str_amount")) + u' ' + getstr(QStringLiteral("str_notblank")));
        wpayment->setFocus();
        return false;
    }
    return true;
}

bool tfrmpaymentfo::beforeprint(kelvo::TKelvo &report)
{
    if (!tfrmpartydocfo::beforeprint(report))
        return false;
    // Both sides fill the same two variables, despite the names. With a balance of 1000 before and
    // lines that pay 300, the report gets 1000 and 700. They are set at each printout, as they
    // belong to the document printed.
    const double before = module_->partybalance();
    report.setreportvariable(QStringLiteral("CustomerBalanceBefore"), rules::EvalValue::real(before));
    report.setreportvariable(QStringLiteral("CustomerBalance"),
                             rules::EvalValue::real(before - module_->totals().payment));
    return true;
}

void tfrmpaymentfo::afterprint(kelvo::TKelvo &, bool printed)
{
    // the approval of a reprint serves once; a printout marks the payment
    approvaldone();
    kit::SqlQuery *h = module_->sqlheader;
    if (!printed || !h->active() || h->isEmpty() || text(h, "printed") == QLatin1String("1"))
        return;
    try {
        // Written by a statement of its own, so the mark can be set without putting the header
        // into edit state. The table's name comes from the module's family; the document's number
        // is passed as a parameter.
        kit::SqlQuery q(QStringLiteral("sqlprinted"), connection(), transaction());
        q.setSql(QStringLiteral("update ") + L(module_->family().headertable) +
                 QStringLiteral(" set printed=1 where transid=:pid"));
        q.setParam(QStringLiteral("pid"), module_->documentid());
        q.execSql();
        // The retaining commit stores the mark but keeps the transaction going for the window's
        // open data sets. The refresh then brings the mark into the header, where beforeprint
        // looks for it next time.
        transaction()->commitRetaining();
        h->refresh();
    } catch (const kit::DatabaseError &e) {
        message(getstr(QStringLiteral("str_rollbackmsg")) + u'\n' + e.text());
    }
}

// The adjustment window

tfrmadjustfo::tfrmadjustfo(const tdocmode &mode, QWidget *parent) : tfrmpartydocfo(parent)
{
    module_ = std::make_unique<tadjustdocmodule>(mode, connection(), transaction(), doccontext(false), this);
    setpartymodule(*module_);
    build();
    updatelang();
    applyframeoptions();
    makereadonly(true);
    openlists(lbtypes_);
}

tfrmadjustfo::~tfrmadjustfo()
{
    // State first, while the widgets live, then the party editor is cut off, since it outlives
    // module_ until the base destructor deletes it.
    tstatfile1->writeBeforeDestroy();
    disconnect(wpartyid, nullptr, this, nullptr);
}

void tfrmadjustfo::build()
{
    tadjustdocmodule &m = *module_;
    const bool rec = m.receivable();
    auto *head = new QWidget(wclient);
    head->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(head);
    g->setContentsMargins(4, 4, 4, 4);
    int r = buildheader(head, g);
    lbtypes_ = new kit::LookupBuffer(QStringLiteral("lbexpenses"), this);
    lbtypes_->setDataSet(m.sqltypes, {QStringLiteral("id"), QStringLiteral("name")});
    winvoice = new QComboBox(head);
    winvoice->setObjectName(rec ? QStringLiteral("wsalesidref") : QStringLiteral("wpurchaseidref"));
    // Editable, so that an invoice can be typed as well as picked, and so that one not in the list
    // of open invoices can still be shown. The box is bound to no field: its text reaches the
    // module through winvoice_ondataentered.
    winvoice->setEditable(true);
    follow(winvoice);
    winvoicebalance = totalbox(head, rec ? "wcustomerbalance" : "wsupplierbalance");
    wexpenseid = headereditor<kit::DbLookupCombo>(head, "wexpenseid", QStringLiteral("expensestype"),
                                                  QLatin1String(rec ? "029005" : "028005"));
    wexpenseid->setLookup(lbtypes_, QStringLiteral("id"), QStringLiteral("name"));
    wdebit = headereditor<kit::DbNumberEdit>(head, "wdebit", QStringLiteral("debit"));
    wcredit = headereditor<kit::DbNumberEdit>(head, "wcredit", QStringLiteral("credit"));
    wcurbalance = totalbox(head, "wcurbalance");
    g->addWidget(textlabel(head, "lblinvoice", "str_salesid"), r, 0);
    g->addWidget(winvoice, r, 1);
    g->addWidget(textlabel(head, "lblinvoicebalance", "lbl_balance"), r, 2);
    g->addWidget(winvoicebalance, r++, 3);
    g->addWidget(textlabel(head, "lblexpense", "lbl_adjusttype"), r, 0);
    g->addWidget(wexpenseid, r++, 1);
    g->addWidget(textlabel(head, "lbldebit", "str_increase"), r, 0);
    g->addWidget(wdebit, r, 1);
    g->addWidget(textlabel(head, "lblcredit", "str_decrease"), r, 2);
    g->addWidget(wcredit, r++, 3);
    g->addWidget(textlabel(head, "lblcurbalance", "str_currentbalance"), r, 2);
    g->addWidget(wcurbalance, r++, 3);
    g->addWidget(textlabel(head, "lblmemo", "lbl_memo"), r, 0);
    g->addWidget(wmemocreate, r, 1);
    g->addWidget(wprinted, r++, 3);
    g->addWidget(lblmemoedit, r, 0);
    g->addWidget(wmemoedit, r++, 1);
    g->setRowStretch(r, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(head);

    bindheader();
    kit::SqlQuery *h = m.sqlheader;
    // As in the payment window, the hook already there is called first, or the shared header
    // handlers would be lost.
    auto opened = h->AfterOpen;
    h->AfterOpen = [this, opened](kit::DataSet &ds) {
        opened(ds);
        for (const char *amount : {"debit", "credit"})
            if (kit::Field *f = ds.findField(L(amount))) {
                // The direction lies in the choice of field, debit to increase and credit to
                // decrease, so a negative number is turned down before it is stored.
                f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                    if (v.toDouble() < 0) {
                        message(getstr(QStringLiteral("str_invalidnumber")));
                        accept = false;
                    }
                };
                f->ondataentered = [this](kit::Field &) { showinvoice(); };
            }
    };
    connect(winvoice, &QComboBox::activated, this, [this](int) { winvoice_ondataentered(); });
    // Picking from the list and finishing the typing arrive as separate signals, and one entry can
    // raise both. The second does no harm, as winvoice_ondataentered returns when the module
    // already has that invoice.
    connect(winvoice->lineEdit(), &QLineEdit::editingFinished, this, &tfrmadjustfo::winvoice_ondataentered);

    fieldtitles(h, {{"transid", "str_transid"},
                    {"transdate", "str_transdate"},
                    {rec ? "customerid" : "supplierid", rec ? "str_customerid" : "str_supplierid"},
                    {"currtrans", "str_currency"},
                    {"debit", "str_increase"},
                    {"credit", "str_decrease"},
                    {"memo", "str_memo"},
                    {"memoedit", "str_memoedit"},
                    {"division", "str_division"},
                    {"printed", "str_printed"},
                    {"usercreate", "str_usercreate"},
                    {"useredit", "str_useredit"}});
    buildreports({{rec ? "dsReceivableAdjust" : "dsPayableAdjust", h},
                  {"dsExpensesDetail", m.sqldetail},
                  {"dsExpenses", m.sqltypes},
                  {rec ? "dsCustomer" : "dsSupplier", m.sqlparty},
                  {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
                  {"dsDivision", m.sqldivision},
                  {"dsUser", frmoptionsfo ? frmoptionsfo->sqluser : nullptr}});
    TKelvo1 = report(0);
}

void tfrmadjustfo::updatelang() { tfrmpartydocfo::updatelang(); }

void tfrmadjustfo::makereadonly(bool readonly)
{
    tfrmpartydocfo::makereadonly(readonly);
    // The invoice box is no bound header editor, so it is switched here by hand.
    if (winvoice)
        winvoice->setEnabled(!readonly);
}

void tfrmadjustfo::partyentered()
{
    module_->enterparty();
    // Clearing and filling the box changes its current item and text; with its signals held back
    // this is not taken for an entry by the user.
    const QSignalBlocker quiet(winvoice);
    // a party entered (or preset on a new document), or the rates changed,
    // while the document is entered: the adjustment names the party's
    // first open invoice; a document shown keeps the one it names
    if (!showing_ && module_->sqlheader->editing() && !module_->invoices().empty())
        module_->enterinvoice(module_->invoices().front().id);
    // Read after the module may have chosen the first invoice and before the box is refilled.
    // Since the box is editable, the text is shown even when that invoice is no longer among the
    // open ones.
    const QString current = module_->invoice();
    winvoice->clear();
    for (const topeninvoice &i : module_->invoices())
        winvoice->addItem(i.id);
    winvoice->setCurrentText(current);
    showparty();
    showinvoice();
}

void tfrmadjustfo::showheader()
{
    module_->showline();
    {
        // Tells partyentered that a document is being shown, not entered, so it does not replace
        // the invoice. The rollback object restores the flag at the end of the block, also when an
        // exception leaves it.
        const QScopedValueRollback<bool> showing(showing_, true);
        partyentered();
    }
    kit::SqlQuery *types = module_->sqltypes;
    if (types->active() && !text(module_->sqlheader, "expensestype").isEmpty())
        types->locate(QStringLiteral("id"), module_->sqlheader->fieldByName(QStringLiteral("expensestype"))->value());
    tfrmpartydocfo::showheader();
    const QSignalBlocker quiet(winvoice);
    winvoice->setCurrentText(module_->invoice());
    showinvoice();
}

void tfrmadjustfo::winvoice_ondataentered()
{
    if (!module_->sqlheader->editing())
        return;
    const QString id = winvoice->currentText().trimmed();
    if (id.isEmpty() || id == module_->invoice())
        return;
    // An invoice the module refuses is taken out of the box again, so box and module do not drift
    // apart.
    if (module_->enterinvoice(id) != tdocentry::ok) {
        const QSignalBlocker quiet(winvoice);
        winvoice->setCurrentText(module_->invoice());
    }
    showinvoice();
}

// Works from the module's open amount and the two header fields. With 500 open and a decrease of
// 200, the boxes show 500 and 300; an increase of 50 instead gives 550. With no invoice named the
// second box is left blank.
void tfrmadjustfo::showinvoice()
{
    // what is open of the invoice, and after the adjustment
    const double open = module_->invoiceopen();
    winvoicebalance->setText(money(open));
    const double after = open + number(module_->sqlheader, "debit") - number(module_->sqlheader, "credit");
    wcurbalance->setText(module_->invoice().isEmpty() ? QString() : money(after));
}

bool tfrmadjustfo::checkbeforesave()
{
    if (!tfrmpartydocfo::checkbeforesave())
        return false;
    // Asks the module and not the box, so a number that was typed but refused does not count as an
    // invoice.
    if (module_->invoice().isEmpty()) {
        message(getstr(QStringLiteral("str_salesid")) + u' ' + getstr(QStringLiteral("str_notblank")));
        winvoice->setFocus();
        return false;
    }
    return true;
}

void tfrmadjustfo::afterprint(kelvo::TKelvo &, bool printed)
{
    // Ends the approval before the early return, so it serves for one attempt whether or not the
    // printout came about.
    approvaldone();
    kit::SqlQuery *h = module_->sqlheader;
    if (!printed || !h->active() || h->isEmpty() || text(h, "printed") == QLatin1String("1"))
        return;
    // The mark is set through the adjustment book, which reports failure by its return value and
    // result, so there is no exception handling here as in the payment window. The header is read
    // again only after success.
    tadjustbook book(module_->side(), *connection(), *transaction(), paymentcontext(module_->context()));
    if (book.markprinted(module_->documentid()))
        h->refresh();
    else
        message(getstr(QStringLiteral("str_rollbackmsg")) + u'\n' + book.result().detail);
}
