#include "inventory/frmproductdisassemble.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/inputqtyhook.h"
#include "dataentry/qvdbbuttons.h"
#include "dataentry/texim.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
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

QString L(const char *s) { return QString::fromLatin1(s); }

QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds->active() ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

double number(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f ? f->asFloat() : 0;
}

// The product finder for stocked products only: no services, no packages.
bool findstocked(QString &value)
{
    tfrmfindmasterfo *f = frmfindproductfo();
    if (!f)
        return false;
    f->setshowinventory(true);
    f->setshowservice(false);
    f->setshowpackage(false);
    return f->findmaster(value);
}

const std::vector<tdoclinecolumn> linecolumns = {
    {"productid", kit::GridColumnKind::Button, "str_id"},
    {"productname", kit::GridColumnKind::Text, "str_name", true},
    {"snproduct", kit::GridColumnKind::Text, "str_serialnumber"},
    {"expireddate", kit::GridColumnKind::Date, "str_expireddate"},
    {"qty", kit::GridColumnKind::Real, "str_quantity"},
    {"unit", kit::GridColumnKind::Text, "str_unit", true},
    {"cogs", kit::GridColumnKind::Real, "str_cogs"},
    {"subtotal", kit::GridColumnKind::Real, "str_subtotal"},
    {"memo", kit::GridColumnKind::Text, "str_memo"},
};

} // namespace

