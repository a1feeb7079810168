/*
 * Builds the stock count window and connects it to a module that holds the data and does the
 * figuring, filling, saving and posting. Header, departement list and lines are separate datasets:
 * moving to another document reloads its details, choosing a departement shows that departement's
 * lines, and saving or deleting a line refreshes the totals. Posting uses the ordinary save path
 * with posting_ set, which makes the save call the module's post. A few flags keep dataset events
 * from answering moves the window itself caused. The free function at the end lets other code add
 * counted quantities to a document here.
 */
#include "inventory/frminventoryadjust.h"
#include "inventory/inventorywidgets.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/gridrotate.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/text/format.h"
#include "dataentry/inputqtyhook.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvolookupbuffers.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvodatasources.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Gives empty text for a closed dataset, an unknown field or a null value. A dataset without rows
// is still read while it is editing, because the row being typed is not stored yet.
QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

// The order matters beyond the display: updatelang lays its bands over columns 0 to 9, 10 to 11
// and 12 to 13, and buildlines sets the widths of columns 1 and 8. The quantity and value titles
// occur twice, and the bands tell the incoming pair from the outgoing one.
const std::vector<tdoclinecolumn> linecolumns = {
    {"productid", kit::GridColumnKind::Button, "str_id"},
    {"productname", kit::GridColumnKind::Text, "str_name"},
    {"snproduct", kit::GridColumnKind::Text, "str_serialnumber"},
    {"expireddate", kit::GridColumnKind::Date, "str_expireddate"},
    {"recorded", kit::GridColumnKind::Real, "str_recorderqty"},
    {"defunit", kit::GridColumnKind::Text, "str_defaultunit"},
    {"physical", kit::GridColumnKind::Real, "str_physicalqty"},
    {"unit", kit::GridColumnKind::Lookup, "str_unit"},
    {"cogs", kit::GridColumnKind::Real, "str_cogs"},
    {"memo", kit::GridColumnKind::Text, "str_memo"},
    {"inqty", kit::GridColumnKind::Real, "str_quantity"},
    {"invalue", kit::GridColumnKind::Real, "str_value"},
    {"outqty", kit::GridColumnKind::Real, "str_quantity"},
    {"outvalue", kit::GridColumnKind::Real, "str_value"},
};

} // namespace

// The module comes first because build() binds the widgets to its datasets. The lists are loaded
// and the documents opened last, once the event handlers are in place, so the first document
// already passes through them.
tfrminventoryadjustfo::tfrminventoryadjustfo(QWidget *parent) : tdocframefo(parent)
{
    module_ = std::make_unique<tinventoryadjustmodule>(connection(), transaction(), doccontext(true), this);
    setmodule(*module_, module_->sqlinventoryadjustcount);
    wbuttonsdetail->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_cancel,
                                       dbb_save, dbb_delete, dbb_find, dbb_filter, dbb_refresh, dbb_close});
    build();
    updatelang();
    applyframeoptions();
    // The window starts locked; it is also locked again after a save.
    makereadonly(true);
    if (connection() && connection()->connected()) {
        module_->openlists(getstr(QStringLiteral("str_all")));
        lbdivision_->load();
        wproductgroup->clear();
        kit::SqlQuery *g = module_->sqlproductgroup;
        // The name is what the user sees, the id is kept as the item's data and read from there by
        // the fill.
        for (g->first(); !g->eof(); g->next())
            wproductgroup->addItem(text(g, "name"), text(g, "id"));
        wbuttonsdetail->doopenrecordset();
    }
}

// The body of a destructor runs before the child widgets are deleted, so the layout can still be
// read from them here.
tfrminventoryadjustfo::~tfrminventoryadjustfo() { tstatfile1->writeBeforeDestroy(); }

