#include "payroll/frmprocesscommission.h"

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

#include <QGridLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

bool posted(kit::DataSet *ds)
{
    kit::Field *f = ds && ds->active() && !ds->isEmpty() ? ds->findField(L("posted")) : nullptr;
    return f && f->asBoolean();
}

kit::DbGrid *grid(QWidget *parent, const char *name, kit::DataSet *ds, std::initializer_list<const char *> fields)
{
    auto *g = new kit::DbGrid(parent);
    g->setObjectName(L(name));
    std::vector<kit::GridColumn> columns;
    for (const char *field : fields) {
        kit::GridColumn c;
        c.field = L(field);
        columns.push_back(c);
    }
    g->setDataSet(ds, columns);
    g->setEditable(false);
    return g;
}

// Only the named columns of a grid's rows take typing, and those only
// while `open`.
void typeable(kit::DataSet *ds, std::initializer_list<const char *> fields, bool open)
{
    if (!ds->active())
        return;
    for (kit::Field *f : ds->fields()) {
        bool listed = false;
        for (const char *n : fields)
            listed = listed || f->name() == L(n);
        f->setReadOnly(!(listed && open));
    }
}

const char *const productfields[] = {"productid",    "name",       "defunit",          "salestargetqty",
                                     "salesrealqty", "percentqty", "salestargetvalue", "salesrealvalue",
                                     "percentvalue", "profit",     "commission"};

} // namespace

tprocesscommissionfo::tprocesscommissionfo(const tcommissiontables &side, QWidget *parent)
    : tdocframefo(parent), side_(side)
{
    module_ = std::make_unique<tcommissionmodule>(side, connection(), transaction(), doccontext(false), this);
    if (frmoptionsfo) {
        if (side.salesside && frmoptionsfo->wsalesmancommrules)
            module_->setruleevaluator(frmoptionsfo->wsalesmancommrules);
        if (!side.salesside && frmoptionsfo->wservicedoercommrules)
            module_->setruleevaluator(frmoptionsfo->wservicedoercommrules);
        module_->setsummaries(frmoptionsfo->sqlsuppliersummary, frmoptionsfo->sqlFactorySummary,
                              frmoptionsfo->sqlBrandSummary);
    }
    // each change of a custom variable is written at once
    module_->resumeedit = false;
    module_->sqlcustomvariable->setAutoApply(true);
    module_->sqlcustomvariable->setAutoCommitRetaining(true);
    setmodule(*module_, module_->sqlperiodcount);
    wbuttonsdetail->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_save, dbb_delete,
                                       dbb_print, dbb_find, dbb_close});
    build();
    updatelang();
    applyframeoptions();
    wbuttonsdetail->setrowperpage(0); // the periods are one page, as the module reads them again
    makereadonly(true);
    if (connection() && connection()->connected()) {
        module_->openlists();
        lbdivision_->load();
        lbcurrency_->load();
        lbsalarytype_->load();
        wbuttonsdetail->doopenrecordset();
    }
}

tprocesscommissionfo::~tprocesscommissionfo() { tstatfile1->writeBeforeDestroy(); }

