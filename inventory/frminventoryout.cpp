#include "inventory/frminventoryout.h"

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
#include "kit/statdata.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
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

const std::vector<tdoclinecolumn> linecolumns = {
    {"productid", kit::GridColumnKind::Button, "str_id"},
    {"productname", kit::GridColumnKind::Text, "str_name", true},
    {"snproduct", kit::GridColumnKind::Lookup, "str_serialnumber"},
    {"expireddate", kit::GridColumnKind::Date, "str_expireddate"},
    {"qty", kit::GridColumnKind::Real, "str_quantity"},
    {"unit", kit::GridColumnKind::Text, "str_unit"},
    {"memo", kit::GridColumnKind::Text, "str_memo"},
};

} // namespace

tfrminventoryoutfo::tfrminventoryoutfo(QWidget *parent) : tdocframefo(parent)
{
    module_ = std::make_unique<tinventoryoutmodule>(connection(), transaction(), doccontext(true), this);
    setmodule(*module_, module_->sqlinventoryoutcount);
    auto *body = new QWidget(wclient);
    auto *lv = new QVBoxLayout(body);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(buildheader());
    buildlines();
    lv->addWidget(wgrid, 1);
    lv->addWidget(totalsbar(
        body, {{"wamtitem", [this] { return QString::number(module_->totals().amtitem); }},
               {"wsumqty", [this] { return kit::formatFloat(module_->totals().sumqty, QStringLiteral("#,##0.#####")); }}}));
    wamtitem = totalline("wamtitem");
    wsumqty = totalline("wsumqty");
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    tstatfile1->keep(wgrid);
    wpicture = addpicture(module_->sqlfindproduct, QStringLiteral("image"), true);
    buildpopup();
    tstatfile1->keep(
        QStringLiteral("batchsn"), [this](const kit::StatSection &s) { batchsn->setChecked(s.readBool(L("batchsn"))); },
        [this](kit::StatSection &s) { s.writeBool(L("batchsn"), batchsn->isChecked()); }, this);
    buildreports({
        {"dsInventoryout", module_->sqlinventoryout},
        {"dsInventoryoutDetail", module_->sqlinventoryoutdetail},
        {"dsDivision", module_->sqldivision},
        {"dsDepartement", module_->sqldepartement},
        {"dsProduct", module_->sqlfindproduct},
        {"dsfindaccount", module_->sqlfindaccount},
        {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
        {"dsUser", frmoptionsfo ? frmoptionsfo->sqluser : nullptr},
    });
    TKelvo1 = report(0);
    TKelvo1->PrintDestination = kelvo::pd_Printer;
    bindheader();
    bindlines();
    setnewfocus({wdivision}, wdepartement);
    const tdocfamily &f = *inventoryoutmode.family;
    fieldtitles(module_->sqlinventoryout, {{f.idcolumn, "str_transid"},
                                           {f.datecolumn, "str_transdate"},
                                           {"division", "str_division"},
                                           {"departement", "str_departement"},
                                           {"accountid", "str_account"},
                                           {"memo", "str_memo"}});
    updatelang();
    applyframeoptions();
    checkbatchsn();
    makereadonly(true);
    if (connection() && connection()->connected()) {
        module_->openlists();
        lbdivision_->load();
        wbuttonsdetail->doopenrecordset();
    }
}

tfrminventoryoutfo::~tfrminventoryoutfo() { tstatfile1->writeBeforeDestroy(); }

QWidget *tfrminventoryoutfo::buildheader()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(4, 4, 4, 4);
    const tdocfamily &f = *inventoryoutmode.family;
    const QString datelocked = QLatin1String(docright::datelocked);
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(module_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    lbdepartement_ = new kit::LookupBuffer(QStringLiteral("lbdepartement"), this);
    lbdepartement_->setDataSet(module_->sqldepartement, {QStringLiteral("id"), QStringLiteral("name")});
    wdivision = headereditor<kit::DbLookupCombo>(w, "wdivision", QStringLiteral("division"),
                                                 QLatin1String(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    presetdivision(wdivision, "division");
    wdepartement = headereditor<kit::DbLookupCombo>(w, "wdepartement", QStringLiteral("departement"),
                                                    QLatin1String(docright::departementlocked));
    wdepartement->setLookup(lbdepartement_, QStringLiteral("id"), QStringLiteral("name"));
    wtransid = headereditor<kit::DbLineEdit>(w, "wtransid", L(f.idcolumn), moderightid(mode()->rights.autonumber));
    wdate = headereditor<kit::DbDateEdit>(w, "wdate", L(f.datecolumn), datelocked);
    wtime = headereditor<kit::DbLineEdit>(w, "wtime", L(f.timecolumn), datelocked);
    wmemonew = headereditor<kit::DbLineEdit>(w, "wmemonew", QStringLiteral("memo"));
    auto *accountbox = new QWidget(w);
    auto *ah = new QHBoxLayout(accountbox);
    ah->setContentsMargins(0, 0, 0, 0);
    ah->setSpacing(1);
    waccountid = headereditor<kit::DbLineEdit>(accountbox, "waccountid", QStringLiteral("accountid"));
    btnaccount = new QToolButton(accountbox);
    btnaccount->setObjectName(QStringLiteral("btnaccount"));
    btnaccount->setText(QStringLiteral("..."));
    btnaccount->setFocusPolicy(Qt::NoFocus);
    waccountname = totalbox(accountbox, "waccountname");
    waccountname->setAlignment(Qt::AlignLeft);
    ah->addWidget(waccountid);
    ah->addWidget(btnaccount);
    ah->addWidget(waccountname, 1);
    struct trow {
        const char *name, *key;
        QWidget *editor;
    };
    const trow left[] = {{"lbldivision", "lbl_division", wdivision},
                         {"lbldepartement", "lbl_departement", wdepartement},
                         {"lbltransid", "lbl_transid", wtransid}};
    const trow right[] = {{"lbldate", "lbl_date", wdate},
                          {"lbltime", "lbl_time", wtime},
                          {"lblaccount", "lbl_contraaccount", accountbox}};
    int r = 0;
    for (const trow &row : left) {
        g->addWidget(textlabel(w, row.name, row.key), r, 0);
        g->addWidget(row.editor, r++, 1);
    }
    r = 0;
    for (const trow &row : right) {
        g->addWidget(textlabel(w, row.name, row.key), r, 2);
        g->addWidget(row.editor, r++, 3);
    }
    g->addWidget(textlabel(w, "lblmemo", "lbl_memo"), 3, 0);
    g->addWidget(wmemonew, 3, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return w;
}

void tfrminventoryoutfo::buildlines()
{
    wgrid = linegrid(this, module_->sqlinventoryoutdetail, linecolumns, module_->sqlfindproduct,
                     [this](kit::GridColumn &g) {
                         if (g.field == QLatin1String("productid")) {
                             // every kind of product may leave: stock, services and packages
                             g.onbutton = [](QString &value, bool &accepted) {
                                 if (tfrmfindmasterfo *f = frmfindproductfo()) {
                                     f->setshowinventory(true);
                                     f->setshowservice(true);
                                     f->setshowpackage(true);
                                     accepted = f->findmaster(value);
                                 }
                             };
                         } else if (g.field == QLatin1String("snproduct")) {
                             g.lookup = module_->sqlSerialNumber;
                             g.onbeforedropdown = [this] { module_->showsnlist(); };
                         }
                     });
    wgrid->horizontalHeader()->setStretchLastSection(true);
    wgrid->setColumnWidth(1, 220);
}

void tfrminventoryoutfo::buildpopup()
{
    tpopupmenu1 = new QMenu(this);
    tpopupmenu1->setObjectName(QStringLiteral("tpopupmenu1"));
    batchsn = new QAction(tpopupmenu1);
    batchsn->setObjectName(QStringLiteral("batchsn"));
    batchsn->setCheckable(true);
    connect(batchsn, &QAction::toggled, this, &tfrminventoryoutfo::checkbatchsn);
    tpopupmenu1->addAction(batchsn);
    exim = new QAction(tpopupmenu1);
    exim->setObjectName(QStringLiteral("exim"));
    exim->setEnabled(false);
    tpopupmenu1->addAction(exim);
    connect(exim, &QAction::triggered, this, &tfrminventoryoutfo::showexim);
    texim1 = new texim(this);
    texim1->setObjectName(QStringLiteral("texim1"));
    texim1->datasource = module_->sqlinventoryoutdetail;
    menuinputqty = new QAction(tpopupmenu1);
    menuinputqty->setObjectName(QStringLiteral("menuinputqty"));
    menuinputqty->setShortcut(QKeySequence(Qt::Key_F10));
    menuinputqty->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(menuinputqty, &QAction::triggered, this, &tfrminventoryoutfo::mnuinputqty_onexecute);
    tpopupmenu1->addAction(menuinputqty);
    addAction(menuinputqty);
    wgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wgrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { tpopupmenu1->popup(wgrid->viewport()->mapToGlobal(p)); });
}

void tfrminventoryoutfo::checkbatchsn()
{
    // ticked, Return stays in the serial cell: a scanner enters one serial a line
    if (wgrid)
        wgrid->setReturnMovesNext(!batchsn->isChecked());
}

void tfrminventoryoutfo::bindheader()
{
    kit::SqlQuery *h = module_->sqlinventoryout;
    wdivision->onbeforedropdown = [this] {
        if (module_->sqlinventoryout->state() == kit::DataSetState::Insert && module_->numberdrawn())
            module_->givebacknumber();
        return true;
    };
    connect(btnaccount, &QToolButton::clicked, this, &tfrminventoryoutfo::waccountid_onexecute);
    waccountid->installEventFilter(this);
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
        if (kit::Field *f = on(inventoryoutmode.family->idcolumn))
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
                const QString typed = v.toString().trimmed();
                if (!typed.isEmpty() && typed != fl.asString() && module_->sqlinventoryout->editing() &&
                    module_->numberexists(typed)) {
                    message(getstr(QStringLiteral("str_transidexists")));
                    accept = false;
                }
            };
        if (kit::Field *f = on("accountid"))
            f->ondataentered = [this](kit::Field &fl) {
                if (module_->enteraccount(fl.asString()) == tdocentry::notfound)
                    message(fl.asString() + getstr(QStringLiteral("str_notfound")));
                waccountname->setText(module_->accountname());
            };
    };
}

void tfrminventoryoutfo::bindlines()
{
    kit::SqlQuery *d = module_->sqlinventoryoutdetail;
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
                if (module_->checkproduct(code) == tdocentry::notfound) {
                    message(code + getstr(QStringLiteral("str_productnotfound")));
                    accept = false;
                } else
                    v = code;
            };
            f->ondataentered = [this](kit::Field &fl) {
                if (module_->enterproduct(fl.asString()) == tdocentry::notfound)
                    message(fl.asString() + getstr(QStringLiteral("str_productnotfound")));
                showtotals();
            };
        }
        if (kit::Field *f = on("qty"))
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                bool ok = false;
                const double q = v.toDouble(&ok);
                if (!ok || q < 0) {
                    message(getstr(QStringLiteral("str_qtynegative")));
                    accept = false;
                    return;
                }
                v = module_->checkstock(q);
            };
        if (kit::Field *f = on("unit"))
            f->ondataentered = [this](kit::Field &fl) {
                module_->enterunit(fl.asString());
                showtotals();
            };
        if (kit::Field *f = on("snproduct"))
            f->ondataentered = [this](kit::Field &fl) {
                module_->entersn(fl.asString());
                // a run of scanned serials: one line each
                if (batchsn->isChecked() && module_->postline()) {
                    module_->sqlinventoryoutdetail->append();
                    QTimer::singleShot(0, wgrid, [this] {
                        for (int c = 0; c < wgrid->columnCountDefined(); ++c)
                            if (wgrid->column(c).field == QLatin1String("snproduct"))
                                wgrid->setCurrentIndex(wgrid->gridmodel().index(
                                    module_->sqlinventoryoutdetail->currentDisplayRow(), c));
                    });
                }
            };
        module_->getsummary();
        showtotals();
    };
}

