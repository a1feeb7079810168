// The sales window's payment and expense pages: their grids, the cell rules
// that hand each entered value to the document module (payment type, amount
// with its limits, discount and charge percents, expense type), the payment
// reference dialog, F11 for the rest to pay, and what leaving a grid does
// with the row being entered.
#include "sales/frmsalestrans.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "dataentry/paymentref.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "sales/paymentgrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

kit::GridColumn column(const char *field, kit::GridColumnKind kind = kit::GridColumnKind::Text,
                       kit::DataSet *lookup = nullptr)
{
    kit::GridColumn c;
    c.field = L(field);
    c.kind = kind;
    c.lookup = lookup;
    c.showlookuptext = lookup != nullptr;
    return c;
}


// Whether `w` is `area` or lies inside it, also in a popup of one of its
// editors (a drop-down list is a window of its own).
bool within(QWidget *w, QWidget *area)
{
    for (; w; w = w->parentWidget())
        if (w == area)
            return true;
    return false;
}

double value(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds->findField(L(field));
    return f && !f->isNull() ? f->asFloat() : 0;
}

// The rows of a page grid while a document is entered: the grid taking the
// focus when it is empty starts its first row; Down on the last row posts
// it and starts the next (a row the post refuses stays).
class tgridrows : public QObject {
public:
    tgridrows(kit::DbGrid *grid, kit::DataSet *header) : QObject(grid), grid_(grid), header_(header)
    {
        grid->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        kit::DataSet *ds = grid_->dataSet();
        // the header goes with the window's module, possibly before the
        // grid's last events (a closing window loses its activation)
        const bool entering = header_ && header_->active() && header_->editing() && ds && ds->active() &&
                              !ds->readOnly() && grid_->editable();
        if (!entering || watched != grid_)
            return false;
        if (event->type() == QEvent::FocusIn && ds->isEmpty() && !ds->editing()) {
            newrow(ds);
            return false;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down &&
            ds->currentDisplayRow() == ds->displayRowCount() - 1) {
            if (ds->editing()) {
                try {
                    ds->post();
                } catch (const kit::SilentAbort &) {
                    return true;
                }
                if (ds->editing())
                    return true;
            }
            newrow(ds);
            return true;
        }
        return false;
    }

private:
    void newrow(kit::DataSet *ds)
    {
        ds->append();
        QTimer::singleShot(0, grid_, [grid = grid_, ds] {
            if (!ds->active())
                return;
            for (int c = 0; c < grid->columnCountDefined(); ++c)
                if (!grid->isColumnHidden(c) && grid->currentIndex().column() < 0) {
                    grid->setCurrentIndex(grid->gridmodel().index(ds->currentDisplayRow(), c));
                    break;
                }
            if (grid->currentIndex().row() != ds->currentDisplayRow())
                grid->setCurrentIndex(grid->gridmodel().index(ds->currentDisplayRow(),
                                                              std::max(0, grid->currentIndex().column())));
        });
    }
    kit::DbGrid *grid_;
    QPointer<kit::DataSet> header_;
};

} // namespace

