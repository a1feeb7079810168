/*
 * Builds the grouped sales statements: sums per shipment and product, the invoices per shipment,
 * sums for one product group or brand, the two master lists, and payments summed by a chosen
 * grouping. The product sums share salessums, salessources and sumcolumns, whose aliases and order
 * have to agree. The payment statement instead joins three selects by union all and binds their
 * values on one treportsql, emptying its where parts after each select.
 */
#include "reports/engine/salesgroupreports.h"

#include "reports/engine/salesreports.h"

namespace reports {
namespace {

// The sums of a sales summary over the invoice "a", its lines "b" and the
// extra tax "c" met once per document, product and unit, under the names
// the templates read.
QString salessums(const treportrequest &r)
{
    // The brackets belong to the text because it also serves as the argument list of sum: the word
    // sum followed by it is a complete call.
    const QString net = QStringLiteral("(b.grossamount-b.valuedisc)");
    // A line without a match in the extra tax join has null there, and null would void the whole
    // total of that line. With gross 100, discount 10, cogs 60, tax 9 and no extra tax, net is 90,
    // profit 30 and total 99.
    const QString extratax = QStringLiteral("coalesce(c.extratax,0)");
    return QStringLiteral("sum(b.salesqty) as sumqty,sum(b.grossamount) as sumgross,sum(b.valuedisc) as sumdisc,sum") +
           net + QStringLiteral(" as sumnet,") + costcolumn(r, QStringLiteral("sum(b.cogs)"), QStringLiteral("sumcogs")) +
           QLatin1Char(',') +
           costcolumn(r, QStringLiteral("sum(") + net + QStringLiteral("-b.cogs)"), QStringLiteral("sumprofit")) +
           QStringLiteral(",sum(b.salestax) as sumtax,sum(") + extratax + QStringLiteral(") as sumextratax,sum(") + net +
           QStringLiteral("+b.salestax+") + extratax + QStringLiteral(") as sumtotal");
}

QString salessources()
{
    return QStringLiteral(" from sales a join salesdetail b on b.salesid=a.salesid") +
           extrataxjoin(QStringLiteral("salesextratax"), QStringLiteral("salesdetail"), QStringLiteral("b"));
}

// The position is the tconditionkind: sumqty stands at ck_qty and sumtotal at ck_total. The kinds
// from ck_reward on stay null and so set no condition, whatever the request holds for them. The
// names must match the aliases in salessums, as having refers to them.
const std::array<const char *, ck_count> sumcolumns{"sumqty", "sumgross", "sumdisc",     "sumnet",  "sumcogs",
                                                    "sumprofit", "sumtax", "sumextratax", "sumtotal"};

} // namespace

// The unit is part of the grouping, so a product sold by piece and by box gives two rows, and
// quantities of different units are not added up. The numeric conditions test these summed rows.
tsqlandparams salesshipmentproductsql(const treportrequest &r)
{
    treportsql q;
    q.where(QStringLiteral("a.kind in (0,3)"));
    treportcolumns c = salescolumns();
    c.shipment = "a.shipment";
    addfilterconditions(q, r, c);
    addconditions(q, r, sumcolumns);
    return q.statement(QStringLiteral("select a.division,a.shipment,b.productid,b.unit,") + salessums(r) +
                           salessources(),
                       QStringLiteral("a.division,a.shipment,b.productid,b.unit"),
                       QStringLiteral("a.division,a.shipment,b.productid"));
}

// Selects header rows without joining the lines, so there are no sums and the numeric conditions
// of the request are not applied.
tsqlandparams salesshipmenttransactionsql(const treportrequest &r)
{
    treportsql q;
    q.where(QStringLiteral("a.kind in (0,3)"));
    treportcolumns c = salescolumns();
    // The header alone: no line filter.
    c.departement = c.servicedoer = c.serial = c.product = nullptr;
    c.shipment = "a.shipment";
    addfilterconditions(q, r, c);
    return q.statement(QStringLiteral("select a.salesid,a.division,a.shipment,a.customerid,a.salesmanid,a.salesdate,"
                                      "a.salestime,a.shipto,a.billto,a.memo,a.memoedit from sales a"),
                       QStringLiteral("a.division,a.shipment,a.salesid"),
                       QStringLiteral("a.division,a.shipment,a.customerid,a.salesmanid"));
}

tsqlandparams salesbymastersql(const treportrequest &r, tsalesmaster master)
{
    treportsql q;
    q.where(QStringLiteral("a.kind in (0,3)"));
    treportcolumns c = salescolumns();
    // No product filter: the supplier alone limits the products.
    treportrequest rr = r;
    rr.product.clear();
    addfilterconditions(q, rr, c);
    // :pid is only named here, not bound, so the caller adds the id of the product group or brand.
    q.where(QStringLiteral("b.productid in (select id from product where ") +
            (master == tsalesmaster::productgroup ? QStringLiteral("productgroup") : QStringLiteral("brand")) +
            QStringLiteral("=:pid)"));
    addconditions(q, r, sumcolumns);
    return q.statement(QStringLiteral("select b.productid,b.unit,") + salessums(r) + salessources(),
                       QStringLiteral("b.productid,b.unit"), QStringLiteral("b.productid"));
}

tsqlandparams productgrouplistsql(const treportrequest &)
{
    return {QStringLiteral("select * from productgroup order by id"), {}};
}

tsqlandparams productbrandlistsql(const treportrequest &r)
{
    if (r.brand.isEmpty())
        return {QStringLiteral("select * from productbrand order by id"), {}};
    treportsql q;
    q.where(QStringLiteral("id=") + q.bind(r.brand));
    return q.statement(QStringLiteral("select * from productbrand"), {}, QStringLiteral("id"));
}

// The request's groupby is an index into these rows, so their order matters. The table and column
// texts are pasted into the SQL unbound and must stay literals of the program. The last flag is
// set where the point side is a column of customer, which the select would not join otherwise; the
// customer row needs none, since its own table is joined already.
const std::vector<tpaymentgroupby> &paymentgroupbys()
{
    static const std::vector<tpaymentgroupby> rows{
        {"str_user", "users", "id", "name", "salespayments.usercreate", "salesorderpayments.usercreate",
         "customerpoint.usercreate"},
        {"str_division", "division", "id", "description", "sales.division", "salesorder.division",
         "customerpoint.division"},
        {"str_customer", "customer", "id", "name", "sales.customerid", "salesorder.customerid",
         "customerpoint.customerid"},
        {"str_salesman", "salesman", "id", "name", "sales.salesmanid", "salesorder.salesmanid",
         "customer.defsalesmanid", true},
    };
    return rows;
}

tsqlandparams salespaymentssql(const treportrequest &r, const tpaymentkindtexts &texts)
{
    const std::vector<tpaymentgroupby> &rows = paymentgroupbys();
    const tpaymentgroupby &g = rows.at(r.groupby >= 0 && r.groupby < int(rows.size()) ? r.groupby : 0);
    const QString table = QLatin1String(g.table), key = QLatin1String(g.key), name = QLatin1String(g.name);
    // One list of values for the three selects: the numbering runs on from select to select, so no
    // two values share a name in the joined statement.
    treportsql q;
    // The range, the division, the users and the currency of one select,
    // on the shared list of bound values.
    auto conditions = [&](const QString &rows_, const QString &division, QStringList where) {
        where << QStringLiteral("date_format(") + rows_ + QStringLiteral(".transdate,'%Y/%m/%d%H%i%s') between ") +
                     q.bind(datetimebound(r.date1, r.time1)) + QStringLiteral(" and ") +
                     q.bind(datetimebound(r.date2, r.time2));
        // treportcolumns holds bare pointers, so the byte arrays need names that live until
        // addfilterconditions returns; constData of a temporary would dangle.
        const QByteArray div = division.toLatin1(), user = (rows_ + QStringLiteral(".usercreate")).toLatin1(),
                         edit = (rows_ + QStringLiteral(".useredit")).toLatin1(),
                         curr = (rows_ + QStringLiteral(".currtrans")).toLatin1();
        treportcolumns c;
        c.division = div.constData();
        c.usercreate = user.constData();
        c.useredit = edit.constData();
        c.currency = curr.constData();
        // takewhere must follow before the next select is built: conditions left on q would turn
        // up there, where their tables are not joined.
        addfilterconditions(q, r, c);
        where << q.takewhere();
        return QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    };
    auto sums = [](const QString &p) {
        return QStringLiteral("sum(") + p + QStringLiteral(".debit) as sumdebet,sum(") + p +
               QStringLiteral(".credit) as sumcredit,sum(") + p + QStringLiteral(".discountvalue) as sumdiscount,sum(") +
               p + QStringLiteral(".expensevalue) as sumexpense");
    };
    // Payments on invoices or on orders.
    auto payments = [&](const QString &p, const QString &header, const QString &side, bool order) {
        const QString kind = p + QStringLiteral(".kind");
        // Kind 0 takes the text of its source, order or invoice; kinds 1 and 2 share theirs. A
        // kind outside 0 to 2 gets a null text from the case.
        const QString first = q.bind(order ? texts.salesorderpayment : texts.salespayment);
        const QString receivable = q.bind(texts.receivablepayment), down = q.bind(texts.downpayment);
        // The left joins keep a payment whose master row or payment type is missing, with null
        // names. A payment without its header is still dropped, because the division condition in
        // the where part cannot hold on a null division.
        QString s = QStringLiteral("select ") + side + QStringLiteral(" as groupid,") + table + QLatin1Char('.') +
                    name + QStringLiteral(" as groupname,") + p +
                    QStringLiteral(".paymenttype as paymenttype,paymenttype.name as paymentname,case ") + kind +
                    QStringLiteral(" when 0 then ") + first + QStringLiteral(" when 1 then ") + receivable +
                    QStringLiteral(" when 2 then ") + down + QStringLiteral(" end as paymentkind,") + sums(p) +
                    QStringLiteral(" from ") + p + QStringLiteral(" left join ") + header + QStringLiteral(" on ") +
                    header + QStringLiteral(".salesid=") + p + QStringLiteral(".salesidref left join ") + table +
                    QStringLiteral(" on ") + table + QLatin1Char('.') + key + QLatin1Char('=') + side +
                    QStringLiteral(" left join paymenttype on paymenttype.id=") + p + QStringLiteral(".paymenttype");
        // Down payments taken on invoices are never reported; those on orders are.
        s += conditions(p, header + QStringLiteral(".division"),
                        order ? QStringList{} : QStringList{kind + QStringLiteral("<>2")});
        // Grouping by the kind rather than by its text keeps the kinds apart even if two texts are
        // equal.
        return s + QStringLiteral(" group by ") + side + QLatin1Char(',') + p + QStringLiteral(".paymenttype,") + kind;
    };
    const QString a = payments(QStringLiteral("salespayments"), QStringLiteral("sales"), QLatin1String(g.salesside),
                               false);
    const QString b = payments(QStringLiteral("salesorderpayments"), QStringLiteral("salesorder"),
                               QLatin1String(g.orderside), true);
    // The customer point rows: their payment value as credit.
    const QString side = QLatin1String(g.pointside);
    // The columns must stand in the same order as in payments, since union matches them by
    // position; the sums that point rows lack are zeros.
    QString c = QStringLiteral("select ") + side + QStringLiteral(" as groupid,") + table + QLatin1Char('.') + name +
                QStringLiteral(" as groupname,customerpoint.paymenttype as paymenttype,paymenttype.name as "
                               "paymentname,") +
                q.bind(texts.pointcash) +
                QStringLiteral(" as paymentkind,0e0 as sumdebet,sum(customerpoint.paymentvalue) as sumcredit,"
                               "0e0 as sumdiscount,0e0 as sumexpense from customerpoint");
    // This join must come before the next one, whose on clause reads the side column
    // customer.defsalesmanid.
    if (g.pointviacustomer)
        c += QStringLiteral(" left join customer on customer.id=customerpoint.customerid");
    c += QStringLiteral(" left join ") + table + QStringLiteral(" on ") + table + QLatin1Char('.') + key +
         QLatin1Char('=') + side + QStringLiteral(" left join paymenttype on paymenttype.id=customerpoint.paymenttype");
    c += conditions(QStringLiteral("customerpoint"), QStringLiteral("customerpoint.division"), {});
    c += QStringLiteral(" group by ") + side + QStringLiteral(",customerpoint.paymenttype");
    // All rows of the three kept: equal rows of invoices and orders are two payments.
    tsqlandparams s;
    // The outer select lets one order by cover all three parts; the names it sorts by are the
    // aliases of the first select.
    s.sql = QStringLiteral("select * from (") + a + QStringLiteral(" union all ") + b + QStringLiteral(" union all ") +
            c + QStringLiteral(") p order by groupid,paymenttype,paymentkind");
    s.params = q.params();
    return s;
}

} // namespace reports
