#include "inventory/frminventoryadjust.h"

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
#include "kit/format.h"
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

QVariant companyvalue(const char *column)
{
    return frmoptionsfo ? frmoptionsfo->companyvalue(L(column)) : QVariant();
}

// What the adjustment module needs of the program: rights, questions,
// messages, formats, units and the company's switches.
tdoccontext makecontext()
{
    tdoccontext c;
    if (!frmoptionsfo)
        return c;
    c.userid = frmoptionsfo->currentuserid();
    c.right = [](const QString &id) { return frmoptionsfo ? frmoptionsfo->getuserconfig(id) : QVariant(); };
    c.ask = [](const QString &key) {
        return askyesnosound(getstr(key), getcaption(QStringLiteral("cap_warning")), QMessageBox::No, 0);
    };
    c.tell = [](const QString &key, const QString &detail) {
        // a code and its text (" : product not found."), or a text and what it is about
        const QString t = getstr(key);
        showmessagesound(key == QLatin1String("str_productnotfound") ? detail + t : t + u' ' + detail, {}, 1);
    };
    c.formatreal = [](double v) { return kit::formatFloat(v, displayrealformat()); };
    c.productsql = frmoptionsfo->documentproductsql(true);
    c.units = frmoptionsfo->units();
    c.currentdate = companyvalue("currentdate").toDate();
    c.usesnproduct = companyvalue("usesnproduct").toInt() != 0;
    c.salesordertoinventory = companyvalue("salesordertoinventory").toInt() != 0;
    c.protectbeforepurchase = companyvalue("protectbeforepurchase").toInt() != 0;
    c.generallog = companyvalue("general_log").toInt() != 0;
    return c;
}

struct tlinecolumn {
    const char *field, *titlekey;
    kit::GridColumnKind kind;
};

const tlinecolumn linecolumns[] = {
    {"productid", "str_id", kit::GridColumnKind::Button},
    {"productname", "str_name", kit::GridColumnKind::Text},
    {"snproduct", "str_serialnumber", kit::GridColumnKind::Text},
    {"expireddate", "str_expireddate", kit::GridColumnKind::Date},
    {"recorded", "str_recorderqty", kit::GridColumnKind::Real},
    {"defunit", "str_defaultunit", kit::GridColumnKind::Text},
    {"physical", "str_physicalqty", kit::GridColumnKind::Real},
    {"unit", "str_unit", kit::GridColumnKind::Lookup},
    {"cogs", "str_cogs", kit::GridColumnKind::Real},
    {"memo", "str_memo", kit::GridColumnKind::Text},
    {"inqty", "str_quantity", kit::GridColumnKind::Real},
    {"invalue", "str_value", kit::GridColumnKind::Real},
    {"outqty", "str_quantity", kit::GridColumnKind::Real},
    {"outvalue", "str_value", kit::GridColumnKind::Real},
};

} // namespace

tfrminventoryadjustfo::tfrminventoryadjustfo(QWidget *parent) : tdocframefo(parent)
{
    setmode(inventoryadjustmode);
    module_ = std::make_unique<tinventoryadjustmodule>(connection(), transaction(), makecontext(), this);
    setheader(module_->sqlinventoryadjustcount, module_->sqlinventoryadjust);
    wbuttonsdetail->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_cancel,
                                       dbb_save, dbb_delete, dbb_find, dbb_filter, dbb_refresh, dbb_close});
    build();
    updatelang();
    applyframeoptions();
    setreportfiles();
    makereadonly(true);
    if (connection() && connection()->connected()) {
        module_->openlists(getstr(QStringLiteral("str_all")));
        lbdivision_->load();
        wproductgroup->clear();
        kit::SqlQuery *g = module_->sqlproductgroup;
        for (g->first(); !g->eof(); g->next())
            wproductgroup->addItem(text(g, "name"), text(g, "id"));
        wbuttonsdetail->doopenrecordset();
    }
}

tfrminventoryadjustfo::~tfrminventoryadjustfo() { tstatfile1->writeBeforeDestroy(); }

void tfrminventoryadjustfo::message(const QString &t) { showmessagesound(t, {}, 1); }

