#include "inventory/frminventoryout.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/gridrotate.h"
#include "dataentry/inputqtyhook.h"
#include "dataentry/qvdbbuttons.h"
#include "dataentry/texim.h"
#include "inventory/stockdoccontext.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/format.h"
#include "kit/statdata.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvolookupbuffers.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvodatasources.h"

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

double number(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f ? f->asFloat() : 0;
}

QLineEdit *infobox(QWidget *parent, const char *name, bool right = true)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(L(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    if (right)
        e->setAlignment(Qt::AlignRight);
    return e;
}

struct tlinecolumn {
    const char *field;
    kit::GridColumnKind kind;
    bool readonly;
    const char *title;
};

const tlinecolumn linecolumns[] = {
    {"productid", kit::GridColumnKind::Button, false, "str_id"},
    {"productname", kit::GridColumnKind::Text, true, "str_name"},
    {"snproduct", kit::GridColumnKind::Lookup, false, "str_serialnumber"},
    {"expireddate", kit::GridColumnKind::Date, false, "str_expireddate"},
    {"qty", kit::GridColumnKind::Real, false, "str_quantity"},
    {"unit", kit::GridColumnKind::Text, false, "str_unit"},
    {"memo", kit::GridColumnKind::Text, false, "str_memo"},
};

} // namespace

tfrminventoryoutfo::tfrminventoryoutfo(QWidget *parent) : tdocframefo(parent)
{
    setmode(inventoryoutmode);
    module_ = std::make_unique<tinventoryoutmodule>(connection(), transaction(), stockdoccontext(), this);
    setheader(module_->sqlinventoryoutcount, module_->sqlinventoryout);
    auto *body = new QWidget(wclient);
    auto *lv = new QVBoxLayout(body);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(buildheader());
    buildlines();
    lv->addWidget(wgrid, 1);
    auto *totals = new QWidget(body);
    auto *th = new QHBoxLayout(totals);
    th->setContentsMargins(0, 0, 0, 0);
    auto *lbltotal = new QLabel(totals);
    lbltotal->setObjectName(QStringLiteral("lbltotal"));
    wamtitem = infobox(totals, "wamtitem");
    wsumqty = infobox(totals, "wsumqty");
    th->addWidget(lbltotal);
    th->addStretch(1);
    th->addWidget(wamtitem);
    th->addWidget(wsumqty);
    lv->addWidget(totals);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    tstatfile1->keep(wgrid);
    wpicture = addpicture(module_->sqlfindproduct, QStringLiteral("image"), true);
    buildpopup();
    tstatfile1->keep(
        QStringLiteral("batchsn"), [this](const kit::StatSection &s) { batchsn->setChecked(s.readBool(L("batchsn"))); },
        [this](kit::StatSection &s) { s.writeBool(L("batchsn"), batchsn->isChecked()); }, this);
    buildreport();
    bindheader();
    bindlines();
    updatelang();
    applyframeoptions();
    checkbatchsn();
    makereadonly(true);
    if (connection() && connection()->connected()) {
        module_->openlists();
        lbdivision_->load();
        wbuttonsdetail->doopenrecordset();
        if (module_->sqlinventoryout->active() && !module_->sqlinventoryout->isEmpty())
            module_->sqlinventoryout->last();
        headerscrolled();
    }
}

tfrminventoryoutfo::~tfrminventoryoutfo() { tstatfile1->writeBeforeDestroy(); }

void tfrminventoryoutfo::message(const QString &t) { showmessagesound(t, {}, 1); }

