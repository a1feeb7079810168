/*
 * Runs the window in which a sales return is entered, against an invoice or without one, and keeps
 * its boxes, line grid and side pages in step with a module object that holds the data sets and
 * reckons the amounts. Building comes first, then handlers are hung on data sets and fields, and
 * from there typing flows from a field's handler into the module and back out through
 * showtotals(). Which parts take entries depends on the read-only state, the invoice check box and
 * linesopen_, and makereadonly() has to run again after any of them changes. Saving passes through
 * preparesave(), which settles rows still in entry, and checkbeforesave(), which may stop it for
 * the user to look at a page.
 */
#include "sales/returns/frmsalesreturn.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfinddocument.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/paymentref.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "sales/frmsalestrans.h"
#include "sales/paymentgrid.h"
#include "sales/returnfinder.h"

#include <QKeyEvent>
#include "sales/salesprint.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Takes Tab (without Shift) from a box and puts the focus on the widget
// `next` gives, where the window's focus chain would leave the window.
class ttabonto : public QObject {
public:
    // The box becomes the parent, so the filter lives exactly as long as the box and callers can
    // create it without keeping the pointer.
    ttabonto(QWidget *box, std::function<QWidget *()> next) : QObject(box), next_(std::move(next))
    {
        box->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        // The cast holds because the event type was tested just above.
        const auto *k = static_cast<QKeyEvent *>(e);
        // The keypad flag is masked out because it says only where the key sits; with Shift, Ctrl
        // or Alt held the key is left to its usual handling.
        if (k->key() != Qt::Key_Tab || (k->modifiers() & ~Qt::KeypadModifier))
            return false;
        // The target is asked for at each key press, so it may be a widget that is made, hidden or
        // disabled after the filter was set up.
        QWidget *to = next_ ? next_() : nullptr;
        // A target that cannot take the focus leaves the key to the normal focus chain, so the
        // user is not stuck in the box.
        if (!to || !to->isVisible() || !to->isEnabled())
            return false;
        to->setFocus(Qt::TabFocusReason);
        // Returning true swallows the key; otherwise Qt would make its own focus step on top of
        // this one.
        return true;
    }

private:
    std::function<QWidget *()> next_;
};

QString L(const char *s) { return QString::fromLatin1(s); }

using K = kit::GridColumnKind;

// The return lines: the sale's line columns on the return's quantity and tax.
const std::vector<tdoclinecolumn> linecolumns = {
    {"departement", K::Lookup, "str_departement"},
    {"productid", K::Button, "str_id"},
    {"productname", K::Text, "str_name", true},
    {"snproduct", K::Text, "str_serialnumber"},
    {"expireddate", K::Date, "str_expireddate", true},
    {"returnqty", K::Real, "str_quantity"},
    {"unit", K::Lookup, "str_unit"},
    {"price", K::Real, "str_price"},
    {"grossamount", K::Real, "str_gross", true},
    {"percentdisc", K::Text, "str_discount"},
    {"valuedisc", K::Real, "str_discount"},
    {"taxid", K::Lookup, "str_tax"},
    {"returntax", K::Real, "str_tax"},
    {"netamount", K::Real, "str_net", true},
    {"memo", K::Text, "str_memo"},
    {"servicedoerid", K::Text, "str_servicedoer"},
    {"servicedoername", K::Text, "str_servicedoername", true},
};
// the reward goods as the invoice's reward page lists them: the departement
// they go back to, the product, its serial and expiry, the amounts; all of
// them shown, the serial typed only where the company keeps serials (as on
// the lines)
const std::vector<tdoclinecolumn> rewardcolumns = {
    {"departement", K::Lookup, "str_departement"},
    {"productid", K::Button, "str_id"},     {"productname", K::Text, "str_name", true},
    {"snproduct", K::Text, "str_serialnumber"},
    {"expireddate", K::Date, "str_expireddate", true},
    {"returnqty", K::Real, "str_quantity"}, {"unit", K::Lookup, "str_unit"},
    {"price", K::Real, "str_price"},        {"grossamount", K::Real, "str_gross", true},
    {"taxid", K::Lookup, "str_tax"},        {"returntax", K::Real, "str_tax"},
    {"netamount", K::Real, "str_net", true}, {"memo", K::Text, "str_memo"},
};
// The field names in these tables are more than labels: makegrid() picks lookup lists by them, and
// makereadonly() and the field handlers find their columns and fields by them. A renamed field has
// to be changed in those places too.
const std::vector<tdoclinecolumn> expensecolumns = {
    {"salesexpid", K::Lookup, "str_expenses"}, {"credit", K::Real, "str_amount"}, {"memo", K::Text, "str_memo"}};
// the products of the lines, with their quantity, unit and base, and the
// extra tax charged on them
const std::vector<tdoclinecolumn> taxcolumns = {
    {"productid", K::Lookup, "str_id"},       {"productname", K::Text, "str_name", true},
    {"returnqty", K::Real, "str_quantity"},   {"unit", K::Text, "str_unit"},
    {"grossamount", K::Real, "str_gross"},    {"taxid", K::Lookup, "str_tax"},
    {"returntax", K::Real, "str_tax"},
};
const std::vector<tdoclinecolumn> paymentcolumns = {
    {"paymenttype", K::Lookup, "str_paymenttype"}, {"credit", K::Real, "str_amount"},
    {"discountpercent", K::Real, "str_discount"},  {"discountvalue", K::Real, "str_discount"},
    {"duedate", K::Date, "str_duedate"},           {"accepted", K::Check, "str_accepted"},
    {"refpayment", K::Text, "str_reference"},
};


// A field that the data set does not have counts as not chosen, the same as null or empty text, so
// callers need no test of their own.
bool chosen(kit::DataSet *ds, const char *field)
{
    const kit::Field *f = ds->findField(QLatin1String(field));
    return f && !f->isNull() && !f->asString().isEmpty();
}

} // namespace

// The order matters: build() makes the widgets that updatelang() labels and makereadonly() locks.
// The window starts locked, since no return is in entry yet.
tfrmsalesreturnfo::tfrmsalesreturnfo(QWidget *parent) : tsalesdocframefo(salesreturnmode(), parent)
{
    build();
    updatelang();
    applyframeoptions();
    makereadonly(true);
    // Lists that are already active are left alone, so running this again does not reopen them.
    openlists([this] {
        if (!module_->sqlpayments->active())
            module_->sqlpayments->open();
        if (!module_->sqlexpenses->active())
            module_->sqlexpenses->open();
        if (!module_->sqltaxesextra->active())
            module_->sqltaxesextra->open();
    });
}

tfrmsalesreturnfo::~tfrmsalesreturnfo()
{
    // Qt would drop this connection only in the QObject destructor, after the members here are
    // gone. The handler reads the grids and module_, so a focus change during the teardown must
    // not reach it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Called here because the grids and the splitter handed to keep() still exist at this point.
    tstatfile1->writeBeforeDestroy();
}

// The line in entry is posted when it names a product and a quantity, else
// dropped.
void tfrmsalesreturnfo::leavelines()
{
    kit::SqlQuery *h = module_->sqlsales;
    kit::SqlQuery *d = module_->sqlsalesdetail;
    // Does nothing unless both the return and one of its lines are in entry, so it can be called
    // on any loss of focus.
    if (!h->active() || !h->editing() || !d->active() || !d->editing())
        return;
    // A product with quantity 0 is dropped just like a line without a product; a product with
    // quantity 2 goes on to postline(). A refusal there is told only when the module left a
    // message key.
    if (text(d, "productid").isEmpty() || number(d, "returnqty") <= 0)
        d->cancel();
    else if (!module_->postline() && !module_->message().isEmpty())
        message(resulttext());
    showtotals();
}

// The lines left, or one of them taken out: what the rules give back for
// them is reckoned again, and shown in front when there is any.
void tfrmsalesreturnfo::followrewards()
{
    kit::SqlQuery *h = module_->sqlsales;
    // Rewards are reckoned for a return in entry only; looking at a saved one must not change its
    // reward rows.
    if (!h->active() || !h->editing())
        return;
    module_->calcreward();
    // A failed rule is the one outcome told here. The pages and totals are refreshed even then, so
    // they match what the module holds.
    if (module_->message() == QLatin1String("str_rulefailed"))
        message(resulttext());
    showrewards();
    showtotals();
}

