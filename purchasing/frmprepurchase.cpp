/*
 * Runs one window over a document module whose mode decides the columns, the visible boxes and the
 * captions. The constructor makes the module and passes it to the frame; build then lays the
 * header, the line grid and the totals in a splitter and ties them to the module's datasets. What
 * the user types reaches a dataset field first, and the handlers set on that field call the
 * module's rule, then refresh the supplier display or the totals. Header handlers are set in
 * bindheaderfields, line handlers each time the detail dataset opens. A save goes through
 * checkbeforesave, with saveerror and aftersave for its outcome.
 */
#include "purchasing/frmprepurchase.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/frmfinddocument.h"
#include "dataentry/inputqtyhook.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/finderbox.h"
#include "purchasing/purchasemodes.h"
#include "reporting/engine/kelvoreport.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// The lines' columns: the goods columns, the note, and a goods receipt's
// reward mark.
std::vector<tdoclinecolumn> columnsof(bool receipt)
{
    std::vector<tdoclinecolumn> c = purchasegoodscolumns();
    c.push_back({"memo", kit::GridColumnKind::Text, "str_memo"});
    if (receipt)
        c.push_back({"reward", kit::GridColumnKind::Check, "str_reward"});
    return c;
}

} // namespace

// Only the goods receipt's own value selects that mode; whatever else the menu variable holds, an
// unknown value included, opens a requisition.
tfrmprepurchasefo::tfrmprepurchasefo(QWidget *parent)
    : tfrmprepurchasefo(windowmode(QLatin1String(goodsreceiptmode.modevariable)) == goodsreceiptmode.value
                            ? goodsreceiptmode.value
                            : purchaserequisitionmode.value,
                        parent)
{
}

tfrmprepurchasefo::tfrmprepurchasefo(int mode, QWidget *parent) : tpurchaseframefo(parent)
{
    const tdocmode &row = prepurchasemoderow(mode);
    // build and the hooks use module_ without a null check, so it has to exist before startwindow
    // is called.
    module_ = std::make_unique<tprepurchasedocmodule>(row, connection(), transaction(), purchasecontext(), this);
    // Without the options window the company currency is an empty string.
    module_->settings().defcurrency =
        frmoptionsfo ? frmoptionsfo->companyvalue(QStringLiteral("defcurrency")).toString() : QString();
    startwindow(*module_);
}

// Written in the destructor's body because module_ and the child widgets still exist here; the
// members go next and QWidget deletes its children after them.
tfrmprepurchasefo::~tfrmprepurchasefo() { tstatfile1->writeBeforeDestroy(); }