void tfrminventoryadjustfo::build()
{
    sqlunits_ = new kit::DataSet(QStringLiteral("sqlunits"), this);
    sqlunits_->addField(QStringLiteral("unit"), kit::FieldType::String, 10);
    sqlunits_->addField(QStringLiteral("description"), kit::FieldType::String, 100);
    sqlunits_->open();

    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter3"));
    body->addWidget(buildheader());
    buildlines();
    auto *lines = new QWidget(body);
    auto *lv = new QVBoxLayout(lines);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(tqvdbbutton1);
    lv->addWidget(wgrid, 1);
    auto *footer = new QWidget(lines);
    auto *fh = new QHBoxLayout(footer);
    fh->setContentsMargins(0, 0, 0, 0);
    auto *total = new QLabel(footer);
    total->setObjectName(QStringLiteral("lbltotal"));
    fh->addWidget(total);
    wamtitem = totalbox(footer, "wamtitem");
    wamtrecorded = totalbox(footer, "wamtrecorded");
    wamtphysical = totalbox(footer, "wamtphysical");
    wamtin = totalbox(footer, "wamtin");
    wamtinvalue = totalbox(footer, "wamtinvalue");
    wamtout = totalbox(footer, "wamtout");
    wamtoutvalue = totalbox(footer, "wamtoutvalue");
    for (QLineEdit *e : {wamtitem, wamtrecorded, wamtphysical, wamtin, wamtinvalue, wamtout, wamtoutvalue})
        fh->addWidget(e);
    lv->addWidget(footer);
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

QWidget *tfrminventoryadjustfo::buildheader()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(4, 4, 4, 4);
    auto label = [w](const char *name) {
        auto *l = new QLabel(w);
        l->setObjectName(L(name));
        return l;
    };
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(module_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    wdivision = new kit::DbLookupCombo(w);
    wdivision->setObjectName(QStringLiteral("wdivision"));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    wtransid = new kit::DbLineEdit(w);
    wtransid->setObjectName(QStringLiteral("wtransid"));
    wdate = new kit::DbDateEdit(w);
    wdate->setObjectName(QStringLiteral("wdate"));
    wtime = new kit::DbLineEdit(w);
    wtime->setObjectName(QStringLiteral("wtime"));
    wmemonew = new kit::DbLineEdit(w);
    wmemonew->setObjectName(QStringLiteral("wmemonew"));
    wmemoedit = new kit::DbLineEdit(w);
    wmemoedit->setObjectName(QStringLiteral("wmemoedit"));
    wposted = new kit::DbCheckBox(w);
    wposted->setObjectName(QStringLiteral("wposted"));
    wposted->setEnabled(false);

    auto *account = new QWidget(w);
    auto *ah = new QHBoxLayout(account);
    ah->setContentsMargins(0, 0, 0, 0);
    ah->setSpacing(1);
    waccountid = new QLineEdit(account);
    waccountid->setObjectName(QStringLiteral("waccountid"));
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
    wdepartement->setEditable(false);
    wdepartement->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wdepartement->horizontalHeader()->setStretchLastSection(true);
    wdepartement->setMinimumWidth(220);

    g->addWidget(label("lbldivision"), 0, 0);
    g->addWidget(wdivision, 0, 1);
    g->addWidget(label("lbltransid"), 1, 0);
    g->addWidget(wtransid, 1, 1);
    g->addWidget(label("lbldate"), 2, 0);
    g->addWidget(wdate, 2, 1);
    g->addWidget(label("lbltime"), 3, 0);
    g->addWidget(wtime, 3, 1);
    g->addWidget(label("lblmemo"), 0, 2);
    g->addWidget(wmemonew, 0, 3);
    g->addWidget(label("lblmemoedit"), 1, 2);
    g->addWidget(wmemoedit, 1, 3);
    g->addWidget(label("lblbalanceaccount"), 2, 2);
    g->addWidget(account, 2, 3);
    g->addWidget(wposted, 3, 3);
    g->addWidget(label("lbldepartement"), 0, 4);
    g->addWidget(wdepartement, 1, 4, 3, 1);
    g->addWidget(label("lblproductgroup"), 4, 0);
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
    auto findaccount = [this] {
        if (waccountid->isReadOnly())
            return;
        if (tfrmfindmasterfo *f = frmfindaccountfo()) {
            QString id = waccountid->text();
            if (f->findmaster(id)) {
                waccountid->setText(id);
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
        if (code.isEmpty())
            return;
        if (!d->editing())
            d->edit();
        // a code not found is named by the save
        module_->enterproduct(code);
        module_->calculate();
        module_->postline();
    };
    // A new line is typed into at once: its first cell takes the keyboard.
    tqvdbbutton1->events_new_onafterexecute = [this](tqvdbbutton &) { wgrid->focusFirstColumn(); };

    wgrid = new kit::DbGrid(this);
    wgrid->setObjectName(QStringLiteral("wgrid"));
    wgrid->setReturnMovesNext(true);
    std::vector<kit::GridColumn> cols;
    for (const tlinecolumn &c : linecolumns) {
        kit::GridColumn g;
        g.field = L(c.field);
        g.kind = c.kind;
        if (g.field == QLatin1String("physical") || g.field == QLatin1String("cogs")) {
            g.minvalue = 0;
            g.maxvalue = 1e15;
        }
        if (g.field == QLatin1String("unit")) {
            g.lookup = sqlunits_;
            g.onbeforedropdown = [this] { fillunits(); };
        } else if (g.field == QLatin1String("productid")) {
            g.returnpicks = true;
            g.onbutton = [](QString &value, bool &accepted) {
                if (tfrmfindmasterfo *f = frmfindproductfo())
                    accepted = f->findmaster(value);
            };
        }
        cols.push_back(g);
    }
    wgrid->setDataSet(module_->sqlinventoryadjustdetail, std::move(cols));
    wgrid->horizontalHeader()->setStretchLastSection(false);
    wgrid->setColumnWidth(1, 200);
    wgrid->setColumnWidth(8, 130); // the cost's title is long
    saycellrefusals(wgrid);

    tpopupmenu1 = new QMenu(this);
    menuinputqty = new QAction(tpopupmenu1);
    menuinputqty->setObjectName(QStringLiteral("menuinputqty"));
    menuinputqty->setShortcut(QKeySequence(Qt::Key_F10));
    menuinputqty->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(menuinputqty, &QAction::triggered, this, &tfrminventoryadjustfo::mnuinputqty_onexecute);
    tpopupmenu1->addAction(menuinputqty);
    wgrid->addAction(menuinputqty);
    gridshortcutfirst(wgrid, menuinputqty); // F10 wins in the grid should a key be set twice
    wgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wgrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { tpopupmenu1->popup(wgrid->viewport()->mapToGlobal(p)); });
}

void tfrminventoryadjustfo::buildprint()
{
    TKelvo1 = new kelvo::TKelvo(this);
    TKelvo1->setObjectName(QStringLiteral("TKelvo1"));
    TKelvo2 = new kelvo::TKelvo(this);
    TKelvo2->setObjectName(QStringLiteral("TKelvo2"));
    tkelvodatasources1_ = new rules::tkelvodatasources(this);
    tkelvolookupbuffers1_ = new kelvo::tkelvolookupbuffers(this);
    if (frmoptionsfo && frmoptionsfo->lbUnits)
        tkelvolookupbuffers1_->add(frmoptionsfo->lbUnits);
    struct Item {
        const char *name;
        kit::DataSet *dataset;
    };
    const Item items[] = {
        {"dsInventoryAdjust", module_->sqlinventoryadjust},
        {"dsInventoryAdjustDetail", module_->sqlinventoryadjustdetail},
        {"dsDivision", module_->sqldivision},
        {"dsDepartement", module_->sqldepartement},
        {"dsProduct", module_->sqlfindproduct},
        {"dsProductGroup", module_->sqlproductgroup},
        {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
        {"dsUser", frmoptionsfo ? frmoptionsfo->sqluser : nullptr},
    };
    for (const Item &i : items) {
        sources_.push_back(std::make_unique<kelvo::tkelvodatasource>(L(i.name), i.dataset));
        tkelvodatasources1_->adddatasource(sources_.back().get());
    }
    for (kelvo::TKelvo *k : {TKelvo1, TKelvo2}) {
        k->setDataSources(tkelvodatasources1_);
        k->setLookUpBuffers(tkelvolookupbuffers1_);
    }
    // The count sheet's actions follow the user's rights; the result keeps all.
    TKelvo1->ReportAction = reportaction();
    TKelvo2->ReportAction = kelvo::ra_all;
    // Both keep their printer and destination in the window's state file,
    // each in its own section.
    for (kelvo::TKelvo *k : {TKelvo1, TKelvo2})
        k->setstatfile(tstatfile1);
    setreportfiles();
}

// The templates in the current language; set again after the state file is
// read, so a template name kept there from another language or place is not
// used.
void tfrminventoryadjustfo::setreportfiles()
{
    TKelvo1->setreportfilename(kit::apppath() + getreportfile(QLatin1String(inventoryadjustmode.reporttemplate)));
    TKelvo2->setreportfilename(kit::apppath() + getreportfile(QLatin1String(inventoryadjustmode.reporttemplate2)));
}

void tfrminventoryadjustfo::updatelang()
{
    tdocframefo::updatelang();
    struct Lbl {
        const char *name, *key;
    };
    static const Lbl labels[] = {
        {"lbldivision", "lbl_division"},   {"lbldepartement", "lbl_departement"},
        {"lbltransid", "lbl_transid"},     {"lbldate", "lbl_date"},
        {"lbltime", "lbl_time"},           {"lblmemo", "lbl_memo"},
        {"lblmemoedit", "lbl_memoedit"},   {"lblproductgroup", "lbl_productgroup"},
        {"lblbalanceaccount", "lbl_balanceaccount"},
    };
    for (const Lbl &l : labels)
        if (auto *w = findChild<QLabel *>(L(l.name)))
            w->setText(getlabel(L(l.key)));
    if (auto *w = findChild<QLabel *>(QStringLiteral("lbltotal")))
        w->setText(getstr(QStringLiteral("str_total")));
    if (btnpost) {
        btnpost->setText(getlabel(QStringLiteral("lbl_postadjust")));
        btnfill->setText(getlabel(QStringLiteral("lbl_fillfromdept")));
        btnprintform->setText(getlabel(QStringLiteral("lbl_printform")));
        btnprintresult->setText(getlabel(QStringLiteral("lbl_printresult")));
        menuinputqty->setText(getlabel(QStringLiteral("lbl_inputqty")));
        wposted->setText(getstr(QStringLiteral("str_posted")));
    }
    const QString caption = getcaption(QStringLiteral("cap_inventoryadjust"));
    for (kelvo::TKelvo *k : {TKelvo1, TKelvo2})
        if (k) {
            k->DialogCaption = caption;
            k->PreviewCaption = caption;
            k->DesignCaption = caption;
        }
    if (!wgrid || !module_)
        return;
    for (int c = 0; c < wgrid->columnCountDefined(); ++c) {
        const QString t = getstr(L(linecolumns[c].titlekey));
        wgrid->setColumnHeader(c, t);
        if (kit::Field *f = module_->sqlinventoryadjustdetail->findField(L(linecolumns[c].field)))
            f->setDisplayLabel(t);
    }
    wgrid->setColumnBands({{getstr(QStringLiteral("str_general")), 0, 10},
                           {getstr(QStringLiteral("str_plus")), 10, 2},
                           {getstr(QStringLiteral("str_minus")), 12, 2}});
    wdepartement->setColumnHeader(0, getstr(QStringLiteral("str_id")));
    wdepartement->setColumnHeader(1, getstr(QStringLiteral("str_departement")));
}

void tfrminventoryadjustfo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    // A lock right keeps its editor read-only in every state (the frame's rule).
    auto follow = [this, readonly](QWidget *w, const QString &lockright = {}) { followlock(w, readonly, lockright); };
    follow(wdivision, QLatin1String(docright::divisionlocked));
    follow(wtransid, moderightid(mode()->rights.autonumber));
    follow(wdate, QLatin1String(docright::datelocked));
    follow(wtime, QLatin1String(docright::datelocked));
    for (QWidget *w : std::initializer_list<QWidget *>{wmemonew, wmemoedit, waccountid})
        follow(w);
    btnaccount->setEnabled(!readonly);
    for (QPushButton *b : {btnpost, btnfill, btnprintform, btnprintresult})
        b->setEnabled(!readonly);
    wgrid->setEditable(!readonly);
    setrotatecol(wgrid, optionrotatecol());
    module_->sqlinventoryadjustdetail->setReadOnly(readonly);
    tqvdbbutton1->setEnabled(!readonly);
    const bool sn = module_->context().usesnproduct;
    for (int c = 0; c < wgrid->columnCountDefined(); ++c) {
        const QString f = wgrid->column(c).field;
        if (f == QLatin1String("snproduct") || f == QLatin1String("expireddate"))
            wgrid->gridmodel().setColumnReadOnly(c, !sn || readonly);
    }
}

void tfrminventoryadjustfo::bindheader()
{
    kit::SqlQuery *h = module_->sqlinventoryadjust;
    wdivision->setField(h, QStringLiteral("division"));
    wtransid->setField(h, QStringLiteral("id"));
    wdate->setField(h, QStringLiteral("transdate"));
    wtime->setField(h, QStringLiteral("transtime"));
    wmemonew->setField(h, QStringLiteral("memo"));
    wmemoedit->setField(h, QStringLiteral("memoedit"));
    wposted->setField(h, QStringLiteral("posted"));
    h->AfterScroll = [this](kit::DataSet &) { headerscrolled(); };
    h->AfterCancel = [this](kit::DataSet &) { approvaldone(); };
    h->AfterOpen = [this](kit::DataSet &ds) {
        if (kit::Field *f = ds.findField(QStringLiteral("division")))
            f->ondataentered = [this](kit::Field &fl) {
                if (fl.asString().isEmpty())
                    return;
                if (!module_->choosedivision(fl.asString()))
                    message(module_->message());
                lbdivision_->load();
                showtotals();
            };
        if (kit::Field *f = ds.findField(QStringLiteral("id"))) {
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
                const QString typed = v.toString().trimmed();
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
        if (followingdep_ || scrolling_)
            return;
        followingdep_ = true;
        module_->choosedepartement(text(&ds, "id"));
        followingdep_ = false;
        showtotals();
    };
}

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
        if (!code.isEmpty() && (!p->active() || p->paramValue(QStringLiteral("pid")).toString() != code)) {
            p->close();
            p->setParam(QStringLiteral("pid"), code);
            p->open();
        }
    };
}

void tfrminventoryadjustfo::fillunits()
{
    // The units of the product's family, by unit.
    sqlunits_->close();
    sqlunits_->open();
    kit::SqlQuery *p = module_->sqlfindproduct;
    if (!p->active() || p->isEmpty())
        return;
    const QString family = text(p, "groupunit");
    const QString defunit = text(p, "defunit");
    std::vector<UnitOfMeasure> list;
    for (const UnitOfMeasure &u : module_->context().units)
        if (u.qtyfrom == family || u.unit == defunit)
            list.push_back(u);
    std::sort(list.begin(), list.end(), [](const UnitOfMeasure &a, const UnitOfMeasure &b) { return a.unit < b.unit; });
    for (const UnitOfMeasure &u : list) {
        sqlunits_->append();
        sqlunits_->field(0)->setValue(u.unit);
        sqlunits_->field(1)->setValue(u.description);
        sqlunits_->post();
    }
    sqlunits_->first();
}

void tfrminventoryadjustfo::showtotals()
{
    const tadjusttotals &t = module_->totals();
    const QString format = displayrealformat();
    wamtitem->setText(QString::number(t.count));
    const std::pair<QLineEdit *, double> rows[] = {{wamtrecorded, t.recorded}, {wamtphysical, t.physical},
                                                   {wamtin, t.inqty},          {wamtinvalue, t.invalue},
                                                   {wamtout, t.outqty},        {wamtoutvalue, t.outvalue}};
    for (const auto &[box, v] : rows)
        box->setText(kit::formatFloat(v, format));
}

void tfrminventoryadjustfo::headerscrolled()
{
    kit::SqlQuery *h = module_->sqlinventoryadjust;
    if (scrolling_ || !h->active() || h->editing() || wbuttonsdetail->infind)
        return;
    scrolling_ = true;
    module_->showdetail();
    scrolling_ = false;
    // A posted document shows the contra account of its posting.
    waccountid->setText(module_->postedcontra());
    waccountid_ondataentered();
    showtotals();
}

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
        if (!waccountid->isReadOnly())
            message(id + getstr(QStringLiteral("str_notfound")));
        return;
    }
    waccountname->setText(text(&q, "name"));
}

