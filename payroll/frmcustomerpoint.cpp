/*
 * Lets a user redeem a customer's reward points for money, for goods or for both. The constructor
 * makes the module, builds editors bound to the module's header query and opens the list; from
 * then on, scrolling the list refreshes the display through showheader(). Values entered pass
 * through field hooks set when the header opens, so the module can correct them before they are
 * stored. Boxes with no field behind them are filled by the show methods from the module's lookup
 * queries and balances. Saving is left to the frame, with a check before it and a redisplay after
 * it.
 */
#include "payroll/frmcustomerpoint.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "payroll/payrollforms.h"
#include "reporting/engine/kelvoreport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Gives an empty string for a null or closed dataset, an unknown field or a null value, so callers
// need no checks of their own. An empty dataset is still read while it is being edited, so that
// the values of a first record can be seen before it is saved.
QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

// Reads under the same conditions as text() and gives 0 for whatever cannot be read, so a test for
// "> 0" treats null like zero.
double number(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

// The right that keeps btncustomer disabled in makereadonly(). The customer editor is built with
// the same id, so both ways of entering a customer hang on one right.
const char *const rightcustomerlocked = "023003";

// Empty when there are no options or no company query; showcurrency() then takes every non-empty
// currency for a foreign one.
QString defcurrency()
{
    return frmoptionsfo && frmoptionsfo->sqlcompany ? text(frmoptionsfo->sqlcompany, "defcurrency") : QString();
}

} // namespace

tfrmcustomerpointfo::tfrmcustomerpointfo(QWidget *parent) : tdocframefo(parent)
{
    // The module has this window as parent and module_ as owner. The member is destroyed before
    // the QObject base, and the module then leaves its parent's list of children, so it is not
    // deleted twice.
    module_ = std::make_unique<tcustomerpointmodule>(connection(), transaction(), doccontext(true), this);
    setmodule(*module_, module_->sqlcustomerpointcount);
    wbuttonsdetail->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_cancel,
                                       dbb_save, dbb_delete, dbb_print, dbb_refresh, dbb_close});
    // customers and products only of the groups the finders allow
    if (tfrmfindmasterfo *f = frmfindcustomerfo())
        module_->setcustomergroups(f->allowedgroups().split(u';', Qt::SkipEmptyParts));
    // Empty parts are dropped, so "A;;B" gives the two groups A and B. Without a finder no groups
    // are passed to the module.
    if (tfrmfindmasterfo *f = frmfindproductfo())
        module_->setproductgroups(f->allowedgroups().split(u';', Qt::SkipEmptyParts));
    // The order matters: build() reads the module's queries, and the calls after it work on the
    // widgets it makes.
    build();
    updatelang();
    applyframeoptions();
    makereadonly(true);
    if (connection() && connection()->connected()) {
        // The lookup queries open before their buffers load, and the document list opens last, so
        // the first document shown finds its lookups filled. Departements are left out here
        // because showheader() loads them for the document shown.
        module_->openlists();
        lbdivision_->load();
        lbcurrency_->load();
        lbpayment_->load();
        wbuttonsdetail->doopenrecordset();
    }
}

tfrmcustomerpointfo::~tfrmcustomerpointfo()
{
    // The state is written while the editors still exist.
    tstatfile1->writeBeforeDestroy();
    // A line edit that loses the focus while it is being destroyed can emit editingFinished. The
    // child widgets outlive module_, so the handlers would then run without a module; cutting the
    // connections first prevents that.
    disconnect(wcustomerid, nullptr, this, nullptr);
    disconnect(wgroupid, nullptr, this, nullptr);
}