// The widgets come first and the bindings last: bindheader connects btnorderid, which buildheader
// makes, and the totals callbacks read module_ whenever they are run.
void tfrmprepurchasefo::build()
{
    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter1"));
    body->addWidget(buildheader());
    wgrid = linegrid(body, module_->sqlpurchasedetail, columnsof(module_->isreceipt()), module_->sqlfindproduct,
                     [this](kit::GridColumn &g) {
                         // The departement column shows the looked-up text in place of the stored
                         // key.
                         if (g.field == QLatin1String("departement")) {
                             g.showlookuptext = true;
                             g.lookup = module_->sqldepartement;
                         }
                         // These are only the grid's outer bounds, 0 to 1e15; the stock maximum is
                         // applied by the field handler in bindlines.
                         if (g.field == QLatin1String("purchaseqty")) {
                             g.minvalue = 0;
                             g.maxvalue = 1e15;
                         }
                     });
    wgrid->horizontalHeader()->setStretchLastSection(true);
    postlinewhenleaving(wgrid, module_->sqlpurchasedetail);
    tstatfile1->keep(wgrid);
    body->addWidget(wgrid);
    // The names given here are the ones totalline is asked for below, so a renamed total must be
    // changed in both places.
    body->addWidget(totalsbar(body, {{"wamtitem", [this] { return QString::number(module_->linecount()); }},
                                     {"wamtqty", [this] {
                                          return kit::formatFloat(module_->totalqty(), realformat());
                                      }}}));
    wamtitem = totalline("wamtitem");
    wamtqty = totalline("wamtqty");
    // Index 1 is the line grid, between the header (0) and the totals bar (2), so a taller window
    // gives its extra height to the lines.
    body->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    tstatfile1->keep(body);
    addpicture(module_->sqlfindproduct, QStringLiteral("image"), false);

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("tpopupmenu1"));
    menuinputqty = new QAction(menu);
    menuinputqty->setObjectName(QStringLiteral("menuinputqty"));
    menuinputqty->setShortcut(QKeySequence(Qt::Key_F10));
    // With this context F10 works only while the grid or a child of it has the focus, and only
    // because the action is also added to the grid below; membership in the popup menu is not
    // enough.
    menuinputqty->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(menuinputqty, &QAction::triggered, this, &tfrmprepurchasefo::mnuinputqty_onexecute);
    menu->addAction(menuinputqty);
    wgrid->addAction(menuinputqty);
    gridshortcutfirst(wgrid, menuinputqty);
    wgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in its viewport's coordinates, so it is mapped from the
    // viewport; mapping from the grid would shift the menu by the headers' size.
    connect(wgrid, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(wgrid->viewport()->mapToGlobal(at)); });

    bindheader();
    bindlines();
    // The company and user datasets belong to the options window and are passed as null when there
    // is none.
    buildreports({
        {"dsPurchase", module_->sqlpurchase},
        {"dsPurchaseDetail", module_->sqlpurchasedetail},
        {"dsSupplier", module_->sqlsupplier},
        {"dsShipments", module_->sqlshipments},
        {"dsProduct", module_->sqlfindproduct},
        {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
        {"dsUser", frmoptionsfo ? frmoptionsfo->sqluser : nullptr},
    });
}

QWidget *tfrmprepurchasefo::buildheader()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(4, 4, 4, 4);
    const bool receipt = module_->isreceipt();
    buildlookups(w);
    // A requisition gets its shipment and order boxes too, with an empty field name, and hides
    // them further down. They must exist in both modes because makereadonly and bindheader use
    // worderid without asking the mode.
    buildshipment(w, receipt ? QStringLiteral("shipment") : QString());
    QWidget *supplierbox = buildsupplier(w);
    wsupplieraddress = new QLineEdit(w);
    wsupplieraddress->setObjectName(QStringLiteral("wsupplieraddress"));
    wsupplieraddress->setReadOnly(true);
    wsupplieraddress->setFocusPolicy(Qt::NoFocus);
    wmemonew = lineeditor(w, "wmemonew", "memo");
    wmemoedit = lineeditor(w, "wmemoedit", "memoedit");
    worderid = lineeditor(w, "worderid", receipt ? "orderid" : "");
    QWidget *orderbox = finderbox(w, worderid, btnorderid, "btnorderid");
    wbought = headereditor<kit::DbCheckBox>(w, "wbought", QStringLiteral("kind"));
    wprinted = new kit::DbCheckBox(w);
    wprinted->setObjectName(QStringLiteral("wprinted"));
    wprinted->setField(module_->sqlpurchase, QStringLiteral("printed"));
    kit::showonly(wprinted);

    place(g, 0, 0, "lbldivision", "lbl_division", wdivision);
    place(g, 1, 0, "lbltransid", "lbl_transid", wtransid);
    place(g, 2, 0, "lbldate", "lbl_date", wdate);
    place(g, 3, 0, "lbltime", "lbl_time", wtime);
    place(g, 0, 2, "lblsupplier", "lbl_supplier", supplierbox);
    place(g, 1, 2, "lbladdress", "lbl_address", wsupplieraddress);
    place(g, 2, 2, "lblcurrency", "lbl_currency", wcurrency);
    place(g, 3, 2, "lblratedefault", "lbl_ratedefault", wratedefault);
    place(g, 4, 2, "lblrateused", "lbl_rateused", wrateused);
    place(g, 4, 0, "lblshipment", "lbl_shipment", wshipment);
    place(g, 5, 0, "lblinvoiceorder", "lbl_invoiceorder", orderbox);
    place(g, 6, 0, "lblmemo", "lbl_memo", wmemonew, 3);
    place(g, 7, 0, "lblmemoedit", "lbl_memoedit", wmemoedit, 3);
    g->addWidget(wbought, 8, 1);
    g->addWidget(wprinted, 8, 3);
    if (!receipt) {
        // a requisition names no order and no shipment
        for (QWidget *x : std::initializer_list<QWidget *>{wshipment, worderid, orderbox})
            x->hide();
        // The labels are found by the object names given to place above. A name that no longer
        // matches is skipped without notice, and its label would stay visible beside a hidden box.
        for (const char *name : {"lblshipment", "lblinvoiceorder"})
            if (auto *lb = w->findChild<QLabel *>(L(name)))
                lb->hide();
    }
    // The editors' columns 1 and 3 share the spare width; the label columns 0 and 2 keep their
    // own.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return w;
}

