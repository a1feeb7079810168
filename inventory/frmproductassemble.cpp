#include "inventory/frmproductassemble.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/gridrotate.h"
#include "dataentry/qvdbbuttons.h"
#include "dataentry/texim.h"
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
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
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

QVariant companyvalue(const char *column)
{
    return frmoptionsfo ? frmoptionsfo->companyvalue(L(column)) : QVariant();
}

// What the module needs of the program: rights, notices, the product
// statement, units and the company's switches.
tdoccontext makecontext()
{
    tdoccontext c;
    if (!frmoptionsfo)
        return c;
    c.userid = frmoptionsfo->currentuserid();
    c.right = [](const QString &id) { return frmoptionsfo ? frmoptionsfo->getuserconfig(id) : QVariant(); };
    c.notify = [](const QString &key) { showmessagesound(getstr(key), {}, 1); };
    c.productsql = frmoptionsfo->documentproductsql(true);
    c.units = frmoptionsfo->units();
    c.currentdate = companyvalue("currentdate").toDate();
    c.usesnproduct = companyvalue("usesnproduct").toInt() != 0;
    c.salesordertoinventory = companyvalue("salesordertoinventory").toInt() != 0;
    c.protectbeforepurchase = companyvalue("protectbeforepurchase").toInt() != 0;
    c.generallog = companyvalue("general_log").toInt() != 0;
    return c;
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
    bool readonly; // filled by the rules only
};

const tlinecolumn linecolumns[] = {
    {"productid", kit::GridColumnKind::Button, false}, {"productname", kit::GridColumnKind::Text, true},
    {"snproduct", kit::GridColumnKind::Lookup, false}, {"expireddate", kit::GridColumnKind::Date, true},
    {"qty", kit::GridColumnKind::Real, false},         {"unit", kit::GridColumnKind::Text, true},
    {"cogs", kit::GridColumnKind::Real, false},        {"subtotal", kit::GridColumnKind::Real, true},
    {"memo", kit::GridColumnKind::Text, false},
};

} // namespace

tfrmproductassemblefo::tfrmproductassemblefo(QWidget *parent) : tdocframefo(parent)
{
    setmode(productassemblemode);
    module_ = std::make_unique<tproductassemblemodule>(connection(), transaction(), makecontext(), this);
    setheader(module_->sqlproductassemblecount, module_->sqlproductassemble);
    askquantity = [this](double &qty) {
        bool ok = false;
        qty = QInputDialog::getDouble(this, getcaption(QStringLiteral("cap_confirmation")),
                                      getlabel(QStringLiteral("lbl_quantity")), 1, 1, 9999999999.0, 5, &ok);
        return ok;
    };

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
        if (module_->sqlproductassemble->active() && !module_->sqlproductassemble->isEmpty())
            module_->sqlproductassemble->last();
        headerscrolled();
    }
}

tfrmproductassemblefo::~tfrmproductassemblefo() { tstatfile1->writeBeforeDestroy(); }

void tfrmproductassemblefo::message(const QString &t) { showmessagesound(t, {}, 1); }

QString tfrmproductassemblefo::money(double v) const
{
    QString format = QStringLiteral("#,##0.00");
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        format = frmoptionsfo->wformdispreal->currentText();
    return kit::formatFloat(v, format);
}