QWidget *tprocesscommissionfo::buildheader(QWidget *parent)
{
    tcommissionmodule &m = *module_;
    auto *head = new QWidget(parent);
    head->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(head);
    g->setContentsMargins(4, 4, 4, 4);
    auto label = [this, head](const char *name, const char *key) { return textlabel(head, name, key); };
    auto buffer = [this](const char *name, kit::DataSet *ds, const char *key, const char *shown) {
        auto *b = new kit::LookupBuffer(L(name), this);
        b->setDataSet(ds, {L(key), L(shown)});
        return b;
    };
    lbdivision_ = buffer("lbdivision", m.sqldivision, "id", "description");
    lbcurrency_ = buffer("lbcurrency", m.sqlcurrency, "id", "name");
    lbsalarytype_ = buffer("lbsalarytype", m.sqlsalarytype, "id", "name");

    wid = headereditor<kit::DbLineEdit>(head, "wid", L("id"));
    wdate1 = headereditor<kit::DbDateEdit>(head, "wdate1", L("fromdate"));
    wtime1 = headereditor<kit::DbLineEdit>(head, "wtime1", L("fromtime"));
    wdate2 = headereditor<kit::DbDateEdit>(head, "wdate2", L("todate"));
    wtime2 = headereditor<kit::DbLineEdit>(head, "wtime2", L("totime"));
    wdivision = headereditor<kit::DbLookupCombo>(head, "wdivision", L("division"), L(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, L("id"), L("description"));
    wcurrency = headereditor<kit::DbLookupCombo>(head, "wcurrency", L("currtrans"));
    wcurrency->setLookup(lbcurrency_, L("id"), L("name"));
    auto check = [this, head](const char *name, const char *field) {
        auto *c = new kit::DbCheckBox(head);
        c->setObjectName(L(name));
        c->setField(module_->header(), L(field));
        if (std::string(name) != "wposted")
            switches_.push_back(c);
        return c;
    };
    wposted = check("wposted", "posted");
    wposted->setEnabled(false);
    wproductdisc = check("wproductdisc", "minproductdisc");
    wreturn = check("wreturn", "minsalesretur");
    wacum = check("wacum", "accumrules");
    if (side_.salesside) {
        wsalesdisc = check("wsalesdisc", "mintransdisc");
        wpaid = check("wpaid", "onlypaidsales");
        wproductpaid = check("wproductpaid", "onlyproductpaid");
        wacceptpayment = check("wacceptpayment", "onlyacceptedpaid");
        wreceivable = check("wreceivable", "includereceivable");
        wonlynotlate = check("wonlynotlate", "notlatereceivables");
        wonlypaidfull = check("wonlypaidfull", "onlypaidinfull");
    }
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
    lblrateused = new QLabel(rates);
    lblrateequal = new QLabel(QStringLiteral("="), rates);
    rh->addWidget(wrateused, 1);
    rh->addWidget(lblrateequal);
    rh->addWidget(wratedefault, 1);
    rh->addWidget(lblrateused);
    g->addWidget(rates, r++, 3);
    connect(wrateused, &QLineEdit::textChanged, this, &tprocesscommissionfo::convertcurrency);
    connect(wratedefault, &QLineEdit::textChanged, this, &tprocesscommissionfo::convertcurrency);
    connect(wcurrency, &QComboBox::currentIndexChanged, this, &tprocesscommissionfo::wcurrency_onchange);
    g->addWidget(label("lblgroups", side_.salesside ? "lbl_salesmangroup" : "lbl_servicedoergroup"), r, 0);
    g->addWidget(groups, r++, 1, 1, 3);
    struct tswitch {
        kit::DbCheckBox *box;
        const char *label, *key;
    };
    const std::vector<tswitch> boxes{{wproductdisc, "lblproductdisc", "lbl_subproductdisc"},
                                     {wreturn, "lblreturn", "lbl_subsalesreturn"},
                                     {wsalesdisc, "lblsalesdisc", "lbl_subsalesdisc"},
                                     {wpaid, "lblpaid", "lbl_onlypaidsales"},
                                     {wproductpaid, "lblproductpaid", "lbl_onlypaidproduct"},
                                     {wacceptpayment, "lblacceptpayment", "lbl_onlyacceptpayment"},
                                     {wreceivable, "lblreceivable", "lbl_includearpayment"},
                                     {wacum, "lblacum", "lbl_acumcommission"},
                                     {wonlynotlate, "lblonlynotlate", "lbl_onlynotlate"},
                                     {wonlypaidfull, "lblonlypaidfull", "lbl_onlypaidfull"}};
    int col = 0;
    for (const tswitch &s : boxes) {
        if (!s.box)
            continue;
        auto *w = new QWidget(head);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(s.box);
        h->addWidget(label(s.label, s.key), 1);
        g->addWidget(w, r, col);
        if (++col == 4) {
            col = 0;
            ++r;
        }
    }
    if (col)
        ++r;
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    wcustomvar = grid(head, "wcustomvar", m.sqlcustomvariable, {"varname", "varvalue", "description"});
    wcustomvar->setEditable(true);
    wcustomvar->setMaximumHeight(110);
    g->addWidget(label("lblcustomvar", "str_customvar"), r, 0, Qt::AlignTop);
    g->addWidget(wcustomvar, r++, 1, 1, 3);
    btnprocess = new QPushButton(head);
    btnprocess->setObjectName(QStringLiteral("btnprocess"));
    g->addWidget(btnprocess, r++, 0, 1, 1);
    return head;
}

void tprocesscommissionfo::build()
{
    tcommissionmodule &m = *module_;
    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter1"));
    body->addWidget(buildheader(body));

    ttabwidget1 = new QTabWidget(body);
    ttabwidget1->setObjectName(QStringLiteral("ttabwidget1"));
    auto *page1 = new QSplitter(Qt::Vertical);
    page1->setObjectName(QStringLiteral("ttabpage1"));
    if (side_.salesside)
        wgridperson = grid(page1, "wgridsalesman", m.sqlrecords,
                           {"salesmanid", "name", "address", "salestarget", "salesreal", "percent", "profit",
                            "salespaid", "salespaymentaccepted", "receivable", "productcommission", "commission",
                            "receivablecommission", "totalcommission", "commissionpaid"});
    else
        wgridperson = grid(page1, "wgridservicedoer", m.sqlrecords,
                           {"servicedoerid", "name", "address", "salestarget", "salesreal", "percent", "profit",
                            "productcommission", "commission", "totalcommission"});
    // the people's footer: count, actual sales, total commission, commission to pay
    auto *people = new QWidget(page1);
    auto *pv = new QVBoxLayout(people);
    pv->setContentsMargins(0, 0, 0, 0);
    // the targets are typed into their cells (typing, F2 or a double click
    // opens one); which cells take typing is the fields' say (typeable)
    wgridperson->setEditable(true);
    pv->addWidget(wgridperson, 1);
    pv->addWidget(totalsbar(
        people, {{"wcount1", [this] { return QString::number(personfooter(module_->people()).count); }},
                 {"wreal1", [this] { return payrollmoney(personfooter(module_->people()).real); }},
                 {"wtotalcomm1", [this] { return payrollmoney(personfooter(module_->people()).totalcommission); }},
                 {"wcommpaid1", [this] { return payrollmoney(personfooter(module_->people()).commissionpaid); }}}));
    page1->addWidget(people);
    tabproducts = new QTabWidget(page1);
    tabproducts->setObjectName(QStringLiteral("tabproducts"));
    auto productgrid = [&](const char *name, kit::DataSet *ds) {
        auto *g = new kit::DbGrid(tabproducts);
        g->setObjectName(L(name));
        std::vector<kit::GridColumn> columns;
        for (const char *field : productfields) {
            kit::GridColumn c;
            c.field = L(field);
            columns.push_back(c);
        }
        g->setDataSet(ds, columns);
        g->setEditable(true);
        return g;
    };
    // each product grid over its footer of totals
    auto producttab = [&](kit::DbGrid *g, int kind) {
        auto *page = new QWidget(tabproducts);
        auto *v = new QVBoxLayout(page);
        v->setContentsMargins(0, 0, 0, 0);
        g->setParent(page);
        v->addWidget(g, 1);
        // the grid's rows are read once a showing: the first box (shown
        // first) sums them, the others take their part of its sums
        auto footer = std::make_shared<tdetailfooter>();
        auto sum = [this, kind, footer](double tdetailfooter::*part, bool percent, bool first) {
            return [this, kind, footer, part, percent, first] {
                if (first)
                    *footer = detailfooter(module_->shownproductrows(kind));
                const double x = (*footer).*part;
                return percent ? QString::number(x, 'f', 2) : payrollmoney(x);
            };
        };
        auto name = [kind](const char *base) { return QByteArray(base) + QByteArray::number(kind + 1); };
        static const struct {
            const char *name;
            double tdetailfooter::*part;
            bool percent;
        } boxes[] = {{"wsumtargetqty", &tdetailfooter::targetqty, false},
                     {"wsumrealqty", &tdetailfooter::realqty, false},
                     {"wsumpercentqty", &tdetailfooter::percentqty, true},
                     {"wsumtargetvalue", &tdetailfooter::targetvalue, false},
                     {"wsumrealvalue", &tdetailfooter::realvalue, false},
                     {"wsumpercentvalue", &tdetailfooter::percentvalue, true},
                     {"wsumprofit", &tdetailfooter::profit, false},
                     {"wsumcommission", &tdetailfooter::commission, false}};
        std::vector<tdoctotal> totals;
        for (const auto &b : boxes) {
            footernames_.push_back(name(b.name));
            totals.push_back({footernames_.back().constData(), sum(b.part, b.percent, totals.empty())});
        }
        v->addWidget(totalsbar(page, std::move(totals)));
        tabproducts->addTab(page, QString());
    };
    gridproduct1 = productgrid("gridproduct1", m.sqldetail1);
    producttab(gridproduct1, 0);
    if (side_.salesside) {
        gridproduct2 = productgrid("gridproduct2", m.sqldetail2);
        producttab(gridproduct2, 1);
    }
    page1->addWidget(tabproducts);
    ttabwidget1->addTab(page1, QString());

    auto *page2 = new QWidget;
    page2->setObjectName(QStringLiteral("ttabpage2"));
    auto *p2 = new QGridLayout(page2);
    auto label = [this, page2](const char *name, const char *key) { return textlabel(page2, name, key); };
    auto *formula = new QWidget(page2);
    auto *fh = new QHBoxLayout(formula);
    fh->setContentsMargins(0, 0, 0, 0);
    fh->setSpacing(1);
    wexpression = headereditor<kit::DbMemo>(formula, "wexpression", L("formula"));
    wexpression->setMaximumHeight(60);
    btnexpression = new QToolButton(formula);
    btnexpression->setObjectName(QStringLiteral("btnexpression"));
    btnexpression->setText(QStringLiteral("..."));
    btnexpression->setFocusPolicy(Qt::NoFocus);
    fh->addWidget(wexpression, 1);
    fh->addWidget(btnexpression, 0, Qt::AlignTop);
    wref = headereditor<kit::DbLineEdit>(page2, "wref", L("refid"));
    wdate = headereditor<kit::DbDateEdit>(page2, "wdate", L("postdate"));
    wtime = headereditor<kit::DbLineEdit>(page2, "wtime", L("posttime"));
    wsalarytype = headereditor<kit::DbLookupCombo>(page2, "wsalarytype", L("salaryid"));
    wsalarytype->setLookup(lbsalarytype_, L("id"), L("name"));
    int r = 0;
    p2->addWidget(label("lblexpression", side_.salesside ? "str_formuladesc" : "str_formuladesc1"), r, 0, 1, 4);
    ++r;
    p2->addWidget(formula, r++, 0, 1, 4);
    p2->addWidget(label("lblref", "lbl_transid"), r, 0);
    p2->addWidget(wref, r, 1);
    p2->addWidget(label("lblsalarytype", "lbl_listofsalaries"), r, 2);
    p2->addWidget(wsalarytype, r++, 3);
    p2->addWidget(label("lbldate", "lbl_date"), r, 0);
    p2->addWidget(wdate, r, 1);
    p2->addWidget(label("lbltime", "lbl_time"), r, 2);
    p2->addWidget(wtime, r++, 3);
    p2->addWidget(label("wdescription2", side_.salesside ? "str_groupidlink" : "str_groupidlink1"), r++, 0, 1, 4);
    auto *buttons = new QWidget(page2);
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
    p2->addWidget(buttons, r++, 0, 1, 4);
    gridsalaries = grid(page2, "gridsalaries", m.sqlsalaries, {"employeeid", "name", "debit"});
    p2->addWidget(gridsalaries, r++, 0, 1, 4);
    p2->setRowStretch(r - 1, 1);
    p2->setColumnStretch(1, 1);
    p2->setColumnStretch(3, 1);
    auto *footer = totalsbar(page2, {{"wsumpayroll", [this] { return payrollmoney(module_->payrolltotal()); }}});
    p2->addWidget(footer, r++, 0, 1, 4);
    ttabwidget1->addTab(page2, QString());
    body->addWidget(ttabwidget1);
    body->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    tstatfile1->keep(body);
    tstatfile1->keep(page1);
    for (kit::DbGrid *g : {wgridperson, gridproduct1, gridproduct2, gridsalaries, wcustomvar})
        if (g)
            tstatfile1->keep(g);
    setnewfocus({wdate1}, wdate2);

    kit::SqlQuery *h = m.sqlperiod;
    h->AfterScroll = [this](kit::DataSet &) {
        if (!wbuttonsdetail->infind)
            showheader();
    };
    h->AfterCancel = [this](kit::DataSet &) { approvaldone(); };
    connect(h, &kit::DataSet::stateChanged, this, [this] { enablebuttons(); });
    connect(m.sqlsalaries, &kit::DataSet::opened, this, [this] { enablebuttons(); });
    h->AfterOpen = [this](kit::DataSet &ds) {
        if (kit::Field *f = ds.findField(L("todate")))
            f->ondataentered = [this](kit::Field &fl) {
                if (module_->sqlperiod->editing())
                    module_->sqlperiod->fieldByName(L("postdate"))->setValue(fl.value());
            };
        // only accepted payments count only paid sales, which pay the products
        // only in proportion
        if (kit::Field *f = ds.findField(L("onlyacceptedpaid")))
            f->onchange = [this](kit::Field &fl) {
                if (fl.asBoolean() && module_->sqlperiod->editing())
                    module_->sqlperiod->fieldByName(L("onlypaidsales"))->setValue(true);
            };
        if (kit::Field *f = ds.findField(L("onlypaidsales")))
            f->onchange = [this](kit::Field &fl) {
                if (fl.asBoolean() && module_->sqlperiod->editing())
                    module_->sqlperiod->fieldByName(L("onlyproductpaid"))->setValue(true);
            };
    };
    m.sqlrecords->AfterScroll = [this](kit::DataSet &) {
        module_->showperson();
        makereadonly(readonly());
    };
    m.sqlrecords->AfterOpen = [this](kit::DataSet &) { showtotals(); };
    for (kit::SqlQuery *d : {m.sqldetail1, m.sqldetail2}) {
        connect(d, &kit::DataSet::opened, this, [this] { showtotals(); });
        connect(d, &kit::DataSet::fieldValueChanged, this, [this](kit::Field *f) {
            showtotals();
            if (f && f->name() == QLatin1String("salestargetvalue"))
                wsumtargetvalue1_onchange();
        });
    }
    m.sqlcustomvariable->AfterAutoApply = [this](kit::DataSet &) { module_->declarecustomvariables(); };
    connect(btnprocess, &QPushButton::clicked, this, &tprocesscommissionfo::btnprocess_onexecute);
    connect(btnpost, &QPushButton::clicked, this, &tprocesscommissionfo::btnpost_onexecute);
    connect(btncancel, &QPushButton::clicked, this, &tprocesscommissionfo::btncancelpost_onexecute);
    connect(btnsavepayroll, &QPushButton::clicked, this, &tprocesscommissionfo::btnsavepayroll_onexecute);
    connect(btnexpression, &QToolButton::clicked, this, &tprocesscommissionfo::wexpression_onexecute);
    connect(btngroups, &QToolButton::clicked, this, &tprocesscommissionfo::wgroups_onexecute);

    buildreports({{"dsPeriod", h},
                  {side_.recordsname, m.sqlrecords},
                  {side_.salesside ? "dsSalesmanRecordDetail" : "dsservicedoerRecordDetail", m.sqldetailall},
                  {side_.personname, m.sqlperson},
                  {"dsDivision", m.sqldivision},
                  {"dsEmployee", m.sqlemployee},
                  {"dSalaries", m.sqlsalaries},
                  {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr}});
    TKelvo1 = report(0);
    enablebuttons();
}

void tprocesscommissionfo::updatelang()
{
    tdocframefo::updatelang();
    if (!btnpost)
        return;
    btnprocess->setText(getlabel(L("lbl_calccommission")));
    btnpost->setText(getlabel(L("lbl_payrollprocess")));
    btnsavepayroll->setText(getlabel(L("lbl_payrollsave")));
    btncancel->setText(getlabel(L("lbl_payrollcancel")));
    ttabwidget1->setTabText(0, getlabel(L("lbl_calccommission")));
    ttabwidget1->setTabText(1, getlabel(L("lbl_commtopayroll")));
    tabproducts->setTabText(0, getlabel(L("lbl_salescurrent")));
    if (gridproduct2)
        tabproducts->setTabText(1, getlabel(L("lbl_salesar")));
    const std::vector<const char *> people =
        side_.salesside
            ? std::vector<const char *>{"str_salesmanid",
                                        "str_salesmanname",
                                        "str_address",
                                        "str_salestarget",
                                        "str_salesreal",
                                        "str_achievement",
                                        "str_profit",
                                        "str_paid",
                                        "str_acceptedpayment",
                                        "str_accreceivable",
                                        "str_productcommission",
                                        "str_transcommission",
                                        "str_receivablecommission",
                                        "str_commissiontotal",
                                        "str_paidcommission"}
            : std::vector<const char *>{"str_servicedoerid",  "str_servicedoername",   "str_address",
                                        "str_salestarget",    "str_salesreal",         "str_achievement",
                                        "str_profit",         "str_productcommission", "str_transcommission",
                                        "str_commissiontotal"};
    int c = 0;
    for (const char *key : people)
        wgridperson->setColumnHeader(c++, getstr(L(key)));
    for (kit::DbGrid *g : {gridproduct1, gridproduct2}) {
        if (!g)
            continue;
        c = 0;
        for (const char *key : {"str_productid", "str_productname", "str_unit", "str_target", "str_actual", "%",
                                "str_target", "str_actual", "%", "str_profit", "str_commision"})
            g->setColumnHeader(c++, key[0] == '%' ? QStringLiteral("%") : getstr(L(key)));
        g->setColumnBands({{getstr(L("str_product")), 0, 3},
                           {getstr(L("str_quantity")), 3, 3},
                           {getstr(L("str_value")), 6, 3},
                           {getstr(L("str_commission")), 9, 2}});
    }
    c = 0;
    for (const char *key : {"str_varname", "str_varvalue", "str_description"})
        wcustomvar->setColumnHeader(c++, getstr(L(key)));
    c = 0;
    for (const char *key : {"str_employeeid", "str_employeename", "str_commision"})
        gridsalaries->setColumnHeader(c++, getstr(L(key)));
}

void tprocesscommissionfo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (btngroups)
        btngroups->setEnabled(!readonly);
    if (btnexpression)
        btnexpression->setEnabled(!readonly);
    for (kit::DbCheckBox *c : switches_)
        c->setEnabled(!readonly);
    if (wid) {
        for (QLineEdit *e : {static_cast<QLineEdit *>(wid), static_cast<QLineEdit *>(wref)}) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
    }
    if (module_) {
        // the targets take typing while the period is edited; the
        // receivable rows' targets at any time
        typeable(module_->sqlrecords, {"salestarget"}, !readonly);
        typeable(module_->sqldetail1, {"salestargetqty", "salestargetvalue"}, !readonly);
        typeable(module_->sqldetail2, {"salestargetqty", "salestargetvalue"}, true);
        typeable(module_->sqlcustomvariable, {"varvalue", "description"}, true);
    }
    enablebuttons();
}