tfrmproductdisassemblefo::tfrmproductdisassemblefo(QWidget *parent) : tdocframefo(parent)
{
    module_ = std::make_unique<tproductdisassemblemodule>(connection(), transaction(), doccontext(true), this);
    setmodule(*module_, module_->sqlproductdisassemblecount);

    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter3"));
    body->addWidget(buildheader());
    buildlines();
    auto *lines = new QWidget(body);
    auto *lv = new QVBoxLayout(lines);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(wgrid, 1);
    lv->addWidget(totalsbar(
        lines, {{"wamtitem", [this] { return QString::number(module_->totals().amtitem); }},
                {"wsumqty", [this] { return kit::formatFloat(module_->totals().sumqty, QStringLiteral("#,##0.#####")); }},
                {"wsumcogs", [this] { return money(module_->totals().sumcogs); }}}));
    wamtitem = totalline("wamtitem");
    wsumqty = totalline("wsumqty");
    wsumcogs = totalline("wsumcogs");
    body->addWidget(lines);
    body->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    tstatfile1->keep(body);
    tstatfile1->keep(wgrid);
    wpicture = addpicture(module_->sqlfindproduct, QStringLiteral("image"), true);
    buildpopup();
    buildreports({
        {"dsProductDisassemble", module_->sqlproductdisassemble},
        {"dsDivision", module_->sqldivision},
        {"dsDepartement", module_->sqldepartement},
        {"dsDisassembleDetail", module_->sqldisassembledetail},
        {"dsProductGroup", module_->sqlfindproduct2},
        {"dsProductDetail", module_->sqlfindproduct},
        {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
    });
    TKelvo1 = report(0);
    TKelvo1->PrintDestination = kelvo::pd_Printer;
    bindheader();
    bindlines();
    setnewfocus({wdivision, wdepartement, wtransid, wdate}, wmemonew);
    const tdocfamily &f = *productdisassemblemode.family;
    fieldtitles(module_->sqlproductdisassemble, {{f.idcolumn, "str_transid"},
                                                 {f.datecolumn, "str_transdate"},
                                                 {"division", "str_division"},
                                                 {"departement", "str_departement"},
                                                 {"productid", "str_productid"},
                                                 {"snproduct", "str_serialnumber"},
                                                 {"expireddate", "str_expireddate"},
                                                 {"unit", "str_unit"},
                                                 {"qty", "str_quantity"},
                                                 {"cogs", "str_cogs"},
                                                 {"memo", "str_memo"}});
    updatelang();
    applyframeoptions();
    makereadonly(true);
    if (connection() && connection()->connected()) {
        module_->openlists();
        lbdivision_->load();
        wbuttonsdetail->doopenrecordset();
    }
}

tfrmproductdisassemblefo::~tfrmproductdisassemblefo() { tstatfile1->writeBeforeDestroy(); }

// The module's last refusal as the user reads it.
void tfrmproductdisassemblefo::tellresult()
{
    if (!module_->message().isEmpty())
        message(getstr(module_->message()) +
                (module_->error().isEmpty() ? QString() : u' ' + module_->error()));
}

QString tfrmproductdisassemblefo::money(double v) const
{
    const auto &format = module_->context().formatreal;
    return format ? format(v) : kit::formatFloat(v, QStringLiteral("#,##0.00"));
}

QWidget *tfrmproductdisassemblefo::buildheader()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("wheader"));
    auto *top = new QHBoxLayout(w);
    top->setContentsMargins(4, 4, 4, 4);
    auto *doc = new QWidget(w);
    auto *g = new QGridLayout(doc);
    g->setContentsMargins(0, 0, 0, 0);
    const tdocfamily &f = *productdisassemblemode.family;
    const QString datelocked = QLatin1String(docright::datelocked);
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(module_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    lbdepartement_ = new kit::LookupBuffer(QStringLiteral("lbdepartement"), this);
    lbdepartement_->setDataSet(module_->sqldepartement, {QStringLiteral("id"), QStringLiteral("name")});
    wdivision = headereditor<kit::DbLookupCombo>(doc, "wdivision", QStringLiteral("division"),
                                                 QLatin1String(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    wdepartement = headereditor<kit::DbLookupCombo>(doc, "wdepartement", QStringLiteral("departement"),
                                                    QLatin1String(docright::departementlocked));
    wdepartement->setLookup(lbdepartement_, QStringLiteral("id"), QStringLiteral("name"));
    wtransid = headereditor<kit::DbLineEdit>(doc, "wtransid", L(f.idcolumn), moderightid(mode()->rights.autonumber));
    wdate = headereditor<kit::DbDateEdit>(doc, "wdate", L(f.datecolumn), datelocked);
    // the time is the save's: never typed
    wtime = new kit::DbLineEdit(doc);
    wtime->setObjectName(QStringLiteral("wtime"));
    wtime->setField(module_->sqlproductdisassemble, L(f.timecolumn));
    wtime->setReadOnly(true);
    wmemonew = headereditor<kit::DbLineEdit>(doc, "wmemonew", QStringLiteral("memo"));
    struct trow {
        const char *name, *key;
        QWidget *editor;
    };
    const trow rows[] = {{"lbldivision", "lbl_division", wdivision}, {"lbldepartement", "lbl_departement", wdepartement},
                         {"lbltransid", "lbl_transid", wtransid},    {"lbldate", "lbl_date", wdate},
                         {"lbltime", "lbl_time", wtime},             {"lblmemo", "lbl_memo", wmemonew}};
    int r = 0;
    for (const trow &row : rows) {
        g->addWidget(textlabel(doc, row.name, row.key), r, 0);
        g->addWidget(row.editor, r++, 1);
    }
    g->setColumnStretch(1, 1);
    top->addWidget(doc, 1);

    // the product taken apart
    tgroupbox1 = new QGroupBox(w);
    tgroupbox1->setObjectName(QStringLiteral("tgroupbox1"));
    auto *g1 = new QGridLayout(tgroupbox1);
    auto *idbox = new QWidget(tgroupbox1);
    auto *ih = new QHBoxLayout(idbox);
    ih->setContentsMargins(0, 0, 0, 0);
    ih->setSpacing(1);
    wgroupid = headereditor<kit::DbLineEdit>(idbox, "wgroupid", QStringLiteral("productid"));
    btngroupid = new QToolButton(idbox);
    btngroupid->setObjectName(QStringLiteral("btngroupid"));
    btngroupid->setText(QStringLiteral("..."));
    btngroupid->setFocusPolicy(Qt::NoFocus);
    ih->addWidget(wgroupid, 1);
    ih->addWidget(btngroupid);
    wgroupname = totalbox(tgroupbox1, "wgroupname");
    wgroupname->setAlignment(Qt::AlignLeft);
    wgroupsn = headereditor<kit::DbLineEdit>(tgroupbox1, "wgroupsn", QStringLiteral("snproduct"));
    // the expiry follows the serial
    wgroupexpired = new kit::DbDateEdit(tgroupbox1);
    wgroupexpired->setObjectName(QStringLiteral("wgroupexpired"));
    wgroupexpired->setField(module_->sqlproductdisassemble, QStringLiteral("expireddate"));
    wgroupexpired->setSpecialValueText(QStringLiteral(" ")); // no expiry date: shown blank
    wgroupexpired->setEnabled(false);
    wgroupqty = headereditor<kit::DbNumberEdit>(tgroupbox1, "wgroupqty", L(f.qtycolumn));
    // filled by the rules only
    wgroupunit = new kit::DbLineEdit(tgroupbox1);
    wgroupunit->setObjectName(QStringLiteral("wgroupunit"));
    wgroupunit->setField(module_->sqlproductdisassemble, QStringLiteral("unit"));
    wgroupunit->setReadOnly(true);
    wgroupunit->setFocusPolicy(Qt::NoFocus);
    wcogs = new kit::DbNumberEdit(tgroupbox1);
    wcogs->setObjectName(QStringLiteral("wcogs"));
    wcogs->setField(module_->sqlproductdisassemble, QStringLiteral("cogs"));
    wcogs->setReadOnly(true);
    wcogs->setFocusPolicy(Qt::NoFocus);
    wtotal = addtotal(tgroupbox1, {"wtotal", [this] { return money(module_->total()); }});
    const trow rows1[] = {{"lblgroupid", "lbl_id", idbox},
                          {"lblgroupname", "str_name", wgroupname},
                          {"lblgroupsn", "lbl_serialnumber", wgroupsn},
                          {"lblgroupexpired", "lbl_expireddate", wgroupexpired},
                          {"lblgroupqty", "lbl_quantity", wgroupqty},
                          {"lblgroupunit", "lbl_unit", wgroupunit},
                          {"lblcogs", "str_cogs", wcogs},
                          {"lbltotalvalue", "str_total", wtotal}};
    r = 0;
    for (const trow &row : rows1) {
        QLabel *lb = textlabel(tgroupbox1, row.name, row.key);
        g1->addWidget(lb, r, 0);
        g1->addWidget(row.editor, r++, 1);
        // without serials the serial and its expiry are not shown
        if (!module_->context().usesnproduct && (row.editor == wgroupsn || row.editor == wgroupexpired)) {
            lb->setVisible(false);
            row.editor->setVisible(false);
        }
    }
    top->addWidget(tgroupbox1, 1);
    return w;
}

void tfrmproductdisassemblefo::buildlines()
{
    wgrid = linegrid(this, module_->sqldisassembledetail, linecolumns, module_->sqlfindproduct,
                     [](kit::GridColumn &g) {
                         if (g.field == QLatin1String("productid"))
                             g.onbutton = [](QString &value, bool &accepted) { accepted = findstocked(value); };
                     });
    wgrid->horizontalHeader()->setStretchLastSection(true);
    wgrid->setColumnWidth(1, 220);
    wgrid->installEventFilter(this);
}

void tfrmproductdisassemblefo::buildpopup()
{
    tpopupmenu1 = new QMenu(this);
    tpopupmenu1->setObjectName(QStringLiteral("tpopupmenu1"));
    exim = new QAction(tpopupmenu1);
    exim->setObjectName(QStringLiteral("exim"));
    exim->setEnabled(false);
    tpopupmenu1->addAction(exim);
    connect(exim, &QAction::triggered, this, &tfrmproductdisassemblefo::exim_onexecute);
    texim1 = new texim(this);
    texim1->setObjectName(QStringLiteral("texim1"));
    texim1->datasource = module_->sqldisassembledetail;
    menuinputqty = new QAction(tpopupmenu1);
    menuinputqty->setObjectName(QStringLiteral("menuinputqty"));
    menuinputqty->setShortcut(QKeySequence(Qt::Key_F10));
    menuinputqty->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(menuinputqty, &QAction::triggered, this, &tfrmproductdisassemblefo::mnuinputqty_onexecute);
    tpopupmenu1->addAction(menuinputqty);
    addAction(menuinputqty);
    wgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wgrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { tpopupmenu1->popup(wgrid->viewport()->mapToGlobal(p)); });
}

void tfrmproductdisassemblefo::bindheader()
{
    kit::SqlQuery *h = module_->sqlproductdisassemble;
    wdivision->onbeforedropdown = [this] {
        if (module_->sqlproductdisassemble->state() == kit::DataSetState::Insert && module_->numberdrawn())
            module_->givebacknumber();
        return true;
    };
    connect(btngroupid, &QToolButton::clicked, this, &tfrmproductdisassemblefo::wgroupid_onexecute);
    wgroupid->installEventFilter(this);

    h->AfterScroll = [this](kit::DataSet &) { showheader(); };
    h->AfterOpen = [this](kit::DataSet &ds) {
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        if (kit::Field *f = on("division"))
            f->ondataentered = [this](kit::Field &fl) {
                if (fl.asString().isEmpty())
                    return;
                if (module_->choosedivision(fl.asString()) == tdocentry::refused && !module_->message().isEmpty())
                    message(module_->message());
                lbdivision_->load();
                lbdepartement_->load();
            };
        if (kit::Field *f = on(productdisassemblemode.family->idcolumn)) {
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
                const QString typed = v.toString().trimmed();
                if (!typed.isEmpty() && typed != fl.asString() && module_->sqlproductdisassemble->editing() &&
                    module_->numberexists(typed)) {
                    message(getstr(QStringLiteral("str_transidexists")));
                    accept = false;
                }
            };
            f->ondataentered = [this](kit::Field &) {
                module_->showdetail();
                showtotals();
            };
        }
        if (kit::Field *f = on("productid"))
            f->ondataentered = [this](kit::Field &) { wgroupid_ondataentered(); };
        if (kit::Field *f = on("snproduct"))
            f->ondataentered = [this](kit::Field &fl) {
                module_->entergroupsn(fl.asString());
                showtotals();
            };
        if (kit::Field *f = on("qty")) {
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                bool ok = false;
                const double q = v.toDouble(&ok);
                if (!ok || q < 0) {
                    message(getstr(QStringLiteral("str_qtynotpositive")));
                    accept = false;
                    return;
                }
                v = module_->checkgroupqty(q);
            };
            f->ondataentered = [this](kit::Field &fl) {
                module_->entergroupqty(fl.asFloat());
                showtotals();
            };
        }
    };
}

