// The cashier window's line actions: the item panel's unit and departement
// boxes, the steps of the line cells (grid, panel and product dialog are
// bound to the same line fields), the tools of the grid's popup menu (stock
// balance, the two price histories, one discount for all lines, rounding a
// line), the line editors a locked sales order fixes, and the pole
// display's product and payment screens.
#include "pos/frmsalespos.h"

#include "app/langtexts.h"
#include "app/messages.h"
#include "app/texthelpers.h"
#include "dataentry/pricehistory.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "pos/engine/poledisplay.h"
#include "pos/engine/poslinetools.h"
#include "pos/frmoptionspos.h"
#include "pos/frmotherspos.h"
#include "pos/frmposrows.h"
#include "pos/frmproductpos.h"
#include "sales/frmroundingprice.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

QString linetext(kit::DataSet *d, const char *field)
{
    kit::Field *f = d->findField(L(field));
    return f ? f->asString() : QString();
}

double linenumber(kit::DataSet *d, const char *field)
{
    kit::Field *f = d->findField(L(field));
    return f ? f->asFloat() : 0;
}

bool hasline(kit::DataSet *d) { return d->active() && !(d->isEmpty() && !d->editing()); }

// Runs `run` each time the watched widget gets an event of the type,
// before the widget handles it.
class teventwatch : public QObject {
public:
    teventwatch(QWidget *watched, QEvent::Type type, std::function<void()> run)
        : QObject(watched), type_(type), run_(std::move(run))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == type_ && run_)
            run_();
        return QObject::eventFilter(o, e);
    }

private:
    QEvent::Type type_;
    std::function<void()> run_;
};

} // namespace

void tfrmsalesposfo::buildpanelboxes(QWidget *item, QGridLayout *grid)
{
    // The units of the line's product family and the departements of the
    // sale's division.
    sqlunits_ = new kit::DataSet(QStringLiteral("sqlposunits"), this);
    sqlunits_->addField(QStringLiteral("unit"), kit::FieldType::String, 10);
    sqlunits_->addField(QStringLiteral("description"), kit::FieldType::String, 100);
    sqlunits_->open();
    lbunits_ = new kit::LookupBuffer(QStringLiteral("lbposunits"), this);
    lbunits_->setDataSet(sqlunits_, {QStringLiteral("unit"), QStringLiteral("description")});
    lbdepartement_ = new kit::LookupBuffer(QStringLiteral("lbposdepartement"), this);
    lbdepartement_->setDataSet(module_->sqldepartement, {QStringLiteral("id"), QStringLiteral("name")});
    wunit2 = new kit::DbLookupCombo(item);
    wunit2->setObjectName(QStringLiteral("wunit2"));
    wunit2->setField(module_->sqlsalesdetail, QStringLiteral("unit"));
    wunit2->setLookup(lbunits_, QStringLiteral("unit"), QStringLiteral("unit"));
    wunit2->onbeforedropdown = [this] {
        fillunits();
        return true;
    };
    wdep1 = new kit::DbLookupCombo(item);
    wdep1->setObjectName(QStringLiteral("wdep1"));
    wdep1->setField(module_->sqlsalesdetail, QStringLiteral("departement"));
    wdep1->setLookup(lbdepartement_, QStringLiteral("id"), QStringLiteral("id"));
    wdep1->onbeforedropdown = [this] {
        if (module_->sqldepartement->active())
            lbdepartement_->load();
        return true;
    };
    wdepname = new QLineEdit(item);
    wdepname->setObjectName(QStringLiteral("wdepname"));
    wdepname->setReadOnly(true);
    wdepname->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(textlabel(item, "lblunit", "lbl_unit"), 2, 0);
    grid->addWidget(wunit2, 3, 0);
    grid->addWidget(textlabel(item, "lbldep", "lbl_departement"), 3, 1);
    auto *dep = new QHBoxLayout;
    dep->addWidget(wdep1);
    dep->addWidget(wdepname, 1);
    grid->addLayout(dep, 3, 2);
}

void tfrmsalesposfo::adjustlinecolumn(kit::GridColumn &g)
{
    // The departement and tax cells choose from their lists (the tax by its
    // name with the percent); the first eight columns sort the lines by a
    // local index of their own.
    static const char *const sorted[] = {"departement", "productid", "productname", "snproduct",
                                         "expireddate", "salesqty",  "unit",        "price"};
    if (std::find_if(std::begin(sorted), std::end(sorted), [&g](const char *f) { return g.field == L(f); }) !=
        std::end(sorted))
        g.localindex = module_->sqlsalesdetail->addIndex({g.field, {g.field}, false});
    if (g.field == QLatin1String("departement")) {
        g.lookup = module_->sqldepartement;
    } else if (g.field == QLatin1String("taxid")) {
        g.lookup = module_->sqltaxes;
        g.showlookuptext = true;
    }
}

