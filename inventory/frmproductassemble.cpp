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

const std::vector<tdoclinecolumn> linecolumns = {
    {"productid", kit::GridColumnKind::Button, "str_id"},
    {"productname", kit::GridColumnKind::Text, "str_name", true},
    {"snproduct", kit::GridColumnKind::Lookup, "str_serialnumber"},
    {"expireddate", kit::GridColumnKind::Date, "str_expireddate", true},
    {"qty", kit::GridColumnKind::Real, "str_quantity"},
    {"unit", kit::GridColumnKind::Text, "str_unit", true},
    {"cogs", kit::GridColumnKind::Real, "str_cogs"},
    {"subtotal", kit::GridColumnKind::Real, "str_subtotal", true},
    {"memo", kit::GridColumnKind::Text, "str_memo"},
};

} // namespace

tfrmproductassemblefo::tfrmproductassemblefo(QWidget *parent) : tdocframefo(parent)
{
    module_ = std::make_unique<tproductassemblemodule>(connection(), transaction(), doccontext(true), this);
    setmodule(*module_, module_->sqlproductassemblecount);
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
    buildreport();
    bindheader();
    bindlines();
    setnewfocus({wdivision, wdepartement, wtransid, wdate}, wmemonew);
    const tdocfamily &f = *productassemblemode.family;
    fieldtitles(module_->sqlproductassemble, {{f.idcolumn, "str_transid"},
                                              {"productid", "str_id"},
                                              {f.qtycolumn, "str_quantity"},
                                              {"unit", "str_unit"},
                                              {"cogs", "str_cogs"},
                                              {"memo", "str_memo"}});
    updatelang();
    applyframeoptions();
    makereadonly(true);
    if (connection() && connection()->connected()) {
        module_->openlists();
        lbdivision_->load();
        wbuttonsdetail->doopenrecordset();
        if (module_->sqlproductassemble->active() && !module_->sqlproductassemble->isEmpty())
            module_->sqlproductassemble->last();
        showheader();
    }
}