// Puts the window together in a fixed order: buildlines creates the line bar and the grid that are
// placed right after it, and the binding steps at the end need the finished widgets.
void tfrminventoryadjustfo::build()
{
    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter3"));
    body->addWidget(buildheader());
    buildlines();
    auto *lines = new QWidget(body);
    auto *lv = new QVBoxLayout(lines);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(tqvdbbutton1);
    lv->addWidget(wgrid, 1);
    // Makes a function that reads one member of the totals. It asks the module each time it is
    // called, so the bar shows the current figure and not the one from the time of building.
    auto shown = [this](double tadjusttotals::*v) {
        return [this, v] {
            const auto &format = module_->context().formatreal;
            const double x = module_->totals().*v;
            // Without a format from the context, 1234.5 appears as 1,234.50.
            return format ? format(x) : kit::formatFloat(x, QStringLiteral("#,##0.00"));
        };
    };
    lv->addWidget(totalsbar(lines,
                            {{"wamtitem", [this] { return QString::number(module_->totals().count); }},
                             {"wamtrecorded", shown(&tadjusttotals::recorded)},
                             {"wamtphysical", shown(&tadjusttotals::physical)},
                             {"wamtin", shown(&tadjusttotals::inqty)},
                             {"wamtinvalue", shown(&tadjusttotals::invalue)},
                             {"wamtout", shown(&tadjusttotals::outqty)},
                             {"wamtoutvalue", shown(&tadjusttotals::outvalue)}},
                            false));
    // The names must equal those given to totalsbar above, since the labels are fetched by name.
    wamtitem = totalline("wamtitem");
    wamtrecorded = totalline("wamtrecorded");
    wamtphysical = totalline("wamtphysical");
    wamtin = totalline("wamtin");
    wamtinvalue = totalline("wamtinvalue");
    wamtout = totalline("wamtout");
    wamtoutvalue = totalline("wamtoutvalue");
    body->addWidget(lines);
    body->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    tstatfile1->keep(body);
    tstatfile1->keep(wgrid);
    wpicture = addpicture(module_->sqlfindproduct, QStringLiteral("image"), true);
    bindheader();
    bindlines();
    buildprint();
}