void tfrmsalesposfo::fillunits()
{
    // the product's default unit and the units of its family, by unit
    sqlunits_->close();
    sqlunits_->open();
    kit::DataSet *p = module_->sqlfindproduct;
    kit::DataSet *d = module_->sqlsalesdetail;
    const QString product = hasline(d) ? linetext(d, "productid") : QString();
    const QString unit = hasline(d) ? linetext(d, "unit") : QString();
    std::vector<UnitOfMeasure> list;
    if (!product.isEmpty() && p->active() && !p->isEmpty() &&
        linetext(p, "id").compare(product, Qt::CaseInsensitive) == 0) {
        const QString family = linetext(p, "groupunit"), defunit = linetext(p, "defunit");
        for (const UnitOfMeasure &u : module_->context().units)
            if (u.unit == defunit || (!family.isEmpty() && u.qtyfrom == family))
                list.push_back(u);
    }
    // the line's own unit is always shown
    if (!unit.isEmpty() && std::none_of(list.begin(), list.end(), [&unit](const UnitOfMeasure &u) {
            return u.unit.compare(unit, Qt::CaseInsensitive) == 0;
        }))
        list.push_back({unit, 1, {}, {}});
    std::sort(list.begin(), list.end(), [](const UnitOfMeasure &a, const UnitOfMeasure &b) { return a.unit < b.unit; });
    for (const UnitOfMeasure &u : list) {
        sqlunits_->append();
        sqlunits_->field(0)->setValue(u.unit);
        sqlunits_->field(1)->setValue(u.description);
        sqlunits_->post();
    }
    lbunits_->load();
}

void tfrmsalesposfo::showpanelline()
{
    // the panel's lists and the departement's name for the line shown
    kit::DataSet *d = module_->sqlsalesdetail;
    if (!wunit2 || !d->active())
        return;
    fillunits();
    if (module_->sqldepartement->active())
        lbdepartement_->load();
    const QString dep = hasline(d) ? linetext(d, "departement") : QString();
    const int at = dep.isEmpty() ? -1 : lbdepartement_->find(QStringLiteral("id"), dep, true);
    wdepname->setText(at < 0 ? QString() : lbdepartement_->text(lbdepartement_->fieldIndex(QStringLiteral("name")), at));
}

void tfrmsalesposfo::wirelineactions()
{
    tposcellhooks h;
    h.message = [this](const QString &key) { message(getstr(key)); };
    h.qtyorprice = [this] { poleline(); };
    h.changed = [this] {
        module_->getsummary();
        wsalesnet->setText(shown(module_->totals().salesnet));
        showpanelline();
    };
    hooklinecells(*module_, std::move(h));
    // the product dialog's unit list is the panel's
    frmproductposfo->wunit->setLookup(lbunits_, QStringLiteral("unit"), QStringLiteral("unit"));
    frmproductposfo->wunit->onbeforedropdown = wunit2->onbeforedropdown;

    connect(mnuinventorybalance, &QAction::triggered, this, &tfrmsalesposfo::showinventorybalance);
    connect(mnupurchaseprice, &QAction::triggered, this, &tfrmsalesposfo::showpurchasehistory);
    const std::pair<const char *, void (tfrmsalesposfo::*)()> actions[] = {
        {"actRoundPrice", &tfrmsalesposfo::showroundingprice},
        {"actSalesHistory", &tfrmsalesposfo::showsalespricehistory},
        {"actMassDisc", &tfrmsalesposfo::showmassdisc}};
    for (const auto &[name, run] : actions) {
        QAction *a = frmoptionsposfo->action(name);
        addAction(a);
        connect(a, &QAction::triggered, this, run);
    }
    // the keys follow the entries' rights
    frmoptionsposfo->action("actMassDisc")->setEnabled(mnumassdisc->isEnabled());
    frmoptionsposfo->action("actSalesHistory")->setEnabled(mnusalesprice->isEnabled());

    askmassdisc = [this](QString &text) {
        bool ok = false;
        const QString typed = QInputDialog::getText(this, getstr(QStringLiteral("str_massdisc")),
                                                    getstr(QStringLiteral("str_massdiscstr")), QLineEdit::Normal,
                                                    text, &ok);
        if (ok)
            text = typed;
        return ok;
    };
    // the customer sees the total and the payment while it is typed
    new teventwatch(wpayment, QEvent::FocusIn, [this] { polepayment(); });
    // sorting leaves no room for the empty line waiting for the next item
    // (it could not be posted): it goes, and the next item appends another
    new teventwatch(wgrid->horizontalHeader()->viewport(), QEvent::MouseButtonPress, [this] {
        kit::SqlQuery *d = module_->sqlsalesdetail;
        if (d->active() && d->state() == kit::DataSetState::Insert && linetext(d, "productid").isEmpty())
            module_->cancelline();
    });
    connect(module_->sqldepartement, &kit::DataSet::opened, this, [this] { showpanelline(); });
    // the popup works on the line under the mouse
    connect(wgrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        kit::SqlQuery *d = module_->sqlsalesdetail;
        const QModelIndex at = wgrid->indexAt(p);
        if (!at.isValid() || !d->active() || d->isInsertRow(at.row()) || at.row() == d->currentDisplayRow())
            return;
        int row = at.row();
        if (d->state() == kit::DataSetState::Insert && linetext(d, "productid").isEmpty()) {
            const int keep = row < d->currentDisplayRow() ? row : row - 1;
            module_->cancelline();
            row = keep;
        }
        try {
            d->moveToDisplayRow(row);
        } catch (const kit::SilentAbort &) {
            // the line in entry could not be posted: it stays current
        }
    });
    // the panel follows the line the grid moves to
    connect(module_->sqlsalesdetail, &kit::DataSet::currentRowChanged, this, [this] { showpanelline(); });
}