// The null checks let this run before the module and the boxes are made. The mark bound to "kind"
// reads as bought on a goods receipt and as ordered on a requisition.
void tfrmprepurchasefo::updatelang()
{
    tdocframefo::updatelang();
    const bool receipt = module_ && module_->isreceipt();
    if (wbought)
        wbought->setText(getlabel(receipt ? QStringLiteral("lbl_bought") : QStringLiteral("lbl_ordered")));
    if (wprinted)
        wprinted->setText(getlabel(QStringLiteral("lbl_printed")));
    if (menuinputqty)
        menuinputqty->setText(getlabel(QStringLiteral("lbl_inputqty")));
}

void tfrmprepurchasefo::makereadonly(bool readonly)
{
    // The frame goes first, since the finder buttons below follow their editors' resulting state
    // and not the argument: an editor that stays read-only while the document is edited keeps its
    // button off too.
    tdocframefo::makereadonly(readonly);
    if (btnsupplier)
        btnsupplier->setEnabled(!wsupplierid->isReadOnly());
    if (btnorderid)
        btnorderid->setEnabled(!worderid->isReadOnly());
}

void tfrmprepurchasefo::bindheader()
{
    // The button and Return in the order box lead to the same method, which makes its own checks
    // of mode and state.
    connect(btnorderid, &QToolButton::clicked, this, &tfrmprepurchasefo::worderid_onexecute);
    returnopensfinder(worderid, [this] { worderid_onexecute(); });
    bindcommonheader();
}

// A field the dataset does not have is skipped, so the same code serves either mode's header.
void tfrmprepurchasefo::bindheaderfields(kit::DataSet &ds)
{
    auto on = [&ds](const char *name) { return ds.findField(L(name)); };
    if (kit::Field *f = on("currtrans"))
        f->ondataentered = [this](kit::Field &fl) {
            module_->entercurrency(fl.asString());
            supplierentered();
        };
    if (kit::Field *f = on("orderid")) {
        // an order refused leaves the field as it was
        f->onsetvalue = [this](kit::Field &fl, QVariant &, bool &) { orderbefore_ = fl.asString(); };
        // Suppose the box holds A1 and B2 is typed: orderbefore_ took A1 before the change, and if
        // takeoverorder refuses B2, A1 is written back. Any other answer leaves B2 standing. The
        // supplier and totals are refreshed either way.
        f->ondataentered = [this](kit::Field &fl) {
            if (module_->takeoverorder(fl.asString()) == tdocentry::refused) {
                message(messagetext());
                fl.setAsString(orderbefore_);
            }
            supplierentered();
            showtotals();
        };
    }
}

