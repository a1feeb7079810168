/*
 * Builds the salary run window and passes its buttons to the run module, which does the
 * calculating and storing. The constructor creates the module first, then the widgets bound to its
 * queries, and loads data only when the connection is open. From then on the document frame's
 * hooks and the button handlers follow one pattern: call the module, redraw totals where the rows
 * may have changed, then set the buttons again from the state of the queries. The window holds no
 * figures of its own; the total is asked of the module whenever it is drawn.
 */
#include "payroll/frmprocesssalaries.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "payroll/payrollforms.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvoevaluator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Reads a field as text and gives an empty string for a missing, closed or empty dataset, an
// unknown field or a null value. The editing test lets a record still being entered be read even
// when the dataset counts as empty.
QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

} // namespace

tprocesssalariesfo::tprocesssalariesfo(QWidget *parent) : tpayperiodframefo("employeegroup", parent)
{
    module_ = std::make_unique<tsalaryrunmodule>(connection(), transaction(), doccontext(false), this);
    setmodule(*module_, module_->sqlperiodcount);
    // a save or a delete reads the list again as the bar pages it
    module_->relist = [this] { tdocframefo::changelimit(*wbuttonsdetail); };
    wbuttonsdetail->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_cancel,
                                       dbb_save, dbb_delete, dbb_print, dbb_refresh, dbb_close});
    build();
    updatelang();
    applyframeoptions();
    wbuttonsdetail->setrowperpage(0); // the runs are one page
    makereadonly(true);
    // Without an open connection the window still comes up, read-only and with no data. With one,
    // the module's lists are opened before the lookups are loaded from them, and the runs are read
    // last.
    if (connection() && connection()->connected()) {
        module_->openlists();
        loadlookups();
        wbuttonsdetail->doopenrecordset();
    }
}

// The destructor body runs before the members and child widgets are destroyed, so the splitter and
// grid registered in build can still be read when their layout is written.
tprocesssalariesfo::~tprocesssalariesfo() { tstatfile1->writeBeforeDestroy(); }

void tprocesssalariesfo::build()
{
    tsalaryrunmodule &m = *module_;
    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter1"));
    auto *head = new QWidget(body);
    head->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(head);
    g->setContentsMargins(4, 4, 4, 4);
    makelookups(m.sqlDivision, m.sqlcurrency, m.sqlsalarytype);
    makeperiodeditors(head);
    wid->setReadOnly(true);
    wid->setFocusPolicy(Qt::NoFocus);
    wposted = new kit::DbCheckBox(head);
    wposted->setObjectName(QStringLiteral("wposted"));
    wposted->setField(module_->header(), L("posted"));
    wposted->setEnabled(false);
    QWidget *groups = makegroups(head);
    makepostingeditors(head);
    wref->setReadOnly(true);
    wref->setFocusPolicy(Qt::NoFocus);
    QWidget *formula = makeformula(head);

    int r = 0;
    placeperiod(g, head, r);
    QWidget *rates = makerates(head);
    wratedefault->setFocusPolicy(Qt::NoFocus);
    g->addWidget(rates, r++, 3);
    connect(wcurrency, &QComboBox::currentIndexChanged, this, &tprocesssalariesfo::wcurrency_onchange);
    g->addWidget(textlabel(head, "lblgroups", "lbl_employeegroup"), r, 0);
    g->addWidget(groups, r++, 1, 1, 3);
    g->addWidget(textlabel(head, "lblexpression", "str_formula"), r, 0, Qt::AlignTop);
    g->addWidget(formula, r++, 1, 1, 3);
    placeposting(g, head, r);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->addWidget(makepayrollbuttons(head), r++, 0, 1, 4);
    body->addWidget(head);

    auto *rows = new QWidget(body);
    auto *rv = new QVBoxLayout(rows);
    rv->setContentsMargins(0, 0, 0, 0);
    makesalariesgrid(rows, m.sqlsalaries);
    // The rows can't be typed into here; they come from the module.
    gridsalaries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rv->addWidget(gridsalaries, 1);
    rv->addWidget(totalsbar(rows, {{"wsumpayroll", [this] { return payrollmoney(module_->total()); }}}));
    wsumpayroll = totalline("wsumpayroll");
    body->addWidget(rows);
    body->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    tstatfile1->keep(body);
    tstatfile1->keep(gridsalaries);
    setnewfocus({wdivision, wdate1}, wsalarytype);

    kit::SqlQuery *h = m.sqlperiod;
    // Entering a division hands its text to the module, which may refuse it; the refusal is shown,
    // and the division list is loaded again in either case.
    bindperiod(h, m.sqlsalaries, [this](kit::DataSet &ds) {
        if (kit::Field *f = ds.findField(L("division")))
            f->ondataentered = [this](kit::Field &fl) {
                if (!module_->choosedivision(fl.asString()))
                    tell();
                lbdivision_->load();
            };
    });
    // Opening the division list on a new run gives back a number already drawn, as another
    // division may be chosen. Runs in plain edit keep theirs, and the list opens either way
    // because the result is always true.
    wdivision->onbeforedropdown = [this] {
        if (module_->sqlperiod->state() == kit::DataSetState::Insert && module_->numberdrawn())
            module_->releasenumber();
        return true;
    };

    // The company dataset belongs to the options window, so it is passed as null when that window
    // doesn't exist.
    buildreports({{"dsPeriod", h},
                  {"dsDivision", m.sqlDivision},
                  {"dsEmployee", m.sqlemployee},
                  {"dsSalaries", m.sqlsalaries},
                  {"dsSalaryType", m.sqlsalarytype},
                  {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr}});
    TKelvo1 = report(0);
    enablebuttons();
}