// Brings the reward page to the front when it has rows. The visibility test is needed because
// showperinvoice() hides that page for a return without an invoice.
void tfrmsalesreturnfo::showrewards()
{
    kit::SqlQuery *r = module_->sqlRewardDetail;
    if (r->active() && !r->isEmpty() && ttabwidget1->isTabVisible(1))
        ttabwidget1->setCurrentIndex(1);
}

QString tfrmsalesreturnfo::money(double v) const { return kit::formatFloat(v, realformat(QStringLiteral("#,##0.00"))); }

// Makes one side grid from a column table: the columns are described first, lookups and buttons
// being wired by field name, then bound to the data set, and only then given titles. The grid is
// also handed to tstatfile1 and gets its row handling here, so callers just place it on a page.
kit::DbGrid *tfrmsalesreturnfo::makegrid(QWidget *parent, const char *name, kit::DataSet *ds,
                                         const std::vector<tdoclinecolumn> &columns)
{
    auto *grid = new kit::DbGrid(parent);
    grid->setObjectName(L(name));
    grid->setReturnMovesNext(true);
    std::vector<kit::GridColumn> cols;
    for (const tdoclinecolumn &c : columns) {
        kit::GridColumn g;
        g.field = L(c.field);
        g.kind = c.kind;
        // Lookup lists go by field name. A tax column takes the extra tax list on the extra tax
        // grid and the ordinary one elsewhere; a product column is a lookup on the extra tax grid
        // alone, since the reward grid has it as a button column.
        if (g.kind == K::Lookup) {
            g.showlookuptext = true;
            if (g.field == QLatin1String("taxid"))
                g.lookup = ds == module_->sqlextratax ? module_->sqltaxesextra : module_->sqltaxes;
            else if (g.field == QLatin1String("productid"))
                g.lookup = module_->sqlextrataxdata;
            else if (g.field == QLatin1String("unit"))
                bindunitcolumn(g, module_->sqlfindproduct2); // the reward product's units
            else if (g.field == QLatin1String("paymenttype"))
                g.lookup = module_->sqlpayments;
            else if (g.field == QLatin1String("salesexpid"))
                g.lookup = module_->sqlexpenses;
            else if (g.field == QLatin1String("departement"))
                g.lookup = module_->sqldepartement;
        }
        // The finder writes its pick into value, and its result says whether the pick is taken.
        // When there is no product finder, accepted stays as the grid passed it in.
        if (g.kind == K::Button) {
            g.returnpicks = true;
            g.onbutton = [](QString &value, bool &accepted) {
                if (tfrmfindmasterfo *f = frmfindproductfo())
                    accepted = f->findmaster(value);
            };
        }
        cols.push_back(g);
    }
    grid->setDataSet(ds, std::move(cols));
    grid->horizontalHeader()->setStretchLastSection(true);
    // Titles are matched by position, so the grid has to keep its columns in the order of the
    // table. This runs after setDataSet() because that call defines the columns counted here.
    for (int c = 0; c < grid->columnCountDefined(); ++c)
        grid->setColumnHeader(c, getstr(L(columns[static_cast<size_t>(c)].titlekey)));
    saycellrefusals(grid);
    bindrows(grid); // Down on the last row starts the next, as in the lines
    tstatfile1->keep(grid);
    return grid;
}

// Puts the header, the line grid and the pages into one vertical splitter and then connects them.
// The widgets all have to exist before the connections below, since the focus handler compares
// against the four grids and bindlines() refers to them as well.
void tfrmsalesreturnfo::build()
{
    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter3"));
    body->addWidget(buildheader());
    // The callback adjusts columns while linegrid() makes them: these two fields need lists that
    // belong to this window's module.
    wgrid = linegrid(body, module_->sqlsalesdetail, linecolumns, module_->sqlfindproduct, [this](kit::GridColumn &g) {
        if (g.field == QLatin1String("departement"))
            g.lookup = module_->sqldepartement;
        else if (g.field == QLatin1String("taxid")) {
            g.lookup = module_->sqltaxes;
            g.showlookuptext = true;
        }
    });
    wgrid->horizontalHeader()->setStretchLastSection(false);
    // Column 2 is productname in linecolumns; inserting a column before it in that table would
    // give this width to another one.
    wgrid->setColumnWidth(2, 220);
    tstatfile1->keep(wgrid);
    body->addWidget(wgrid);
    body->addWidget(buildpages());
    // Index 1 is the line grid, between the header at 0 and the pages at 2, so extra window height
    // goes to the lines.
    body->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    tstatfile1->keep(body);
    addpicture(module_->sqlcustomer, QStringLiteral("image"), false);
    bindheaderevents();
    connect(btnsalesman, &QToolButton::clicked, this, [this] { pickinto(frmfindsalesmanfo(), "salesmanid"); });
    connect(btnsalesidref, &QToolButton::clicked, this, [this] { wsalesidref_onexecute(); });
    // Both boxes run the same action as the button beside them, so a change to one way of picking
    // has to be made to the other.
    new treturnfinder(wsalesmanid, [this] { pickinto(frmfindsalesmanfo(), "salesmanid"); });
    new treturnfinder(wsalesidref, [this] { wsalesidref_onexecute(); });
    // The signal is clicked, not toggled: it comes from the user alone. showperinvoice() sets the
    // same box from code, and with toggled that would run the handler again while a return is
    // being loaded or started.
    connect(wperinvoice, &QCheckBox::clicked, this, [this](bool on) { wperinvoice_ondataentered(on); });
    bindlines();
    // The focus going from the lines to another part of this window (not a
    // dialog or list on top) settles the line in entry, so that the totals,
    // and the refund they allow, count it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // A cell editor is a child of the grid, so the focus may sit on the grid itself or on
        // anything inside it. A null widget, as when the focus comes from or goes to another
        // program, is in no box.
        const auto in = [](QWidget *w, QWidget *box) { return w && box && (w == box || box->isAncestorOf(w)); };
        // With now null, as when the user switches to another program, the line stays in entry and
        // can be finished later.
        if (in(old, wgrid) && now && !in(now, wgrid) && isAncestorOf(now)) {
            // The line is settled before the rewards are reckoned, otherwise they would be worked
            // out without the line just typed.
            leavelines();
            followrewards();
        }
        // a side grid left for another part of this window (the payment
        // reference dialog is a window of its own): its row settled
        if (!now || !isAncestorOf(now) || now->window() != window())
            return;
        kit::SqlQuery *e = module_->sqlexpensesdetail, *p = module_->sqlpaymentdetail;
        if (in(old, wgridexpenses) && !in(now, wgridexpenses) && e->active() && e->editing()) {
            // The flag tells whether the row is complete, and the limits differ: a charge with
            // amount 0 is complete, while a refund below needs an amount above 0 and an extra tax
            // needs a quantity above 0.
            leaverow(e, chosen(e, "salesexpid") && number(e, "credit") >= 0);
            showtotals();
        }
        if (in(old, wgridpayments) && !in(now, wgridpayments) && p->active() && p->editing()) {
            leaverow(p, chosen(p, "paymenttype") && number(p, "credit") > 0);
            showtotals();
        }
        kit::SqlQuery *x = module_->sqlextratax;
        if (in(old, wgridtax) && !in(now, wgridtax) && x->active() && x->editing()) {
            leaverow(x, chosen(x, "productid") && number(x, "returnqty") > 0);
            showtotals();
        }
    });
    // F11 in the amount of a payment row fills in what is left to pay out.
    restkey(wgridpayments, QStringLiteral("credit"), [this] { return module_->restpayment(); });
    setnewfocus({wdivision, wtransid, wcurrency, wcustomerid}, wsalesidref);

    // Ctrl+1 to Ctrl+5 open the five pages. The shortcut number is one more than the page index,
    // and updatelang() shows it in the tab titles, so the three have to change together.
    for (int n = 1; n <= 5; ++n) {
        auto *a = new QAction(this);
        a->setObjectName(QStringLiteral("taction%1").arg(n));
        a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + n)));
        // The shortcut works while the focus is in this window or one of its children, so another
        // window can use the same keys for itself.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, n] { taction_onexecute(n); });
        addAction(a);
    }
}