// The list

tdocframefo::tlisttexts tfrminventoryadjustfo::listtexts() const
{
    const tinventoryadjustmodule::tlistconditions c = module_->listconditions();
    return {module_->countsql(), module_->listsql(), c.binds};
}

void tfrminventoryadjustfo::listopened()
{
    kit::SqlQuery *h = module_->sqlinventoryadjust;
    if (h->active() && !h->isEmpty() && !h->editing())
        h->last();
    headerscrolled();
}

// The bar's handlers

void tfrminventoryadjustfo::newrecord(tqvdbbutton &)
{
    savefailed_ = false;
    makereadonly(false);
    module_->newdocument();
    waccountid->clear();
    waccountname->clear();
    showtotals();
    for (QWidget *w : std::initializer_list<QWidget *>{wdivision, wtransid}) {
        const auto *e = qobject_cast<QLineEdit *>(w);
        if (w->isEnabled() && !(e && e->isReadOnly()) && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus();
            return;
        }
    }
    wgrid->setFocus();
}

void tfrminventoryadjustfo::beforeeditrecord(tqvdbbutton &bar)
{
    bar.abortaction = false;
    if (savefailed_)
        return; // the entry goes on after a failed save: no new edit
    if (!needright(moderightid(mode()->rights.editsaved), text(module_->sqlinventoryadjust, "id"))) {
        bar.abortaction = true;
        return;
    }
    // The audit row stays whether the edit is saved or cancelled.
    module_->writeeditlog();
    if (transaction())
        transaction()->commitRetaining();
}

