/*
 * Builds the SQL text and bound values of the stock movement, stock balance, adjustment, reorder
 * and purchase reports, and turns reorder rows into order lines. The small helpers each add one
 * kind of condition to a treportsql, and a statement function calls those its tables have columns
 * for before statement() puts the text together. The common filters come from the request's
 * `base`, the rest from the stock request itself. Some statements leave the parameter :pid open,
 * to be bound by the caller for one document or master row.
 */
#include "reports/engine/stockmovements.h"

#include "reports/engine/salesreports.h"

namespace reports {

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Must match the '%Y/%m/%d' of the date_format conditions it is compared with. Year first and
// zero-padded parts make text order the same as date order.
QString dayof(const QDate &d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }

// The day of a column between the range's first and last day, both included.
void dayrange(treportsql &q, const QString &column, const treportrequest &r)
{
    // The column is cut to its day and the range's times are not used, so a movement at 23:59 on
    // the last day still counts.
    q.where(QStringLiteral("date_format(") + column + QStringLiteral(",'%Y/%m/%d') between ") + q.bind(dayof(r.date1)) +
            QStringLiteral(" and ") + q.bind(dayof(r.date2)));
}

// The places of a division and a departement list: the listed ids, or those
// the user may see when a list is empty.
void places(treportsql &q, const treportrequest &r, const char *division, const QString &divisions,
            const char *departement, const QString &departements)
{
    // Works on a copy of the request, so that one call can test the "from" place and another the
    // "to" place with different lists. Only the two place columns are set in the map; dates,
    // suppliers, users and products have no column here, and callers add those conditions
    // themselves.
    treportrequest p = r;
    p.division = divisions;
    p.departement = departements;
    treportcolumns c;
    c.division = division;
    c.departement = departement;
    addfilterconditions(q, p, c);
}

void idsin(treportsql &q, const QString &column, const QString &text)
{
    if (!text.isEmpty())
        q.where(q.inlist(column, readreportlist(text, false).items));
}

// A product list with the group prefix.
void productin(treportsql &q, const QString &column, const QString &text)
{
    if (text.isEmpty())
        return;
    // The second argument lets the list be read with its group prefix. With the prefix the items
    // are ids of product groups, not of products, and the subselect turns them into the products
    // of those groups.
    const treportlist l = readreportlist(text, true);
    if (l.group)
        q.where(column + QStringLiteral(" in (select id from product where ") +
                q.inlist(QStringLiteral("productgroup"), l.items) + QLatin1Char(')'));
    else
        q.where(q.inlist(column, l.items));
}

QString term(treportsql &q, const tcondition &c, const QString &column)
{
    // An unknown operator gives an empty text, which the caller must skip. The check has to come
    // first, because indexOf would give -1 and at(-1) is out of range. The operator written into
    // the SQL comes from the program's list, while the value is bound.
    if (!isreportoperator(c.op))
        return {};
    return column + reportoperators().at(reportoperators().indexOf(c.op)) + q.bind(c.value);
}

// Serves as grouping and as order, and must name the same columns as the unsummed part of the
// selects that use it.
const QString linekeys = QStringLiteral("b.productid,b.snproduct,b.expireddate,b.unit");

} // namespace

// Both places must fit, the one the goods left and the one they went to. The left join keeps a
// document without lines, which falls into a group with NULL keys and a NULL sumqty; a product
// filter removes it, as it tests the line.
tsqlandparams inventorymovingsumsql(const tstockrequest &r)
{
    treportsql q;
    dayrange(q, QStringLiteral("a.transdate"), r.base);
    places(q, r.base, "a.fromdivision", r.base.division, "a.fromdepartement", r.base.departement);
    places(q, r.base, "a.todivision", r.todivision, "a.todepartement", r.todepartement);
    productin(q, QStringLiteral("b.productid"), r.base.product);
    return q.statement(QStringLiteral("SELECT b.productid,b.snproduct,b.expireddate,b.unit,SUM(b.qty) as sumqty FROM "
                                      "inventorymoving as a LEFT JOIN inventorymovingdetail as b ON b.transid=a.id"),
                       linekeys, linekeys);
}