// Makes the upper part with the shared document boxes and the boxes of a return. The widgets are
// created first and placed at the end, so the order of creation does not decide where they stand.
QWidget *tfrmsalesreturnfo::buildheader()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(4, 4, 4, 4);
    QWidget *cbox = makeheadtop(w);
    auto [sbox, sh] = editorbox(w);
    wsalesmanid = lineeditor(sbox, "wsalesmanid", "salesmanid");
    btnsalesman = pickbutton(sbox, "btnsalesman");
    wsalesmanname = shownbox(sbox, "wsalesmanname");
    sh->addWidget(wsalesmanid, 1);
    sh->addWidget(btnsalesman);
    sh->addWidget(wsalesmanname, 2);

    makecurrency(w);
    // The total boxes are given a function and not a number, so the text can be worked out afresh
    // from the module whenever the totals are shown.
    wcreditlimit = addtotal(w, {"wcreditlimit", [this] { return money(module_->creditlimit()); }});
    wbalance = addtotal(w, {"wbalance", [this] { return money(module_->balance()); }});

    makeshipmentmemo(w);

    // The invoice returned against, or the note of a return without one.
    wperinvoice = new QCheckBox(w);
    wperinvoice->setObjectName(QStringLiteral("wperinvoice"));
    // Against an invoice is the starting state, which is why the box for a return without one is
    // hidden further down.
    wperinvoice->setChecked(true);
    follow(wperinvoice);
    wreturndetail = new QGroupBox(w);
    wreturndetail->setObjectName(QStringLiteral("wreturndetail"));
    auto *rg = new QGridLayout(wreturndetail);
    auto [ibox, ih] = editorbox(wreturndetail);
    wsalesidref = lineeditor(ibox, "wsalesidref", "salesidref");
    btnsalesidref = pickbutton(ibox, "btnsalesidref");
    ih->addWidget(wsalesidref, 1);
    ih->addWidget(btnsalesidref);
    winvoicebalance = addtotal(wreturndetail, {"winvoicebalance", [this] { return money(module_->invoicebalance()); }});
    wtopstring = new QLabel(wreturndetail);
    wtopstring->setObjectName(QStringLiteral("wtopstring"));
    rg->addWidget(textlabel(wreturndetail, "lblsalesidref", "lbl_returnedinvoice"), 0, 0);
    rg->addWidget(ibox, 0, 1);
    rg->addWidget(textlabel(wreturndetail, "lblinvoicebalance", "str_salesinvoicebalance"), 1, 0);
    rg->addWidget(winvoicebalance, 1, 1);
    rg->addWidget(wtopstring, 2, 0, 1, 2);
    wnoninvoice = new QGroupBox(w);
    wnoninvoice->setObjectName(QStringLiteral("wnoninvoice"));
    auto *ng = new QVBoxLayout(wnoninvoice);
    wwarning = new QLabel(wnoninvoice);
    wwarning->setObjectName(QStringLiteral("wwarning"));
    wwarning->setWordWrap(true);
    ng->addWidget(wwarning);
    wnoninvoice->hide();

    placeshared(g, w, cbox);
    place(g, w, 2, 2, "lblsalesman", "lbl_salesman", sbox, 3);
    place(g, w, 4, 2, "lblcreditlimit", "lbl_creditlimit", wcreditlimit);
    place(g, w, 4, 0, "lblbalance", "lbl_balance", wbalance);
    place(g, w, 5, 0, "lblshipment", "lbl_shipment", wshipment);
    g->addWidget(wperinvoice, 0, 6);
    // This group and the next take the same cell, column 6 from row 1 over five rows. They can
    // share it because showperinvoice() shows one and hides the other.
    g->addWidget(wreturndetail, 1, 6, 5, 1);
    g->addWidget(wnoninvoice, 1, 6, 5, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(6, 2);
    return w;
}

