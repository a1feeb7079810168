// The cashier window's reward grid: the reward goods beside the sale's
// lines, collapsed until the rules give some when the cashier reaches the
// payment. With grid input allowed the cashier changes them (product,
// place, serial, quantity, unit, price, tax, memo), adds lines (the grid
// taking the focus empty, Down on the last line) and deletes them
// (Ctrl+Del); Enter outside a cell goes on to the payment. The cells' rules
// are the sales module's.
#include "pos/frmsalespos.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/texthelpers.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/dbgrid.h"
#include "pos/frmoptionspos.h"
#include "pos/frmotherspos.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSplitter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Climbs the parent chain from w, so area itself and whatever is nested in it, such as an open
// cell editor, count as inside. A null w, as when nothing has the focus, gives false.
bool within(QWidget *w, QWidget *area)
{
    for (; w; w = w->parentWidget())
        if (w == area)
            return true;
    return false;
}

// One column of the reward grid: the dataset field it shows, the language key of its header, the
// kind of cell, and whether it stays closed to typing whatever the cashier's rights.
struct trewardcolumn {
    const char *field, *title;
    kit::GridColumnKind kind;
    bool shownonly; // never typed into
};

using K = kit::GridColumnKind;
// The order matters beyond the layout: makereadonlyrewards and titlerewards index this table with
// the grid's column number. buildrewards defines one grid column for each entry in this order, and
// a column added to the grid alone would shift titles and locks or read past the end.
const trewardcolumn rewardcolumns[] = {
    {"departement", "str_departement", K::Lookup, false},
    {"productid", "str_id", K::Button, false},
    {"productname", "str_name", K::Text, true},
    {"snproduct", "str_serialnumber", K::Text, false},
    {"expireddate", "str_expireddate", K::Date, true},
    {"salesqty", "str_quantity", K::Real, false},
    {"unit", "str_unit", K::Lookup, false},
    {"price", "str_price", K::Real, false},
    {"grossamount", "str_gross", K::Real, true},
    {"taxid", "str_tax", K::Lookup, false},
    {"salestax", "str_tax", K::Real, false},
    {"netamount", "str_net", K::Real, true},
    {"memo", "str_memo", K::Text, false},
};

// Gives the grid's column number for a field, so that callers need not rely on positions. The
// result is -1 when no column shows the field, and it has to be tested before it goes into a model
// index.
int rewardcolumn(kit::DbGrid *g, const char *field)
{
    for (int c = 0; c < g->columnCountDefined(); ++c)
        if (g->column(c).field == QLatin1String(field))
            return c;
    return -1;
}

// The rows of the reward grid while a sale is entered: the grid taking the
// focus empty starts a line, Down on the last line posts it and starts the
// next (a line the post refuses stays), Ctrl+Del deletes the current line
// (asked), and Enter on the grid itself (no cell open) goes on.
class trewardrows : public QObject {
public:
    // The grid is the parent, so the filter lives as long as the grid and nobody else has to
    // delete it. entering is asked again at each event because the sale's state changes while the
    // filter stays installed.
    trewardrows(kit::DbGrid *grid, std::function<bool()> entering, std::function<void()> onward)
        : QObject(grid), grid_(grid), entering_(std::move(entering)), onward_(std::move(onward))
    {
        grid->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        kit::DataSet *ds = grid_->dataSet();
        if (watched != grid_ || !ds || !ds->active())
            return false;
        if (event->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(event);
            // This comes before the test for entry, so Enter leads on to the payment from a grid
            // that is closed to typing too. With a cell editor open the focus is not on the grid
            // itself and Enter stays with the cell. The keypad's Enter carries KeypadModifier,
            // which is masked out; Ctrl+Enter or Shift+Enter goes through to the grid.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && QApplication::focusWidget() == grid_ &&
                !(k->modifiers() & ~Qt::KeypadModifier)) {
                onward_();
                return true;
            }
        }
        const bool entering = entering_() && grid_->editable();
        if (!entering)
            return false;
        // isEmpty alone is not enough: a line already in entry must not get a second one when the
        // focus returns. The event is passed on afterwards, so the grid still does its own focus
        // handling.
        if (event->type() == QEvent::FocusIn && ds->isEmpty() && !ds->editing()) {
            newrow(ds);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *k = static_cast<QKeyEvent *>(event);
        // Display rows count from 0: with three lines shown, Down starts a new one on row 2 and is
        // ordinary movement on rows 0 and 1.
        if (k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier &&
            ds->currentDisplayRow() == ds->displayRowCount() - 1) {
            if (ds->editing()) {
                try {
                    ds->post();
                } catch (const kit::SilentAbort &) {
                    // The key is swallowed, since passing it on would let the grid try to leave
                    // the line that was just refused.
                    return true;
                }
                // A post can also end without an exception and leave the line in entry. Appending
                // now would disturb that line, so the key ends here.
                if (ds->editing())
                    return true;
            }
            newrow(ds);
            return true;
        }
        if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::ControlModifier) {
            // A line not yet posted is dropped without a question. For a posted line the cashier
            // is asked first, and changes still open are cancelled before the removal; after a
            // refusal they stay as typed.
            if (ds->state() == kit::DataSetState::Insert) {
                ds->cancel();
            } else if (!ds->isEmpty() && confirmdelete()) {
                if (ds->editing())
                    ds->cancel();
                ds->remove();
            }
            return true;
        }
        return false;
    }

