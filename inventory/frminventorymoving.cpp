/*
 * Builds and runs the window that moves stock from one division and departement to another, with
 * its lines, totals, printing and, in the send mode, a file of the shipment. The constructor
 * creates the module, build() makes the editors, and bindheader() and bindlines() hang handlers on
 * the module's datasets. What the user types goes through those field handlers to a rule of the
 * module, and the module's message keys come back as text through messagetext(). A save passes
 * checkbeforesave(), recordsave() and aftersave(), which also look after the shipment file. Flags
 * such as scrolling_, importing_, entering_ and declined_ keep handlers that set each other off
 * from running twice or speaking twice.
 */
#include "inventory/frminventorymoving.h"
#include "inventory/inventorywidgets.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/gridrotate.h"
#include "dataentry/inputqtyhook.h"
#include "dataentry/pricehistory.h"
#include "dataentry/qvdbbuttons.h"
#include "dataentry/texim.h"
#include "ledger/stock/stockledger.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/dialogs.h"
#include "kit/text/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvodatasources.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The literals passed here are Latin-1; UTF-8 text beyond ASCII would come out as wrong
// characters.
QString L(const char *s) { return QString::fromLatin1(s); }

// Reads a field as text without failing: a closed dataset, an unknown field and a null value give
// an empty string alike, so callers can't tell these apart. The dataset pointer itself must not be
// null.
QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds->active() ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

// Two patterns split by a semicolon: the second shapes negative numbers, which stand in
// parentheses instead of carrying a minus sign. Up to five decimals are shown, without padding
// zeros.
const char *const qtyformat = "#,##0.#####;(#,##0.#####)";

// The order here is the column order of the grid. buildlines() widens column 1 by its index, which
// is productname, so a column put before it shifts that width to another one. The serial column is
// looked up by field name and may move freely.
const std::vector<tdoclinecolumn> linecolumns = {
    {"productid", kit::GridColumnKind::Button, "str_id"},
    {"productname", kit::GridColumnKind::Text, "str_name", true},
    {"snproduct", kit::GridColumnKind::Text, "str_serialnumber"},
    {"expireddate", kit::GridColumnKind::Date, "str_expireddate"},
    {"qty", kit::GridColumnKind::Real, "str_quantity"},
    {"unit", kit::GridColumnKind::Lookup, "str_unit"},
    {"memo", kit::GridColumnKind::Text, "str_memo"},
};

} // namespace

// Picks the mode from the window mode variable: the send value gives a send, and whatever else is
// found there falls back to the plain move.
tfrminventorymovingfo::tfrminventorymovingfo(QWidget *parent)
    : tfrminventorymovingfo(windowmode(QLatin1String(sendproductmode.modevariable)) == sendproductmode.value
                                ? sendproductmode.value
                                : inventorymovingmode.value,
                            parent)
{
}

// The order matters: the module must exist before build(), which binds editors to its datasets,
// and updatelang() and makereadonly() need the menu and editors that build() makes. The column
// names come from the plain move's family in both modes.
tfrminventorymovingfo::tfrminventorymovingfo(int mode, QWidget *parent) : tdocframefo(parent)
{
    module_ = std::make_unique<tinventorymovingmodule>(mode, connection(), transaction(), doccontext(false), this);
    setmodule(*module_, module_->sqlinventorymovingcount);
    build();
    setnewfocus({wdivision}, wdepartement);
    const tdocfamily &f = *inventorymovingmode.family;
    fieldtitles(module_->sqlinventorymoving, {{f.idcolumn, "str_transid"},
                                              {f.datecolumn, "str_transdate"},
                                              {"fromdivision", "str_fromdivision"},
                                              {"fromdepartement", "str_fromdepartement"},
                                              {"todivision", "str_todivision"},
                                              {"todepartement", "str_todepartement"},
                                              {"memo", "str_memo"},
                                              {"memoedit", "str_memoedit"}});
    updatelang();
    applyframeoptions();
    makereadonly(true);
    // Opening comes last because the field handlers are installed in AfterOpen, which build() has
    // set by now; a dataset opened earlier would miss them until its next opening. Without a live
    // connection the window is still built, just with nothing loaded.
    if (connection() && connection()->connected()) {
        module_->openlists();
        lbfromdivision_->load();
        lbtodivision_->load();
        wbuttonsdetail->doopenrecordset();
        showheader();
    }
}