void tfrmproductdisassemblefo::bindlines()
{
    kit::SqlQuery *d = module_->sqldisassembledetail;
    auto inserted = d->AfterInsert; // what is bound already (the line defaults) runs first
    d->AfterInsert = [this, inserted](kit::DataSet &ds) {
        if (inserted)
            inserted(ds);
        module_->sqlfindproduct->close();
    };
    d->AfterPost = [this](kit::DataSet &) {
        module_->getsummary();
        showtotals();
    };
    d->AfterDelete = d->AfterPost;
    d->AfterScroll = [this](kit::DataSet &) { module_->followline(); };
    d->AfterOpen = [this](kit::DataSet &ds) {
        for (const tdoclinecolumn &c : linecolumns)
            if (c.readonly)
                if (kit::Field *f = ds.findField(L(c.field)))
                    f->setReadOnly(true);
        if (kit::Field *f = ds.findField(QStringLiteral("qty")))
            f->setDisplayFormat(QStringLiteral("#,##0.#####;(#,##0.#####)"));
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        if (kit::Field *f = on("productid")) {
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                QString code = v.toString().trimmed();
                if (module_->checkcomponent(code) == tdocentry::notfound) {
                    message(code + getstr(QStringLiteral("str_productnotfound")));
                    accept = false;
                } else
                    v = code;
            };
            f->ondataentered = [this](kit::Field &fl) {
                if (module_->entercomponent(fl.asString()) == tdocentry::notfound)
                    message(fl.asString() + getstr(QStringLiteral("str_productnotfound")));
                showtotals();
            };
        }
        // quantity and unit cost make the sub-total; a typed sub-total the unit cost
        auto numberrule = [this](bool (tproductdisassemblemodule::*rule)(double)) {
            return [this, rule](kit::Field &, QVariant &v, bool &accept) {
                bool ok = false;
                const double x = v.toDouble(&ok);
                if (!ok || !(module_.get()->*rule)(x)) {
                    if (!ok)
                        message(getstr(QStringLiteral("str_invalidnumber")));
                    else
                        tellresult();
                    accept = false;
                    return;
                }
                showtotals(); // stored with what follows from it; the value stays as typed
            };
        };
        if (kit::Field *f = on("qty"))
            f->onsetvalue = numberrule(&tproductdisassemblemodule::enterqty);
        if (kit::Field *f = on("cogs"))
            f->onsetvalue = numberrule(&tproductdisassemblemodule::entercogs);
        if (kit::Field *f = on("subtotal"))
            f->onsetvalue = numberrule(&tproductdisassemblemodule::entersubtotal);
        module_->getsummary();
        showtotals();
    };
}