// Creates the header editors, the departement list and the buttons. Column names that depend on
// the document kind come from the family, so id, date and time are not spelled out here.
QWidget *tfrminventoryadjustfo::buildheader()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(4, 4, 4, 4);
    auto label = [this, w](const char *name, const char *key) { return textlabel(w, name, key); };
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(module_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    const tdocfamily &f = *inventoryadjustmode.family;
    wdivision = headereditor<kit::DbLookupCombo>(w, "wdivision", QStringLiteral("division"),
                                                 QLatin1String(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    presetdivision(wdivision, "division");
    wtransid = headereditor<kit::DbLineEdit>(w, "wtransid", L(f.idcolumn), moderightid(inventoryadjustmode.rights.autonumber));
    wdate = headereditor<kit::DbDateEdit>(w, "wdate", L(f.datecolumn), QLatin1String(docright::datelocked));
    wtime = headereditor<kit::DbLineEdit>(w, "wtime", L(f.timecolumn), QLatin1String(docright::datelocked));
    refuseemptytime(wtime);
    wmemonew = headereditor<kit::DbLineEdit>(w, "wmemonew", QStringLiteral("memo"));
    wmemoedit = headereditor<kit::DbLineEdit>(w, "wmemoedit", QStringLiteral("memoedit"));
    wposted = new kit::DbCheckBox(w);
    wposted->setObjectName(QStringLiteral("wposted"));
    wposted->setField(module_->sqlinventoryadjust, QStringLiteral("posted"));
    // The mark only reports the state of the document; it is set by posting, not by a click.
    wposted->setEnabled(false);

    auto *account = new QWidget(w);
    auto *ah = new QHBoxLayout(account);
    ah->setContentsMargins(0, 0, 0, 0);
    ah->setSpacing(1);
    // A plain editor, not bound to a field. Its text reaches the module through setcontra before a
    // save, and showheader fills it again from the saved document.
    waccountid = new QLineEdit(account);
    waccountid->setObjectName(QStringLiteral("waccountid"));
    follow(waccountid);
    btnaccount = new QToolButton(account);
    btnaccount->setObjectName(QStringLiteral("btnaccount"));
    btnaccount->setText(QStringLiteral("..."));
    btnaccount->setFocusPolicy(Qt::NoFocus);
    waccountname = new QLineEdit(account);
    waccountname->setObjectName(QStringLiteral("waccountname"));
    waccountname->setReadOnly(true);
    waccountname->setFocusPolicy(Qt::NoFocus);
    ah->addWidget(waccountid);
    ah->addWidget(btnaccount);
    ah->addWidget(waccountname, 1);

    wproductgroup = new QComboBox(w);
    wproductgroup->setObjectName(QStringLiteral("wproductgroup"));
    auto button = [w](const char *name) {
        auto *b = new QPushButton(w);
        b->setObjectName(L(name));
        return b;
    };
    btnpost = button("btnpost");
    btnfill = button("btnfill");
    btnprintform = button("btnprintform");
    btnprintresult = button("btnprintresult");

    wdepartement = new kit::DbGrid(w);
    wdepartement->setObjectName(QStringLiteral("wdepartement"));
    kit::GridColumn id, name;
    id.field = QStringLiteral("id");
    name.field = QStringLiteral("name");
    wdepartement->setDataSet(module_->sqldepartement, {id, name});
    // The list serves to choose a departement: its current row decides which lines are shown, and
    // its cells cannot be typed into.
    wdepartement->setEditable(false);
    wdepartement->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wdepartement->horizontalHeader()->setStretchLastSection(true);
    wdepartement->setMinimumWidth(220);

    g->addWidget(label("lbldivision", "lbl_division"), 0, 0);
    g->addWidget(wdivision, 0, 1);
    g->addWidget(label("lbltransid", "lbl_transid"), 1, 0);
    g->addWidget(wtransid, 1, 1);
    g->addWidget(label("lbldate", "lbl_date"), 2, 0);
    g->addWidget(wdate, 2, 1);
    g->addWidget(label("lbltime", "lbl_time"), 3, 0);
    g->addWidget(wtime, 3, 1);
    g->addWidget(label("lblmemo", "lbl_memo"), 0, 2);
    g->addWidget(wmemonew, 0, 3);
    g->addWidget(label("lblmemoedit", "lbl_memoedit"), 1, 2);
    g->addWidget(wmemoedit, 1, 3);
    g->addWidget(label("lblbalanceaccount", "lbl_balanceaccount"), 2, 2);
    g->addWidget(account, 2, 3);
    g->addWidget(wposted, 3, 3);
    g->addWidget(label("lbldepartement", "lbl_departement"), 0, 4);
    g->addWidget(wdepartement, 1, 4, 3, 1);
    g->addWidget(label("lblproductgroup", "lbl_productgroup"), 4, 0);
    g->addWidget(wproductgroup, 4, 1);
    auto *buttons = new QWidget(w);
    auto *bh = new QHBoxLayout(buttons);
    bh->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {btnfill, btnpost, btnprintform, btnprintresult})
        bh->addWidget(b);
    g->addWidget(buttons, 4, 2, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 2);

    connect(btnpost, &QPushButton::clicked, this, &tfrminventoryadjustfo::btnpost_onexecute);
    connect(btnfill, &QPushButton::clicked, this, &tfrminventoryadjustfo::btnfill_onexecute);
    connect(btnprintform, &QPushButton::clicked, this, &tfrminventoryadjustfo::btnprintform_onexecute);
    connect(btnprintresult, &QPushButton::clicked, this, &tfrminventoryadjustfo::btnprintresult_onexecute);
    connect(waccountid, &QLineEdit::editingFinished, this, &tfrminventoryadjustfo::waccountid_ondataentered);
    // Shared by the button and the Return key. A read-only editor is left alone, so a locked
    // document keeps its account.
    auto findaccount = [this] {
        if (waccountid->isReadOnly())
            return;
        if (tfrmfindmasterfo *f = frmfindaccountfo()) {
            QString id = waccountid->text();
            if (f->findmaster(id)) {
                waccountid->setText(id);
                // Setting the text from code does not emit editingFinished, so the name has to be
                // looked up by an explicit call.
                waccountid_ondataentered();
            }
        }
    };
    connect(btnaccount, &QToolButton::clicked, this, findaccount);
    // Return in the empty editor opens the finder too.
    connect(waccountid, &QLineEdit::returnPressed, this, [this, findaccount] {
        if (waccountid->text().isEmpty())
            findaccount();
    });
    return w;
}

// Creates the line bar, the grid and the grid's menu; build() then places the first two in the
// window.
void tfrminventoryadjustfo::buildlines()
{
    tqvdbbutton1 = makelinebar(QStringLiteral("tqvdbbutton1"));
    tqvdbbutton1->setorientation(dbtHorizontal);
    tqvdbbutton1->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_cancel,
                                     dbb_save, dbb_delete, dbb_find, dbb_refresh, dbb_exportimport});
    tqvdbbutton1->setdbbuttonoptions(tqvdbbutton1->dbbuttonoptions() | dbo(dbo_confirmdelete));
    tqvdbbutton1->setdatasource(module_->sqlinventoryadjustdetail);
    // An imported line is looked up and figured as a typed one.
    tqvdbbutton1->events_exportimport_onafterrowimport = [this](tqvdbbutton &) {
        kit::SqlQuery *d = module_->sqlinventoryadjustdetail;
        const QString code = text(d, "productid");
        // A row without a product code is left as the import made it.
        if (code.isEmpty())
            return;
        // The product look-up and the figuring write into the line, which must be in edit state
        // for that.
        if (!d->editing())
            d->edit();
        // a code not found is named by the save
        module_->enterproduct(code);
        // Figured after the product is entered, and before the line is stored, so the stored line
        // holds the results.
        module_->calculate();
        module_->postline();
    };
    // A new line is typed into at once: its first cell takes the keyboard.
    tqvdbbutton1->events_new_onafterexecute = [this](tqvdbbutton &) { wgrid->focusFirstColumn(); };

    // the counted quantity and the cost are never negative
    const QString qty = L(inventoryadjustmode.family->qtycolumn);
    // The limits are set column by column in the callback: the counted quantity and the cost
    // accept 0 to 1e15, the others keep what they have.
    wgrid = linegrid(
        this, module_->sqlinventoryadjustdetail, linecolumns, module_->sqlfindproduct,
        [qty](kit::GridColumn &g) {
            if (g.field == qty || g.field == QLatin1String("cogs")) {
                g.minvalue = 0;
                g.maxvalue = 1e15;
            }
        },
        false);
    wgrid->horizontalHeader()->setStretchLastSection(false);
    wgrid->setColumnWidth(1, 200);
    wgrid->setColumnWidth(8, 130); // the cost's title is long

    tpopupmenu1 = new QMenu(this);
    menuinputqty = new QAction(tpopupmenu1);
    menuinputqty->setObjectName(QStringLiteral("menuinputqty"));
    menuinputqty->setShortcut(QKeySequence(Qt::Key_F10));
    // F10 works while the keyboard focus is in the grid or one of its children, and not in the
    // rest of the window. For this the action must be added to the grid as well as to the menu.
    menuinputqty->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(menuinputqty, &QAction::triggered, this, &tfrminventoryadjustfo::mnuinputqty_onexecute);
    tpopupmenu1->addAction(menuinputqty);
    wgrid->addAction(menuinputqty);
    gridshortcutfirst(wgrid, menuinputqty); // F10 wins in the grid should a key be set twice
    wgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt reports this position relative to the viewport of a scrolling widget, so it is the
    // viewport that maps it to the screen.
    connect(wgrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { tpopupmenu1->popup(wgrid->viewport()->mapToGlobal(p)); });
    postlinewhenleaving(wgrid, module_->sqlinventoryadjustdetail);
}

