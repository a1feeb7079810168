#include "inventory/frmproductdisassemble.h"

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
    {"snproduct", kit::GridColumnKind::Text, false, "str_serialnumber"},
    {"expireddate", kit::GridColumnKind::Date, false, "str_expireddate"},
    {"qty", kit::GridColumnKind::Real, false, "str_quantity"},
    {"unit", kit::GridColumnKind::Text, true, "str_unit"},
    {"cogs", kit::GridColumnKind::Real, false, "str_cogs"},
    {"subtotal", kit::GridColumnKind::Real, false, "str_subtotal"},
    {"memo", kit::GridColumnKind::Text, false, "str_memo"},
};

} // namespace

tfrmproductdisassemblefo::tfrmproductdisassemblefo(QWidget *parent) : tdocframefo(parent)
{
    setmode(productdisassemblemode);
    module_ = std::make_unique<tproductdisassemblemodule>(connection(), transaction(), stockdoccontext(), this);
    setheader(module_->sqlproductdisassemblecount, module_->sqlproductdisassemble);

    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter3"));
    body->addWidget(buildheader());
    buildlines();
    auto *lines = new QWidget(body);
    auto *lv = new QVBoxLayout(lines);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(wgrid, 1);
    auto *totals = new QWidget(lines);
    auto *th = new QHBoxLayout(totals);
    th->setContentsMargins(0, 0, 0, 0);
    auto *lbltotal = new QLabel(totals);
    lbltotal->setObjectName(QStringLiteral("lbltotal"));
    wamtitem = infobox(totals, "wamtitem");
    wsumqty = infobox(totals, "wsumqty");
    wsumcogs = infobox(totals, "wsumcogs");
    th->addWidget(lbltotal);
    th->addStretch(1);
    for (QLineEdit *e : {wamtitem, wsumqty, wsumcogs})
        th->addWidget(e);
    lv->addWidget(totals);
    body->addWidget(lines);
    body->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    tstatfile1->keep(body);
    tstatfile1->keep(wgrid);
    wpicture = addpicture(module_->sqlfindproduct, QStringLiteral("image"), true);
    buildpopup();
    buildreport();
    bindheader();
    bindlines();
    updatelang();
    applyframeoptions();
    makereadonly(true);
    if (connection() && connection()->connected()) {
        module_->openlists();
        lbdivision_->load();
        wbuttonsdetail->doopenrecordset();
        if (module_->sqlproductdisassemble->active() && !module_->sqlproductdisassemble->isEmpty())
            module_->sqlproductdisassemble->last();
        headerscrolled();
    }
}

tfrmproductdisassemblefo::~tfrmproductdisassemblefo() { tstatfile1->writeBeforeDestroy(); }

void tfrmproductdisassemblefo::message(const QString &t) { showmessagesound(t, {}, 1); }

// The module's last refusal as the user reads it.
void tfrmproductdisassemblefo::tellresult()
{
    if (!module_->message().isEmpty())
        message(getstr(module_->message()) +
                (module_->error().isEmpty() ? QString() : u' ' + module_->error()));
}

