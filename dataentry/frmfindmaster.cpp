/*
 * Builds and runs the search dialogs for master data such as products, customers and accounts,
 * from one dialog class and a table of kinds. masterfinder hands out a shared instance for a kind;
 * its findmaster searches, shows the dialog modally and gives back the chosen id. A search gathers
 * widgets, switches and user rights into a request, which the SQL builders turn into a text plus
 * parameters for openlist. The customer kind adds a group filter and a guide tab, the product kind
 * a column chooser. Because instances outlive a call, findmaster reuses the earlier list unless
 * rights or switches have changed.
 */
#include "dataentry/frmfindmaster.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/menurights.h"
#include "dataentry/engine/idlist.h"
#include "dataentry/qvgridtools.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlquery.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <map>
#include <memory>

namespace {

using K = tmasterfind;

// The shared column and item lists must stay above kkinds: objects in one source file are
// initialised in order of definition, and kkinds copies these while it is built.
const std::vector<tfindgridcolumn> kpersoncolumns = {
    {"id", "str_id"}, {"name", "str_name"}, {"address", "str_address"}};
const std::vector<tmasterfinderkind::searchitem> kpersonitems = {
    {"str_id", "id"}, {"str_name", "name"}, {"str_address", "address"}};
const std::vector<tfindgridcolumn> knamecolumns = {{"id", "str_id"}, {"name", "str_name"}};
const std::vector<tmasterfinderkind::searchitem> knameitems = {{"str_id", "id"}, {"str_name", "name"}};

// The product entry has no base query because productsql assembles its text. Factories, brands and
// authors have no group column and no right, so their lists get no group condition. A search
// item's column goes into the SQL as it stands, which is why the product items carry a table
// prefix: id and name occur in several of the joined tables. The names in a column list must match
// the names or aliases the query returns.
const std::vector<tmasterfinderkind> kkinds = {
    {K::product, "tfrmfindproductfo", "frmfindproduct", "cap_findproduct", "product", nullptr, "productgroup",
     "008001", false,
     {{"str_id", "product.id"},
      {"str_name", "product.name"},
      {"str_group", "productgroup.name"},
      {"str_brand", "productbrand.name"},
      {"str_factory", "factories.name"},
      {"str_supplier", "supplier.name"},
      {"str_description", "product.description"},
      {"str_aliasid", "product.aliasid"}},
     {{"id", "str_id"},
      {"aliasid", "str_aliasid"},
      {"name", "str_name"},
      {"defunit", "str_unit"},
      {"salesprice1", "str_salesprice", true, " 1"},
      {"salesprice2", "str_salesprice", true, " 2"},
      {"salesprice3", "str_salesprice", true, " 3"},
      {"salesprice4", "str_salesprice", true, " 4"},
      {"salesprice5", "str_salesprice", true, " 5"},
      {"salesprice6", "str_salesprice", true, " 6"},
      {"salesprice7", "str_salesprice", true, " 7"},
      {"salesdisc", "str_discount", true},
      {"costprice", "str_costprice", true},
      {"netpurchase", "str_purchasenet"},
      {"prodcategory", "str_category"},
      {"description", "str_description"},
      {"prodgroup", "str_group"},
      {"prodbrand", "str_brand"},
      {"taxname", "str_taxtype"},
      {"suppliername", "str_supplier"},
      {"factoryname", "str_factory"},
      {"authorname", "str_author"}}},
    {K::customer, "tfrmfindcustomerfo", "frmfindcustomer", "cap_findcustomer", "customer",
     "select id,name,address from customer where isactive=1", "customergroup", "023001", false, kpersonitems,
     kpersoncolumns},
    {K::supplier, "tfrmfindsupplierfo", "frmfindsupplier", "cap_findsupplier", "supplier",
     "select id,name,address from supplier where isactive=1", "suppliergroup", "022001", false, kpersonitems,
     kpersoncolumns},
    {K::salesman, "tfrmfindsalesmanfo", "frmfindsalesman", "cap_findsalesman", "salesman",
     "select id,name,address from salesman where isactive=1", "salesmangroup", "027001", false, kpersonitems,
     kpersoncolumns},
    {K::servicedoer, "tfrmfindservicedoerfo", "frmfindservicedoer", "cap_findservicedoer", "servicedoer",
     "select id,name,address from servicedoer where isactive=1", "servicedoergroup", "026001", false,
     kpersonitems, kpersoncolumns},
    {K::employee, "tfrmfindemployeefo", "frmfindemployee", "cap_findemployee", "employee",
     "select id,name,address from employee where isactive=1", "employeegroup", "024001", false, kpersonitems,
     kpersoncolumns},
    {K::account, "tfrmfindaccountfo", "frmfindaccount", "cap_findaccount", "account", "select id,name from account",
     "accountgroup", "100023", true, {{"str_account", "id"}, {"str_accountname", "name"}},
     {{"id", "str_account"}, {"name", "str_accountname"}}},
    {K::factory, "tfrmfindfactoryfo", "frmfindfactory", "cap_findfactory", "factory", "select id,name from factories",
     nullptr, nullptr, false, knameitems, knamecolumns},
    {K::brand, "tfrmfindbrandfo", "frmfindbrand", "cap_findproductbrand", "productbrand",
     "select id,name from productbrand", nullptr, nullptr, false, knameitems, knamecolumns},
    {K::author, "tfrmfindauthorfo", "frmfindauthor", "cap_findauthor", "author", "select id,name from authors",
     nullptr, nullptr, false, knameitems, knamecolumns},
};

// Ends in a comma because productsql goes on with the cost columns, the category and the joined
// names before it adds the source.
const char *const kproductselect =
    "SELECT product.id,product.aliasid,product.name,product.defunit,product.salesprice1,product.salesprice2,"
    "product.salesprice3,product.salesprice4,product.salesprice5,product.salesprice6,product.salesprice7,"
    "product.salesdisc,";
// Left joins keep a product in the list when it has no supplier, brand, tax type, author, factory
// or group; the joined name is then null.
const char *const kproductfrom = "FROM ((((((product LEFT JOIN supplier ON product.supplier=supplier.id) "
                                 "LEFT JOIN productbrand ON product.brand=productbrand.id) "
                                 "LEFT JOIN taxes ON product.taxtype=taxes.id) "
                                 "LEFT JOIN authors ON product.author=authors.id) "
                                 "LEFT JOIN factories ON product.factory=factories.id) "
                                 "LEFT JOIN productgroup ON product.productgroup=productgroup.id) ";

// The search condition of a request, or empty.
QString searchpart(const tmasterfindrequest &r, const std::vector<tmasterfinderkind::searchitem> &items)
{
    // An empty combo box reports index -1, so the range check covers that case as well as an index
    // past the end. Both give an empty condition, which the callers leave out.
    if (r.findtext.isEmpty() || r.searchitem < 0 || r.searchitem >= static_cast<int>(items.size()))
        return {};
    // Only the column and the options go into the condition; the text itself reaches the query
    // through openlist. For a person list, index 1 picks the column "name".
    return findcondition(QLatin1String(items[static_cast<size_t>(r.searchitem)].column), r.options);
}

// One parameter name serves all the builders here, since none of them puts more than one
// allowed-groups condition into a query. A second such condition in the same query would need a
// name of its own.
const QString kallowed = QStringLiteral("pallowed");

QString productsql(const tmasterfinderkind &k, const tmasterfindrequest &r, QVariantMap &binds)
{
    QString s = QLatin1String(kproductselect);
    // Both forms return costprice and netpurchase, so the grid's columns find their fields either
    // way. Without the right the query selects constants, and the real prices are not fetched at
    // all.
    s += r.costprice ? QStringLiteral("product.costprice,product.netpurchase,")
                     : QStringLiteral("0e16 as costprice,0e16 as netpurchase,");
    // The branches must not be empty, as a CASE without a WHEN is a syntax error; dofind gives up
    // before it gets here in that case. Each branch ends in a space, which separates the last one
    // from END.
    s += QStringLiteral("CASE product.category ") + r.categorycase + QStringLiteral("END AS prodcategory,");
    s += QStringLiteral("product.description,productgroup.name AS prodgroup,productbrand.name AS prodbrand,"
                        "taxes.name AS taxname,supplier.name AS suppliername,factories.name AS factoryname,"
                        "authors.name AS authorname ");
    s += QLatin1String(kproductfrom);
    s += QStringLiteral("WHERE product.isactive");
    // Each switch that is off excludes one category number: 1 for service, 0 for inventory, 2 for
    // package. With only showservice off the text reads "WHERE product.isactive and
    // product.category<>1". With all three on no category condition is added, so a product of any
    // other category is listed too.
    if (!r.showservice)
        s += QStringLiteral(" and product.category<>1");
    if (!r.showinventory)
        s += QStringLiteral(" and product.category<>0");
    if (!r.showpackage)
        s += QStringLiteral(" and product.category<>2");
    if (!r.allowedgroups.isEmpty())
        s += QStringLiteral(" and ") + idlistcondition(QStringLiteral("product.productgroup"), r.allowedgroups, kallowed, binds);
    const QString search = searchpart(r, k.searchitems);
    if (!search.isEmpty())
        s += QStringLiteral(" and ") + search;
    // The table prefix is needed because the joined tables have an id as well.
    s += QStringLiteral(" order by product.id") + findlimit(r.options.limit);
    return s;
}

} // namespace