// Builds the five pages in a fixed order: 0 summary, 1 rewards and points, 2 expenses, 3 extra
// tax, 4 payments. These numbers are used as they stand in updatelang(), showrewards(),
// showperinvoice(), checkbeforesave(), the shortcuts and the page handler below, so a page added
// in between shifts them all.
QWidget *tfrmsalesreturnfo::buildpages()
{
    ttabwidget1 = new QTabWidget(this);
    ttabwidget1->setObjectName(QStringLiteral("ttabwidget1"));
    auto *summary = new QWidget(ttabwidget1);
    summary->setObjectName(QStringLiteral("wsummary"));
    auto *g = new QGridLayout(summary);
    int at = 0;
    // Fills the summary with three pairs of label and box to a row. The fifth pair has at = 4, so
    // it goes to row 4 / 3 = 1, with its label in column (4 % 3) * 2 = 2 and its box in column 3.
    auto place = [&](const char *labelname, const char *key, QWidget *box) {
        g->addWidget(textlabel(summary, labelname, key), at / 3, (at % 3) * 2);
        g->addWidget(box, at / 3, (at % 3) * 2 + 1);
        ++at;
    };
    // Takes a pointer to a member of the totals, so the box reads the current figure each time
    // instead of the one that held when the page was built.
    auto add = [&](const char *labelname, const char *key, const char *name, double tsalestotals::*value) {
        QLineEdit *e = addtotal(summary, {name, [this, value] { return money(module_->totals().*value); }});
        place(labelname, key, e);
        return e;
    };
    wamtitem = add("lblamtitem", "str_quantity", "wamtitem", &tsalestotals::amtitem);
    wamtbrutto = add("lblamtbrutto", "str_gross", "wamtbrutto", &tsalestotals::amtbrutto);
    wamtdisc = add("lblamtdisc", "str_discount", "wamtdisc", &tsalestotals::amtdisc);
    wamttax = add("lblamttax", "str_tax", "wamttax", &tsalestotals::amttax);
    wamtnetto = add("lblamtnetto", "str_net", "wamtnetto", &tsalestotals::amtnetto);
    // This box and the discount amount after it are bound to fields of the return and can be typed
    // in; their handlers are set in headeropened().
    wpercentdisc2 = headereditor<kit::DbLineEdit>(summary, "wpercentdisc2", QStringLiteral("returnpercentdisc"));
    place("lblpercentdisc2", "lbl_discountpercent", wpercentdisc2);
    wvaluedisc2 = headereditor<kit::DbLineEdit>(summary, "wvaluedisc2", QStringLiteral("returnvaluedisc"));
    place("lblvaluedisc2", "lbl_discount", wvaluedisc2);
    // The summary's last box: Tab goes on to the lines, never out of the
    // window (the boxes after it only show).
    new ttabonto(wvaluedisc2, [this]() -> QWidget * { return wgrid; });
    wamtexpenses = add("lblamtexpenses", "lbl_expenses", "wamtexpenses", &tsalestotals::amtexpenses);
    wsalesnet = add("lblsalesnet", "lbl_total", "wsalesnet", &tsalestotals::salesnet);
    wamtpayment = add("lblamtpayment", "lbl_payment", "wamtpayment", &tsalestotals::amtpayment);
    // Net less refunds, with the cash discount not taken off, unlike wsurplus on the payment page.
    // With a net of 100, refunds of 60 and a cash discount of 5, this shows 40 and wsurplus shows
    // 35.
    wpayable = addtotal(summary, {"wpayable", [this] {
                                      const tsalestotals &t = module_->totals();
                                      return money(t.salesnet - t.amtpayment);
                                  }});
    place("lblpayable", "lbl_payable", wpayable);
    // The customer's balance once this return is counted: the part of the net not paid out comes
    // off it. A balance of 500, a net of 120 and refunds of 20 give 500 - (120 - 20) = 400.
    wcurbalance = addtotal(summary, {"wcurbalance", [this] {
                                         const tsalestotals &t = module_->totals();
                                         return money(module_->balance() - (t.salesnet - t.amtpayment));
                                     }});
    place("lblcurbalance", "lbl_balance", wcurbalance);

    ttabwidget1->addTab(summary, QString());
    auto *rewardpage = new QWidget(ttabwidget1);
    rewardpage->setObjectName(QStringLiteral("wrewardpage"));
    auto *rv = new QVBoxLayout(rewardpage);
    rv->setContentsMargins(0, 0, 0, 0);
    wgridreward = makegrid(rewardpage, "wgridreward", module_->sqlRewardDetail, rewardcolumns);
    rv->addWidget(wgridreward, 1);
    auto *pointrow = new QWidget(rewardpage);
    auto *ph = new QHBoxLayout(pointrow);
    ph->setContentsMargins(4, 2, 4, 2);
    wsalespoint = addtotal(pointrow, {"wsalespoint", [this] { return money(module_->points()); }});
    // The points are the one total box that is typed in, so it is opened again here;
    // makereadonly() then locks and frees it along with the grids.
    wsalespoint->setReadOnly(false);
    // The box is not bound to a field, so the typed text reaches the module through
    // pointsentered(). Qt sends this signal on Return and also when the box loses the focus.
    connect(wsalespoint, &QLineEdit::editingFinished, this, [this] { pointsentered(); });
    wamtpointbefore = addtotal(pointrow, {"wamtpointbefore", [this] { return money(pointsbefore_); }});
    // Shows the points that remain after the return takes some back: 50 before and 20 taken give
    // 30. When either figure is below zero the box is left blank.
    wamtallpoint = addtotal(pointrow, {"wamtallpoint", [this] {
                                           const double p = module_->points();
                                           // (negative points typed show nothing after)
                                           return p >= 0 && pointsbefore_ >= 0 ? money(pointsbefore_ - p) : QString();
                                       }});
    ph->addWidget(textlabel(pointrow, "lblsalespoint", "lbl_point"));
    ph->addWidget(wsalespoint);
    ph->addWidget(textlabel(pointrow, "lblamtpointbefore", "lbl_pointbalance"));
    ph->addWidget(wamtpointbefore);
    ph->addWidget(textlabel(pointrow, "lblamtallpoint", "lbl_totalpoint"));
    ph->addWidget(wamtallpoint);
    ph->addStretch(1);
    rv->addWidget(pointrow);
    ttabwidget1->addTab(rewardpage, QString());
    // The grid itself is the page here, without a widget around it, and the same goes for the
    // extra tax.
    wgridexpenses = makegrid(ttabwidget1, "wgridexpenses", module_->sqlexpensesdetail, expensecolumns);
    ttabwidget1->addTab(wgridexpenses, QString());
    wgridtax = makegrid(ttabwidget1, "wgridtax", module_->sqlextratax, taxcolumns);
    ttabwidget1->addTab(wgridtax, QString());
    // The refund page: the rows, and under them the return's net, the
    // refunds, their cash discounts and what is left to pay out (net less
    // discounts less refunds).
    wpaymentpage = new QWidget(ttabwidget1);
    wpaymentpage->setObjectName(QStringLiteral("wpaymentpage"));
    auto *pv = new QVBoxLayout(wpaymentpage);
    pv->setContentsMargins(0, 0, 0, 0);
    wgridpayments = makegrid(wpaymentpage, "wgridpayments", module_->sqlpaymentdetail, paymentcolumns);
    pv->addWidget(wgridpayments, 1);
    auto *payrow = new QWidget(wpaymentpage);
    auto *payh = new QHBoxLayout(payrow);
    payh->setContentsMargins(4, 2, 4, 2);
    // The function is copied into the box's own lambda because that lambda is called long after
    // buildpages() has returned.
    const auto paybox = [&](const char *labelname, const char *key, const char *name, std::function<double()> v) {
        QLineEdit *e = addtotal(payrow, {name, [this, v] { return money(v()); }});
        payh->addWidget(textlabel(payrow, labelname, key));
        payh->addWidget(e);
        return e;
    };
    // The boxes keep this plain pointer, so module_ must stay the same object for as long as they
    // exist.
    const tsalesdocmodule *m = module_.get();
    wsalesnet2 = paybox("lblsalesnet2", "lbl_total", "wsalesnet2", [m] { return m->totals().salesnet; });
    wamtpayment2 = paybox("lblamtpayment2", "lbl_payment", "wamtpayment2", [m] { return m->totals().amtpayment; });
    wcashdisc = paybox("lblcashdisc", "lbl_discount", "wcashdisc", [m] { return m->totals().cashdisc; });
    wsurplus = paybox("lblsurplus", "lbl_paymentremain", "wsurplus", [m] {
        const tsalestotals &t = m->totals();
        return t.salesnet - t.cashdisc - t.amtpayment;
    });
    payh->addStretch(1);
    pv->addWidget(payrow);
    ttabwidget1->addTab(wpaymentpage, QString());
    // The rows of a side grid: a page shown while a return is entered gets
    // one to type into.
    connect(ttabwidget1, &QTabWidget::currentChanged, this, [this](int page) {
        kit::SqlQuery *h = module_->sqlsales;
        if (!h->active() || !h->editing() || !linesopen_)
            return;
        struct tpage {
            kit::DataSet *ds;
            kit::DbGrid *grid;
            void (tsalesdocmodule::*fill)();
        };
        // The entries stand for pages 2, 3 and 4 in that order. The extra tax has no function to
        // start a row, so its page just gets the focus.
        const tpage pages[] = {{module_->sqlexpensesdetail, wgridexpenses, &tsalesdocmodule::newexpense},
                               {module_->sqlextratax, wgridtax, nullptr},
                               {module_->sqlpaymentdetail, wgridpayments, &tsalesdocmodule::newpayment}};
        // The summary and the reward page are left alone, and the test also keeps page - 2 within
        // the three entries: page 4 reads pages[2].
        if (page < 2 || page > 4)
            return;
        const tpage &p = pages[page - 2];
        // A row is started only on an empty page with nothing in entry, so coming back to a page
        // does not add another row each time.
        if (p.ds->active() && p.ds->isEmpty() && !p.ds->editing() && p.fill)
            (module_.get()->*p.fill)();
        p.grid->setFocus();
    });
    return ttabwidget1;
}

// Can be run again when the language changes, since it only sets texts. The tests on the widgets
// let it be called before the pages and the header are built.
void tfrmsalesreturnfo::updatelang()
{
    tdocframefo::updatelang();
    setWindowTitle(getcaption(QStringLiteral("cap_salesreturn")));
    if (ttabwidget1) {
        // The keys stand in page order, because the loop index is used both as the tab number and,
        // plus one, as the shortcut shown: page 0 reads "(C+1)".
        const char *keys[] = {"lbl_summary", "lbl_rewardandpoint", "lbl_expenses", "lbl_extratax", "lbl_payment"};
        for (int i = 0; i < 5; ++i)
            ttabwidget1->setTabText(i, getlabel(L(keys[i])) + QStringLiteral(" (C+%1)").arg(i + 1));
    }
    if (wperinvoice) {
        wperinvoice->setText(getlabel(QStringLiteral("lbl_perinvoice")));
        wreturndetail->setTitle(getstr(QStringLiteral("str_detailreturned")));
        wnoninvoice->setTitle(getcaption(QStringLiteral("cap_warning")));
        wwarning->setText(getstr(QStringLiteral("str_warningsalesreturn")) + u' ' +
                          getstr(QStringLiteral("str_warningsalesreturn2")) + u' ' +
                          getstr(QStringLiteral("str_warningsalesreturn3")));
    }
}

