#include "sales/delivery/frmpresales.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfinddocument.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/inputqtyhook.h"
#include "dataentry/qvdbbuttons.h"
#include "reporting/engine/kelvoreport.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "sales/frmsalestrans.h"
#include "sales/returnfinder.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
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
    kit::Field *f = ds && ds->active() ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

double number(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() ? ds->findField(L(field)) : nullptr;
    return f ? f->asFloat() : 0;
}

QString qtyformat()
{
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        return frmoptionsfo->wformdispreal->currentText();
    return QStringLiteral("#,##0.0");
}

using K = kit::GridColumnKind;

// The lines as the delivery order shows them: no amounts.
const std::vector<tdoclinecolumn> linecolumns = {
    {"departement", K::Lookup, "str_departement"},
    {"productid", K::Button, "str_id"},
    {"productname", K::Text, "str_name", true},
    {"snproduct", K::Text, "str_serialnumber"},
    {"expireddate", K::Date, "str_expireddate", true},
    {"salesqty", K::Real, "str_quantity"},
    {"unit", K::Lookup, "str_unit"},
    {"memo", K::Text, "str_memo"},
    {"reward", K::Check, "str_reward"},
};

} // namespace

tfrmpresalesfo::tfrmpresalesfo(QWidget *parent) : tdocframefo(parent)
{
    module_ = std::make_unique<tsalesdocmodule>(deliveryordermode(), connection(), transaction(), makesalescontext(),
                                                this);
    setmodule(*module_, module_->sqlsalescount);
    sqlshipments_ = new kit::SqlQuery(QStringLiteral("sqlshipments"), connection(), transaction(), this);
    sqlshipments_->setSql(QStringLiteral("select id,name,description from shipments order by id"));
    sqlshipments_->setReadOnly(true);

    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter3"));
    body->addWidget(buildheader());
    auto *lines = new QWidget(body);
    auto *lv = new QVBoxLayout(lines);
    lv->setContentsMargins(0, 0, 0, 0);
    wgrid = linegrid(lines, module_->sqlsalesdetail, linecolumns, module_->sqlfindproduct, [this](kit::GridColumn &g) {
        if (g.field == QLatin1String("departement"))
            g.lookup = module_->sqldepartement;
    });
    wgrid->setColumnWidth(2, 220);
    tstatfile1->keep(wgrid);
    lv->addWidget(wgrid, 1);
    lv->addWidget(totalsbar(lines, {{"wamtitem", [this] { return QString::number(module_->totals().linecount); }},
                                    {"wamtqty", [this] {
                                         return kit::formatFloat(module_->totals().amtitem, qtyformat());
                                     }}}));
    wamtitem = totalline("wamtitem");
    wamtqty = totalline("wamtqty");
    body->addWidget(lines);
    body->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    tstatfile1->keep(body);
    addpicture(module_->sqlfindproduct, QStringLiteral("image"), false);

    auto *menu = new QMenu(wgrid);
    auto *inputqty = menu->addAction(QString());
    inputqty->setObjectName(QStringLiteral("menuinputqty"));
    inputqty->setShortcut(QKeySequence(Qt::Key_F10));
    inputqty->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(inputqty, &QAction::triggered, this, [this] { mnuinputqty_onexecute(); });
    wgrid->addAction(inputqty);
    gridshortcutfirst(wgrid, inputqty);

    buildreports({
        {"dssales", module_->sqlsales},
        {"dssalesDetail", module_->sqlsalesdetail},
        {"dsSalesGroupSN", module_->sqlSalesGroupSN},
        {"dsCustomer", module_->sqlcustomer},
        {"dsShipments", sqlshipments_},
        {"dsProduct", module_->sqlfindproduct},
        {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
        {"dsUser", frmoptionsfo ? frmoptionsfo->sqluser : nullptr},
    });
    TKelvo1 = report(0);
    bindheader();
    bindlines();
    setnewfocus({wdivision, wtransid, wcurrency, wcustomerid}, wgrid);
    fieldtitles(module_->sqlsales, {{"salesid", "str_transid"},
                                    {"salesdate", "str_transdate"},
                                    {"customerid", "str_customerid"},
                                    {"currtrans", "str_currency"},
                                    {"memo", "str_memo"},
                                    {"memoedit", "str_memoedit"},
                                    {"division", "str_division"},
                                    {"printed", "str_printed"},
                                    {"usercreate", "str_usercreate"},
                                    {"useredit", "str_useredit"},
                                    {"shipment", "str_shipment"},
                                    {"orderid", "str_salesorder"}});
    updatelang();
    applyframeoptions();
    makereadonly(true);
    if (connection() && connection()->connected()) {
        module_->openlists();
        sqlshipments_->open();
        lbdivision_->load();
        lbcurrency_->load();
        lbshipment_->load();
        wbuttonsdetail->doopenrecordset();
    }
}

tfrmpresalesfo::~tfrmpresalesfo() { tstatfile1->writeBeforeDestroy(); }

tdocframefo::tlisttexts tfrmpresalesfo::listtexts() const
{
    const tsalesdocmodule::tlistconditions c = module_->listconditions();
    return {module_->countsql(), module_->listsql(), c.binds};
}

QWidget *tfrmpresalesfo::buildheader()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(4, 4, 4, 4);
    auto add = [&](int row, int col, const char *labelname, const char *key, QWidget *editor, int span = 1) {
        g->addWidget(textlabel(w, labelname, key), row, col);
        g->addWidget(editor, row, col + 1, 1, span);
    };
    auto edit = [this](QWidget *parent, const char *name, const char *field, const QString &lockright = {}) {
        return headereditor<kit::DbLineEdit>(parent, name, L(field), lockright);
    };
    auto shown = [](QWidget *parent, const char *name) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(L(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    auto button = [](QWidget *parent, const char *name) {
        auto *b = new QToolButton(parent);
        b->setObjectName(L(name));
        b->setText(QStringLiteral("..."));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    auto box = [](QWidget *parent) {
        auto *b = new QWidget(parent);
        auto *h = new QHBoxLayout(b);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(1);
        return std::make_pair(b, h);
    };

    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(module_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    wdivision = headereditor<kit::DbLookupCombo>(w, "wdivision", QStringLiteral("division"),
                                                 QLatin1String(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    // the preset division left without a choice counts as chosen: the number
    // is drawn before a sales order taken over keeps it from being drawn
    presetdivision(wdivision, "division");
    wtransid = edit(w, "wtransid", "salesid", moderightid(mode()->rights.autonumber));
    wdate = headereditor<kit::DbDateEdit>(w, "wdate", QStringLiteral("salesdate"), QLatin1String(docright::datelocked));
    wtime = edit(w, "wtime", "salestime", QLatin1String(docright::datelocked));

    auto [cbox, ch] = box(w);
    wcustomerid = edit(cbox, "wcustomerid", "customerid", QStringLiteral("023003"));
    btncustomer = button(cbox, "btncustomer");
    wcustomername = shown(cbox, "wcustomername");
    ch->addWidget(wcustomerid, 1);
    ch->addWidget(btncustomer);
    ch->addWidget(wcustomername, 2);
    wcustomeraddress = shown(w, "wcustomeraddress");
    wsntaxid = shown(w, "wsntaxid");

    lbcurrency_ = new kit::LookupBuffer(QStringLiteral("lbcurrency"), this);
    lbcurrency_->setDataSet(module_->sqlcurrency, {QStringLiteral("id"), QStringLiteral("name")});
    wcurrency = headereditor<kit::DbLookupCombo>(w, "wcurrency", QStringLiteral("currtrans"), QStringLiteral("005002"));
    wcurrency->setLookup(lbcurrency_, QStringLiteral("id"), QStringLiteral("name"));
    wrateused = edit(w, "wrateused", "rateused", QStringLiteral("005002"));
    wratedefault = edit(w, "wratedefault", "ratedefault", QStringLiteral("005002"));

    auto [obox, oh] = box(w);
    worderid = edit(obox, "worderid", "orderid");
    btnorderid = button(obox, "btnorderid");
    oh->addWidget(worderid, 1);
    oh->addWidget(btnorderid);

    lbshipment_ = new kit::LookupBuffer(QStringLiteral("lbshipment"), this);
    lbshipment_->setDataSet(sqlshipments_, {QStringLiteral("id"), QStringLiteral("name")});
    wshipment = headereditor<kit::DbLookupCombo>(w, "wshipment", QStringLiteral("shipment"));
    wshipment->setLookup(lbshipment_, QStringLiteral("id"), QStringLiteral("name"));
    wmemonew = edit(w, "wmemonew", "memo");
    wmemoedit = edit(w, "wmemoedit", "memoedit");
    // the marks are shown, never typed
    wbought = new QCheckBox(w);
    wbought->setObjectName(QStringLiteral("wbought"));
    wbought->setEnabled(false);
    wprinted = new QCheckBox(w);
    wprinted->setObjectName(QStringLiteral("wprinted"));
    wprinted->setEnabled(false);

    add(0, 0, "lbldivision", "lbl_division", wdivision);
    add(1, 0, "lbltransid", "lbl_transid", wtransid);
    add(2, 0, "lbldate", "lbl_date", wdate);
    add(3, 0, "lbltime", "lbl_time", wtime);
    add(0, 2, "lblcustomer", "lbl_customer", cbox, 3);
    add(1, 2, "lbladdress", "lbl_address", wcustomeraddress, 3);
    add(2, 2, "lblsntaxid", "lbl_taxid", wsntaxid);
    add(2, 4, "lblorderid", "lbl_salesorder", obox);
    add(3, 2, "lblcurrency", "lbl_currency", wcurrency);
    add(3, 4, "lblrateused", "lbl_rateused", wrateused);
    add(4, 4, "lblratedefault", "lbl_ratedefault", wratedefault);
    add(4, 0, "lblshipment", "lbl_shipment", wshipment);
    add(5, 2, "lblmemo", "lbl_memo", wmemonew, 3);
    add(6, 2, "lblmemoedit", "lbl_memoedit", wmemoedit, 3);
    g->addWidget(wbought, 5, 0, 1, 2);
    g->addWidget(wprinted, 6, 0, 1, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 1);
    return w;
}

void tfrmpresalesfo::updatelang()
{
    tdocframefo::updatelang();
    setWindowTitle(getcaption(QStringLiteral("cap_deliveryorder")));
    if (wbought) {
        wbought->setText(getlabel(QStringLiteral("lbl_sold")));
        wprinted->setText(getlabel(QStringLiteral("lbl_printed")));
    }
    if (wgrid)
        for (QAction *a : wgrid->actions())
            if (a->objectName() == QLatin1String("menuinputqty"))
                a->setText(getlabel(QStringLiteral("lbl_inputqty")));
}

void tfrmpresalesfo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (!btncustomer)
        return;
    btncustomer->setEnabled(!wcustomerid->isReadOnly());
    btnorderid->setEnabled(!worderid->isReadOnly());
    wmemoedit->setVisible(!module_->sqlsales->active() || module_->sqlsales->state() != kit::DataSetState::Insert);
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblmemoedit")))
        l->setVisible(wmemoedit->isVisible());
}

QString tfrmpresalesfo::resulttext() const
{
    const tdocresult &r = module_->result();
    if (r.key() == QLatin1String("str_productnotfound") || r.key() == QLatin1String("str_notfound"))
        return r.detail + getstr(r.key());
    if (r.key() == QLatin1String("str_rollbackmsg"))
        return getstr(r.key()) + u'\n' + r.detail;
    QStringList texts;
    for (const QString &k : r.keys)
        texts << getstr(k);
    QString t = texts.join(u' ');
    if (!r.detail.isEmpty())
        t += u' ' + r.detail;
    return t;
}

void tfrmpresalesfo::bindheader()
{
    kit::SqlQuery *h = module_->sqlsales;
    // the number this new delivery order drew goes back before another division is chosen
    wdivision->onbeforedropdown = [this] {
        module_->givebacknumber();
        lbdivision_->load();
        return true;
    };
    auto pickcustomer = [this] {
        tfrmfindmasterfo *finder = frmfindcustomerfo();
        if (!finder || !module_->sqlsales->editing())
            return;
        kit::Field *f = module_->sqlsales->fieldByName(QStringLiteral("customerid"));
        QString id = f->asString();
        if (finder->findmaster(id))
            f->enterText(id);
    };
    connect(btncustomer, &QToolButton::clicked, this, pickcustomer);
    connect(btnorderid, &QToolButton::clicked, this, [this] { worderid_onexecute(); });
    new treturnfinder(wcustomerid, pickcustomer);
    new treturnfinder(worderid, [this] { worderid_onexecute(); });

    h->AfterScroll = [this, previous = h->AfterScroll](kit::DataSet &ds) {
        if (previous)
            previous(ds);
        showheader();
    };
    h->AfterCancel = [this](kit::DataSet &) { approvaldone(); };
    auto opened = h->AfterOpen;
    h->AfterOpen = [this, opened](kit::DataSet &ds) {
        if (opened)
            opened(ds);
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        if (kit::Field *f = on("division"))
            f->ondataentered = [this](kit::Field &fl) {
                // a delivery order taken from a sales order draws no number
                if (module_->choosedivision(fl.asString()) == tdocentry::refused)
                    message(resulttext());
                lbdivision_->load();
            };
        if (kit::Field *f = on("salesid")) {
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
                const QString typed = v.toString().trimmed();
                if (!typed.isEmpty() && typed != fl.asString() && module_->numberexists(typed)) {
                    message(getstr(QStringLiteral("str_transidexists")));
                    accept = false;
                }
            };
            // the lines being entered stay with the number typed
            f->ondataentered = [this](kit::Field &) { module_->entertransid(); };
        }
        if (kit::Field *f = on("customerid"))
            f->ondataentered = [this](kit::Field &) {
                module_->entercustomer();
                customerentered();
            };
        if (kit::Field *f = on("currtrans"))
            f->ondataentered = [this](kit::Field &) {
                module_->entercurrency();
                showrates();
            };
        if (kit::Field *f = on("orderid"))
            f->ondataentered = [this](kit::Field &) { orderentered(); };
    };
}

void tfrmpresalesfo::bindlines()
{
    kit::SqlQuery *d = module_->sqlsalesdetail;
    auto posted = d->AfterPost;
    d->AfterPost = [this, posted](kit::DataSet &ds) {
        if (posted)
            posted(ds);
        module_->lineposted();
        showtotals();
    };
    d->AfterDelete = [this](kit::DataSet &) {
        module_->getsummary();
        showtotals();
    };
    d->AfterScroll = [this, previous = d->AfterScroll](kit::DataSet &ds) {
        if (previous)
            previous(ds);
        if (!saving())
            module_->linescrolled();
    };
    // a quantity cut to the stock on hand is told
    connect(module_.get(), &tdocmodule::noticed, this, [](const QString &key) {
        showmessagesound(getstr(key), QString(), 1);
    });
    auto limited = [this] {
        if (module_->limitlinestock() && !module_->message().isEmpty())
            showmessagesound(getstr(module_->message()), QString(), 1);
    };
    auto opened = d->AfterOpen;
    d->AfterOpen = [this, opened, limited](kit::DataSet &ds) {
        if (opened)
            opened(ds);
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        if (kit::Field *f = on("productid")) {
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                QString code = v.toString().trimmed();
                const tentry e = module_->checkproduct(code);
                if (e == tentry::notfound || e == tentry::refused) {
                    message(module_->result().detail.isEmpty() ? code + getstr(module_->message()) : resulttext());
                    accept = false;
                } else if (e == tentry::duplicate) {
                    accept = false;
                } else
                    v = code;
            };
            f->ondataentered = [this, limited](kit::Field &fl) {
                if (module_->enterproduct(fl.asString()) == tentry::notfound)
                    message(fl.asString() + getstr(QStringLiteral("str_productnotfound")));
                limited();
            };
        }
        if (kit::Field *f = on("salesqty"))
            f->ondataentered = [this, limited](kit::Field &fl) {
                module_->enterqty(fl.asFloat(), true);
                limited();
            };
        if (kit::Field *f = on("unit"))
            f->ondataentered = [this, limited](kit::Field &fl) {
                module_->enterunit(fl.asString());
                limited();
            };
        if (kit::Field *f = on("departement"))
            f->ondataentered = [this, limited](kit::Field &) { limited(); };
        if (kit::Field *f = on("snproduct"))
            f->ondataentered = [this, limited](kit::Field &) {
                module_->serialentered();
                limited();
            };
        module_->getsummary();
        showtotals();
    };
}

void tfrmpresalesfo::customerentered()
{
    kit::SqlQuery *c = module_->sqlcustomer;
    const bool found = c->active() && !c->isEmpty();
    wcustomername->setText(found ? text(c, "name") : QString());
    wcustomeraddress->setText(found ? text(c, "address") : QString());
    wsntaxid->setText(found ? text(c, "taxid") : QString());
    kit::SqlQuery *h = module_->sqlsales;
    if (!found && h->active() && h->editing() && !text(h, "customerid").isEmpty() && !scrolling_)
        message(text(h, "customerid") + getstr(QStringLiteral("str_notfound")));
}

// The sales order entered: what is left to deliver of it is taken over.
void tfrmpresalesfo::orderentered()
{
    if (text(module_->sqlsales, "orderid").isEmpty())
        return;
    const ttakeoverstatus s = module_->takeoverorders(true, true);
    if (s == ttakeoverstatus::used)
        message(resulttext());
    lbdivision_->load();
    customerentered();
    showrates();
    showtotals();
}

void tfrmpresalesfo::worderid_onexecute()
{
    kit::SqlQuery *h = module_->sqlsales;
    if (!h->active() || !h->editing())
        return;
    if (!orderfinder_)
        orderfinder_ = new tfrmfinddocumentfo(tdocfind::salesorder2, this);
    QString id = text(h, "orderid");
    if (!orderfinder_->findone(id))
        return;
    worderid->setFocus();
    h->fieldByName(QStringLiteral("orderid"))->enterText(id);
}

void tfrmpresalesfo::mnuinputqty_onexecute()
{
    if (!readonly())
        inputlineqty(module_->sqlsalesdetail, QStringLiteral("productid"), QStringLiteral("salesqty"));
}

void tfrmpresalesfo::showrates()
{
    // the rates only for a currency other than the company's
    const QString cur = text(module_->sqlsales, "currtrans");
    const bool other = !cur.isEmpty() && cur.compare(module_->context().defcurrency, Qt::CaseInsensitive) != 0;
    for (QWidget *e : std::initializer_list<QWidget *>{wrateused, wratedefault})
        e->setVisible(other);
    for (const char *name : {"lblrateused", "lblratedefault"})
        if (auto *l = findChild<QLabel *>(L(name)))
            l->setVisible(other);
}

void tfrmpresalesfo::showmarks()
{
    wbought->setChecked(number(module_->sqlsales, "kind") != 0);
    wprinted->setChecked(number(module_->sqlsales, "printed") != 0);
}

// The frame's hooks

void tfrmpresalesfo::showheader()
{
    kit::SqlQuery *h = module_->sqlsales;
    if (scrolling_ || saving() || !h->active() || h->editing() || wbuttonsdetail->infind)
        return;
    scrolling_ = true;
    module_->entercustomer(true);
    if (const QString d = text(h, "division"); !d.isEmpty()) {
        module_->sqldepartement->close();
        module_->sqldepartement->setParam(QStringLiteral("pdivision"), d);
        module_->sqldepartement->open();
    }
    module_->showdetail();
    customerentered();
    showrates();
    showmarks();
    wmemoedit->setVisible(true);
    scrolling_ = false;
    showtotals();
}

void tfrmpresalesfo::documentstarted()
{
    wcustomername->clear();
    wcustomeraddress->clear();
    wsntaxid->clear();
    module_->entercustomer(true);
    scrolling_ = true;
    customerentered();
    scrolling_ = false;
    showrates();
    showmarks();
    makereadonly(false);
}

void tfrmpresalesfo::editstarted() { makereadonly(false); }

void tfrmpresalesfo::cancelled()
{
    kit::SqlQuery *q = module_->sqlsalesdetail;
    if (q->active()) {
        if (q->editing())
            q->cancel();
        q->cancelUpdates();
    }
}

bool tfrmpresalesfo::checkbeforesave()
{
    wbuttonsdetail->setFocus(); // the field being typed in takes its value
    kit::SqlQuery *d = module_->sqlsalesdetail;
    if (d->active() && d->editing()) {
        const bool blank = text(d, "productid").isEmpty() || number(d, "salesqty") <= 0;
        if (blank)
            d->cancel();
        else if (!module_->postline())
            return false;
    }
    if (module_->keeppresetdivision() == tdocentry::refused) {
        message(resulttext());
        return false;
    }
    module_->getsummary();
    showtotals();
    const tsaverefusal r = module_->savecheck();
    if (r.refused()) {
        QStringList texts;
        for (const QString &key : r.keys)
            texts << getstr(key);
        message(texts.join(u' '));
        if (QWidget *w = findChild<QWidget *>(r.focus))
            w->setFocus();
        return false;
    }
    // the goods go by a shipment method of the list
    kit::Field *shipper = module_->sqlsales->findField(QStringLiteral("shipment"));
    if (!shipper || shipper->isNull() ||
        (sqlshipments_->active() && !sqlshipments_->locate(QStringLiteral("id"), shipper->asInteger()))) {
        message(getstr(QStringLiteral("str_shipment")) + u' ' + getstr(QStringLiteral("str_notblank")));
        wshipment->setFocus();
        return false;
    }
    return true;
}

QString tfrmpresalesfo::saveerror() const
{
    const QString &key = module_->message();
    if (key.isEmpty())
        return module_->error();
    return resulttext();
}

void tfrmpresalesfo::aftersave()
{
    makereadonly(true);
    module_->getsummary();
    showmarks();
    wmemoedit->setVisible(true);
    showtotals();
}

void tfrmpresalesfo::beforeeditrecord(tqvdbbutton &bar)
{
    kit::SqlQuery *h = module_->sqlsales;
    if (h->active() && !h->isEmpty() && !module_->savefailed() && number(h, "kind") != 0) {
        bar.abortaction = true;
        message(getstr(QStringLiteral("str_documentused")) + u' ' + module_->documentid());
        return;
    }
    tdocframefo::beforeeditrecord(bar);
}

void tfrmpresalesfo::recordbeforedelete(tqvdbbutton &bar)
{
    bar.abortaction = true; // the whole delivery order goes in one step
    kit::SqlQuery *h = module_->sqlsales;
    if (!h->active() || h->isEmpty())
        return;
    if (!needright(module_->deleteright(), module_->documentid()))
        return;
    const bool ok = module_->deletedocument(QString());
    approvaldone();
    if (!ok) {
        message(resulttext());
        return;
    }
    documentdeleted();
}

bool tfrmpresalesfo::beforeprint(kelvo::TKelvo &report)
{
    kit::SqlQuery *h = module_->sqlsales;
    if (h->isEmpty())
        return false;
    // a printed delivery order again only with the right or an approval
    if (number(h, "printed") != 0 && !needright(moderightid(mode()->rights.reprint), module_->documentid()))
        return false;
    module_->sqlSalesGroupSN->close();
    module_->sqlSalesGroupSN->setParam(QStringLiteral("pid"), module_->documentid());
    module_->sqlSalesGroupSN->open();
    module_->getsummary();
    report.setreportvariable(QStringLiteral("ProductCount"), rules::EvalValue::int32(module_->totals().linecount));
    setunitvariables(&report, module_->sqlsalesdetail, module_->sqlfindproduct);
    return true;
}

void tfrmpresalesfo::afterprint(kelvo::TKelvo &, bool printed)
{
    if (!printed)
        return; // a run that printed nothing leaves an approval for the next one
    approvaldone();
    // marked only by output that went to a printer, never by a preview
    if (module_->markprinted())
        showmarks();
}