void tfrmsalestransfo::bindpayments()
{
    using K = kit::GridColumnKind;
    kit::SqlQuery *p = module_->sqlpaymentdetail;
    kit::SqlQuery *e = module_->sqlexpensesdetail;
    wgridpayments->setDataSet(p, {column("paymenttype", K::Lookup, module_->sqlpayments), column("debit", K::Real),
                                  column("discountpercent", K::Real), column("discountvalue", K::Real),
                                  column("expensepercent", K::Real), column("expensevalue", K::Real)});
    wgridpayments->setReturnMovesNext(true);
    // a payment's cell rules run when the cell's value changes: the percent
    // cell left as it stands keeps the discount the customer's rules gave
    wgridpayments->gridmodel().setProperty("rulesonchange", true);
    wgridexpenses->setDataSet(e, {column("salesexpid", K::Lookup, module_->sqlexpenses), column("debit", K::Real),
                                  column("memo")});
    wgridexpenses->setReturnMovesNext(true);
    const char *paytitles[] = {"str_payment", "str_amount", "str_discount", "str_discount", "str_paymentcharge",
                               "str_paymentcharge"};
    for (int c = 0; c < 6; ++c)
        wgridpayments->setColumnHeader(c, getstr(L(paytitles[c])) + (c == 2 || c == 4 ? QStringLiteral(" (%)") : QString()));
    const char *exptitles[] = {"str_expenses", "str_amount", "str_memo"};
    for (int c = 0; c < 3; ++c)
        wgridexpenses->setColumnHeader(c, getstr(L(exptitles[c])));

    // The real payment under the payment grid.
    if (int page = ttabwidget1->indexOf(wgridpayments); page >= 0) {
        const QString title = ttabwidget1->tabText(page);
        const bool visible = ttabwidget1->isTabVisible(page);
        auto *box = new QWidget(ttabwidget1);
        box->setObjectName(QStringLiteral("wpaytab"));
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        ttabwidget1->removeTab(page);
        v->addWidget(wgridpayments, 1);
        wgridpayments->show(); // the tab had hidden it
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(box);
        label->setObjectName(QStringLiteral("lblrealpayment"));
        wrealpayment = new QLineEdit(box);
        wrealpayment->setObjectName(QStringLiteral("wrealpayment"));
        wrealpayment->setReadOnly(true);
        wrealpayment->setFocusPolicy(Qt::NoFocus);
        wrealpayment->setAlignment(Qt::AlignRight);
        row->addStretch(1);
        row->addWidget(label);
        row->addWidget(wrealpayment);
        v->addLayout(row);
        ttabwidget1->insertTab(page, box, title);
        ttabwidget1->setTabVisible(page, visible);
    }

    // The reference dialog of cheques, transfers and giros.
    if (mode_.paymentref) {
        paymentref = new tpaymentreffo(this);
        paymentref->setObjectName(QStringLiteral("paymentref"));
        paymentref->setdatasource(p);
        showpaymentref = [](tfrmsalestransfo &w) {
            w.paymentref->updatelang();
            if (w.paymentref->lblaccepted)
                w.paymentref->lblaccepted->setText(getlabel(QStringLiteral("lbl_paymentaccepted")));
            w.paymentref->ask([&w] {
                w.module().getsummary();
                w.showtotals();
            });
        };
    }

    auto refresh = [this](kit::DataSet &) {
        module_->getsummary();
        showtotals();
        // what the payments bring: less their discounts, with their charges
        const tsalestotals &t = module_->totals();
        if (wrealpayment)
            wrealpayment->setText(displayreal(t.amtpayment - t.cashdisc + t.paymentcharge));
    };
    p->AfterInsert = [this](kit::DataSet &) {
        module_->newpayment();
        // the amount first when the type is locked
        const int col = userright(QStringLiteral("009003")) ? 1 : 0;
        QTimer::singleShot(0, wgridpayments, [this, col] {
            if (module_->sqlpaymentdetail->active())
                wgridpayments->setCurrentIndex(
                    wgridpayments->gridmodel().index(module_->sqlpaymentdetail->currentDisplayRow(), col));
        });
    };
    p->BeforeEdit = [this](kit::DataSet &) {
        if (!module_->mayeditpayment()) {
            message(getstr(module_->message()));
            kit::abortAction();
        }
    };
    p->AfterPost = refresh;
    p->AfterDelete = refresh;
    p->AfterOpen = [this, refresh](kit::DataSet &ds) {
        if (!module_->sqlpayments->active() && connection() && connection()->connected())
            module_->sqlpayments->open();
        // an order's down payments take no payment discount
        if (mode_.isorder)
            for (int c = 0; c < wgridpayments->columnCountDefined(); ++c) {
                const QString f = wgridpayments->column(c).field;
                if (f == L("discountpercent") || f == L("discountvalue"))
                    wgridpayments->setColumnHidden(c, true);
            }
        if (kit::Field *f = ds.findField(QStringLiteral("paymenttype")))
            f->ondataentered = [this](kit::Field &) {
                if (module_->enterpaymenttype() && showpaymentref)
                    showpaymentref(*this);
                showtotals();
            };
        if (kit::Field *f = ds.findField(QStringLiteral("debit")))
            bindpaymentamount(*f, *module_);
        if (kit::Field *f = ds.findField(QStringLiteral("discountpercent")))
            bindpaymentdiscpercent(*f, *module_);
        if (kit::Field *f = ds.findField(QStringLiteral("expensepercent")))
            f->ondataentered = [this](kit::Field &fl) { module_->enterexpensepercent(fl.asFloat()); };
        refresh(ds);
    };

    e->AfterInsert = [this](kit::DataSet &) {
        module_->newexpense();
        const int col = userright(QStringLiteral("029005")) ? 1 : 0;
        QTimer::singleShot(0, wgridexpenses, [this, col] {
            if (module_->sqlexpensesdetail->active())
                wgridexpenses->setCurrentIndex(
                    wgridexpenses->gridmodel().index(module_->sqlexpensesdetail->currentDisplayRow(), col));
        });
    };
    e->AfterPost = refresh;
    e->AfterDelete = refresh;
    e->AfterOpen = [this, refresh](kit::DataSet &ds) {
        if (!module_->sqlexpenses->active() && connection() && connection()->connected())
            module_->sqlexpenses->open();
        if (kit::Field *f = ds.findField(QStringLiteral("salesexpid")))
            f->ondataentered = [this](kit::Field &) {
                // on to the amount
                QTimer::singleShot(0, wgridexpenses, [this] {
                    wgridexpenses->setCurrentIndex(
                        wgridexpenses->gridmodel().index(module_->sqlexpensesdetail->currentDisplayRow(), 1));
                });
            };
        refresh(ds);
    };

    for (kit::DbGrid *g : {wgridpayments, wgridexpenses, wgridreward, wgridtax})
        new tgridrows(g, module_->sqlsales);

    // F11 in the amount fills the rest to pay.
    restkey(wgridpayments, L("debit"), [this] { return module_->restpayment(); });

    // Leaving a grid settles the row being entered.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // only a move to another part of this window: a message, a dialog or
        // a drop-down list on top of it leaves the row as it is (the payment
        // reference dialog is a child of the window, a window of its own)
        if (!within(now, this) || now->window() != window())
            return;
        if (within(old, wgridpayments) && !within(now, wgridpayments))
            wgridpayments_onexit();
        if (within(old, wgridexpenses) && !within(now, wgridexpenses))
            wgridexpenses_onexit();
        if (within(old, wgridtax) && !within(now, wgridtax))
            wgridtax_onexit();
    });
}

