#include "purchasing/frmprepurchase.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/frmfinddocument.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/inputqtyhook.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/finderbox.h"
#include "purchasing/purchasemodes.h"
#include "reporting/engine/kelvoreport.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

QString displayrealformat()
{
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        return frmoptionsfo->wformdispreal->currentText();
    return QStringLiteral("#,##0.00");
}

// What the module needs of the program; its questions ask for a confirmation.
tdoccontext makecontext()
{
    tdoccontext c = tdocframefo::doccontext(false);
    if (frmoptionsfo)
        c.ask = [](const QString &key) {
            return askyesnosound(getstr(key), getcaption(QStringLiteral("cap_confirmation")), QMessageBox::No, 0);
        };
    return c;
}

// The lines' columns; the reward mark is a goods receipt's.
const std::vector<tdoclinecolumn> linecolumns = {
    {"departement", kit::GridColumnKind::Lookup, "str_departement"},
    {"productid", kit::GridColumnKind::Button, "str_id"},
    {"productname", kit::GridColumnKind::Text, "str_name", true},
    {"snproduct", kit::GridColumnKind::Text, "str_serialnumber"},
    {"expireddate", kit::GridColumnKind::Date, "str_expireddate"},
    {"purchaseqty", kit::GridColumnKind::Real, "str_quantity"},
    {"unit", kit::GridColumnKind::Lookup, "str_unit"},
    {"memo", kit::GridColumnKind::Text, "str_memo"},
    {"reward", kit::GridColumnKind::Check, "str_reward"},
};

std::vector<tdoclinecolumn> columnsof(bool receipt)
{
    std::vector<tdoclinecolumn> c = linecolumns;
    if (!receipt)
        c.pop_back();
    return c;
}

} // namespace

tfrmprepurchasefo::tfrmprepurchasefo(QWidget *parent)
    : tfrmprepurchasefo(windowmode(QLatin1String(goodsreceiptmode.modevariable)) == goodsreceiptmode.value
                            ? goodsreceiptmode.value
                            : purchaserequisitionmode.value,
                        parent)
{
}

tfrmprepurchasefo::tfrmprepurchasefo(int mode, QWidget *parent) : tdocframefo(parent)
{
    const tdocmode &row = prepurchasemoderow(mode);
    module_ = std::make_unique<tprepurchasedocmodule>(row, connection(), transaction(), makecontext(), this);
    module_->settings().defcurrency =
        frmoptionsfo ? frmoptionsfo->companyvalue(QStringLiteral("defcurrency")).toString() : QString();
    setmodule(*module_, module_->sqlpurchasecount);
    build();
    updatelang();
    applyframeoptions();
    makereadonly(true);
    if (connection() && connection()->connected()) {
        module_->openlists();
        lbdivision_->load();
        lbcurrency_->load();
        lbshipment_->load();
        wbuttonsdetail->doopenrecordset();
    }
}

tfrmprepurchasefo::~tfrmprepurchasefo() { tstatfile1->writeBeforeDestroy(); }

QString tfrmprepurchasefo::messagetext() const
{
    const tdocresult &r = module_->result();
    if (r.keys == QStringList{QStringLiteral("str_notfound")} ||
        r.keys == QStringList{QStringLiteral("str_productnotfound")})
        return r.detail + getstr(r.keys.first());
    return tdocframefo::saveerror();
}