// The state is written here, while the splitter, the grid and the batchsn action still exist; the
// QObject base deletes the child widgets after this body has run.
tfrminventorymovingfo::~tfrminventorymovingfo() { tstatfile1->writeBeforeDestroy(); }

// Turns the module's message keys into one text. A lone str_notfound puts the detail first, since
// its text continues the sentence; otherwise the texts are joined by spaces and the detail
// follows. Two keys reading "A" and "B" with the detail "x" give "A B x"; no keys and no detail
// give an empty string.
QString tfrminventorymovingfo::messagetext() const
{
    const QStringList &keys = module_->message();
    if (keys == QStringList{QStringLiteral("str_notfound")})
        return module_->detail() + getstr(keys.first()); // "99.999 : not found."
    QStringList texts;
    for (const QString &key : keys)
        texts << getstr(key);
    QString t = texts.join(u' ');
    if (!module_->detail().isEmpty())
        t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + module_->detail();
    return t;
}

// The steps depend on each other: totalsbar() must exist before totalline() can find its boxes by
// name, buildpopup() needs the grid, and the two bind methods need the editors and the lookup
// buffers made by buildheader().
void tfrminventorymovingfo::build()
{
    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter3"));
    body->addWidget(buildheader());
    buildlines();
    auto *lines = new QWidget(body);
    auto *lv = new QVBoxLayout(lines);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(wgrid, 1);
    // The totals are handed over as functions, so the figures are computed from the module when
    // they are asked for and not stored in the window.
    lv->addWidget(totalsbar(lines, {{"wamtitem", [this] { return itemcounttext(); }},
                                    {"wsumqty", [this] { return qtytext(); }}}));
    wamtitem = totalline("wamtitem");
    wsumqty = totalline("wsumqty");
    body->addWidget(lines);
    body->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    tstatfile1->keep(body);
    tstatfile1->keep(wgrid);
    wpicture = addpicture(module_->sqlfindproduct, QStringLiteral("image"), true);
    buildpopup();
    bindheader();
    bindlines();

    // The company and user datasets belong to the options window; when that window does not exist,
    // null is passed in their place.
    buildreports({
        {"dsInventoryMoving", module_->sqlinventorymoving},
        {"dsInventoryMovingDetail", module_->sqlinventorymovingdetail},
        {"dsProduct", module_->sqlfindproduct},
        {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
        {"dsUser", frmoptionsfo ? frmoptionsfo->sqluser : nullptr},
    });
    TKelvo1 = report(0);
}

QWidget *tfrminventorymovingfo::buildheader()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(4, 4, 4, 4);
    // Puts the label in the given column and the editor in the one after it. With column 0 and a
    // span of 3, as for the two memos, the editor covers columns 1 to 3.
    auto add = [&](int row, int col, const char *labelname, const char *key, QWidget *editor, int span = 1) {
        g->addWidget(textlabel(w, labelname, key), row, col);
        g->addWidget(editor, row, col + 1, 1, span);
    };
    // Makes a lookup box and its buffer in one go. The buffer is written to the member passed by
    // reference, because the handlers reload it later when a division changes. The field stores
    // the id while the box shows the other column; an empty lockright, as for the destination,
    // names no right that locks the box.
    auto combo = [this, w](kit::LookupBuffer *&lb, kit::SqlQuery *ds, const char *name, const char *field,
                           const char *shown, const QString &lockright) {
        lb = new kit::LookupBuffer(QStringLiteral("lb") + L(name), this);
        lb->setDataSet(ds, {QStringLiteral("id"), L(shown)});
        auto *c = headereditor<kit::DbLookupCombo>(w, name, L(field), lockright);
        c->setLookup(lb, QStringLiteral("id"), L(shown));
        return c;
    };
    const tdocfamily &f = *inventorymovingmode.family;
    const QString datelocked = QLatin1String(docright::datelocked);
    wdivision = combo(lbfromdivision_, module_->sqlfromdivision, "wdivision", "fromdivision", "description",
                      QLatin1String(docright::divisionlocked));
    presetdivision(wdivision, "fromdivision");
    wdepartement = combo(lbfromdepartement_, module_->sqlfromdepartement, "wdepartement", "fromdepartement", "name",
                         QLatin1String(docright::departementlocked));
    wtodivision = combo(lbtodivision_, module_->sqltodivision, "wtodivision", "todivision", "description", {});
    wtodepartement = combo(lbtodepartement_, module_->sqltodepartement, "wtodepartement", "todepartement", "name", {});
    wtransid = headereditor<kit::DbLineEdit>(w, "wtransid", L(f.idcolumn), moderightid(mode()->rights.autonumber));
    wdate = headereditor<kit::DbDateEdit>(w, "wdate", L(f.datecolumn), datelocked);
    wtime = headereditor<kit::DbLineEdit>(w, "wtime", L(f.timecolumn), datelocked);
    refuseemptytime(wtime);
    wmemonew = headereditor<kit::DbLineEdit>(w, "wmemonew", QStringLiteral("memo"));
    wmemoedit = headereditor<kit::DbLineEdit>(w, "wmemoedit", QStringLiteral("memoedit"));
    auto *accountbox = new QWidget(w);
    auto *ah = new QHBoxLayout(accountbox);
    ah->setContentsMargins(0, 0, 0, 0);
    ah->setSpacing(1);
    waccountid = headereditor<kit::DbLineEdit>(accountbox, "waccountid", QStringLiteral("accountid"));
    btnaccount = new QToolButton(accountbox);
    btnaccount->setObjectName(QStringLiteral("btnaccount"));
    btnaccount->setText(QStringLiteral("..."));
    // Neither the button nor the name box takes the focus, so Tab goes from the account number
    // straight on to the next editor.
    btnaccount->setFocusPolicy(Qt::NoFocus);
    waccountname = new QLineEdit(accountbox);
    waccountname->setObjectName(QStringLiteral("waccountname"));
    waccountname->setReadOnly(true);
    waccountname->setFocusPolicy(Qt::NoFocus);
    ah->addWidget(waccountid, 1);
    ah->addWidget(btnaccount);
    ah->addWidget(waccountname, 2);

    add(0, 0, "lblfromdivision", "lbl_fromdivision", wdivision);
    add(1, 0, "lblfromdepartement", "lbl_fromdepartement", wdepartement);
    add(2, 0, "lbltodivision", "lbl_todivision", wtodivision);
    add(3, 0, "lbltodepartement", "lbl_todepartement", wtodepartement);
    add(0, 2, "lbltransid", "lbl_transid", wtransid);
    add(1, 2, "lbldate", "lbl_date", wdate);
    add(2, 2, "lbltime", "lbl_time", wtime);
    add(3, 2, "lblcrossentryinventory", "lbl_crossentryinventory", accountbox);
    add(4, 0, "lblmemo", "lbl_memo", wmemonew, 3);
    add(5, 0, "lblmemoedit", "lbl_memoedit", wmemoedit, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return w;
}

// The quantity column is recognised by the family's column name and limited to 0 up to 1e15. A
// line can't turn the move round with a negative number: the direction comes from the header's two
// locations.
void tfrminventorymovingfo::buildlines()
{
    const QString qty = L(inventorymovingmode.family->qtycolumn);
    wgrid = linegrid(this, module_->sqlinventorymovingdetail, linecolumns, module_->sqlfindproduct,
                     [qty](kit::GridColumn &g) {
                         if (g.field == qty) {
                             g.minvalue = 0;
                             g.maxvalue = 1e15;
                         }
                     });
    wgrid->horizontalHeader()->setStretchLastSection(true);
    wgrid->setColumnWidth(1, 240);
    // The filter lets eventFilter() check the locations when the grid gets the focus and post the
    // line when it loses it.
    wgrid->installEventFilter(this);
}

void tfrminventorymovingfo::buildpopup()
{
    tpopupmenu1 = new QMenu(this);
    tpopupmenu1->setObjectName(QStringLiteral("tpopupmenu1"));
    // The action is added to the window as well as to the menu: a shortcut that lived in the
    // closed popup alone would not fire. With the WidgetWithChildrenShortcut context it works
    // while the focus is on the window or something inside it.
    auto item = [this](const char *name, QKeySequence key, auto run) {
        auto *a = new QAction(tpopupmenu1);
        a->setObjectName(L(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, run);
        tpopupmenu1->addAction(a);
        addAction(a);
        return a;
    };
    // delimited import and export of the lines; imported products are
    // entered as typed ones (name, unit, quantity until the file's is written)
    texim1 = new texim(this);
    texim1->setObjectName(QStringLiteral("texim1"));
    texim1->datasource = module_->sqlinventorymovingdetail;
    // The flag is up while one row is written, which makes the productid field's onchange run the
    // product's entry as if it had been typed.
    texim1->onbeforerowimport = [this](teximform2 &) { importing_ = true; };
    texim1->onafterrowimport = [this](teximform2 &) { importing_ = false; };
    exim = item("exim", QKeySequence(), [this] {
        if (!readonly())
            texim1->execute();
    });
    batchsn = item("batchsn", QKeySequence(), [this] { checkbatchsn(batchsn->isChecked()); });
    batchsn->setCheckable(true);
    inventorybal = item("inventorybal", QKeySequence(), [this] { showinventorybalance(); });
    menuinputqty = item("menuinputqty", QKeySequence(Qt::Key_F10), [this] {
        if (!readonly())
            inputlineqty(module_->sqlinventorymovingdetail, QStringLiteral("productid"), QStringLiteral("qty"));
    });
    // Import starts disabled and makereadonly() switches it with the editors; the action also
    // checks readonly() itself before it runs.
    exim->setEnabled(false);
    wgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wgrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { tpopupmenu1->popup(wgrid->viewport()->mapToGlobal(p)); });
    tstatfile1->keep(
        QStringLiteral("batchsn"),
        [this](const kit::StatSection &s) { batchsn->setChecked(s.readBool(QStringLiteral("batchsn"))); },
        [this](kit::StatSection &s) { s.writeBool(QStringLiteral("batchsn"), batchsn->isChecked()); }, this);
}

void tfrminventorymovingfo::checkbatchsn(bool on)
{
    // While serials are scanned one after another, Return stays in their
    // column: the scanner's Return posts the line and the next serial goes
    // into the serial cell of the line it opens.
    wgrid->setReturnMovesNext(!on);
    // Going back to normal input restores the user's option for wrapping columns instead of simply
    // turning it on.
    wgrid->setWrapColumns(!on && optionrotatecol());
}

void tfrminventorymovingfo::showinventorybalance()
{
    kit::DataSet *d = module_->sqlinventorymovingdetail;
    const QString product = text(d, "productid");
    if (product.isEmpty() || !connection())
        return;
    // the stock of the line's product per location, in the shared stock window
    auto *dialog = new tfrminventoryinfofo(this); // frees itself when closed
    dialog->productid = product;
    dialog->productname = text(d, "productname");
    // The product lookup does not follow a line being edited, so it may still hold another
    // product. Its unit is used when its id matches the line's product; otherwise the unit is left
    // unset.
    kit::SqlQuery *p = module_->sqlfindproduct;
    if (p->active() && !p->isEmpty() && text(p, "id") == product)
        dialog->productunit = text(p, "defunit");
    dialog->process();
    dialog->exec();
}

// The menu test lets this run before buildpopup() has made the actions.
void tfrminventorymovingfo::updatelang()
{
    tdocframefo::updatelang();
    if (tpopupmenu1) {
        exim->setText(getlabel(QStringLiteral("lbl_exim2")));
        batchsn->setText(getlabel(QStringLiteral("lbl_inputbatchsn")));
        inventorybal->setText(getlabel(QStringLiteral("lbl_inventorybalance")));
        menuinputqty->setText(getlabel(QStringLiteral("lbl_inputqty")));
    }
}

// The frame's step goes first because the button copies the read-only state that it gives the
// account field, and because the wrapping switched off here for serial input must be the last
// word. The early return covers a call before the header is built.
void tfrminventorymovingfo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (!btnaccount)
        return;
    btnaccount->setEnabled(!waccountid->isReadOnly());
    // serials scanned one after another keep Return in their column
    if (batchsn && batchsn->isChecked())
        setrotatecol(wgrid, false);
    if (exim)
        exim->setEnabled(!readonly);
}

