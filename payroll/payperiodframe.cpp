/*
 * Builds the editors, grid and buttons of a payroll period and ties them to one period query. The
 * derived window calls the make and place methods itself, and the order matters: makelookups()
 * comes before the editors that take its buffers, and each place method after the editors it lays
 * out. bindperiod() needs the buttons to exist, because it connects them, and sets the period that
 * the pickers, the currency display and the report variables read. From then on scrolls refresh
 * the header and state changes refresh the buttons.
 */
#include "payroll/payperiodframe.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/frmevaldialog.h"
#include "reporting/rules/kelvoevaluator.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Gives an empty string for a missing or closed dataset, an unknown field or a null value, so
// callers need no checks. An empty dataset is still read while it is editing, which covers a first
// record not yet posted.
QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

// A box of an editor and its "..." button.
std::pair<QWidget *, QHBoxLayout *> buttonbox(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    return {box, h};
}

QToolButton *pickbutton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(L(name));
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// Only the pointer groupkind is kept, and each pick of groups reads it again, so it must outlive
// the frame, as a string literal does.
tpayperiodframefo::tpayperiodframefo(const char *groupkind, QWidget *parent)
    : tdocframefo(parent), groupkind_(groupkind)
{
}

void tpayperiodframefo::makelookups(kit::DataSet *divisions, kit::DataSet *currencies, kit::DataSet *salarytypes)
{
    // Each buffer loads id and one shown column, which must be the one later given to setLookup():
    // the description for divisions, the name for currencies and salary types.
    auto buffer = [this](const char *name, kit::DataSet *ds, const char *shown) {
        auto *b = new kit::LookupBuffer(L(name), this);
        b->setDataSet(ds, {QStringLiteral("id"), L(shown)});
        return b;
    };
    lbdivision_ = buffer("lbdivision", divisions, "description");
    lbcurrency_ = buffer("lbcurrency", currencies, "name");
    lbsalarytype_ = buffer("lbsalarytype", salarytypes, "name");
}

void tpayperiodframefo::loadlookups()
{
    lbdivision_->load();
    lbcurrency_->load();
    lbsalarytype_->load();
}

