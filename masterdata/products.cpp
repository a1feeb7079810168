// Products and product groups. A new group takes the accounts and first
// three rule lists of the group current when it was started; a new product
// takes its own group's accounts and first three rule lists (read again
// from the group it is posted into when the user moved it to another one).
// The stock guard asks the stock ledger itself, whether the balance page is
// shown or not. Changing a stored product's default unit is written in one
// transaction with the product row: a unit of the same size gives the
// document rows the new code; another size of the same family converts the
// stock ledger (which counts in the default unit) and leaves the document
// rows in the unit they were entered in; units that cannot be converted are
// refused while the product has stock rows.
#include "masterdata/products.h"

#include "app/datahelpers.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/logtransactions.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "dataentry/engine/idlist.h"
#include "ledger/stock/stockledger.h"
#include "ledger/stock/locationstock.h"
#include "kit/db/fieldparamlink.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/statfile.h"
#include "masterdata/productmanagement.h"
#include "masterdata/selectrules.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

namespace {

using K = tcolkind;

// The order is shared: accounttitles pairs with it by index, and accountcolumns gives entries 3 to
// 5 their own Return behaviour. productaccount also uses it as the list of column names it will
// accept, so a name added here becomes a valid argument there and has to exist in both product and
// productgroup.
const char *const accountfields[] = {"inventoryacc", "cogsacc",       "taxacc",           "salesacc",
                                     "salesdiscacc", "salesreturnacc", "consignrevenueacc", "consignexpenseacc"};
// One title for each entry of accountfields, in the same order. A title missing or moved here
// would put the wrong heading over an account column without any error.
const char *const accounttitles[] = {"str_inventory", "str_cogs",       "str_tax",            "str_sales",
                                     "str_salesdisc", "str_salesreturn", "str_consignrevenue", "str_consignexpense"};

// The five rule lists: field, title, picker and the list it offers
// (category 0 only, but for the service-doer rules).
struct trulelink {
    const char *field;
    const char *title;
    const char *picker;
    // Null means that the picker keeps the statement its own definition gives it; pickrules then
    // leaves the query alone.
    const char *sql;
};
// Position matters twice. rulepickers holds one function per row in the same order, and
// groupdefaultfields takes the first three rows as the lists a product inherits from its group. A
// row put in front of the third would change what new products receive.
const trulelink rulelinks[] = {
    {"salesdiscrules", "str_salesdisc", "tfrmselectsalesdiscrulesfo",
     "select id,description,displayname,formula,category,kind from salesdiscrules where category=0 order by id"},
    {"salesmancommrules", "str_salesmancommision", "tfrmselectsalesmancommrulesfo",
     "select id,description,displayname,formula,category from salesmancommrules where category=0 order by id"},
    {"servicedoercommrules", "str_servicedoercommision", "tfrmselectservicedoercommrulesfo", nullptr},
    {"salesproductrewardrules", "str_reward", "tfrmselectsalesproductrewardrulesfo",
     "select a.id,a.description,a.displayname, a.category,a.formula,product.name as productname from "
     "salesproductrewardrules as a left join product on a.productid=product.id where a.category=0 order by a.id"},
    {"salespointrewardrules", "str_point", "tfrmselectsalespointrewardrulesfo",
     "select id,description,displayname,formula,category from salespointrewardrules where category=0 order by id"},
};

// Runs the rule picker of a list on the cell's text.
template <int N>
void pickrules(tmasterframefo &window, QString &value, bool &accepted)
{
    // The row number is a template argument because a column's button is a plain function pointer
    // and cannot carry a value of its own. Each instance is therefore tied to one row of
    // rulelinks.
    const trulelink &link = rulelinks[N];
    const tselectrulesdef *def = selectrulesdef(QString::fromLatin1(link.picker));
    if (!def)
        return;
    tfrmselectrulesfo picker(*def, &window);
    if (link.sql) {
        // The query is closed before its statement is replaced, so that the test for an active
        // query further down finds it closed and opens it with the new text.
        picker.query()->close();
        picker.query()->setSql(QString::fromLatin1(link.sql));
    }
    if (frmoptionsfo && frmoptionsfo->wmysql.connected() && !picker.query()->active())
        picker.query()->open();
    // The cell's text goes in first, because applyselection takes no argument and works from what
    // the picker already holds. This way the dialog starts with the rules the cell has now.
    picker.wselected->setText(value);
    picker.applyselection();
    // Cleared before the dialog runs, so that both Cancel and an OK with the same text report no
    // change. Only a different text is written back to the cell.
    accepted = false;
    if (picker.exec() == QDialog::Accepted && picker.wselected->text() != value) {
        value = picker.wselected->text();
        accepted = true;
    }
}

// A finder picker: the cell's text into the search box (not for suppliers).
template <tmasterfind Kind>
void pickmaster(tmasterframefo &, QString &value, bool &accepted)
{
    tfrmfindmasterfo *f = masterfinder(Kind);
    if (!f)
        return;
    // For suppliers the search starts from an empty text, and the cell's value is replaced only
    // when the finder accepts and gives something other than what the cell held. The other kinds
    // hand the cell's value itself to the finder, so the earlier text is kept aside in held for
    // the comparison.
    if (Kind == tmasterfind::supplier) {
        QString empty;
        accepted = f->findmaster(empty) && empty != value;
        if (accepted)
            value = empty;
    } else {
        const QString held = value;
        accepted = f->findmaster(value) && value != held;
    }
}

using picker = void (*)(tmasterframefo &, QString &, bool &);
// Entry i must be the instance for row i of rulelinks, because rulecolumns joins the two by index.
// A new rule list needs a row there, an entry here and a higher bound in the loops that run to 5.
const picker rulepickers[] = {&pickrules<0>, &pickrules<1>, &pickrules<2>, &pickrules<3>, &pickrules<4>};

tmastercolumn col(const char *field, const char *title, K kind, int maxlength = 0, bool sortable = true)
{
    tmastercolumn c{field, title, kind, maxlength};
    c.sortable = sortable;
    return c;
}

// The list name has to match one that makeproductdef declares, either a query such as sqltaxes or
// the fixed list dsproducttype. With showtext off, as for the two unit columns, the code itself is
// what the column is about.
tmastercolumn lookup(const char *field, const char *title, const char *list, bool showtext = true)
{
    tmastercolumn c{field, title, K::lookup};
    c.list = list;
    c.showtext = showtext;
    return c;
}

tmastercolumn button(const char *field, const char *title, int maxlength, picker run, bool sortable = true)
{
    tmastercolumn c{field, title, K::button, maxlength};
    c.onbutton = run;
    c.sortable = sortable;
    return c;
}

// The trailing 0 and 1e12 are the lowest and highest values the column takes; the 0 before them is
// the length, which a number does not use.
tmastercolumn nonnegative(const char *field, const char *title, bool sortable = true)
{
    tmastercolumn c{field, title, K::real, 0, 0, 1e12};
    c.sortable = sortable;
    return c;
}

// A function of its own, because the label differs from the grid title and cannot be set inside
// the braces that list the columns in othercolumns.
tmastercolumn minreorder()
{
    tmastercolumn c = nonnegative("minimumreorder", "str_minimumreorder");
    c.labelkey = "str_minreorder";
    return c;
}

// Always gives eight columns. The group definition counts on that for its bands, where the
// accounts take columns 4 to 11 and the rules start at 12.
std::vector<tmastercolumn> accountcolumns(int maxlength = 30)
{
    std::vector<tmastercolumn> cols;
    for (int i = 0; i < 8; ++i) {
        cols.push_back(col(accountfields[i], accounttitles[i], K::accountpicker, maxlength));
        cols.back().labelsuffixkey = "str_account";
        // Sales, sales discount and sales return: Return in the empty cell picks.
        cols.back().returnpicks = i >= 3 && i <= 5;
    }
    return cols;
}

std::vector<tmastercolumn> rulecolumns()
{
    std::vector<tmastercolumn> cols;
    for (int i = 0; i < 5; ++i) {
        cols.push_back(button(rulelinks[i].field, rulelinks[i].title, 200, rulepickers[i]));
        cols.back().labelsuffixkey = "str_rule";
    }
    return cols;
}

// The column order is tied to the bands in productgroups: 4 general columns, then 8 accounts, then
// 5 rule lists, 17 in all. A column added here moves each later band, so the start and count
// numbers there have to change with it.
std::vector<tmastercolumn> groupcolumns()
{
    std::vector<tmastercolumn> cols{col("id", "str_id", K::text, 30), col("name", "str_name", K::text, 100),
                                    lookup("parent", "str_subfrom", "sqllistheadergroup"),
                                    col("isgroup", "str_group", K::check)};
    for (const tmastercolumn &c : accountcolumns())
        cols.push_back(c);
    for (const tmastercolumn &c : rulecolumns())
        cols.push_back(c);
    return cols;
}

// Index 0 is price level 1, so a level is turned into an index by taking one off, as
// salesprice_onchange does.
const char *const pricefields[] = {"salesprice1", "salesprice2", "salesprice3", "salesprice4",
                                   "salesprice5", "salesprice6", "salesprice7"};

// Column positions are used as numbers elsewhere: the purchase figures stand at 7 to 10, the seven
// prices at 11 to 17, the discount text at 18 and the three quantity and price pairs at 19 to 24.
// The bands in makeproductdef and the titles and hidden columns in updatelang rely on these
// numbers, so an insertion must be followed up in both.
std::vector<tmastercolumn> generalcolumns()
{
    std::vector<tmastercolumn> cols{col("id", "str_id", K::text, 30),
                                    col("aliasid", "str_aliasid", K::text, 30),
                                    col("name", "str_name", K::text, 100),
                                    lookup("category", "str_category", "dsproducttype"),
                                    lookup("groupunit", "str_unit", "sqlunitgroup", false),
                                    lookup("defunit", "str_defaultunit", "sqlunits", false),
                                    col("isactive", "str_active", K::check),
                                    col("costprice", "str_purchaseprice", K::real),
                                    col("purchasedisc", "str_discount", K::real, 0, false),
                                    col("purchasetax", "str_tax", K::real, 0, false),
                                    col("netpurchase", "str_purchasenet", K::real, 0, false)};
    // The purchase discount, tax and net price come from the purchases.
    for (size_t i = 8; i <= 10; ++i)
        cols[i].readonly = true;
    cols[7].labelkey = "str_costprice";
    cols[8].labelkey = "str_purchasedisc";
    cols[9].labelsuffixkey = "str_purchase";
    for (const char *p : pricefields)
        cols.push_back(col(p, "str_salesprice", K::real));
    cols.push_back(col("salesdisc", "str_discount", K::text, 50));
    // The names alternate between quantity and price, and the title is chosen by whether the name
    // contains "qty". updatelang later adds the numbers 1 to 3, counting on this alternation.
    for (const char *f : {"salesdiscqty1", "salesdiscprice1", "salesdiscqty2", "salesdiscprice2", "salesdiscqty3",
                          "salesdiscprice3"})
        cols.push_back(col(f, QByteArray(f).contains("qty") ? "str_minqty" : "str_salesprice", K::real, 0, false));
    return cols;
}

// The first four columns are the stock limits and the remaining 13 are general data; the bands of
// the gridothers page in makeproductdef state the same 4 and 13.
std::vector<tmastercolumn> othercolumns()
{
    std::vector<tmastercolumn> cols{nonnegative("minimum", "str_minimum"),
                                    nonnegative("maximum", "str_maximum"),
                                    minreorder(),
                                    nonnegative("defaultreorder", "str_defaultreorder"),
                                    button("supplier", "str_supplier", 30, &pickmaster<tmasterfind::supplier>),
                                    button("factory", "str_factory", 30, &pickmaster<tmasterfind::factory>),
                                    button("brand", "str_brand", 5, &pickmaster<tmasterfind::brand>),
                                    button("author", "str_author", 30, &pickmaster<tmasterfind::author>),
                                    lookup("taxtype", "str_taxtype", "sqltaxes"),
                                    lookup("productgroup", "str_group", "sqllistgroup"),
                                    col("description", "str_description", K::text, 200, false),
                                    nonnegative("dwidth", "str_width", false),
                                    nonnegative("dheight", "str_height", false),
                                    nonnegative("dlength", "str_length", false),
                                    nonnegative("weight", "str_weight", false),
                                    col("image", "str_image", K::image, 0, false)};
    // The title key is null because this column has a fixed text instead of one looked up in the
    // language table.
    tmastercolumn sn = col("usesn", nullptr, K::check, 0, false);
    sn.fixedtitle = "Serial Number?";
    cols.push_back(sn);
    return cols;
}

// Gives the eight accounts and then the leading rule lists. With false that is 11 names, and
// groupdefaults reads this same set, so a product moved to another group is refilled in the same
// fields that a new product is given at the start.
std::vector<const char *> groupdefaultfields(bool withreward)
{
    std::vector<const char *> f(std::begin(accountfields), std::end(accountfields));
    for (int i = 0; i < (withreward ? 5 : 3); ++i)
        f.push_back(rulelinks[i].field);
    return f;
}

// The product definition keeps the address of this object, so it has to live as long as the
// program. Its statement lists all groups; preparewindow replaces it with one narrowed to the
// groups the user may see.
const tmastergroup productgroups{
    {"sqlproductgroup", "productgroup", "id",
     "select id,name,parent,isgroup,salesdiscrules,salesmancommrules,servicedoercommrules,salesproductrewardrules,"
     "salespointrewardrules,inventoryacc,taxacc,cogsacc,salesacc,salesdiscacc,salesreturnacc,consignrevenueacc,"
     "consignexpenseacc,usercreate,useredit from productgroup order by id",
     "str_listproductgroup", groupcolumns(), "gridgroup",
     {{"str_general", 0, 4}, {"str_postingaccount", 4, 8}, {"str_rules", 12, 5}}},
    "productgroup",
    "groupid",
    "isgroup",
    1,
    nullptr,
    false,
    "parent",
    500000,
    groupdefaultfields(false),
    groupdefaultfields(false)};

// The statement of a user with the purchase right (the window sets its own).
const char *productsqltext()
{
    // Static because the caller is given a pointer into this buffer. With a local byte array the
    // pointer would be left dangling as soon as the function returned.
    static const QByteArray sql = productsql(true).toLatin1();
    return sql.constData();
}

tmasterdef makeproductdef()
{
    // The last band starts at 19 and not at 18: the discount text in column 18 stands outside the
    // bands. The :punit parameter of sqlunits is filled by followunitgroup from the current row,
    // which is why that list changes while the user scrolls.
    tmasterdef d{"tfrmproductfo", "frmproduct", "cap_listofproduct", "report/ListOfProducts", "printproducts",
                 "sqlproduct_AfterPost", "008003", true, true,
                 {"sqlproduct", "product", "id", productsqltext(), "str_listofproduct", generalcolumns(), "griddetail",
                  {{"str_general", 0, 7}, {"str_lastpurchase", 7, 4}, {"str_pricelevel2", 11, 7}, {"str_pricebyqty", 19, 6}}},
                 &productgroups,
                 {{"sqllistheadergroup", "select id,name from productgroup where isgroup=1 order by id"},
                  {"sqllistgroup", "select id,name from productgroup where isgroup=0 order by id"},
                  {"sqlunitgroup", "select unit,description from units where quantity=1 order by unit"},
                  // The unit group itself is one of its units.
                  {"sqlunits", "select unit,description from units where qtyfrom=:punit or unit=:punit order by unit"},
                  {"sqltaxes", "select id,name,description from taxes order by id"}},
                 {{"dsproducttype", {{0, "str_inventory"}, {1, "str_service"}, {2, "str_package"}}}},
                 []() -> tmasterframefo * { return new tfrmproductfo; }};
    d.detailpagekey = "lbl_general";
    // The product statement joins brand, factory and author tables that also have id and name, so
    // a filter on a bare column name would be ambiguous; the alias points it at product.
    d.filteralias = "a";
    // These three pages follow the general one, which makes the stock page added by the window's
    // constructor the fifth, at index 4. updatelang and the page handler use that index directly.
    d.pages = {{"gridrules", "lbl_rules", rulecolumns()},
               {"gridacc", "lbl_postingaccount", accountcolumns()},
               {"gridothers", "lbl_others", othercolumns(), {{"str_inventorymanagement", 0, 4}, {"str_general", 4, 13}}}};
    return d;
}

const tmasterdef &products()
{
    // Built at the first call and kept. The window's constructor hands this object to its base
    // class and registerproductforms stores its address, so there must be one lasting instance and
    // not a copy per call.
    static const tmasterdef d = [] {
        tmasterdef x = makeproductdef();
        return x;
    }();
    return d;
}

// A missing field, a null and an empty text all come back as an empty string. Callers that need to
// tell them apart have to ask the field itself.
QString text(const kit::DataSet &ds, const char *name)
{
    const kit::Field *f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString() : QString();
}

// The result points into the given list and is good only while that list lives unchanged. Codes
// are compared exactly, including case.
const UnitOfMeasure *findunit(const UnitList &units, const QString &unit)
{
    for (const UnitOfMeasure &u : units)
        if (u.unit == unit)
            return &u;
    return nullptr;
}

// The base unit of a unit's family: the unit itself when it names none;
// empty when the chain runs back into itself or names a missing unit.
QString familybase(const UnitList &units, const QString &unit, bool &cycle)
{
    // Reset on entry, so callers can use one flag for several calls without a result from an
    // earlier chain staying behind.
    cycle = false;
    // Each unit visited is recorded, and meeting one twice means a loop. With BOX counted from PCS
    // and PCS from nothing, the walk gives PCS. With A counted from B and B from A it visits A, B
    // and A again, sets cycle and gives an empty text.
    std::set<QString> seen;
    QString at = unit;
    while (true) {
        if (!seen.insert(at).second) {
            cycle = true;
            return {};
        }
        const UnitOfMeasure *u = findunit(units, at);
        if (!u)
            return {};
        // A unit that names itself is taken as a base as well. Without this test the next step
        // would visit it a second time and report a cycle.
        if (u->qtyfrom.isEmpty() || u->qtyfrom == at)
            return at;
        at = u->qtyfrom;
    }
}

} // namespace