// Decides what can be typed, from the read-only state, the invoice check box and linesopen_. The
// base call sets the shared boxes first and the locks of a return are laid over it, so the order
// must stay.
void tfrmsalesreturnfo::makereadonly(bool readonly)
{
    tsalesdocframefo::makereadonly(readonly);
    if (!wperinvoice)
        return;
    // against an invoice the salesman is the invoice's; without one there is
    // no invoice to name (both then only show, out of the Tab order)
    if (wperinvoice->isChecked())
        wsalesmanid->link().setLocked(true);
    // The button follows the box beside it, so the salesman lock above has to be set before this
    // is read.
    btnsalesman->setEnabled(!wsalesmanid->isReadOnly());
    btnsalesidref->setEnabled(!readonly && wperinvoice->isChecked());
    if (!wperinvoice->isChecked())
        wsalesidref->link().setLocked(true);
    // the grids take entries once an invoice (or no invoice) is given
    const bool lines = !readonly && linesopen_;
    wgrid->setEditable(lines);
    // The data set is shut along with the grid, so code that fills in rows needs this opened
    // first, and not just the user. That is why invoiceentered() calls makereadonly() before it
    // takes the rows over.
    module_->sqlsalesdetail->setReadOnly(!lines);
    wsalespoint->setReadOnly(!lines);
    for (kit::DbGrid *g : {wgridreward, wgridexpenses, wgridtax, wgridpayments}) {
        g->setEditable(lines);
        g->dataSet()->setReadOnly(!lines);
        for (int c = 0; c < g->columnCountDefined(); ++c) {
            const QString f = g->column(c).field;
            // an extra tax's quantity, unit and base are its product's lines'
            g->gridmodel().setColumnReadOnly(c, f == QLatin1String("productname") ||
                                                    (g == wgridtax && (f == QLatin1String("returnqty") ||
                                                                       f == QLatin1String("unit") ||
                                                                       f == QLatin1String("grossamount"))) ||
                                                    (g == wgridreward && (f == QLatin1String("grossamount") ||
                                                                          f == QLatin1String("netamount") ||
                                                                          f == QLatin1String("expireddate") ||
                                                                          (f == QLatin1String("snproduct") &&
                                                                           !module_->context().usesnproduct))));
        }
    }
    // a charge and a refund type locked to the user's default only show it
    locktypecolumn(wgridexpenses, "salesexpid", userright(QStringLiteral("029005")));
    locktypecolumn(wgridpayments, "paymenttype", userright(QStringLiteral("009003")));
}

// Turns the module's last result into text. The place of the detail depends on the key: a missing
// record has it in front with no space added, a rollback has it on a line of its own, and other
// results have it after the text.
QString tfrmsalesreturnfo::resulttext() const
{
    const tdocresult &r = module_->result();
    if (r.key() == QLatin1String("str_productnotfound") || r.key() == QLatin1String("str_notfound"))
        return r.detail + getstr(r.key());
    if (r.key() == QLatin1String("str_productnotmatch"))
        return getstr(r.key()) + u' ' + r.detail;
    if (r.key() == QLatin1String("str_rollbackmsg"))
        return getstr(r.key()) + u'\n' + r.detail;
    // An empty detail adds nothing, so the text does not end in a stray space.
    QString t = getstr(r.key());
    if (!r.detail.isEmpty())
        t += u' ' + r.detail;
    return t;
}

void tfrmsalesreturnfo::transidentered()
{
    // A return without an invoice carries its own number as the reference, which is how
    // showheader() recognises it later. When the number changes, the reference has to be set again
    // or the return would look like one made against an invoice.
    if (!module_->perinvoice())
        module_->setperinvoice(false); // the reference follows the number
}

// Hangs the entry handlers on the header's fields. Each field is looked up first and passed over
// when the data set does not have it. The handlers have a common pattern: the module works on the
// value, a refusal is told, then the boxes are refreshed.
void tfrmsalesreturnfo::headeropened(kit::DataSet &ds)
{
    auto on = [&ds](const char *name) { return ds.findField(L(name)); };
    if (kit::Field *f = on("division"))
        f->ondataentered = [this](kit::Field &fl) {
            // a number is drawn only while no invoice is named
            if (text(module_->sqlsales, "salesidref").isEmpty()) {
                // With an invoice named, the other branch opens the departements of the division
                // and leaves the number as it is.
                if (module_->choosedivision(fl.asString()) == tdocentry::refused)
                    message(resulttext());
            } else
                opendepartements(fl.asString());
            lbdivision_->load();
        };
    if (kit::Field *f = on("customerid"))
        f->ondataentered = [this](kit::Field &) {
            const tentry e = module_->entercustomer();
            if (e == tentry::notfound || e == tentry::expired)
                message(text(module_->sqlsales, "customerid") + getstr(module_->message()));
            // Runs after a failed entry too, so the name and address of the customer before are
            // cleared when no record was found.
            customerentered();
        };
    if (kit::Field *f = on("salesmanid"))
        f->ondataentered = [this](kit::Field &) {
            if (module_->entersalesman() == tentry::notfound)
                message(text(module_->sqlsales, "salesmanid") + getstr(QStringLiteral("str_notfound")));
            salesmanentered();
        };
    if (kit::Field *f = on("currtrans"))
        f->ondataentered = [this](kit::Field &) {
            module_->entercurrency();
            // The currency decides whether the rate boxes are shown, and showinvoice() makes that
            // choice.
            showinvoice();
            showtotals();
        };
    for (const char *rate : {"ratedefault", "rateused"})
        if (kit::Field *f = on(rate)) {
            refusenegativerate(*f);
            f->ondataentered = [this](kit::Field &) {
                module_->enterrates();
                // The customer is entered again after the new rates, and customerentered() then
                // redraws the balance, points and totals from the result.
                module_->entercustomer(true);
                customerentered();
            };
        }
    if (kit::Field *f = on("salesidref")) {
        // Another invoice named takes its rows over in place of the lines
        // typed so far: asked first, a No keeps the lines and the invoice.
        f->onsetvalue = [this](kit::Field &fl, QVariant &value, bool &accept) {
            const QString ref = value.toString().trimmed();
            // No question for a cleared number, for the invoice already held, or when no lines
            // would be lost. Both sides are trimmed, so "S01 " typed over "S01" counts as the same
            // invoice.
            if (ref.isEmpty() || ref == fl.asString().trimmed() || !typedlines())
                return;
            accept = askyesnosound(getstr(QStringLiteral("str_replacereturnlines")),
                                   getcaption(QStringLiteral("cap_confirmation")), QMessageBox::No);
        };
        f->ondataentered = [this](kit::Field &) { invoiceentered(); };
    }
    // A percent typed: its amount follows the lines changed after it; an
    // amount typed stays as typed (its percent shown).
    if (kit::Field *f = on("returnpercentdisc"))
        f->ondataentered = [this](kit::Field &fl) {
            // The totals are reckoned first, so the discount is worked out on the lines as they
            // stand now and not as they were at the last refresh.
            module_->getsummary();
            module_->enterdocumentdiscountpercent(fl.asFloat());
            showtotals();
        };
    if (kit::Field *f = on("returnvaluedisc"))
        f->ondataentered = [this](kit::Field &fl) {
            module_->getsummary();
            module_->typedocumentdiscount(fl.asFloat());
            showtotals();
        };
}