QWidget *tfrmproductassemblefo::buildheader()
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

    // the finished product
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
    wgroupexpired->setSpecialValueText(QStringLiteral(" ")); // no expiry date: shown blank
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
    const std::pair<const char *, QWidget *> rows1[] = {
        {"lblgroupid", idbox},        {"lblgroupname", wgroupname}, {"lblgroupsn", wgroupsn},
        {"lblgroupexpired", wgroupexpired}, {"lblgroupqty", wgroupqty}, {"lblgroupunit", wgroupunit},
        {"lblcogs", wcogs}};
    r = 0;
    for (const auto &[name, editor] : rows1) {
        g1->addWidget(label(tgroupbox1, name), r, 0);
        g1->addWidget(editor, r++, 1);
    }
    top->addWidget(tgroupbox1, 1);

    // the selling price
    tgroupbox2 = new QGroupBox(w);
    tgroupbox2->setObjectName(QStringLiteral("tgroupbox2"));
    auto *g2 = new QGridLayout(tgroupbox2);
    btncheck = new QPushButton(tgroupbox2);
    btncheck->setObjectName(QStringLiteral("btncheck"));
    wcurrprice = infobox(tgroupbox2, "wcurrprice");
    wassmprice = infobox(tgroupbox2, "wassmprice");
    wdeltaprice = infobox(tgroupbox2, "wdeltaprice");
    wpricechange = new QLineEdit(tgroupbox2);
    wpricechange->setObjectName(QStringLiteral("wpricechange"));
    wpricechange->setAlignment(Qt::AlignRight);
    btnupdate = new QPushButton(tgroupbox2);
    btnupdate->setObjectName(QStringLiteral("btnupdate"));
    g2->addWidget(btncheck, 0, 0, 1, 2);
    const std::pair<const char *, QWidget *> rows2[] = {{"lblcurrprice", wcurrprice},
                                                        {"lblassmprice", wassmprice},
                                                        {"lbldeltaprice", wdeltaprice},
                                                        {"lblpricechange", wpricechange}};
    r = 1;
    for (const auto &[name, editor] : rows2) {
        g2->addWidget(label(tgroupbox2, name), r, 0);
        g2->addWidget(editor, r++, 1);
    }
    g2->addWidget(btnupdate, r, 0, 1, 2);
    top->addWidget(tgroupbox2);
    connect(btncheck, &QPushButton::clicked, this, &tfrmproductassemblefo::btncheck_onexecute);
    connect(btnupdate, &QPushButton::clicked, this, &tfrmproductassemblefo::btnupdate_onexecute);

    // serial numbers and expiry dates only where the company uses them
    if (!module_->context().usesnproduct)
        for (QWidget *x : std::initializer_list<QWidget *>{wgroupsn, wgroupexpired,
                                                           w->findChild<QLabel *>(QStringLiteral("lblgroupsn")),
                                                           w->findChild<QLabel *>(QStringLiteral("lblgroupexpired"))})
            x->setVisible(false);
    return w;
}

void tfrmproductassemblefo::buildlines()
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
                // stock items and services; selling packages take no part
                if (tfrmfindmasterfo *f = frmfindproductfo()) {
                    f->setshowinventory(true);
                    f->setshowservice(true);
                    f->setshowpackage(false);
                    accepted = f->findmaster(value);
                }
            };
        } else if (g.field == QLatin1String("snproduct")) {
            g.lookup = module_->sqlSerialNumber;
            g.onbeforedropdown = [this] { module_->showsnlist(); };
        }
        cols.push_back(g);
    }
    wgrid->setDataSet(module_->sqlassembledetail, std::move(cols));
    wgrid->horizontalHeader()->setStretchLastSection(true);
    wgrid->setColumnWidth(1, 220);
    saycellrefusals(wgrid);
    wgrid->installEventFilter(this);
}

void tfrmproductassemblefo::buildpopup()
{
    tpopupmenu1 = new QMenu(this);
    tpopupmenu1->setObjectName(QStringLiteral("tpopupmenu1"));
    exim = new QAction(tpopupmenu1);
    exim->setObjectName(QStringLiteral("exim"));
    exim->setEnabled(false);
    tpopupmenu1->addAction(exim);
    connect(exim, &QAction::triggered, this, &tfrmproductassemblefo::exim_onexecute);
    texim1 = new texim(this);
    texim1->setObjectName(QStringLiteral("texim1"));
    texim1->datasource = module_->sqlassembledetail;
    menuinputqty = new QAction(tpopupmenu1);
    menuinputqty->setObjectName(QStringLiteral("menuinputqty"));
    menuinputqty->setShortcut(QKeySequence(Qt::Key_F10));
    menuinputqty->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(menuinputqty, &QAction::triggered, this, &tfrmproductassemblefo::mnuinputqty_onexecute);
    tpopupmenu1->addAction(menuinputqty);
    addAction(menuinputqty);
    wgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wgrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { tpopupmenu1->popup(wgrid->viewport()->mapToGlobal(p)); });
}