bool tfrmsalesposfo::toolline()
{
    // An empty line waiting for the next item gives way to the last line
    // rung up: the line a tool works on is one with a product.
    kit::SqlQuery *d = module_->sqlsalesdetail;
    if (!d->active())
        return false;
    if (d->state() == kit::DataSetState::Insert && linetext(d, "productid").isEmpty()) {
        module_->cancelline();
        if (!d->isEmpty())
            d->last();
    }
    return hasline(d) && !linetext(d, "productid").isEmpty();
}

void tfrmsalesposfo::poleproduct()
{
    kit::DataSet *d = module_->sqlsalesdetail;
    kit::DataSet *p = module_->sqlfindproduct;
    if (!hasline(d))
        return;
    tqvpoledisplay1->setindexvalue(1);
    tqvpoledisplay1->setdisplayvalue(QStringLiteral("productid"), linetext(d, "productid"));
    tqvpoledisplay1->setdisplayvalue(QStringLiteral("productname"),
                                     p->active() && !p->isEmpty() ? linetext(p, "name") : linetext(d, "productname"));
    tqvpoledisplay1->refreshdisplay();
    poleproduct_ = true;
}

void tfrmsalesposfo::polepayment()
{
    const tposstate s = state();
    if (s != tposstate::newsale && s != tposstate::editing)
        return;
    tqvpoledisplay1->setindexvalue(3);
    tqvpoledisplay1->setdisplayvalue(QStringLiteral("grandtotal"), wsalesnet->text());
    tqvpoledisplay1->setdisplayvalue(QStringLiteral("payment"), wpayment->text());
    tqvpoledisplay1->refreshdisplay();
}