private:
    // Appends a line and moves the grid's cursor to it once control is back in the event loop. The
    // append also runs the AfterInsert hook set in buildrewards, which queues a move to a column
    // of its own. Because the cursor is set here just when the row differs, that column wins
    // whichever of the two runs first.
    void newrow(kit::DataSet *ds)
    {
        ds->append();
        QPointer<kit::DbGrid> grid = grid_;
        QTimer::singleShot(0, grid_, [grid, ds] {
            if (!grid || !ds->active() || ds->currentDisplayRow() < 0)
                return;
            // Without a current cell the index gives column -1, which becomes 0.
            const int col = std::max(0, grid->currentIndex().column());
            if (grid->currentIndex().row() != ds->currentDisplayRow())
                grid->setCurrentIndex(grid->gridmodel().index(ds->currentDisplayRow(), col));
        });
    }
    kit::DbGrid *grid_;
    std::function<bool()> entering_;
    std::function<void()> onward_;
};

} // namespace

// Puts the sale's grid and the reward grid into one splitter and ties the reward dataset to the
// window. Typed cells go through the handlers of bindrewardfields to the sales module, posts and
// deletions refresh the net amount shown, and leaving the grid ends in wgridreward_onexit. wgrid,
// the module and the state file must exist before the call. It is meant for one call, as each
// dataset hook wraps the one found there and a second call would run the steps twice.
QWidget *tfrmsalesposfo::buildrewards(QWidget *parent)
{
    tsplitter4 = new QSplitter(Qt::Horizontal, parent);
    tsplitter4->setObjectName(QStringLiteral("tsplitter4"));
    tsplitter4->addWidget(wgrid);
    wgridreward = new kit::DbGrid(tsplitter4);
    wgridreward->setObjectName(QStringLiteral("wgridreward"));
    tsplitter4->addWidget(wgridreward);
    // The sale's lines cannot be dragged shut, while the reward side may shrink to width 0, which
    // is what rewardsshown takes as hidden.
    tsplitter4->setCollapsible(0, false);
    tsplitter4->setStretchFactor(0, 1);

    sqlunits2_ = new kit::DataSet(QStringLiteral("sqlunits2"), this);
    sqlunits2_->addField(QStringLiteral("unit"), kit::FieldType::String, 10);
    sqlunits2_->addField(QStringLiteral("description"), kit::FieldType::String, 100);
    sqlunits2_->open();
    std::vector<kit::GridColumn> cols;
    for (const trewardcolumn &t : rewardcolumns) {
        kit::GridColumn c;
        c.field = L(t.field);
        c.kind = t.kind;
        if (c.field == QLatin1String("departement")) {
            c.lookup = module_->sqldepartement;
        } else if (c.field == QLatin1String("unit")) {
            c.lookup = sqlunits2_;
            c.onbeforedropdown = [this] { fillrewardunits(); };
        } else if (c.field == QLatin1String("taxid")) {
            c.lookup = module_->sqltaxes;
            c.showlookuptext = true;
        } else if (c.field == QLatin1String("productid")) {
            // Enter in the empty cell opens the finder as its button does
            c.returnpicks = true;
            // Without a finder window both value and accepted are left as they came.
            c.onbutton = [](QString &value, bool &accepted) {
                if (tfrmfindmasterfo *f = frmfindproductfo())
                    accepted = f->findmaster(value);
            };
        }
        cols.push_back(std::move(c));
    }
    wgridreward->setDataSet(module_->sqlRewardDetail, std::move(cols));
    wgridreward->setReturnMovesNext(true);
    saycellrefusals(wgridreward);
    const bool sn = module_->context().usesnproduct;
    // The serial and expiry columns are hidden rather than left out, so column numbers keep
    // matching the rewardcolumns table.
    for (int c = 0; c < wgridreward->columnCountDefined(); ++c) {
        const QString f = wgridreward->column(c).field;
        if (f == QLatin1String("snproduct") || f == QLatin1String("expireddate"))
            wgridreward->setColumnHidden(c, !sn);
    }
    tstatfile1->keep(wgridreward);

    kit::SqlQuery *r = module_->sqlRewardDetail;
    auto inserted = r->AfterInsert;
    r->AfterInsert = [this, inserted](kit::DataSet &ds) {
        if (inserted)
            inserted(ds);
        module_->newreward();
        if (!within(QApplication::focusWidget(), wgridreward))
            return; // a line the rules give
        // on to the product, or to the place when the cashier may choose it
        const int dep = rewardcolumn(wgridreward, "departement");
        // The right 004003 fixes the place, so with it, or with the place column hidden, the
        // cursor goes straight to the product. With the table's order that is column 1 instead of
        // column 0.
        const bool place = dep >= 0 && !wgridreward->isColumnHidden(dep) && !userright(QStringLiteral("004003"));
        const int col = place ? dep : rewardcolumn(wgridreward, "productid");
        QPointer<kit::DbGrid> grid = wgridreward;
        // The move waits until the append has finished. By then the line may have been cancelled
        // or the dataset closed, hence the new tests inside the timer.
        QTimer::singleShot(0, wgridreward, [grid, col, r = module_->sqlRewardDetail] {
            if (grid && r->active() && r->currentDisplayRow() >= 0 && col >= 0)
                grid->setCurrentIndex(grid->gridmodel().index(r->currentDisplayRow(), col));
        });
    };
    // The handler already present runs first, so that totals it changes are in place before the
    // label reads them.
    for (auto *hook : {&r->AfterPost, &r->AfterDelete}) {
        auto before = *hook;
        *hook = [this, before](kit::DataSet &ds) {
            if (before)
                before(ds);
            // the reward goods' tax is charged with the sale
            wsalesnet->setText(shown(module_->totals().salesnet));
        };
    }
    auto opened = r->AfterOpen;
    r->AfterOpen = [this, opened](kit::DataSet &ds) {
        if (opened)
            opened(ds);
        bindrewardfields(ds);
    };
    // An open dataset has passed its AfterOpen already, so its fields are bound here directly.
    if (r->active())
        bindrewardfields(*r);
    // moving to a line loads its product, place and serials; not while the
    // save goes through the lines
    auto scrolled = r->AfterScroll;
    r->AfterScroll = [this, scrolled](kit::DataSet &ds) {
        if (scrolled)
            scrolled(ds);
        if (!saving())
            module_->rewardscrolled();
    };

    new trewardrows(
        wgridreward,
        [this] {
            const tposstate s = state();
            return s == tposstate::newsale || s == tposstate::editing;
        },
        [this] { wpayment->setFocus(); });
    // The application's signal gives both the old and the new widget, which the grid's own focus
    // event does not tell so plainly. A move between the grid and one of its cell editors stays
    // within the grid and is not taken as leaving it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (!now || !within(now, this))
            return; // a message, the finder or a drop-down list on top
        if (within(old, wgridreward) && !within(now, wgridreward))
            wgridreward_onexit();
    });
    collapserewards();
    return tsplitter4;
}