// Offers the datasets to the reports under fixed names. Company and user come from the options
// window and are null without it.
void tfrminventoryadjustfo::buildprint()
{
    buildreports({
        {"dsInventoryAdjust", module_->sqlinventoryadjust},
        {"dsInventoryAdjustDetail", module_->sqlinventoryadjustdetail},
        {"dsDivision", module_->sqldivision},
        {"dsDepartement", module_->sqldepartement},
        {"dsProduct", module_->sqlfindproduct},
        {"dsProductGroup", module_->sqlproductgroup},
        {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
        {"dsUser", frmoptionsfo ? frmoptionsfo->sqluser : nullptr},
    });
    // Report 0 is printed by the count form button, report 1 by the result button.
    TKelvo1 = report(0);
    TKelvo2 = report(1);
    // The count sheet's actions follow the user's rights; the result keeps all.
    TKelvo2->ReportAction = kelvo::ra_all;
}

// Sets the texts in the current language. The tests for btnpost and wgrid allow a call before
// those widgets are built.
void tfrminventoryadjustfo::updatelang()
{
    tdocframefo::updatelang();
    if (btnpost) {
        btnpost->setText(getlabel(QStringLiteral("lbl_postadjust")));
        btnfill->setText(getlabel(QStringLiteral("lbl_fillfromdept")));
        btnprintform->setText(getlabel(QStringLiteral("lbl_printform")));
        btnprintresult->setText(getlabel(QStringLiteral("lbl_printresult")));
        menuinputqty->setText(getlabel(QStringLiteral("lbl_inputqty")));
        wposted->setText(getstr(QStringLiteral("str_posted")));
    }
    if (!wgrid)
        return;
    // Each band gives a title, its first column and the number of columns. The first covers 0 to
    // 9, productid to memo; the next two cover the incoming and the outgoing pair.
    wgrid->setColumnBands({{getstr(QStringLiteral("str_general")), 0, 10},
                           {getstr(QStringLiteral("str_plus")), 10, 2},
                           {getstr(QStringLiteral("str_minus")), 12, 2}});
    wdepartement->setColumnHeader(0, getstr(QStringLiteral("str_id")));
    wdepartement->setColumnHeader(1, getstr(QStringLiteral("str_departement")));
}

// Extends the base's switch to the window's own controls. Filling, posting and both print buttons
// are available only while the document is open for editing, like the line bar.
void tfrminventoryadjustfo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (!btnaccount)
        return;
    btnaccount->setEnabled(!readonly);
    for (QPushButton *b : {btnpost, btnfill, btnprintform, btnprintresult})
        b->setEnabled(!readonly);
    tqvdbbutton1->setEnabled(!readonly);
}