// Hangs the handlers on the lines and the side grids. An event of a data set holds one function,
// so a handler set earlier is saved and called first where it has to go on working. Dropping that
// call would cut off what was bound before.
void tfrmsalesreturnfo::bindlines()
{
    kit::SqlQuery *d = module_->sqlsalesdetail;
    auto inserted = d->AfterInsert;
    d->AfterInsert = [this, inserted](kit::DataSet &ds) {
        if (inserted)
            inserted(ds);
        // Each new line carries the number of the invoice it goes back to; the rows of the side
        // grids are given it in the same way.
        const QString ref = text(module_->sqlsales, "salesidref");
        ds.fieldByName(QStringLiteral("salesidref"))->setAsString(ref);
    };
    // A change in any side grid moves the totals, so they are reckoned again after a row is posted
    // or deleted. The lines have handlers of their own further down.
    for (kit::SqlQuery *q : {module_->sqlRewardDetail, module_->sqlextratax, module_->sqlexpensesdetail,
                             module_->sqlpaymentdetail}) {
        auto after = q->AfterPost;
        q->AfterPost = [this, after](kit::DataSet &ds) {
            if (after)
                after(ds);
            module_->getsummary();
            showtotals();
        };
        q->AfterDelete = [this](kit::DataSet &) {
            module_->getsummary();
            showtotals();
        };
    }
    // the quantity cut to what the invoice still has open; nothing left, or
    // 0, is told and becomes 1
    connect(module_.get(), &tdocmodule::noticed, this, [](const QString &key) {
        // Other notices are passed over here.
        if (key == QLatin1String("str_notzero"))
            showmessagesound(getstr(key), getcaption(QStringLiteral("cap_error")), 1);
    });
    bindlineevents(false, [this](kit::DataSet &ds) {
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        if (kit::Field *f = on("productid"))
            f->ondataentered = [this](kit::Field &fl) {
                // The two failures differ in their text: an unknown product is named by the code
                // typed, while a refusal takes its words from the module's result.
                const tentry e = module_->enterproduct(fl.asString());
                if (e == tentry::notfound)
                    message(fl.asString() + getstr(QStringLiteral("str_productnotfound")));
                else if (e == tentry::refused)
                    message(resulttext());
            };
        if (kit::Field *f = on("returnqty"))
            f->ondataentered = [this](kit::Field &fl) { module_->enterqty(fl.asFloat(), true); };
        if (kit::Field *f = on("unit"))
            f->ondataentered = [this](kit::Field &fl) { module_->enterunit(fl.asString()); };
        if (kit::Field *f = on("snproduct"))
            f->ondataentered = [this](kit::Field &) {
                module_->serialentered();
                kit::DataSet *l = module_->sqlsalesdetail;
                // The quantity has not changed, but it is entered again so that it is dealt with
                // under the serial just typed.
                module_->enterqty(l->fieldByName(QStringLiteral("returnqty"))->asFloat());
            };
        if (kit::Field *f = on("price"))
            f->ondataentered = [this](kit::Field &fl) { module_->enterprice(fl.asFloat()); };
        if (kit::Field *f = on("percentdisc"))
            f->ondataentered = [this](kit::Field &fl) {
                module_->enterdiscounttext(fl.asString());
                if (module_->message() == QLatin1String("str_invaliddiscount"))
                    message(getstr(module_->message()));
            };
        if (kit::Field *f = on("valuedisc"))
            f->ondataentered = [this](kit::Field &fl) { module_->typediscountvalue(fl.asString()); };
        if (kit::Field *f = on("taxid"))
            f->ondataentered = [this](kit::Field &fl) { module_->entertaxid(fl.asInteger()); };
        if (kit::Field *f = on("returntax"))
            f->ondataentered = [this](kit::Field &fl) { module_->entertaxvalue(fl.asFloat()); };
    });
    // a line taken out: the reward goods follow the lines left
    d->AfterDelete = [this, deleted = d->AfterDelete](kit::DataSet &ds) {
        if (deleted)
            deleted(ds);
        // Taking over an invoice and saving can delete lines in bulk. Reckoning the rewards in the
        // middle of that would work on half the lines and change rows under the running job.
        if (!module_->replacinglines() && !saving())
            followrewards();
    };
    // a new payment or expense row takes the defaults of the user's rights;
    // a payment's amount follows its type and discount rules
    module_->sqlpaymentdetail->AfterInsert = [this](kit::DataSet &ds) {
        module_->newpayment();
        ds.fieldByName(QStringLiteral("salesidref"))->setAsString(text(module_->sqlsales, "salesidref"));
    };
    module_->sqlexpensesdetail->AfterInsert = [this](kit::DataSet &ds) {
        module_->newexpense();
        ds.fieldByName(QStringLiteral("salesidref"))->setAsString(text(module_->sqlsales, "salesidref"));
        // the charge's type is there already: the amount is typed next
        QTimer::singleShot(0, wgridexpenses, [this] {
            kit::DataSet *e = module_->sqlexpensesdetail;
            // The data set is tested again because it may have been closed while the call was
            // waiting. The amount column is found by its field, so the column order can change
            // freely.
            for (int c = 0; e->active() && c < wgridexpenses->columnCountDefined(); ++c)
                if (wgridexpenses->column(c).field == QLatin1String("credit"))
                    wgridexpenses->setCurrentIndex(wgridexpenses->gridmodel().index(e->currentDisplayRow(), c));
        });
    };
    auto paymentsopened = module_->sqlpaymentdetail->AfterOpen;
    // The fields are looked up after each opening, so the handlers sit on the fields that the open
    // data set really has.
    module_->sqlpaymentdetail->AfterOpen = [this, paymentsopened](kit::DataSet &ds) {
        if (paymentsopened)
            paymentsopened(ds);
        if (kit::Field *f = ds.findField(QStringLiteral("paymenttype")))
            f->ondataentered = [this](kit::Field &) {
                // The reference window is asked for only when the module says that the chosen type
                // needs it. Both members are tested because they are set further down, after this
                // handler is made.
                if (module_->enterpaymenttype() && paymentref && showpaymentref)
                    showpaymentref(*paymentref);
                showtotals();
            };
        // A refund is paid out, never taken in: one below zero is refused.
        // It is held to what is left to pay out of the return (the other rows
        // counted, as in a sale), so that the refunds never come to more than
        // the return.
        if (kit::Field *f = ds.findField(QStringLiteral("credit")))
            bindpaymentamount(*f, *module_);
        if (kit::Field *f = ds.findField(QStringLiteral("discountpercent")))
            f->ondataentered = [this](kit::Field &fl) { module_->enterpaymentdiscpercent(fl.asFloat()); };
    };
    // One reference window serves all payment rows. It is a child of this window and stays hidden
    // until showpaymentref opens it.
    paymentref = new tpurchasepaymentreffo(this);
    paymentref->setObjectName(QStringLiteral("paymentref"));
    paymentref->hide();
    paymentref->valuefield = QStringLiteral("credit");
    paymentref->setdatasource(module_->sqlpaymentdetail);
    // The texts are set at each opening, so a change of language shows. The totals are refreshed
    // from the callback and once more after ask() returns.
    showpaymentref = [this](tpurchasepaymentreffo &d) {
        d.updatelang();
        d.setWindowTitle(getlabel(QStringLiteral("lbl_paymentsent")));
        d.ask([this] { showtotals(); });
        showtotals();
    };
    // an extra tax names one of the lines' products, which gives its
    // quantity and base; its amount follows the base and the tax
    bindextrataxrows(*module_, [this] { showtotals(); });
    // a reward line names a product and goes back up to what the invoice gave
    kit::SqlQuery *r = module_->sqlRewardDetail;
    auto rewardinserted = r->AfterInsert;
    r->AfterInsert = [this, rewardinserted](kit::DataSet &ds) {
        if (rewardinserted)
            rewardinserted(ds);
        module_->newreward();
        ds.fieldByName(QStringLiteral("salesidref"))->setAsString(text(module_->sqlsales, "salesidref"));
    };
    r->AfterScroll = [this, previous = r->AfterScroll](kit::DataSet &ds) {
        if (previous)
            previous(ds);
        // Saving may move through the rows, and those moves are not the user choosing another
        // reward.
        if (!saving())
            module_->rewardscrolled();
    };
    auto rewardopened = r->AfterOpen;
    r->AfterOpen = [this, rewardopened](kit::DataSet &ds) {
        if (rewardopened)
            rewardopened(ds);
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        if (kit::Field *f = on("productid")) {
            // A code is checked before it is stored: an unknown one is told and turned down, so
            // the field keeps its old value. An empty one passes unchecked, and one that is found
            // is stored as the checked text, without surrounding spaces.
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                QString code = v.toString().trimmed();
                if (code.isEmpty())
                    return;
                if (module_->checkrewardproduct(code) != tentry::ok) {
                    message(code + getstr(QStringLiteral("str_productnotfound")));
                    accept = false;
                } else
                    v = code;
            };
            f->ondataentered = [this](kit::Field &fl) {
                const tentry e = module_->enterrewardproduct(fl.asString());
                if (e == tentry::notfound)
                    message(fl.asString() + getstr(QStringLiteral("str_notfound")));
                else if (e == tentry::refused) {
                    message(resulttext()); // not among what the invoice gave
                    // A refused product ends here, because there is no quantity from the invoice
                    // to hold it to.
                    return;
                }
                module_->limitrewardstock();
            };
        }
        // the quantity goes back up to what the invoice gave; none is
        // refused and one is offered instead (as far as the invoice holds)
        if (kit::Field *f = on("returnqty"))
            f->ondataentered = [this](kit::Field &fl) {
                // Entering and limiting go in pairs, since the limit works on the quantity just
                // set. Typing 0 leaves 0, so the user is told, 1 is entered and limited again; the
                // same happens when the limit brings a larger number down to 0.
                module_->enterrewardqty(fl.asFloat());
                module_->limitrewardstock();
                if (number(module_->sqlRewardDetail, "returnqty") <= 0) {
                    message(getstr(QStringLiteral("str_notzero")));
                    module_->enterrewardqty(1);
                    module_->limitrewardstock();
                }
            };
        // another unit: the quantity within the invoice, the cost per that unit
        if (kit::Field *f = on("unit"))
            f->ondataentered = [this](kit::Field &fl) {
                module_->enterrewardunit(fl.asString());
                // The limit follows the change of unit, because the same number means another
                // amount of goods in the new unit.
                module_->limitrewardstock();
            };
        // another departement or serial: within what the invoice gave of it
        if (kit::Field *f = on("departement"))
            f->ondataentered = [this](kit::Field &) {
                if (module_->enterrewarddepartement() && !module_->message().isEmpty())
                    message(getstr(module_->message()));
            };
        if (kit::Field *f = on("snproduct"))
            f->ondataentered = [this](kit::Field &fl) {
                module_->enterrewardsn(fl.asString());
                module_->limitrewardstock();
            };
        if (kit::Field *f = on("price"))
            f->ondataentered = [this](kit::Field &fl) { module_->enterrewardprice(fl.asFloat()); };
        if (kit::Field *f = on("taxid"))
            f->ondataentered = [this](kit::Field &fl) { module_->enterrewardtaxid(fl.asInteger()); };
        if (kit::Field *f = on("returntax"))
            f->ondataentered = [this](kit::Field &fl) { module_->enterrewardtax(fl.asFloat()); };
    };
}

