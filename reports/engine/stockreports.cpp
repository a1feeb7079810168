#include "reports/engine/stockreports.h"

#include "kit/db/dataset.h"
#include "kit/db/field.h"

#include <cmath>

namespace reports {

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

QString dayof(const QDate &d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }

// The first moment after a day, as the ledger's moments are written.
QString nextday(const QDate &d) { return d.addDays(1).toString(QStringLiteral("yyyy-MM-dd 00:00:00")); }

// The ids of a plain list filter; nothing when it is empty.
void idsin(treportsql &q, const QString &column, const QString &text)
{
    if (!text.isEmpty())
        q.where(q.inlist(column, readreportlist(text, false).items));
}

// A product list with the group prefix: the product column is one of the
// ids, or the id of a product of the listed groups.
void productin(treportsql &q, const QString &column, const QString &text)
{
    if (text.isEmpty())
        return;
    const treportlist l = readreportlist(text, true);
    if (l.group)
        q.where(column + QStringLiteral(" in (select id from product where ") +
                q.inlist(QStringLiteral("productgroup"), l.items) + QLatin1Char(')'));
    else
        q.where(q.inlist(column, l.items));
}

// The places: the listed divisions and departements, or those the user may
// see when a list is empty.
void places(treportsql &q, const treportrequest &r, const char *division, const char *departement)
{
    treportcolumns c;
    c.division = division;
    c.departement = departement;
    addfilterconditions(q, r, c);
}

// "column op value" for an operator of the fixed rows; nothing otherwise.
QString term(treportsql &q, const tcondition &c, const QString &column)
{
    if (!isreportoperator(c.op))
        return {};
    return column + reportoperators().at(reportoperators().indexOf(c.op)) + q.bind(c.value);
}

const QString balance = QStringLiteral("sum(inventory.invin-inventory.invout)");
const QString value = QStringLiteral("sum((inventory.invin-inventory.invout)*inventory.invvalue)");

// The stock ledger's rows up to the first moment `before` (a bound name) as
// the lots give them: one row per lot that holds a row by then standing for
// all its rows (invin its balance, lotrows their number), less each of its
// rows from that moment on; the rows of lots whose rows differ in expiry or
// value one by one, and the rows set aside from the lots (isempty). The
// columns the balance statement reads of the ledger, and `lotrows`. The
// later rows are found by their date, a mixed lot's rows by their lot.
QString ledgerbylots(const QString &before)
{
    const QString lotkey = QStringLiteral(
        "l.productid=i.productid and l.division=i.division and l.departement=i.departement and "
        "l.snproduct=i.snproduct and l.supplier=i.supplier and l.reference=i.reference and "
        "l.datereference=i.datereference");
    const QString rowcolumns = QStringLiteral(
        "i.division,i.departement,i.productid,i.snproduct,i.expireddate,i.supplier,i.datereference,i.invvalue,");
    return QStringLiteral("(select l.division,l.departement,l.productid,l.snproduct,l.expireddate,l.supplier,"
                          "l.datereference,l.invvalue,l.balance as invin,0e0 as invout,l.rowcount as lotrows from "
                          "stocklot l where l.mixed=0 and l.firstdate<") +
           before +
           QStringLiteral(" union all select ") + rowcolumns +
           QStringLiteral("i.invout,i.invin,-1 from inventory i force index (transdate) join stocklot l on ") +
           lotkey + QStringLiteral(" where i.transdate>=") + before +
           QStringLiteral(" and i.isempty=0 and l.mixed=0 and l.firstdate<") + before +
           QStringLiteral(" union all select straight_join ") + rowcolumns +
           QStringLiteral("i.invin,i.invout,1 from stocklot l join inventory i force index (reference) on ") +
           lotkey + QStringLiteral(" where l.mixed<>0 and i.isempty=0 and i.transdate<") + before +
           QStringLiteral(" union all select ") + rowcolumns +
           QStringLiteral("i.invin,i.invout,1 from inventory i where i.isempty<>0 and "
                          "i.transdate<") +
           before + QStringLiteral(") inventory");
}

} // namespace