// The base goes first, so the button states set by enablebuttons are the ones that remain.
void tprocesssalariesfo::makereadonly(bool readonly)
{
    tpayperiodframefo::makereadonly(readonly);
    enablebuttons();
}

// Does nothing until btnpost exists, so the frame may call it early. Processing needs the header
// in edit, while the other two buttons depend on the rows. For example, a stored run opened with
// 12 rows and no pending updates can be saved to payroll but has no processing to cancel; once
// updates are pending, both are enabled.
void tprocesssalariesfo::enablebuttons()
{
    if (!btnpost)
        return;
    const bool editing = module_->sqlperiod->editing();
    btnpost->setEnabled(editing);
    const bool rows = module_->sqlsalaries->active() && !module_->sqlsalaries->isEmpty();
    btnsavepayroll->setEnabled(rows);
    btncancel->setEnabled(rows && module_->sqlsalaries->updatesPending());
}

// The detail rows are brought in first, because the total and the button states are both taken
// from them.
void tprocesssalariesfo::showheader()
{
    module_->showdetail();
    wcurrency_onchange();
    showtotals();
    enablebuttons();
}

// A failure left in the module's result by starting the document is shown here, but the window
// carries on and sets up currency and buttons all the same.
void tprocesssalariesfo::documentstarted()
{
    lbdivision_->load();
    if (!module_->result().ok())
        tell();
    wcurrency_onchange();
    enablebuttons();
}

void tprocesssalariesfo::editstarted() { enablebuttons(); }

// Dropping the edit also drops the rows processed during it, without the question that
// btncancelpost_onexecute asks.
void tprocesssalariesfo::cancelled()
{
    module_->cancelprocess();
    enablebuttons();
}

// Totals and buttons are redrawn even when processing fails, and before the message, so the window
// behind it already shows what the module holds.
void tprocesssalariesfo::btnpost_onexecute()
{
    if (!module_->sqlperiod->editing())
        return;
    const bool ok = module_->process();
    showtotals();
    enablebuttons();
    if (!ok)
        tell();
}

void tprocesssalariesfo::btncancelpost_onexecute()
{
    if (!confirmedcancel())
        return;
    module_->cancelprocess();
    showtotals();
    enablebuttons();
}

void tprocesssalariesfo::btnsavepayroll_onexecute() { afterstep(module_->savepayroll()); }

// Runs both from the currency box's change signal and from the frame's hooks, hence the test that
// the rate editor has been made.
void tprocesssalariesfo::wcurrency_onchange()
{
    if (wrateused)
        showcurrency(module_->sqlcurrency, wratedefault);
}

void tprocesssalariesfo::wexpression_onexecute() { editformula(module_->evaluator(), module_->datasources()); }

// Division and currency are read from the current header; with no run on screen both go to the
// report as empty strings.
bool tprocesssalariesfo::beforeprint(kelvo::TKelvo &report)
{
    kit::SqlQuery *h = module_->sqlperiod;
    return periodvariables(report, text(h, "division"), text(h, "currtrans"));
}