tfrmproductassemblefo::~tfrmproductassemblefo() { tstatfile1->writeBeforeDestroy(); }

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
    auto label = [this](QWidget *parent, const char *name, const char *key) { return textlabel(parent, name, key); };
    const tdocfamily &f = *productassemblemode.family;
    const QString datelocked = QLatin1String(docright::datelocked);
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(module_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    lbdepartement_ = new kit::LookupBuffer(QStringLiteral("lbdepartement"), this);
    lbdepartement_->setDataSet(module_->sqldepartement, {QStringLiteral("id"), QStringLiteral("name")});
    wdivision = headereditor<kit::DbLookupCombo>(doc, "wdivision", QStringLiteral("division"),
                                                 QLatin1String(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    presetdivision(wdivision, "division");
    wdepartement = headereditor<kit::DbLookupCombo>(doc, "wdepartement", QStringLiteral("departement"),
                                                    QLatin1String(docright::departementlocked));
    wdepartement->setLookup(lbdepartement_, QStringLiteral("id"), QStringLiteral("name"));
    wtransid = headereditor<kit::DbLineEdit>(doc, "wtransid", L(f.idcolumn), moderightid(mode()->rights.autonumber));
    wdate = headereditor<kit::DbDateEdit>(doc, "wdate", L(f.datecolumn), datelocked);
    wtime = headereditor<kit::DbLineEdit>(doc, "wtime", L(f.timecolumn), datelocked);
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
        g->addWidget(label(doc, row.name, row.key), r, 0);
        g->addWidget(row.editor, r++, 1);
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
    wgroupexpired = headereditor<kit::DbDateEdit>(tgroupbox1, "wgroupexpired", QStringLiteral("expireddate"));
    wgroupexpired->setSpecialValueText(QStringLiteral(" ")); // no expiry date: shown blank
    wgroupqty = headereditor<kit::DbNumberEdit>(tgroupbox1, "wgroupqty", L(f.qtycolumn));
    // filled by the rules only
    wgroupunit = new kit::DbLineEdit(tgroupbox1);
    wgroupunit->setObjectName(QStringLiteral("wgroupunit"));
    wgroupunit->setField(module_->sqlproductassemble, QStringLiteral("unit"));
    wgroupunit->setReadOnly(true);
    wgroupunit->setFocusPolicy(Qt::NoFocus);
    wcogs = new kit::DbNumberEdit(tgroupbox1);
    wcogs->setObjectName(QStringLiteral("wcogs"));
    wcogs->setField(module_->sqlproductassemble, QStringLiteral("cogs"));
    wcogs->setReadOnly(true);
    wcogs->setFocusPolicy(Qt::NoFocus);
    const trow rows1[] = {{"lblgroupid", "lbl_id", idbox},
                          {"lblgroupname", "str_name", wgroupname},
                          {"lblgroupsn", "lbl_serialnumber", wgroupsn},
                          {"lblgroupexpired", "lbl_expireddate", wgroupexpired},
                          {"lblgroupqty", "lbl_quantity", wgroupqty},
                          {"lblgroupunit", "lbl_unit", wgroupunit},
                          {"lblcogs", "str_cogs", wcogs}};
    r = 0;
    for (const trow &row : rows1) {
        g1->addWidget(label(tgroupbox1, row.name, row.key), r, 0);
        g1->addWidget(row.editor, r++, 1);
    }
    top->addWidget(tgroupbox1, 1);

    // the selling price
    tgroupbox2 = new QGroupBox(w);
    tgroupbox2->setObjectName(QStringLiteral("tgroupbox2"));
    auto *g2 = new QGridLayout(tgroupbox2);
    btncheck = new QPushButton(tgroupbox2);
    btncheck->setObjectName(QStringLiteral("btncheck"));
    wcurrprice = totalbox(tgroupbox2, "wcurrprice");
    wassmprice = totalbox(tgroupbox2, "wassmprice");
    wdeltaprice = totalbox(tgroupbox2, "wdeltaprice");
    wpricechange = new QLineEdit(tgroupbox2);
    wpricechange->setObjectName(QStringLiteral("wpricechange"));
    wpricechange->setAlignment(Qt::AlignRight);
    follow(wpricechange);
    btnupdate = new QPushButton(tgroupbox2);
    btnupdate->setObjectName(QStringLiteral("btnupdate"));
    g2->addWidget(btncheck, 0, 0, 1, 2);
    const trow rows2[] = {{"lblcurrprice", "str_oldprice", wcurrprice},
                          {"lblassmprice", "str_assemblyprice", wassmprice},
                          {"lbldeltaprice", "str_deltaprice", wdeltaprice},
                          {"lblpricechange", "str_pricechange", wpricechange}};
    r = 1;
    for (const trow &row : rows2) {
        g2->addWidget(label(tgroupbox2, row.name, row.key), r, 0);
        g2->addWidget(row.editor, r++, 1);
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
    wgrid = linegrid(this, module_->sqlassembledetail, linecolumns, module_->sqlfindproduct, [this](kit::GridColumn &g) {
        if (g.field == QLatin1String("productid")) {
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
    });
    wgrid->horizontalHeader()->setStretchLastSection(true);
    wgrid->setColumnWidth(1, 220);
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
    buildreports({
        {"dsProductAssemble", module_->sqlproductassemble},
        {"dsDivision", module_->sqldivision},
        {"dsDepartement", module_->sqldepartement},
        {"dsAssembleDetail", module_->sqlassembledetail},
        {"dsProductGroup", module_->sqlfindproduct2},
        {"dsProductDetail", module_->sqlfindproduct},
        {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
    });
    TKelvo1 = report(0);
    TKelvo1->PrintDestination = kelvo::pd_Printer;
}

void tfrmproductassemblefo::bindheader()
{
    kit::SqlQuery *h = module_->sqlproductassemble;
    // The number drawn for a new document goes back before another division is chosen.
    wdivision->onbeforedropdown = [this] {
        if (module_->sqlproductassemble->state() == kit::DataSetState::Insert && module_->numberdrawn())
            module_->givebacknumber();
        return true;
    };
    connect(btngroupid, &QToolButton::clicked, this, &tfrmproductassemblefo::wgroupid_onexecute);
    // Return in an empty product code opens the finder too
    wgroupid->installEventFilter(this);

    h->AfterScroll = [this](kit::DataSet &) { showheader(); };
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
        if (kit::Field *f = on(productassemblemode.family->idcolumn)) {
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
        if (kit::Field *f = on(productassemblemode.family->qtycolumn)) {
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
            };
        }
        if (kit::Field *f = on(productassemblemode.family->qtycolumn)) {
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
        return true; // no line starts before the quantity is there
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

void tfrmproductassemblefo::showheader()
{
    kit::SqlQuery *h = module_->sqlproductassemble;
    if (scrolling_ || saving() || placing_ || !h->active() || h->editing() || wbuttonsdetail->infind)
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

// The protocol's own steps

void tfrmproductassemblefo::documentstarted()
{
    lbdepartement_->load();
    wgroupname->clear();
    for (QLineEdit *e : {wcurrprice, wassmprice, wdeltaprice, wpricechange})
        e->clear();
    exim->setEnabled(true);
}

void tfrmproductassemblefo::documentdeleted() { showheader(); }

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
    const bool ok = module_->save();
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
        placing_ = true; // the lines stay as saved
        h->setRecNo(h->recNo());
        placing_ = false;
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

bool tfrmproductassemblefo::beforeprint(kelvo::TKelvo &report)
{
    if (module_->sqlproductassemble->isEmpty())
        return false;
    setunitvariables(&report, module_->sqlassembledetail, module_->sqlfindproduct);
    return true;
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
}

void tfrmproductassemblefo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (!btngroupid)
        return;
    btngroupid->setEnabled(!readonly);
    btncheck->setEnabled(!readonly);
    // the selling price is the products' own: their right
    btnupdate->setEnabled(!readonly && mode()->productright && userright(QLatin1String(mode()->productright)));
    exim->setEnabled(!readonly);
}