const std::vector<tmasterfinderkind> &masterfinderkinds()
{
    return kkinds;
}

// The reference points into the constant table, so it stays valid while the program runs. A kind
// without an entry throws, and a new kind therefore needs its row in kkinds before a dialog can be
// made for it.
const tmasterfinderkind &masterfinderkind(tmasterfind kind)
{
    for (const tmasterfinderkind &k : kkinds)
        if (k.kind == kind)
            return k;
    throw std::invalid_argument("unknown finder kind");
}

// Puts the conditions that apply into a list and joins them to the kind's base query. The caller
// must bind "pgroup" itself, as dofind does: the group condition names that parameter, but nothing
// is added to binds for it here.
QString buildmasterfindsql(const tmasterfinderkind &k, const tmasterfindrequest &r,
                           const kit::tmysqlconnection *, QVariantMap &binds)
{
    // Must come before basesql is read, which is null for products.
    if (k.kind == K::product)
        return productsql(k, r, binds);
    QStringList conds;
    if (k.kind == K::customer && !r.group.isEmpty())
        conds << QStringLiteral("customergroup=:pgroup");
    if (k.groupcolumn && !r.allowedgroups.isEmpty())
        conds << idlistcondition(QLatin1String(k.groupcolumn), r.allowedgroups, kallowed, binds);
    const QString search = searchpart(r, k.searchitems);
    if (!search.isEmpty())
        conds << search;
    QString s = QLatin1String(k.basesql);
    if (!conds.isEmpty()) {
        // Some base queries already filter on isactive, others have no condition. A customer
        // search goes on with " and ", an account search starts with " where ". The test looks for
        // lower case with a space on both sides, so a new base query has to be written that way.
        const bool haswhere = s.contains(QLatin1String(" where "));
        s += (haswhere ? QStringLiteral(" and ") : QStringLiteral(" where ")) + conds.join(QStringLiteral(" and "));
    }
    return s + QStringLiteral(" order by id") + findlimit(r.options.limit);
}