void tfrmprepurchasefo::build()
{
    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter1"));
    body->addWidget(buildheader());
    wgrid = linegrid(body, module_->sqlpurchasedetail, columnsof(module_->isreceipt()), module_->sqlfindproduct,
                     [this](kit::GridColumn &g) {
                         if (g.field == QLatin1String("departement")) {
                             g.showlookuptext = true;
                             g.lookup = module_->sqldepartement;
                         }
                         if (g.field == QLatin1String("purchaseqty")) {
                             g.minvalue = 0;
                             g.maxvalue = 1e15;
                         }
                     });
    wgrid->horizontalHeader()->setStretchLastSection(true);
    tstatfile1->keep(wgrid);
    body->addWidget(wgrid);
    body->addWidget(totalsbar(body, {{"wamtitem", [this] { return QString::number(module_->linecount()); }},
                                     {"wamtqty", [this] {
                                          return kit::formatFloat(module_->totalqty(), displayrealformat());
                                      }}}));
    wamtitem = totalline("wamtitem");
    wamtqty = totalline("wamtqty");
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
    menuinputqty->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(menuinputqty, &QAction::triggered, this, &tfrmprepurchasefo::mnuinputqty_onexecute);
    menu->addAction(menuinputqty);
    wgrid->addAction(menuinputqty);
    gridshortcutfirst(wgrid, menuinputqty);
    wgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wgrid, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(wgrid->viewport()->mapToGlobal(at)); });

    bindheader();
    bindlines();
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
    auto add = [&](int row, int col, const char *labelname, const char *key, QWidget *editor, int span = 1) {
        g->addWidget(textlabel(w, labelname, key), row, col);
        g->addWidget(editor, row, col + 1, 1, span);
    };
    auto edit = [this, w](const char *name, const char *field, const QString &lockright = {}) {
        return headereditor<kit::DbLineEdit>(w, name, L(field), lockright);
    };
    const bool receipt = module_->isreceipt();
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(module_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    wdivision = headereditor<kit::DbLookupCombo>(w, "wdivision", QStringLiteral("division"),
                                                 QLatin1String(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    lbcurrency_ = new kit::LookupBuffer(QStringLiteral("lbcurrency"), this);
    lbcurrency_->setDataSet(module_->sqlcurrency, {QStringLiteral("id"), QStringLiteral("name")});
    wcurrency = headereditor<kit::DbLookupCombo>(w, "wcurrency", QStringLiteral("currtrans"), QStringLiteral("005002"));
    wcurrency->setLookup(lbcurrency_, QStringLiteral("id"), QStringLiteral("name"));
    lbshipment_ = new kit::LookupBuffer(QStringLiteral("lbshipment"), this);
    lbshipment_->setDataSet(module_->sqlshipments, {QStringLiteral("id"), QStringLiteral("name")});
    wshipment = headereditor<kit::DbLookupCombo>(w, "wshipment", receipt ? QStringLiteral("shipment") : QString());
    wshipment->setLookup(lbshipment_, QStringLiteral("id"), QStringLiteral("name"));
    wtransid = edit("wtransid", "purchaseid", moderightid(mode()->rights.autonumber));
    wdate = headereditor<kit::DbDateEdit>(w, "wdate", QStringLiteral("purchasedate"), L(docright::datelocked));
    wtime = edit("wtime", "purchasetime", L(docright::datelocked));
    auto *supplierbox = new QWidget(w);
    auto *sh = new QHBoxLayout(supplierbox);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(1);
    wsupplierid = headereditor<kit::DbLineEdit>(supplierbox, "wsupplierid", QStringLiteral("supplierid"),
                                                QStringLiteral("022003"));
    btnsupplier = new QToolButton(supplierbox);
    btnsupplier->setObjectName(QStringLiteral("btnsupplier"));
    btnsupplier->setText(QStringLiteral("..."));
    btnsupplier->setFocusPolicy(Qt::NoFocus);
    wsuppliername = new QLineEdit(supplierbox);
    wsuppliername->setObjectName(QStringLiteral("wsuppliername"));
    wsuppliername->setReadOnly(true);
    wsuppliername->setFocusPolicy(Qt::NoFocus);
    sh->addWidget(wsupplierid, 1);
    sh->addWidget(btnsupplier);
    sh->addWidget(wsuppliername, 2);
    wsupplieraddress = new QLineEdit(w);
    wsupplieraddress->setObjectName(QStringLiteral("wsupplieraddress"));
    wsupplieraddress->setReadOnly(true);
    wsupplieraddress->setFocusPolicy(Qt::NoFocus);
    wratedefault = edit("wratedefault", "ratedefault", QStringLiteral("005002"));
    wrateused = edit("wrateused", "rateused", QStringLiteral("005002"));
    wmemonew = edit("wmemonew", "memo");
    wmemoedit = edit("wmemoedit", "memoedit");
    worderid = edit("worderid", receipt ? "orderid" : "");
    QWidget *orderbox = finderbox(w, worderid, btnorderid, "btnorderid");
    wbought = headereditor<kit::DbCheckBox>(w, "wbought", QStringLiteral("kind"));
    wprinted = new kit::DbCheckBox(w);
    wprinted->setObjectName(QStringLiteral("wprinted"));
    wprinted->setField(module_->sqlpurchase, QStringLiteral("printed"));
    kit::showonly(wprinted);

    add(0, 0, "lbldivision", "lbl_division", wdivision);
    add(1, 0, "lbltransid", "lbl_transid", wtransid);
    add(2, 0, "lbldate", "lbl_date", wdate);
    add(3, 0, "lbltime", "lbl_time", wtime);
    add(0, 2, "lblsupplier", "lbl_supplier", supplierbox);
    add(1, 2, "lbladdress", "lbl_address", wsupplieraddress);
    add(2, 2, "lblcurrency", "lbl_currency", wcurrency);
    add(3, 2, "lblratedefault", "lbl_ratedefault", wratedefault);
    add(4, 2, "lblrateused", "lbl_rateused", wrateused);
    add(4, 0, "lblshipment", "lbl_shipment", wshipment);
    add(5, 0, "lblinvoiceorder", "lbl_invoiceorder", orderbox);
    add(6, 0, "lblmemo", "lbl_memo", wmemonew, 3);
    add(7, 0, "lblmemoedit", "lbl_memoedit", wmemoedit, 3);
    g->addWidget(wbought, 8, 1);
    g->addWidget(wprinted, 8, 3);
    if (!receipt) {
        // a requisition names no order and no shipment
        for (QWidget *x : std::initializer_list<QWidget *>{wshipment, worderid, orderbox})
            x->hide();
        for (const char *name : {"lblshipment", "lblinvoiceorder"})
            if (auto *lb = w->findChild<QLabel *>(L(name)))
                lb->hide();
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return w;
}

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
    tdocframefo::makereadonly(readonly);
    if (btnsupplier)
        btnsupplier->setEnabled(!wsupplierid->isReadOnly());
    if (btnorderid)
        btnorderid->setEnabled(!worderid->isReadOnly());
}

void tfrmprepurchasefo::bindheader()
{
    kit::SqlQuery *h = module_->sqlpurchase;
    // the number this new document drew goes back before another division is chosen
    wdivision->onbeforedropdown = [this] {
        module_->releasenumber();
        lbdivision_->load();
        return true;
    };
    connect(btnsupplier, &QToolButton::clicked, this, [this] {
        kit::SqlQuery *hd = module_->sqlpurchase;
        tfrmfindmasterfo *finder = frmfindsupplierfo();
        if (!finder || !hd->editing())
            return;
        QString id = text(hd, "supplierid");
        if (finder->findmaster(id))
            hd->fieldByName(QStringLiteral("supplierid"))->enterText(id);
    });
    connect(btnorderid, &QToolButton::clicked, this, &tfrmprepurchasefo::worderid_onexecute);
    // Return in the empty order box opens the finder.
    worderid->installEventFilter(new tkeyfilter(worderid, [this](QKeyEvent *e) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && worderid->text().isEmpty() &&
            !worderid->isReadOnly() && module_->sqlpurchase->editing()) {
            worderid_onexecute();
            return true;
        }
        return false;
    }));
    h->AfterScroll = [this](kit::DataSet &) { showheader(); };
    h->AfterCancel = [this](kit::DataSet &) { approvaldone(); };
    auto previous = h->AfterOpen;
    h->AfterOpen = [this, previous](kit::DataSet &ds) {
        if (previous)
            previous(ds);
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        if (kit::Field *f = on("division"))
            f->ondataentered = [this](kit::Field &fl) {
                if (module_->choosedivision(fl.asString()) == tdocentry::refused)
                    message(messagetext());
                lbdivision_->load();
            };
        if (kit::Field *f = on("purchaseid"))
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
                const QString typed = v.toString().trimmed();
                if (!typed.isEmpty() && typed != fl.asString() && module_->numberexists(typed)) {
                    message(getstr(QStringLiteral("str_transidexists")));
                    accept = false;
                }
            };
        if (kit::Field *f = on("supplierid"))
            f->ondataentered = [this](kit::Field &fl) {
                if (entering_)
                    return;
                entering_ = true;
                if (module_->entersupplier(fl.asString()) != tdocentry::ok && !module_->result().ok())
                    message(messagetext());
                entering_ = false;
                supplierentered();
            };
        if (kit::Field *f = on("currtrans"))
            f->ondataentered = [this](kit::Field &fl) {
                module_->entercurrency(fl.asString());
                supplierentered();
            };
        for (const char *rate : {"ratedefault", "rateused"})
            if (kit::Field *f = on(rate))
                f->ondataentered = [this](kit::Field &) { module_->convertcurrency(); };
        if (kit::Field *f = on("orderid")) {
            // an order refused leaves the field as it was
            f->onsetvalue = [this](kit::Field &fl, QVariant &, bool &) { orderbefore_ = fl.asString(); };
            f->ondataentered = [this](kit::Field &fl) {
                if (module_->takeoverorder(fl.asString()) == tdocentry::refused) {
                    message(messagetext());
                    fl.setAsString(orderbefore_);
                }
                supplierentered();
                showtotals();
            };
        }
    };
}

