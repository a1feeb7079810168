/*
 * Builds the SQL text and bound values of the sales, order, quote and return reports; nothing is
 * run here. Apart from the payments sum, each statement joins a header "a" to its lines "b" and
 * left-joins the extra tax as "c". A function writes its select, adds the row filters through the
 * map of salescolumns, then the conditions on figures by the names the select puts out, and passes
 * grouping and order to statement(). Those names are repeated in separate texts, so a renamed
 * column has to change in each.
 */
#include "reports/engine/salesreports.h"

namespace reports {

// A statement using this map must alias its header as a and its lines as b. The takenover column
// stays unset: salesordersql sets it on its own copy, and the other users of the map fix the kind
// themselves.
treportcolumns salescolumns()
{
    treportcolumns c;
    c.date = "a.salesdate";
    c.time = "a.salestime";
    c.division = "a.division";
    c.departement = "b.departement";
    c.customer = "a.customerid";
    c.salesman = "a.salesmanid";
    c.servicedoer = "b.servicedoerid";
    c.serial = "b.snproduct";
    c.product = "b.productid";
    c.usercreate = "a.usercreate";
    c.useredit = "a.useredit";
    c.currency = "a.currtrans";
    c.termofpayment = "a.salestype";
    return c;
}

namespace {

const QString returnsources = QStringLiteral(" from sales a join salesdetail b on b.salesid=a.salesid");


// The sums of a summary per division, key, product and unit: quantity,
// gross, discount, net, cost, profit (net less cost), tax, extra tax (each
// document's rows once, on their first line) and total, under the names
// the templates read. `qty` and `tax` are the line's columns to add up.
QString summedselect(const treportrequest &r, const QString &key, const QString &qty, const QString &tax,
                     const QString &doc)
{
    // The brackets also serve as the call brackets where this text follows a bare "sum", so they
    // can't be dropped.
    const QString net = QStringLiteral("(b.grossamount-b.valuedisc)");
    // The join gives NULL on lines that carry no extra tax. Without coalesce a line with net 100
    // and tax 10 would total NULL and drop out of sumtotal instead of adding 110.
    const QString extratax = QStringLiteral("coalesce(c.extratax,0)");
    // The name in `doc` makes all three tables: "sales" gives sales, salesdetail and
    // salesextratax. The column named by `tax` is read from the lines and from the extra-tax
    // table, so both must have it. Grouping is left to the caller, who must group by division, the
    // same key, product and unit.
    return QStringLiteral("select a.division,") + key + QStringLiteral(",b.productid,b.unit,sum(b.") + qty +
           QStringLiteral(") as sumqty,sum(b.grossamount) as sumgross,sum(b.valuedisc) as sumdisc,sum") + net +
           QStringLiteral(" as sumnet,") + costcolumn(r, QStringLiteral("sum(b.cogs)"), QStringLiteral("sumcogs")) +
           QLatin1Char(',') +
           costcolumn(r, QStringLiteral("sum(") + net + QStringLiteral("-b.cogs)"), QStringLiteral("sumprofit")) +
           QStringLiteral(",sum(b.") + tax + QStringLiteral(") as sumtax,sum(") + extratax +
           QStringLiteral(") as sumextratax,sum(") + net + QStringLiteral("+b.") + tax + QLatin1Char('+') + extratax +
           QStringLiteral(") as sumtotal from ") + doc + QStringLiteral(" a join ") + doc +
           QStringLiteral("detail b on b.salesid=a.salesid") +
           extrataxjoin(doc + QStringLiteral("extratax"), doc + QStringLiteral("detail"), QStringLiteral("b"), tax);
}

// The position says which figure a condition is on, and the name must be the alias summedselect
// gives it. The statements per line list their own names in this same order.
const std::array<const char *, ck_count> sumcolumns{"sumqty",   "sumgross",  "sumdisc",
                                                    "sumnet",   "sumcogs",   "sumprofit",
                                                    "sumtax",   "sumextratax", "sumtotal"};

} // namespace


QString extrataxjoin(const QString &extrataxtable, const QString &linetable, const QString &line,
                     const QString &amount, const QString &id)
{
    // One row per document, product and unit: the sum of its extra-tax rows
    // and the first line that carries that product and unit.
    return QStringLiteral(" left join (select x.%1,x.productid,x.unit,sum(x.").arg(id) + amount +
           QStringLiteral(") as extratax,(select min(d.transid) from ") + linetable +
           QStringLiteral(" d where d.%1=x.%1 and d.productid=x.productid and d.unit=x.unit) as firstline"
                          " from ").arg(id) +
           extrataxtable + QStringLiteral(" x group by x.%1,x.productid,x.unit) c on c.%1=").arg(id) + line +
           QStringLiteral(".%1 and c.firstline=").arg(id) + line + QStringLiteral(".transid");
}

// The select has many columns outside the grouping, so salesid and transid together must name
// exactly one line. The line's memo goes out twice, as productmemo and memodetail, beside the
// header's own memo.
tsqlandparams salescustomertransactionsql(const treportrequest &r)
{
    treportsql q;
    const QString net = QStringLiteral("(b.grossamount-b.valuedisc)");
    const QString extratax = QStringLiteral("coalesce(c.extratax,0)");
    // The fields the template reads, in the order the window defines them.
    const QString select =
        QStringLiteral("select a.division,a.customerid,a.salesid,a.orderid,b.productid,b.unit,b.salesqty,b.price,"
                       "b.grossamount,b.percentdisc,b.valuedisc,") +
        net + QStringLiteral(" as netvalue,") + costcolumn(r, QStringLiteral("b.cogs"), QStringLiteral("cogs")) +
        QLatin1Char(',') + costcolumn(r, net + QStringLiteral("-b.cogs"), QStringLiteral("profitvalue")) +
        QStringLiteral(",b.salestax,") + extratax + QStringLiteral(" as extratax,") + net +
        QStringLiteral("+b.salestax+") + extratax +
        QStringLiteral(" as totalvalue,a.salesdate,a.salestime,a.memo,a.memoedit,a.deliveryorderid,a.kind,"
                       "a.salestype,a.earlydiscdays,a.earlydiscvalue,a.duedays,a.currtrans,a.ratedefault,a.rateused,"
                       "a.salesmanid,a.billto,a.shipto,a.salespercentdisc,a.salesvaluedisc,a.printed,a.taxprinted,"
                       "a.shipment,a.dateaccepted,a.accepted,a.paidinfull,a.paidinfulldate,a.paidinfullref,"
                       "a.taxprint,a.taxprintid,a.usercreate,a.useredit,a.posted,b.snproduct,b.expireddate,"
                       "b.memo as productmemo,b.servicedoerid,b.memo as memodetail,b.departement"
                       " from sales a join salesdetail b on b.salesid=a.salesid") +
        extrataxjoin(QStringLiteral("salesextratax"), QStringLiteral("salesdetail"), QStringLiteral("b"));
    // Returns lie in the same table under kind 1 and have their own statements, so they must be
    // kept out here.
    q.where(QStringLiteral("a.kind in (0,3)"));
    addfilterconditions(q, r, salescolumns());
    addconditions(q, r,
                  {"salesqty", "grossamount", "valuedisc", "netvalue", "cogs", "profitvalue", "salestax", "extratax",
                   "totalvalue"});
    // One row per line: the line's key groups it whole.
    return q.statement(select, QStringLiteral("a.division,a.salesid,b.transid"),
                       QStringLiteral("a.customerid,a.division,a.salesid,b.transid"));
}

tsqlandparams salesordersql(const treportrequest &r, bool quote)
{
    const QString doc = quote ? QStringLiteral("salesquote") : QStringLiteral("salesorder");
    treportsql q;
    const QString net = QStringLiteral("(b.grossamount-b.valuedisc)");
    const QString extratax = QStringLiteral("coalesce(c.extratax,0)");
    const QString select =
        QStringLiteral("select a.division,a.salesid,a.salesdate,a.salestime,a.customerid,") +
        (quote ? QString() : QStringLiteral("a.salesmanid,a.duedays,a.earlydiscdays,a.earlydiscvalue,a.billto,a.shipto,")) +
        QStringLiteral("a.memo,a.memoedit,b.productid,b.unit,b.salesqty,b.grossamount,b.valuedisc,") + net +
        QStringLiteral(" as netvalue,b.memo as memodetail,") +
        costcolumn(r, QStringLiteral("b.cogs"), QStringLiteral("cogs")) + QLatin1Char(',') +
        costcolumn(r, net + QStringLiteral("-b.cogs"), QStringLiteral("profitvalue")) +
        QStringLiteral(",b.salestax,") + extratax + QStringLiteral(" as extratax,") + net +
        QStringLiteral("+b.salestax+") + extratax + QStringLiteral(" as totalvalue from ") + doc +
        QStringLiteral(" a join ") + doc + QStringLiteral("detail b on b.salesid=a.salesid") +
        extrataxjoin(doc + QStringLiteral("extratax"), doc + QStringLiteral("detail"), QStringLiteral("b"));
    // A copy of the shared map with the kind as the taken-over column. No kind is fixed in this
    // statement, so the request's choice decides which documents come.
    treportcolumns c = salescolumns();
    c.takenover = "a.kind";
    addfilterconditions(q, r, c);
    addconditions(q, r,
                  {"salesqty", "grossamount", "valuedisc", "netvalue", "cogs", "profitvalue", "salestax", "extratax",
                   "totalvalue"});
    return q.statement(select, QStringLiteral("a.division,a.salesid,b.transid"),
                       QStringLiteral("a.division,a.salesid,b.transid"));
}

tsqlandparams salesorderpersalesmansql(const treportrequest &r)
{
    treportsql q;
    q.where(QStringLiteral("a.kind in (0,3)"));
    addfilterconditions(q, r, salescolumns());
    addconditions(q, r, sumcolumns);
    return q.statement(summedselect(r, QStringLiteral("a.salesmanid"), QStringLiteral("salesqty"),
                                    QStringLiteral("salestax"), QStringLiteral("salesorder")),
                       QStringLiteral("a.division,a.salesmanid,b.productid,b.unit"),
                       QStringLiteral("a.division,a.salesmanid,b.productid"));
}

// The params returned lack pid, which the caller must bind for each invoice. The range's start
// plays no part, so older payments count too. Credits lower the sum: debits of 100 and 50 with a
// credit of 30 give 120. An invoice without payments still gives one row, with totalpayment NULL.
tsqlandparams salespaymentsuntilsql(const treportrequest &r)
{
    tsqlandparams s;
    // Moments are compared as text, which works because the parts are zero-padded and run from
    // year to second: 5 March 2024, 14:30:00 becomes 2024/03/05143000. The bound value has to come
    // in this same form.
    s.sql = QStringLiteral("select sum(debit-credit) as totalpayment from salespayments where salesidref=:pid and "
                           "date_format(transdate,'%Y/%m/%d%H%i%s')<=:pcutoff");
    s.params << qMakePair(QStringLiteral("pcutoff"), QVariant(datetimebound(r.date2, r.time2)));
    return s;
}

tsqlandparams salesreturnlinessql(const treportrequest &r)
{
    treportsql q;
    const QString net = QStringLiteral("(b.grossamount-b.valuedisc)");
    const QString extratax = QStringLiteral("coalesce(c.extratax,0)");
    // Returned tax goes out as salestax, so returns are read under the names used for sales. A
    // return with net 100 and cost 70 shows a profitvalue of -30. The header comes whole through
    // a.*, hence the line's memo needs names of its own.
    const QString select =
        QStringLiteral("select a.*,b.productid,b.departement,b.unit,b.snproduct,b.expireddate,b.returnqty,"
                       "b.memo as memodetail,b.grossamount,b.valuedisc,") +
        net + QStringLiteral(" as netvalue,") + costcolumn(r, QStringLiteral("b.cogs"), QStringLiteral("cogs")) +
        QLatin1Char(',') + costcolumn(r, QStringLiteral("b.cogs-") + net, QStringLiteral("profitvalue")) +
        QStringLiteral(",b.returntax as salestax,") + extratax + QStringLiteral(" as extratax,") + net +
        QStringLiteral("+b.returntax+") + extratax + QStringLiteral(" as totalvalue,b.memo as productmemo") +
        returnsources +
        extrataxjoin(QStringLiteral("salesextratax"), QStringLiteral("salesdetail"), QStringLiteral("b"),
                     QStringLiteral("returntax"));
    q.where(QStringLiteral("a.kind=1"));
    addfilterconditions(q, r, salescolumns());
    addconditions(q, r,
                  {"returnqty", "grossamount", "valuedisc", "netvalue", "cogs", "profitvalue", "salestax",
                   "extratax", "totalvalue"});
    return q.statement(select, QStringLiteral("a.division,a.salesid,b.transid"),
                       QStringLiteral("a.division,a.salesid,b.transid"));
}

tsqlandparams salesreturnsumsql(const treportrequest &r, treturnkey key)
{
    // Indexed by the enumerator's value, so the order must follow treturnkey: salesman is 2 and
    // picks a.salesmanid. The entry becomes plain SQL text, so it must come from this fixed list
    // and not from the request.
    static const char *const keys[] = {"a.customerid", "b.departement", "a.salesmanid", "b.servicedoerid"};
    const QString k = QLatin1String(keys[int(key)]);
    treportsql q;
    q.where(QStringLiteral("a.kind=1"));
    addfilterconditions(q, r, salescolumns());
    addconditions(q, r, sumcolumns);
    return q.statement(summedselect(r, k, QStringLiteral("returnqty"), QStringLiteral("returntax"),
                                    QStringLiteral("sales")),
                       QStringLiteral("a.division,") + k + QStringLiteral(",b.productid,b.unit"),
                       QStringLiteral("a.division,") + k + QStringLiteral(",b.productid"));
}

tsqlandparams salesproductsumsql(const treportrequest &r, treturnkey key)
{
    // Must keep the same order as the list in salesreturnsumsql, since both are indexed by
    // treturnkey.
    static const char *const keys[] = {"a.customerid", "b.departement", "a.salesmanid", "b.servicedoerid"};
    const QString k = QLatin1String(keys[int(key)]);
    treportsql q;
    q.where(QStringLiteral("a.kind in (0,3)"));
    addfilterconditions(q, r, salescolumns());
    addconditions(q, r, sumcolumns);
    return q.statement(summedselect(r, k, QStringLiteral("salesqty"), QStringLiteral("salestax"),
                                    QStringLiteral("sales")),
                       QStringLiteral("a.division,") + k + QStringLiteral(",b.productid,b.unit"),
                       QStringLiteral("a.division,") + k + QStringLiteral(",b.productid,b.unit"));
}

} // namespace reports