namespace {

// How a member of the balance family reads the ledger.
enum class tinventoryorder {
    placesfirst, // division, departement, then the chosen sort column
    fixed,       // product, division, departement, serial number, expiry date
    sortonly     // the chosen sort column alone
};
struct tinventorymemberdef {
    bool places = true;       // per division and departement, with their names
    bool sn = true;           // per serial number and expiry date
    bool cost = true;         // the unit cost and the value
    bool activeonly = true;   // active products only
    bool productfirst = false; // the product before the places in the rows
    bool serialfilter = true; // the serial-number list filters
    tinventoryorder order = tinventoryorder::placesfirst;
};

const tinventorymemberdef &memberdef(tinventorymember m)
{
    static const tinventorymemberdef full{}, nosn{true, false, true, true, false, false},
        nocogs{true, true, false}, perdivision{true, false, false, true, false, true},
        perlocation{true, true, true, false, true, true, tinventoryorder::fixed},
        global{false, true, true, true, true, true, tinventoryorder::sortonly};
    switch (m) {
    case tinventorymember::nosn:
        return nosn;
    case tinventorymember::nocogs:
        return nocogs;
    case tinventorymember::perdivision:
        return perdivision;
    case tinventorymember::perlocation:
        return perlocation;
    case tinventorymember::global:
        return global;
    case tinventorymember::full:
        break;
    }
    return full;
}

} // namespace

const std::vector<tinventorygroup> &inventorygroups(tinventorymember m)
{
    static const std::vector<tinventorygroup> three{tinventorygroup::none, tinventorygroup::costprice,
                                                    tinventorygroup::itemaging};
    static const std::vector<tinventorygroup> two{tinventorygroup::none, tinventorygroup::itemaging};
    // Without a cost there is no grouping by it.
    return memberdef(m).cost ? three : two;
}

QStringList inventorygroupkeys(tinventorymember m)
{
    static const char *const keys[] = {"str_none", "str_costprice", "str_itemaging"};
    QStringList l;
    for (tinventorygroup g : inventorygroups(m))
        l << L(keys[int(g)]);
    return l;
}

const std::vector<std::pair<const char *, const char *>> &inventorysortrows()
{
    // The three ledger columns sort by the group's smallest value: one
    // grouping may hold several of them. A sum over the ledger is carried
    // out of the grouping; the others are read beside the groups.
    static const std::vector<std::pair<const char *, const char *>> rows{
        {"str_productid", "g.productid"},
        {"str_productname", "product.name"},
        {"str_unit", "product.defunit"},
        {"str_serialnumber", "min(inventory.snproduct)"},
        {"str_expireddate", "min(inventory.expireddate)"},
        {"str_cogs", "min(inventory.invvalue)"},
        {"str_age", "age"},
        {"str_balance", "inventorybalance"},
    };
    return rows;
}

const QStringList &inventorysortmodekeys()
{
    static const QStringList keys{QStringLiteral("str_asc"), QStringLiteral("str_desc")};
    return keys;
}

tinventorygroup inventorygroupof(tinventorymember m, int row)
{
    const auto &g = inventorygroups(m);
    return row >= 0 && row < int(g.size()) ? g[size_t(row)] : tinventorygroup::none;
}

bool inventoryoffers(tinventorymember m, tinventoryoffer what)
{
    const tinventorymemberdef &d = memberdef(m);
    switch (what) {
    case tinventoryoffer::places:
        return d.places;
    case tinventoryoffer::serials:
        return d.serialfilter;
    case tinventoryoffer::factoryauthor:
        return m != tinventorymember::perlocation;
    case tinventoryoffer::sort:
        return d.order != tinventoryorder::fixed;
    }
    return false;
}