// Connects the typed fields to the module's entry methods; a field the dataset lacks is skipped.
// Handlers are assigned, not chained, so binding again at each open replaces them. tellcut and
// limit are captured by copy because the handlers run long after this call has returned.
void tfrmsalesposfo::bindrewardfields(kit::DataSet &ds)
{
    auto on = [&ds](const char *name) { return ds.findField(L(name)); };
    for (const char *ro : {"productname", "expireddate", "grossamount", "netamount"})
        if (kit::Field *f = on(ro))
            f->setReadOnly(true);
    // A reward line's cut is told as the reward's ("Reward : ..."); a
    // package's as the package's own, without it.
    auto tellcut = [this] {
        const QString key = module_->message();
        if (key.isEmpty())
            return;
        kit::SqlQuery *p = module_->sqlfindproduct2;
        const bool package = p->active() && !p->isEmpty() && p->fieldByName(QStringLiteral("category"))->asInteger() == 2;
        message(package ? getstr(key) : getstr(QStringLiteral("str_reward")) + QStringLiteral(" : ") + getstr(key));
    };
    // a reward line's quantity keeps within the stock at its place
    auto limit = [this, tellcut] {
        if (module_->limitrewardstock())
            tellcut();
    };
    if (kit::Field *f = on("productid")) {
        // Judges the code before it is accepted: an empty one passes untouched, an unknown one is
        // refused with a message. The code is trimmed for the check and written back to v, so
        // surrounding blanks do not reach the field.
        f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
            QString code = v.toString().trimmed();
            if (code.isEmpty())
                return;
            if (module_->checkrewardproduct(code) != tentry::ok) {
                message(code + getstr(QStringLiteral("str_productnotfound")));
                accept = false;
            } else {
                v = code;
            }
        };
        f->ondataentered = [this, limit](kit::Field &fl) {
            const QString code = fl.asString();
            // When the product is not found there is no stock to hold the quantity against, so
            // limit is left out.
            if (module_->enterrewardproduct(code) == tentry::notfound) {
                message(code + getstr(QStringLiteral("str_notfound")));
                return;
            }
            limit();
        };
    }
    // The module takes the new quantity first and the stock limit follows, since the limit has to
    // judge the line as it now stands. Unit and serial entry keep the same order.
    if (kit::Field *f = on("salesqty"))
        f->ondataentered = [this, limit](kit::Field &fl) {
            module_->enterrewardqty(fl.asFloat());
            limit();
        };
    if (kit::Field *f = on("unit"))
        f->ondataentered = [this, limit](kit::Field &fl) {
            module_->enterrewardunit(fl.asString());
            limit();
        };
    // The module's place entry reports a cut through its own result, so limit is not called again
    // here.
    if (kit::Field *f = on("departement"))
        f->ondataentered = [this, tellcut](kit::Field &) {
            if (module_->enterrewarddepartement())
                tellcut();
        };
    if (kit::Field *f = on("snproduct"))
        f->ondataentered = [this, limit](kit::Field &fl) {
            module_->enterrewardsn(fl.asString());
            limit();
        };
    // Price and tax leave the quantity alone, so these three handlers need no stock limit.
    if (kit::Field *f = on("price"))
        f->ondataentered = [this](kit::Field &fl) { module_->enterrewardprice(fl.asFloat()); };
    if (kit::Field *f = on("taxid"))
        f->ondataentered = [this](kit::Field &fl) { module_->enterrewardtaxid(fl.asInteger()); };
    if (kit::Field *f = on("salestax"))
        f->ondataentered = [this](kit::Field &fl) { module_->enterrewardtax(fl.asFloat()); };
}