// Redraws what hangs on the customer: name, address, points, payment terms and totals. It looks
// nothing up itself, so entercustomer() or invoiceentered()'s take-over has to come first.
void tfrmsalesreturnfo::customerentered()
{
    kit::SqlQuery *c = module_->sqlcustomer;
    // (no return shown, as after a delete: no customer either)
    kit::SqlQuery *h = module_->sqlsales;
    // A customer record may still be open from the return shown before. It counts only when a
    // return is in entry or on show and names a customer; otherwise the boxes are emptied and the
    // points before are 0.
    const bool shown = h->active() && (h->editing() || !h->isEmpty()) && !text(h, "customerid").isEmpty();
    const bool found = shown && c->active() && !c->isEmpty();
    wcustomername->setText(found ? text(c, "name") : QString());
    wcustomeraddress->setText(found ? text(c, "address") : QString());
    pointsbefore_ = found ? module_->pointbefore() : 0;
    showinvoice();
    showtotals();
}

// The points typed: on the return's point row, held to what the invoice
// still holds; the box shows what was taken.
void tfrmsalesreturnfo::pointsentered()
{
    // The signal also comes when the box merely loses the focus, so nothing is done unless a
    // return can really be changed.
    if (readonly() || !module_->sqlsales->editing())
        return;
    const QString typed = wsalespoint->text().trimmed();
    // Stays empty when the text is not a number. An empty box means 0 points, "20" hands 20 to the
    // module, and "-5" is a number but is refused below.
    std::optional<double> value;
    try {
        value = typed.isEmpty() ? std::optional<double>(0) : kit::parseTypedFloat(typed);
    } catch (const kit::FormatError &) {
        value.reset();
    }
    if (!value)
        message(getstr(QStringLiteral("str_invalidnumberformat")).arg(typed));
    else if (*value < 0) // a return takes points back, it gives none
        message(getstr(QStringLiteral("str_pointnegative")));
    else
        module_->enterpoints(*value);
    // Run after a refusal too, so that the typed text gives way to the points the module holds.
    showtotals();
}

void tfrmsalesreturnfo::salesmanentered()
{
    kit::SqlQuery *s = module_->sqlsalesman;
    kit::SqlQuery *h = module_->sqlsales;
    // The same test as for the customer: a salesman's record left open must not show its name when
    // no return names him.
    const bool shown = h->active() && (h->editing() || !h->isEmpty()) && !text(h, "salesmanid").isEmpty();
    wsalesmanname->setText(shown && s->active() && !s->isEmpty() ? text(s, "name") : QString());
}

// Tells whether naming another invoice would replace something the user has typed.
bool tfrmsalesreturnfo::typedlines() const
{
    kit::SqlQuery *d = module_->sqlsalesdetail;
    if (!d->active())
        return false;
    // The blank line that a grid opens does not count as typed. One blank new row alone gives
    // false; with a product in it, or with a second row beside it, the answer is true.
    if (d->editing() && d->state() == kit::DataSetState::Insert)
        return !text(d, "productid").isEmpty() || d->displayRowCount() > 1;
    return !d->isEmpty();
}

// The invoice named: it is taken over (its open rows with the finder's
// fill-in switch), and the grids take entries whatever was named.
void tfrmsalesreturnfo::invoiceentered()
{
    // Clearing the number leaves the lines and the open grids as they are.
    if (text(module_->sqlsales, "salesidref").isEmpty())
        return;
    // The lines take entries before the invoice's rows come over into them.
    linesopen_ = true;
    makereadonly(false);
    // takeover_ comes from the finder's check box in wsalesidref_onexecute(). After a refusal the
    // steps below still run, so the boxes show what the return holds.
    if (module_->takeoverinvoice(takeover_) == tentry::refused)
        message(resulttext());
    // reward goods that came over (or that the rules give) are put in front
    showrewards();
    lbdivision_->load();
    customerentered();
    salesmanentered();
    // Run a second time because the take-over may have changed the data that the locks depend on.
    makereadonly(false);
    showtotals();
}

// Lets the user pick the invoice in a finder and then enters the number as if it had been typed.
void tfrmsalesreturnfo::wsalesidref_onexecute()
{
    kit::SqlQuery *h = module_->sqlsales;
    if (!h->active() || !h->editing() || !wperinvoice->isChecked())
        return;
    // The finder is made at its first use and then kept, with this window as its parent.
    if (!salesfinder_)
        salesfinder_ = new tfrmfinddocumentfo(tdocfind::sales, this);
    salesfinder_->customerid = text(h, "customerid");
    salesfinder_->divisionid = text(h, "division");
    QString id = text(h, "salesidref");
    // Cleared before the search, so a search given up does not leave the setting of the one
    // before.
    takeover_ = false;
    if (!salesfinder_->findone(id))
        return;
    wsalesidref->setFocus();
    takeover_ = salesfinder_->wautofill && salesfinder_->wautofill->isChecked();
    // enterText() sets off the field's handlers: first the question about typed lines, then
    // invoiceentered(), which reads takeover_. The switch therefore has to be set before this
    // line.
    h->fieldByName(QStringLiteral("salesidref"))->enterText(id);
}

// The user's change of the check box. Without an invoice there is nothing to wait for, so the
// lines open at once. makereadonly() comes last because it reads both the box and linesopen_.
void tfrmsalesreturnfo::wperinvoice_ondataentered(bool on)
{
    module_->setperinvoice(on);
    showperinvoice(on);
    if (!on) {
        // a return without an invoice: its lines are free
        linesopen_ = true;
        module_->activatereturndata();
    }
    makereadonly(readonly());
    showtotals();
}

// Shows one of the two forms of the window and changes no data. Against an invoice there is the
// reward page and no service doer columns; without one it is the other way round.
void tfrmsalesreturnfo::showperinvoice(bool on)
{
    wperinvoice->setChecked(on);
    wreturndetail->setVisible(on);
    wnoninvoice->setVisible(!on);
    ttabwidget1->setTabVisible(1, on);
    for (int c = 0; c < wgrid->columnCountDefined(); ++c) {
        const QString f = wgrid->column(c).field;
        if (f == QLatin1String("servicedoerid") || f == QLatin1String("servicedoername"))
            wgrid->setColumnHidden(c, on);
    }
}