void tfrminventorymovingfo::bindheader()
{
    kit::SqlQuery *h = module_->sqlinventorymoving;
    // the number this new document drew goes back before another division is chosen
    wdivision->onbeforedropdown = [this] {
        module_->givebacknumber();
        lbfromdivision_->load();
        return true;
    };
    connect(btnaccount, &QToolButton::clicked, this, &tfrminventorymovingfo::findaccount);
    // Return in the empty account field opens the finder too
    waccountid->installEventFilter(this);
    h->AfterScroll = [this](kit::DataSet &) { showheader(); };
    h->AfterCancel = [this](kit::DataSet &) { approvaldone(); };
    // A handler already on AfterOpen is kept and run first, so this one adds to it instead of
    // replacing it. The field handlers are set at each opening, when the fields can be found.
    auto previous = h->AfterOpen;
    h->AfterOpen = [this, previous](kit::DataSet &ds) {
        if (previous)
            previous(ds);
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        // A refused division shows its reason, but the lists are reloaded either way so that they
        // match what the module now holds. The departement list depends on the division, and the
        // account box depends on whether the two divisions differ.
        if (kit::Field *f = on("fromdivision"))
            f->ondataentered = [this](kit::Field &fl) {
                if (module_->choosedivision(fl.asString()) == tdocentry::refused)
                    message(messagetext());
                lbfromdepartement_->load();
                lbfromdivision_->load();
                accountentered();
            };
        if (kit::Field *f = on("todivision"))
            f->ondataentered = [this](kit::Field &fl) {
                module_->choosetodivision(fl.asString());
                lbtodepartement_->load();
                accountentered();
            };
        // An empty number and the number the document already has are let through unchecked.
        // Typing "12" over "12" is therefore no duplicate, while "13" is looked up and turned down
        // if it exists.
        if (kit::Field *f = on(inventorymovingmode.family->idcolumn))
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
                const QString typed = v.toString().trimmed();
                if (!typed.isEmpty() && typed != fl.asString() && module_->numberexists(typed)) {
                    message(getstr(QStringLiteral("str_transidexists")));
                    accept = false;
                }
            };
        // An emptied account clears the name without a message; a number that isn't found is named
        // in one.
        if (kit::Field *f = on("accountid"))
            f->ondataentered = [this](kit::Field &fl) {
                bool found = false;
                const QString id = fl.asString();
                waccountname->setText(module_->accountname(id, &found));
                if (!id.isEmpty() && !found)
                    message(id + getstr(QStringLiteral("str_notfound")));
            };
        // The destination is checked when it is chosen and again when the
        // lines are reached (and at save); leaving its box unchanged says
        // nothing more.
        if (kit::Field *f = on("todepartement"))
            f->ondataentered = [this](kit::Field &) { departementsdiffer(); };
    };
}