void tfrmsalesposfo::fillrewardunits()
{
    // the reward product's default unit and the units of its family, and
    // the line's own unit
    sqlunits2_->close();
    sqlunits2_->open();
    kit::DataSet *p = module_->sqlfindproduct2;
    kit::DataSet *r = module_->sqlRewardDetail;
    // A first line still in entry counts as a line even while the dataset reports itself empty.
    const bool line = r->active() && (r->editing() || !r->isEmpty());
    const QString product = line ? r->fieldByName(QStringLiteral("productid"))->asString() : QString();
    const QString unit = line ? r->fieldByName(QStringLiteral("unit"))->asString() : QString();
    std::vector<UnitOfMeasure> list;
    // The family's units are offered when the product buffer holds this line's product; otherwise
    // the list would show another product's units. If the default unit is PCS and the family is
    // PCS, the list gets PCS and each unit whose qtyfrom is PCS, such as a BOX.
    if (!product.isEmpty() && p->active() && !p->isEmpty() &&
        p->fieldByName(QStringLiteral("id"))->asString().compare(product, Qt::CaseInsensitive) == 0) {
        const QString family = p->fieldByName(QStringLiteral("groupunit"))->asString();
        const QString defunit = p->fieldByName(QStringLiteral("defunit"))->asString();
        for (const UnitOfMeasure &u : module_->context().units)
            if (u.unit == defunit || (!family.isEmpty() && u.qtyfrom == family))
                list.push_back(u);
    }
    // Compared without regard to case, so a line holding "pcs" adds nothing beside "PCS".
    if (!unit.isEmpty() && std::none_of(list.begin(), list.end(), [&unit](const UnitOfMeasure &u) {
            return u.unit.compare(unit, Qt::CaseInsensitive) == 0;
        }))
        list.push_back({unit, 1, {}, {}});
    std::sort(list.begin(), list.end(), [](const UnitOfMeasure &a, const UnitOfMeasure &b) { return a.unit < b.unit; });
    for (const UnitOfMeasure &u : list) {
        sqlunits2_->append();
        sqlunits2_->field(0)->setValue(u.unit);
        sqlunits2_->field(1)->setValue(u.description);
        sqlunits2_->post();
    }
    sqlunits2_->first();
}