void tprocesscommissionfo::enablebuttons()
{
    if (!btnpost)
        return;
    const bool editing = module_->sqlperiod->editing();
    btnpost->setEnabled(editing);
    btnprocess->setEnabled(editing);
    const bool rows = module_->sqlsalaries->active() && !module_->sqlsalaries->isEmpty();
    btnsavepayroll->setEnabled(rows);
    btncancel->setEnabled(rows || posted(module_->sqlperiod));
}

void tprocesscommissionfo::tell()
{
    const QString t = saveerror();
    if (!t.isEmpty())
        message(t);
}

void tprocesscommissionfo::refreshall()
{
    showtotals();
    enablebuttons();
}

void tprocesscommissionfo::showheader()
{
    module_->showdetail();
    wcurrency_onchange();
    makereadonly(readonly());
    refreshall();
}

void tprocesscommissionfo::documentstarted()
{
    if (module_->result().key() == QLatin1String("str_division") && module_->sqldivision->active() &&
        !module_->sqldivision->isEmpty()) {
        // the user's division is no single one: the period's division is picked
        QStringList ids;
        for (module_->sqldivision->first(); !module_->sqldivision->eof(); module_->sqldivision->next())
            ids << text(module_->sqldivision, "id");
        bool ok = false;
        const QString picked = QInputDialog::getItem(this, getcaption(L("cap_confirmation")),
                                                     getlabel(L("lbl_division")), ids, 0, false, &ok);
        if (ok)
            module_->newperiod(picked);
    }
    if (!module_->result().ok()) {
        tell();
        makereadonly(true);
        if (module_->sqlperiod->editing())
            module_->sqlperiod->cancel();
    }
    lbdivision_->load();
    refreshall();
}