// Does nothing unless the header is being edited. The finder starts from the current account, and
// its choice is put in through enterText(), the way of typed input, not as a plain field value.
void tfrminventorymovingfo::findaccount()
{
    kit::SqlQuery *hd = module_->sqlinventorymoving;
    tfrmfindmasterfo *finder = frmfindaccountfo();
    if (!finder || !hd->editing())
        return;
    QString id = text(hd, "accountid");
    if (finder->findmaster(id))
        hd->fieldByName(QStringLiteral("accountid"))->enterText(id);
}

// Sets the account box from the two divisions. An account already stored keeps the field enabled
// even within one division, so it can still be seen and cleared: with "100" stored there, the
// field is enabled, the finder button is not, and the name is filled but greyed.
void tfrminventorymovingfo::accountentered()
{
    // the cross-entry account is for moves between divisions
    const bool cross = module_->crossdivision();
    waccountid->setEnabled(cross || !text(module_->sqlinventorymoving, "accountid").isEmpty());
    btnaccount->setEnabled(cross && !waccountid->isReadOnly());
    waccountname->setEnabled(cross);
    const QString id = text(module_->sqlinventorymoving, "accountid");
    waccountname->setText(id.isEmpty() ? QString() : module_->accountname(id));
}

// True also means there is nothing to object to: the header is closed or not being edited, the
// divisions differ, or no source departement is chosen yet. Within one division, "A" to "A" gives
// the message, moves the focus to the destination and returns false; "A" to an empty box returns
// true.
bool tfrminventorymovingfo::departementsdiffer()
{
    kit::SqlQuery *h = module_->sqlinventorymoving;
    if (!h->active() || !h->editing() || module_->crossdivision())
        return true;
    const QString dep = text(h, "fromdepartement");
    if (dep.isEmpty() || dep != text(h, "todepartement"))
        return true;
    message(getstr(QStringLiteral("str_departementnotsame")));
    wtodepartement->setFocus();
    return false;
}

