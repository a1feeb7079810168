/*
 * Edits the payment rows of the module's sale in a grid and keeps a footer of sums in step with
 * them. The constructor hangs handlers on the payment dataset and its fields: a typed value goes
 * to the module, which works out the row, and showtotals then reads the sums back and reports the
 * rest through `changed`. Rows are started, removed and settled by newrow, deleterow and
 * wgridpayments_onexit, reached from the grid's keys and focus. Field handlers are set when the
 * dataset opens, or at once if it is open already. Closing goes through done, which settles the
 * row before the layout is saved.
 */
#include "pos/frmpaymentpos.h"

#include "app/langtexts.h"
#include "app/texthelpers.h"
#include "dataentry/paymentref.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/dbgrid.h"
#include "pos/engine/posmode.h"
#include "pos/engine/pospayments.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Columns that name no limit keep maxvalue at 0; the two percent columns pass 100.
kit::GridColumn col(const char *field, kit::GridColumnKind kind, double maxvalue = 0)
{
    kit::GridColumn c;
    c.field = L(field);
    c.kind = kind;
    c.maxvalue = maxvalue; // a percent: 0 to 100
    return c;
}

// Without a focus policy a click on a sum cannot take the focus out of the grid, so it does not
// settle the row in entry.
QLineEdit *footer(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(L(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// True for the parent itself as well, and false for a null widget. The walk does not stop at
// window borders: a child dialog counts as within its parent, which is why the focus handler below
// compares window() too.
bool within(QWidget *w, QWidget *parent)
{
    for (; w; w = w->parentWidget())
        if (w == parent)
            return true;
    return false;
}

// Chains a handler after the one a dataset event already has.
void after(kit::DataSet::Event &event, std::function<void(kit::DataSet &)> run)
{
    // The earlier handler is copied into the new one before the event is overwritten; it may be
    // empty, hence the test before the call.
    auto before = event;
    event = [before, run](kit::DataSet &ds) {
        if (before)
            before(ds);
        run(ds);
    };
}

} // namespace

tfrmpaymentposfo::tfrmpaymentposfo(tsalesposmodule &module, QWidget *parent) : QDialog(parent), module_(module)
{
    setObjectName(QStringLiteral("frmpaymentposfo"));
    setModal(true);
    resize(820, 320);
    auto *g = new QGridLayout(this);
    wgridpayments = new kit::DbGrid(this);
    wgridpayments->setObjectName(QStringLiteral("wgridpayments"));
    using K = kit::GridColumnKind;
    // The type column shows text from sqlpayments, which need not be open yet: openpayments opens
    // it on binding and again on show.
    kit::GridColumn type = col("paymenttype", K::Lookup);
    type.lookup = module.sqlpayments;
    type.showlookuptext = true;
    wgridpayments->setDataSet(module.sqlpaymentdetail,
                              {type, col("debit", K::Real), col("discountpercent", K::Real, 100),
                               col("discountvalue", K::Real), col("expensepercent", K::Real, 100),
                               col("expensevalue", K::Real)});
    wgridpayments->setReturnMovesNext(true);
    for (int c = 0; c < wgridpayments->columnCountDefined(); ++c)
        wgridpayments->setColumnWidth(c, 125); // until the state file gives the cashier's
    // Lets eventFilter see the grid's focus and keys before the grid handles them.
    wgridpayments->installEventFilter(this);
    g->addWidget(wgridpayments, 0, 0, 1, 6);

    // the sums under the amount, discount and charge columns
    sums_ = new QWidget(this);
    sums_->setObjectName(QStringLiteral("wsums"));
    lbltotal_ = new QLabel(sums_);
    lbltotal_->setObjectName(QStringLiteral("lbltotal"));
    lbltotal_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    wsumpayment = footer(sums_, "wsumpayment");
    wsumdisc = footer(sums_, "wsumdisc");
    wamtexpense = footer(sums_, "wamtexpense");
    // The sums are placed by hand, not by a layout, so the strip has no size hint of its own and
    // needs its height from one of its boxes.
    sums_->setFixedHeight(wsumpayment->sizeHint().height());
    g->addWidget(sums_, 1, 0, 1, 6);
    // the sums follow their columns as these are sized, moved or scrolled
    QHeaderView *header = wgridpayments->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &tfrmpaymentposfo::placesums);
    connect(header, &QHeaderView::sectionMoved, this, &tfrmpaymentposfo::placesums);
    connect(header, &QHeaderView::geometriesChanged, this, &tfrmpaymentposfo::placesums);
    connect(wgridpayments->horizontalScrollBar(), &QScrollBar::valueChanged, this, &tfrmpaymentposfo::placesums);
    lblremain_ = new QLabel(this);
    lblremain_->setObjectName(QStringLiteral("lblremain"));
    wremain = footer(this, "wremain");
    QFont big = wremain->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    wremain->setFont(big);
    g->addWidget(lblremain_, 2, 0);
    g->addWidget(wremain, 2, 1, 1, 2);
    btncancel = new QPushButton(this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    // An auto-default button in a dialog is pressed by Enter; here Enter belongs to the grid,
    // where it moves to the next cell.
    btncancel->setAutoDefault(false);
    g->addWidget(btncancel, 2, 5);
    connect(btncancel, &QPushButton::clicked, this, &tfrmpaymentposfo::btncancel_onexecute);

    // the reference of cheques, transfers and giros, on the row itself
    paymentref = new tpaymentreffo(this);
    paymentref->setObjectName(QStringLiteral("paymentref"));
    paymentref->hide();
    paymentref->valuefield = QStringLiteral("debit");
    paymentref->setdatasource(module.sqlpaymentdetail);
    // The default way to ask for a reference; a caller may replace it. The callback handed to ask
    // has the module redo its summary first and then refreshes the footer.
    showpaymentref = [this](tpaymentreffo &d) {
        d.updatelang();
        if (d.lblaccepted)
            d.lblaccepted->setText(getstr(QStringLiteral("str_paymentaccepted")));
        d.ask([this] {
            module_.getsummary();
            showtotals();
        });
    };

    // F11 in the amount: what the sale still lacks
    auto *rest = new QAction(wgridpayments);
    rest->setObjectName(QStringLiteral("actrestpayment"));
    rest->setShortcut(QKeySequence(Qt::Key_F11));
    // While a cell is typed in, the focus is on its editor, a child of the grid. The shortcut must
    // reach children as well, or F11 would be dead during entry.
    rest->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    wgridpayments->addAction(rest);
    connect(rest, &QAction::triggered, this, &tfrmpaymentposfo::payrest);

    // leaving the grid settles the row in entry; the amount's editor shows
    // what is left while a number is typed
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // The signal comes for focus moves in the whole application, so a hidden dialog must
        // ignore it.
        if (!isVisible())
            return;
        // only a move to another part of this dialog: the payment reference
        // dialog is a child of it but a window of its own, and works on the
        // row in entry, which stays as it is
        if (within(old, wgridpayments) && now && !within(now, wgridpayments) && within(now, this) &&
            now->window() == this)
            wgridpayments_onexit();
        // An editor can gain the focus more than once. The property marks it as connected, so one
        // keystroke does not run the remainder calculation several times.
        auto *edit = qobject_cast<QLineEdit *>(now);
        if (edit && within(edit, wgridpayments) && !edit->property("remainwatched").toBool() &&
            wgridpayments->currentIndex().column() == columnof("debit")) {
            edit->setProperty("remainwatched", true);
            connect(edit, &QLineEdit::textEdited, this, &tfrmpaymentposfo::wpayment_ontextedited);
        }
    });

    kit::SqlQuery *p = module.sqlpaymentdetail;
    after(p->AfterInsert, [this](kit::DataSet &) {
        // a row the cashier starts here; the module's own appends (the
        // tendered amount, orders taken over) give their rows their values
        if (!isVisible())
            return;
        // The column numbers passed to gotocolumn follow the list given to setDataSet above: 0 is
        // the type and 1 the amount. Reordering that list means changing them too.
        module_.newpayment();
        // the amount first when the type is locked
        gotocolumn(typelocked() ? 1 : 0);
    });
    auto beforeedit = p->BeforeEdit;
    // This handler must be able to refuse, so it wraps the earlier one by hand, which still runs
    // first.
    p->BeforeEdit = [this, beforeedit](kit::DataSet &ds) {
        if (beforeedit)
            beforeedit(ds);
        // a down payment taken over from an order stays as it came
        kit::DataSet *h = module_.sqlsales;
        // The module is asked about the payment just while the sale itself is open and in edit; at
        // other times this check does not hold the row back.
        if (h->active() && h->editing() && !module_.mayeditpayment()) {
            if (message)
                message(getstr(module_.message()));
            kit::abortAction();
        }
    };
    // Posting and deleting both change the sums. Cancelling a new row fires neither event, so
    // deleterow refreshes the footer itself.
    for (kit::DataSet::Event *e : {&p->AfterPost, &p->AfterDelete})
        after(*e, [this](kit::DataSet &) { showtotals(); });
    // Puts the entry handlers on the dataset's fields. A field the query does not have is skipped,
    // and each handler ends with showtotals, so the footer follows without waiting for the row to
    // be posted.
    auto bind = [this](kit::DataSet &ds) {
        openpayments();
        if (kit::Field *f = ds.findField(QStringLiteral("paymenttype")))
            f->ondataentered = [this](kit::Field &) {
                // A true result from enterpaymenttype means that the chosen type needs its
                // reference asked for.
                if (module_.enterpaymenttype() && showpaymentref)
                    showpaymentref(*paymentref);
                showtotals();
            };
        if (kit::Field *f = ds.findField(QStringLiteral("debit"))) {
            // never past the sale's total with the other rows, nor past a
            // down payment's balance
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &) { v = module_.allowedpayment(v.toDouble()); };
            // onsetvalue may change the value through its reference parameter, so what
            // enterpayment works with is the allowed amount and not necessarily the typed one.
            f->ondataentered = [this](kit::Field &) {
                module_.enterpayment();
                showtotals();
            };
        }
        if (kit::Field *f = ds.findField(QStringLiteral("discountpercent")))
            f->ondataentered = [this](kit::Field &fl) {
                module_.enterpaymentdiscpercent(fl.asFloat());
                showtotals();
            };
        if (kit::Field *f = ds.findField(QStringLiteral("expensepercent")))
            f->ondataentered = [this](kit::Field &fl) {
                module_.enterexpensepercent(fl.asFloat());
                showtotals();
            };
        showtotals();
    };
    after(p->AfterOpen, bind);
    // A dataset opened before this dialog was made has already sent its AfterOpen, so the handlers
    // are set here at once.
    if (p->active())
        bind(*p);

    // Read after the default size and column widths are set, so that the kept ones win; before
    // that they would be overwritten.
    statfile_ = new kit::StatFile(this, QStringLiteral("./config/frmpaymentpos.sta"));
    statfile_->keep({this, wgridpayments});
    statfile_->readStat();
    updatelang();
}