namespace {

// What the user's rights let a search's list hold: the allowed groups and
// whether the cost prices are shown.
QString rightsof(const tmasterfindrequest &r)
{
    // Used only for comparing two states of the rights. An empty group list with cost prices gives
    // "|cost", and the same list without them "|nocost", so a change in either part makes the
    // strings differ.
    return r.allowedgroups + (r.costprice ? QStringLiteral("|cost") : QStringLiteral("|nocost"));
}

} // namespace

// Puts an entry for all groups, with an empty id, in front of the real ones; ordering by id brings
// it to the top. Groups with isgroup other than 0 are left out. The entry for all groups remains
// when the user is limited to some, because buildmasterfindsql applies that limit separately.
QString buildcustomergroupsql(const QString &allgroupstext, const QString &allowedgroups, QVariantMap &binds)
{
    binds.insert(QStringLiteral("pall"), allgroupstext);
    QString s = QStringLiteral("select '' as id,:pall as description union select id,description from customergroup "
                               "where isgroup=0 ");
    if (!allowedgroups.isEmpty())
        s += QStringLiteral("and ") + idlistcondition(QStringLiteral("id"), allowedgroups, kallowed, binds) +
             QLatin1Char(' ');
    return s + QStringLiteral("order by id");
}

QString buildcustomerguidesql(const tmasterfindrequest &r, QVariantMap &binds)
{
    static const std::vector<tmasterfinderkind::searchitem> items = {
        {"str_id", "id"}, {"str_name", "name"}, {"str_description", "description"}};
    // A guide without a customer is left out, since choosing a guide hands back its customerid.
    QString s = QStringLiteral("select id,name,description,customerid from customerguide where customerid<>''");
    // The limit is on customer groups, so it is applied through the customer the guide belongs to.
    if (!r.allowedgroups.isEmpty())
        s += QStringLiteral(" and customerid in (select id from customer where ") +
             idlistcondition(QStringLiteral("customergroup"), r.allowedgroups, kallowed, binds) + QLatin1Char(')');
    const QString search = searchpart(r, items);
    if (!search.isEmpty())
        s += QStringLiteral(" and ") + search;
    return s + QStringLiteral(" order by id") + findlimit(r.options.limit);
}