void tfrmsalesposfo::showinventorybalance()
{
    kit::DataSet *d = module_->sqlsalesdetail;
    if (!mnuinventorybalance->isEnabled() || !toolline())
        return;
    kit::DataSet *p = module_->sqlfindproduct;
    auto *dialog = new tfrminventoryinfofo(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->productid = linetext(d, "productid");
    dialog->productname = linetext(d, "productname");
    if (p->active() && !p->isEmpty() && linetext(p, "id") == dialog->productid)
        dialog->productunit = linetext(p, "defunit");
    dialog->process();
    dialog->exec();
}

void tfrmsalesposfo::showpurchasehistory()
{
    kit::DataSet *d = module_->sqlsalesdetail;
    if (!mnupurchaseprice->isEnabled() || !toolline())
        return;
    if (!frmpurchasehistorydlgfo) {
        frmpurchasehistorydlgfo = new tfrmpurchasehistorydlgfo(this);
        frmpurchasehistorydlgfo->setsupplier(QString()); // every supplier's purchases, nothing to take
    }
    frmpurchasehistorydlgfo->wallid->hide();
    frmpurchasehistorydlgfo->showhistory(linetext(d, "productid"), linetext(d, "productname"), QString());
    wid->setFocus();
}

void tfrmsalesposfo::showsalespricehistory()
{
    kit::DataSet *d = module_->sqlsalesdetail;
    if (!mnusalesprice->isEnabled() || !toolline())
        return;
    if (!frmsaleshistorydlgfo)
        frmsaleshistorydlgfo = new tfrmsaleshistorydlgfo(this);
    const bool chosen = frmsaleshistorydlgfo->showhistory(frmothersposfo->wcustomerid->text().trimmed(),
                                                          linetext(d, "productid"), linetext(d, "productname"));
    const tposstate s = state();
    if (chosen && (s == tposstate::newsale || s == tposstate::editing)) {
        const tlinetoolresult r = takelineprice(*module_, frmsaleshistorydlgfo->currentprice());
        if (!r.key.isEmpty())
            message(getstr(r.key));
        showitem(*idbox_, nullptr, nullptr);
    }
    wid->setFocus();
}

void tfrmsalesposfo::showmassdisc()
{
    const tposstate s = state();
    if (!mnumassdisc->isEnabled() || (s != tposstate::newsale && s != tposstate::editing))
        return;
    QString text = QStringLiteral("0");
    if (!askmassdisc || !askmassdisc(text) || text.trimmed().isEmpty())
        return;
    const tlinetoolresult r = massdiscount(*module_, text);
    if (!r.key.isEmpty())
        message(getstr(r.key));
    // the next item goes into a line of its own
    if (!module_->sqlsalesdetail->editing())
        module_->newline();
    showitem(*idbox_, nullptr, nullptr);
    wid->setFocus();
}

void tfrmsalesposfo::showroundingprice()
{
    const tposstate s = state();
    kit::DataSet *d = module_->sqlsalesdetail;
    if ((s != tposstate::newsale && s != tposstate::editing) || !toolline())
        return;
    tfrmroundingpricefo dialog(this);
    if (!dialog.setline(!linetext(d, "productid").isEmpty(), linenumber(d, "salesqty"), linenumber(d, "price"),
                        linenumber(d, "grossamount"), linenumber(d, "valuedisc"), linenumber(d, "netamount")))
        return; // no product or no quantity
    if (dialog.exec() != QDialog::Accepted)
        return;
    const troundingapply a = applyroundingprice(dialog.rounding(), module_->pricelowerbound(),
                                                userright(QStringLiteral("053022")), dialog.wdisc->text());
    if (a.belowcost)
        message(getstr(QStringLiteral("str_belowcostprice")));
    if (!a.apply)
        return;
    const tlinetoolresult r = roundline(*module_, a.price, a.disctext, a.setdiscvalue, a.discvalue);
    if (!r.key.isEmpty())
        message(getstr(r.key));
    showitem(*idbox_, nullptr, nullptr);
    wid->setFocus();
}

void tfrmsalesposfo::makereadonlyproduct(bool readonly)
{
    productlocked_ = readonly;
    if (!readonly) {
        makereadonly(this->readonly()); // back to the sale's own rules
        return;
    }
    // The lines stay as the order gave them: no item, unit, price,
    // discount, tax or departement typed; the quantity box, the payment and
    // the sale's second discount stay as they are.
    wid->setReadOnly(true);
    frmproductposfo->wid->setReadOnly(true);
    for (kit::DbLookupCombo *w : {wdivision, wdep1}) {
        w->link().setLocked(true);
        w->setEnabled(false);
    }
    wcurrency->setReadOnly(true);
    frmothersposfo->wsalesmanid->setReadOnly(true);
    for (int c = 0; c < wgrid->columnCountDefined(); ++c) {
        const QString f = wgrid->column(c).field;
        if (f != QLatin1String("productname") && f != QLatin1String("grossamount") &&
            f != QLatin1String("salestax") && f != QLatin1String("netamount"))
            wgrid->gridmodel().setColumnReadOnly(c, true);
    }
    wgrid->setEditable(false);
    frmproductposfo->setlinereadonly(true, true, true);
    frmexpensesposfo->wgridexpenses->setEditable(false);
    frmtaxposfo->wgridtax->setEditable(false);
    makereadonlyrewards(true);
}

void tfrmsalesposfo::makereadonlypanel(bool readonly)
{
    if (readonly)
        productlocked_ = false; // the sale the order fixed is over
    if (!wunit2)
        return;
    // the departement is typed only with grid input allowed, and never
    // while departements are fixed
    const bool gridinput = frmoptionsposfo && frmoptionsposfo->wgridreadonly->isChecked();
    const std::pair<kit::DbLookupCombo *, bool> boxes[] = {
        {wunit2, !readonly}, {wdep1, !readonly && gridinput && !userright(QStringLiteral("004003"))}};
    for (const auto &[box, on] : boxes) {
        box->link().setLocked(!on);
        box->setEnabled(on);
    }
    if (frmproductposfo)
        frmproductposfo->setlinereadonly(readonly, userright(QStringLiteral("053013")),
                                         userright(QStringLiteral("053014")));
    if (productlocked_ && !readonly)
        makereadonlyproduct(true);
}
