/*
 * Runs the commission periods for salesmen or for service doers, one window for both, with side_
 * choosing the switches, grids, labels and report sources. The first page holds the calculation,
 * with people above their product rows; the second prepares the result for the payroll. Data moves
 * from an edited period through calculate() to the people and product queries, through prepare()
 * to the salary rows, and then through savetopayroll() or back through takeback(). The module does
 * this work and keeps its outcome in result(), which the window tells when a step fails. After a
 * step the editing rights and buttons are set again from the state of the queries.
 */
#include "payroll/frmprocesscommission.h"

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

#include <set>
#include <string>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// An unsaved first row can be read too, because an empty set is accepted while it is being edited.
// Null, closed or missing sources give an empty string.
QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

// A closed or empty list and a missing field count as not posted. Editing is refused on this
// answer and the cancel button is enabled by it.
bool posted(kit::DataSet *ds)
{
    kit::Field *f = ds && ds->active() && !ds->isEmpty() ? ds->findField(L("posted")) : nullptr;
    return f && f->asBoolean();
}

// A grid column of `field`: the figures are numbers, typed as numbers.
kit::GridColumn column(const char *field)
{
    // A field missing from this set is treated as a number, so "defunit" stays text while "profit"
    // becomes Real. A new text column has to be entered here as well.
    static const std::set<std::string> texts{"salesmanid", "servicedoerid", "name",    "address",    "productid",
                                             "defunit",    "varname",       "description", "employeeid"};
    kit::GridColumn c;
    c.field = L(field);
    if (!texts.count(field))
        c.kind = kit::GridColumnKind::Real;
    return c;
}

// The grid comes back closed to typing; a caller that wants typing turns it on afterwards, and
// typeable() then settles which cells accept it.
kit::DbGrid *grid(QWidget *parent, const char *name, kit::DataSet *ds, std::initializer_list<const char *> fields)
{
    auto *g = new kit::DbGrid(parent);
    g->setObjectName(L(name));
    std::vector<kit::GridColumn> columns;
    for (const char *field : fields)
        columns.push_back(column(field));
    g->setDataSet(ds, columns);
    g->setEditable(false);
    return g;
}

// Only the named columns of a grid's rows take typing, and those only
// while `open`.
void typeable(kit::DataSet *ds, std::initializer_list<const char *> fields, bool open)
{
    // The flags are set on the fields of an open query, so a closed one is passed over and the
    // call has to be repeated once it is open.
    if (!ds->active())
        return;
    for (kit::Field *f : ds->fields()) {
        bool listed = false;
        for (const char *n : fields)
            listed = listed || f->name() == L(n);
        // Fields that are not named are locked too. With "salestarget" named and open true,
        // salestarget takes typing and profit does not; with open false both are locked.
        f->setReadOnly(!(listed && open));
    }
}

// The order is relied on by updatelang(), which gives headers by position and bands of 3, 3, 3 and
// 2 columns, eleven together. Moving or adding a field here means changing the headers and bands
// there.
const char *const productfields[] = {"productid",    "name",       "defunit",          "salestargetqty",
                                     "salesrealqty", "percentqty", "salestargetvalue", "salesrealvalue",
                                     "percentvalue", "profit",     "commission"};

} // namespace

tprocesscommissionfo::tprocesscommissionfo(const tcommissiontables &side, QWidget *parent)
    : tpayperiodframefo(side.groupkind, parent), side_(side)
{
    module_ = std::make_unique<tcommissionmodule>(side, connection(), transaction(), doccontext(false), this);
    // The options window may not exist; the module then gets neither a rule evaluator nor the
    // summaries from here. With it, the evaluator is that of the window's own side.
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
        // The lists must be open before the lookups load from them, and the periods are read last
        // so that their ids find names to show.
        module_->openlists();
        loadlookups();
        wbuttonsdetail->doopenrecordset();
    }
}

// The kept splitters and grids are destroyed later, by the base destructor, so their state is
// written while they are still there.
tprocesscommissionfo::~tprocesscommissionfo() { tstatfile1->writeBeforeDestroy(); }

