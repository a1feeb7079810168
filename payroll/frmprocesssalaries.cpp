#include "payroll/frmprocesssalaries.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "payroll/payrollforms.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/frmevaldialog.h"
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

QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

} // namespace

tprocesssalariesfo::tprocesssalariesfo(QWidget *parent) : tdocframefo(parent)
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
    if (connection() && connection()->connected()) {
        module_->openlists();
        lbdivision_->load();
        lbcurrency_->load();
        lbsalarytype_->load();
        wbuttonsdetail->doopenrecordset();
    }
}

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
    auto label = [this, head](const char *name, const char *key) { return textlabel(head, name, key); };
    auto buffer = [this](const char *name, kit::DataSet *ds, const char *key, const char *shown) {
        auto *b = new kit::LookupBuffer(L(name), this);
        b->setDataSet(ds, {L(key), L(shown)});
        return b;
    };
    lbdivision_ = buffer("lbdivision", m.sqlDivision, "id", "description");
    lbcurrency_ = buffer("lbcurrency", m.sqlcurrency, "id", "name");
    lbsalarytype_ = buffer("lbsalarytype", m.sqlsalarytype, "id", "name");

    wid = headereditor<kit::DbLineEdit>(head, "wid", L("id"));
    wid->setReadOnly(true);
    wid->setFocusPolicy(Qt::NoFocus);
    wdate1 = headereditor<kit::DbDateEdit>(head, "wdate1", L("fromdate"));
    wtime1 = headereditor<kit::DbLineEdit>(head, "wtime1", L("fromtime"));
    wdate2 = headereditor<kit::DbDateEdit>(head, "wdate2", L("todate"));
    wtime2 = headereditor<kit::DbLineEdit>(head, "wtime2", L("totime"));
    wdivision = headereditor<kit::DbLookupCombo>(head, "wdivision", L("division"), L(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, L("id"), L("description"));
    wcurrency = headereditor<kit::DbLookupCombo>(head, "wcurrency", L("currtrans"));
    wcurrency->setLookup(lbcurrency_, L("id"), L("name"));
    wposted = new kit::DbCheckBox(head);
    wposted->setObjectName(QStringLiteral("wposted"));
    wposted->setField(module_->header(), L("posted"));
    wposted->setEnabled(false);
    auto *groups = new QWidget(head);
    auto *gh = new QHBoxLayout(groups);
    gh->setContentsMargins(0, 0, 0, 0);
    gh->setSpacing(1);
    wgroups = headereditor<kit::DbLineEdit>(groups, "wgroups", L("groups"));
    btngroups = new QToolButton(groups);
    btngroups->setObjectName(QStringLiteral("btngroups"));
    btngroups->setText(QStringLiteral("..."));
    btngroups->setFocusPolicy(Qt::NoFocus);
    gh->addWidget(wgroups, 1);
    gh->addWidget(btngroups);
    wref = headereditor<kit::DbLineEdit>(head, "wref", L("refid"));
    wref->setReadOnly(true);
    wref->setFocusPolicy(Qt::NoFocus);
    wdate = headereditor<kit::DbDateEdit>(head, "wdate", L("postdate"));
    wtime = headereditor<kit::DbLineEdit>(head, "wtime", L("posttime"));
    wsalarytype = headereditor<kit::DbLookupCombo>(head, "wsalarytype", L("salaryid"));
    wsalarytype->setLookup(lbsalarytype_, L("id"), L("name"));
    auto *formula = new QWidget(head);
    auto *fh = new QHBoxLayout(formula);
    fh->setContentsMargins(0, 0, 0, 0);
    fh->setSpacing(1);
    wexpression = headereditor<kit::DbMemo>(formula, "wexpression", L("formula"));
    wexpression->setMaximumHeight(70);
    btnexpression = new QToolButton(formula);
    btnexpression->setObjectName(QStringLiteral("btnexpression"));
    btnexpression->setText(QStringLiteral("..."));
    btnexpression->setFocusPolicy(Qt::NoFocus);
    fh->addWidget(wexpression, 1);
    fh->addWidget(btnexpression, 0, Qt::AlignTop);

    int r = 0;
    g->addWidget(label("lblid", "lbl_period"), r, 0);
    g->addWidget(wid, r, 1);
    g->addWidget(label("lblposted", "lbl_posted"), r, 2);
    g->addWidget(wposted, r++, 3);
    g->addWidget(label("lblfromdate", "lbl_fromdate"), r, 0);
    g->addWidget(wdate1, r, 1);
    g->addWidget(label("lblfromtime", "lbl_fromtime"), r, 2);
    g->addWidget(wtime1, r++, 3);
    g->addWidget(label("lbltodate", "lbl_todate"), r, 0);
    g->addWidget(wdate2, r, 1);
    g->addWidget(label("lbltotime", "lbl_totime"), r, 2);
    g->addWidget(wtime2, r++, 3);
    g->addWidget(label("lbldivision", "lbl_division"), r, 0);
    g->addWidget(wdivision, r, 1);
    g->addWidget(label("lblcurrency", "lbl_currency"), r, 2);
    g->addWidget(wcurrency, r++, 3);
    auto *rates = new QWidget(head);
    auto *rh = new QHBoxLayout(rates);
    rh->setContentsMargins(0, 0, 0, 0);
    wrateused = new QLineEdit(rates);
    wrateused->setObjectName(QStringLiteral("wrateused"));
    wratedefault = new QLineEdit(rates);
    wratedefault->setObjectName(QStringLiteral("wratedefault"));
    wratedefault->setReadOnly(true);
    wratedefault->setFocusPolicy(Qt::NoFocus);
    lblrateequal = new QLabel(QStringLiteral("="), rates);
    lblrateused = new QLabel(rates);
    rh->addWidget(wrateused, 1);
    rh->addWidget(lblrateequal);
    rh->addWidget(wratedefault, 1);
    rh->addWidget(lblrateused);
    g->addWidget(rates, r++, 3);
    connect(wcurrency, &QComboBox::currentIndexChanged, this, &tprocesssalariesfo::wcurrency_onchange);
    g->addWidget(label("lblgroups", "lbl_employeegroup"), r, 0);
    g->addWidget(groups, r++, 1, 1, 3);
    g->addWidget(label("lblexpression", "str_formula"), r, 0, Qt::AlignTop);
    g->addWidget(formula, r++, 1, 1, 3);
    g->addWidget(label("lblref", "lbl_transid"), r, 0);
    g->addWidget(wref, r, 1);
    g->addWidget(label("lblsalarytype", "lbl_listofsalaries"), r, 2);
    g->addWidget(wsalarytype, r++, 3);
    g->addWidget(label("lbldate", "lbl_date"), r, 0);
    g->addWidget(wdate, r, 1);
    g->addWidget(label("lbltime", "lbl_time"), r, 2);
    g->addWidget(wtime, r++, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    auto *buttons = new QWidget(head);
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
    g->addWidget(buttons, r++, 0, 1, 4);
    body->addWidget(head);

    auto *rows = new QWidget(body);
    auto *rv = new QVBoxLayout(rows);
    rv->setContentsMargins(0, 0, 0, 0);
    gridsalaries = new kit::DbGrid(rows);
    gridsalaries->setObjectName(QStringLiteral("gridsalaries"));
    std::vector<kit::GridColumn> columns;
    for (const char *field : {"employeeid", "name", "debit"}) {
        kit::GridColumn c;
        c.field = L(field);
        columns.push_back(c);
    }
    gridsalaries->setDataSet(m.sqlsalaries, columns);
    gridsalaries->setEditable(false);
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
    h->AfterScroll = [this](kit::DataSet &) {
        if (!wbuttonsdetail->infind)
            showheader();
    };
    h->AfterCancel = [this](kit::DataSet &) { approvaldone(); };
    connect(h, &kit::DataSet::stateChanged, this, [this] { enablebuttons(); });
    connect(m.sqlsalaries, &kit::DataSet::opened, this, [this] { enablebuttons(); });
    h->AfterOpen = [this](kit::DataSet &ds) {
        if (kit::Field *f = ds.findField(L("division")))
            f->ondataentered = [this](kit::Field &fl) {
                if (!module_->choosedivision(fl.asString()))
                    tell();
                lbdivision_->load();
            };
        if (kit::Field *f = ds.findField(L("todate")))
            f->ondataentered = [this](kit::Field &fl) {
                if (module_->sqlperiod->editing())
                    module_->sqlperiod->fieldByName(L("postdate"))->setValue(fl.value());
            };
    };
    wdivision->onbeforedropdown = [this] {
        if (module_->sqlperiod->state() == kit::DataSetState::Insert && module_->numberdrawn())
            module_->releasenumber();
        return true;
    };
    connect(btnpost, &QPushButton::clicked, this, &tprocesssalariesfo::btnpost_onexecute);
    connect(btncancel, &QPushButton::clicked, this, &tprocesssalariesfo::btncancelpost_onexecute);
    connect(btnsavepayroll, &QPushButton::clicked, this, &tprocesssalariesfo::btnsavepayroll_onexecute);
    connect(btnexpression, &QToolButton::clicked, this, &tprocesssalariesfo::wexpression_onexecute);
    connect(btngroups, &QToolButton::clicked, this, &tprocesssalariesfo::wgroups_onexecute);

    buildreports({{"dsPeriod", h},
                  {"dsDivision", m.sqlDivision},
                  {"dsEmployee", m.sqlemployee},
                  {"dsSalaries", m.sqlsalaries},
                  {"dsSalaryType", m.sqlsalarytype},
                  {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr}});
    TKelvo1 = report(0);
    enablebuttons();
}

void tprocesssalariesfo::updatelang()
{
    tdocframefo::updatelang();
    if (!btnpost)
        return;
    btnpost->setText(getlabel(L("lbl_payrollprocess")));
    btnsavepayroll->setText(getlabel(L("lbl_payrollsave")));
    btncancel->setText(getlabel(L("lbl_payrollcancel")));
    int c = 0;
    for (const char *key : {"str_employeeid", "str_employeename", "str_commision"})
        gridsalaries->setColumnHeader(c++, getstr(L(key)));
}

void tprocesssalariesfo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (btngroups)
        btngroups->setEnabled(!readonly);
    if (btnexpression)
        btnexpression->setEnabled(!readonly);
    if (wid) {
        wid->setReadOnly(true);
        wref->setReadOnly(true);
    }
    enablebuttons();
}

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