// Maps the field name the module's check reports to an editor. Quantity and unit lead to the grid
// as a whole, and a name not listed leaves the focus where it is.
void tfrminventorymovingfo::focusfield(const QString &field)
{
    const std::pair<const char *, QWidget *> fields[] = {
        {"id", wtransid},          {"fromdepartement", wdepartement}, {"todepartement", wtodepartement},
        {"accountid", waccountid}, {"qty", wgrid},                    {"unit", wgrid},
    };
    for (const auto &[name, w] : fields)
        if (field == L(name)) {
            w->setFocus();
            return;
        }
}

void tfrminventorymovingfo::bindlines()
{
    kit::SqlQuery *d = module_->sqlinventorymovingdetail;
    d->AfterPost = [this](kit::DataSet &ds) {
        lastproductid_ = text(&ds, "productid");
        showtotals();
    };
    d->AfterDelete = [this](kit::DataSet &) { showtotals(); };
    // The product lookup (and with it the picture) follows the current line.
    d->AfterScroll = [this](kit::DataSet &ds) {
        const QString code = text(&ds, "productid");
        // a serial scanned into a new line is one more of the line last gone to
        if (!ds.editing())
            lastproductid_ = code;
        kit::SqlQuery *p = module_->sqlfindproduct;
        if (ds.editing() || code.isEmpty() || (p->active() && p->paramValue(QStringLiteral("pid")).toString() == code))
            return;
        p->close();
        p->setParam(QStringLiteral("pid"), code);
        p->open();
    };
    auto previous = d->AfterOpen;
    d->AfterOpen = [this, previous](kit::DataSet &ds) {
        if (previous)
            previous(ds);
        if (kit::Field *f = ds.findField(QStringLiteral("productname")))
            f->setReadOnly(true);
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        if (kit::Field *f = on("productid")) {
            // Checks a product before it is stored. An unknown code is turned down, so the field
            // isn't given it; a declined repeat is accepted as an empty value; otherwise the
            // trimmed code is stored.
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                QString code = v.toString().trimmed();
                switch (module_->checkproduct(code)) {
                case tdocentry::notfound:
                    message(code + getstr(QStringLiteral("str_productnotfound")));
                    accept = false;
                    break;
                case tdocentry::refused:
                    // the product again on another line declined: the cell
                    // is emptied, and nothing more is said of it
                    v = QString();
                    declined_ = true;
                    break;
                default:
                    // The mark of a declined product lasts while the value stays empty, since the
                    // emptied cell may be set again before ondataentered reads it. A real code
                    // clears it, so a cell emptied later by the user is handled as usual.
                    declined_ = declined_ && code.isEmpty();
                    v = code;
                }
            };
            // while lines are imported, every product written is entered
            f->onchange = [this](kit::Field &fl) {
                // entering_ stops the handler from calling itself when entering the product writes
                // to this same field.
                if (!importing_ || entering_ || fl.asString().isEmpty())
                    return;
                entering_ = true;
                module_->enterproduct(fl.asString());
                entering_ = false;
            };
            // Runs once the value is in the field. The empty value left by a declined repeat ends
            // here; another code is entered, and what the module has to say about it is shown.
            f->ondataentered = [this](kit::Field &fl) {
                const QString code = fl.asString();
                if (code.isEmpty() && declined_)
                    return;
                if (module_->enterproduct(code) == tdocentry::notfound)
                    message(code + getstr(QStringLiteral("str_productnotfound")));
                else if (!module_->message().isEmpty())
                    message(messagetext());
            };
        }
        if (kit::Field *f = on(inventorymovingmode.family->qtycolumn))
            f->ondataentered = [this](kit::Field &fl) {
                module_->enterqty(fl.asFloat());
                if (module_->message().contains(QStringLiteral("str_qtyadjusted")))
                    message(getstr(QStringLiteral("str_qtyadjusted")));
            };
        // A change of unit can lead the module to adjust the quantity too, so the same notice is
        // looked for here as after typing a quantity.
        if (kit::Field *f = on("unit"))
            f->ondataentered = [this](kit::Field &fl) {
                module_->enterunit(fl.asString());
                if (module_->message().contains(QStringLiteral("str_qtyadjusted")))
                    message(getstr(QStringLiteral("str_qtyadjusted")));
            };
        if (kit::Field *f = on("snproduct")) {
            // The serial is tested before it is stored, so a duplicate is turned down here. The
            // later call, after storing, runs with the line's product filled in.
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                if (module_->entersn(v.toString()) == tdocentry::refused) {
                    message(getstr(QStringLiteral("str_duplicatesn")));
                    accept = false;
                }
            };
            // With "P1" as the last product, scanning "SN2" into an empty line sets productid to
            // "P1", enters that product, puts "SN2" back if the product changed it, and calls
            // entersn() again. With batch input on, the line is then posted and a new one opened;
            // if posting fails, the line stays open and no new one is added.
            f->ondataentered = [this](kit::Field &fl) {
                kit::DataSet *line = module_->sqlinventorymovingdetail;
                const QString sn = fl.asString();
                // a serial scanned into a new line is one more of the last product
                if (text(line, "productid").isEmpty() && !lastproductid_.isEmpty()) {
                    line->fieldByName(QStringLiteral("productid"))->setAsString(lastproductid_);
                    module_->enterproduct(lastproductid_);
                    // the serial scanned stays, whatever the product proposes
                    if (text(line, "snproduct") != sn)
                        line->fieldByName(QStringLiteral("snproduct"))->setValue(sn);
                }
                module_->entersn(sn); // its expiry date
                if (!batchsn->isChecked() || sn.isEmpty() || !module_->postline())
                    return;
                // batch input: the next serial goes into a new line, its
                // serial cell current once the cell's editor has closed, the
                // grid holding the focus for the scanner's next keys
                line->append();
                // A zero timer waits for the event loop, by which time the current key has been
                // dealt with. The grid is its context object, so the call is dropped if the grid
                // is destroyed first. The serial column is searched by name because its position
                // isn't fixed here.
                QTimer::singleShot(0, wgrid, [this] {
                    kit::DataSet *lines = module_->sqlinventorymovingdetail;
                    for (int c = 0; c < wgrid->columnCountDefined(); ++c)
                        if (wgrid->column(c).field == QLatin1String("snproduct"))
                            wgrid->setCurrentIndex(wgrid->gridmodel().index(lines->currentDisplayRow(), c));
                    wgrid->setFocus();
                });
            };
        }
        showtotals();
    };
}