QWidget *tfrminventoryoutfo::buildheader()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(4, 4, 4, 4);
    auto label = [](QWidget *parent, const char *name) {
        auto *lb = new QLabel(parent);
        lb->setObjectName(L(name));
        return lb;
    };
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(module_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    lbdepartement_ = new kit::LookupBuffer(QStringLiteral("lbdepartement"), this);
    lbdepartement_->setDataSet(module_->sqldepartement, {QStringLiteral("id"), QStringLiteral("name")});
    wdivision = new kit::DbLookupCombo(w);
    wdivision->setObjectName(QStringLiteral("wdivision"));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    wdepartement = new kit::DbLookupCombo(w);
    wdepartement->setObjectName(QStringLiteral("wdepartement"));
    wdepartement->setLookup(lbdepartement_, QStringLiteral("id"), QStringLiteral("name"));
    wtransid = new kit::DbLineEdit(w);
    wtransid->setObjectName(QStringLiteral("wtransid"));
    wdate = new kit::DbDateEdit(w);
    wdate->setObjectName(QStringLiteral("wdate"));
    wtime = new kit::DbLineEdit(w);
    wtime->setObjectName(QStringLiteral("wtime"));
    wmemonew = new kit::DbLineEdit(w);
    wmemonew->setObjectName(QStringLiteral("wmemonew"));
    auto *accountbox = new QWidget(w);
    auto *ah = new QHBoxLayout(accountbox);
    ah->setContentsMargins(0, 0, 0, 0);
    ah->setSpacing(1);
    waccountid = new kit::DbLineEdit(accountbox);
    waccountid->setObjectName(QStringLiteral("waccountid"));
    btnaccount = new QToolButton(accountbox);
    btnaccount->setObjectName(QStringLiteral("btnaccount"));
    btnaccount->setText(QStringLiteral("..."));
    btnaccount->setFocusPolicy(Qt::NoFocus);
    waccountname = infobox(accountbox, "waccountname", false);
    ah->addWidget(waccountid);
    ah->addWidget(btnaccount);
    ah->addWidget(waccountname, 1);
    const std::pair<const char *, QWidget *> left[] = {
        {"lbldivision", wdivision}, {"lbldepartement", wdepartement}, {"lbltransid", wtransid}};
    const std::pair<const char *, QWidget *> right[] = {
        {"lbldate", wdate}, {"lbltime", wtime}, {"lblaccount", accountbox}};
    int r = 0;
    for (const auto &[name, editor] : left) {
        g->addWidget(label(w, name), r, 0);
        g->addWidget(editor, r++, 1);
    }
    r = 0;
    for (const auto &[name, editor] : right) {
        g->addWidget(label(w, name), r, 2);
        g->addWidget(editor, r++, 3);
    }
    g->addWidget(label(w, "lblmemo"), 3, 0);
    g->addWidget(wmemonew, 3, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return w;
}

void tfrminventoryoutfo::buildlines()
{
    wgrid = new kit::DbGrid(this);
    wgrid->setObjectName(QStringLiteral("wgrid"));
    wgrid->setReturnMovesNext(true);
    std::vector<kit::GridColumn> cols;
    for (const tlinecolumn &c : linecolumns) {
        kit::GridColumn g;
        g.field = L(c.field);
        g.kind = c.kind;
        if (g.field == QLatin1String("productid")) {
            g.returnpicks = true;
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
        cols.push_back(g);
    }
    wgrid->setDataSet(module_->sqlinventoryoutdetail, std::move(cols));
    wgrid->horizontalHeader()->setStretchLastSection(true);
    wgrid->setColumnWidth(1, 220);
    saycellrefusals(wgrid);
    wgrid->installEventFilter(this);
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

void tfrminventoryoutfo::buildreport()
{
    TKelvo1 = new kelvo::TKelvo(this);
    TKelvo1->setObjectName(QStringLiteral("TKelvo1"));
    tkelvodatasources1 = new rules::tkelvodatasources(this);
    tkelvolookupbuffers1 = new kelvo::tkelvolookupbuffers(this);
    const std::pair<const char *, kit::DataSet *> items[] = {
        {"dsInventoryout", module_->sqlinventoryout},
        {"dsInventoryoutDetail", module_->sqlinventoryoutdetail},
        {"dsDivision", module_->sqldivision},
        {"dsDepartement", module_->sqldepartement},
        {"dsProduct", module_->sqlfindproduct},
        {"dsfindaccount", module_->sqlfindaccount},
        {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
        {"dsUser", frmoptionsfo ? frmoptionsfo->sqluser : nullptr},
    };
    for (const auto &[name, ds] : items) {
        sources_.push_back(std::make_unique<kelvo::tkelvodatasource>(L(name), ds));
        tkelvodatasources1->adddatasource(sources_.back().get());
    }
    if (frmoptionsfo && frmoptionsfo->lbUnits)
        tkelvolookupbuffers1->add(frmoptionsfo->lbUnits);
    TKelvo1->setDataSources(tkelvodatasources1);
    TKelvo1->setLookUpBuffers(tkelvolookupbuffers1);
    TKelvo1->ReportAction = reportaction();
    TKelvo1->PrintDestination = kelvo::pd_Printer;
    TKelvo1->setreportfilename(kit::apppath() + getreportfile(QLatin1String(mode()->reporttemplate)));
}

void tfrminventoryoutfo::bindheader()
{
    kit::SqlQuery *h = module_->sqlinventoryout;
    wdivision->setField(h, QStringLiteral("division"));
    wdepartement->setField(h, QStringLiteral("departement"));
    wtransid->setField(h, QStringLiteral("id"));
    wdate->setField(h, QStringLiteral("transdate"));
    wtime->setField(h, QStringLiteral("transtime"));
    wmemonew->setField(h, QStringLiteral("memo"));
    waccountid->setField(h, QStringLiteral("accountid"));
    wdivision->onbeforedropdown = [this] {
        if (module_->sqlinventoryout->state() == kit::DataSetState::Insert && module_->numberdrawn())
            module_->givebacknumber();
        return true;
    };
    connect(btnaccount, &QToolButton::clicked, this, &tfrminventoryoutfo::waccountid_onexecute);
    waccountid->installEventFilter(this);
    h->AfterScroll = [this](kit::DataSet &) { headerscrolled(); };
    for (kit::DataSet::Event *e : {&h->AfterPost, &h->AfterDelete, &h->AfterCancel})
        *e = [this](kit::DataSet &) { approvaldone(); };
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
        if (kit::Field *f = on("id"))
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
    d->AfterInsert = [this](kit::DataSet &) {
        module_->newline();
        module_->sqlfindproduct->close();
    };
    d->AfterPost = [this](kit::DataSet &) {
        module_->getsummary();
        showtotals();
    };
    d->AfterDelete = d->AfterPost;
    d->AfterScroll = [this](kit::DataSet &) { module_->followline(); };
    d->AfterOpen = [this](kit::DataSet &ds) {
        if (!lineshooked_) {
            lineshooked_ = true;
            const bool sn = module_->context().usesnproduct;
            for (int c = 0; c < wgrid->columnCountDefined(); ++c) {
                const QString f = wgrid->column(c).field;
                if (f == QLatin1String("snproduct") || f == QLatin1String("expireddate"))
                    wgrid->setColumnHidden(c, !sn);
            }
        }
        for (const tlinecolumn &c : linecolumns)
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
    if (watched != wgrid || event->type() != QEvent::FocusIn)
        return tdocframefo::eventFilter(watched, event);
    kit::SqlQuery *h = module_->sqlinventoryout;
    kit::SqlQuery *d = module_->sqlinventoryoutdetail;
    if (h->active() && h->editing() && !readonly() && d->active() && !d->readOnly() && d->isEmpty() &&
        !d->editing()) {
        d->append();
        QTimer::singleShot(0, wgrid, [this, d] {
            if (!d->active() || d->displayRowCount() == 0 || !d->editing())
                return;
            const QModelIndex at = wgrid->gridmodel().index(d->currentDisplayRow(), 0);
            wgrid->setCurrentIndex(at);
            wgrid->edit(at);
        });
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

void tfrminventoryoutfo::headerscrolled()
{
    kit::SqlQuery *h = module_->sqlinventoryout;
    if (scrolling_ || saving_ || !h->active() || h->editing() || wbuttonsdetail->infind)
        return;
    scrolling_ = true;
    module_->headerscrolled();
    lbdepartement_->load();
    scrolling_ = false;
    waccountname->setText(module_->accountname());
    showtotals();
    makereadonly(readonly());
}

void tfrminventoryoutfo::showtotals()
{
    const tinventoryouttotals &t = module_->totals();
    wamtitem->setText(QString::number(t.amtitem));
    wsumqty->setText(kit::formatFloat(t.sumqty, QStringLiteral("#,##0.#####")));
}

QStringList tfrminventoryoutfo::logfields() const { return {wamtitem->text(), wsumqty->text()}; }

tdocframefo::tlisttexts tfrminventoryoutfo::listtexts() const
{
    const tinventoryoutmodule::tlisttexts t = module_->listtexts();
    return {t.countsql, t.headersql, t.binds};
}

void tfrminventoryoutfo::listopened()
{
    kit::SqlQuery *h = module_->sqlinventoryout;
    if (h->active() && !h->isEmpty() && !h->editing())
        h->last();
    headerscrolled();
}

void tfrminventoryoutfo::newrecord(tqvdbbutton &)
{
    makereadonly(false);
    module_->newdocument();
    if (!module_->message().isEmpty())
        message(module_->message());
    lbdivision_->load();
    lbdepartement_->load();
    waccountname->clear();
    exim->setEnabled(true);
    showtotals();
    if (wdivision->isEnabled() && wdivision->focusPolicy() != Qt::NoFocus)
        wdivision->setFocus();
    else
        wdepartement->setFocus();
}

void tfrminventoryoutfo::beforeeditrecord(tqvdbbutton &bar)
{
    bar.abortaction = false;
    if (module_->savefailed())
        return;
    if (!needright(moderightid(mode()->rights.editsaved), text(module_->sqlinventoryout, "id"))) {
        bar.abortaction = true;
        return;
    }
    module_->writeeditlog(logfields());
}

void tfrminventoryoutfo::editrecord(tqvdbbutton &)
{
    module_->startedit();
    makereadonly(false);
    showtotals();
}

void tfrminventoryoutfo::beforecancelrecord(tqvdbbutton &bar)
{
    bar.abortaction = false;
    module_->givebacknumber();
}

void tfrminventoryoutfo::cancelrecord(tqvdbbutton &bar)
{
    const bool failed = module_->savefailed();
    module_->aftercancel();
    makereadonly(true);
    if (failed) {
        module_->sqlinventoryout->cancelUpdates();
        bar.dorefresh();
        if (!module_->sqlinventoryout->isEmpty())
            module_->sqlinventoryout->last();
    }
    headerscrolled();
}

void tfrminventoryoutfo::recordbeforedelete(tqvdbbutton &bar)
{
    bar.abortaction = false;
    kit::SqlQuery *h = module_->sqlinventoryout;
    if (!h->active() || h->isEmpty())
        return;
    if (!needright(moderightid(mode()->rights.editsaved), text(h, "id"))) {
        bar.abortaction = true;
        return;
    }
    bar.abortaction = true;
    const bool deleted = module_->deletedocument(logfields());
    approvaldone();
    if (!deleted && !module_->message().isEmpty())
        message(getstr(module_->message()) + u'\n' + module_->error());
    headerscrolled();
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
    saving_ = true;
    const bool ok = module_->save();
    saving_ = false;
    if (!ok)
        wgrid->setFocus();
    return ok;
}

QString tfrminventoryoutfo::saveerror() const
{
    const QString &key = module_->message();
    if (key.isEmpty() || key == QLatin1String("str_rollbackmsg"))
        return module_->error();
    return getstr(key) + (module_->error().isEmpty() ? QString() : u' ' + module_->error());
}

void tfrminventoryoutfo::aftersave()
{
    makereadonly(true);
    kit::SqlQuery *h = module_->sqlinventoryout;
    if (h->active() && !h->isEmpty() && !h->editing()) {
        saving_ = true;
        h->setRecNo(h->recNo());
        saving_ = false;
        wbuttonsdetail->updatebuttonstate();
    }
    module_->getsummary();
    showtotals();
}

void tfrminventoryoutfo::printout()
{
    kit::SqlQuery *h = module_->sqlinventoryout;
    if (!h->active() || h->isEmpty())
        return;
    auto unittext = [this](bool big) {
        kit::DataSet *d = module_->sqlinventoryoutdetail;
        if (!d->active() || d->isEmpty())
            return QString();
        const UnitList units = frmoptionsfo ? frmoptionsfo->units() : UnitList();
        kit::SqlQuery *p = module_->sqlfindproduct;
        const QString defunit = p->active() && !p->isEmpty() ? text(p, "defunit") : text(d, "unit");
        return big ? qtytounitstext(units, defunit, text(d, "unit"), number(d, "qty"))
                   : qtytounittext(units, defunit, text(d, "unit"), number(d, "qty"));
    };
    TKelvo1->setreportvariable(QStringLiteral("BigUnit"), rules::EvalValue::text({}),
                               [unittext] { return rules::EvalValue::text(unittext(true)); });
    TKelvo1->setreportvariable(QStringLiteral("SmallUnit"), rules::EvalValue::text({}),
                               [unittext] { return rules::EvalValue::text(unittext(false)); });
    TKelvo1->printed = false;
    TKelvo1->executereport(true);
}

void tfrminventoryoutfo::mnuinputqty_onexecute()
{
    if (!readonly())
        inputlineqty(module_->sqlinventoryoutdetail, QStringLiteral("productid"), QStringLiteral("qty"));
}

void tfrminventoryoutfo::updatelang()
{
    tdocframefo::updatelang();
    auto settext = [this](const char *name, const QString &t) {
        if (auto *l = findChild<QLabel *>(L(name)))
            l->setText(t);
    };
    const std::pair<const char *, QString> labels[] = {
        {"lbldivision", getlabel(QStringLiteral("lbl_division"))},
        {"lbldepartement", getlabel(QStringLiteral("lbl_departement"))},
        {"lbltransid", getlabel(QStringLiteral("lbl_transid"))},
        {"lbldate", getlabel(QStringLiteral("lbl_date"))},
        {"lbltime", getlabel(QStringLiteral("lbl_time"))},
        {"lblaccount", getlabel(QStringLiteral("lbl_contraaccount"))},
        {"lblmemo", getlabel(QStringLiteral("lbl_memo"))},
        {"lbltotal", getstr(QStringLiteral("str_total"))},
    };
    for (const auto &[name, t] : labels)
        settext(name, t);
    if (tpopupmenu1) {
        batchsn->setText(getlabel(QStringLiteral("lbl_inputbatchsn")));
        exim->setText(getlabel(QStringLiteral("lbl_exim2")));
        menuinputqty->setText(getlabel(QStringLiteral("lbl_inputqty")));
    }
    if (TKelvo1) {
        const QString cap = getcaption(QStringLiteral("cap_inventoryout"));
        TKelvo1->DialogCaption = cap;
        TKelvo1->PreviewCaption = cap;
        TKelvo1->DesignCaption = cap;
    }
    if (!module_)
        return;
    struct Title {
        const char *field, *key;
    };
    const Title headertitles[] = {{"id", "str_transid"},       {"transdate", "str_transdate"},
                                  {"division", "str_division"}, {"departement", "str_departement"},
                                  {"accountid", "str_account"}, {"memo", "str_memo"}};
    for (const Title &t : headertitles)
        if (kit::Field *f = module_->sqlinventoryout->findField(L(t.field)))
            f->setDisplayLabel(getstr(L(t.key)));
    for (const tlinecolumn &c : linecolumns)
        if (kit::Field *f = module_->sqlinventoryoutdetail->findField(L(c.field)))
            f->setDisplayLabel(getstr(L(c.title)));
    if (wgrid)
        for (int c = 0; c < wgrid->columnCountDefined(); ++c)
            for (const tlinecolumn &lc : linecolumns)
                if (wgrid->column(c).field == L(lc.field))
                    wgrid->setColumnHeader(c, getstr(L(lc.title)));
}

void tfrminventoryoutfo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (!wdivision)
        return;
    auto follow = [this, readonly](QWidget *w, const QString &lockright = {}) { followlock(w, readonly, lockright); };
    follow(wdivision, QLatin1String(docright::divisionlocked));
    follow(wdepartement, QLatin1String(docright::departementlocked));
    follow(wtransid, moderightid(mode()->rights.autonumber));
    follow(wdate, QLatin1String(docright::datelocked));
    follow(wtime, QLatin1String(docright::datelocked));
    for (QWidget *w : std::initializer_list<QWidget *>{wmemonew, waccountid})
        follow(w);
    btnaccount->setEnabled(!readonly);
    wgrid->setEditable(!readonly);
    setrotatecol(wgrid, optionrotatecol());
    module_->sqlinventoryoutdetail->setReadOnly(readonly);
    exim->setEnabled(!readonly);
}

void tfrminventoryoutfo::onclose()
{
    for (kit::SqlQuery *q : {module_->sqlinventoryoutdetail, module_->sqlinventoryout})
        if (q->active() && q->editing())
            q->cancel();
    tdocframefo::onclose();
}