tfrmpaymentposfo::~tfrmpaymentposfo()
{
    // Must run in this body: the grid is a child widget and is deleted after it, and its column
    // widths could no longer be read.
    statfile_->writeBeforeDestroy();
    // A dialog destroyed while shown hides its boxes only after this body:
    // what they send then (the header's geometry, the focus leaving the
    // grid) must not reach the sums and rows of this dialog, already gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    wgridpayments->horizontalHeader()->disconnect(this);
    wgridpayments->horizontalScrollBar()->disconnect(this);
}

// The titles stand in column order. Discount and charge each use one text twice: column 2 reads it
// with " (%)" for the percent, column 3 without it for the amount, and 4 and 5 do likewise.
void tfrmpaymentposfo::updatelang()
{
    setWindowTitle(getcaption(QStringLiteral("cap_payment")));
    const char *titles[] = {"str_payment", "str_amount", "str_discount", "str_discount", "str_paymentcharge",
                            "str_paymentcharge"};
    for (int c = 0; c < 6 && c < wgridpayments->columnCountDefined(); ++c)
        wgridpayments->setColumnHeader(c, getstr(L(titles[c])) + (c == 2 || c == 4 ? QStringLiteral(" (%)") : QString()));
    lbltotal_->setText(getlabel(QStringLiteral("lbl_total")));
    lblremain_->setText(getlabel(QStringLiteral("lbl_paymentremain")));
    btncancel->setText(getlabel(QStringLiteral("lbl_closepos")));
}