void tfrmsalesposfo::makereadonlyrewards(bool readonly)
{
    if (!wgridreward)
        return;
    // typed into only with grid input allowed, never in a sale an order fixed
    const bool gridinput = frmoptionsposfo && frmoptionsposfo->wgridreadonly->isChecked();
    // All three conditions must hold. Since productlocked_ is read here, makereadonlyproduct sets
    // it before calling this method.
    const bool editable = !readonly && gridinput && !productlocked_;
    wgridreward->setEditable(editable);
    // the sale's points are typed on the same terms
    if (wsalespoint) {
        wsalespoint->setReadOnly(!editable);
        wsalespoint->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    }
    const bool sn = module_->context().usesnproduct;
    for (int c = 0; c < wgridreward->columnCountDefined(); ++c) {
        const QString f = wgridreward->column(c).field;
        // An editable grid still has closed columns: the shown-only ones, the price with right
        // 053013, the place with right 004003, and the serial when serials are not in use.
        bool ro = !editable || rewardcolumns[c].shownonly;
        if (f == QLatin1String("price"))
            ro = ro || userright(QStringLiteral("053013"));
        else if (f == QLatin1String("departement"))
            ro = ro || userright(QStringLiteral("004003"));
        else if (f == QLatin1String("snproduct"))
            ro = ro || !sn;
        wgridreward->gridmodel().setColumnReadOnly(c, ro);
    }
}

void tfrmsalesposfo::titlerewards()
{
    if (!wgridreward)
        return;
    for (int c = 0; c < wgridreward->columnCountDefined(); ++c) {
        const QString f = wgridreward->column(c).field;
        // The tax choice and the tax amount share one language key; the added " (%)" tells the two
        // headers apart.
        wgridreward->setColumnHeader(c, getstr(L(rewardcolumns[c].title)) +
                                            (f == QLatin1String("taxid") ? QStringLiteral(" (%)") : QString()));
    }
}