void tprocesssalariesfo::tell()
{
    const QString t = saveerror();
    if (!t.isEmpty())
        message(t);
}

void tprocesssalariesfo::showheader()
{
    module_->showdetail();
    wcurrency_onchange();
    showtotals();
    enablebuttons();
}

void tprocesssalariesfo::documentstarted()
{
    lbdivision_->load();
    if (!module_->result().ok())
        tell();
    wcurrency_onchange();
    enablebuttons();
}

void tprocesssalariesfo::editstarted() { enablebuttons(); }

void tprocesssalariesfo::cancelled()
{
    module_->cancelprocess();
    enablebuttons();
}

void tprocesssalariesfo::aftersave()
{
    makereadonly(true);
    showheader();
}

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
    if (frmoptionsfo && frmoptionsfo->wconfirmcancel && frmoptionsfo->wconfirmcancel->isChecked() && !confirmcancel())
        return;
    module_->cancelprocess();
    showtotals();
    enablebuttons();
}

void tprocesssalariesfo::btnsavepayroll_onexecute()
{
    if (!module_->savepayroll()) {
        tell();
        return;
    }
    makereadonly(true);
    showheader();
}

void tprocesssalariesfo::wcurrency_onchange()
{
    if (!wrateused)
        return;
    const QString currency = text(module_->sqlperiod, "currtrans");
    const QString company =
        frmoptionsfo ? frmoptionsfo->companyvalue(QStringLiteral("defcurrency")).toString() : QString();
    const bool other = !currency.isEmpty() && currency != company;
    for (QWidget *w : std::initializer_list<QWidget *>{wrateused, wratedefault, lblrateused, lblrateequal})
        w->setVisible(other);
    lblrateused->setText(company);
    kit::DataSet *c = module_->sqlcurrency;
    if (c->active() && c->locate(L("id"), currency))
        wratedefault->setText(text(c, "rate"));
}