// Section positions count from the viewport and already include scrolling; adding the viewport's
// left edge turns them into positions in the strip. With the viewport at 20 and the amount column
// at 125, its sum starts at 145 and the title is 139 wide. Scrolled 200 to the right, the title's
// width would be -61, so it is held at 0.
void tfrmpaymentposfo::placesums()
{
    QHeaderView *header = wgridpayments->horizontalHeader();
    const int left = wgridpayments->viewport()->geometry().x();
    // the title before the first sum, right against it
    lbltotal_->setGeometry(0, 0, std::max(0, left + header->sectionViewportPosition(columnof("debit")) - 6),
                           sums_->height());
    const std::pair<QLineEdit *, const char *> under[] = {
        {wsumpayment, "debit"}, {wsumdisc, "discountvalue"}, {wamtexpense, "expensevalue"}};
    for (const auto &[e, field] : under) {
        const int c = columnof(field);
        e->setGeometry(left + header->sectionViewportPosition(c), 0, header->sectionSize(c), sums_->height());
        // A hidden column has no place for its sum, so the box goes with it.
        e->setVisible(!wgridpayments->isColumnHidden(c));
    }
}

void tfrmpaymentposfo::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    placesums();
}

// Without a formatter from the context, two decimals are shown: 12.5 becomes "12.50".
QString tfrmpaymentposfo::shown(double value) const
{
    const auto &format = module_.context().formatreal;
    return format ? format(value) : QString::number(value, 'f', 2);
}