void tprocesscommissionfo::editstarted()
{
    makereadonly(false);
    refreshall();
}

void tprocesscommissionfo::cancelled() { refreshall(); }

void tprocesscommissionfo::aftersave()
{
    makereadonly(true);
    showheader();
}

void tprocesscommissionfo::beforeeditrecord(tqvdbbutton &bar)
{
    if (posted(module_->sqlperiod)) {
        message(getstr(L("str_confirmeditcomm")));
        bar.abortaction = true;
        return;
    }
    tdocframefo::beforeeditrecord(bar);
}

void tprocesscommissionfo::recordbeforedelete(tqvdbbutton &bar)
{
    bar.abortaction = true;
    kit::DataSet *h = module_->sqlperiod;
    if (!h->active() || h->isEmpty())
        return;
    if (!needright(module_->deleteright(), module_->documentid()))
        return;
    const bool ok = module_->deletedocument({});
    approvaldone();
    if (!ok) {
        if (!module_->result().ok()) // answered No: nothing to tell
            tell();
        return;
    }
    documentdeleted();
}

void tprocesscommissionfo::btnprocess_onexecute()
{
    if (!module_->sqlperiod->editing())
        return;
    const bool ok = module_->calculate();
    wbuttonsdetail->doresumeedit();
    if (!ok)
        tell();
    makereadonly(readonly());
    refreshall();
}