bool tfrmproductdisassemblefo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == wgroupid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && wgroupid->text().trimmed().isEmpty()) {
            wgroupid_onexecute();
            return true;
        }
    }
    if (watched != wgrid || (event->type() != QEvent::FocusIn && event->type() != QEvent::KeyPress))
        return tdocframefo::eventFilter(watched, event);
    kit::SqlQuery *h = module_->sqlproductdisassemble;
    kit::SqlQuery *d = module_->sqldisassembledetail;
    if (!h->active() || !h->editing() || readonly() || !d->active() || d->readOnly())
        return tdocframefo::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Down ||
            d->currentDisplayRow() != d->displayRowCount() - 1)
            return tdocframefo::eventFilter(watched, event);
        if (d->editing() && !module_->postline()) {
            tellresult();
            return true;
        }
        d->append();
        QTimer::singleShot(0, wgrid, [this, d] {
            if (!d->active() || d->displayRowCount() == 0)
                return;
            const QModelIndex at = wgrid->gridmodel().index(d->currentDisplayRow(), 0);
            wgrid->setCurrentIndex(at);
            wgrid->edit(at);
        });
        return true;
    }
    if (number(h, "qty") == 0) {
        QTimer::singleShot(0, this, [this] {
            message(getstr(QStringLiteral("str_qtynotzero")));
            wgroupqty->setFocus();
        });
        return true; // no line starts before the quantity is there
    }
    return tdocframefo::eventFilter(watched, event); // the grid starts the first line itself
}