tsqlandparams inventoryoutsumsql(const tstockrequest &r)
{
    treportsql q;
    dayrange(q, QStringLiteral("a.transdate"), r.base);
    places(q, r.base, "a.division", r.base.division, "a.departement", r.base.departement);
    if (!r.memo.isEmpty())
        q.where(QStringLiteral("a.memo=") + q.bind(r.memo));
    productin(q, QStringLiteral("b.productid"), r.base.product);
    // The cost of the goods only for a user who may see costs.
    return q.statement(QStringLiteral("SELECT b.productid,b.snproduct,b.expireddate,b.unit,SUM(b.qty) as sumqty,") +
                           costcolumn(r.base, QStringLiteral("SUM(b.cogs)"), QStringLiteral("sumcogs")) +
                           QStringLiteral(" FROM inventoryout as a LEFT JOIN inventoryoutdetail as b ON b.transid=a.id"),
                       linekeys, linekeys);
}

// Lists headers only, so the request's product filter is not applied. The id of a row is the value
// to bind as :pid in inventorymovinglinesql.
tsqlandparams inventorymovingdocsql(const tstockrequest &r)
{
    treportsql q;
    dayrange(q, QStringLiteral("transdate"), r.base);
    places(q, r.base, "fromdivision", r.base.division, "fromdepartement", r.base.departement);
    places(q, r.base, "todivision", r.todivision, "todepartement", r.todepartement);
    return q.statement(QStringLiteral("SELECT id,transdate,transtime,fromdivision,fromdepartement,todivision,"
                                      "todepartement,memo,memoedit FROM inventorymoving"),
                       {}, QStringLiteral("transdate,transtime,id"));
}

// Has no filters and returns bare text, so the caller binds :pid itself. The left join keeps a
// line whose product is not in the product table, with productname NULL.
QString inventorymovinglinesql()
{
    return QStringLiteral("select a.productid,b.name as productname,a.snproduct,a.expireddate,a.unit,a.qty,a.memo "
                          "from inventorymovingdetail a left join product b on b.id=a.productid WHERE a.transid=:pid "
                          "ORDER BY a.id");
}