// Attaches the reactions to header events. Field handlers are set after every opening, because the
// fields are looked up in the open dataset.
void tfrminventoryadjustfo::bindheader()
{
    kit::SqlQuery *h = module_->sqlinventoryadjust;
    h->AfterScroll = [this](kit::DataSet &) { showheader(); };
    h->AfterCancel = [this](kit::DataSet &) { approvaldone(); };
    h->AfterOpen = [this](kit::DataSet &ds) {
        if (kit::Field *f = ds.findField(QStringLiteral("division")))
            f->ondataentered = [this](kit::Field &fl) {
                if (fl.asString().isEmpty())
                    return;
                // If the module refuses the division its message is shown; the division list and
                // the totals are refreshed in either case.
                if (!module_->choosedivision(fl.asString()))
                    message(module_->message());
                lbdivision_->load();
                showtotals();
            };
        if (kit::Field *f = ds.findField(L(inventoryadjustmode.family->idcolumn))) {
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
                const QString typed = v.toString().trimmed();
                // Refuses a number that another document has. The document's own current number is
                // not checked, since it would be found as existing. An empty number passes here
                // and is stopped by checkbeforesave.
                if (!typed.isEmpty() && typed != fl.asString() && module_->numberexists(typed)) {
                    message(getstr(QStringLiteral("str_transidexists")));
                    accept = false;
                }
            };
            f->ondataentered = [this](kit::Field &) {
                // the lines take the number at the save
                showtotals();
            };
        }
    };
    // Another departement chosen: its lines are shown.
    module_->sqldepartement->AfterScroll = [this](kit::DataSet &ds) {
        // Two cases are ignored: moves that come from choosedepartement itself, which would start
        // this handler again, and moves made while showheader loads a document, which shows its
        // totals itself at the end.
        if (followingdep_ || scrolling_)
            return;
        followingdep_ = true;
        module_->choosedepartement(text(&ds, "id"));
        followingdep_ = false;
        showtotals();
    };
}