bool tfrmpaymentposfo::typelocked() const { return module_.right(QStringLiteral("009003")).toBool(); }

// Opens the list of payment types if it is closed and there is a live connection. It is tried
// again at each show, so a failure is just logged here and the dialog still comes up.
void tfrmpaymentposfo::openpayments()
{
    kit::SqlQuery *t = module_.sqlpayments;
    if (t->active() || !t->connection() || !t->connection()->connected())
        return;
    try {
        t->open();
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    }
}

// Gives the column's defined number, which stays the same when the cashier drags columns about, or
// -1 if no column has the field.
int tfrmpaymentposfo::columnof(const char *field) const
{
    for (int c = 0; c < wgridpayments->columnCountDefined(); ++c)
        if (wgridpayments->column(c).field == QLatin1String(field))
            return c;
    return -1;
}

// Deferred to the event loop, since callers run inside dataset or focus events, before the grid
// has caught up. The row is looked up when the timer fires, so it is the one current by then. With
// the grid as context, the call is dropped if the grid is destroyed first.
void tfrmpaymentposfo::gotocolumn(int column)
{
    QTimer::singleShot(0, wgridpayments, [this, column] {
        kit::DataSet *p = module_.sqlpaymentdetail;
        if (p->active() && p->currentDisplayRow() >= 0)
            wgridpayments->setCurrentIndex(wgridpayments->gridmodel().index(p->currentDisplayRow(), column));
    });
}

// The boxes get formatted text, but `changed` gets the plain number, so the receiver can format it
// its own way.
void tfrmpaymentposfo::showtotals()
{
    const tpaymentsums s = paymentsums(module_);
    wsumpayment->setText(shown(s.payments));
    wsumdisc->setText(shown(s.discounts));
    wamtexpense->setText(shown(s.charges));
    wremain->setText(shown(s.remain));
    if (changed)
        changed(s.remain);
}

// The typed text is not in the field yet, so the rest is worked out from the text itself. The
// three sums wait until the value is entered.
void tfrmpaymentposfo::wpayment_ontextedited(const QString &text)
{
    wremain->setText(shown(remainwhiletyping(module_, text)));
}

// editable_ is kept besides the grid's own switch because newrow, deleterow and payrest act on the
// dataset directly and must check it themselves. The lock right is read here, so a changed right
// reaches the columns at the next call.
void tfrmpaymentposfo::seteditable(bool on)
{
    editable_ = on;
    wgridpayments->setEditable(on);
    // the type stays as the default gives it under its lock right
    const bool locked = typelocked();
    for (int c = 0; c < wgridpayments->columnCountDefined(); ++c)
        wgridpayments->gridmodel().setColumnReadOnly(
            c, !on || (wgridpayments->column(c).field == QLatin1String("paymenttype") && locked));
}

// Settles the row in entry before appending. The append fires AfterInsert, where a visible dialog
// has the module fill the new row and moves the cursor.
void tfrmpaymentposfo::newrow()
{
    kit::DataSet *p = module_.sqlpaymentdetail;
    if (!editable_ || !p->active() || p->readOnly())
        return;
    if (p->editing()) {
        try {
            p->post();
        } catch (const kit::SilentAbort &) {
            return; // the row in entry is not complete yet: it stays
        }
    }
    p->append();
}

// A row still being inserted was never posted, so cancelling it is the whole deletion. An existing
// row first drops its unposted changes and is then removed; AfterDelete refreshes the footer.
void tfrmpaymentposfo::deleterow()
{
    kit::DataSet *p = module_.sqlpaymentdetail;
    if (!editable_ || !p->active() || p->readOnly())
        return;
    if (p->state() == kit::DataSetState::Insert) {
        p->cancel();
        showtotals();
    } else if (!p->isEmpty()) {
        if (p->editing())
            p->cancel();
        p->remove();
    }
}