// Gives opening, incoming, outgoing and closing stock per division, departement and product. With
// 10 in stock before the start, then 5 in and 3 out within the range, the row reads 10, 5, 3 and
// 12. A movement exactly at the start counts as within and not as opening, so nothing is added
// twice.
tsqlandparams inventorydetailsql(const tstockrequest &r)
{
    treportsql q;
    // The moments to the second, as the ledger writes them; compared with
    // the column itself, so that its index serves.
    auto moment = [](const QDate &d, const QTime &t) {
        return QDateTime(d, QTime(t.hour(), t.minute(), t.second())).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    // Bound once, then the placeholder texts are reused throughout the select and the where.
    const QString start = q.bind(moment(r.base.date1, r.base.time1)), end = q.bind(moment(r.base.date2, r.base.time2));
    // One pass over the ledger up to the later bound: the opening before
    // the start, the movements from the start to the end (both included),
    // the closing up to the end.
    const QString before = QStringLiteral("transdate<") + start;
    const QString within = QStringLiteral("transdate between ") + start + QStringLiteral(" and ") + end;
    const QString upto = QStringLiteral("transdate<=") + end;
    auto part = [](const QString &when, const QString &what) {
        return QStringLiteral("sum(case when ") + when + QStringLiteral(" then ") + what + QStringLiteral(" else 0 end)");
    };
    const bool costs = r.base.costs;
    // Without the right to see costs the value columns stay in the result under their names but
    // hold a constant zero, so the reader finds the same columns either way.
    auto valued = [costs, &part](const QString &when, const QString &what) {
        return costs ? part(when, what) : QStringLiteral("0e16");
    };
    // With a single pass over the ledger, this and the filters below narrow the opening and
    // closing balances too, not just the movements of the range.
    if (!r.transtypes.isEmpty())
        q.where(transtypecondition(q, QStringLiteral("transtype"), r.transtypes));
    places(q, r.base, "division", r.base.division, "departement", r.base.departement);
    idsin(q, QStringLiteral("supplier"), r.base.supplier);
    productin(q, QStringLiteral("productid"), r.base.product);
    // With the start not after the end, this comes down to the upper bound alone. With a start
    // later than the end, the first half keeps the rows that the opening still needs.
    q.where(QLatin1Char('(') + before + QStringLiteral(" or ") + upto + QLatin1Char(')'));
    QStringList having;
    // Drops rows in which every figure is zero. With costs, values count as well: 10 pieces in at
    // 5 and 10 out at 4 before the start leave quantity 0 but value 10, so the row stays; without
    // costs it goes.
    having << (costs ? QStringLiteral("(beginbalance<>0 or vbeginbalance<>0 or totalin<>0 or vtotalin<>0 or totalout<>0 "
                                      "or vtotalout<>0 or endbalance<>0 or vendbalance<>0)")
                     : QStringLiteral("(beginbalance<>0 or totalin<>0 or totalout<>0 or endbalance<>0)"));
    struct tc {
        const tcondition &c;
        const char *column;
    };
    // The names are aliases of the select below, so these conditions test the sums and not single
    // ledger rows.
    for (const tc &c : {tc{r.qtyin, "totalin"}, tc{r.qtyout, "totalout"}, tc{r.endbalance, "endbalance"}}) {
        const QString t = term(q, c.c, L(c.column));
        if (!t.isEmpty())
            having << t;
    }
    for (const QString &h : having)
        q.having(h);
    // Bracketed so that a following *invvalue multiplies the whole difference.
    const QString balance = QStringLiteral("(invin-invout)");
    const QString select =
        QStringLiteral("select division,departement,productid,") + part(before, balance) +
        QStringLiteral(" as beginbalance,") + valued(before, balance + QStringLiteral("*invvalue")) +
        QStringLiteral(" as vbeginbalance,") + part(within, QStringLiteral("invin")) + QStringLiteral(" as totalin,") +
        valued(within, QStringLiteral("invin*invvalue")) + QStringLiteral(" as vtotalin,") +
        part(within, QStringLiteral("invout")) + QStringLiteral(" as totalout,") +
        valued(within, QStringLiteral("invout*invvalue")) + QStringLiteral(" as vtotalout,") + part(upto, balance) +
        QStringLiteral(" as endbalance,") + valued(upto, balance + QStringLiteral("*invvalue")) +
        QStringLiteral(" as vendbalance from inventory");
    return q.statement(select, QStringLiteral("division,departement,productid"),
                       QStringLiteral("division,departement,productid"));
}

// Counts posted documents only, and takes the departement from the line, as the header's is not
// used here. The average cost is per line, not weighted by quantity: lines at 10 and 20 give 15
// whatever their amounts. With 5 in and 8 out, adjustqty is -3.
tsqlandparams inventoryadjustsql(const tstockrequest &r)
{
    treportsql q;
    q.where(QStringLiteral("a.posted=1"));
    dayrange(q, QStringLiteral("a.transdate"), r.base);
    places(q, r.base, "a.division", r.base.division, "b.departement", r.base.departement);
    productin(q, QStringLiteral("b.productid"), r.base.product);
    idsin(q, QStringLiteral("a.usercreate"), r.base.usercreate);
    idsin(q, QStringLiteral("a.useredit"), r.base.useredit);
    const treportrequest &c = r.base;
    const QString keys = QStringLiteral("a.division,b.departement,b.productid,b.snproduct,b.expireddate,b.unit");
    return q.statement(
        QStringLiteral("SELECT a.division,b.departement,b.productid,b.snproduct,b.expireddate,b.unit,") +
            costcolumn(c, QStringLiteral("AVG(b.cogs)"), QStringLiteral("avgcogs")) +
            QStringLiteral(",SUM(b.recorded) as sumrecorder,SUM(b.physical) as sumphysical,SUM(b.inqty) as sumin,") +
            costcolumn(c, QStringLiteral("SUM(b.invalue)"), QStringLiteral("suminvalue")) +
            QStringLiteral(",SUM(b.outqty) as sumout,") +
            costcolumn(c, QStringLiteral("SUM(b.outvalue)"), QStringLiteral("sumoutvalue")) +
            QStringLiteral(",SUM(b.inqty-b.outqty) as adjustqty,") +
            costcolumn(c, QStringLiteral("SUM(b.invalue-b.outvalue)"), QStringLiteral("adjustvalue")) +
            QStringLiteral(" FROM inventoryadjust as a LEFT JOIN inventoryadjustdetail as b ON b.transid=a.id"),
        keys, keys);
}

// Adds up the ledger to the end of the as-of day, whatever its time. The joins are inner, so a
// product with no ledger row in a place gives no row there. A balance equal to the minimum is
// listed, even 0 against a minimum of 0; reorderlines skips that last case. The min() calls only
// carry columns that are outside the grouping.
tsqlandparams minreordersql(const tstockrequest &r)
{
    treportsql q;
    q.where(QStringLiteral("product.isactive=1"));
    q.where(QStringLiteral("date_format(inventory.transdate,'%Y/%m/%d')<=") + q.bind(dayof(r.base.asof.date())));
    if (!r.transtypes.isEmpty())
        q.where(transtypecondition(q, QStringLiteral("inventory.transtype"), r.transtypes));
    places(q, r.base, "inventory.division", r.base.division, "inventory.departement", r.base.departement);
    idsin(q, QStringLiteral("inventory.supplier"), r.base.supplier);
    q.having(QStringLiteral("(inventorybalance<=minimumreorder)"));
    return q.statement(
        QStringLiteral("select inventory.division,min(division.description) as divisionname,inventory.departement,"
                       "min(departement.name) as departementname,inventory.productid,min(product.defunit) as defunit,"
                       "min(product.minimumreorder) as minimumreorder,min(product.defaultreorder) as defaultreorder,"
                       "min(product.maximum) as maximum,sum(inventory.invin-inventory.invout) as inventorybalance "
                       "from inventory join division on division.id=inventory.division join departement on "
                       "departement.id=inventory.departement join product on product.id=inventory.productid"),
        QStringLiteral("inventory.division,inventory.departement,inventory.productid"),
        QStringLiteral("inventory.division,inventory.departement,inventory.productid"));
}

// Keeps the order of the rows and merges nothing, so a product short in two places gives two
// lines. With minimum 10, maximum 50, default 20 and balance 8, the line asks for 42 when filling
// to the maximum and 20 otherwise.
std::vector<treorderline> reorderlines(const std::vector<treorderrow> &rows, bool tomaximum)
{
    std::vector<treorderline> out;
    for (const treorderrow &row : rows) {
        // Written as "not greater" so that a NaN is skipped along with zero and negative minimums.
        if (!(row.minimumreorder > 0))
            continue;
        const double qty = tomaximum ? row.maximum - row.balance : row.defaultreorder;
        // Nothing to order, or a negative order, is no line.
        if (!(qty > 0))
            continue;
        out.push_back({row.productid, qty});
    }
    return out;
}

tsqlandparams purchasebymastersql(const treportrequest &r, tpurchasemaster master)
{
    treportsql q;
    q.where(QStringLiteral("((a.kind=0) or (a.kind=3))"));
    // The purchase tables have their own column names, so salescolumns can't serve. No product
    // column is set; the master condition below picks the products.
    treportcolumns c;
    c.date = "a.purchasedate";
    c.time = "a.purchasetime";
    c.division = "a.division";
    c.departement = "b.departement";
    c.supplier = "a.supplierid";
    c.serial = "b.snproduct";
    c.usercreate = "a.usercreate";
    c.useredit = "a.useredit";
    c.currency = "a.currtrans";
    c.termofpayment = "a.purchasetype";
    addfilterconditions(q, r, c);
    q.where(QStringLiteral("b.productid in (select id from product where ") +
            (master == tpurchasemaster::productgroup ? QStringLiteral("productgroup") : QStringLiteral("brand")) +
            QStringLiteral("=:pid)"));
    // The empty places stand for cost and profit, which this select does not have. They must stay,
    // since the position tells which figure is meant.
    static const std::array<const char *, ck_count> sums{"sumqty", "sumgross", "sumdisc",     "sumnet",  nullptr,
                                                         nullptr,  "sumtax",   "sumextratax", "sumtotal"};
    addconditions(q, r, sums);
    const QString net = QStringLiteral("(b.grossamount-b.valuedisc)");
    const QString extra = QStringLiteral("coalesce(c.extratax,0)");
    // Division is not in the grouping, so purchases of all the divisions let through are added
    // together per product and unit.
    return q.statement(
        QStringLiteral("SELECT b.productid,b.unit,sum(b.purchaseqty) as sumqty,sum(b.grossamount) as sumgross,"
                       "sum(b.valuedisc) as sumdisc,sum") +
            net + QStringLiteral(" as sumnet,sum(b.purchasetax) as sumtax,sum(") + extra +
            QStringLiteral(") as sumextratax,sum(") + net + QStringLiteral("+b.purchasetax+") + extra +
            QStringLiteral(") as sumtotal FROM purchase as a join purchasedetail as b on b.purchaseid=a.purchaseid") +
            extrataxjoin(QStringLiteral("purchaseextratax"), QStringLiteral("purchasedetail"), QStringLiteral("b"),
                         QStringLiteral("purchasetax"), QStringLiteral("purchaseid")),
        QStringLiteral("b.productid,b.unit"), QStringLiteral("b.productid"));
}

tsqlandparams purchaseanalysisheadersql(const tstockrequest &r)
{
    treportsql q;
    q.where(QStringLiteral("kind=0"));
    dayrange(q, QStringLiteral("purchasedate"), r.base);
    // The invoices of the divisions the user may see.
    places(q, r.base, "division", QString(), nullptr, QString());
    idsin(q, QStringLiteral("supplierid"), r.base.supplier);
    idsin(q, QStringLiteral("purchaseid"), r.transids);
    // Both boxes set, or neither, means no condition; only one alone narrows the list.
    if (r.paidinfull != r.notpaidinfull)
        q.where(r.paidinfull ? QStringLiteral("paidinfull=1") : QStringLiteral("paidinfull=0"));
    return q.statement(QStringLiteral("SELECT purchaseid,purchaseidref,orderid,goodreceiptid,purchasedate,purchasetime,"
                                      "kind,purchasetype,earlydiscdays,earlydiscvalue,duedays,supplierid,currtrans,"
                                      "ratedefault,rateused,purchaser,purchasepercentdisc,returnpercentdisc,"
                                      "purchasevaluedisc,returnvaluedisc,memo,memoedit,division,printed,shipment,"
                                      "dateaccepted,accepted,paidinfull,paidinfulldate,paidinfullref,usercreate,"
                                      "useredit,updatetimestamp from purchase"),
                       {}, QStringLiteral("purchasedate,purchasetime,purchaseid"));
}

// Splits the movements of one reference into columns by transtype. A row of type 3 with invout 4
// adds 4 to sales; one of type 5 with invin 2 and invout 5 adds -3 to others. A product booked at
// two values gives two rows when costs are shown. The caller binds :pid, and movements outside the
// range's days are left out.
tsqlandparams purchaseanalysisdetailsql(const tstockrequest &r)
{
    treportsql q;
    q.where(QStringLiteral("reference=:pid"));
    dayrange(q, QStringLiteral("transdate"), r.base);
    return q.statement(QStringLiteral("select productid,") +
                           (r.base.costs ? QStringLiteral("invvalue") : QStringLiteral("0e16 as invvalue")) +
                           QStringLiteral(",sum(if(transtype=1,invin,0)) as purchase,sum(if(transtype=2,invout,0)) as "
                                          "purchasereturn,sum(if(transtype=3,invout,0)) as sales,sum(if(transtype=4,"
                                          "invin,0)) as salesreturn,sum(if(transtype>4,invin-invout,0)) as others from "
                                          "inventory"),
                       QStringLiteral("productid,invvalue"), QStringLiteral("productid,invvalue"));
}

} // namespace reports