QString tfrmproductdisassemblefo::money(double v) const
{
    QString format = QStringLiteral("#,##0.00");
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        format = frmoptionsfo->wformdispreal->currentText();
    return kit::formatFloat(v, format);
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
    auto label = [](QWidget *parent, const char *name) {
        auto *lb = new QLabel(parent);
        lb->setObjectName(L(name));
        return lb;
    };
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(module_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    lbdepartement_ = new kit::LookupBuffer(QStringLiteral("lbdepartement"), this);
    lbdepartement_->setDataSet(module_->sqldepartement, {QStringLiteral("id"), QStringLiteral("name")});
    wdivision = new kit::DbLookupCombo(doc);
    wdivision->setObjectName(QStringLiteral("wdivision"));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    wdepartement = new kit::DbLookupCombo(doc);
    wdepartement->setObjectName(QStringLiteral("wdepartement"));
    wdepartement->setLookup(lbdepartement_, QStringLiteral("id"), QStringLiteral("name"));
    wtransid = new kit::DbLineEdit(doc);
    wtransid->setObjectName(QStringLiteral("wtransid"));
    wdate = new kit::DbDateEdit(doc);
    wdate->setObjectName(QStringLiteral("wdate"));
    wtime = new kit::DbLineEdit(doc);
    wtime->setObjectName(QStringLiteral("wtime"));
    wtime->setReadOnly(true);
    wmemonew = new kit::DbLineEdit(doc);
    wmemonew->setObjectName(QStringLiteral("wmemonew"));
    const std::pair<const char *, QWidget *> rows[] = {{"lbldivision", wdivision}, {"lbldepartement", wdepartement},
                                                       {"lbltransid", wtransid},   {"lbldate", wdate},
                                                       {"lbltime", wtime},         {"lblmemo", wmemonew}};
    int r = 0;
    for (const auto &[name, editor] : rows) {
        g->addWidget(label(doc, name), r, 0);
        g->addWidget(editor, r++, 1);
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
    wgroupid = new kit::DbLineEdit(idbox);
    wgroupid->setObjectName(QStringLiteral("wgroupid"));
    btngroupid = new QToolButton(idbox);
    btngroupid->setObjectName(QStringLiteral("btngroupid"));
    btngroupid->setText(QStringLiteral("..."));
    btngroupid->setFocusPolicy(Qt::NoFocus);
    ih->addWidget(wgroupid, 1);
    ih->addWidget(btngroupid);
    wgroupname = infobox(tgroupbox1, "wgroupname", false);
    wgroupsn = new kit::DbLineEdit(tgroupbox1);
    wgroupsn->setObjectName(QStringLiteral("wgroupsn"));
    wgroupexpired = new kit::DbDateEdit(tgroupbox1);
    wgroupexpired->setObjectName(QStringLiteral("wgroupexpired"));
    wgroupexpired->setSpecialValueText(QStringLiteral(" "));
    wgroupexpired->setEnabled(false);
    wgroupqty = new kit::DbNumberEdit(tgroupbox1);
    wgroupqty->setObjectName(QStringLiteral("wgroupqty"));
    wgroupunit = new kit::DbLineEdit(tgroupbox1);
    wgroupunit->setObjectName(QStringLiteral("wgroupunit"));
    wgroupunit->setReadOnly(true);
    wgroupunit->setFocusPolicy(Qt::NoFocus);
    wcogs = new kit::DbNumberEdit(tgroupbox1);
    wcogs->setObjectName(QStringLiteral("wcogs"));
    wcogs->setReadOnly(true);
    wcogs->setFocusPolicy(Qt::NoFocus);
    wtotal = infobox(tgroupbox1, "wtotal");
    const std::pair<const char *, QWidget *> rows1[] = {
        {"lblgroupid", idbox},         {"lblgroupname", wgroupname}, {"lblgroupsn", wgroupsn},
        {"lblgroupexpired", wgroupexpired}, {"lblgroupqty", wgroupqty}, {"lblgroupunit", wgroupunit},
        {"lblcogs", wcogs},            {"lbltotalvalue", wtotal}};
    r = 0;
    for (const auto &[name, editor] : rows1) {
        g1->addWidget(label(tgroupbox1, name), r, 0);
        g1->addWidget(editor, r++, 1);
    }
    top->addWidget(tgroupbox1, 1);
    if (!module_->context().usesnproduct)
        for (QWidget *x : std::initializer_list<QWidget *>{wgroupsn, wgroupexpired,
                                                           w->findChild<QLabel *>(QStringLiteral("lblgroupsn")),
                                                           w->findChild<QLabel *>(QStringLiteral("lblgroupexpired"))})
            x->setVisible(false);
    return w;
}

void tfrmproductdisassemblefo::buildlines()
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
                    f->setshowservice(false);
                    f->setshowpackage(false);
                    accepted = f->findmaster(value);
                }
            };
        }
        cols.push_back(g);
    }
    wgrid->setDataSet(module_->sqldisassembledetail, std::move(cols));
    wgrid->horizontalHeader()->setStretchLastSection(true);
    wgrid->setColumnWidth(1, 220);
    saycellrefusals(wgrid);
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