void tfrmproductassemblefo::buildreport()
{
    TKelvo1 = new kelvo::TKelvo(this);
    TKelvo1->setObjectName(QStringLiteral("TKelvo1"));
    tkelvodatasources1 = new rules::tkelvodatasources(this);
    tkelvolookupbuffers1 = new kelvo::tkelvolookupbuffers(this);
    const std::pair<const char *, kit::DataSet *> items[] = {
        {"dsProductAssemble", module_->sqlproductassemble},
        {"dsDivision", module_->sqldivision},
        {"dsDepartement", module_->sqldepartement},
        {"dsAssembleDetail", module_->sqlassembledetail},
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

void tfrmproductassemblefo::bindheader()
{
    kit::SqlQuery *h = module_->sqlproductassemble;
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
    // The number drawn for a new document goes back before another division is chosen.
    wdivision->onbeforedropdown = [this] {
        if (module_->sqlproductassemble->state() == kit::DataSetState::Insert && module_->numberdrawn())
            module_->givebacknumber();
        return true;
    };
    connect(btngroupid, &QToolButton::clicked, this, &tfrmproductassemblefo::wgroupid_onexecute);
    // Return in an empty product code opens the finder too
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
                if (!typed.isEmpty() && typed != fl.asString() && module_->sqlproductassemble->editing() &&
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
        if (kit::Field *f = on("qty")) {
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                bool ok = false;
                const double q = v.toDouble(&ok);
                if (!ok || q < 0) {
                    message(getstr(QStringLiteral("str_qtynotpositive")));
                    accept = false;
                }
            };
            f->ondataentered = [this](kit::Field &) {
                module_->getsummary();
                showtotals();
            };
        }
    };
}

void tfrmproductassemblefo::bindlines()
{
    kit::SqlQuery *d = module_->sqlassembledetail;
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
            };
        }
        if (kit::Field *f = on("qty")) {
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
            f->ondataentered = [this](kit::Field &) {
                module_->entercogs(number(module_->sqlassembledetail, "cogs"));
                module_->getsummary();
                showtotals();
            };
        }
        if (kit::Field *f = on("cogs"))
            f->ondataentered = [this](kit::Field &fl) {
                module_->entercogs(fl.asFloat());
                module_->getsummary();
                showtotals();
            };
        if (kit::Field *f = on("snproduct"))
            f->ondataentered = [this](kit::Field &fl) {
                module_->entersn(fl.asString());
                module_->getsummary();
                showtotals();
            };
        module_->getsummary();
        showtotals();
    };
}