// Turns the product kinds into the branches productsql places inside its CASE. Kinds 0 and 1 give
// "WHEN 0 THEN ... WHEN 1 THEN ... ", with the quoted names in the gaps. A null, closed or empty
// data set gives an empty string, which dofind takes as not loaded yet.
QString buildcategorycase(kit::DataSet *kinds, const kit::tmysqlconnection *c)
{
    QString s;
    if (!kinds || !kinds->active())
        return s;
    // The data set belongs to the options form, so its current row is put back after the loop.
    const kit::Bookmark b = kinds->bookmark();
    kinds->first();
    while (!kinds->eof()) {
        s += QStringLiteral("WHEN ") + QString::number(kinds->fieldByName(QStringLiteral("id"))->asInteger()) +
             QStringLiteral(" THEN ") + kit::sqlquoted(c, kinds->fieldByName(QStringLiteral("name"))->asString()) +
             QLatin1Char(' ');
        kinds->next();
    }
    if (b)
        kinds->gotoBookmark(b);
    return s;
}

// Makes the query and grid every kind has, then lays them out in one of three ways: tabs for
// customers, a splitter for products, a plain column for the rest. Objects are named after the
// kind, for example "sqlproduct" and "gridproduct".
tfrmfindmasterfo::tfrmfindmasterfo(tmasterfind kind, QWidget *parent)
    : tfinddialog(QLatin1String(masterfinderkind(kind).unit), QLatin1String(masterfinderkind(kind).captionkey),
                  parent),
      kind_(masterfinderkind(kind))
{
    const QString kn = QLatin1String(kind_.kindname);
    sql_ = new kit::SqlQuery(QStringLiteral("sql") + kn, sharedconnection(), nullptr, this);
    sql_->setReadOnly(true);
    grid_ = makegrid(QStringLiteral("grid") + kn, sql_, kind_.columns);
    connect(grid_, &QTableView::doubleClicked, this, &tfrmfindmasterfo::grid_oncellevent);

    auto *v = new QVBoxLayout(this);
    // Collects the widgets handed to finishsetup; a kind with more parts adds them in its own
    // branch.
    std::vector<QWidget *> kept = {grid_};
    if (kind_.kind == K::customer) {
        ttabwidget1 = new QTabWidget(this);
        ttabwidget1->setObjectName(QStringLiteral("ttabwidget1"));
        tabcustomer = new QWidget(ttabwidget1);
        tabcustomer->setObjectName(QStringLiteral("tabcustomer"));
        tabguide = new QWidget(ttabwidget1);
        tabguide->setObjectName(QStringLiteral("tabguide"));
        wgroup = new QComboBox(tabcustomer);
        wgroup->setObjectName(QStringLiteral("wgroup"));
        sqlgroup = new kit::SqlQuery(QStringLiteral("sqlgroup"), sharedconnection(), nullptr, this);
        sqlguide = new kit::SqlQuery(QStringLiteral("sqlguide"), sharedconnection(), nullptr, this);
        wfind2 = new QLineEdit(tabguide);
        wfind2->setObjectName(QStringLiteral("wfind2"));
        wcolumns2 = new QComboBox(tabguide);
        wcolumns2->setObjectName(QStringLiteral("wcolumns2"));
        gridguide = makegrid(QStringLiteral("gridguide"), sqlguide,
                             {{"id", "str_id"}, {"name", "str_name"}, {"description", "str_description"},
                              {"customerid", "str_customer"}});
        auto *tc = new QVBoxLayout(tabcustomer);
        tc->addWidget(makesearchrow(wfind, wcolumns));
        tc->addWidget(wgroup);
        tc->addWidget(grid_);
        auto *tg = new QVBoxLayout(tabguide);
        tg->addWidget(makesearchrow(wfind2, wcolumns2));
        tg->addWidget(gridguide);
        // The tab order matters: updatelang sets the captions by index, 0 for customers and 1 for
        // guides.
        ttabwidget1->addTab(tabcustomer, QString());
        ttabwidget1->addTab(tabguide, QString());
        v->addWidget(ttabwidget1, 1);
        connect(gridguide, &QTableView::doubleClicked, this, &tfrmfindmasterfo::grid_oncellevent);
        // The activated signal comes from the user's choice alone, so refilling the box in
        // opengrouplist does not start a search.
        connect(wgroup, &QComboBox::activated, this, &tfrmfindmasterfo::wgroup_ondataentered);
        connect(wfind2, &QLineEdit::textEdited, this, &tfrmfindmasterfo::wfind2_ontextedited);
        connect(wfind2, &QLineEdit::returnPressed, this, &tfrmfindmasterfo::wfind2_ondataentered);
        kept.push_back(ttabwidget1);
        kept.push_back(wcolumns2);
        kept.push_back(gridguide);
    } else if (kind_.kind == K::product) {
        v->addWidget(makesearchrow(wfind, wcolumns));
        tsplitter1 = new QSplitter(Qt::Horizontal, this);
        tsplitter1->setObjectName(QStringLiteral("tsplitter1"));
        tqvgridtools1 = new tqvgridtools(tsplitter1);
        tqvgridtools1->setObjectName(QStringLiteral("tqvgridtools1"));
        tsplitter1->addWidget(grid_);
        tsplitter1->addWidget(tqvgridtools1);
        // The list cannot be dragged shut, while the chooser beside it can. The stretch factors
        // give extra width to the list.
        tsplitter1->setCollapsible(0, false);
        tsplitter1->setStretchFactor(0, 1);
        tsplitter1->setStretchFactor(1, 0);
        tsplitter1->setSizes({1, 0}); // the chooser starts closed
        v->addWidget(tsplitter1, 1);
        // Linked before the state file is read, which holds its choice.
        tqvgridtools1->setgrid(grid_);
        tqvgridtools1->setstatfile(&tstatfile1, QStringLiteral("tqvgridtools1"));
        kept.push_back(tsplitter1);
    } else {
        v->addWidget(makesearchrow(wfind, wcolumns));
        v->addWidget(grid_, 1);
    }
    v->addWidget(makeoptionsrow());
    v->addWidget(makebuttonrow());
    resize(kind_.kind == K::product ? 900 : 620, 460);

    // Create event: the product kinds all listed.
    showinventory_ = showservice_ = showpackage_ = true;
    finishsetup(kept);
    // Load event: the product kinds as CASE branches (their names are
    // literals escaped by the session, so without one they wait for the
    // first search), the group list.
    if (kind_.kind == K::product && frmoptionsfo && connectionopen())
        categorycase_ = buildcategorycase(frmoptionsfo->sqlproducttype, sharedconnection());
    if (tqvgridtools1)
        tqvgridtools1->updatecolumns();
    if (kind_.kind == K::customer && connectionopen())
        guarded([this] { opengrouplist(); });
}