void tfrmproductdisassemblefo::buildreport()
{
    TKelvo1 = new kelvo::TKelvo(this);
    TKelvo1->setObjectName(QStringLiteral("TKelvo1"));
    tkelvodatasources1 = new rules::tkelvodatasources(this);
    tkelvolookupbuffers1 = new kelvo::tkelvolookupbuffers(this);
    const std::pair<const char *, kit::DataSet *> items[] = {
        {"dsProductDisassemble", module_->sqlproductdisassemble},
        {"dsDivision", module_->sqldivision},
        {"dsDepartement", module_->sqldepartement},
        {"dsDisassembleDetail", module_->sqldisassembledetail},
        {"dsProductGroup", module_->sqlfindproduct2},
        {"dsProductDetail", module_->sqlfindproduct},
        {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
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

void tfrmproductdisassemblefo::bindheader()
{
    kit::SqlQuery *h = module_->sqlproductdisassemble;
    wdivision->setField(h, QStringLiteral("division"));
    wdepartement->setField(h, QStringLiteral("departement"));
    wtransid->setField(h, QStringLiteral("id"));
    wdate->setField(h, QStringLiteral("transdate"));
    wtime->setField(h, QStringLiteral("transtime"));
    wmemonew->setField(h, QStringLiteral("memo"));
    wgroupid->setField(h, QStringLiteral("productid"));
    wgroupsn->setField(h, QStringLiteral("snproduct"));
    wgroupexpired->setField(h, QStringLiteral("expireddate"));
    wgroupqty->setField(h, QStringLiteral("qty"));
    wgroupunit->setField(h, QStringLiteral("unit"));
    wcogs->setField(h, QStringLiteral("cogs"));
    wdivision->onbeforedropdown = [this] {
        if (module_->sqlproductdisassemble->state() == kit::DataSetState::Insert && module_->numberdrawn())
            module_->givebacknumber();
        return true;
    };
    connect(btngroupid, &QToolButton::clicked, this, &tfrmproductdisassemblefo::wgroupid_onexecute);
    wgroupid->installEventFilter(this);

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
        if (kit::Field *f = on("id")) {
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
        auto numberrule = [this](const char *name, bool (tproductdisassemblemodule::*rule)(double)) {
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
            (void)name;
        };
        if (kit::Field *f = on("qty"))
            f->onsetvalue = numberrule("qty", &tproductdisassemblemodule::enterqty);
        if (kit::Field *f = on("cogs"))
            f->onsetvalue = numberrule("cogs", &tproductdisassemblemodule::entercogs);
        if (kit::Field *f = on("subtotal"))
            f->onsetvalue = numberrule("subtotal", &tproductdisassemblemodule::entersubtotal);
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
        return tdocframefo::eventFilter(watched, event);
    }
    if (d->isEmpty() && !d->editing()) {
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

void tfrmproductdisassemblefo::wgroupid_onexecute()
{
    kit::DataSet *hd = module_->sqlproductdisassemble;
    if (!hd->editing() || wgroupid->isReadOnly())
        return;
    tfrmfindmasterfo *finder = frmfindproductfo();
    if (!finder)
        return;
    finder->setshowinventory(true);
    finder->setshowservice(false);
    finder->setshowpackage(false);
    QString id = wgroupid->text();
    if (finder->findmaster(id)) {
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

void tfrmproductdisassemblefo::headerscrolled()
{
    kit::SqlQuery *h = module_->sqlproductdisassemble;
    if (scrolling_ || saving_ || !h->active() || h->editing() || wbuttonsdetail->infind)
        return;
    scrolling_ = true;
    module_->headerscrolled();
    lbdepartement_->load();
    scrolling_ = false;
    wgroupname->setText(module_->groupname());
    showtotals();
    makereadonly(readonly());
}

void tfrmproductdisassemblefo::showtotals()
{
    const tdisassembletotals &t = module_->totals();
    wamtitem->setText(QString::number(t.amtitem));
    wsumqty->setText(kit::formatFloat(t.sumqty, QStringLiteral("#,##0.#####")));
    wsumcogs->setText(money(t.sumcogs));
    wtotal->setText(money(module_->total()));
}

QStringList tfrmproductdisassemblefo::logfields() const
{
    return {text(module_->sqlproductdisassemble, "productid"), wamtitem->text(), wsumqty->text(), wsumcogs->text()};
}

tdocframefo::tlisttexts tfrmproductdisassemblefo::listtexts() const
{
    const tproductdisassemblemodule::tlisttexts t = module_->listtexts();
    return {t.countsql, t.headersql, t.binds};
}

void tfrmproductdisassemblefo::listopened()
{
    kit::SqlQuery *h = module_->sqlproductdisassemble;
    if (h->active() && !h->isEmpty() && !h->editing())
        h->last();
    headerscrolled();
}

void tfrmproductdisassemblefo::newrecord(tqvdbbutton &)
{
    makereadonly(false);
    module_->newdocument();
    if (!module_->message().isEmpty())
        message(module_->message());
    lbdivision_->load();
    lbdepartement_->load();
    wgroupname->clear();
    exim->setEnabled(true);
    showtotals();
    for (QWidget *w : std::initializer_list<QWidget *>{wdivision, wdepartement, wtransid, wdate}) {
        const auto *e = qobject_cast<QLineEdit *>(w);
        if (w->isEnabled() && !(e && e->isReadOnly()) && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus();
            return;
        }
    }
    wmemonew->setFocus();
}

void tfrmproductdisassemblefo::beforeeditrecord(tqvdbbutton &bar)
{
    bar.abortaction = false;
    // after a failed save the entry goes on without a new approval or log row
    if (module_->savefailed())
        return;
    if (!needright(moderightid(mode()->rights.editsaved), text(module_->sqlproductdisassemble, "id"))) {
        bar.abortaction = true;
        return;
    }
    module_->writeeditlog(logfields());
}

void tfrmproductdisassemblefo::editrecord(tqvdbbutton &)
{
    module_->startedit();
    makereadonly(false);
    showtotals();
}

void tfrmproductdisassemblefo::beforecancelrecord(tqvdbbutton &bar)
{
    bar.abortaction = false;
    module_->givebacknumber();
}

void tfrmproductdisassemblefo::cancelrecord(tqvdbbutton &bar)
{
    const bool failed = module_->savefailed();
    module_->aftercancel();
    makereadonly(true);
    if (failed) {
        module_->sqlproductdisassemble->cancelUpdates();
        bar.dorefresh();
        if (!module_->sqlproductdisassemble->isEmpty())
            module_->sqlproductdisassemble->last();
    }
    headerscrolled();
}

void tfrmproductdisassemblefo::recordbeforedelete(tqvdbbutton &bar)
{
    bar.abortaction = false;
    kit::SqlQuery *h = module_->sqlproductdisassemble;
    if (!h->active() || h->isEmpty())
        return;
    if (!needright(moderightid(mode()->rights.editsaved), text(h, "id"))) {
        bar.abortaction = true;
        return;
    }
    // the module deletes everything in one transaction
    bar.abortaction = true;
    const bool deleted = module_->deletedocument(logfields());
    approvaldone();
    if (!deleted)
        tellresult();
    headerscrolled();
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
    saving_ = true;
    const bool ok = module_->save();
    saving_ = false;
    if (!ok)
        wmemonew->setFocus();
    return ok;
}

QString tfrmproductdisassemblefo::saveerror() const
{
    const QString &key = module_->message();
    if (key.isEmpty() || key == QLatin1String("str_rollbackmsg"))
        return module_->error();
    return getstr(key) + (module_->error().isEmpty() ? QString() : u'\n' + module_->error());
}

void tfrmproductdisassemblefo::aftersave()
{
    makereadonly(true);
    kit::SqlQuery *h = module_->sqlproductdisassemble;
    if (h->active() && !h->isEmpty() && !h->editing()) {
        saving_ = true;
        h->setRecNo(h->recNo());
        saving_ = false;
        wbuttonsdetail->updatebuttonstate();
    }
    module_->getsummary();
    showtotals();
}

void tfrmproductdisassemblefo::printdisassemble()
{
    kit::SqlQuery *h = module_->sqlproductdisassemble;
    if (!h->active() || h->isEmpty())
        return;
    auto unittext = [this](bool big) {
        kit::DataSet *d = module_->sqldisassembledetail;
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

void tfrmproductdisassemblefo::mnuinputqty_onexecute()
{
    if (!readonly())
        inputlineqty(module_->sqldisassembledetail, QStringLiteral("productid"), QStringLiteral("qty"));
}

void tfrmproductdisassemblefo::updatelang()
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
        {"lblmemo", getlabel(QStringLiteral("lbl_memo"))},
        {"lblgroupid", getlabel(QStringLiteral("lbl_id"))},
        {"lblgroupname", getstr(QStringLiteral("str_name"))},
        {"lblgroupsn", getlabel(QStringLiteral("lbl_serialnumber"))},
        {"lblgroupexpired", getlabel(QStringLiteral("lbl_expireddate"))},
        {"lblgroupqty", getlabel(QStringLiteral("lbl_quantity"))},
        {"lblgroupunit", getlabel(QStringLiteral("lbl_unit"))},
        {"lblcogs", getstr(QStringLiteral("str_cogs"))},
        {"lbltotalvalue", getstr(QStringLiteral("str_total"))},
        {"lbltotal", getstr(QStringLiteral("str_total"))},
    };
    for (const auto &[name, t] : labels)
        settext(name, t);
    if (tgroupbox1)
        tgroupbox1->setTitle(getstr(QStringLiteral("str_productdisassembled")));
    if (tpopupmenu1) {
        exim->setText(getlabel(QStringLiteral("lbl_exim2")));
        menuinputqty->setText(getlabel(QStringLiteral("lbl_inputqty")));
    }
    if (TKelvo1) {
        const QString cap = getcaption(QStringLiteral("cap_productdisassemble"));
        TKelvo1->DialogCaption = cap;
        TKelvo1->PreviewCaption = cap;
        TKelvo1->DesignCaption = cap;
    }
    if (!module_)
        return;
    struct Title {
        const char *field, *key;
    };
    const Title headertitles[] = {{"id", "str_transid"},          {"transdate", "str_transdate"},
                                  {"division", "str_division"},    {"departement", "str_departement"},
                                  {"productid", "str_productid"},  {"snproduct", "str_serialnumber"},
                                  {"expireddate", "str_expireddate"}, {"unit", "str_unit"},
                                  {"qty", "str_quantity"},         {"cogs", "str_cogs"},
                                  {"memo", "str_memo"}};
    for (const Title &t : headertitles)
        if (kit::Field *f = module_->sqlproductdisassemble->findField(L(t.field)))
            f->setDisplayLabel(getstr(L(t.key)));
    for (const tlinecolumn &c : linecolumns)
        if (kit::Field *f = module_->sqldisassembledetail->findField(L(c.field)))
            f->setDisplayLabel(getstr(L(c.title)));
    if (wgrid)
        for (int c = 0; c < wgrid->columnCountDefined(); ++c)
            for (const tlinecolumn &lc : linecolumns)
                if (wgrid->column(c).field == L(lc.field))
                    wgrid->setColumnHeader(c, getstr(L(lc.title)));
}

void tfrmproductdisassemblefo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (!wdivision)
        return;
    auto follow = [this, readonly](QWidget *w, const QString &lockright = {}) { followlock(w, readonly, lockright); };
    follow(wdivision, QLatin1String(docright::divisionlocked));
    follow(wdepartement, QLatin1String(docright::departementlocked));
    follow(wtransid, moderightid(mode()->rights.autonumber));
    follow(wdate, QLatin1String(docright::datelocked));
    for (QWidget *w : std::initializer_list<QWidget *>{wmemonew, wgroupid, wgroupqty, wgroupsn})
        follow(w);
    btngroupid->setEnabled(!readonly);
    wgrid->setEditable(!readonly);
    setrotatecol(wgrid, optionrotatecol());
    module_->sqldisassembledetail->setReadOnly(readonly);
    exim->setEnabled(!readonly);
}

void tfrmproductdisassemblefo::onclose()
{
    for (kit::SqlQuery *q : {module_->sqldisassembledetail, module_->sqlproductdisassemble})
        if (q->active() && q->editing())
            q->cancel();
    tdocframefo::onclose();
}