void tfrmprepurchasefo::bindlines()
{
    kit::SqlQuery *d = module_->sqlpurchasedetail;
    // The handler already set is kept and called first; assigning without it would drop whatever
    // it does after a post. AfterOpen below is chained the same way.
    auto afterpost = d->AfterPost;
    d->AfterPost = [this, afterpost](kit::DataSet &ds) {
        if (afterpost)
            afterpost(ds);
        showtotals();
    };
    d->AfterDelete = [this](kit::DataSet &) { showtotals(); };
    auto previous = d->AfterOpen;
    // The field handlers are set at every opening, on the fields the dataset has at that moment.
    d->AfterOpen = [this, previous](kit::DataSet &ds) {
        if (previous)
            previous(ds);
        bindproduct(ds);
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        // the quantity held to the maximum stock, silently
        if (kit::Field *f = on("purchaseqty"))
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &) {
                // v is changed before the field stores it, so if checkstock answers 8 for a typed
                // 10, the line gets 8. Text that is no number passes through untouched.
                bool number = false;
                const double typed = v.toDouble(&number);
                if (number)
                    v = module_->checkstock(typed);
            };
        if (kit::Field *f = on("unit"))
            f->ondataentered = [this](kit::Field &) {
                // A new unit can change what the stock maximum allows, so the quantity already on
                // the line is checked again. It is written only when the result differs: 10
                // limited to 6 is stored, 10 confirmed as 10 causes no write.
                kit::Field *q = module_->sqlpurchasedetail->fieldByName(QStringLiteral("purchaseqty"));
                const double limited = module_->checkstock(q->asFloat());
                if (limited != q->asFloat())
                    q->setAsFloat(limited);
            };
        // a goods receipt takes no serial twice (with the company's switch);
        // a serial on a line without a product is one more of the line before
        if (kit::Field *f = on("snproduct")) {
            // Clearing accept keeps the duplicate out of the field. A requisition skips this check
            // altogether.
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                if (module_->isreceipt() && module_->serialonotherline(v.toString())) {
                    message(getstr(QStringLiteral("str_duplicatesn")));
                    accept = false;
                }
            };
            f->ondataentered = [this](kit::Field &) {
                if (module_->continuelastline())
                    showtotals();
            };
        }
        showtotals();
    };
}

// The order finder of a goods receipt: the open purchase orders, one
// picked, searched with the number typed (every open order for an empty
// box); the pick goes into the box as if typed, a cancel leaves it.
void tfrmprepurchasefo::worderid_onexecute()
{
    kit::SqlQuery *h = module_->sqlpurchase;
    // Return in the box reaches this method without the button, so a disabled button alone would
    // not stop it; outside an edited goods receipt nothing happens.
    if (!module_->isreceipt() || !h->active() || !h->editing() || worderid->isReadOnly())
        return;
    if (!orderfinder)
        orderfinder = new tfrmfinddocumentfo(tdocfind::purchaseorder2, this);
    // id works both ways: it carries the typed number into the search and brings the picked one
    // back.
    QString id = text(h, "orderid");
    orderfinder->setfindtext(id);
    if (!orderfinder->findone(id))
        return;
    worderid->setFocus();
    // Entering the text as typed sets off the orderid handlers from bindheaderfields, so a picked
    // order is taken over, or refused and reverted, like a typed one.
    h->fieldByName(QStringLiteral("orderid"))->enterText(id);
}

void tfrmprepurchasefo::supplierentered()
{
    const bool found = showsupplier();
    // A supplier not found clears the address, so that of the previous one does not linger.
    wsupplieraddress->setText(found ? text(module_->sqlsupplier, "address") : QString());
    // the rates are shown only for a currency other than the company's
    const bool other = module_->showsrates();
    wratedefault->setVisible(other);
    wrateused->setVisible(other);
    for (const char *name : {"lblratedefault", "lblrateused"})
        if (auto *l = findChild<QLabel *>(L(name)))
            l->setVisible(other);
}

