/*
 * Puts two modal grid dialogs straight on the cashier module's extra-tax and expense datasets, so
 * an edit in a grid is an edit of the sale's own rows. The constructors chain the dialogs' steps
 * onto hooks the datasets may already have, and an open, a post or a delete then comes back into
 * showtotals. That method sums the footers, has the module work out its summary and last calls
 * `changed`. A row still in entry is finished through the exit method, which runs both when the
 * focus leaves the grid and when the dialog is hidden.
 */
#include "pos/frmposrows.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/texthelpers.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "pos/engine/posmode.h"
#include "pos/engine/posrows.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

kit::GridColumn col(const char *field, kit::GridColumnKind kind = kit::GridColumnKind::Text)
{
    kit::GridColumn c;
    c.field = L(field);
    c.kind = kind;
    return c;
}

QLineEdit *footer(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(L(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// Adds a field over the rows by their display number, so the current row is not moved while the
// cashier works in it. A closed dataset or an unknown field gives 0, and a null value counts as 0:
// rows of 10, null and 5.5 give 15.5.
double sum(kit::DataSet *ds, const char *field)
{
    if (!ds->active())
        return 0;
    const kit::Field *f = ds->findField(L(field));
    if (!f)
        return 0;
    double total = 0;
    for (int row = 0; row < ds->displayRowCount(); ++row)
        total += ds->displayValue(row, f->index()).toDouble();
    return total;
}

// After each open the fields' steps are bound again (an open makes them new).
void onopen(kit::SqlQuery *q, std::function<void(kit::DataSet &)> bind)
{
    // The hook found here is kept and runs first, so the steps bound here are set after whatever
    // it does to the fields.
    auto before = q->AfterOpen;
    q->AfterOpen = [before, bind](kit::DataSet &ds) {
        if (before)
            before(ds);
        bind(ds);
    };
    // A dataset that is already open would not call AfterOpen before its next open, so its present
    // fields are bound at once.
    if (q->active())
        bind(*q);
}

// Climbs the parent chain starting with `w` itself, so the grid counts as within the grid. A null
// `w` gives false.
bool within(QWidget *w, QWidget *parent)
{
    for (; w; w = w->parentWidget())
        if (w == parent)
            return true;
    return false;
}

// The focus leaving the grid (its cell editors are part of it) finishes the
// row in entry.
void leavegrid(QObject *owner, QWidget *grid, std::function<void()> exit)
{
    // `now` is null when the focus goes to no widget of the program, as when the user switches to
    // another one; the row then stays in entry. A move between the grid and its cell editor is no
    // exit either, since both lie within the grid. `owner` is the connection's context, so the
    // connection ends with the dialog.
    QObject::connect(qApp, &QApplication::focusChanged, owner, [grid, exit](QWidget *old, QWidget *now) {
        if (within(old, grid) && now && !within(now, grid))
            exit();
    });
}

} // namespace

tfrmtaxposfo::tfrmtaxposfo(tsalesposmodule &module, QWidget *parent) : QDialog(parent), module_(module)
{
    setObjectName(QStringLiteral("frmtaxposfo"));
    setModal(true);
    auto *g = new QGridLayout(this);
    wgridtax = new kit::DbGrid(this);
    wgridtax->setObjectName(QStringLiteral("wgridtax"));
    using K = kit::GridColumnKind;
    kit::GridColumn product = col("productid", K::Lookup);
    product.lookup = module.sqlextrataxdata; // the sale's products
    kit::GridColumn tax = col("taxid", K::Lookup);
    tax.lookup = module.sqltaxesextra;
    tax.showlookuptext = true;
    wgridtax->setDataSet(module.sqlextratax, {product, col("productname"), col("salesqty", K::Real), col("unit"),
                                              col("grossamount", K::Real), tax, col("salestax", K::Real)});
    // The columns are found by field name, so this holds if their order changes. Product, tax and
    // tax amount stay open to typing.
    for (int c = 0; c < wgridtax->columnCountDefined(); ++c) {
        const QString f = wgridtax->column(c).field;
        if (f == L("productname") || f == L("salesqty") || f == L("unit") || f == L("grossamount"))
            wgridtax->gridmodel().setColumnReadOnly(c, true);
    }
    leavegrid(this, wgridtax, [this] { wgridtax_onexit(); });
    g->addWidget(wgridtax, 0, 0, 1, 3);
    wsumbruttoextra = footer(this, "wsumbruttoextra");
    wsumtaxextra = footer(this, "wsumtaxextra");
    g->addWidget(wsumbruttoextra, 1, 1);
    g->addWidget(wsumtaxextra, 1, 2);
    btncancel = new QPushButton(this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    g->addWidget(btncancel, 2, 2);
    // Hiding keeps the dialog for its next use and leads through hideEvent, where the row in entry
    // is finished.
    connect(btncancel, &QPushButton::clicked, this, &QDialog::hide);

    kit::SqlQuery *t = module.sqlextratax;
    onopen(t, [this](kit::DataSet &ds) {
        // the product from the sale's products, the tax from base and tax id
        if (kit::Field *f = ds.findField(QStringLiteral("productid"))) {
            // An empty product is let through so that a choice can be cleared; any other must be
            // found among the sale's products.
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                accept = v.toString().isEmpty() || module_.sqlextrataxdata->locate(QStringLiteral("id"), v.toString());
            };
            // The tax is worked out only when the module took the product, because its base comes
            // from that product.
            f->ondataentered = [this](kit::Field &fl) {
                if (module_.enterextrataxproduct(fl.asString()))
                    module_.calcextratax();
            };
        }
        for (const char *name : {"grossamount", "taxid"})
            if (kit::Field *f = ds.findField(L(name)))
                f->ondataentered = [this](kit::Field &) { module_.calcextratax(); };
        // The rows may be others after an open, so the footers are summed again here as well.
        showtotals();
    });
    // The earlier hook runs before the totals, so the footers include what it changes.
    auto posted = t->AfterPost;
    t->AfterPost = [this, posted](kit::DataSet &ds) {
        if (posted)
            posted(ds);
        showtotals();
    };
    auto deleted = t->AfterDelete;
    t->AfterDelete = [this, deleted](kit::DataSet &ds) {
        if (deleted)
            deleted(ds);
        showtotals();
    };
    updatelang();
}

void tfrmtaxposfo::updatelang()
{
    setWindowTitle(getcaption(QStringLiteral("cap_extratax")));
    const char *keys[] = {"str_id", "str_name", "str_quantity", "str_unit", "str_taxbase", "str_tax", "str_tax"};
    // The titles go by column position and must follow the column list of the constructor. Columns
    // 5 and 6 share one text: column 5 gets " (%)" for the rate, column 6 stays plain for the
    // amount.
    for (int c = 0; c < wgridtax->columnCountDefined() && c < 7; ++c)
        wgridtax->setColumnTitle(c, getstr(L(keys[c])) + (c == 5 ? QStringLiteral(" (%)") : QString()));
    btncancel->setText(getlabel(QStringLiteral("lbl_closepos")));
}

// The order matters: `changed` comes last, so the window reads a summary that getsummary has
// already renewed.
void tfrmtaxposfo::showtotals()
{
    kit::DataSet *t = module_.sqlextratax;
    wsumbruttoextra->setText(floatToText(sum(t, "grossamount")));
    wsumtaxextra->setText(floatToText(sum(t, "salestax")));
    module_.getsummary();
    if (changed)
        changed();
}

void tfrmtaxposfo::wgridtax_onexit()
{
    // Returns when the dataset is closed, or holds no rows and has none in entry; a first row
    // still being typed goes on to be finished. Clicking the close button can bring two calls, one
    // from the focus change and one from the hiding, so a second run must do no harm.
    kit::DataSet *t = module_.sqlextratax;
    if (!t->active() || (t->isEmpty() && !t->editing()))
        return;
    leaveextrataxrow(module_);
    showtotals();
}

void tfrmtaxposfo::hideEvent(QHideEvent *e)
{
    // Escape and the window's own close button hide the dialog too, so finishing the row here
    // covers those ways out.
    wgridtax_onexit();
    QDialog::hideEvent(e);
}

tfrmexpensesposfo::tfrmexpensesposfo(tsalesposmodule &module, QWidget *parent) : QDialog(parent), module_(module)
{
    setObjectName(QStringLiteral("frmexpensesposfo"));
    setModal(true);
    auto *g = new QGridLayout(this);
    wgridexpenses = new kit::DbGrid(this);
    wgridexpenses->setObjectName(QStringLiteral("wgridexpenses"));
    using K = kit::GridColumnKind;
    kit::GridColumn kind = col("salesexpid", K::Lookup);
    kind.lookup = module.sqlexpenses;
    kind.showlookuptext = true;
    wgridexpenses->setDataSet(module.sqlexpensesdetail, {kind, col("debit", K::Real), col("memo")});
    leavegrid(this, wgridexpenses, [this] { wgridexpenses_onexit(); });
    g->addWidget(wgridexpenses, 0, 0, 1, 2);
    wsumexpenses = footer(this, "wsumexpenses");
    g->addWidget(wsumexpenses, 1, 1);
    btncancel = new QPushButton(this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    g->addWidget(btncancel, 2, 1);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::hide);

    kit::SqlQuery *e = module.sqlexpensesdetail;
    auto inserted = e->AfterInsert;
    e->AfterInsert = [this, inserted](kit::DataSet &ds) {
        if (inserted)
            inserted(ds);
        module_.newexpense(); // a new row's defaults
        // a cashier whose right holds the expense kind starts at the amount
        const int column = module_.right(QStringLiteral("029005")).toBool() ? 1 : 0;
        // The move waits for the event loop, so it comes after the insert and its remaining
        // handlers are through. By then the dataset may be closed or without a current row, hence
        // the test inside.
        QTimer::singleShot(0, wgridexpenses, [this, column] {
            kit::DataSet *d = module_.sqlexpensesdetail;
            if (d->active() && d->currentDisplayRow() >= 0)
                wgridexpenses->setCurrentIndex(wgridexpenses->gridmodel().index(d->currentDisplayRow(), column));
        });
    };
    onopen(e, [this](kit::DataSet &ds) {
        // a kind chosen: on to its amount
        if (kit::Field *f = ds.findField(QStringLiteral("salesexpid")))
            f->ondataentered = [this](kit::Field &) {
                kit::DataSet *d = module_.sqlexpensesdetail;
                // With no current display row the index would be negative; max turns that into row
                // 0. Column 1 is the amount.
                wgridexpenses->setCurrentIndex(wgridexpenses->gridmodel().index(std::max(0, d->currentDisplayRow()), 1));
            };
        showtotals();
    });
    // No expense below nothing comes in through this grid: a row the grid
    // posts as the cashier moves on (Down, a click on another row) is
    // refused as one left when the grid is left, and stays in entry to be
    // mended, or dropped as the dialog closes.
    auto before = e->BeforePost;
    // A null amount and 0 pass this test, while -0.01 is refused. It applies while the dialog is
    // visible, so posts made with the dialog hidden are not held up by it, and it stands ahead of
    // the earlier hook.
    e->BeforePost = [this, before](kit::DataSet &ds) {
        const kit::Field *debit = ds.findField(QStringLiteral("debit"));
        if (isVisible() && debit && !debit->isNull() && debit->asFloat() < 0)
            kit::abortAction();
        if (before)
            before(ds);
    };
    // Both hooks get the same wrapper. `before` is captured by value because each has its own
    // earlier handler and the loop's variables are gone when it runs.
    for (auto *hook : {&e->AfterPost, &e->AfterDelete}) {
        auto before = *hook;
        *hook = [this, before](kit::DataSet &ds) {
            if (before)
                before(ds);
            showtotals();
        };
    }
    updatelang();
}

void tfrmexpensesposfo::updatelang()
{
    wgridexpenses->setColumnTitle(0, getstr(QStringLiteral("str_expenses")));
    wgridexpenses->setColumnTitle(1, getstr(QStringLiteral("str_amount")));
    wgridexpenses->setColumnTitle(2, getstr(QStringLiteral("str_memo")));
    btncancel->setText(getlabel(QStringLiteral("lbl_closepos")));
}

// Runs after an open, a post, a delete and on leaving the grid; as in the tax dialog, `changed`
// comes after the new summary.
void tfrmexpensesposfo::showtotals()
{
    wsumexpenses->setText(floatToText(sum(module_.sqlexpensesdetail, "debit")));
    module_.getsummary();
    if (changed)
        changed();
}

void tfrmexpensesposfo::wgridexpenses_onexit()
{
    // The same guard as for the taxes: an untouched empty grid is left alone, but a first row
    // still in entry is finished.
    kit::DataSet *e = module_.sqlexpensesdetail;
    if (!e->active() || (e->isEmpty() && !e->editing()))
        return;
    leaveexpenserow(module_);
    showtotals();
}

void tfrmexpensesposfo::hideEvent(QHideEvent *e)
{
    wgridexpenses_onexit();
    QDialog::hideEvent(e);
}