tsqlandparams inventorysql(const tstockrequest &r, tinventorymember m, tinventoryread read)
{
    // The lots know no movement code.
    const bool bylots = read == tinventoryread::lots && r.transtypes.isEmpty();
    const tinventorymemberdef &d = memberdef(m);
    const tinventorygroup group = inventorygroupof(m, r.groupby);
    const bool sn = d.sn;
    const bool cost = d.cost;
    treportsql q;
    const QDate asof = r.base.asof.date();
    // The ledger alone is added up first, each sum once; the product, the
    // unit cost, the age and the names of the places follow from the groups,
    // and so do the conditions on the product and the places (every group
    // holds one product at one place): a join or a subquery per ledger row
    // would cost more than the sums themselves.
    const auto &sorts = inventorysortrows();
    const int sortrow = r.orderby >= 0 && r.orderby < int(sorts.size()) ? r.orderby : 0;
    QString select = QStringLiteral("select ");
    QString outer = QStringLiteral("select ");
    const QString placesinner = QStringLiteral("inventory.division,inventory.departement,");
    const QString placesouter = QStringLiteral("g.division,division.description as divisionname,g.departement,"
                                               "departement.name as departementname,");
    if (d.places && !d.productfirst) {
        select += placesinner;
        outer += placesouter;
    }
    select += QStringLiteral("inventory.productid,");
    outer += QStringLiteral("g.productid,");
    if (d.places && d.productfirst) {
        select += placesinner;
        outer += placesouter;
    }
    outer += QStringLiteral("product.defunit,");
    if (sn) {
        select += QStringLiteral("inventory.snproduct,inventory.expireddate,");
        outer += QStringLiteral("g.snproduct,g.expireddate,");
    }
    // The batch's day as a day number: one batch's while grouped by batch,
    // else the plain average over the group's ledger rows.
    // (over the lots: each lot's day weighed by its rows, the rows of an
    // unreadable day left out as the average leaves them)
    if (bylots)
        select += QStringLiteral("sum(inventory.lotrows*to_days(left(inventory.datereference,8)))/sum(if(to_days(left("
                                 "inventory.datereference,8)) is null,null,inventory.lotrows)) as batchday,");
    else
        select += QStringLiteral("avg(to_days(left(inventory.datereference,8))) as batchday,");
    const QString age = QStringLiteral("cast(to_days(") + q.bind(asof.toString(Qt::ISODate)) +
                        QStringLiteral(")-g.batchday as decimal(15,0))");
    outer += age + QStringLiteral(" as age,");
    if (cost) {
        QString unitcost = QStringLiteral("0e16");
        if (r.base.costs && group == tinventorygroup::costprice)
            unitcost = QStringLiteral("g.unitcost");
        else if (r.base.costs)
            // A group with nothing on hand has no unit cost: 0 stands for
            // it, so that the printed cost column holds a number on every row.
            unitcost = QStringLiteral("case when g.inventorybalance=0 then 0 else g.inventoryvalue/g.inventorybalance end");
        outer += unitcost + QStringLiteral(" as invvalue2,");
        if (group == tinventorygroup::costprice)
            select += QStringLiteral("min(inventory.invvalue) as unitcost,");
    }
    // The group's own key, so that two groups of one day come in one order
    // whatever plan the server picks.
    if (group == tinventorygroup::costprice)
        select += QStringLiteral("min(inventory.invvalue) as groupkey,");
    else if (group == tinventorygroup::itemaging)
        select += QStringLiteral("min(inventory.datereference) as groupkey,");
    select += balance + QStringLiteral(" as inventorybalance");
    outer += QStringLiteral("g.inventorybalance");
    if (cost) {
        select += QLatin1Char(',') + value + QStringLiteral(" as inventoryvalue");
        outer += QStringLiteral(",") + (r.base.costs ? QStringLiteral("g.inventoryvalue") : QStringLiteral("0e16")) +
                 QStringLiteral(" as inventoryvalue");
    }
    // A sum over the ledger is carried out of the grouping; the other sort
    // columns are read beside the groups.
    const bool sorted = d.order != tinventoryorder::fixed;
    const QString sortcolumn = L(sorts[size_t(sortrow)].second);
    const bool carried = sortcolumn.contains(QLatin1Char('('));
    if (sorted && carried)
        select += QLatin1Char(',') + sortcolumn + QStringLiteral(" as sortkey");
    // Every moment of the day, in a form the ledger's date index serves.
    const QString before = q.bind(nextday(asof));
    select += bylots ? QStringLiteral(" from ") + ledgerbylots(before) : QStringLiteral(" from inventory");
    // The group conditions on the groups' own values, the product and the
    // places.
    QStringList groupterms;
    if (d.activeonly)
        groupterms << QStringLiteral("product.isactive=1");
    // A named division list is a bound list on the ledger's own column (its
    // place index serves it), so it stays inside the grouping; a group holds
    // one division, so the groups kept are the same either way.
    const bool nameddivisions = d.places && !r.base.division.isEmpty();
    if (d.places) {
        treportcolumns c;
        c.division = nameddivisions ? nullptr : "g.division";
        c.departement = "g.departement";
        addfilterconditions(q, r.base, c);
        groupterms << q.takewhere();
    }
    if (nameddivisions) {
        treportcolumns c;
        c.division = "inventory.division";
        addfilterconditions(q, r.base, c);
    }
    if (!bylots)
        q.where(QStringLiteral("inventory.transdate<") + before);
    if (!r.transtypes.isEmpty())
        q.where(transtypecondition(q, QStringLiteral("inventory.transtype"), r.transtypes));
    idsin(q, QStringLiteral("inventory.supplier"), r.base.supplier);
    productin(q, QStringLiteral("inventory.productid"), r.base.product);
    struct tby {
        const QString &text;
        const char *column;
    };
    for (const tby &b : {tby{r.brand, "brand"}, tby{r.factory, "factory"}, tby{r.author, "author"}})
        if (!b.text.isEmpty())
            q.where(QStringLiteral("inventory.productid in (select id from product where ") +
                    q.inlist(L(b.column), readreportlist(b.text, false).items) + QLatin1Char(')'));
    // A serial list the window no longer offers (kept from an earlier use)
    // filters nothing.
    if (d.serialfilter && r.serialsused)
        idsin(q, QStringLiteral("inventory.snproduct"), r.serials);
    if (isreportoperator(r.expired.op))
        q.where(term(q, r.expired,
                     QStringLiteral("datediff(inventory.expireddate,") + q.bind(asof.toString(Qt::ISODate)) +
                         QLatin1Char(')')));
    QString groupby = d.places ? QStringLiteral("inventory.division,inventory.departement,inventory.productid")
                               : QStringLiteral("inventory.productid");
    if (sn)
        groupby += QStringLiteral(",inventory.snproduct,inventory.expireddate");
    if (group == tinventorygroup::costprice)
        groupby += QStringLiteral(",inventory.invvalue");
    else if (group == tinventorygroup::itemaging)
        groupby += QStringLiteral(",inventory.datereference");
    const QString b = term(q, r.balance, QStringLiteral("g.inventorybalance"));
    if (!b.isEmpty())
        groupterms << b;
    const QString a = term(q, r.age, age);
    if (!a.isEmpty())
        groupterms << a;
    const QString direction = r.sortmode == 1 ? QStringLiteral(" desc") : QStringLiteral(" asc");
    const QString sortby = (carried ? QStringLiteral("g.sortkey") : sortcolumn) + direction;
    const QString serials = sn ? QStringLiteral(",g.snproduct,g.expireddate") : QString();
    QString order;
    switch (d.order) {
    case tinventoryorder::placesfirst:
        order = QStringLiteral("g.division,g.departement,") + sortby + QStringLiteral(",g.productid") + serials;
        break;
    case tinventoryorder::fixed:
        // Lines of one place and batch keys (per cost or batch) by their day.
        order = QStringLiteral("g.productid,g.division,g.departement") + serials + QStringLiteral(",g.batchday");
        break;
    case tinventoryorder::sortonly:
        order = sortby + QStringLiteral(",g.productid") + serials;
        break;
    }
    if (group == tinventorygroup::costprice || group == tinventorygroup::itemaging)
        order += QStringLiteral(",g.groupkey");
    tsqlandparams inner = q.statement(select, groupby, {});
    inner.params = q.params();
    inner.sql = outer + QStringLiteral(" from (") + inner.sql +
                QStringLiteral(") g join product on product.id=g.productid") +
                (d.places ? QStringLiteral(" join division on division.id=g.division join departement on "
                                           "departement.id=g.departement")
                          : QString()) +
                (groupterms.isEmpty() ? QString() : QStringLiteral(" where ") + groupterms.join(QStringLiteral(" and "))) +
                QStringLiteral(" order by ") + order;
    return inner;
}