const tmasterdef &productdef() { return products(); }

// ---- rules

QString productgroupsql(kit::tmysqlconnection &connection, const QString &allowedgroups)
{
    // The column list repeats that of the group definition, since this statement replaces it on
    // the same grid. A column added to one has to be added to the other.
    QString sql = QStringLiteral(
        "select id,name,parent,isgroup,salesdiscrules,salesmancommrules,servicedoercommrules,salesproductrewardrules,"
        "salespointrewardrules,inventoryacc,taxacc,cogsacc,salesacc,salesdiscacc,salesreturnacc,consignrevenueacc,"
        "consignexpenseacc,usercreate,useredit from productgroup");
    if (!splitidlist(allowedgroups).isEmpty()) {
        const QString ids = getparentgroups(connection, splitidlist(allowedgroups).join(QLatin1Char(';')),
                                            QStringLiteral("productgroup"));
        // An empty result from getparentgroups must not drop the condition, or a user limited to
        // certain groups would see all of them. It becomes a condition that is never true; only an
        // empty allowed list means no limit.
        sql += ids.isEmpty() ? QStringLiteral(" where 1=0") : QStringLiteral(" where id in (") + ids + QLatin1Char(')');
    }
    return sql + QStringLiteral(" order by id");
}

QString productdetailgroupsql(const kit::tmysqlconnection &connection, const QString &allowedgroups)
{
    QString sql = QStringLiteral("select id,name from productgroup where isgroup=0");
    // Unlike the group grid, this list takes the allowed ids as they are, without going through
    // getparentgroups, and offers only entries that are not marked as groups of groups, because a
    // product is filed under those.
    const QStringList ids = splitidlist(allowedgroups);
    if (!ids.isEmpty())
        sql += QStringLiteral(" and ") + kit::sqlinlist(&connection, QStringLiteral("id"), ids);
    return sql + QStringLiteral(" order by id");
}