void tprocesscommissionfo::btnpost_onexecute()
{
    if (!module_->sqlperiod->editing())
        return;
    const bool ok = module_->prepare();
    wbuttonsdetail->doresumeedit();
    if (!ok)
        tell();
    makereadonly(readonly());
    refreshall();
}

void tprocesscommissionfo::btnsavepayroll_onexecute()
{
    if (!module_->savetopayroll()) {
        tell();
        return;
    }
    makereadonly(true);
    showheader();
}

void tprocesscommissionfo::btncancelpost_onexecute()
{
    if (frmoptionsfo && frmoptionsfo->wconfirmcancel && frmoptionsfo->wconfirmcancel->isChecked() && !confirmcancel())
        return;
    if (!module_->takeback()) {
        tell();
        return;
    }
    makereadonly(true);
    showheader();
}

void tprocesscommissionfo::wcurrency_onchange()
{
    const QString currency = text(module_->sqlperiod, "currtrans");
    const QString company =
        frmoptionsfo ? frmoptionsfo->companyvalue(QStringLiteral("defcurrency")).toString() : QString();
    const bool other = !currency.isEmpty() && currency != company;
    for (QWidget *w : std::initializer_list<QWidget *>{wrateused, wratedefault, lblrateused, lblrateequal})
        w->setVisible(other);
    lblrateused->setText(company);
    kit::DataSet *c = module_->sqlcurrency;
    if (c->active() && c->locate(L("id"), currency))
        wrateused->setText(text(c, "rate"));
    convertcurrency();
}