void tprocesssalariesfo::wexpression_onexecute()
{
    if (wexpression->isReadOnly())
        return;
    rules::tkelvoevaldialog dialog;
    dialog.setevaluator(module_->evaluator());
    dialog.setdatasource(module_->datasources());
    dialog.setexpression(wexpression->toPlainText());
    if (dialog.execute(this) && module_->sqlperiod->editing())
        module_->sqlperiod->fieldByName(L("formula"))->setValue(dialog.expression());
}

void tprocesssalariesfo::wgroups_onexecute()
{
    if (!module_->sqlperiod->editing())
        return;
    tfrmselectcommonfo *d = frmselectcommonfo();
    d->kind = QStringLiteral("employeegroup");
    d->allowedids = QString();
    d->editable = true;
    d->wselected->setText(text(module_->sqlperiod, "groups"));
    if (!d->showmodal())
        return;
    module_->sqlperiod->fieldByName(L("groups"))->setValue(d->wselected->text());
}

bool tprocesssalariesfo::beforeprint(kelvo::TKelvo &report)
{
    kit::SqlQuery *h = module_->sqlperiod;
    if (!h->active() || h->isEmpty())
        return false;
    auto var = [&report](const char *name, const QString &value) {
        report.setreportvariable(L(name), rules::EvalValue::wideText(value));
    };
    auto date = [&report, h](const char *name, const char *field) {
        const QDate d = h->fieldByName(L(field))->asDate();
        report.setreportvariable(L(name), rules::EvalValue::date(QDate(1899, 12, 30).daysTo(d)));
    };
    date("FromDate", "fromdate");
    date("ToDate", "todate");
    date("PostedDate", "postdate");
    var("FromTime", text(h, "fromtime"));
    var("ToTime", text(h, "totime"));
    var("Division", text(h, "division"));
    var("Currency", text(h, "currtrans"));
    var("Reference", text(h, "refid"));
    return true;
}