void tfrmprepurchasefo::mnuinputqty_onexecute()
{
    if (!readonly())
        inputlineqty(module_->sqlpurchasedetail, QStringLiteral("productid"), QStringLiteral("purchaseqty"),
                     [this] { showtotals(); });
}

// The frame's hooks

void tfrmprepurchasefo::headershown() { showmemoedit(true); }

void tfrmprepurchasefo::showmemoedit(bool on)
{
    wmemoedit->setVisible(on);
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblmemoedit")))
        l->setVisible(on);
}

void tfrmprepurchasefo::documentstarted()
{
    showmemoedit(false); // a new document has no edit note
    supplierentered();
    // The focus goes to the first thing still to be filled: division, number, then the order on a
    // receipt or the supplier on a requisition, and the lines last. A box that cannot be typed in
    // is passed over. A receipt with its division and number filled starts in the order box.
    if (text(module_->sqlpurchase, "division").isEmpty() && wdivision->focusPolicy() != Qt::NoFocus)
        wdivision->setFocus();
    else if (text(module_->sqlpurchase, "purchaseid").isEmpty() && !wtransid->isReadOnly())
        wtransid->setFocus();
    else if (module_->isreceipt())
        worderid->setFocus();
    else if (!wsupplierid->isReadOnly())
        wsupplierid->setFocus();
    else
        wgrid->setFocus();
}

void tfrmprepurchasefo::editstarted() { showmemoedit(true); }

bool tfrmprepurchasefo::checkbeforesave()
{
    wbuttonsdetail->setFocus(); // a field being typed in takes its value
    const tpurchasecheck c = module_->checkbeforesave();
    if (c.ok())
        return true;
    QStringList texts;
    for (const QString &key : c.keys)
        texts << getstr(key);
    // The detail is added only when the number is the sole complaint; with a second key in the
    // list the message holds just the translated texts.
    if (c.keys == QStringList{QStringLiteral("str_transid")})
        texts << module_->result().detail; // the counter's own text of a number not drawn
    message(texts.join(u' '));
    // Pairs the field name reported by the check with the box to go to; "productid" stands for the
    // whole grid. A name not listed leaves the focus on the button bar, where it was put above.
    const std::pair<const char *, QWidget *> boxes[] = {
        {"purchaseid", wtransid}, {"supplierid", wsupplierid}, {"currtrans", wcurrency},
        {"shipment", wshipment},  {"division", wdivision},     {"productid", wgrid},
        {"ratedefault", wratedefault}, {"rateused", wrateused},
    };
    for (const auto &[focus, box] : boxes)
        if (c.focus == QLatin1String(focus) && box)
            box->setFocus();
    return false;
}

// Besides giving the text, this moves the focus to the supplier or the lines when the result names
// them. A rollback returns its detail alone and leaves the focus where it is.
QString tfrmprepurchasefo::saveerror() const
{
    const tdocresult &r = module_->result();
    if (r.key() == QLatin1String("str_rollbackmsg"))
        return r.detail;
    if (r.focus == QLatin1String("supplierid"))
        wsupplierid->setFocus();
    else if (r.focus == QLatin1String("productid"))
        wgrid->setFocus();
    return messagetext();
}

void tfrmprepurchasefo::aftersave()
{
    makereadonly(true);
    // Brings back the edit note that documentstarted hid for a new document.
    showmemoedit(true);
    showtotals();
}

bool tfrmprepurchasefo::beforeprint(kelvo::TKelvo &report)
{
    if (!mayprint())
        return false;
    // ProductCount is the number of lines here, not the sum of quantities: three lines of 10 print
    // 3. The purchase window fills the same variable from its quantity total.
    report.setreportvariable(QStringLiteral("ProductCount"), rules::EvalValue::real(module_->linecount()));
    setunitvariables(&report, module_->sqlpurchasedetail, module_->sqlfindproduct);
    return true;
}