void tfrmsalestransfo::openrentalpayments()
{
    kit::SqlQuery *p = module_->sqlpaymentdetail;
    p->setReadOnly(false);
    wgridpayments->setEditable(true); // rows may be added and removed
    // the type under its lock right, the amount always open
    locktypecolumn(wgridpayments, "paymenttype", userright(QStringLiteral("009003")));
    locktypecolumn(wgridpayments, "debit", false);
    // the reference dialog's edits follow the payment rows again
    if (paymentref)
        for (kit::FieldLink *l : paymentref->findChildren<kit::FieldLink *>())
            if (l->refresh)
                l->refresh();
}

void tfrmsalestransfo::wgridpayments_onexit()
{
    kit::SqlQuery *p = module_->sqlpaymentdetail;
    if (!p->active())
        return;
    const kit::Field *type = p->findField(QStringLiteral("paymenttype"));
    leaverow(p, type && !type->isNull() && !type->asString().isEmpty() && value(p, "debit") > 0);
    module_->getsummary();
    showtotals();
}

void tfrmsalestransfo::wgridexpenses_onexit()
{
    kit::SqlQuery *e = module_->sqlexpensesdetail;
    if (!e->active())
        return;
    const kit::Field *type = e->findField(QStringLiteral("salesexpid"));
    leaverow(e, type && !type->isNull() && !type->asString().isEmpty() && value(e, "debit") >= 0);
    module_->getsummary();
    showtotals();
}

void tfrmsalestransfo::bindextratax()
{
    kit::SqlQuery *t = module_->sqlextratax;
    auto firstcolumn = [this, t] {
        if (t->active())
            wgridtax->setCurrentIndex(wgridtax->gridmodel().index(std::max(0, t->currentDisplayRow()), 0));
    };
    // a new row (its defaults from the module) starts at the product
    // column: the page's row keeper places it
    // the product picked from the lines' products, the tax from the base
    // and the tax id
    bindextrataxrows(*module_, [this] { showtotals(); });
    // entering the grid starts at its first column
    connect(qApp, &QApplication::focusChanged, this, [this, firstcolumn](QWidget *old, QWidget *now) {
        if (within(now, wgridtax) && !within(old, wgridtax) && within(now, this))
            firstcolumn();
    });
}

void tfrmsalestransfo::wgridtax_onexit()
{
    kit::SqlQuery *t = module_->sqlextratax;
    if (!t->active() || (t->isEmpty() && !t->editing()))
        return;
    const kit::Field *product = t->findField(QStringLiteral("productid"));
    leaverow(t, product && !product->isNull() && !product->asString().isEmpty() && value(t, "salesqty") > 0);
    module_->getsummary();
    showtotals();
}