QString productsql(bool withpurchase)
{
    // Without the purchase right the four figures are replaced by zeros under the same names, so
    // the real ones never leave the server while the field list and the column positions stay the
    // same. Written in exponent form, the constants are floating-point in MySQL and not integers.
    const QString purchase = withpurchase ? QStringLiteral("a.costprice,a.purchasedisc,a.purchasetax,a.netpurchase,")
                                          : QStringLiteral("0e16 as costprice,0e16 as purchasedisc,0e16 as "
                                                           "purchasetax,0e16 as netpurchase,");
    // The joins are left joins, so a product whose brand, factory or author is blank or missing
    // still gets its row, with a null name. The joined names come last and serve for display only;
    // the stored codes are the columns of a.
    return QStringLiteral("select a.id,a.aliasid,a.name,a.description,a.productgroup,a.category,a.groupunit,"
                          "a.defunit,") +
           purchase +
           QStringLiteral(
               "a.salesprice1,a.salesprice2,a.salesprice3,a.salesprice4,a.salesprice5,a.salesprice6,a.salesprice7,"
               "a.salesdiscqty1,a.salesdiscprice1,a.salesdiscqty2,a.salesdiscprice2,a.salesdiscqty3,"
               "a.salesdiscprice3,a.salesdisc,a.usesn,a.minimum,a.maximum,a.minimumreorder,a.defaultreorder,"
               "a.isactive,a.supplier,a.factory,a.author,a.brand,a.taxtype,a.dwidth,a.dheight,a.dlength,a.weight,"
               "a.inventoryacc,a.cogsacc,a.taxacc,a.salesacc,a.salesdiscacc,a.salesreturnacc,a.consignrevenueacc,"
               "a.consignexpenseacc,a.salesdiscrules,a.salesmancommrules,a.servicedoercommrules,"
               "a.salesproductrewardrules,a.salespointrewardrules,a.image,a.usercreate,a.useredit,"
               "b.name as brandname,f.name as factoryname,au.name as authorname from product a "
               "left join productbrand b on b.id=a.brand left join factories f on f.id=a.factory "
               "left join authors au on au.id=a.author where a.productgroup=:groupid order by a.id");
}

