#include "inventory/stockdocframe.h"
#include "inventory/inventorywidgets.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/inputqtyhook.h"
#include "dataentry/qvdbbuttons.h"
#include "dataentry/texim.h"
#include "inventory/engine/stockdocmodule.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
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

} // namespace

tstockdocframe::tstockdocframe(QWidget *parent) : tdocframefo(parent) {}

tstockdocframe::~tstockdocframe() = default;

void tstockdocframe::setstockmodule(tstockdocmodule &module, kit::SqlQuery *countquery)
{
    stock_ = &module;
    setmodule(module, countquery);
}

kit::DataSet *tstockdocframe::lines() const { return stock_->details().front(); }

bool tstockdocframe::findproduct(QString &value, tproductkinds kinds)
{
    tfrmfindmasterfo *f = frmfindproductfo();
    if (!f)
        return false;
    f->setshowinventory(true);
    f->setshowservice(kinds.services);
    f->setshowpackage(kinds.packages);
    return f->findmaster(value);
}

QString tstockdocframe::fieldtext(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds->active() ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

double tstockdocframe::fieldnumber(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f ? f->asFloat() : 0;
}

QString tstockdocframe::qtytext(double qty) { return kit::formatFloat(qty, QStringLiteral("#,##0.#####")); }

// Layout

void tstockdocframe::buildbody(bool split, const std::function<QWidget *()> &buildheader,
                               const std::vector<tdoclinecolumn> &columns, tproductkinds kinds,
                               std::vector<tdoctotal> totals)
{
    QSplitter *splitter = nullptr;
    QWidget *body = nullptr;
    QVBoxLayout *lv = nullptr;
    if (split) {
        splitter = new QSplitter(Qt::Vertical, wclient);
        splitter->setObjectName(QStringLiteral("tsplitter3"));
        splitter->addWidget(buildheader());
        body = splitter;
    } else {
        body = new QWidget(wclient);
        lv = new QVBoxLayout(body);
        lv->setContentsMargins(0, 0, 0, 0);
        lv->addWidget(buildheader());
    }
    columns_ = columns;
    wgrid = linegrid(this, lines(), columns_, stock_->sqlfindproduct, [this, kinds](kit::GridColumn &g) {
        if (g.field == QLatin1String("productid")) {
            g.onbutton = [kinds](QString &value, bool &accepted) { accepted = findproduct(value, kinds); };
        } else if (g.field == QLatin1String("snproduct") && g.kind == kit::GridColumnKind::Lookup) {
            g.lookup = stock_->sqlSerialNumber;
            g.onbeforedropdown = [this] { stock_->showsnlist(); };
        }
    });
    wgrid->horizontalHeader()->setStretchLastSection(true);
    wgrid->setColumnWidth(1, 220);
    QWidget *linesbox = body;
    if (split) {
        linesbox = new QWidget(splitter);
        lv = new QVBoxLayout(linesbox);
        lv->setContentsMargins(0, 0, 0, 0);
    }
    lv->addWidget(wgrid, 1);
    lv->addWidget(totalsbar(linesbox, std::move(totals)));
    wamtitem = totalline("wamtitem");
    wsumqty = totalline("wsumqty");
    if (split) {
        splitter->addWidget(linesbox);
        splitter->setStretchFactor(1, 1);
    }
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    if (split)
        tstatfile1->keep(splitter);
    tstatfile1->keep(wgrid);
    wpicture = addpicture(stock_->sqlfindproduct, QStringLiteral("image"), true);
}

void tstockdocframe::buildheadereditors(QWidget *parent, bool preset, bool typedtime)
{
    const tdocfamily &f = *mode()->family;
    const QString datelocked = QLatin1String(docright::datelocked);
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(stock_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    lbdepartement_ = new kit::LookupBuffer(QStringLiteral("lbdepartement"), this);
    lbdepartement_->setDataSet(stock_->sqldepartement, {QStringLiteral("id"), QStringLiteral("name")});
    wdivision = headereditor<kit::DbLookupCombo>(parent, "wdivision", QStringLiteral("division"),
                                                 QLatin1String(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    if (preset)
        presetdivision(wdivision, "division");
    wdepartement = headereditor<kit::DbLookupCombo>(parent, "wdepartement", QStringLiteral("departement"),
                                                    QLatin1String(docright::departementlocked));
    wdepartement->setLookup(lbdepartement_, QStringLiteral("id"), QStringLiteral("name"));
    wtransid = headereditor<kit::DbLineEdit>(parent, "wtransid", L(f.idcolumn), moderightid(mode()->rights.autonumber));
    wdate = headereditor<kit::DbDateEdit>(parent, "wdate", L(f.datecolumn), datelocked);
    // without typing the time is the save's
    wtime = typedtime ? headereditor<kit::DbLineEdit>(parent, "wtime", L(f.timecolumn), datelocked)
                      : ruleseditor<kit::DbLineEdit>(parent, "wtime", L(f.timecolumn), true);
    refuseemptytime(wtime); // a box only the rules fill takes keys too
    wmemonew = headereditor<kit::DbLineEdit>(parent, "wmemonew", QStringLiteral("memo"));
}

int tstockdocframe::formrows(QGridLayout *grid, QWidget *parent, const std::vector<tformrow> &rows, int row,
                             int column)
{
    for (const tformrow &r : rows) {
        grid->addWidget(textlabel(parent, r.name, r.key), row, column);
        grid->addWidget(r.editor, row++, column + 1);
    }
    return row;
}

QWidget *tstockdocframe::pickerbox(QWidget *parent, kit::DbLineEdit *&edit, QToolButton *&button, const char *editname,
                                   const char *buttonname, const char *field, int stretch, std::function<void()> pick)
{
    auto *box = new QWidget(parent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    edit = headereditor<kit::DbLineEdit>(box, editname, L(field));
    button = new QToolButton(box);
    button->setObjectName(L(buttonname));
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    h->addWidget(edit, stretch);
    h->addWidget(button);
    connect(button, &QToolButton::clicked, this, pick);
    // Return in an empty code opens the finder too
    edit->installEventFilter(this);
    pickers_.emplace_back(edit, std::move(pick));
    return box;
}

void tstockdocframe::pickinto(kit::DbLineEdit *edit, const char *field, const std::function<bool(QString &)> &find)
{
    kit::DataSet *h = headerset();
    if (!h->editing() || edit->isReadOnly())
        return;
    QString id = edit->text();
    if (find(id)) {
        edit->setFocus();
        h->fieldByName(L(field))->enterText(id);
    }
}

void tstockdocframe::buildpopup(const std::function<void(QMenu *)> &first)
{
    tpopupmenu1 = new QMenu(this);
    tpopupmenu1->setObjectName(QStringLiteral("tpopupmenu1"));
    if (first)
        first(tpopupmenu1);
    exim = new QAction(tpopupmenu1);
    exim->setObjectName(QStringLiteral("exim"));
    exim->setEnabled(false);
    tpopupmenu1->addAction(exim);
    connect(exim, &QAction::triggered, this, &tstockdocframe::exim_onexecute);
    texim1 = new texim(this);
    texim1->setObjectName(QStringLiteral("texim1"));
    texim1->datasource = lines();
    menuinputqty = new QAction(tpopupmenu1);
    menuinputqty->setObjectName(QStringLiteral("menuinputqty"));
    menuinputqty->setShortcut(QKeySequence(Qt::Key_F10));
    menuinputqty->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(menuinputqty, &QAction::triggered, this, &tstockdocframe::mnuinputqty_onexecute);
    tpopupmenu1->addAction(menuinputqty);
    addAction(menuinputqty);
    wgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wgrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { tpopupmenu1->popup(wgrid->viewport()->mapToGlobal(p)); });
}

void tstockdocframe::buildprint(const std::vector<std::pair<const char *, kit::DataSet *>> &sources)
{
    buildreports(sources);
    TKelvo1 = report(0);
    TKelvo1->PrintDestination = kelvo::pd_Printer;
}

// Rules

void tstockdocframe::bindheader()
{
    kit::DataSet *h = headerset();
    // The number drawn for a new document goes back before another division is chosen.
    wdivision->onbeforedropdown = [this] {
        if (headerset()->state() == kit::DataSetState::Insert && stock_->numberdrawn())
            stock_->givebacknumber();
        return true;
    };
    h->AfterScroll = [this](kit::DataSet &) { showheader(); };
    h->AfterOpen = [this](kit::DataSet &ds) {
        if (kit::Field *f = ds.findField(QStringLiteral("division")))
            f->ondataentered = [this](kit::Field &fl) {
                if (fl.asString().isEmpty())
                    return;
                if (stock_->choosedivision(fl.asString()) == tdocentry::refused && !stock_->message().isEmpty())
                    message(stock_->message());
                lbdivision_->load();
                lbdepartement_->load();
            };
        if (kit::Field *f = ds.findField(L(mode()->family->idcolumn)))
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
                const QString typed = v.toString().trimmed();
                if (!typed.isEmpty() && typed != fl.asString() && headerset()->editing() &&
                    stock_->numberexists(typed)) {
                    message(getstr(QStringLiteral("str_transidexists")));
                    accept = false;
                }
            };
        bindheaderfields(ds);
    };
}

void tstockdocframe::bindlines()
{
    kit::DataSet *d = lines();
    auto inserted = d->AfterInsert; // what is bound already (the line defaults) runs first
    d->AfterInsert = [this, inserted](kit::DataSet &ds) {
        if (inserted)
            inserted(ds);
        stock_->sqlfindproduct->close();
    };
    d->AfterPost = [this](kit::DataSet &) { refreshtotals(); };
    d->AfterDelete = d->AfterPost;
    d->AfterScroll = [this](kit::DataSet &) { stock_->followline(); };
    d->AfterOpen = [this](kit::DataSet &ds) {
        for (const tdoclinecolumn &c : columns_)
            if (c.readonly)
                if (kit::Field *f = ds.findField(L(c.field)))
                    f->setReadOnly(true);
        if (kit::Field *f = ds.findField(QStringLiteral("qty")))
            f->setDisplayFormat(QStringLiteral("#,##0.#####;(#,##0.#####)"));
        bindlinefields(ds);
        refreshtotals();
    };
}

void tstockdocframe::bindlineproduct(kit::DataSet &lines, std::function<tdocentry(QString &)> check,
                                     std::function<tdocentry(const QString &)> enter, bool totals)
{
    kit::Field *f = lines.findField(QStringLiteral("productid"));
    if (!f)
        return;
    f->onsetvalue = [this, check](kit::Field &, QVariant &v, bool &accept) {
        QString code = v.toString().trimmed();
        if (check(code) == tdocentry::notfound) {
            message(code + getstr(QStringLiteral("str_productnotfound")));
            accept = false;
        } else
            v = code;
    };
    f->ondataentered = [this, enter, totals](kit::Field &fl) {
        if (enter(fl.asString()) == tdocentry::notfound)
            message(fl.asString() + getstr(QStringLiteral("str_productnotfound")));
        if (totals)
            showtotals();
    };
}

std::function<void(kit::Field &, QVariant &, bool &)> tstockdocframe::qtyrule(const char *refusal,
                                                                              std::function<double(double)> limit)
{
    return [this, refusal, limit](kit::Field &, QVariant &v, bool &accept) {
        bool ok = false;
        const double q = v.toDouble(&ok);
        if (!ok || q < 0) {
            message(getstr(L(refusal)));
            accept = false;
            return;
        }
        if (limit)
            v = limit(q);
    };
}

void tstockdocframe::refreshtotals()
{
    stock_->getsummary();
    showtotals();
}

bool tstockdocframe::openstock()
{
    if (!connection() || !connection()->connected())
        return false;
    stock_->openlists();
    lbdivision_->load();
    wbuttonsdetail->doopenrecordset();
    return true;
}

bool tstockdocframe::tellrefusal(const QString &refusal, const std::vector<std::pair<const char *, QWidget *>> &focus,
                                 QWidget *otherwise)
{
    showtotals();
    if (refusal.isEmpty())
        return true;
    message(refusaltext(refusal));
    QWidget *to = otherwise;
    for (const auto &[field, editor] : focus)
        if (stock_->focusfield() == QLatin1String(field)) {
            to = editor;
            break;
        }
    if (to)
        to->setFocus();
    return false;
}

QString tstockdocframe::refusaltext(const QString &refusal) const
{
    if (refusal == QLatin1String("str_transid"))
        return getstr(refusal) + u' ' + getstr(QStringLiteral("str_notblank"));
    return getstr(refusal);
}

// The protocol's shared steps

void tstockdocframe::showheader()
{
    kit::DataSet *h = headerset();
    if (scrolling_ || saving() || !h->active() || h->editing() || wbuttonsdetail->infind)
        return;
    scrolling_ = true;
    stock_->headerscrolled();
    lbdepartement_->load();
    scrolling_ = false;
    headershown();
    showtotals();
    // a list opened again enables its editors: browsing keeps them locked
    makereadonly(readonly());
}

void tstockdocframe::documentstarted()
{
    if (!stock_->message().isEmpty())
        message(stock_->message());
    lbdivision_->load();
    lbdepartement_->load();
    exim->setEnabled(true);
}

bool tstockdocframe::beforeprint(kelvo::TKelvo &report)
{
    if (headerset()->isEmpty())
        return false;
    setunitvariables(&report, lines(), stock_->sqlfindproduct);
    return true;
}

bool tstockdocframe::savedocument()
{
    const bool ok = tdocframefo::savedocument();
    if (!ok && savefocus_)
        savefocus_->setFocus();
    return ok;
}

void tstockdocframe::aftersave()
{
    makereadonly(true);
    placesaved();
    refreshtotals();
}

bool tstockdocframe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        for (const auto &[edit, pick] : pickers_)
            if (watched == edit) {
                const int key = static_cast<QKeyEvent *>(event)->key();
                if ((key == Qt::Key_Return || key == Qt::Key_Enter) && edit->text().trimmed().isEmpty()) {
                    pick();
                    return true;
                }
            }
    return tdocframefo::eventFilter(watched, event);
}

void tstockdocframe::mnuinputqty_onexecute()
{
    if (!readonly())
        inputlineqty(lines(), QStringLiteral("productid"), QStringLiteral("qty"));
}

void tstockdocframe::exim_onexecute()
{
    if (!readonly() && lines()->active())
        texim1->execute();
}

// Texts and read-only state

void tstockdocframe::updatelang()
{
    tdocframefo::updatelang();
    if (tpopupmenu1) {
        exim->setText(getlabel(QStringLiteral("lbl_exim2")));
        menuinputqty->setText(getlabel(QStringLiteral("lbl_inputqty")));
    }
}

void tstockdocframe::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (exim)
        exim->setEnabled(!readonly);
}

// The product made or taken apart

QWidget *tproductgroupframe::buildgroupheader(QHBoxLayout *&top, bool preset, bool typedtime, bool typedexpiry,
                                              const std::function<std::vector<tformrow>(QWidget *box)> &more)
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("wheader"));
    top = new QHBoxLayout(w);
    top->setContentsMargins(4, 4, 4, 4);
    auto *doc = new QWidget(w);
    auto *dg = new QGridLayout(doc);
    dg->setContentsMargins(0, 0, 0, 0);
    buildheadereditors(doc, preset, typedtime);
    formrows(dg, doc,
             {{"lbldivision", "lbl_division", wdivision}, {"lbldepartement", "lbl_departement", wdepartement},
              {"lbltransid", "lbl_transid", wtransid},    {"lbldate", "lbl_date", wdate},
              {"lbltime", "lbl_time", wtime},             {"lblmemo", "lbl_memo", wmemonew}});
    dg->setColumnStretch(1, 1);
    top->addWidget(doc, 1);
    setnewfocus({wdivision, wdepartement, wtransid, wdate}, wmemonew);
    savefocus_ = wmemonew;

    tgroupbox1 = new QGroupBox(w);
    tgroupbox1->setObjectName(QStringLiteral("tgroupbox1"));
    auto *g = new QGridLayout(tgroupbox1);
    QWidget *idbox = pickerbox(tgroupbox1, wgroupid, btngroupid, "wgroupid", "btngroupid", "productid", 1,
                               [this] { wgroupid_onexecute(); });
    wgroupname = totalbox(tgroupbox1, "wgroupname");
    wgroupname->setAlignment(Qt::AlignLeft);
    wgroupsn = headereditor<kit::DbLineEdit>(tgroupbox1, "wgroupsn", QStringLiteral("snproduct"));
    if (typedexpiry) {
        wgroupexpired = headereditor<kit::DbDateEdit>(tgroupbox1, "wgroupexpired", QStringLiteral("expireddate"));
    } else {
        // the expiry follows the serial
        wgroupexpired = new kit::DbDateEdit(tgroupbox1);
        wgroupexpired->setObjectName(QStringLiteral("wgroupexpired"));
        wgroupexpired->setField(headerset(), QStringLiteral("expireddate"));
    }
    if (!typedexpiry)
        wgroupexpired->setEnabled(false);
    wgroupqty = headereditor<kit::DbNumberEdit>(tgroupbox1, "wgroupqty", L(mode()->family->qtycolumn));
    // filled by the rules only
    wgroupunit = ruleseditor<kit::DbLineEdit>(tgroupbox1, "wgroupunit", QStringLiteral("unit"));
    wcogs = ruleseditor<kit::DbNumberEdit>(tgroupbox1, "wcogs", QStringLiteral("cogs"));
    std::vector<tformrow> rows = {{"lblgroupid", "lbl_id", idbox},
                                  {"lblgroupname", "str_name", wgroupname},
                                  {"lblgroupsn", "lbl_serialnumber", wgroupsn},
                                  {"lblgroupexpired", "lbl_expireddate", wgroupexpired},
                                  {"lblgroupqty", "lbl_quantity", wgroupqty},
                                  {"lblgroupunit", "lbl_unit", wgroupunit},
                                  {"lblcogs", "str_cogs", wcogs}};
    if (more)
        for (const tformrow &row : more(tgroupbox1))
            rows.push_back(row);
    formrows(g, tgroupbox1, rows);
    // serial numbers and expiry dates only where the company uses them
    if (!stock().context().usesnproduct)
        for (QWidget *x : std::initializer_list<QWidget *>{
                 wgroupsn, wgroupexpired, tgroupbox1->findChild<QLabel *>(QStringLiteral("lblgroupsn")),
                 tgroupbox1->findChild<QLabel *>(QStringLiteral("lblgroupexpired"))})
            x->setVisible(false);
    top->addWidget(tgroupbox1, 1);
    return w;
}