void tfrminventoryadjustfo::editrecord(tqvdbbutton &)
{
    if (!savefailed_)
        module_->startedit();
    if (waccountid->text().isEmpty())
        waccountid->setText(module_->contra());
    makereadonly(false);
}

void tfrminventoryadjustfo::beforecancelrecord(tqvdbbutton &bar)
{
    bar.abortaction = false;
    module_->givebacknumber();
}

void tfrminventoryadjustfo::cancelrecord(tqvdbbutton &)
{
    savefailed_ = false;
    module_->aftercancel();
    // a document left after a failed save goes back to what the database holds
    module_->sqlinventoryadjust->cancelUpdates();
    makereadonly(true);
    if (module_->sqlinventoryadjust->active() && !module_->sqlinventoryadjust->isEmpty() &&
        module_->sqlinventoryadjust->eof())
        module_->sqlinventoryadjust->last();
    headerscrolled();
}

void tfrminventoryadjustfo::recordbeforedelete(tqvdbbutton &bar)
{
    // The document goes with everything its postings wrote, in one
    // transaction of the module; the bar's own delete is not needed.
    bar.abortaction = true;
    if (!needright(moderightid(mode()->rights.editsaved), text(module_->sqlinventoryadjust, "id")))
        return;
    const bool ok = module_->deletedocument();
    approvaldone();
    if (!ok) {
        message(getstr(module_->message()) + QLatin1Char('\n') + module_->error());
        return;
    }
    wbuttonsdetail->doopenrecordset();
}