void tpayperiodframefo::makeperiodeditors(QWidget *head)
{
    wid = headereditor<kit::DbLineEdit>(head, "wid", L("id"));
    wdate1 = headereditor<kit::DbDateEdit>(head, "wdate1", L("fromdate"));
    wtime1 = headereditor<kit::DbLineEdit>(head, "wtime1", L("fromtime"));
    wdate2 = headereditor<kit::DbDateEdit>(head, "wdate2", L("todate"));
    wtime2 = headereditor<kit::DbLineEdit>(head, "wtime2", L("totime"));
    wdivision = headereditor<kit::DbLookupCombo>(head, "wdivision", L("division"), L(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, L("id"), L("description"));
    wcurrency = headereditor<kit::DbLookupCombo>(head, "wcurrency", L("currtrans"));
    wcurrency->setLookup(lbcurrency_, L("id"), L("name"));
}

QWidget *tpayperiodframefo::makegroups(QWidget *parent)
{
    auto [groups, gh] = buttonbox(parent);
    wgroups = headereditor<kit::DbLineEdit>(groups, "wgroups", L("groups"));
    btngroups = pickbutton(groups, "btngroups");
    gh->addWidget(wgroups, 1);
    gh->addWidget(btngroups);
    return groups;
}

// Fills four rows of label, editor, label, editor and leaves r on the next free row: entered with
// 2, it returns with 6. makeperiodeditors() does not create wposted, so the window must have done
// so before this call.
void tpayperiodframefo::placeperiod(QGridLayout *g, QWidget *head, int &r)
{
    auto row = [&](const char *name1, const char *key1, QWidget *w1, const char *name2, const char *key2,
                   QWidget *w2) {
        g->addWidget(textlabel(head, name1, key1), r, 0);
        g->addWidget(w1, r, 1);
        g->addWidget(textlabel(head, name2, key2), r, 2);
        g->addWidget(w2, r++, 3);
    };
    row("lblid", "lbl_period", wid, "lblposted", "lbl_posted", wposted);
    row("lblfromdate", "lbl_fromdate", wdate1, "lblfromtime", "lbl_fromtime", wtime1);
    row("lbltodate", "lbl_todate", wdate2, "lbltotime", "lbl_totime", wtime2);
    row("lbldivision", "lbl_division", wdivision, "lblcurrency", "lbl_currency", wcurrency);
}

QWidget *tpayperiodframefo::makerates(QWidget *parent)
{
    auto *rates = new QWidget(parent);
    auto *rh = new QHBoxLayout(rates);
    rh->setContentsMargins(0, 0, 0, 0);
    wrateused = new QLineEdit(rates);
    wrateused->setObjectName(QStringLiteral("wrateused"));
    wratedefault = new QLineEdit(rates);
    wratedefault->setObjectName(QStringLiteral("wratedefault"));
    wratedefault->setReadOnly(true);
    lblrateused = new QLabel(rates);
    lblrateequal = new QLabel(QStringLiteral("="), rates);
    rh->addWidget(wrateused, 1);
    rh->addWidget(lblrateequal);
    rh->addWidget(wratedefault, 1);
    rh->addWidget(lblrateused);
    return rates;
}

QWidget *tpayperiodframefo::makeformula(QWidget *parent)
{
    auto [formula, fh] = buttonbox(parent);
    wexpression = headereditor<kit::DbMemo>(formula, "wexpression", L("formula"));
    wexpression->setMaximumHeight(70);
    btnexpression = pickbutton(formula, "btnexpression");
    fh->addWidget(wexpression, 1);
    fh->addWidget(btnexpression, 0, Qt::AlignTop);
    return formula;
}

void tpayperiodframefo::makepostingeditors(QWidget *parent)
{
    wref = headereditor<kit::DbLineEdit>(parent, "wref", L("refid"));
    wdate = headereditor<kit::DbDateEdit>(parent, "wdate", L("postdate"));
    wtime = headereditor<kit::DbLineEdit>(parent, "wtime", L("posttime"));
    wsalarytype = headereditor<kit::DbLookupCombo>(parent, "wsalarytype", L("salaryid"));
    wsalarytype->setLookup(lbsalarytype_, L("id"), L("name"));
}

void tpayperiodframefo::placeposting(QGridLayout *g, QWidget *parent, int &r)
{
    g->addWidget(textlabel(parent, "lblref", "lbl_transid"), r, 0);
    g->addWidget(wref, r, 1);
    g->addWidget(textlabel(parent, "lblsalarytype", "lbl_listofsalaries"), r, 2);
    g->addWidget(wsalarytype, r++, 3);
    g->addWidget(textlabel(parent, "lbldate", "lbl_date"), r, 0);
    g->addWidget(wdate, r, 1);
    g->addWidget(textlabel(parent, "lbltime", "lbl_time"), r, 2);
    g->addWidget(wtime, r++, 3);
}

QWidget *tpayperiodframefo::makepayrollbuttons(QWidget *parent)
{
    auto *buttons = new QWidget(parent);
    auto *bh = new QHBoxLayout(buttons);
    bh->setContentsMargins(0, 0, 0, 0);
    auto button = [buttons, bh](const char *name) {
        auto *b = new QPushButton(buttons);
        b->setObjectName(L(name));
        bh->addWidget(b);
        return b;
    };
    btnpost = button("btnpost");
    btnsavepayroll = button("btnsavepayroll");
    btncancel = button("btncancel");
    bh->addStretch(1);
    return buttons;
}

kit::DbGrid *tpayperiodframefo::makesalariesgrid(QWidget *parent, kit::DataSet *salaries)
{
    gridsalaries = new kit::DbGrid(parent);
    gridsalaries->setObjectName(QStringLiteral("gridsalaries"));
    std::vector<kit::GridColumn> columns;
    // updatelang() sets the headers by position, so its keys must follow this column order.
    for (const char *field : {"employeeid", "name", "debit"}) {
        kit::GridColumn c;
        c.field = L(field);
        columns.push_back(c);
    }
    gridsalaries->setDataSet(salaries, columns);
    gridsalaries->setEditable(false);
    return gridsalaries;
}

// Assigning AfterScroll, AfterCancel and AfterOpen replaces the handlers the query had. The
// function more is copied into the open handler and runs at every opening, so it must not be empty
// (calling an empty std::function throws), and what it captures by reference must live as long as
// the handler.
void tpayperiodframefo::bindperiod(kit::SqlQuery *h, kit::DataSet *salaries, std::function<void(kit::DataSet &)> more)
{
    period_ = h;
    h->AfterScroll = [this](kit::DataSet &) {
        if (!wbuttonsdetail->infind)
            showheader();
    };
    h->AfterCancel = [this](kit::DataSet &) { approvaldone(); };
    connect(h, &kit::DataSet::stateChanged, this, [this] { enablebuttons(); });
    connect(salaries, &kit::DataSet::opened, this, [this] { enablebuttons(); });
    h->AfterOpen = [this, more](kit::DataSet &ds) {
        // A to date entered as 31 January puts 31 January into postdate too, overwriting a posting
        // date entered before. Outside an edit nothing is written.
        if (kit::Field *f = ds.findField(L("todate")))
            f->ondataentered = [this](kit::Field &fl) {
                if (period_->editing())
                    period_->fieldByName(L("postdate"))->setValue(fl.value());
            };
        more(ds);
    };
    connect(btnpost, &QPushButton::clicked, this, [this] { btnpost_onexecute(); });
    connect(btncancel, &QPushButton::clicked, this, [this] { btncancelpost_onexecute(); });
    connect(btnsavepayroll, &QPushButton::clicked, this, [this] { btnsavepayroll_onexecute(); });
    connect(btnexpression, &QToolButton::clicked, this, [this] { wexpression_onexecute(); });
    connect(btngroups, &QToolButton::clicked, this, [this] { wgroups_onexecute(); });
}

void tpayperiodframefo::updatelang()
{
    tdocframefo::updatelang();
    // Without the buttons there is nothing to label yet. The grid is not tested separately, so it
    // must exist whenever btnpost does.
    if (!btnpost)
        return;
    btnpost->setText(getlabel(L("lbl_payrollprocess")));
    btnsavepayroll->setText(getlabel(L("lbl_payrollsave")));
    btncancel->setText(getlabel(L("lbl_payrollcancel")));
    int c = 0;
    for (const char *key : {"str_employeeid", "str_employeename", "str_commision"})
        gridsalaries->setColumnHeader(c++, getstr(L(key)));
}

void tpayperiodframefo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (btngroups)
        btngroups->setEnabled(!readonly);
    if (btnexpression)
        btnexpression->setEnabled(!readonly);
    // The number and the reference stay locked even when readonly is false, which is why this
    // follows the base call. wref is not tested on its own, so it must exist once wid does.
    if (wid) {
        wid->setReadOnly(true);
        wref->setReadOnly(true);
    }
}