// An empty dataset with no row in entry has nothing to settle. A first row still being typed
// passes the test through editing().
void tfrmpaymentposfo::wgridpayments_onexit()
{
    kit::DataSet *p = module_.sqlpaymentdetail;
    if (!p->active() || (p->isEmpty() && !p->editing()))
        return;
    leavepaymentrow(module_);
    showtotals();
}

void tfrmpaymentposfo::wgridpayments_onfocus()
{
    kit::DataSet *p = module_.sqlpaymentdetail;
    if (!p->active())
        return;
    // an empty grid starts its first row
    if (editable_ && p->isEmpty() && !p->editing()) {
        // Returns afterwards because the insert handler already chooses the column.
        newrow();
        return;
    }
    const int type = columnof("paymenttype");
    gotocolumn(typelocked() ? columnof("debit") : type);
}

// Works in the amount column alone. The leading :: picks the engine's function, which this
// method's own name would otherwise hide. A refusal may come without a message; nothing is shown
// then.
void tfrmpaymentposfo::payrest()
{
    kit::DataSet *p = module_.sqlpaymentdetail;
    const QModelIndex at = wgridpayments->currentIndex();
    if (!editable_ || !p->active() || !at.isValid() || at.column() != columnof("debit"))
        return;
    if (!::payrest(module_)) {
        if (!module_.message().isEmpty() && message)
            message(getstr(module_.message()));
        return;
    }
    showtotals();
}

namespace {

// Watches one box for the focus and opens the dialog from it. As a child of the box it is deleted
// with it, and a timer still pending then is dropped.
class tboxwatch : public QObject {
public:
    tboxwatch(QWidget *box, tfrmpaymentposfo *dialog, std::function<bool()> due, std::function<void()> open)
        : QObject(box), box_(box), dialog_(dialog), due_(std::move(due)), open_(std::move(open))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == box_ && event->type() == QEvent::FocusIn && !dialog_->quiet && !dialog_->isVisible()) {
            const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                QTimer::singleShot(0, this, [this] {
                    // Checked again because the focus may have moved on, or the dialog may have
                    // opened, since the event was queued. `due` is asked at this late point, after
                    // the box's own handlers have run.
                    if (box_->hasFocus() && !dialog_->isVisible() && due_())
                        open_();
                });
        }
        // The event is passed on, so the box still gets its focus as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *box_;
    tfrmpaymentposfo *dialog_;
    std::function<bool()> due_;
    std::function<void()> open_;
};

} // namespace

// The watcher belongs to the box and is not kept here. Call this once per box, as each call adds
// another watcher.
void tfrmpaymentposfo::openat(QWidget *box, std::function<bool()> due, std::function<void()> open)
{
    new tboxwatch(box, this, std::move(due), std::move(open));
}

// Escape reaches done with the same result, so button and key close alike.
void tfrmpaymentposfo::btncancel_onexecute() { done(QDialog::Rejected); }

// accept, reject and the window's close button all end here, which makes it the one place to
// settle the row. A state file that cannot be written is logged and does not keep the dialog open.
void tfrmpaymentposfo::done(int result)
{
    // however it closes, the row in entry is settled first
    wgridpayments_onexit();
    try {
        statfile_->writeStat();
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    }
    QDialog::done(result);
}

// Centring takes the middle of the dialog from that of the parent window: at 820 by 320 over a
// centre of (960, 540), it moves to (551, 381).
void tfrmpaymentposfo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // centred over the cashier window (its size comes from the state file)
    if (QWidget *w = parentWidget() ? parentWidget()->window() : nullptr)
        move(w->frameGeometry().center() - rect().center());
    openpayments();
    showtotals();
    placesums();
    // Comes last because the focus may start the first row in an empty grid, and the payment types
    // should be open by then.
    wgridpayments->setFocus();
}

// Keys typed in a cell's editor go to the editor and are not handled here. Handled keys return
// true, so the grid does not act on them as well; focus events go on to it.
bool tfrmpaymentposfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == wgridpayments) {
        if (event->type() == QEvent::FocusIn) {
            wgridpayments_onfocus();
        } else if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            kit::DataSet *p = module_.sqlpaymentdetail;
            // Rows count from 0: with three shown, Down starts a new row from row 2, while from
            // row 1 it is an ordinary move.
            const bool last = !p->active() || p->currentDisplayRow() >= p->displayRowCount() - 1;
            if (k->modifiers() == Qt::NoModifier && (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Down && last))) {
                newrow();
                return true;
            }
            if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
                deleterow();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