bool tfrminventoryoutfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == waccountid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && waccountid->text().trimmed().isEmpty()) {
            waccountid_onexecute();
            return true;
        }
    }
    return tdocframefo::eventFilter(watched, event);
}

void tfrminventoryoutfo::waccountid_onexecute()
{
    kit::DataSet *hd = module_->sqlinventoryout;
    if (!hd->editing() || waccountid->isReadOnly())
        return;
    tfrmfindmasterfo *finder = frmfindaccountfo();
    if (!finder)
        return;
    QString id = waccountid->text();
    if (finder->findmaster(id)) {
        waccountid->setFocus();
        hd->fieldByName(QStringLiteral("accountid"))->enterText(id);
    }
}

void tfrminventoryoutfo::showexim()
{
    if (!readonly() && module_->sqlinventoryoutdetail->active())
        texim1->execute();
}

void tfrminventoryoutfo::showheader()
{
    kit::SqlQuery *h = module_->sqlinventoryout;
    if (scrolling_ || saving() || !h->active() || h->editing() || wbuttonsdetail->infind)
        return;
    scrolling_ = true;
    module_->headerscrolled();
    lbdepartement_->load();
    scrolling_ = false;
    waccountname->setText(module_->accountname());
    showtotals();
    // a list opened again enables its editors: browsing keeps them locked
    makereadonly(readonly());
}