void tfrmcustomerpointfo::build()
{
    tcustomerpointmodule &m = *module_;
    // The key field comes first and the shown field second; the setLookup() calls below name the
    // same pair.
    auto buffer = [this](const char *name, kit::DataSet *ds, const char *shown) {
        auto *b = new kit::LookupBuffer(L(name), this);
        b->setDataSet(ds, {L("id"), L(shown)});
        return b;
    };
    // These boxes have no field behind them: they cannot be typed in or reached by Tab, and
    // showcustomer() and showproduct() must fill them.
    auto info = [](QWidget *parent, const char *name) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(L(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    // Moves the editor into a new box beside a "..." button and returns the box, which has to go
    // into the layout in place of the editor. The button takes no focus, so a click on it does not
    // make the editor emit editingFinished before the finder opens.
    auto withbutton = [](QWidget *parent, QWidget *editor, QToolButton *&button, const char *name) {
        auto *box = new QWidget(parent);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(1);
        editor->setParent(box);
        button = new QToolButton(box);
        button->setObjectName(L(name));
        button->setText(QStringLiteral("..."));
        button->setFocusPolicy(Qt::NoFocus);
        h->addWidget(editor, 1);
        h->addWidget(button);
        return box;
    };
    lbdivision_ = buffer("lbdivision", m.sqldivision, "description");
    lbcurrency_ = buffer("lbcurrency", m.sqlcurrency, "name");
    lbpayment_ = buffer("lbpayment", m.sqlpayment, "name");
    lbdepartement_ = buffer("lbdepartement", m.sqldepartement, "name");

    auto *head = new QWidget(wclient);
    head->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(head);
    g->setContentsMargins(4, 4, 4, 4);
    wdivision = headereditor<kit::DbLookupCombo>(head, "wdivision", L("division"), L(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, L("id"), L("description"));
    wtransid = headereditor<kit::DbLineEdit>(head, "wtransid", L("id"));
    wtransid->setFocusPolicy(Qt::NoFocus);
    wdate = headereditor<kit::DbDateEdit>(head, "wdate", L("transdate"), L(docright::datelocked));
    wcurrency = headereditor<kit::DbLookupCombo>(head, "wcurrency", L("currtrans"), L("005002"));
    wcurrency->setLookup(lbcurrency_, L("id"), L("name"));
    wrateused = headereditor<kit::DbNumberEdit>(head, "wrateused", L("rateused"), L("005002"));
    tlabel3 = new QLabel(QStringLiteral("="), head);
    tlabel3->setObjectName(QStringLiteral("tlabel3"));
    wratedefault = headereditor<kit::DbNumberEdit>(head, "wratedefault", L("ratedefault"));
    tdblabel1 = new QLabel(defcurrency(), head);
    tdblabel1->setObjectName(QStringLiteral("tdblabel1"));

    auto *customer = new QGroupBox(head);
    customer->setObjectName(QStringLiteral("wcustomer"));
    auto *cg = new QGridLayout(customer);
    wcustomerid = headereditor<kit::DbLineEdit>(customer, "wcustomerid", L("customerid"), L(rightcustomerlocked));
    QWidget *idbox = withbutton(customer, wcustomerid, btncustomer, "btncustomer");
    wcustomername = info(customer, "wcustomername");
    wsntaxid = info(customer, "wsntaxid");
    wcustomeraddress = info(customer, "wcustomeraddress");
    // r goes up in the last cell of each row, so a label and its editor share one row number.
    int r = 0;
    cg->addWidget(textlabel(customer, "lblcustomerid", "lbl_id"), r, 0);
    cg->addWidget(idbox, r++, 1);
    cg->addWidget(textlabel(customer, "lblcustomername", "lbl_name"), r, 0);
    cg->addWidget(wcustomername, r++, 1);
    cg->addWidget(textlabel(customer, "lbltaxid", "lbl_taxid"), r, 0);
    cg->addWidget(wsntaxid, r++, 1);
    cg->addWidget(textlabel(customer, "lbladdress", "lbl_address"), r, 0);
    cg->addWidget(wcustomeraddress, r++, 1);
    cg->setColumnStretch(1, 1);

    grouppoint = new QGroupBox(head);
    grouppoint->setObjectName(QStringLiteral("grouppoint"));
    auto *pg = new QGridLayout(grouppoint);
    wbalance = info(grouppoint, "wbalance");
    wpoint = headereditor<kit::DbNumberEdit>(grouppoint, "wpoint", L("pointvalue"));
    wcurbalance = info(grouppoint, "wcurbalance");
    pg->addWidget(textlabel(grouppoint, "lblbalance", "lbl_pointbalance"), 0, 0);
    pg->addWidget(wbalance, 0, 1);
    pg->addWidget(textlabel(grouppoint, "lblpoint", "lbl_pointpulled"), 1, 0);
    pg->addWidget(wpoint, 1, 1);
    pg->addWidget(textlabel(grouppoint, "lblcurbalance", "str_remainingbalance"), 2, 0);
    pg->addWidget(wcurbalance, 2, 1);

    groupcash = new QGroupBox(head);
    groupcash->setObjectName(QStringLiteral("groupcash"));
    auto *kg = new QGridLayout(groupcash);
    wpaymenttype = headereditor<kit::DbLookupCombo>(groupcash, "wpaymenttype", L("paymenttype"), L("009003"));
    wpaymenttype->setLookup(lbpayment_, L("id"), L("name"));
    wpaymentvalue = headereditor<kit::DbNumberEdit>(groupcash, "wpaymentvalue", L("paymentvalue"));
    wrefpayment = headereditor<kit::DbLineEdit>(groupcash, "wrefpayment", L("refpayment"));
    kg->addWidget(textlabel(groupcash, "lblpaymenttype", "lbl_payment"), 0, 0);
    kg->addWidget(wpaymenttype, 0, 1);
    kg->addWidget(textlabel(groupcash, "lblamount", "lbl_amount"), 1, 0);
    kg->addWidget(wpaymentvalue, 1, 1);
    kg->addWidget(textlabel(groupcash, "lblpaymentref", "lbl_paymentref"), 2, 0);
    kg->addWidget(wrefpayment, 2, 1);

    groupproduct = new QGroupBox(head);
    groupproduct->setObjectName(QStringLiteral("groupproduct"));
    auto *dg = new QGridLayout(groupproduct);
    wdepartement = headereditor<kit::DbLookupCombo>(groupproduct, "wdepartement", L("departement"));
    wdepartement->setLookup(lbdepartement_, L("id"), L("name"));
    wgroupid = headereditor<kit::DbLineEdit>(groupproduct, "wgroupid", L("productid"));
    QWidget *productbox = withbutton(groupproduct, wgroupid, btnproduct, "btnproduct");
    wgroupname = info(groupproduct, "wgroupname");
    // Not bound to a field: showproduct() selects the header's serial number here, and the
    // activated handler below writes a choice back.
    wgroupsn = new QComboBox(groupproduct);
    wgroupsn->setObjectName(QStringLiteral("wgroupsn"));
    wgroupexpired = headereditor<kit::DbLineEdit>(groupproduct, "wgroupexpired", L("expireddate"));
    wgroupexpired->setFocusPolicy(Qt::NoFocus);
    wgroupqty = headereditor<kit::DbNumberEdit>(groupproduct, "wgroupqty", L("qty"));
    wgroupunit = headereditor<kit::DbLineEdit>(groupproduct, "wgroupunit", L("unit"));
    wgroupunit->setFocusPolicy(Qt::NoFocus);
    r = 0;
    // Each entry holds a label's name, its text key and the editor, and they take rows 0 to 6 in
    // this order. The product's entry names productbox because wgroupid already lies inside it.
    for (const auto &[label, key, w] :
         std::initializer_list<std::tuple<const char *, const char *, QWidget *>>{
             {"lbldepartement", "lbl_departement", wdepartement},
             {"lblgroupid", "lbl_id", productbox},
             {"lblgroupname", "str_name", wgroupname},
             {"lblgroupsn", "lbl_serialnumber", wgroupsn},
             {"lblgroupexpired", "lbl_expireddate", wgroupexpired},
             {"lblgroupqty", "lbl_quantity", wgroupqty},
             {"lblgroupunit", "lbl_unit", wgroupunit}}) {
        dg->addWidget(textlabel(groupproduct, label, key), r, 0);
        dg->addWidget(w, r++, 1);
    }
    dg->setColumnStretch(1, 1);
    wmemocreate = headereditor<kit::DbLineEdit>(head, "wmemocreate", L("memo"));

    // r starts again for the outer grid. Division, date, rates, customer, points beside cash,
    // goods and memo take rows 0 to 6; the empty row 7 gets the stretch, so spare height gathers
    // at the bottom.
    r = 0;
    g->addWidget(textlabel(head, "lbldivision", "lbl_division"), r, 0);
    g->addWidget(wdivision, r, 1);
    g->addWidget(textlabel(head, "lbltransid", "lbl_transid"), r, 2);
    g->addWidget(wtransid, r++, 3);
    g->addWidget(textlabel(head, "lbldate", "str_transdate"), r, 0);
    g->addWidget(wdate, r, 1);
    g->addWidget(textlabel(head, "lblcurrency", "lbl_currency"), r, 2);
    g->addWidget(wcurrency, r++, 3);
    auto *rates = new QWidget(head);
    auto *rh = new QHBoxLayout(rates);
    rh->setContentsMargins(0, 0, 0, 0);
    rh->addWidget(wrateused);
    rh->addWidget(tlabel3);
    rh->addWidget(wratedefault);
    rh->addWidget(tdblabel1);
    g->addWidget(rates, r++, 2, 1, 2);
    g->addWidget(customer, r++, 0, 1, 4);
    g->addWidget(grouppoint, r, 0, 1, 2);
    g->addWidget(groupcash, r++, 2, 1, 2);
    g->addWidget(groupproduct, r++, 0, 1, 4);
    g->addWidget(textlabel(head, "lblmemo", "lbl_memo"), r, 0);
    g->addWidget(wmemocreate, r++, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(r, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(head);
    setnewfocus({wdivision, wcurrency, wcustomerid}, wpoint);

    kit::SqlQuery *h = m.sqlcustomerpoint;
    // Nothing is refreshed while infind is set, so records passed over then cost no detail
    // reading.
    h->AfterScroll = [this](kit::DataSet &) {
        if (!wbuttonsdetail->infind)
            showheader();
    };
    h->AfterCancel = [this](kit::DataSet &) { approvaldone(); };
    // The hooks belong to the field objects of the opened dataset, so they are set at each
    // opening. A field the result lacks is passed over.
    h->AfterOpen = [this](kit::DataSet &ds) {
        if (kit::Field *f = ds.findField(L("division")))
            f->ondataentered = [this](kit::Field &fl) {
                // The module must take the division before the departement buffer loads, so that
                // the choices are read after the change.
                module_->choosedivision(fl.asString());
                lbdepartement_->load();
            };
        if (kit::Field *f = ds.findField(L("pointvalue"))) {
            // The hook replaces the value on its way into the field: what checkpoints() returns is
            // what gets stored. The balances are shown again only after the entry is complete.
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &) { v = module_->checkpoints(v.toDouble()); };
            f->ondataentered = [this](kit::Field &) { showcustomer(); };
        }
        if (kit::Field *f = ds.findField(L("qty")))
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &) {
                // A negative quantity is raised to 0 before the module checks it: -3 is checked as
                // 0, while 5 is checked as 5.
                v = module_->checkquantity(v.toDouble() < 0 ? 0.0 : v.toDouble());
            };
        if (kit::Field *f = ds.findField(L("currtrans")))
            f->ondataentered = [this](kit::Field &fl) {
                // The currency's own rate is copied into the document as a starting value. If the
                // currency is not in the list, rateused keeps what it had, but the rate boxes are
                // shown or hidden in either case.
                if (module_->sqlcurrency->locate(L("id"), fl.asString()))
                    module_->sqlcustomerpoint->fieldByName(L("rateused"))
                        ->setValue(module_->sqlcurrency->fieldByName(L("rate"))->value());
                showcurrency();
            };
        // A new date runs the customer's choice again, which also refreshes the balances on the
        // screen.
        if (kit::Field *f = ds.findField(L("transdate")))
            f->ondataentered = [this](kit::Field &) { wcustomerid_ondataentered(); };
    };
    // editingFinished comes both on Enter and on leaving the box, so the handler must bear being
    // called repeatedly for the same id.
    connect(wcustomerid, &QLineEdit::editingFinished, this, &tfrmcustomerpointfo::wcustomerid_ondataentered);
    connect(btncustomer, &QToolButton::clicked, this, &tfrmcustomerpointfo::wcustomerid_onexecute);
    // Enter in an empty box opens the finder; a typed id is left to the editingFinished handler.
    connect(wcustomerid, &QLineEdit::returnPressed, this, [this] {
        if (wcustomerid->text().isEmpty())
            wcustomerid_onexecute();
    });
    connect(wgroupid, &QLineEdit::editingFinished, this, &tfrmcustomerpointfo::wgroupid_ondataentered);
    connect(btnproduct, &QToolButton::clicked, this, &tfrmcustomerpointfo::wgroupid_onexecute);
    connect(wgroupid, &QLineEdit::returnPressed, this, [this] {
        if (wgroupid->text().isEmpty())
            wgroupid_onexecute();
    });
    // activated comes only from a choice by the user, so the setCurrentText() in showproduct()
    // does not write to the header. The editing test keeps a choice from touching a document that
    // is only being viewed.
    connect(wgroupsn, &QComboBox::activated, this, [this](int) {
        kit::SqlQuery *hd = module_->header();
        if (hd->editing())
            hd->fieldByName(L("snproduct"))->setValue(wgroupsn->currentText());
    });

    // Reports reach the datasets by these names. dsCompany is null when there are no options.
    // report(0) is asked for only after the reports have been built.
    buildreports({{"dsCustomerPoint", h},
                  {"dsPayment", m.sqlpayment},
                  {"dscustomer", m.sqlcustomer},
                  {"dsProduct", m.sqlfindproduct2},
                  {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr}});
    TKelvo1 = report(0);
}

void tfrmcustomerpointfo::updatelang()
{
    tdocframefo::updatelang();
    // Without grouppoint, build() has not run yet and there are no boxes to title.
    if (!grouppoint)
        return;
    if (auto *box = findChild<QGroupBox *>(QStringLiteral("wcustomer")))
        box->setTitle(getlabel(L("lbl_customer")));
    grouppoint->setTitle(getstr(L("str_customerpoint")));
    groupcash->setTitle(getstr(L("str_pointcash")));
    groupproduct->setTitle(getstr(L("str_pointproduct")));
}

void tfrmcustomerpointfo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    // The null checks allow a call before build() has made the widgets. A user holding the
    // customer right keeps this button disabled even while the document is being edited.
    if (btncustomer)
        btncustomer->setEnabled(!readonly && !userright(L(rightcustomerlocked)));
    if (btnproduct)
        btnproduct->setEnabled(!readonly);
    if (wgroupsn)
        wgroupsn->setEnabled(!readonly);
    // The number, unit and expiry date are not for typing, so they are made read only again after
    // the base method has set the editors.
    for (QLineEdit *e : {static_cast<QLineEdit *>(wtransid), static_cast<QLineEdit *>(wgroupunit),
                         static_cast<QLineEdit *>(wgroupexpired)})
        if (e)
            e->setReadOnly(true);
}

// Rates matter only for a foreign currency: with USD as the company's currency, a document in EUR
// shows the four widgets, and one in USD or with no currency hides them.
void tfrmcustomerpointfo::showcurrency()
{
    const QString cur = text(module_->header(), "currtrans");
    const bool other = !cur.isEmpty() && cur != defcurrency();
    for (QWidget *w : {static_cast<QWidget *>(wrateused), static_cast<QWidget *>(tlabel3),
                       static_cast<QWidget *>(wratedefault), static_cast<QWidget *>(tdblabel1)})
        w->setVisible(other);
}

// Without a customer the name, tax id and address are blanked, so nothing of the previous one
// remains. The balances are written in either case, from the module's figures.
void tfrmcustomerpointfo::showcustomer()
{
    kit::SqlQuery *c = module_->sqlcustomer;
    const bool found = c->active() && !c->isEmpty();
    wcustomername->setText(found ? text(c, "name") : QString());
    wsntaxid->setText(found ? text(c, "taxid") : QString());
    wcustomeraddress->setText(found ? text(c, "address") : QString());
    wbalance->setText(payrollmoney(module_->balance()));
    wcurbalance->setText(payrollmoney(module_->currentbalance()));
}

void tfrmcustomerpointfo::showproduct()
{
    kit::SqlQuery *p = module_->sqlfindproduct2;
    wgroupname->setText(p->active() && !p->isEmpty() ? text(p, "name") : QString());
    wgroupsn->clear();
    wgroupsn->addItems(module_->serials());
    const QString sn = text(module_->header(), "snproduct");
    // A stored serial number may be missing from the module's list. It is added, because a combo
    // box that is not editable can only select an item it has: with A1 and A2 listed and B7
    // stored, the list becomes A1, A2, B7 and shows B7.
    if (!sn.isEmpty() && wgroupsn->findText(sn) < 0)
        wgroupsn->addItem(sn);
    wgroupsn->setCurrentText(sn);
}

void tfrmcustomerpointfo::showheader()
{
    // This comes first because the steps below show what the module holds for the current
    // document.
    module_->showdetail();
    lbdepartement_->load();
    showcustomer();
    showproduct();
    showcurrency();
}

// Does the work of showheader() without showdetail(), so what the module already holds for the new
// document is shown as it stands. The division choices are loaded again as well.
void tfrmcustomerpointfo::documentstarted()
{
    lbdivision_->load();
    lbdepartement_->load();
    showcustomer();
    showproduct();
    showcurrency();
}

void tfrmcustomerpointfo::wcustomerid_ondataentered()
{
    kit::SqlQuery *h = module_->header();
    // Leaving the box fires this handler even when a document is only being viewed; without this
    // test the customer would be chosen again then.
    if (!h->active() || !h->editing())
        return;
    const QString id = text(h, "customerid");
    const tdocentry found = module_->choosecustomer(id);
    // The boxes are refreshed before the message appears, so the screen behind it already shows
    // the outcome of the search.
    showcustomer();
    if (found == tdocentry::notfound) {
        showmessagesound(id + getstr(L("str_notfound")), QString(), 1);
        wcustomerid->setFocus();
    }
}

void tfrmcustomerpointfo::wcustomerid_onexecute()
{
    if (wcustomerid->isReadOnly())
        return;
    if (tfrmfindmasterfo *f = frmfindcustomerfo()) {
        // id goes in as the text now in the box and comes back as the chosen one; a false result
        // leaves the document as it was.
        QString id = wcustomerid->text();
        if (f->findmaster(id)) {
            wcustomerid->setFocus();
            // Setting the field from code does not emit editingFinished, so the handler is called
            // by hand. The field must be set first, because the handler reads the id from the
            // header.
            module_->header()->fieldByName(L("customerid"))->setValue(id);
            wcustomerid_ondataentered();
        }
    }
}

void tfrmcustomerpointfo::wgroupid_ondataentered()
{
    kit::SqlQuery *h = module_->header();
    if (!h->active() || !h->editing())
        return;
    const QString id = text(h, "productid");
    // The handler also fires when the box is left unchanged, and this test keeps the product from
    // being chosen anew. An empty id never counts as the same product, so clearing the box does
    // reach chooseproduct().
    if (module_->sqlfindproduct2->active() && !module_->sqlfindproduct2->isEmpty() &&
        text(module_->sqlfindproduct2, "id") == id && !id.isEmpty())
        return; // the same product: its quantity stays
    if (module_->chooseproduct(id) != tdocentry::ok)
        showmessagesound(id + getstr(L("str_notfound")), QString(), 1);
    showproduct();
}

void tfrmcustomerpointfo::wgroupid_onexecute()
{
    if (wgroupid->isReadOnly())
        return;
    if (tfrmfindmasterfo *f = frmfindproductfo()) {
        QString id = wgroupid->text();
        if (f->findmaster(id)) {
            wgroupid->setFocus();
            module_->header()->fieldByName(L("productid"))->setValue(id);
            // Closing the lookup makes the same-product test fail, so a product picked in the
            // finder is looked up even if its id has not changed.
            module_->sqlfindproduct2->close();
            wgroupid_ondataentered();
        }
    }
}

// The checks run in order and stop at the first that fails, with the cursor put where the
// correction belongs.
bool tfrmcustomerpointfo::checkbeforesave()
{
    kit::SqlQuery *h = module_->header();
    if (text(h, "customerid").trimmed().isEmpty()) {
        message(getstr(L("str_customer")) + u' ' + getstr(L("str_notblank")));
        wcustomerid->setFocus();
        return false;
    }
    // number() gives 0 for null, so an empty points field is refused just like 0.
    if (!(number(h, "pointvalue") > 0)) {
        message(getstr(L("str_pointnotblank")));
        wpoint->setFocus();
        return false;
    }
    // The question comes only when payment, product and quantity are all missing. A payment of 5
    // alone, or a product alone, passes without it; a user who confirms may also save points taken
    // for nothing.
    if (!(number(h, "paymentvalue") > 0) && text(h, "productid").trimmed().isEmpty() && !(number(h, "qty") > 0) &&
        !askyesnosound(getstr(L("str_pointnone")), getcaption(L("cap_confirmation")), QMessageBox::No, 6)) {
        wpaymentvalue->setFocus();
        return false;
    }
    return true;
}

void tfrmcustomerpointfo::aftersave()
{
    makereadonly(true);
    // The balances and other unbound boxes do not follow the fields by themselves, so they are
    // filled again after the save.
    showheader();
}

// Returns false when there is no document to print. The two balances are handed over as variables
// because the module supplies them through methods, not as fields of a dataset.
bool tfrmcustomerpointfo::beforeprint(kelvo::TKelvo &report)
{
    kit::SqlQuery *h = module_->sqlcustomerpoint;
    if (!h->active() || h->isEmpty())
        return false;
    report.setreportvariable(L("PointBalance"), rules::EvalValue::real(module_->balance()));
    report.setreportvariable(L("CurrentPoint"), rules::EvalValue::real(module_->currentbalance()));
    return true;
}