// Watches two widgets: the account field for Return and the grid for gaining and losing the focus.
// Returning true swallows the event; the rest goes on to the frame.
bool tfrminventorymovingfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == waccountid && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && waccountid->text().trimmed().isEmpty() &&
            !waccountid->isReadOnly() && waccountid->isEnabled()) {
            findaccount();
            return true;
        }
    }
    if (watched != wgrid)
        return tdocframefo::eventFilter(watched, event);
    kit::SqlQuery *d = module_->sqlinventorymovingdetail;
    // True while the header is being edited and the lines can be changed; merely looking through
    // saved documents neither checks the locations nor posts a line.
    const bool entering = module_->sqlinventorymoving->active() && module_->sqlinventorymoving->editing() &&
                          d->active() && !d->readOnly() && wgrid->editable();
    // When both locations are the same, departementsdiffer() has already sent the focus to the
    // destination box, so the grid must not see this event and open a line.
    if (event->type() == QEvent::FocusIn && entering) {
        // the lines are for two different locations
        if (!departementsdiffer())
            return true; // the grid starts the first line itself once they differ
    }
    // Opening a cell editor also takes the focus from the grid, but the editor is a child of the
    // grid and does not count as leaving. If no widget has the focus, the line is posted as well.
    if (event->type() == QEvent::FocusOut && entering && d->editing() && !wgrid->isAncestorOf(QApplication::focusWidget()))
        module_->postline(); // leaving the grid posts the line, or drops it without a product
    return tdocframefo::eventFilter(watched, event);
}