// Adds the window's reactions to those the module has already set on the lines. The earlier
// handler runs first, so the totals are shown after the module has done its own work.
void tfrminventoryadjustfo::bindlines()
{
    kit::SqlQuery *d = module_->sqlinventoryadjustdetail;
    auto afterpost = d->AfterPost;
    d->AfterPost = [this, afterpost](kit::DataSet &ds) {
        if (afterpost)
            afterpost(ds);
        showtotals();
    };
    auto afterdelete = d->AfterDelete;
    d->AfterDelete = [this, afterdelete](kit::DataSet &ds) {
        if (afterdelete)
            afterdelete(ds);
        showtotals();
    };
    // Moving between lines: the product lookup (and the unit list) follow
    // the current line, unless the point-of-sale posting is positioning.
    d->AfterScroll = [this](kit::DataSet &ds) {
        if (fedbyposting || ds.editing())
            return;
        const QString code = text(&ds, "productid");
        kit::SqlQuery *p = module_->sqlfindproduct;
        // The look-up runs again only when it is closed or holds another product, so moving
        // between lines of the same product costs no query. A line without a code leaves the
        // previous product in place.
        if (!code.isEmpty() && (!p->active() || p->paramValue(QStringLiteral("pid")).toString() != code)) {
            p->close();
            p->setParam(QStringLiteral("pid"), code);
            p->open();
        }
    };
}

// Loads the details of the current document. It does nothing while the header is being edited,
// during a search, or when called from within its own loading, so typed data is not replaced.
void tfrminventoryadjustfo::showheader()
{
    kit::SqlQuery *h = module_->sqlinventoryadjust;
    if (scrolling_ || !h->active() || h->editing() || wbuttonsdetail->infind)
        return;
    // The flag covers showdetail, whose moves in the departement list would otherwise be taken for
    // a choice by the user.
    scrolling_ = true;
    module_->showdetail();
    scrolling_ = false;
    // A saved document shows its contra account.
    waccountid->setText(module_->savedcontra());
    // The text was set by code, so the account's name is fetched by hand.
    waccountid_ondataentered();
    showtotals();
}