void tprocesscommissionfo::convertcurrency()
{
    const double used = wrateused->text().toDouble(), def = wratedefault->text().toDouble();
    module_->ratefactorused = def > 0 ? used / def : 1;
}

void tprocesscommissionfo::wsumtargetvalue1_onchange()
{
    if (module_->takeproducttargets())
        showtotals();
}

void tprocesscommissionfo::wexpression_onexecute()
{
    if (wexpression->isReadOnly())
        return;
    rules::tkelvoevaldialog dialog;
    dialog.setevaluator(module_->payrollevaluator());
    dialog.setexpression(wexpression->toPlainText());
    if (dialog.execute(this) && module_->sqlperiod->editing())
        module_->sqlperiod->fieldByName(L("formula"))->setValue(dialog.expression());
}

void tprocesscommissionfo::wgroups_onexecute()
{
    if (!module_->sqlperiod->editing())
        return;
    tfrmselectcommonfo *d = frmselectcommonfo();
    d->kind = L(side_.groupkind);
    d->allowedids = QString();
    d->editable = true;
    d->wselected->setText(text(module_->sqlperiod, "groups"));
    if (!d->showmodal())
        return;
    module_->sqlperiod->fieldByName(L("groups"))->setValue(d->wselected->text());
}

bool tprocesscommissionfo::beforeprint(kelvo::TKelvo &report)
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
    var("Division", wdivision->currentText());
    var("Currency", wcurrency->currentText());
    var("Reference", text(h, "refid"));
    // every person's product rows of the period
    kit::SqlQuery *d = module_->sqldetailall;
    d->close();
    d->setParam(L("pperiod"), h->fieldByName(L("id"))->asLargeInt());
    d->open();
    return true;
}