// The rates show only when the period names a currency other than the company's default: with a
// default of USD, EUR shows them, while USD or no currency hides them. Without the options form
// the default is empty, so any named currency counts as another.
void tpayperiodframefo::showcurrency(kit::DataSet *c, QLineEdit *rate)
{
    const QString currency = text(period_, "currtrans");
    const QString company =
        frmoptionsfo ? frmoptionsfo->companyvalue(QStringLiteral("defcurrency")).toString() : QString();
    const bool other = !currency.isEmpty() && currency != company;
    for (QWidget *w : std::initializer_list<QWidget *>{wrateused, wratedefault, lblrateused, lblrateequal})
        w->setVisible(other);
    lblrateused->setText(company);
    // locate() moves the currencies' current row, and the rate is read from there. When the
    // currency is not found, rate keeps its former text.
    if (c->active() && c->locate(L("id"), currency))
        rate->setText(text(c, "rate"));
}

// The dialog starts from the editor's text rather than the field, so typing not yet written to the
// field is included. The result is stored only when the dialog is accepted and the period is still
// being edited.
void tpayperiodframefo::editformula(rules::tkelvoevaluator *evaluator, rules::tkelvodatasources *sources)
{
    if (wexpression->isReadOnly())
        return;
    rules::tkelvoevaldialog dialog;
    dialog.setevaluator(evaluator);
    if (sources)
        dialog.setdatasource(sources);
    dialog.setexpression(wexpression->toPlainText());
    if (dialog.execute(this) && period_->editing())
        period_->fieldByName(L("formula"))->setValue(dialog.expression());
}

// The picker opens only during an edit, since its result is written to the record. It starts with
// the groups already chosen, and an accepted choice replaces the whole field.
void tpayperiodframefo::wgroups_onexecute()
{
    if (!period_->editing())
        return;
    tfrmselectcommonfo *d = frmselectcommonfo();
    d->kind = L(groupkind_);
    d->allowedids = QString();
    d->editable = true;
    d->wselected->setText(text(period_, "groups"));
    if (!d->showmodal())
        return;
    period_->fieldByName(L("groups"))->setValue(d->wselected->text());
}

// True means the cancel may go ahead. The question is put only when the option is ticked; without
// the options form or its check box the answer is true at once.
bool tpayperiodframefo::confirmedcancel()
{
    return !(frmoptionsfo && frmoptionsfo->wconfirmcancel && frmoptionsfo->wconfirmcancel->isChecked() &&
             !confirmcancel());
}

void tpayperiodframefo::tell()
{
    const QString t = saveerror();
    if (!t.isEmpty())
        message(t);
}

// On failure only the reason is shown, if there is one; the editors are neither locked nor the
// header redrawn here.
void tpayperiodframefo::afterstep(bool ok)
{
    if (!ok) {
        tell();
        return;
    }
    makereadonly(true);
    showheader();
}

void tpayperiodframefo::aftersave()
{
    makereadonly(true);
    showheader();
}

bool tpayperiodframefo::periodvariables(kelvo::TKelvo &report, const QString &division, const QString &currency)
{
    kit::SqlQuery *h = period_;
    // Returns before any variable is set, so the report keeps whatever values it had.
    if (!h->active() || h->isEmpty())
        return false;
    auto var = [&report](const char *name, const QString &value) {
        report.setreportvariable(L(name), rules::EvalValue::wideText(value));
    };
    auto date = [&report, h](const char *name, const char *field) {
        const QDate d = h->fieldByName(L(field))->asDate();
        // Dates go in as day counts from 30 December 1899, so 1 January 1900 becomes 2 and 1
        // January 2024 becomes 45292. An invalid date becomes 0, because daysTo() then returns 0.
        report.setreportvariable(L(name), rules::EvalValue::date(QDate(1899, 12, 30).daysTo(d)));
    };
    date("FromDate", "fromdate");
    date("ToDate", "todate");
    date("PostedDate", "postdate");
    var("FromTime", text(h, "fromtime"));
    var("ToTime", text(h, "totime"));
    var("Division", division);
    var("Currency", currency);
    var("Reference", text(h, "refid"));
    return true;
}