// Builds the upper half of the window and returns it for the splitter. The editors are bound to
// the period query before that is opened.
QWidget *tprocesscommissionfo::buildheader(QWidget *parent)
{
    tcommissionmodule &m = *module_;
    auto *head = new QWidget(parent);
    head->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(head);
    g->setContentsMargins(4, 4, 4, 4);
    auto label = [this, head](const char *name, const char *key) { return textlabel(head, name, key); };
    makelookups(m.sqldivision, m.sqlcurrency, m.sqlsalarytype);
    makeperiodeditors(head);
    auto check = [this, head](const char *name, const char *field) {
        auto *c = new kit::DbCheckBox(head);
        c->setObjectName(L(name));
        c->setField(module_->header(), L(field));
        // Boxes entered in switches_ are enabled and disabled by makereadonly(). wposted is left
        // out because it just shows a state and must stay disabled during an edit. The std::string
        // makes this a comparison of the characters and not of pointers.
        if (std::string(name) != "wposted")
            switches_.push_back(c);
        return c;
    };
    wposted = check("wposted", "posted");
    wposted->setEnabled(false);
    wproductdisc = check("wproductdisc", "minproductdisc");
    wreturn = check("wreturn", "minsalesretur");
    wacum = check("wacum", "accumrules");
    // These boxes exist for salesmen alone. For service doers their pointers stay null, which the
    // placing loop below counts on to leave them out together with their labels.
    if (side_.salesside) {
        wsalesdisc = check("wsalesdisc", "mintransdisc");
        wpaid = check("wpaid", "onlypaidsales");
        wproductpaid = check("wproductpaid", "onlyproductpaid");
        wacceptpayment = check("wacceptpayment", "onlyacceptedpaid");
        wreceivable = check("wreceivable", "includereceivable");
        wonlynotlate = check("wonlynotlate", "notlatereceivables");
        wonlypaidfull = check("wonlypaidfull", "onlypaidinfull");
    }
    QWidget *groups = makegroups(head);

    int r = 0;
    placeperiod(g, head, r);
    g->addWidget(makerates(head), r++, 3);
    // textChanged, unlike textEdited, is also emitted when code fills the box, so a rate that was
    // not typed reaches the factor as well.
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
        // Four boxes to a row: the ten of the sales side fill rows of 4, 4 and 2, the three of the
        // other side share one row.
        if (++col == 4) {
            col = 0;
            ++r;
        }
    }
    // Steps past a row left partly filled. After a full row col is 0 and r has already moved on,
    // so a second step would leave an empty row.
    if (col)
        ++r;
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    wcustomvar = grid(head, "wcustomvar", m.sqlcustomvariable, {"varname", "varvalue", "description"});
    // Opens the grid as a whole; makereadonly() then lets typing into the value and the
    // description, while the variable's name stays locked.
    wcustomvar->setEditable(true);
    wcustomvar->setMaximumHeight(110);
    g->addWidget(label("lblcustomvar", "str_customvar"), r, 0, Qt::AlignTop);
    g->addWidget(wcustomvar, r++, 1, 1, 3);
    btnprocess = new QPushButton(head);
    btnprocess->setObjectName(QStringLiteral("btnprocess"));
    g->addWidget(btnprocess, r++, 0, 1, 1);
    return head;
}

