/*
 * Ties the delivery order window's editors, line grid and reports to the datasets of the sales
 * module, and refreshes the screen once the module's rules have run. A value entered in a field
 * reaches the handler attached to it, the handler calls the module, and the boxes, rates and
 * totals are then read back. Saving passes through preparesave, which settles the line still being
 * typed, and ends in aftersave, which locks the window again. Printing is let through by
 * beforeprint and marked by afterprint. The scrolling_ flag keeps customerentered quiet while a
 * document is being shown or started.
 */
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
#include "kit/text/format.h"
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

// The order of the steps matters: buildheader creates the editors that the order button's
// connection, setnewfocus and makereadonly use, and the grid must exist before its menu. The
// window starts read only, and documentstarted or editstarted opens it for typing.
tfrmpresalesfo::tfrmpresalesfo(QWidget *parent) : tsalesdocframefo(deliveryordermode(), parent)
{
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
    // Columns count from 0 in the order of linecolumns, so 2 is productname; a column put in
    // before it moves this width to another one.
    wgrid->setColumnWidth(2, 220);
    tstatfile1->keep(wgrid);
    lv->addWidget(wgrid, 1);
    // The box wamtitem shows the number of lines, while wamtqty shows the total that the module
    // calls amtitem. The names given here must match those totalline looks up below.
    lv->addWidget(totalsbar(lines, {{"wamtitem", [this] { return QString::number(module_->totals().linecount); }},
                                    {"wamtqty", [this] {
                                         return kit::formatFloat(module_->totals().amtitem, realformat(QStringLiteral("#,##0.0")));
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
    // The action is made without a text; updatelang finds it by its object name among the grid's
    // actions and fills the text in, so the name must stay the same in both places.
    auto *inputqty = menu->addAction(QString());
    inputqty->setObjectName(QStringLiteral("menuinputqty"));
    inputqty->setShortcut(QKeySequence(Qt::Key_F10));
    // With this context F10 works while the grid or an editor inside it has the focus. It depends
    // on the addAction call on the grid below, since being in the menu alone does not tie the
    // shortcut to the grid.
    inputqty->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(inputqty, &QAction::triggered, this, [this] { mnuinputqty_onexecute(); });
    wgrid->addAction(inputqty);
    gridshortcutfirst(wgrid, inputqty);

    // Each dataset is handed over under the name given beside it. The company and user datasets
    // belong to the options window and are passed as null when that window does not exist.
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
    bindheaderevents();
    connect(btnorderid, &QToolButton::clicked, this, [this] { worderid_onexecute(); });
    new treturnfinder(worderid, [this] { worderid_onexecute(); });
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
    openlists();
}

// The layout is written here because the grid and the splitter still exist at this point: Qt
// deletes child widgets in the base destructor, which runs after this body.
tfrmpresalesfo::~tfrmpresalesfo() { tstatfile1->writeBeforeDestroy(); }

QWidget *tfrmpresalesfo::buildheader()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(4, 4, 4, 4);
    QWidget *cbox = makeheadtop(w);
    // the preset division left without a choice counts as chosen: the number
    // is drawn before a sales order taken over keeps it from being drawn
    presetdivision(wdivision, "division");
    wsntaxid = shownbox(w, "wsntaxid");
    makecurrency(w);

    // The order editor and its button share one box, which goes into the header grid as a single
    // cell further down.
    auto [obox, oh] = editorbox(w);
    worderid = lineeditor(obox, "worderid", "orderid");
    btnorderid = pickbutton(obox, "btnorderid");
    oh->addWidget(worderid, 1);
    oh->addWidget(btnorderid);

    makeshipmentmemo(w);

    // the marks are shown, never typed
    wbought = new QCheckBox(w);
    wbought->setObjectName(QStringLiteral("wbought"));
    wbought->setEnabled(false);
    wprinted = new QCheckBox(w);
    wprinted->setObjectName(QStringLiteral("wprinted"));
    wprinted->setEnabled(false);

    placeshared(g, w, cbox);
    place(g, w, 2, 2, "lblsntaxid", "lbl_taxid", wsntaxid);
    place(g, w, 2, 4, "lblorderid", "lbl_salesorder", obox);
    place(g, w, 4, 0, "lblshipment", "lbl_shipment", wshipment);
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
    // The test lets the method run before buildheader has made the check boxes; the two are
    // created together, so one test covers both. The same holds for the grid below.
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
    tsalesdocframefo::makereadonly(readonly);
    if (!btnorderid)
        return;
    // The button follows the order editor, whose read-only state has to be settled by the base
    // call above; asking earlier would give the state from before the change.
    btnorderid->setEnabled(!worderid->isReadOnly());
    // The edit memo is hidden just while a new document is being inserted; with the header closed,
    // browsed or in edit it is shown.
    wmemoedit->setVisible(!module_->sqlsales->active() || module_->sqlsales->state() != kit::DataSetState::Insert);
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblmemoedit")))
        l->setVisible(wmemoedit->isVisible());
}

// Builds the message in one of three forms. For the not-found keys the detail comes first with
// nothing put between, so detail "A12" gives "A12" and then the text. A rollback puts the detail
// on a line of its own. Otherwise the texts of the keys are joined by spaces with the detail last:
// two keys and detail "D" give "text1 text2 D".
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

// Attaches the entry handlers to the fields of the opened header; a field the dataset lacks is
// passed over. The handlers belong to the field objects, so they have to be set on the fields of
// the dataset given here.
void tfrmpresalesfo::headeropened(kit::DataSet &ds)
{
    auto on = [&ds](const char *name) { return ds.findField(L(name)); };
    if (kit::Field *f = on("division"))
        f->ondataentered = [this](kit::Field &fl) {
            // a delivery order taken from a sales order draws no number
            if (module_->choosedivision(fl.asString()) == tdocentry::refused)
                message(resulttext());
            // The box is loaded again whether or not the choice was refused, so that it does not
            // depend on the outcome.
            lbdivision_->load();
        };
    if (kit::Field *f = on("customerid"))
        f->ondataentered = [this](kit::Field &) {
            // The module goes first, because customerentered reads the customer from sqlcustomer
            // and would otherwise show the one from before the entry.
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
}

void tfrmpresalesfo::bindlines()
{
    // a quantity cut to the stock on hand is told
    connect(module_.get(), &tdocmodule::noticed, this, [](const QString &key) {
        showmessagesound(getstr(key), QString(), 1);
    });
    // The line handlers below hold their own copy of this lambda, since they run long after
    // bindlines has returned and a reference to the local would dangle.
    auto limited = [this] {
        if (module_->limitlinestock() && !module_->message().isEmpty())
            showmessagesound(getstr(module_->message()), QString(), 1);
    };
    // In each handler the module takes in the entry first and the stock check comes after it, so
    // the check sees the line as changed. A new department has no rule of its own called here and
    // goes straight to the check.
    bindlineevents(true, [this, limited](kit::DataSet &ds) {
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        if (kit::Field *f = on("productid"))
            f->ondataentered = [this, limited](kit::Field &fl) {
                // A product that is not found is told with the text as typed, and the stock check
                // still runs afterwards.
                if (module_->enterproduct(fl.asString()) == tentry::notfound)
                    message(fl.asString() + getstr(QStringLiteral("str_productnotfound")));
                limited();
            };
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
    });
}

// Fills the customer boxes from sqlcustomer, or empties them when it is closed or has no row. The
// message needs more than a missing customer: the header must be in edit, hold a customer id, and
// not be in the middle of showheader or documentstarted. Typing "C9" without a match thus gives
// "C9" and the not-found text, while paging to such a document stays silent.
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
    // Clearing the order field ends here: the handler takes nothing over and leaves the customer,
    // rates and totals as they are.
    if (text(module_->sqlsales, "orderid").isEmpty())
        return;
    const ttakeoverstatus s = module_->takeoverorders(true, true);
    // Of the outcomes, just used is told here; the refresh below runs after every one of them.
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
    // The finder is created at its first use and kept for the next ones.
    if (!orderfinder_)
        orderfinder_ = new tfrmfinddocumentfo(tdocfind::salesorder2, this);
    QString id = text(h, "orderid");
    if (!orderfinder_->findone(id))
        return;
    worderid->setFocus();
    // The chosen id is entered as if typed, which sets off the field's handler and with it
    // orderentered; storing the value without that would take no order over.
    h->fieldByName(QStringLiteral("orderid"))->enterText(id);
}

void tfrmpresalesfo::mnuinputqty_onexecute()
{
    // The shortcut stays active on a locked document, so the read-only state is tested here.
    if (!readonly())
        inputlineqty(module_->sqlsalesdetail, QStringLiteral("productid"), QStringLiteral("salesqty"));
}

void tfrmpresalesfo::showrates()
{
    // the rates only for a currency other than the company's
    const QString cur = text(module_->sqlsales, "currtrans");
    // Letter case is ignored: with "USD" as the company's currency, "usd" and an empty field hide
    // the rate boxes and "EUR" shows them.
    showrateboxes(!cur.isEmpty() && cur.compare(module_->context().defcurrency, Qt::CaseInsensitive) != 0);
}

void tfrmpresalesfo::showmarks()
{
    wbought->setChecked(number(module_->sqlsales, "kind") != 0);
    wprinted->setChecked(number(module_->sqlsales, "printed") != 0);
}

// The frame's hooks

void tfrmpresalesfo::showheader()
{
    if (!headershown())
        return;
    // From here until the flag is cleared, a customer missing from the table leaves the boxes
    // empty without a message. A return added in between would have to clear it too, or later
    // entries would go unreported.
    scrolling_ = true;
    module_->entercustomer(true);
    // The departments of the document's division are opened before the lines are shown, as the
    // department column looks its values up there.
    if (const QString d = text(module_->sqlsales, "division"); !d.isEmpty())
        opendepartements(d);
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
    // The customer is read again before customerentered, so a customer already set on the new
    // document fills the boxes just cleared, and none leaves them empty without a message.
    module_->entercustomer(true);
    scrolling_ = true;
    customerentered();
    scrolling_ = false;
    showrates();
    showmarks();
    makereadonly(false);
}

void tfrmpresalesfo::editstarted() { makereadonly(false); }

void tfrmpresalesfo::cancelled() { cancelall({module_->sqlsalesdetail}); }

bool tfrmpresalesfo::preparesave()
{
    // The line being typed is part of the document (and of the totals the
    // save's question shows), or keeps the save from going on.
    wbuttonsdetail->setFocus(); // the field being typed in takes its value
    kit::SqlQuery *d = module_->sqlsalesdetail;
    if (d->active() && d->editing()) {
        // A line counts as blank without a product or with a quantity of 0 or less: "P1" with 0 is
        // cancelled, "P1" with 2 is posted. When posting fails, the save stops here.
        const bool blank = text(d, "productid").isEmpty() || number(d, "salesqty") <= 0;
        if (blank)
            d->cancel();
        else if (!module_->postline())
            return false;
    }
    // The sums are built after the line has been posted or cancelled, so the totals shown match
    // the lines that are saved.
    module_->getsummary();
    showtotals();
    return true;
}

bool tfrmpresalesfo::checkbeforesave() { return savechecks(); }

QString tfrmpresalesfo::saveerror() const
{
    // Without a message key the module's own error text is shown; with one, the text is put
    // together by resulttext.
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
    // A kind other than 0 marks the document as used: abortaction stops the button's action and
    // the return skips the base handling. After a failed save this test is passed over and the
    // edit goes on to the base.
    if (h->active() && !h->isEmpty() && !module_->savefailed() && number(h, "kind") != 0) {
        bar.abortaction = true;
        message(getstr(QStringLiteral("str_documentused")) + u' ' + module_->documentid());
        return;
    }
    tdocframefo::beforeeditrecord(bar);
}

bool tfrmpresalesfo::beforeprint(kelvo::TKelvo &report)
{
    kit::SqlQuery *h = module_->sqlsales;
    if (h->isEmpty())
        return false;
    // a printed delivery order again only with the right or an approval
    if (number(h, "printed") != 0 && !needright(moderightid(mode()->rights.reprint), module_->documentid()))
        return false;
    // The query is closed and opened again with this document's id, otherwise the report would get
    // the serial numbers of the one printed before.
    module_->sqlSalesGroupSN->close();
    module_->sqlSalesGroupSN->setParam(QStringLiteral("pid"), module_->documentid());
    module_->sqlSalesGroupSN->open();
    module_->getsummary();
    // Reads the line count that getsummary has just built, so it must stay after that call.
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