void tfrmprepurchasefo::bindlines()
{
    kit::SqlQuery *d = module_->sqlpurchasedetail;
    auto afterpost = d->AfterPost;
    d->AfterPost = [this, afterpost](kit::DataSet &ds) {
        if (afterpost)
            afterpost(ds);
        showtotals();
    };
    d->AfterDelete = [this](kit::DataSet &) { showtotals(); };
    auto previous = d->AfterOpen;
    d->AfterOpen = [this, previous](kit::DataSet &ds) {
        if (previous)
            previous(ds);
        if (kit::Field *f = ds.findField(QStringLiteral("productname")))
            f->setReadOnly(true);
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        if (kit::Field *f = on("productid")) {
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                QString code = v.toString().trimmed();
                switch (module_->checkproduct(code)) {
                case tdocentry::notfound:
                case tdocentry::refused:
                    message(messagetext());
                    accept = false;
                    break;
                case tdocentry::duplicate:
                    v = QString();
                    break;
                default:
                    v = code;
                }
            };
            f->ondataentered = [this](kit::Field &fl) {
                if (module_->enterproduct(fl.asString()) != tdocentry::ok && !module_->result().ok())
                    message(messagetext());
            };
        }
        // the quantity held to the maximum stock, silently
        if (kit::Field *f = on("purchaseqty"))
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &) {
                bool number = false;
                const double typed = v.toDouble(&number);
                if (number)
                    v = module_->checkstock(typed);
            };
        if (kit::Field *f = on("unit"))
            f->ondataentered = [this](kit::Field &) {
                kit::Field *q = module_->sqlpurchasedetail->fieldByName(QStringLiteral("purchaseqty"));
                const double limited = module_->checkstock(q->asFloat());
                if (limited != q->asFloat())
                    q->setAsFloat(limited);
            };
        showtotals();
    };
}