tsqlandparams historyproductsql(const tstockrequest &r, const QString &productsql)
{
    QString sql = productsql;
    if (!r.base.costs) {
        sql.replace(QStringLiteral("a.costprice,"), QStringLiteral("0e16 as costprice,"));
        sql.replace(QStringLiteral("a.netpurchase,"), QStringLiteral("0e16 as netpurchase,"));
    }
    treportsql q;
    const treportlist l = readreportlist(r.base.product, true);
    q.where(q.inlist(l.group ? QStringLiteral("a.productgroup") : QStringLiteral("a.id"), l.items));
    q.where(QStringLiteral("a.category=0"));
    return q.statement(sql, {}, QStringLiteral("a.id"));
}

tsqlandparams historymovementsql(const tstockrequest &r)
{
    treportsql q;
    const QString invvalue = r.base.costs ? QStringLiteral("invvalue") : QStringLiteral("0e16 as invvalue");
    const QString select =
        QStringLiteral("select transid,transdate,departement,division,supplier,productid,snproduct,expireddate,invin,"
                       "invout,") +
        invvalue +
        QStringLiteral(",reference,datereference,transtype,memo,isempty,usercreate,useredit,") +
        // Each row carries the quantity and value moved up to it of the rows
        // shown: the opening balance plus them is the running balance.
        QStringLiteral("sum(invin-invout) over (order by transdate,id rows between unbounded preceding and "
                       "current row) as runqty,") +
        (r.base.costs ? QStringLiteral("sum((invin-invout)*invvalue) over (order by transdate,id rows between "
                                       "unbounded preceding and current row)")
                      : QStringLiteral("0e16")) +
        QStringLiteral(" as runvalue from inventory");
    q.where(QStringLiteral("productid=:pid"));
    q.where(QStringLiteral("date_format(transdate,'%Y/%m/%d') between ") + q.bind(dayof(r.base.date1)) +
            QStringLiteral(" and ") + q.bind(dayof(r.base.date2)));
    places(q, r.base, "division", "departement");
    if (!r.transtypes.isEmpty())
        q.where(transtypecondition(q, QStringLiteral("transtype"), r.transtypes));
    idsin(q, QStringLiteral("supplier"), r.base.supplier);
    if (!r.sn.isEmpty())
        q.where(QStringLiteral("snproduct=") + q.bind(r.sn));
    idsin(q, QStringLiteral("usercreate"), r.base.usercreate);
    idsin(q, QStringLiteral("useredit"), r.base.useredit);
    struct tc {
        const tcondition &c;
        const char *column;
    };
    // On single rows: the selected values, so the cost compares 0 without the right.
    for (const tc &c : {tc{r.qtyin, "invin"}, tc{r.cogs, "invvalue"}, tc{r.qtyout, "invout"}}) {
        const QString t = term(q, c.c, L(c.column));
        if (!t.isEmpty())
            q.having(t);
    }
    return q.statement(select, {}, QStringLiteral("transdate,id"));
}