QVariant netpurchaseprice(const QVariant &cost, const QVariant &discount, const QVariant &tax)
{
    auto empty = [](const QVariant &v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); };
    // A blank cost gives an invalid value, which wcostprice_ondataentered takes as the sign to
    // leave the net price as it stands.
    if (empty(cost))
        return {};
    // Discount and tax are amounts, not percentages, and count only when both are filled; a zero
    // counts as filled. Cost 100, discount 10 and tax 11 give 101, while the same cost with a
    // blank discount gives 100.
    if (empty(discount) || empty(tax))
        return cost.toDouble();
    return cost.toDouble() - discount.toDouble() + tax.toDouble();
}

// Both the question asked when a product is made inactive and the block on deleting use this
// figure, so the two agree on whether a product still has stock.
double productstock(kit::tmysqlconnection &connection, const QString &productid)
{
    // from the lot table: a few rows however long the product's ledger
    return productonhand(connection, productid);
}

// Gives the key of a message, or an empty text when the pair can be saved. The group is checked
// before the default unit, because the later family test compares against it and needs it to be
// listed and free of loops.
QString productunitsfault(const UnitList &units, const QString &groupunit, const QString &defunit)
{
    const QString group = groupunit.trimmed(), unit = defunit.trimmed();
    bool cycle = false;
    if (!group.isEmpty()) {
        const UnitOfMeasure *g = findunit(units, group);
        if (!g)
            return QStringLiteral("str_unitnotlisted");
        // Only a loop is reported here. A chain that ends at a unit missing from the list also
        // gives an empty base, but leaves cycle unset and passes on to the next test.
        if (familybase(units, group, cycle).isEmpty() && cycle)
            return QStringLiteral("str_unitcycle");
        if (!qFuzzyCompare(g->quantity, 1.0))
            return QStringLiteral("str_unitnotbase");
    }
    if (unit.isEmpty())
        return {};
    const UnitOfMeasure *u = findunit(units, unit);
    if (!u)
        return QStringLiteral("str_unitnotlisted");
    const QString base = familybase(units, unit, cycle);
    if (cycle)
        return QStringLiteral("str_unitcycle");
    if (unit == group)
        return {};
    // With no unit group the default unit must itself be a base. With one, it must be counted
    // directly from the group: for group PCS, a BOX counted from PCS passes, while a CARTON
    // counted from BOX is refused even though its base is PCS too. That matches the list sqlunits
    // offers.
    if (group.isEmpty() ? !u->qtyfrom.isEmpty() : (u->qtyfrom != group || base != familybase(units, group, cycle)))
        return QStringLiteral("str_unitnotinfamily");
    return {};
}

QString productaccount(kit::tmysqlconnection &connection, const QString &productid, const QString &column)
{
    // A column name cannot be a bound parameter and is written into the statement text below, so
    // only names from the fixed list are let through. Anything else is an error in the calling
    // code and throws.
    if (std::find(std::begin(accountfields), std::end(accountfields), column) == std::end(accountfields))
        throw std::invalid_argument("productaccount: not an account column");
    kit::SqlQuery q(QStringLiteral("sqlaccount"), &connection, frmoptionsfo ? frmoptionsfo->wtrans : nullptr);
    // The product's own account wins; a null or empty one falls back to the group's, and then to
    // an empty text. The left join keeps a product without a group in the result, so its own
    // account is still found.
    q.setSql(QStringLiteral("select coalesce(nullif(p.%1,''),g.%1,'') from product p left join productgroup g on "
                            "g.id=p.productgroup where p.id=:pid")
                 .arg(column));
    q.setParam(QStringLiteral("pid"), productid);
    q.open();
    // An unknown product id and a product with no account at either level both give an empty text.
    return q.isEmpty() || q.field(0)->isNull() ? QString() : q.field(0)->asString();
}

tunitchangeplan planunitchange(const UnitList &units, const QString &oldunit, const QString &newunit, bool haveledger)
{
    tunitchangeplan plan;
    // With no old unit or no change, the plan is returned just as it was constructed.
    if (oldunit.isEmpty() || oldunit == newunit)
        return plan;
    bool c1 = false, c2 = false;
    const QString b1 = familybase(units, oldunit, c1), b2 = familybase(units, newunit, c2);
    // The ratio is asked for only when both units lead to the same base; otherwise it stays 0, the
    // mark for units that cannot be converted. It says how many new units one old unit holds, so
    // going from a dozen to single pieces gives 12.
    const double ratio = b1.isEmpty() || b1 != b2 ? 0 : unitRatio(units, oldunit, newunit);
    plan.ratio = ratio;
    // Without ledger rows no quantity would change its meaning, so even unrelated units are let
    // through. A ratio of 1 is always a recode, ledger or not, because document rows may carry the
    // old code although nothing is in stock.
    if (ratio <= 0)
        plan.kind = haveledger ? tunitchange::refused : tunitchange::none;
    else if (qFuzzyCompare(ratio, 1.0))
        plan.kind = tunitchange::recode;
    else
        plan.kind = haveledger ? tunitchange::convert : tunitchange::none;
    return plan;
}