tfrmfindmasterfo::~tfrmfindmasterfo() = default;

// Does not search again by itself. findmaster sees that the rights differ from those of the last
// search and then refreshes the list. For customers the group box is read again at once, so that
// it offers the groups now allowed.
void tfrmfindmasterfo::setallowedgroups(const QString &groups)
{
    if (groups == allowedgroups_)
        return;
    allowedgroups_ = groups;
    if (kind_.kind == K::customer && connectionopen())
        opengrouplist();
}

void tfrmfindmasterfo::setshowinventory(bool on)
{
    // The flag stays set until the next search. Switching inventory off and on again before that
    // leaves it true and costs one extra search, but a real change cannot get lost.
    switchchanged_ = switchchanged_ || on != showinventory_;
    showinventory_ = on;
}

void tfrmfindmasterfo::setshowservice(bool on)
{
    switchchanged_ = switchchanged_ || on != showservice_;
    showservice_ = on;
}

void tfrmfindmasterfo::setshowpackage(bool on)
{
    switchchanged_ = switchchanged_ || on != showpackage_;
    showpackage_ = on;
}

tmasterfindrequest tfrmfindmasterfo::request(const QString &findtext) const
{
    tmasterfindrequest r;
    r.findtext = findtext;
    r.searchitem = wcolumns->currentIndex();
    r.options = findoptions();
    r.allowedgroups = allowedgroups_;
    // For such a kind the right is read afresh here and replaces the stored groups. The value
    // "False", in any letter case, becomes an empty list, which adds no group condition.
    if (kind_.rightateachsearch && frmoptionsfo) {
        const QString right = frmoptionsfo->getuserconfig(QLatin1String(kind_.right)).toString();
        r.allowedgroups = right.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ? QString() : right;
    }
    r.showinventory = showinventory_;
    r.showservice = showservice_;
    r.showpackage = showpackage_;
    r.costprice = frmoptionsfo && frmoptionsfo->userright(QStringLiteral("020002"));
    r.categorycase = categorycase_;
    // Only the customer dialog has a group box. Its entry for all groups carries an empty id, so
    // no group condition follows.
    if (wgroup && wgroup->currentIndex() >= 0)
        r.group = wgroup->currentData().toString();
    return r;
}