bool tfrminventoryadjustfo::checkbeforesave()
{
    kit::SqlQuery *d = module_->sqlinventoryadjustdetail;
    if (d->active() && d->editing())
        module_->postline(); // a line without product is dropped
    if (text(module_->sqlinventoryadjust, "id").isEmpty()) {
        message(getstr(QStringLiteral("str_transid")) + u' ' + getstr(QStringLiteral("str_notblank")));
        return false;
    }
    module_->setcontra(waccountid->text().trimmed());
    if ((posting_ || module_->posted()) && module_->contra().isEmpty()) {
        // a posted document is saved only with its bookings
        message(getstr(QStringLiteral("str_acccontranotempty")));
        waccountid->setFocus();
        return false;
    }
    return true;
}

bool tfrminventoryadjustfo::savedocument()
{
    const bool ok = posting_ ? module_->post(waccountid->text()) : module_->save();
    savefailed_ = !ok;
    return ok;
}

QString tfrminventoryadjustfo::saveerror() const
{
    const QString &key = module_->message();
    if (key.isEmpty() || key == QLatin1String("str_rollbackmsg"))
        return module_->error();
    return getstr(key) + QLatin1Char(' ') + module_->error();
}

void tfrminventoryadjustfo::aftersave()
{
    makereadonly(true);
    headerscrolled();
}