void tproductgroupframe::buildgroupprint(const char *header, const char *lines, kit::DataSet *product)
{
    buildprint({
        {header, headerset()},
        {"dsDivision", stock().sqldivision},
        {"dsDepartement", stock().sqldepartement},
        {lines, this->lines()},
        {"dsProductGroup", product},
        {"dsProductDetail", stock().sqlfindproduct},
        {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
    });
}

void tproductgroupframe::wgroupid_onexecute()
{
    pickinto(wgroupid, "productid", [](QString &value) { return findproduct(value, {}); });
}

void tproductgroupframe::bindheaderfields(kit::DataSet &header)
{
    if (kit::Field *f = header.findField(L(mode()->family->idcolumn)))
        f->ondataentered = [this](kit::Field &) {
            stock().showdetail();
            showtotals();
        };
    if (kit::Field *f = header.findField(QStringLiteral("productid")))
        f->ondataentered = [this](kit::Field &) { wgroupid_ondataentered(); };
}

void tproductgroupframe::gatelines(bool startsfirst, bool placenow)
{
    gated_ = true;
    startsfirst_ = startsfirst;
    placenow_ = placenow;
    wgrid->installEventFilter(this);
}

void tproductgroupframe::telllinerefusal()
{
    if (!stock().message().isEmpty())
        message(getstr(stock().message()));
}

bool tproductgroupframe::tellgrouprefusal(const QString &refusal, QWidget *otherwise)
{
    // a document kept at no store: the place named before the refusal
    if (refusal == QLatin1String("str_departement")) {
        message(getstr(refusal) + u' ' + getstr(QStringLiteral("str_notblank")));
        wdepartement->setFocus();
        return false;
    }
    return tellrefusal(refusal, {{"id", wtransid}, {"productid", wgroupid}, {"qty", wgroupqty}}, otherwise);
}

bool tproductgroupframe::eventFilter(QObject *watched, QEvent *event)
{
    if (gated_ && watched == wgrid && (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress) &&
        lineentry(event))
        return true;
    return tstockdocframe::eventFilter(watched, event);
}

// True when the event was taken.
bool tproductgroupframe::lineentry(QEvent *event)
{
    kit::DataSet *h = headerset();
    kit::DataSet *d = lines();
    if (!h->active() || !h->editing() || readonly() || !d->active() || d->readOnly())
        return false;
    // the code cell of the current line, its editor open for typing
    const auto place = [this, d](bool typing) {
        if (!d->active() || d->displayRowCount() == 0 || (typing && !d->editing()))
            return;
        const QModelIndex at = wgrid->gridmodel().index(d->currentDisplayRow(), 0);
        wgrid->setCurrentIndex(at);
        wgrid->edit(at);
    };
    if (event->type() == QEvent::KeyPress) {
        // Down on the last line posts it and starts the next one.
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Down ||
            d->currentDisplayRow() != d->displayRowCount() - 1)
            return false;
        if (d->editing() && !stock().postline()) {
            telllinerefusal();
            return true;
        }
        d->append();
        if (placenow_)
            place(false);
        QTimer::singleShot(0, wgrid, [place] { place(false); });
        return true;
    }
    if (fieldnumber(h, "qty") == 0) {
        QTimer::singleShot(0, this, [this] {
            message(getstr(QStringLiteral("str_qtynotzero")));
            wgroupqty->setFocus();
        });
        return true; // no line starts before the quantity is there
    }
    if (startsfirst_ && d->isEmpty() && !d->editing()) {
        d->append();
        QTimer::singleShot(0, wgrid, [place] { place(true); });
    }
    return false;
}

// Texts and read-only state

void tproductgroupframe::makereadonly(bool readonly)
{
    tstockdocframe::makereadonly(readonly);
    if (btngroupid)
        btngroupid->setEnabled(!readonly);
}