void tfrmsalesreturnfo::showinvoice()
{
    kit::SqlQuery *r = module_->sqlreturn;
    // The module may have no invoice query at all, so the pointer is tested as well as its state.
    const bool found = r && r->active() && !r->isEmpty();
    wtopstring->setText(found ? getstr(QStringLiteral("str_topstring")) + QStringLiteral(": ") +
                                    formatpaymentterms(number(r, "earlydiscvalue"),
                                                       static_cast<int>(number(r, "earlydiscdays")),
                                                       static_cast<int>(number(r, "duedays")))
                              : QString());
    // the rates only for a currency other than the company's
    const QString cur = text(module_->sqlsales, "currtrans");
    // With EUR as the company's currency, an empty currency or EUR hides the rate boxes and USD
    // shows them.
    showrateboxes(!cur.isEmpty() && cur != module_->context().defcurrency);
}

// The frame's hooks

void tfrmsalesreturnfo::showheader()
{
    // Loads what belongs to the return now on show: customer, salesman and invoice data first,
    // then the lines, and the boxes last, since they are drawn from those records.
    if (!headershown())
        return;
    kit::SqlQuery *h = module_->sqlsales;
    scrolling_ = true;
    module_->entercustomer(true);
    module_->entersalesman();
    module_->activatereturndata();
    if (const QString d = text(h, "division"); !d.isEmpty())
        opendepartements(d);
    // A return whose reference equals its own number was made without an invoice: number R5 with
    // reference R5 hides the invoice box, R5 with reference S2 shows it. An empty header shows the
    // invoice form.
    showperinvoice(h->isEmpty() || text(h, "salesidref") != text(h, "salesid"));
    module_->showdetail();
    customerentered();
    salesmanentered();
    wmemoedit->setEnabled(true);
    scrolling_ = false;
    showtotals();
}

void tfrmsalesreturnfo::documentstarted()
{
    // The lines stay shut until an invoice is named or the check box is cleared; the
    // makereadonly() at the end brings this into effect.
    linesopen_ = false;
    module_->setperinvoice(true);
    showperinvoice(true);
    module_->activatereturndata();
    // The memo box stays shut for a return not yet saved; editstarted() opens it when a saved one
    // is edited, and aftersave() once the saving is done.
    wmemoedit->setEnabled(false);
    ttabwidget1->setCurrentIndex(0);
    wcustomername->clear();
    wcustomeraddress->clear();
    wsalesmanname->clear();
    module_->entercustomer(true);
    module_->entersalesman();
    customerentered();
    salesmanentered();
    makereadonly(false);
}

void tfrmsalesreturnfo::editstarted()
{
    // A return being edited already has its invoice or its free lines, so the grids open without
    // the number being entered again.
    linesopen_ = true;
    module_->activatereturndata();
    wmemoedit->setEnabled(module_->editingsaved());
    makereadonly(false);
}

void tfrmsalesreturnfo::cancelled()
{
    // The point row is cancelled along with the five grids, since the points typed for this return
    // are kept in a row of their own.
    cancelall({module_->sqlsalesdetail, module_->sqlRewardDetail, module_->sqlextratax, module_->sqlexpensesdetail,
               module_->sqlpaymentdetail, module_->sqlpoint});
    linesopen_ = false;
}

// Settles every row still in entry and brings the totals up to date. False stops the save and
// leaves the window in entry.
bool tfrmsalesreturnfo::preparesave()
{
    // Leaving a grid this way also sets off the focus handler from build(), so a row may be
    // settled already when the tests below look at it.
    wbuttonsdetail->setFocus(); // the field being typed in takes its value
    kit::SqlQuery *d = module_->sqlsalesdetail;
    if (d->active() && d->editing()) {
        // An untouched new line is dropped without a word. Any other line has to pass postline(),
        // so a product with a refused quantity stops the save instead of being lost.
        const bool blank = text(d, "productid").isEmpty() && number(d, "returnqty") == 0;
        if (blank && d->state() == kit::DataSetState::Insert)
            d->cancel();
        else if (!module_->postline())
            return false;
    }
    for (kit::SqlQuery *q : {module_->sqlRewardDetail, module_->sqlexpensesdetail, module_->sqlpaymentdetail,
                             module_->sqlextratax})
        if (q->active() && q->editing()) {
            try {
                q->post();
            } catch (const kit::SilentAbort &) {
                // A row that silently refuses to be posted is given up, and the save goes on
                // without it; other exceptions are passed on to the caller.
                q->cancel();
            }
        }
    // Reckoned once more because a cancelled row does not go through the AfterPost handler that
    // would have done it.
    module_->getsummary();
    showtotals();
    return true;
}

// The last gate before saving, in a fixed order: the general checks, then the rewards, then the
// refund. A refusal that concerns payments brings the payment page forward, so the user sees where
// to act.
bool tfrmsalesreturnfo::checkbeforesave()
{
    if (!savechecks([this](const tsaverefusal &r) {
            if (r.paytab)
                ttabwidget1->setCurrentIndex(4);
        }))
        return false;
    // the reward goods and points as the rules give them for what goes back
    module_->calcreward();
    if (module_->message() == QLatin1String("str_rulefailed")) {
        message(resulttext());
        ttabwidget1->setCurrentIndex(1);
        return false;
    }
    showrewards();
    // What the invoice cannot absorb is paid out: the refund waits on the
    // payment page for the user to review before saving again.
    if (module_->preparerefund()) {
        showtotals();
        ttabwidget1->setCurrentIndex(4);
        wgridpayments->setFocus();
        message(getstr(QStringLiteral("str_paidreturn")));
        return false;
    }
    return true;
}

QString tfrmsalesreturnfo::saveerror() const
{
    // With no key, or only the one for a rollback, the module's own error text says more than a
    // translated sentence, so that is what is given.
    const QString &key = module_->message();
    if (key.isEmpty() || key == QLatin1String("str_rollbackmsg"))
        return module_->error();
    return resulttext();
}

void tfrmsalesreturnfo::aftersave()
{
    makereadonly(true);
    // Shut again, so the lines do not open with the next change of state until something opens
    // them on purpose.
    linesopen_ = false;
    module_->getsummary();
    wmemoedit->setEnabled(true);
    module_->activatereturndata();
    showtotals();
}

// Gives the net as it was last shown, already formatted.
QString tfrmsalesreturnfo::deletedtotal() const { return wsalesnet->text(); }

void tfrmsalesreturnfo::taction_onexecute(int number)
{
    // Moving the focus out of the lines sets off the focus handler from build(), which settles the
    // line in entry. It has to come before the rewards are reckoned, or they would miss that line.
    ttabwidget1->setFocus();
    if (number == 2 && module_->sqlsales->editing())
        module_->calcreward();
    // Shortcut 2 stands for page index 1, and so on. The change of page then runs the handler in
    // buildpages(), which starts a row and moves the focus into the grid where that applies.
    ttabwidget1->setCurrentIndex(number - 1);
}

void tfrmsalesreturnfo::printsales() { printer().printsales(); }

// Makes the print object at the first call and gives the same one afterwards. The window is its
// parent, and the hooks let it ask for approvals and options without knowing this window.
tsalesprint &tfrmsalesreturnfo::printer()
{
    if (!printer_) {
        tsalesprinthooks hooks;
        hooks.approve = [this](const QString &right, const QString &reference) { return needright(right, reference); };
        hooks.approvaldone = [this] { approvaldone(); };
        // The options are read each time the hook is called, so a changed check box counts for the
        // next print. Without an options window both groupings are off.
        hooks.groupdetail = [] {
            return frmoptionsfo && frmoptionsfo->wgroupdetail && frmoptionsfo->wgroupdetail->isChecked();
        };
        hooks.groupsn = [] { return frmoptionsfo && frmoptionsfo->wgroupsn && frmoptionsfo->wgroupsn->isChecked(); };
        hooks.reportfile = [](const QString &base) { return kit::apppath() + getreportfile(base); };
        printer_ = new tsalesprint(*module_, connection(), transaction(), std::move(hooks), this);
        // The named sources are handed over once, when the print object is made.
        if (frmoptionsfo) {
            printer_->setsource(QStringLiteral("dsCompany"), frmoptionsfo->sqlcompany);
            printer_->setsource(QStringLiteral("dsUser"), frmoptionsfo->sqluser);
        }
        printer_->setsource(QStringLiteral("dsShipments"), sqlshipments_);
        printer_->setsource(QStringLiteral("dsPayments"), module_->sqlpayments);
    }
    return *printer_;
}