QString tfrminventorymovingfo::itemcounttext() const { return QString::number(module_->itemcount()); }

QString tfrminventorymovingfo::qtytext() const { return kit::formatFloat(module_->totalqty(), L(qtyformat)); }

// Brings the lists, lines, account and totals in step with the current header row. It stays out
// while a document is edited or saved, or during a find, so that it doesn't disturb them.
void tfrminventorymovingfo::showheader()
{
    kit::SqlQuery *h = module_->sqlinventorymoving;
    if (scrolling_ || saving() || !h->active() || h->editing() || wbuttonsdetail->infind)
        return;
    // Opening the queries below may scroll the header and come back here; the flag turns such a
    // call away. The small struct lowers it on leaving the method, by an exception too.
    scrolling_ = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{scrolling_};
    if (!h->isEmpty()) {
        // the departement lists of the row's divisions
        for (auto [q, lb, field] : {std::tuple{module_->sqlfromdepartement, lbfromdepartement_, "fromdivision"},
                                    std::tuple{module_->sqltodepartement, lbtodepartement_, "todivision"}}) {
            // A departement list is reopened when its division differs from the one it was opened
            // for. Going from one document to another of the same division keeps the open list.
            const QString division = text(h, field);
            if (!q->active() || q->paramValue(QStringLiteral("pdivision")).toString() != division) {
                q->close();
                q->setParam(QStringLiteral("pdivision"), division);
                q->open();
                lb->load();
            }
        }
    }
    // These steps run for an empty header as well, so that the lines and totals are refreshed when
    // no document is left to show.
    module_->showdetail();
    accountentered();
    showtotals();
}