// Makes the widgets of both pages, then hangs the handlers on the queries, and sets the buttons at
// the end, when the widgets that step needs exist. The queries are opened later by the
// constructor, so their first rows already pass through the handlers.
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
    // The columns, fifteen for salesmen and ten for service doers, must keep the order of the
    // header keys in updatelang(), which are matched by position alone.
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
    // Each of the four boxes works the footer out from people() for itself, so unlike the product
    // footers below they do not depend on the order in which they are shown.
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
        for (const char *field : productfields)
            columns.push_back(column(field));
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
        // The functions outlive this call, so the tab's boxes hold their common sums through a
        // shared pointer; a reference to a local would be left dangling. Each tab has sums of its
        // own, and a box other than the first shows what the first last read.
        auto sum = [this, kind, footer](double tdetailfooter::*part, bool percent, bool first) {
            return [this, kind, footer, part, percent, first] {
                if (first)
                    *footer = detailfooter(module_->shownproductrows(kind));
                const double x = (*footer).*part;
                return percent ? QString::number(x, 'f', 2) : payrollmoney(x);
            };
        };
        // Makes the names differ between the tabs: kind 0 gives "wsumtargetqty1", kind 1
        // "wsumtargetqty2".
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
            // The name is handed on as a plain character pointer, so its bytes are kept in a
            // member that outlives this call and not in a temporary.
            footernames_.push_back(name(b.name));
            // totals is still empty for the first box alone, so that one gets the task of reading
            // the rows. The rule follows the order of the table above, whichever entry stands at
            // its head.
            totals.push_back({footernames_.back().constData(), sum(b.part, b.percent, totals.empty())});
        }
        v->addWidget(totalsbar(page, std::move(totals)));
        tabproducts->addTab(page, QString());
    };
    gridproduct1 = productgrid("gridproduct1", m.sqldetail1);
    producttab(gridproduct1, 0);
    // Service doers have no second product tab; gridproduct2 stays null for them and is tested
    // wherever both grids are gone through.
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
    // Has to come before the height is set, as wexpression is reached through a member this call
    // fills.
    QWidget *formula = makeformula(page2);
    wexpression->setMaximumHeight(60);
    makepostingeditors(page2);
    int r = 0;
    p2->addWidget(label("lblexpression", side_.salesside ? "str_formuladesc" : "str_formuladesc1"), r, 0, 1, 4);
    ++r;
    p2->addWidget(formula, r++, 0, 1, 4);
    placeposting(p2, page2, r);
    p2->addWidget(label("wdescription2", side_.salesside ? "str_groupidlink" : "str_groupidlink1"), r++, 0, 1, 4);
    p2->addWidget(makepayrollbuttons(page2), r++, 0, 1, 4);
    makesalariesgrid(page2, m.sqlsalaries);
    p2->addWidget(gridsalaries, r++, 0, 1, 4);
    // r has already moved past the salaries grid, so r - 1 is the grid's row, which takes the
    // spare height.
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
        if (g) {
            tstatfile1->keep(g);
            // a target or a variable's value typed wrong is refused with a word
            saycellrefusals(g);
        }
    setnewfocus({wdate1}, wdate2);

    kit::SqlQuery *h = m.sqlperiod;
    bindperiod(h, m.sqlsalaries, [this](kit::DataSet &ds) {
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
    });
    // Moving to another person changes the product rows shown, and the typing rights lie on the
    // fields of those queries, so they are laid on again in the present mode.
    m.sqlrecords->AfterScroll = [this](kit::DataSet &) {
        module_->showperson();
        makereadonly(readonly());
    };
    m.sqlrecords->AfterOpen = [this](kit::DataSet &) { showtotals(); };
    for (kit::SqlQuery *d : {m.sqldetail1, m.sqldetail2}) {
        connect(d, &kit::DataSet::opened, this, [this] { showtotals(); });
        // A typed quantity target just repaints the footers; a value target is also offered to the
        // module, which may carry it further.
        connect(d, &kit::DataSet::fieldValueChanged, this, [this](kit::Field *f) {
            showtotals();
            if (f && f->name() == QLatin1String("salestargetvalue"))
                wsumtargetvalue1_onchange();
        });
    }
    // Runs after a changed variable has been written, so the module's declared variables follow
    // the stored ones.
    m.sqlcustomvariable->AfterAutoApply = [this](kit::DataSet &) { module_->declarecustomvariables(); };
    connect(btnprocess, &QPushButton::clicked, this, &tprocesscommissionfo::btnprocess_onexecute);

    // The records, detail and person sources take their names from the side, so a report finds the
    // names meant for it. The company source is null without the options window.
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
    tpayperiodframefo::updatelang();
    // btnpost is null until build() has run, and the widgets below would be missing too; until
    // then just the frame's own texts are set.
    if (!btnpost)
        return;
    btnprocess->setText(getlabel(L("lbl_calccommission")));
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
        // Counting starts again for the second grid; otherwise its headers would be set on columns
        // from 11 on.
        c = 0;
        // A percent sign is shown as it stands; the other keys are looked up in the language
        // texts.
        for (const char *key : {"str_productid", "str_productname", "str_unit", "str_target", "str_actual", "%",
                                "str_target", "str_actual", "%", "str_profit", "str_commision"})
            g->setColumnHeader(c++, key[0] == '%' ? QStringLiteral("%") : getstr(L(key)));
        // Each band gives its title, first column and number of columns: 0 to 2, 3 to 5, 6 to 8,
        // and 9 to 10.
        g->setColumnBands({{getstr(L("str_product")), 0, 3},
                           {getstr(L("str_quantity")), 3, 3},
                           {getstr(L("str_value")), 6, 3},
                           {getstr(L("str_commission")), 9, 2}});
    }
    c = 0;
    for (const char *key : {"str_varname", "str_varvalue", "str_description"})
        wcustomvar->setColumnHeader(c++, getstr(L(key)));
}