const std::vector<std::pair<const char *, const char *>> &productunitcolumns()
{
    // Each pair is a table and the column in it that holds a unit code; rentproduct appears twice
    // because it has two such columns. applyunitchange writes the names straight into its
    // statements and filters on productid, so each table listed must have that column.
    static const std::vector<std::pair<const char *, const char *>> cols{
        {"salesproductrewardrules", "unit"}, {"purchaseorderdetail", "unit"},
        {"purchaseorderextratax", "unit"},   {"purchaseorderrewarddetail", "unit"},
        {"purchaserequisitiondetail", "unit"}, {"goodsreceiptdetail", "unit"},
        {"purchasedetail", "unit"},          {"purchaseextratax", "unit"},
        {"purchaserewarddetail", "unit"},    {"salesquotedetail", "unit"},
        {"salesquoterewarddetail", "unit"},  {"salesquoteextratax", "unit"},
        {"deliveryorderdetail", "unit"},     {"salesdetail", "unit"},
        {"salesrewarddetail", "unit"},       {"salesextratax", "unit"},
        {"salesorderdetail", "unit"},        {"salesorderextratax", "unit"},
        {"salesorderrewarddetail", "unit"},  {"rentproduct", "productmainunit"},
        {"rentproduct", "productremainingunit"}, {"inventoryadjustdetail", "unit"},
        {"inventorymovingdetail", "unit"},   {"productassemble", "unit"},
        {"productassembledetail", "unit"},   {"productdisassemble", "unit"},
        {"productdisassembledetail", "unit"}, {"purchaseconsigndetail", "unit"},
        {"inventoryoutdetail", "unit"},      {"salesconsigndetail", "unit"}};
    return cols;
}

void applyunitchange(kit::tmysqlconnection &connection, const QString &pid, const QString &oldunit,
                     const QString &newunit, const tunitchangeplan &plan)
{
    // Runs in the shared transaction and commits nothing; afterpost decides on commit or rollback.
    // The kinds none and refused match neither branch below and write nothing.
    kit::SqlQuery q(QStringLiteral("sqlupdateunit"), &connection, frmoptionsfo ? frmoptionsfo->wtrans : nullptr);
    auto run = [&q](const QString &sql, const QVariantMap &params) {
        q.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.execSql();
    };
    if (plan.kind == tunitchange::recode) {
        // Only rows still holding the old code are changed. A row entered in another unit of the
        // family, such as a box where the default was the piece, keeps its unit and so its
        // meaning.
        for (const auto &[table, column] : productunitcolumns())
            run(QStringLiteral("update %1 set %2=:pnew where productid=:pid and %2=:pold")
                    .arg(QString::fromLatin1(table), QString::fromLatin1(column)),
                {{QStringLiteral("pnew"), newunit}, {QStringLiteral("pid"), pid}, {QStringLiteral("pold"), oldunit}});
    } else if (plan.kind == tunitchange::convert) {
        // The ledger counts in the default unit: the same goods, counted in the new one.
        run(QStringLiteral("update inventory set invin=invin*:pratio,invout=invout*:pratio,"
                           "invvalue=invvalue/:pratio where productid=:pid"),
            {{QStringLiteral("pratio"), plan.ratio}, {QStringLiteral("pid"), pid}});
        // and its lots with them
        tstockledger(connection).rebuildlots({pid});
    }
}

// ---- the window

tfrmproductfo::tfrmproductfo(QWidget *parent) : tmasterframefo(products(), parent)
{
    // Both stay null when there is no options window. The queries can still be created then, and
    // the methods that read data test the connection first.
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    sqlInventory = new kit::SqlQuery(QStringLiteral("sqlInventory"), conn, trans, this);
    // the stock per location from the lot table: it is read again at every
    // record the user moves to
    sqlInventory->setSql(QString::fromLatin1(locationstocksql()));
    sqlInventory->setReadOnly(true);
    // Its fields are made anew each time it opens: they take their titles then.
    sqlInventory->AfterOpen = [this](kit::DataSet &) { inventorytitles(); };
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabinventory"));
    auto *lay = new QVBoxLayout(page);
    wcheckstock = new QCheckBox(page);
    wcheckstock->setObjectName(QStringLiteral("wcheckstock"));
    tdbstringgrid1 = new kit::DbGrid(page);
    tdbstringgrid1->setObjectName(QStringLiteral("tdbstringgrid1"));
    std::vector<kit::GridColumn> cols;
    // inventorytitles sets its six titles by these positions, so the two lists must keep the same
    // order.
    for (const char *f : {"division", "divisionname", "departement", "departementname", "inventorybalance", "defunit"}) {
        kit::GridColumn g;
        g.field = QString::fromLatin1(f);
        g.kind = QByteArray(f) == "inventorybalance" ? kit::GridColumnKind::Real : kit::GridColumnKind::Text;
        cols.push_back(g);
    }
    tdbstringgrid1->setDataSet(sqlInventory, std::move(cols));
    tdbstringgrid1->setEditable(false);
    lay->addWidget(wcheckstock);
    lay->addWidget(tdbstringgrid1, 1);
    // Added without a title; updatelang gives it one in the current language.
    wpages->addTab(page, QString());
    tstatfile1->keep(wcheckstock);
    connect(wcheckstock, &QCheckBox::toggled, this, [this](bool on) {
        if (on && !sqlInventory->active())
            refreshinventory();
    });
    // Pages 0 to 4 are the four field pages and the stock page. An index of -1, which a tab widget
    // reports when it has no page, turns the buttons off.
    connect(wpages, &QTabWidget::currentChanged, this,
            [this](int index) { wbuttonsdetail->setEnabled(index >= 0 && index <= 4); });

    // The unit held when the edit begins is what checkbeforepost later compares with the new one.
    // It is dropped on cancel and after a finished post, so it cannot be taken for the unit of the
    // next product edited.
    detailquery()->BeforeEdit = [this](kit::DataSet &ds) { rememberedunit_ = text(ds, "defunit"); };
    detailquery()->AfterCancel = [this](kit::DataSet &) { rememberedunit_.clear(); };
    // The id is kept now because the row is gone by the time afterapply writes the audit entry.
    detailquery()->BeforeDelete = [this](kit::DataSet &ds) { deleting_ = text(ds, "id"); };
    detailquery()->AfterScroll = [this](kit::DataSet &ds) {
        // Comes before the early return, since the unit list has to follow the row even when the
        // stock page is not being refreshed. The stock query is skipped while the find mode is on,
        // for an empty list and when the box is not ticked.
        followunitgroup();
        if (wbuttonsdetail->infind || !wcheckstock->isChecked() || ds.isEmpty())
            return;
        refreshinventory();
    };
    // A new group takes reward lists of its own (empty), not the group's.
    groupquery()->AfterInsert = [this, after = groupquery()->AfterInsert](kit::DataSet &ds) {
        if (after)
            after(ds);
        if (kit::Field *f = ds.findField(QStringLiteral("isgroup")))
            f->setValue(0);
    };
    if (listquery(QStringLiteral("sqlunits")))
        listquery(QStringLiteral("sqlunits"))->setParam(QStringLiteral("punit"), QString());
}

void tfrmproductfo::inventorytitles()
{
    // In the order of the columns built in the constructor. Called on each opening of the stock
    // query and on a change of language, because either can leave the titles out of date.
    const char *titles[] = {"str_division", "str_divisionname", "str_departement", "str_departmentname",
                            "str_balance", "str_unit"};
    for (int i = 0; i < 6; ++i)
        tdbstringgrid1->setColumnTitle(i, getstr(QString::fromLatin1(titles[i])));
}