tsqlandparams historybalancesql(const tstockrequest &r)
{
    treportsql q;
    // The opening balance (before the first day) and the closing one (up to
    // the end of the last day) of the same rows.
    const QString day = QStringLiteral("date_format(transdate,'%Y/%m/%d')");
    auto before = [&] { return day + QStringLiteral("<") + q.bind(dayof(r.base.date1)); };
    const QString select =
        QStringLiteral("select coalesce(sum(case when ") + before() +
        QStringLiteral(" then invin-invout end),0) as sumqty,") +
        (r.base.costs ? QStringLiteral("coalesce(sum(case when ") + before() +
                            QStringLiteral(" then (invin-invout)*invvalue end),0)")
                      : QStringLiteral("0e16")) +
        QStringLiteral(" as sumvalue,coalesce(sum(invin-invout),0) as endqty,") +
        (r.base.costs ? QStringLiteral("coalesce(sum((invin-invout)*invvalue),0)") : QStringLiteral("0e16")) +
        QStringLiteral(" as endvalue from inventory");
    q.where(QStringLiteral("productid=:pid"));
    q.where(day + QStringLiteral("<=") + q.bind(dayof(r.base.date2)));
    places(q, r.base, "division", "departement");
    idsin(q, QStringLiteral("supplier"), r.base.supplier);
    return q.statement(select, {}, {});
}