// Divides the present width evenly and takes the focus to the reward grid. An odd width gives its
// spare pixel to the sale's lines: 801 becomes 401 and 400. The splitter must have been built.
void tfrmsalesposfo::showrewards()
{
    const QList<int> sizes = tsplitter4->sizes();
    int total = 0;
    for (const int s : sizes)
        total += s;
    const int left = int(std::lround(total / 2.0));
    tsplitter4->setSizes({left, total - left});
    wgridreward->focusFirstColumn(true);
}

void tfrmsalesposfo::collapserewards()
{
    if (!tsplitter4)
        return;
    const QList<int> sizes = tsplitter4->sizes();
    int total = 0;
    for (const int s : sizes)
        total += s;
    // Before the first layout the sizes may add up to 0; the minimum of 1 keeps the whole share on
    // the sale's side even then.
    tsplitter4->setSizes({std::max(total, 1), 0});
}

// Each resize closes the reward side again, even if it was open, after the base class has handled
// the event.
void tfrmsalesposfo::resizeEvent(QResizeEvent *event)
{
    tdocframefo::resizeEvent(event);
    collapserewards();
}

bool tfrmsalesposfo::rewardsshown() const
{
    // value(1) gives 0 if the splitter has no second pane, so the answer is then false.
    return tsplitter4 && tsplitter4->sizes().value(1) > 0;
}

void tfrmsalesposfo::wgridreward_onexit()
{
    // the line being typed stays when it holds a product and a quantity
    module_->leavereward();
    // The order counts: the line is settled first, then the totals are worked out from what
    // remains, and the label reads them last.
    module_->getsummary();
    wsalesnet->setText(shown(module_->totals().salesnet));
}

// Ties the points box to its dataset in both directions. Closing is hooked as well as opening,
// posting and deleting, so the box does not keep points of a dataset that is gone. The box must
// exist, and a second call would stack the hooks.
void tfrmsalesposfo::bindpoints()
{
    connect(wsalespoint, &QLineEdit::editingFinished, this, &tfrmsalesposfo::wsalespoint_ondataentered);
    connect(wsalespoint, &QLineEdit::textChanged, this, &tfrmsalesposfo::wsalespoint_onchange);
    kit::SqlQuery *p = module_->sqlpoint;
    for (auto *hook : {&p->AfterOpen, &p->AfterPost, &p->AfterDelete, &p->AfterClose}) {
        auto before = *hook;
        *hook = [this, before](kit::DataSet &ds) {
            if (before)
                before(ds);
            showpoints();
        };
    }
}

// Writes the module's points into the box, or empties it when no sale is open. A changed text also
// fires textChanged, so wsalespoint_onchange brings the points after the sale up to date.
void tfrmsalesposfo::showpoints()
{
    if (!wsalespoint)
        return;
    if (!module_->sqlsales->active() || state() == tposstate::idle)
        wsalespoint->clear();
    else
        wsalespoint->setText(floatToText(module_->points()));
}

void tfrmsalesposfo::wsalespoint_ondataentered()
{
    const tposstate s = state();
    if (wsalespoint->isReadOnly() || (s != tposstate::newsale && s != tposstate::editing))
        return;
    // Text that cannot be read leaves this at 0 and is treated like an empty box: nothing is
    // entered and showpoints puts the former figure back.
    double points = 0;
    try {
        points = strtofloatsafe(wsalespoint->text());
    } catch (const std::exception &) {
    }
    // nothing, or less, is no point row: the box shows the sale's points again
    if (points > 0)
        module_->enterpoints(points);
    showpoints();
}

// Shows the customer's balance after the sale while the points are still being typed, without
// entering anything in the module. With 120 points before and 15 typed it shows 135. An empty box,
// a negative figure or unreadable text leaves the last balance standing.
void tfrmsalesposfo::wsalespoint_onchange()
{
    if (!frmothersposfo)
        return;
    double points = -1, before = -1;
    try {
        points = strtofloatsafe(wsalespoint->text());
        before = strtofloatsafe(frmothersposfo->wamtpointbefore->text());
    } catch (const std::exception &) {
        return;
    }
    if (!wsalespoint->text().trimmed().isEmpty() && points >= 0 && before >= 0)
        frmothersposfo->wamtallpoint->setText(floatToText(points + before));
}