// Shows the name that belongs to the typed account id. The old name is cleared first, so an empty
// or unknown id does not stand beside the name of another account.
void tfrminventoryadjustfo::waccountid_ondataentered()
{
    const QString id = waccountid->text().trimmed();
    waccountname->clear();
    if (id.isEmpty() || !connection() || !connection()->connected())
        return;
    kit::SqlQuery q(QStringLiteral("sqlfindaccount"), connection(), transaction());
    q.setSql(QStringLiteral("select * from account where id=:pid"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    if (q.isEmpty()) {
        // The message appears while the account can be typed. Browsing through locked documents
        // stays quiet even if an account no longer exists.
        if (!waccountid->isReadOnly())
            message(id + getstr(QStringLiteral("str_notfound")));
        return;
    }
    waccountname->setText(text(&q, "name"));
}

// The protocol's own steps

void tfrminventoryadjustfo::documentstarted()
{
    // A new document starts without the account of the one shown before.
    waccountid->clear();
    waccountname->clear();
}

void tfrminventoryadjustfo::editstarted()
{
    // An account already shown in the editor is kept; the module's value fills it only when it is
    // empty.
    if (waccountid->text().isEmpty())
        waccountid->setText(module_->contra());
}

void tfrminventoryadjustfo::cancelled()
{
    // a document left after a failed save goes back to what the database holds
    kit::SqlQuery *h = module_->sqlinventoryadjust;
    h->cancelUpdates();
    // Dropping the pending changes can leave the cursor behind the last row, where no document is
    // current; it then goes to the last one.
    if (h->active() && !h->isEmpty() && h->eof())
        h->last();
}

// Opening the documents again takes the deleted one out of the list.
void tfrminventoryadjustfo::documentdeleted() { wbuttonsdetail->doopenrecordset(); }

// Finishes the line being typed, then tests what a document needs: a number and, if it is being
// posted or is already posted, a contra account. False means the save must not go on, and the user
// has been told why.
bool tfrminventoryadjustfo::checkbeforesave()
{
    kit::SqlQuery *d = module_->sqlinventoryadjustdetail;
    if (d->active() && d->editing())
        module_->postline(); // a line without product is dropped
    if (text(module_->sqlinventoryadjust, "id").isEmpty()) {
        message(getstr(QStringLiteral("str_transid")) + u' ' + getstr(QStringLiteral("str_notblank")));
        return false;
    }
    // Handed over before the test below, which reads the account back from the module.
    module_->setcontra(waccountid->text().trimmed());
    if ((posting_ || module_->posted()) && module_->contra().isEmpty()) {
        // a posted document is saved only with its bookings
        message(getstr(QStringLiteral("str_acccontranotempty")));
        waccountid->setFocus();
        return false;
    }
    return true;
}

// The one place where posting and saving part: btnpost_onexecute sets posting_ around the save,
// and without it the document is only saved.
bool tfrminventoryadjustfo::savedocument()
{
    return posting_ ? module_->post(waccountid->text()) : module_->save();
}

// The module leaves a text key in message() and the details in error(). With no key, or with the
// general rollback key, the details are shown alone; with another key its translated text goes in
// front.
QString tfrminventoryadjustfo::saveerror() const
{
    const QString &key = module_->message();
    if (key.isEmpty() || key == QLatin1String("str_rollbackmsg"))
        return module_->error();
    return getstr(key) + QLatin1Char(' ') + module_->error();
}

// Locked first, then shown again from the module; showheader would return at once if the header
// were still being edited.
void tfrminventoryadjustfo::aftersave()
{
    makereadonly(true);
    showheader();
}

// Posts in steps that can each end the attempt: the account must be filled in, uncounted lines
// must be confirmed, and the document must be in edit state. After that it runs the normal save
// with posting_ set.
void tfrminventoryadjustfo::btnpost_onexecute()
{
    if (waccountid->text().trimmed().isEmpty()) {
        showmessagesound(getstr(QStringLiteral("str_acccontranotempty")), {}, 1);
        waccountid->setFocus();
        return;
    }
    // Lines the fill added and nobody counted would write their stock off.
    if (module_->sqlinventoryadjustdetail->active() && module_->sqlinventoryadjustdetail->editing())
        module_->postline();
    // The line being typed was stored just before, so a quantity entered in it is taken into
    // account here.
    if (const auto u = module_->untypedlines(); u.lines > 0) {
        const auto &format = module_->context().formatreal;
        const QString value = format ? format(u.value) : kit::formatFloat(u.value, QStringLiteral("#,##0.00"));
        // The text receives the number of lines first and their value second. The preset answer is
        // No, so closing in haste writes nothing off.
        if (!askyesnosound(getstr(QStringLiteral("str_writeoffuntyped")).arg(u.lines).arg(value),
                           getcaption(QStringLiteral("cap_warning")), QMessageBox::No))
            return;
    }
    kit::SqlQuery *h = module_->sqlinventoryadjust;
    if (!h->editing())
        wbuttonsdetail->doedit();
    // The edit may not have started, for instance when it was refused; nothing is posted then.
    if (!h->editing())
        return;
    // Set only for the duration of this save, as checkbeforesave and savedocument read it. Left
    // on, the next ordinary save would post the document.
    posting_ = true;
    wbuttonsdetail->dosave();
    posting_ = false;
}

// Fills the lines from the stock of the chosen product group. The question about existing lines
// comes up only if the fill would add something and the departement already has lines. Answering
// No does not stop the fill: it runs with replace off.
void tfrminventoryadjustfo::btnfill_onexecute()
{
    const QString group = wproductgroup->currentData().toString();
    bool replace = false;
    if (module_->fillcount(group) > 0 && module_->departementhaslines())
        replace = askyesnosound(getstr(QStringLiteral("str_emptyexistingrecord")),
                                getcaption(QStringLiteral("cap_warning")), QMessageBox::No);
    module_->fill(group, replace);
    showtotals();
}

// Stores the line still being typed, so that the printed sheet contains it.
bool tfrminventoryadjustfo::beforeprint(kelvo::TKelvo &)
{
    kit::SqlQuery *d = module_->sqlinventoryadjustdetail;
    if (d->active() && d->editing())
        module_->postline();
    return true;
}

void tfrminventoryadjustfo::btnprintform_onexecute() { printdocument(TKelvo1); }
void tfrminventoryadjustfo::btnprintresult_onexecute() { printdocument(TKelvo2); }

// The counted quantity of the current line from the keypad.
void tfrminventoryadjustfo::mnuinputqty_onexecute()
{
    // makereadonly switches buttons and the line bar but not this menu action, so the state is
    // tested here.
    if (!readonly())
        inputlineqty(module_->sqlinventoryadjustdetail, QStringLiteral("productid"), QStringLiteral("physical"),
                     [this] { showtotals(); });
}

// Adds one counted product for a caller outside the window and reports whether the module took it.
// A document already being entered is used again: two calls in a row put two products into one
// document, and the division and moment of the second call are not applied to it.
bool tfrminventoryadjustfo::feedmissing(const QString &division, const QString &departement,
                                        const QString &productid, const QString &defunit, double qty,
                                        const QDateTime &at, bool replace)
{
    // Resets the flag on every way out, including the early returns, so the product look-up
    // follows the lines again afterwards.
    struct Fed {
        bool &flag;
        ~Fed() { flag = false; }
    } fed{fedbyposting};
    fedbyposting = true;
    kit::SqlQuery *h = module_->sqlinventoryadjust;
    // A saved document being edited is another count, of its own date: its
    // edit ends as the bar's cancel ends it, and a new document takes the
    // quantities.
    if (h->state() == kit::DataSetState::Edit) {
        wbuttonsdetail->docancel();
        // If the edit is still open after the cancel, it is left alone and the caller gets false.
        if (h->editing())
            return false;
    }
    if (h->state() != kit::DataSetState::Insert) {
        wbuttonsdetail->donew();
        if (h->state() != kit::DataSetState::Insert)
            return false;
        // written into the field: no number is drawn for it
        h->fieldByName(QStringLiteral("division"))->setValue(division);
        // The division was written directly, so the details are loaded here before the quantity is
        // added.
        module_->showdetail();
        // the document's moment is the caller's to set
        for (QWidget *w : std::initializer_list<QWidget *>{wdate, wtime})
            w->setEnabled(true);
        wtime->setReadOnly(false);
        // before the sales it brings the stock in for
        if (at.isValid()) {
            h->fieldByName(QString::fromLatin1(module_->family().datecolumn))->setValue(at.date());
            h->fieldByName(QString::fromLatin1(module_->family().timecolumn))->setValue(at.time());
        }
    }
    const bool ok = module_->addcounted(productid, departement, defunit, qty, replace);
    showtotals();
    return ok;
}

// The entry point for other windows: it shows the count window, creating it through the given
// function when needed, and passes the quantity on. It returns false without a main window, or
// when the window variable holds no count window afterwards.
bool feedinventoryadjust(const QString &division, const QString &departement, const QString &productid,
                         const QString &defunit, double qty, const QDateTime &at, bool replace)
{
    if (!mainfo)
        return false;
    twindowvar &var = windowvariable(QStringLiteral("frminventoryadjustfo"));
    mainfo->showmdichild([] { return new tfrminventoryadjustfo(); }, var);
    auto *w = qobject_cast<tfrminventoryadjustfo *>(var.data());
    return w && w->feedmissing(division, departement, productid, defunit, qty, at, replace);
}