// The protocol's own steps

void tfrminventoryoutfo::documentstarted()
{
    if (!module_->message().isEmpty())
        message(module_->message());
    lbdivision_->load();
    lbdepartement_->load();
    waccountname->clear();
    exim->setEnabled(true);
}

bool tfrminventoryoutfo::checkbeforesave()
{
    const QString refusal = module_->checkbeforesave();
    showtotals();
    if (refusal.isEmpty())
        return true;
    if (refusal == QLatin1String("str_transid") || refusal == QLatin1String("str_account"))
        message(getstr(refusal) + u' ' + getstr(QStringLiteral("str_notblank")));
    else
        message(text(module_->sqlinventoryout, "accountid") + getstr(refusal));
    if (module_->focusfield() == QLatin1String("id"))
        wtransid->setFocus();
    else
        waccountid->setFocus();
    return false;
}

bool tfrminventoryoutfo::savedocument()
{
    const bool ok = tdocframefo::savedocument();
    if (!ok)
        wgrid->setFocus();
    return ok;
}

void tfrminventoryoutfo::aftersave()
{
    makereadonly(true);
    placesaved();
    module_->getsummary();
    showtotals();
}

bool tfrminventoryoutfo::beforeprint(kelvo::TKelvo &report)
{
    if (module_->sqlinventoryout->isEmpty())
        return false;
    setunitvariables(&report, module_->sqlinventoryoutdetail, module_->sqlfindproduct);
    return true;
}

void tfrminventoryoutfo::mnuinputqty_onexecute()
{
    if (!readonly())
        inputlineqty(module_->sqlinventoryoutdetail, QStringLiteral("productid"), QStringLiteral("qty"));
}

// Texts and read-only state

void tfrminventoryoutfo::updatelang()
{
    tdocframefo::updatelang();
    if (tpopupmenu1) {
        batchsn->setText(getlabel(QStringLiteral("lbl_inputbatchsn")));
        exim->setText(getlabel(QStringLiteral("lbl_exim2")));
        menuinputqty->setText(getlabel(QStringLiteral("lbl_inputqty")));
    }
}

void tfrminventoryoutfo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (!btnaccount)
        return;
    btnaccount->setEnabled(!readonly);
    exim->setEnabled(!readonly);
}