std::vector<std::pair<int, QString>> transtypes(const std::function<QString(const QString &key)> &text)
{
    static const std::pair<int, const char *> kinds[] = {
        {1, "str_purchase"},         {2, "str_purchasereturn"},         {3, "str_sales"},
        {4, "str_salesreturn"},      {5, "str_moving"},                 {6, "str_adjustin"},
        {7, "str_adjustout"},        {8, "str_assembling"},             {9, "str_disassembling"},
        {10, "str_salesorder"},      {11, "str_purchasereward"},        {12, "str_salesreward"},
        {13, "str_purchasereturnreward"}, {14, "str_salesreturnreward"}, {15, "str_salesorderreward"},
        {16, "str_goodsreceipt"},    {17, "str_deliveryorder"},         {18, "str_sellingpackage"},
        {19, "str_consignpurchase"}, {20, "str_consignpurchasereturn"}, {21, "str_inventoryout"},
        {99, "str_others"},
    };
    std::vector<std::pair<int, QString>> out;
    for (const auto &[code, key] : kinds)
        out.emplace_back(code, text(L(key)));
    return out;
}

QString transtypelegend(const std::function<QString(const QString &key)> &text)
{
    QStringList pairs;
    for (const auto &[code, name] : transtypes(text))
        pairs << QString::number(code) + QLatin1Char('=') + name;
    return pairs.join(QStringLiteral("; "));
}