// Sets the editing state of switches, cells and buttons in one place. It is also called without a
// change of mode, as makereadonly(readonly()), to lay the rights on queries that have been read
// again.
void tprocesscommissionfo::makereadonly(bool readonly)
{
    tpayperiodframefo::makereadonly(readonly);
    for (kit::DbCheckBox *c : switches_)
        c->setEnabled(!readonly);
    // One test serves both boxes, so wid and wref have to be made together.
    if (wid) {
        wid->setFocusPolicy(Qt::NoFocus);
        wref->setFocusPolicy(Qt::NoFocus);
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

// Calculating and preparing need the period in edit. Saving to the payroll needs salary rows, and
// cancelling needs rows or a posted period: posted with no rows leaves saving off and cancelling
// on.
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

void tprocesscommissionfo::refreshall()
{
    showtotals();
    enablebuttons();
}

void tprocesscommissionfo::showheader()
{
    // Goes first, since the steps after it work on the rows it shows: the currency gives the rate
    // factor, and the rights and totals belong to the queries now open.
    module_->showdetail();
    wcurrency_onchange();
    makereadonly(readonly());
    refreshall();
}

void tprocesscommissionfo::documentstarted()
{
    // This key is how the module says that it could not settle on a division by itself. The user
    // picks one from the list and the period is started a second time with it. With no divisions
    // to offer, the refusal stands and is told below.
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
    // Looks at the outcome after the possible second start. A dismissed question leaves the first
    // refusal in place, so it ends here as well: the refusal is told, the editors are locked and a
    // period still in edit is cancelled.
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

// A posted period is refused with a message and the bar's action is stopped; others go on to the
// frame's own checks.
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
    // Set at once and left so on every path, because the bar must not delete the row itself: the
    // deletion is the module's, and documentdeleted() follows just when that succeeded.
    bar.abortaction = true;
    kit::DataSet *h = module_->sqlperiod;
    if (!h->active() || h->isEmpty())
        return;
    if (!needright(module_->deleteright(), module_->documentid()))
        return;
    const bool ok = module_->deletedocument({});
    // Called after success and failure alike, before the outcome is looked at, so an approval does
    // not outlast this attempt.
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
    // The bar takes up the edit again after a failed calculation too. It must come before
    // makereadonly(), which lays the rights on according to the mode readonly() then gives. The
    // module's own resumeedit is off, so the window has to see to this.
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
    // Follows the same course as the calculation, with the edit taken up before a refusal is told.
    // The refresh at the end enables saving to the payroll if the salary query now has rows.
    const bool ok = module_->prepare();
    wbuttonsdetail->doresumeedit();
    if (!ok)
        tell();
    makereadonly(readonly());
    refreshall();
}

void tprocesscommissionfo::btnsavepayroll_onexecute() { afterstep(module_->savetopayroll()); }

// Nothing is taken back unless the user confirms; the outcome then goes the same way as that of
// saving.
void tprocesscommissionfo::btncancelpost_onexecute()
{
    if (confirmedcancel())
        afterstep(module_->takeback());
}

void tprocesscommissionfo::wcurrency_onchange()
{
    showcurrency(module_->sqlcurrency, wrateused);
    // Called outright as well, because a currency with the same rate leaves the box's text
    // unchanged and emits no textChanged.
    convertcurrency();
}

void tprocesscommissionfo::convertcurrency()
{
    const double used = wrateused->text().toDouble(), def = wratedefault->text().toDouble();
    // A used rate of 15000 over a default of 10000 gives 1.5. Empty or unreadable text counts as
    // 0: as the default rate it gives a factor of 1 and so avoids a division by zero, as the used
    // rate over a valid default it gives 0.
    module_->ratefactorused = def > 0 ? used / def : 1;
}

void tprocesscommissionfo::wsumtargetvalue1_onchange()
{
    // The totals are shown again just when the module reports that it took the targets over.
    if (module_->takeproducttargets())
        showtotals();
}

void tprocesscommissionfo::wexpression_onexecute() { editformula(module_->payrollevaluator(), nullptr); }

bool tprocesscommissionfo::beforeprint(kelvo::TKelvo &report)
{
    kit::SqlQuery *h = module_->sqlperiod;
    // Without the period's variables the printing is called off before the detail is read.
    if (!periodvariables(report, wdivision->currentText(), wcurrency->currentText()))
        return false;
    // every person's product rows of the period
    kit::SqlQuery *d = module_->sqldetailall;
    // A query left open by an earlier print would still hold that period's rows, so it is closed,
    // given the present period's id and opened again.
    d->close();
    d->setParam(L("pperiod"), h->fieldByName(L("id"))->asLargeInt());
    d->open();
    return true;
}