// Runs the main list's search. Both early returns leave the switch flag and the remembered rights
// as they were, so findmaster will try again next time.
void tfrmfindmasterfo::dofind(const QString &findtext)
{
    if (!connectionopen())
        return;
    // Covers a dialog created before there was a connection, when the constructor could not load
    // the branches. Once loaded they are kept for the life of the dialog.
    if (kind_.kind == K::product && categorycase_.isEmpty() && frmoptionsfo)
        categorycase_ = buildcategorycase(frmoptionsfo->sqlproducttype, sharedconnection());
    if (kind_.kind == K::product && categorycase_.isEmpty())
        return;
    lastsearch_ = findtext;
    switchchanged_ = false;
    const tmasterfindrequest r = request(findtext);
    // Taken from the same request that builds the query, so the remembered rights are those the
    // list was found under.
    searchedrights_ = rightsof(r);
    QVariantMap binds{{QStringLiteral("pgroup"), r.group}};
    const QString sql = buildmasterfindsql(kind_, r, sharedconnection(), binds);
    openlist(sql_, sql, findtext, binds);
}

void tfrmfindmasterfo::dofind2(const QString &findtext)
{
    if (!sqlguide || !connectionopen())
        return;
    tmasterfindrequest r = request(findtext);
    // request fills in the item chosen on the customer tab; the guide tab has its own box, whose
    // index counts in the guide items.
    r.searchitem = wcolumns2->currentIndex();
    QVariantMap binds;
    const QString sql = buildcustomerguidesql(r, binds);
    openlist(sqlguide, sql, findtext, binds);
}