QString transtypecondition(treportsql &q, const QString &column, const QString &codes)
{
    if (codes.isEmpty())
        return {};
    // The column holds numbers: a text compared with it would read as 0.
    QStringList kinds;
    for (const QString &item : readreportlist(codes, false).items) {
        bool ok = false;
        const int code = item.trimmed().toInt(&ok);
        if (ok)
            kinds << q.bind(code);
    }
    if (kinds.isEmpty())
        return QStringLiteral("1=0");
    return column + QStringLiteral(" in (") + kinds.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString historyserialsql() { return QStringLiteral("select productid from inventory where snproduct=:pid"); }

namespace {

// The analysed products as a sub-query: the chosen suppliers' active stock items.
QString analysedproducts(treportsql &q, const tstockrequest &r)
{
    return QStringLiteral("select id from product where ") +
           q.inlist(QStringLiteral("supplier"), readreportlist(r.base.supplier, false).items) +
           QStringLiteral(" and isactive=1 and category=0");
}

} // namespace

tsqlandparams analysisproductsql(const tstockrequest &r)
{
    treportsql q;
    q.where(q.inlist(QStringLiteral("supplier"), readreportlist(r.base.supplier, false).items));
    q.where(QStringLiteral("isactive=1"));
    q.where(QStringLiteral("category=0"));
    return q.statement(QStringLiteral("select id,name,defunit from product"), {}, QStringLiteral("id"));
}

tsqlandparams analysissalessql(const tstockrequest &r)
{
    treportsql q;
    q.where(QStringLiteral("b.productid in (") + analysedproducts(q, r) + QLatin1Char(')'));
    q.where(QStringLiteral("a.salesdate between ") + q.bind(r.base.date1) + QStringLiteral(" and ") +
            q.bind(r.base.date2));
    places(q, r.base, "a.division", nullptr);
    return q.statement(QStringLiteral("select b.productid,b.unit,sum(b.salesqty-b.returnqty) as sumqty from salesdetail b "
                                      "join sales a on a.salesid=b.salesid"),
                       QStringLiteral("b.productid,b.unit"), QStringLiteral("b.productid,b.unit"));
}

tsqlandparams analysisstocksql(const tstockrequest &r)
{
    treportsql q;
    q.where(QStringLiteral("productid in (") + analysedproducts(q, r) + QLatin1Char(')'));
    q.where(QStringLiteral("transdate<") + q.bind(nextday(r.base.date2)));
    q.where(QStringLiteral("isempty=0"));
    q.where(QStringLiteral("transtype not in (19,20)"));
    places(q, r.base, "division", nullptr);
    return q.statement(QStringLiteral("select productid,sum(invin-invout) as balance from inventory"),
                       QStringLiteral("productid"), QStringLiteral("productid"));
}

int analysisdays(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    return int(std::abs(from.daysTo(to)));
}

std::vector<tanalysisrow> purchaseanalysis(const tstockrequest &r, const tstatementreader &read, const UnitList &units)
{
    std::vector<tanalysisrow> out;
    if (r.base.supplier.isEmpty())
        return out;
    const QList<QStringList> products = read(analysisproductsql(r));
    const QList<QStringList> sales = read(analysissalessql(r));
    const QList<QStringList> stock = read(analysisstocksql(r));
    const int days = analysisdays(r.base.date1, r.base.date2);
    const double range = std::max(1, r.salesrange);
    qsizetype s = 0, k = 0;
    for (const QStringList &p : products) {
        tanalysisrow row;
        row.productid = p.value(0);
        row.unit = p.value(2);
        // Both grouped lists stand in product order: each search goes on
        // from the previous product's rows.
        double total = 0;
        while (s < sales.size() && sales[s].value(0).compare(row.productid, Qt::CaseInsensitive) < 0)
            ++s;
        for (; s < sales.size() && sales[s].value(0).compare(row.productid, Qt::CaseInsensitive) == 0; ++s) {
            const double qty = sales[s].value(2).toDouble();
            const QString unit = sales[s].value(1);
            const double q = unit == row.unit ? qty : qty * unitRatio(units, unit, row.unit);
            total = std::nearbyint(total + q);
        }
        row.sales = total;
        row.salesavg = total > 0 && days != 0 ? total / days : 0;
        while (k < stock.size() && stock[k].value(0).compare(row.productid, Qt::CaseInsensitive) < 0)
            ++k;
        if (k < stock.size() && stock[k].value(0).compare(row.productid, Qt::CaseInsensitive) == 0)
            row.currbalance = stock[k].value(1).toDouble();
        row.salesrequirement =
            r.saleschange > 0 ? row.salesavg * range * (1 + r.saleschange / 100) : row.salesavg * range;
        const double p2 = std::nearbyint(row.salesrequirement - row.currbalance);
        row.purchaseqty = p2 < 0 ? 0 : p2;
        row.purchaseqtyround = std::nearbyint(row.purchaseqty);
        if (r.delempty && row.purchaseqtyround == 0)
            continue;
        out.push_back(row);
    }
    return out;
}

const std::vector<std::pair<const char *, int>> &analysisfields()
{
    static const std::vector<std::pair<const char *, int>> f{
        {"productid", 0}, {"unit", 0}, {"sales", 1}, {"salesavg", 1}, {"currbalance", 1}, {"salesrequirement", 1},
        {"purchaseqty", 1}, {"purchaseqtyround", 1}};
    return f;
}

void fillanalysis(kit::DataSet &ds, const std::vector<tanalysisrow> &rows)
{
    while (!ds.isEmpty()) {
        ds.first();
        ds.remove();
    }
    for (const tanalysisrow &row : rows) {
        ds.append();
        ds.fieldByName(QStringLiteral("productid"))->setAsString(row.productid);
        ds.fieldByName(QStringLiteral("unit"))->setAsString(row.unit);
        ds.fieldByName(QStringLiteral("sales"))->setAsFloat(row.sales);
        ds.fieldByName(QStringLiteral("salesavg"))->setAsFloat(row.salesavg);
        ds.fieldByName(QStringLiteral("currbalance"))->setAsFloat(row.currbalance);
        ds.fieldByName(QStringLiteral("salesrequirement"))->setAsFloat(row.salesrequirement);
        ds.fieldByName(QStringLiteral("purchaseqty"))->setAsFloat(row.purchaseqty);
        ds.fieldByName(QStringLiteral("purchaseqtyround"))->setAsFloat(row.purchaseqtyround);
        ds.post();
    }
    ds.first();
}

tsqlandparams assemblyheadersql(const tstockrequest &r, bool disassembly)
{
    const QString table = disassembly ? QStringLiteral("productdisassemble") : QStringLiteral("productassemble");
    treportsql q;
    q.where(QStringLiteral("date_format(transdate,'%Y/%m/%d') between ") + q.bind(dayof(r.base.date1)) +
            QStringLiteral(" and ") + q.bind(dayof(r.base.date2)));
    places(q, r.base, "division", "departement");
    productin(q, QStringLiteral("productid"), r.product2);
    idsin(q, QStringLiteral("usercreate"), r.base.usercreate);
    idsin(q, QStringLiteral("useredit"), r.base.useredit);
    return q.statement(QStringLiteral("select id,transdate,transtime,division,departement,productid,snproduct,"
                                      "expireddate,unit,qty,") +
                           costcolumn(r.base, QStringLiteral("cogs"), QStringLiteral("cogs")) +
                           QStringLiteral(",memo,usercreate,useredit from ") + table,
                       {}, QStringLiteral("division,departement,productid,snproduct,expireddate,unit"));
}

tsqlandparams assemblylinesql(const tstockrequest &r, bool disassembly)
{
    const QString table =
        disassembly ? QStringLiteral("productdisassembledetail") : QStringLiteral("productassembledetail");
    treportsql q;
    q.where(QStringLiteral("a.transid=:pid"));
    productin(q, QStringLiteral("a.productid"), r.base.product);
    return q.statement(QStringLiteral("select a.id,a.transid,a.transdate,a.productid,a.snproduct,a.expireddate,a.unit,"
                                      "a.qty,") +
                           costcolumn(r.base, QStringLiteral("a.cogs"), QStringLiteral("cogs")) + QLatin1Char(',') +
                           costcolumn(r.base, QStringLiteral("a.subtotal"), QStringLiteral("subtotal")) +
                           QStringLiteral(",a.memo,a.usercreate,a.useredit,b.name,") +
                           costcolumn(r.base, QStringLiteral("b.costprice"), QStringLiteral("costprice")) +
                           QStringLiteral(",b.salesprice1,b.salesprice2,b.salesprice3,b.salesprice4,b.salesprice5,"
                                          "b.salesprice6,b.salesprice7,b.defunit from ") +
                           table + QStringLiteral(" a left join product b on b.id=a.productid"),
                       {}, QStringLiteral("a.id"));
}

tsqlandparams rewardoutsql(const tstockrequest &r)
{
    treportsql q;
    q.where(QStringLiteral("date_format(a.transdate,'%Y/%m/%d') between ") + q.bind(dayof(r.base.date1)) +
            QStringLiteral(" and ") + q.bind(dayof(r.base.date2)));
    places(q, r.base, "b.division", "a.departement");
    if (!r.memo.isEmpty())
        q.where(QStringLiteral("a.memo=") + q.bind(r.memo));
    const QString keys = QStringLiteral("a.productid,a.snproduct,a.expireddate,a.unit");
    return q.statement(QStringLiteral("select a.productid,a.snproduct,a.expireddate,sum(a.salesqty-a.returnqty) as sumqty,"
                                      "a.unit,sum((a.salesqty-a.returnqty)*a.price) as rewardvalue from "
                                      "salesrewarddetail a left join sales b on b.salesid=a.salesid"),
                       keys, keys);
}

QString unitstext(const UnitList &units, const QString &baseunit, const QString &unit, double qty, bool big)
{
    const QString base = baseunit.isEmpty() ? unit : baseunit;
    return big ? qtytounitstext(units, base, unit, qty) : qtytounittext(units, base, unit, qty);
}

} // namespace reports