void tfrmproductfo::refreshinventory()
{
    if (!sqlInventory->connection() || !sqlInventory->connection()->connected())
        return;
    // Closed first so that the new product id takes effect on a fresh run of the statement. The id
    // is read from the current detail row at the time of the call.
    sqlInventory->close();
    sqlInventory->setParam(QStringLiteral("pid"), detailquery()->active() ? text(*detailquery(), "id") : QString());
    sqlInventory->open();
}

void tfrmproductfo::preparewindow()
{
    if (!frmoptionsfo)
        return;
    // Read before the statement is built, and kept, because updatelang hides the purchase columns
    // by it and newdetaildefaults uses it to decide whether the purchase fields are filled.
    purchaseright_ = frmoptionsfo->userright(QStringLiteral("020002"));
    detailquery()->setSql(productsql(purchaseright_));
    // The statement was just replaced, so its group parameter is given a starting value before
    // anything opens it.
    detailquery()->setParam(QStringLiteral("groupid"), QString());
    if (frmoptionsfo->wmysql.connected()) {
        // The same allowed list narrows both the group grid and the list from which a product's
        // group is chosen, so a user cannot file a product under a group outside the list offered.
        const QString allowed = frmoptionsfo->getuserconfig(QStringLiteral("008001")).toString();
        groupquery()->setSql(productgroupsql(frmoptionsfo->wmysql, allowed));
        listquery(QStringLiteral("sqllistgroup"))->setSql(productdetailgroupsql(frmoptionsfo->wmysql, allowed));
    }
}

void tfrmproductfo::followunitgroup()
{
    // The default units offered are those of the unit group of the row.
    kit::SqlQuery *units = listquery(QStringLiteral("sqlunits"));
    const QString group = detailquery()->active() ? text(*detailquery(), "groupunit") : QString();
    // Moving between products of one unit group leaves the open list alone, which spares a query
    // for each row scrolled past.
    if (units->paramValue(QStringLiteral("punit")).toString() == group && units->active())
        return;
    units->setParam(QStringLiteral("punit"), group);
    // An open list is run again with the new parameter and a closed one is opened. Without a
    // connection only the parameter is set, and the list stays closed.
    if (units->connection() && units->connection()->connected())
        units->active() ? units->refresh() : units->open();
}

void tfrmproductfo::updatelang()
{
    tmasterframefo::updatelang();
    // Without the checkbox the stock page has not been built yet, and the titles below would be
    // set on parts that do not exist.
    if (!wcheckstock)
        return;
    wcheckstock->setText(getlabel(QStringLiteral("lbl_showinventorybal")));
    // The four purchase figures. Without the right their values are constant zeros from
    // productsql, which would look like real prices if shown.
    for (int c : {7, 8, 9, 10})
        wgrid->setColumnHidden(c, !purchaseright_);
    wpages->setTabText(4, getlabel(QStringLiteral("lbl_inventory")));
    inventorytitles();
    // Titles with their number or mark.
    // (Price level 1 keeps its label without the number.)
    wgrid->setColumnHeader(11, getstr(QStringLiteral("str_salesprice")) + QStringLiteral(" 1"));
    // Level 1 is dealt with above, so this runs over columns 12 to 17 and gives them the numbers 2
    // to 7.
    for (int i = 1; i < 7; ++i)
        wgrid->setColumnTitle(11 + i, getstr(QStringLiteral("str_salesprice")) + QStringLiteral(" %1").arg(i + 1));
    wgrid->setColumnTitle(18, getstr(QStringLiteral("str_discount")) + QStringLiteral(" (%)"));
    // The pairs lie side by side: the first at 19 and 20, the second at 21 and 22, the third at 23
    // and 24.
    for (int i = 0; i < 3; ++i) {
        wgrid->setColumnTitle(19 + 2 * i, getstr(QStringLiteral("str_minqty")) + QStringLiteral(" %1").arg(i + 1));
        wgrid->setColumnTitle(20 + 2 * i, getstr(QStringLiteral("str_salesprice")) + QStringLiteral(" %1").arg(i + 1));
    }
    hookfields();
}

// Handlers are assigned and not added, so running this again at a later change of language
// replaces them and does not make them fire twice. Fields the query does not have are passed over.
void tfrmproductfo::hookfields()
{
    kit::SqlQuery *q = detailquery();
    if (kit::Field *f = q->findField(QStringLiteral("costprice")))
        f->ondataentered = [this](kit::Field &) { wcostprice_ondataentered(); };
    for (int i = 0; i < 7; ++i)
        if (kit::Field *f = q->findField(QString::fromLatin1(pricefields[i]))) {
            // A grid cell left as it stood enters its value again: only a
            // price that differs from the one before counts as typed.
            f->onsetvalue = [this](kit::Field &field, QVariant &value, bool &) {
                // At this point the field still holds the old value and the argument the new one.
                // A cell left at 15 clears the flag, a change from 15 to 12 sets it, and a null on
                // either side counts as typed.
                pricetyped_ = field.isNull() || value.isNull() || field.asFloat() != value.toDouble();
            };
            f->ondataentered = [this, i](kit::Field &) {
                // The flag is shared by all seven prices, so it is read and cleared in one step.
                // Each entry sets it anew in the handler above before this one reads it.
                if (std::exchange(pricetyped_, false))
                    salesprice_onchange(i + 1);
            };
        }
    if (kit::Field *f = q->findField(QStringLiteral("groupunit")))
        f->ondataentered = [this](kit::Field &) { followunitgroup(); };
    if (kit::Field *f = q->findField(QStringLiteral("isactive")))
        f->onsetvalue = [this](kit::Field &field, QVariant &value, bool &accept) {
            // Only a real change from active to inactive goes on to the question. Switching on, a
            // null field, a product already inactive and a missing connection all pass at once.
            if (value.toInt() != 0 || field.isNull() || field.asInteger() == 0 || !frmoptionsfo ||
                !frmoptionsfo->wmysql.connected())
                return;
            // The stock is asked first, so the user sees the question only when there is some.
            // Zero or negative stock passes silently; answering No refuses the value and the
            // product stays active.
            if (productstock(frmoptionsfo->wmysql, text(*detailquery(), "id")) > 0 &&
                !askyesnosound(getstr(QStringLiteral("str_inactivenotempty")), getcaption(QStringLiteral("cap_warning")),
                               QMessageBox::No))
                accept = false;
        };
}

void tfrmproductfo::wcostprice_ondataentered()
{
    kit::SqlQuery *q = detailquery();
    const QVariant net = netpurchaseprice(q->fieldByName(QStringLiteral("costprice"))->value(),
                                          q->fieldByName(QStringLiteral("purchasedisc"))->value(),
                                          q->fieldByName(QStringLiteral("purchasetax"))->value());
    // With a blank cost the net price keeps what it had.
    if (net.isValid())
        q->fieldByName(QStringLiteral("netpurchase"))->setValue(net);
}

void tfrmproductfo::salesprice_onchange(int level)
{
    kit::SqlQuery *q = detailquery();
    // The level counts from 1 and must lie in 1 to 7, the range of pricefields.
    const kit::Field *price = q->fieldByName(QString::fromLatin1(pricefields[level - 1]));
    const kit::Field *net = q->fieldByName(QStringLiteral("netpurchase"));
    // The warning waits until the entry is through, so that a save the
    // entry was part of goes on; the price stays as entered.
    if (!price->isNull() && !net->isNull() && net->asFloat() > price->asFloat())
        QTimer::singleShot(0, this, [] {
            showmessagesound(getstr(QStringLiteral("str_belownetpurchase")), getcaption(QStringLiteral("cap_warning")),
                             1);
        });
}