// The order finder of a goods receipt: the open purchase orders, one
// picked, searched with the number typed (every open order for an empty
// box); the pick goes into the box as if typed, a cancel leaves it.
void tfrmprepurchasefo::worderid_onexecute()
{
    kit::SqlQuery *h = module_->sqlpurchase;
    if (!module_->isreceipt() || !h->active() || !h->editing() || worderid->isReadOnly())
        return;
    if (!orderfinder)
        orderfinder = new tfrmfinddocumentfo(tdocfind::purchaseorder2, this);
    QString id = text(h, "orderid");
    orderfinder->setfindtext(id);
    if (!orderfinder->findone(id))
        return;
    worderid->setFocus();
    h->fieldByName(QStringLiteral("orderid"))->enterText(id);
}

void tfrmprepurchasefo::supplierentered()
{
    kit::SqlQuery *s = module_->sqlsupplier;
    const QString id = text(module_->sqlpurchase, "supplierid");
    if (!id.isEmpty() && (!s->active() || s->paramValue(QStringLiteral("pid")).toString() != id)) {
        s->close();
        s->setParam(QStringLiteral("pid"), id);
        s->open();
    }
    const bool found = !id.isEmpty() && s->active() && !s->isEmpty();
    wsuppliername->setText(found ? text(s, "name") : QString());
    wsupplieraddress->setText(found ? text(s, "address") : QString());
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

void tfrmprepurchasefo::showheader()
{
    kit::SqlQuery *h = module_->sqlpurchase;
    if (scrolling_ || saving() || !h->active() || h->editing() || wbuttonsdetail->infind)
        return;
    scrolling_ = true;
    module_->showdetail();
    supplierentered();
    showmemoedit(true);
    showtotals();
    scrolling_ = false;
}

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
    return true;
}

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
    showmemoedit(true);
    showtotals();
}

bool tfrmprepurchasefo::beforeprint(kelvo::TKelvo &report)
{
    // a printed document is printed again with the reprint right or a supervisor's approval
    kit::SqlQuery *h = module_->sqlpurchase;
    if (!h->editing() && h->fieldByName(QStringLiteral("printed"))->asInteger() != 0 &&
        !needright(moderightid(mode()->rights.reprint), module_->documentid()))
        return false;
    report.setreportvariable(QStringLiteral("ProductCount"), rules::EvalValue::real(module_->linecount()));
    setunitvariables(&report, module_->sqlpurchasedetail, module_->sqlfindproduct);
    return true;
}

void tfrmprepurchasefo::afterprint(kelvo::TKelvo &, bool printed)
{
    if (!printed)
        return; // a cancelled run leaves a reprint's approval pending
    module_->markprinted();
    approvaldone();
}