void tfrmproductdisassemblefo::wgroupid_onexecute()
{
    kit::DataSet *hd = module_->sqlproductdisassemble;
    if (!hd->editing() || wgroupid->isReadOnly())
        return;
    QString id = wgroupid->text();
    if (findstocked(id)) {
        wgroupid->setFocus();
        hd->fieldByName(QStringLiteral("productid"))->enterText(id);
    }
}

void tfrmproductdisassemblefo::exim_onexecute()
{
    if (!readonly() && module_->sqldisassembledetail->active())
        texim1->execute();
}

void tfrmproductdisassemblefo::wgroupid_ondataentered()
{
    kit::DataSet *h = module_->sqlproductdisassemble;
    const QString code = text(h, "productid");
    if (module_->entergroup(code) != tdocentry::ok) {
        message(code + getstr(QStringLiteral("str_notfound")));
        wgroupname->clear();
        showtotals();
        return;
    }
    wgroupname->setText(module_->groupname());
    showtotals();
    if (module_->autofillsource().isEmpty())
        return;
    if (askyesnosound(getstr(QStringLiteral("str_autofilldisassembly")), getcaption(QStringLiteral("cap_warning")),
                      QMessageBox::Yes))
        module_->autofill();
    showtotals();
}

void tfrmproductdisassemblefo::showheader()
{
    kit::SqlQuery *h = module_->sqlproductdisassemble;
    if (scrolling_ || saving() || !h->active() || h->editing() || wbuttonsdetail->infind)
        return;
    scrolling_ = true;
    module_->headerscrolled();
    lbdepartement_->load();
    scrolling_ = false;
    wgroupname->setText(module_->groupname());
    showtotals();
    // a list opened again enables its editors: browsing keeps them locked
    makereadonly(readonly());
}

// The protocol's own steps

void tfrmproductdisassemblefo::documentstarted()
{
    if (!module_->message().isEmpty())
        message(module_->message());
    lbdivision_->load();
    lbdepartement_->load();
    wgroupname->clear();
    exim->setEnabled(true);
}

bool tfrmproductdisassemblefo::checkbeforesave()
{
    const QString refusal = module_->checkbeforesave();
    showtotals();
    if (refusal.isEmpty())
        return true;
    const QString focus = module_->focusfield();
    if (refusal == QLatin1String("str_transid"))
        message(getstr(refusal) + u' ' + getstr(QStringLiteral("str_notblank")));
    else
        message(getstr(refusal));
    if (focus == QLatin1String("id"))
        wtransid->setFocus();
    else if (focus == QLatin1String("productid"))
        wgroupid->setFocus();
    else if (focus == QLatin1String("qty"))
        wgroupqty->setFocus();
    else
        wgrid->setFocus();
    return false;
}

bool tfrmproductdisassemblefo::savedocument()
{
    const bool ok = tdocframefo::savedocument();
    if (!ok)
        wmemonew->setFocus();
    return ok;
}

void tfrmproductdisassemblefo::aftersave()
{
    makereadonly(true);
    placesaved();
    module_->getsummary();
    showtotals();
}

bool tfrmproductdisassemblefo::beforeprint(kelvo::TKelvo &report)
{
    if (module_->sqlproductdisassemble->isEmpty())
        return false;
    setunitvariables(&report, module_->sqldisassembledetail, module_->sqlfindproduct);
    return true;
}

void tfrmproductdisassemblefo::mnuinputqty_onexecute()
{
    if (!readonly())
        inputlineqty(module_->sqldisassembledetail, QStringLiteral("productid"), QStringLiteral("qty"));
}

// Texts and read-only state

void tfrmproductdisassemblefo::updatelang()
{
    tdocframefo::updatelang();
    if (tgroupbox1)
        tgroupbox1->setTitle(getstr(QStringLiteral("str_productdisassembled")));
    if (tpopupmenu1) {
        exim->setText(getlabel(QStringLiteral("lbl_exim2")));
        menuinputqty->setText(getlabel(QStringLiteral("lbl_inputqty")));
    }
}

void tfrmproductdisassemblefo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (!btngroupid)
        return;
    btngroupid->setEnabled(!readonly);
    exim->setEnabled(!readonly);
}