void tfrmproductfo::groupdefaults(kit::DataSet &ds, const QString &group)
{
    if (!frmoptionsfo || !frmoptionsfo->wmysql.connected())
        return;
    kit::SqlQuery g(QStringLiteral("sqlgroupdefaults"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
    QStringList names;
    // The names come from a fixed list in this code and can be joined into the text; the group id
    // is data and is bound.
    for (const char *f : groupdefaultfields(false))
        names << QString::fromLatin1(f);
    g.setSql(QStringLiteral("select ") + names.join(QLatin1Char(',')) +
             QStringLiteral(" from productgroup where id=:gid"));
    g.setParam(QStringLiteral("gid"), group);
    g.open();
    // An unknown group leaves the product's fields as they are. A known one overwrites all of
    // them, including accounts or rules the user typed before moving the product.
    if (g.isEmpty())
        return;
    for (const QString &n : names)
        if (kit::Field *to = ds.findField(n))
            to->setValue(g.fieldByName(n)->value());
}

void tfrmproductfo::newdetaildefaults(kit::DataSet &ds)
{
    // The frame gave the current group and its accounts and first three
    // rule lists; the rest starts as the table's defaults would.
    defaultsgroup_ = text(ds, "productgroup");
    // The discount is a text column, hence "0" as a string while its neighbours are numbers. The
    // two reward lists start empty because the group's inherited fields stop at the first three
    // rule lists.
    const std::pair<const char *, QVariant> values[] = {
        {"category", 0},       {"isactive", 1},        {"usesn", 1},         {"salesdisc", QStringLiteral("0")},
        {"supplier", QString()}, {"factory", QString()}, {"brand", QString()}, {"author", QString()},
        {"salesproductrewardrules", QString()}, {"salespointrewardrules", QString()}};
    for (const auto &[name, value] : values)
        if (kit::Field *f = ds.findField(QString::fromLatin1(name)))
            f->setValue(value);
    for (const char *n : {"aliasid", "description", "groupunit", "defunit"})
        if (kit::Field *f = ds.findField(QString::fromLatin1(n)))
            f->setValue(QString());
    for (const char *n : {"salesprice1", "salesprice2", "salesprice3", "salesprice4", "salesprice5", "salesprice6",
                          "salesprice7", "salesdiscqty1", "salesdiscprice1", "salesdiscqty2", "salesdiscprice2",
                          "salesdiscqty3", "salesdiscprice3", "minimum", "maximum", "minimumreorder",
                          "defaultreorder", "dwidth", "dheight", "dlength", "weight"})
        if (kit::Field *f = ds.findField(QString::fromLatin1(n)))
            f->setValue(0);
    // Without the purchase right these four are not the table's (the
    // statements leave them out): the table's defaults are stored.
    for (const char *n : {"costprice", "purchasedisc", "purchasetax", "netpurchase"})
        if (kit::Field *f = ds.findField(QString::fromLatin1(n)); f && purchaseright_)
            f->setValue(0);
    // The first tax by id.
    if (kit::SqlQuery *taxes = listquery(QStringLiteral("sqltaxes")); taxes && taxes->active()) {
        // The list is ordered by id, so its first row is the lowest. The cursor is moved there
        // because the list may stand anywhere, and an empty tax table gives 0.
        taxes->first();
        if (kit::Field *f = ds.findField(QStringLiteral("taxtype")))
            f->setValue(taxes->isEmpty() ? QVariant(0) : taxes->field(0)->value());
    }
}

void tfrmproductfo::checkbeforepost(kit::DataSet &ds)
{
    // Posts of the group grid come through here too; the checks below concern products only.
    if (&ds != detailquery())
        return;
    zeroemptynumbers(ds); // every number of a product holds a value
    // A plan left from an earlier post that was broken off must not be carried out by this one, so
    // it is cleared before any check can stop the post.
    plan_ = {};
    planold_.clear();
    const QString group = text(ds, "productgroup");
    if (ds.state() == kit::DataSetState::Insert && !defaultsgroup_.isEmpty() && !group.isEmpty() &&
        group != defaultsgroup_) {
        // Moved to another group before its first save: that group's defaults.
        groupdefaults(ds, group);
        // Updated so that a second try, after a check below has stopped the post, does not fetch
        // the group's defaults again and overwrite what the user has corrected since.
        defaultsgroup_ = group;
    }
    const UnitList units = frmoptionsfo ? frmoptionsfo->units() : UnitList{};
    // Units are checked when they are given or changed (a stored product is
    // saved as it was even when its units predate the check).
    auto changed = [&ds](const char *name) {
        const kit::Field *f = ds.fieldByName(QString::fromLatin1(name));
        // A new row always counts as changed. For a stored one the value before the edit is
        // compared as text with the present one.
        return ds.state() == kit::DataSetState::Insert || f->oldValue().toString() != f->asString();
    };
    // A change in either unit checks both, because a default unit that fitted the old group may
    // not belong to the new one.
    const QString fault = changed("groupunit") || changed("defunit")
                              ? productunitsfault(units, text(ds, "groupunit"), text(ds, "defunit"))
                              : QString();
    if (!fault.isEmpty()) {
        showmessagesound(getstr(fault), getcaption(QStringLiteral("cap_warning")), 1);
        kit::abortAction();
    }
    // Only stored products that had a default unit go on. Giving a first unit to a product that
    // had none changes no earlier count, so it needs no question.
    if (ds.state() != kit::DataSetState::Edit || rememberedunit_.isEmpty())
        return;
    const QString now = text(ds, "defunit");
    if (now == rememberedunit_)
        return;
    showmessagesound(getstr(QStringLiteral("str_changeunit")), getcaption(QStringLiteral("cap_warning")), 1);
    // No is the default here, not "no default at all": a box of this kit
    // always has a focused button that Return presses, and the careful
    // answer is the one Return should give.
    if (!askyesnosound(getstr(QStringLiteral("str_changeunitwarn")), getcaption(QStringLiteral("cap_warning")),
                       QMessageBox::No))
        kit::abortAction(); // stays in edit with the new unit; the next save asks again
    kit::Field *id = ds.fieldByName(QStringLiteral("id"));
    // The documents carry the id the product had when the edit began.
    const QString pid = id->oldValue().isValid() && !id->oldValue().isNull() ? id->oldValue().toString() : id->asString();
    bool ledger = false;
    if (frmoptionsfo && frmoptionsfo->wmysql.connected()) {
        kit::SqlQuery q(QStringLiteral("sqlledger"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
        // Counts ledger rows and not the balance. A product with 10 in and 10 out has no stock but
        // still has rows in the old unit, which would read wrongly after the change.
        q.setSql(QStringLiteral("select count(*) from inventory where productid=:pid"));
        q.setParam(QStringLiteral("pid"), pid);
        q.open();
        ledger = q.field(0)->asInteger() > 0;
    }
    const tunitchangeplan plan = planunitchange(units, rememberedunit_, now, ledger);
    if (plan.kind == tunitchange::refused) {
        showmessagesound(getstr(QStringLiteral("str_unitnotconvertible")), getcaption(QStringLiteral("cap_warning")), 1);
        // The steps below would store the refused plan, so they rely on this call leaving the
        // method.
        kit::abortAction();
    }
    if (plan.kind == tunitchange::none)
        return; // nothing counted in the old unit changes meaning
    // Nothing is written yet; the plan is only handed to afterpost, which carries it out together
    // with the product row. A filled planold_ is the sign there that a change of unit is waiting.
    plan_ = plan;
    planold_ = rememberedunit_;
    plannew_ = now;
    planpid_ = pid;
}

void tfrmproductfo::afterpost(kit::DataSet &ds)
{
    // Taken into a local and cleared at once, so that no way out of this method, an exception
    // included, leaves a plan that a later post could run again.
    const tunitchangeplan plan = plan_;
    plan_ = {};
    if (ds.state() == kit::DataSetState::Browse && &ds == detailquery())
        rememberedunit_.clear();
    if (&ds != detailquery() || planold_.isEmpty() || !frmoptionsfo || !frmoptionsfo->wmysql.connected())
        return;
    // With no update waiting there is no product row to write along with the change, so the plan
    // is dropped.
    if (!ds.updatesPending()) {
        planold_.clear();
        return;
    }
    // The documents or the ledger, the audit row and the product row: one commit.
    kit::SqlTransaction *trans = frmoptionsfo->wtrans;
    // Copied because the members can change before they are used: planold_ is cleared on the next
    // line, and the recovery below starts a new edit, which runs the handlers of the detail query.
    const QString pid = planpid_, oldunit = planold_, newunit = plannew_;
    planold_.clear();
    trans->start(); // every write of this program is committed at once: nothing else is open
    // The savepoint lets a failure undo just the writes of this block while the transaction itself
    // stays usable.
    trans->savepoint();
    try {
        // Documents or ledger first, then the audit row, then the product row, all in the same
        // transaction. If one of them throws, the rows in the old unit and the product's old
        // default unit stay together.
        applyunitchange(frmoptionsfo->wmysql, pid, oldunit, newunit, plan);
        writeLogRow(makeLogRow(frmoptionsfo->currentuserid(),
                               QStringLiteral("CHANGE UNIT => ID:%1; FROM:%2; TO:%3").arg(pid, oldunit, newunit),
                               logkind::masterdata),
                    [this](const QString &sql, const LogParams &p) {
                        kit::SqlQuery log(QStringLiteral("sqllog"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
                        log.setSql(sql);
                        for (const auto &[name, value] : p)
                            log.setParam(name, value);
                        log.execSql();
                    });
        detailquery()->applyUpdates();
        // Reached only when all three writes went through; until then the catch block needs the
        // savepoint.
        trans->releaseSavepoint();
    } catch (...) {
        trans->rollbackToSavepoint();
        // Nothing was written: the row goes back into edit with what was typed.
        std::vector<std::pair<QString, QVariant>> typed;
        for (int i = 0; i < ds.fieldCount(); ++i)
            typed.emplace_back(ds.field(i)->name(), ds.field(i)->value());
        const QString keep = rememberedunit_.isEmpty() ? oldunit : rememberedunit_;
        ds.cancelUpdates();
        // Uses the id from before the edit, because that is what the row carries again after the
        // cancel, even when the user had changed the id.
        ds.locate(QStringLiteral("id"), pid);
        ds.edit();
        // Set after edit(), since BeforeEdit writes this member itself. With the old unit in
        // place, the next save compares against it and asks again.
        rememberedunit_ = keep;
        // Only values that differ are put back, so untouched fields are not entered anew, and
        // calculated fields are left out.
        for (const auto &[name, value] : typed)
            if (kit::Field *f = ds.findField(name); f && !f->calculated() && f->value() != value)
                f->setValue(value);
        // Passed on, so the caller learns that the save failed; the commit below is not reached.
        throw;
    }
    trans->commitRetaining();
    afterapply(ds);
}

void tfrmproductfo::afterapply(kit::DataSet &)
{
    // Taken and cleared first, so one deletion gives one audit row and a later save of another
    // product gives none. It is empty after an ordinary post, and the method then ends without
    // writing.
    const QString id = deleting_;
    deleting_.clear();
    if (id.isEmpty() || !frmoptionsfo || !frmoptionsfo->wmysql.connected())
        return;
    writeLogRow(makeLogRow(frmoptionsfo->currentuserid(), QStringLiteral("DELETE PRODUCT => ID:") + id,
                           logkind::masterdata),
                [](const QString &sql, const LogParams &p) {
                    kit::SqlQuery log(QStringLiteral("sqllog"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
                    log.setSql(sql);
                    for (const auto &[name, value] : p)
                        log.setParam(name, value);
                    log.execSql();
                });
    // The audit row is written after the deletion was applied and needs this commit of its own.
    frmoptionsfo->wtrans->commitRetaining();
}

void tfrmproductfo::recordbeforedelete(tqvdbbutton &bar)
{
    // The frame's checks come first, and when they have already stopped the deletion the stock is
    // not asked. Deleting from the group bar does not reach the stock check either.
    tmasterframefo::recordbeforedelete(bar);
    if (bar.abortaction || &bar != wbuttonsdetail || !frmoptionsfo || !frmoptionsfo->wmysql.connected() ||
        !detailquery()->active() || detailquery()->isEmpty())
        return;
    // Only stock above zero blocks; a product with a zero or negative balance can be deleted. The
    // flag on the button bar is what stops the deletion.
    if (productstock(frmoptionsfo->wmysql, text(*detailquery(), "id")) > 0) {
        showmessagesound(getstr(QStringLiteral("str_deletenotempty")), getcaption(QStringLiteral("cap_warning")), 1);
        bar.abortaction = true;
    }
}

// ---- registration

const std::vector<const tmasterdef *> &productdefs()
{
    // Holds addresses of definitions that last as long as the program. A new window of this family
    // is made known by adding its definition here, since registerproductforms walks this list.
    static const std::vector<const tmasterdef *> rows{&productdef(), &brandsdef(), &productmanagementdef()};
    return rows;
}

void registerproductforms()
{
    // The function stored for each class name runs later, when the window is asked for. It
    // captures the pointer by value, which stays good because the definitions are never destroyed
    // while the program runs.
    for (const tmasterdef *d : productdefs())
        tmainfo::registerform(QString::fromLatin1(d->classname), [d] {
            // A definition with a factory gets its own window class; one without is served by the
            // general frame, driven by the definition alone. create() is called once the object is
            // complete, so virtual calls from it reach the overrides of the derived class.
            tmasterframefo *w = d->factory ? d->factory() : new tmasterframefo(*d);
            w->create();
            return static_cast<tdockform *>(w);
        });
}