void tfrmfindmasterfo::opengrouplist()
{
    if (!sqlgroup)
        return;
    // Read before the box is cleared, so that the user's group can be selected again after the
    // refill.
    const QString keep = wgroup->currentData().toString();
    QVariantMap binds;
    const QString sql = buildcustomergroupsql(getstr(QStringLiteral("str_all")), allowedgroups_, binds);
    openlist(sqlgroup, sql, {}, binds);
    wgroup->clear();
    sqlgroup->first();
    while (!sqlgroup->eof()) {
        wgroup->addItem(sqlgroup->fieldByName(QStringLiteral("description"))->asString(),
                        sqlgroup->fieldByName(QStringLiteral("id"))->asString());
        sqlgroup->next();
    }
    const int i = wgroup->findData(keep);
    // If the former group is no longer listed, the selection falls back to the first entry, which
    // stands for all groups.
    wgroup->setCurrentIndex(i >= 0 ? i : 0);
}

void tfrmfindmasterfo::updatelang()
{
    tfinddialog::updatelang();
    QStringList keys;
    for (const auto &item : kind_.searchitems)
        keys << QLatin1String(item.key);
    setsearchitems(wcolumns, keys);
    settitles(grid_, kind_.columns);
    // Handle 1 lies between the list and the chooser; a splitter's handle 0 is always hidden.
    if (tsplitter1)
        tsplitter1->handle(1)->setToolTip(gethint(QStringLiteral("hint_showhidecolumn")));
    if (ttabwidget1) {
        ttabwidget1->setTabText(0, getlabel(QStringLiteral("lbl_customer")));
        ttabwidget1->setTabText(1, getlabel(QStringLiteral("lbl_customerguide")));
        setsearchitems(wcolumns2, {QStringLiteral("str_id"), QStringLiteral("str_name"),
                                   QStringLiteral("str_description")});
        settitles(gridguide, {{"id", "str_id"}, {"name", "str_name"}, {"description", "str_description"},
                              {"customerid", "str_customer"}});
    }
}

// Returns the id under the cursor of the list on show. On the guide tab that is the guide's
// customer, not the guide's own id, so callers receive a customer id from either tab. A closed or
// empty list gives an empty string.
QString tfrmfindmasterfo::currentid() const
{
    if (ttabwidget1 && ttabwidget1->currentWidget() == tabguide)
        return sqlguide->active() && !sqlguide->isEmpty()
                   ? sqlguide->fieldByName(QStringLiteral("customerid"))->asString()
                   : QString();
    return sql_->active() && !sql_->isEmpty() ? sql_->fieldByName(QStringLiteral("id"))->asString() : QString();
}

// Takes the current id in text and replaces it only when the user accepts; on cancel text stays
// unchanged.
bool tfrmfindmasterfo::findmaster(QString &text)
{
    // The list on show is kept, unless it was found under other rights than
    // the user's (another user's, before this login): then it is found again.
    if (switchchanged_ || !sql_->active() || rightsof(request(text)) != searchedrights_)
        dofind(text);
    setfindtext(text);
    // Comes after a possible new search, because it positions the cursor in the list that will be
    // shown.
    locateid(sql_, QStringLiteral("id"), text);
    if (!showmodal())
        return false;
    // For customers this is the id that done stored on acceptance; the other kinds read the
    // current row now.
    text = kind_.kind == K::customer ? selectedid_ : currentid();
    return true;
}

void tfrmfindmasterfo::grid_oncellevent()
{
    // Goes through the button, so a double click while OK is disabled does nothing.
    btnok->click();
}

void tfrmfindmasterfo::btnok_onexecute()
{
    selectedid_ = currentid();
}

void tfrmfindmasterfo::wgroup_ondataentered()
{
    guarded([this] { dofind(wfind->text()); });
}

void tfrmfindmasterfo::wfind2_ontextedited(const QString &text)
{
    // With the search-on-Enter box checked, typing alone does not search; wfind2_ondataentered
    // does it then.
    if (!wsearchenter->isChecked())
        guarded([&] { dofind2(text); });
}