void tfrminventoryadjustfo::btnpost_onexecute()
{
    if (waccountid->text().trimmed().isEmpty()) {
        showmessagesound(getstr(QStringLiteral("str_acccontranotempty")), {}, 1);
        waccountid->setFocus();
        return;
    }
    kit::SqlQuery *h = module_->sqlinventoryadjust;
    if (!h->editing())
        wbuttonsdetail->doedit();
    if (!h->editing())
        return;
    posting_ = true;
    wbuttonsdetail->dosave();
    posting_ = false;
}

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

bool tfrminventoryadjustfo::print(kelvo::TKelvo *report)
{
    kit::SqlQuery *d = module_->sqlinventoryadjustdetail;
    if (d->active() && d->editing())
        module_->postline();
    return report->executereport(true);
}

void tfrminventoryadjustfo::btnprintform_onexecute() { print(TKelvo1); }
void tfrminventoryadjustfo::btnprintresult_onexecute() { print(TKelvo2); }

// The counted quantity of the current line from the keypad.
void tfrminventoryadjustfo::mnuinputqty_onexecute()
{
    if (!readonly())
        inputlineqty(module_->sqlinventoryadjustdetail, QStringLiteral("productid"), QStringLiteral("physical"),
                     [this] { showtotals(); });
}

bool tfrminventoryadjustfo::feedmissing(const QString &division, const QString &departement,
                                        const QString &productid, const QString &defunit, double qty)
{
    struct Fed {
        bool &flag;
        ~Fed() { flag = false; }
    } fed{fedbyposting};
    fedbyposting = true;
    kit::SqlQuery *h = module_->sqlinventoryadjust;
    if (!h->editing()) {
        wbuttonsdetail->donew();
        if (h->state() != kit::DataSetState::Insert)
            return false;
        // written into the field: no number is drawn for it
        h->fieldByName(QStringLiteral("division"))->setValue(division);
        module_->showdetail();
        // the document's moment is the caller's to set
        for (QWidget *w : std::initializer_list<QWidget *>{wdate, wtime})
            w->setEnabled(true);
        wtime->setReadOnly(false);
    }
    const bool ok = module_->addcounted(productid, departement, defunit, qty);
    showtotals();
    return ok;
}

void tfrminventoryadjustfo::onclose()
{
    for (kit::SqlQuery *q : {module_->sqlinventoryadjustdetail, module_->sqlinventoryadjust})
        if (q->active() && q->editing())
            q->cancel();
    tdocframefo::onclose();
}

bool feedinventoryadjust(const QString &division, const QString &departement, const QString &productid,
                         const QString &defunit, double qty)
{
    if (!mainfo)
        return false;
    twindowvar &var = windowvariable(QStringLiteral("frminventoryadjustfo"));
    mainfo->showmdichild([] { return new tfrminventoryadjustfo(); }, var);
    auto *w = qobject_cast<tfrminventoryadjustfo *>(var.data());
    return w && w->feedmissing(division, departement, productid, defunit, qty);
}