// The protocol's own steps

void tfrminventorymovingfo::documentstarted()
{
    lbfromdepartement_->load();
    lbtodepartement_->load();
    // The edit memo belongs to changes of a saved document, so it is closed for a new one.
    // editstarted() enables it when a saved document is edited, and aftersave() once the document
    // is stored.
    wmemoedit->setEnabled(false);
    accountentered();
}

void tfrminventorymovingfo::editstarted()
{
    wmemoedit->setEnabled(module_->editingsaved());
    accountentered();
}

// Returning false reports that the save must not go on. In the send mode the file is asked for
// before the module's check, and a cancelled dialog ends the attempt without a message.
bool tfrminventorymovingfo::checkbeforesave()
{
    if (mode()->sendsfile) {
        // the file of the send: chosen before anything is written
        QString name;
        // A choosefile function, when set, takes the place of the save dialog.
        if (choosefile)
            name = choosefile();
        else
            name = kit::savefilename(getcaption(QStringLiteral("cap_saveshipmentfile")),
                                     QStringLiteral("Zomrel inventory export (*.zie)"), QStringLiteral("zie"));
        if (name.trimmed().isEmpty())
            return false;
        // The ending is compared without regard to case: "move1" becomes "move1.zie", while
        // "MOVE1.ZIE" stays as it is.
        if (!name.endsWith(QLatin1String(".zie"), Qt::CaseInsensitive))
            name += QStringLiteral(".zie");
        module_->setshipmentfile(name);
    }
    // When the module refuses, the user sees the reason and is taken to the editor it concerns.
    if (!module_->checkbeforesave()) {
        message(messagetext());
        focusfield(module_->focusfield());
        return false;
    }
    showtotals();
    return true;
}

QString tfrminventorymovingfo::saveerror() const
{
    // a refusal of the save names its reason before the detail
    if (module_->message().value(0) == QLatin1String("str_rollbackmsg"))
        return module_->detail();
    return messagetext();
}

void tfrminventorymovingfo::recordsave(tqvdbbutton &bar)
{
    tdocframefo::recordsave(bar);
    // lastsaveok() is read after the frame's step, which does the saving and so decides the
    // answer.
    if (!lastsaveok())
        module_->discardshipment(); // a failed save leaves no file to import
    else
        wmemonew->setFocus();
}

void tfrminventorymovingfo::aftersave()
{
    // the frame's transaction has committed: the send's file is put in place
    if (mode()->sendsfile && !module_->publishshipment())
        message(getstr(QStringLiteral("str_cannotwritefile")) + QStringLiteral("\n") +
                module_->shipment().pendingname());
    makereadonly(true);
    // Comes after makereadonly(), which sets the state of the editors and could otherwise close
    // this one again.
    wmemoedit->setEnabled(true);
    // the saved document is the current row (not a list past its end)
    kit::SqlQuery *h = module_->sqlinventorymoving;
    if (h->active() && !h->isEmpty())
        h->gotoBookmark(h->bookmark());
    showtotals();
}

// Without a document it returns false and sets nothing. The variables take the texts shown in the
// four boxes, so the report gets the names the user sees and not the stored ids.
bool tfrminventorymovingfo::beforeprint(kelvo::TKelvo &report)
{
    if (module_->sqlinventorymoving->isEmpty())
        return false;
    auto set = [&report](const char *name, const QString &value) {
        report.setreportvariable(L(name), rules::EvalValue::text(value));
    };
    set("FromDivision", wdivision->currentText());
    set("ToDivision", wtodivision->currentText());
    set("FromDepartment", wdepartement->currentText());
    set("ToDepartment", wtodepartement->currentText());
    // the line's quantity through its product's unit chain
    setunitvariables(&report, module_->sqlinventorymovingdetail, module_->sqlfindproduct);
    return true;
}