void tfrmfindmasterfo::wfind2_ondataentered()
{
    guarded([this] { dofind2(wfind2->text()); });
}

int tfrmfindmasterfo::listrowcount() const
{
    // On the guide tab OK takes a guide: its list must hold one.
    const kit::SqlQuery *list = ttabwidget1 && ttabwidget1->currentWidget() == tabguide ? sqlguide : sql_;
    return list->active() ? list->recordCount() : 0;
}

void tfrmfindmasterfo::onshow()
{
    // Each tab focuses its own search box and opens its list only if it is still closed, so
    // results from an earlier showing remain.
    if (ttabwidget1 && ttabwidget1->currentWidget() == tabguide) {
        wfind2->setFocus();
        if (!sqlguide->active())
            dofind2(wfind2->text());
        return;
    }
    if (sqlgroup && !sqlgroup->active())
        opengrouplist();
    wfind->setFocus();
    if (!sql_->active())
        dofind(wfind->text());
}

void tfrmfindmasterfo::done(int r)
{
    // The id is stored before the base class ends the dialog, so findmaster finds it set when
    // showmodal returns. A rejected dialog leaves the former value.
    if (r == QDialog::Accepted)
        btnok_onexecute();
    tfinddialog::done(r);
}

namespace {

// The finders live as long as the program; one still there when the
// process ends after the application (a test program, which never runs the
// event loop to its quit) is left to the process's end: a dialog cannot be
// destroyed without its application.
struct tfinderdelete {
    void operator()(tfrmfindmasterfo *f) const
    {
        if (QCoreApplication::instance())
            delete f;
    }
};
using tfinderptr = std::unique_ptr<tfrmfindmasterfo, tfinderdelete>;

// The map owns the dialogs; other code holds plain pointers and must not delete them.
std::map<tmasterfind, tfinderptr> &instances()
{
    static std::map<tmasterfind, tfinderptr> m;
    return m;
}

void applyrightto(tfrmfindmasterfo *f)
{
    const tmasterfinderkind &k = f->kind();
    // Kinds whose right is read at each search are passed over here, since request fetches it for
    // them.
    if (k.right && !k.rightateachsearch && frmoptionsfo)
        f->setallowedgroups(frmoptionsfo->getuserconfig(QLatin1String(k.right)).toString());
}

// Registers the hook and the quit handler once, however many finders are asked for.
void hookonce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    setallowedgroupshook([](const QString &dialogclass, const QString &groups) {
        // Reaches only finders that already exist; one made later gets its groups from
        // applyrightto. An entry can be null, because masterfinder creates the map slot before the
        // dialog.
        for (auto &[kind, f] : instances())
            if (f && QLatin1String(f->kind().classname) == dialogclass)
                f->setallowedgroups(groups);
    });
    // aboutToQuit is sent while the application object still exists, so the dialogs can be deleted
    // there.
    if (qApp)
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { destroyfinders(); });
}

} // namespace

tfrmfindmasterfo *masterfinder(tmasterfind kind)
{
    hookonce();
    // Creates an empty slot on first use. If the constructor throws, the slot stays null and the
    // next call tries again.
    tfinderptr &p = instances()[kind];
    if (!p) {
        p.reset(new tfrmfindmasterfo(kind));
        applyrightto(p.get());
    }
    return p.get();
}

void createfinders()
{
    // The author finder is not among these; createauthorfinder or the first masterfinder call
    // makes it.
    for (K k : {K::account, K::supplier, K::customer, K::salesman, K::servicedoer, K::factory, K::brand, K::product,
                K::employee})
        masterfinder(k);
}

tfrmfindmasterfo *createauthorfinder()
{
    hookonce();
    // Destroys the former author dialog first, so the next line builds a new one. Any pointer kept
    // from an earlier call is invalid from here on.
    instances()[K::author].reset();
    return masterfinder(K::author);
}

// Invalidates all pointers handed out by masterfinder. A later call to it would build a new
// dialog.
void destroyfinders()
{
    instances().clear();
}