bool tfrmproductassemblefo::eventFilter(QObject *watched, QEvent *event)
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
    kit::SqlQuery *h = module_->sqlproductassemble;
    kit::SqlQuery *d = module_->sqlassembledetail;
    if (!h->active() || !h->editing() || readonly() || !d->active() || d->readOnly())
        return tdocframefo::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        // Down on the last line posts it and starts the next one.
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Down ||
            d->currentDisplayRow() != d->displayRowCount() - 1)
            return tdocframefo::eventFilter(watched, event);
        if (d->editing() && !module_->postline()) {
            if (!module_->message().isEmpty())
                message(getstr(module_->message()));
            return true;
        }
        d->append();
        // the code cell of the new line, its editor open for typing
        const auto place = [this, d] {
            if (!d->active() || d->displayRowCount() == 0)
                return;
            const QModelIndex at = wgrid->gridmodel().index(d->currentDisplayRow(), 0);
            wgrid->setCurrentIndex(at);
            wgrid->edit(at);
        };
        place();
        QTimer::singleShot(0, wgrid, place);
        return true;
    }
    if (number(h, "qty") == 0) {
        QTimer::singleShot(0, this, [this] {
            message(getstr(QStringLiteral("str_qtynotzero")));
            wgroupqty->setFocus();
        });
        return tdocframefo::eventFilter(watched, event);
    }
    if (d->active() && d->isEmpty() && !d->editing() && !d->readOnly()) {
        d->append();
        // the code cell of the first line, its editor open for typing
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

void tfrmproductassemblefo::wgroupid_onexecute()
{
    kit::DataSet *hd = module_->sqlproductassemble;
    if (!hd->editing() || wgroupid->isReadOnly())
        return;
    tfrmfindmasterfo *finder = frmfindproductfo();
    if (!finder)
        return;
    // stock items only
    finder->setshowinventory(true);
    finder->setshowservice(false);
    finder->setshowpackage(false);
    QString id = wgroupid->text();
    if (finder->findmaster(id)) {
        wgroupid->setFocus();
        hd->fieldByName(QStringLiteral("productid"))->enterText(id);
    }
}

void tfrmproductassemblefo::exim_onexecute()
{
    if (!readonly() && module_->sqlassembledetail->active())
        texim1->execute();
}

void tfrmproductassemblefo::wgroupid_ondataentered()
{
    kit::DataSet *h = module_->sqlproductassemble;
    const QString code = text(h, "productid");
    if (module_->enterfinished(code) == tdocentry::notfound) {
        message(code + getstr(QStringLiteral("str_notfound")));
        wgroupname->clear();
        return;
    }
    wgroupname->setText(module_->finishedname());
    wcurrprice->setText(money(number(module_->sqlfindproduct2, "salesprice1")));
    showtotals();
    if (!module_->canautofill())
        return;
    if (!askyesnosound(getstr(QStringLiteral("str_autofillassembly")), getcaption(QStringLiteral("cap_warning")),
                       QMessageBox::Yes))
        return;
    double qty = 1;
    if (!askquantity || !askquantity(qty))
        return;
    module_->autofill(qty);
    showtotals();
}

void tfrmproductassemblefo::headerscrolled()
{
    kit::SqlQuery *h = module_->sqlproductassemble;
    if (scrolling_ || saving_ || !h->active() || h->editing() || wbuttonsdetail->infind)
        return;
    scrolling_ = true;
    module_->headerscrolled();
    lbdepartement_->load();
    scrolling_ = false;
    wgroupname->setText(module_->finishedname());
    for (QLineEdit *e : {wcurrprice, wassmprice, wdeltaprice, wpricechange})
        e->clear();
    showtotals();
    // a list opened again enables its editors: browsing keeps them locked
    makereadonly(readonly());
}

void tfrmproductassemblefo::showtotals()
{
    const tassembletotals &t = module_->totals();
    wamtitem->setText(QString::number(t.amtitem));
    wsumqty->setText(kit::formatFloat(t.sumqty, QStringLiteral("#,##0.#####")));
    wsumcogs->setText(money(t.sumcogs));
}

QStringList tfrmproductassemblefo::logfields() const
{
    return {text(module_->sqlproductassemble, "productid"), wamtitem->text(), wsumqty->text(), wsumcogs->text()};
}

// The list

tdocframefo::tlisttexts tfrmproductassemblefo::listtexts() const
{
    const tproductassemblemodule::tlisttexts t = module_->listtexts();
    return {t.countsql, t.headersql, t.binds};
}

void tfrmproductassemblefo::listopened()
{
    kit::SqlQuery *h = module_->sqlproductassemble;
    if (h->active() && !h->isEmpty() && !h->editing())
        h->last();
    headerscrolled();
}

// The bar's handlers

void tfrmproductassemblefo::newrecord(tqvdbbutton &)
{
    makereadonly(false);
    module_->newdocument();
    lbdepartement_->load();
    wgroupname->clear();
    for (QLineEdit *e : {wcurrprice, wassmprice, wdeltaprice, wpricechange})
        e->clear();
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

void tfrmproductassemblefo::beforeeditrecord(tqvdbbutton &bar)
{
    bar.abortaction = false;
    // after a failed save the entry goes on without a new approval or log row
    if (module_->savefailed())
        return;
    if (!needright(moderightid(mode()->rights.editsaved), text(module_->sqlproductassemble, "id"))) {
        bar.abortaction = true;
        return;
    }
    module_->writeeditlog(logfields());
}

void tfrmproductassemblefo::editrecord(tqvdbbutton &)
{
    module_->startedit();
    makereadonly(false);
    showtotals();
}

void tfrmproductassemblefo::beforecancelrecord(tqvdbbutton &bar)
{
    bar.abortaction = false;
    module_->givebacknumber();
}

void tfrmproductassemblefo::cancelrecord(tqvdbbutton &bar)
{
    const bool failed = module_->savefailed();
    module_->aftercancel();
    makereadonly(true);
    if (failed) {
        // the rolled-back document leaves the list as the database has it
        module_->sqlproductassemble->cancelUpdates();
        bar.dorefresh();
        if (!module_->sqlproductassemble->isEmpty())
            module_->sqlproductassemble->last();
    }
    headerscrolled();
}

void tfrmproductassemblefo::recordbeforedelete(tqvdbbutton &bar)
{
    bar.abortaction = false;
    kit::SqlQuery *h = module_->sqlproductassemble;
    if (!h->active() || h->isEmpty())
        return;
    if (!needright(moderightid(mode()->rights.editsaved), text(h, "id"))) {
        bar.abortaction = true;
        return;
    }
    // The module removes the header with everything else in one
    // transaction; the bar has nothing left to delete.
    bar.abortaction = true;
    if (!module_->deletedocument(logfields())) {
        approvaldone();
        message(getstr(QStringLiteral("str_rollbackmsg")) + u'\n' + module_->error());
        return;
    }
    approvaldone();
    headerscrolled();
}

bool tfrmproductassemblefo::checkbeforesave()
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
    return false;
}

bool tfrmproductassemblefo::savedocument()
{
    saving_ = true;
    const bool ok = module_->save();
    saving_ = false;
    if (!ok)
        wmemonew->setFocus();
    return ok;
}

QString tfrmproductassemblefo::saveerror() const
{
    // A refusal of the save names its reason before the detail.
    const QString &key = module_->message();
    if (key.isEmpty() || key == QLatin1String("str_rollbackmsg"))
        return module_->error();
    return getstr(key) + (module_->error().isEmpty() ? QString() : u'\n' + module_->error());
}

void tfrmproductassemblefo::aftersave()
{
    makereadonly(true);
    // The first document of an empty list leaves the list's ends as they
    // were while it was empty: placed again, it can be edited and deleted.
    kit::SqlQuery *h = module_->sqlproductassemble;
    if (h->active() && !h->isEmpty() && !h->editing()) {
        saving_ = true; // the lines stay as saved
        h->setRecNo(h->recNo());
        saving_ = false;
        wbuttonsdetail->updatebuttonstate();
    }
    module_->getsummary();
    showtotals();
}

// The selling price

void tfrmproductassemblefo::btncheck_onexecute()
{
    const tassembleprice p = module_->pricecheck();
    wcurrprice->setText(money(p.currprice));
    wassmprice->setText(money(p.assmprice));
    wdeltaprice->setText(money(p.deltaprice));
    wpricechange->setText(money(p.pricechange));
}

void tfrmproductassemblefo::btnupdate_onexecute()
{
    std::optional<double> parsed;
    try {
        parsed = kit::parseFloat(wpricechange->text());
    } catch (const std::exception &) {
        // not a number: nothing to take
    }
    const double price = parsed.value_or(0);
    if (price <= 0) {
        wpricechange->setFocus();
        return;
    }
    // Asked now, written with the document's save (and undone with it).
    if (askyesnosound(getstr(QStringLiteral("str_asksalesprice")), getcaption(QStringLiteral("cap_warning")),
                      QMessageBox::No, 0))
        module_->setpriceupdate(price);
}

// Printing

void tfrmproductassemblefo::printassemble()
{
    kit::SqlQuery *h = module_->sqlproductassemble;
    if (!h->active() || h->isEmpty())
        return;
    auto unittext = [this](bool big) {
        kit::DataSet *d = module_->sqlassembledetail;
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

void tfrmproductassemblefo::mnuinputqty_onexecute()
{
    if (!readonly())
        inputlineqty(module_->sqlassembledetail, QStringLiteral("productid"), QStringLiteral("qty"));
}

// Texts and read-only state

void tfrmproductassemblefo::updatelang()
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
        {"lblcurrprice", getstr(QStringLiteral("str_oldprice"))},
        {"lblassmprice", getstr(QStringLiteral("str_assemblyprice"))},
        {"lbldeltaprice", getstr(QStringLiteral("str_deltaprice"))},
        {"lblpricechange", getstr(QStringLiteral("str_pricechange"))},
        {"lbltotal", getstr(QStringLiteral("str_total"))},
    };
    for (const auto &[name, t] : labels)
        settext(name, t);
    if (tgroupbox1) {
        tgroupbox1->setTitle(getstr(QStringLiteral("str_productassembled")));
        tgroupbox2->setTitle(getstr(QStringLiteral("str_recalcsalesprice")));
        btncheck->setText(getstr(QStringLiteral("str_calcsalesprice")));
        btnupdate->setText(getstr(QStringLiteral("str_updateprice")));
    }
    if (tpopupmenu1) {
        exim->setText(getlabel(QStringLiteral("lbl_exim2")));
        menuinputqty->setText(getlabel(QStringLiteral("lbl_inputqty")));
    }
    if (TKelvo1) {
        const QString cap = getcaption(QStringLiteral("cap_productassemble"));
        TKelvo1->DialogCaption = cap;
        TKelvo1->PreviewCaption = cap;
        TKelvo1->DesignCaption = cap;
    }
    if (!module_)
        return;
    // Column titles, and the labels the find and filter dialogs show.
    struct Title {
        kit::DataSet *ds;
        const char *field, *key;
    };
    const Title titles[] = {
        {module_->sqlassembledetail, "productid", "str_id"},
        {module_->sqlassembledetail, "productname", "str_name"},
        {module_->sqlassembledetail, "snproduct", "str_serialnumber"},
        {module_->sqlassembledetail, "expireddate", "str_expireddate"},
        {module_->sqlassembledetail, "qty", "str_quantity"},
        {module_->sqlassembledetail, "unit", "str_unit"},
        {module_->sqlassembledetail, "cogs", "str_cogs"},
        {module_->sqlassembledetail, "subtotal", "str_subtotal"},
        {module_->sqlassembledetail, "memo", "str_memo"},
        {module_->sqlproductassemble, "id", "str_transid"},
        {module_->sqlproductassemble, "productid", "str_id"},
        {module_->sqlproductassemble, "qty", "str_quantity"},
        {module_->sqlproductassemble, "unit", "str_unit"},
        {module_->sqlproductassemble, "cogs", "str_cogs"},
        {module_->sqlproductassemble, "memo", "str_memo"},
    };
    for (const Title &t : titles)
        if (kit::Field *f = t.ds->findField(L(t.field)))
            f->setDisplayLabel(getstr(L(t.key)));
    if (wgrid)
        for (int c = 0; c < wgrid->columnCountDefined(); ++c)
            for (const Title &t : titles)
                if (t.ds == module_->sqlassembledetail && wgrid->column(c).field == L(t.field))
                    wgrid->setColumnHeader(c, getstr(L(t.key)));
}

void tfrmproductassemblefo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (!wdivision)
        return;
    // A lock right keeps its editor read-only in every state (the frame's rule).
    auto follow = [this, readonly](QWidget *w, const QString &lockright = {}) { followlock(w, readonly, lockright); };
    follow(wdivision, QLatin1String(docright::divisionlocked));
    follow(wdepartement, QLatin1String(docright::departementlocked));
    follow(wtransid, moderightid(mode()->rights.autonumber));
    follow(wdate, QLatin1String(docright::datelocked));
    follow(wtime, QLatin1String(docright::datelocked));
    for (QWidget *w : std::initializer_list<QWidget *>{wmemonew, wgroupid, wgroupqty, wpricechange, wgroupsn,
                                                       wgroupexpired})
        follow(w);
    btngroupid->setEnabled(!readonly);
    wgrid->setEditable(!readonly);
    setrotatecol(wgrid, optionrotatecol());
    module_->sqlassembledetail->setReadOnly(readonly);
    btncheck->setEnabled(!readonly);
    btnupdate->setEnabled(!readonly && userright(QStringLiteral("008003")));
    exim->setEnabled(!readonly);
}

void tfrmproductassemblefo::onclose()
{
    for (kit::SqlQuery *q : {module_->sqlassembledetail, module_->sqlproductassemble})
        if (q->active() && q->editing())
            q->cancel();
    tdocframefo::onclose();
}
