/*
 * Builds the statements of the product analysis windows from the request's filters, without
 * running them. Most follow one path: name the columns the filters apply to, add the filter
 * conditions, add the conditions on amounts, and let `statement` join them to the select, grouping
 * and order. Sales and sales orders share one builder, and the purchase statements share one set
 * of filter columns. Extra tax is stored per document, product and unit and not per line, so each
 * statement that shows it ties it to the first such line to count it once.
 */
#include "reports/engine/productanalysis.h"

#include "app/texthelpers.h"
#include "dataentry/engine/docfamily.h"
#include "reports/engine/salesreports.h"

namespace reports {

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// The header "a" and its lines "b" of a family, with the extra tax of the
// line's product and unit as `c.extratax` (on its first such line only).
QString sources(const tdocfamily &f, const QString &tax)
{
    // The inner join leaves out a document without lines. The aliases a, b and c set here are the
    // ones that the selects, filters and conditions of the callers rely on.
    return QStringLiteral(" from ") + L(f.headertable) + QStringLiteral(" a join ") + L(f.detailtable) +
           QStringLiteral(" b on b.") + L(f.detailidcolumn) + QStringLiteral("=a.") + L(f.idcolumn) +
           extrataxjoin(L(f.extrataxtable), L(f.detailtable), QStringLiteral("b"), tax, L(f.detailidcolumn));
}

const QString salesnet = QStringLiteral("(b.grossamount-b.valuedisc)");
// A line without extra tax has null here, and without the coalesce its whole total would become
// null too.
const QString extratax = QStringLiteral("coalesce(c.extratax,0)");

// The lines of a sales family: the document's columns, the line's, and
// its figures; the conditions on the line's values.
tsqlandparams saleslines(const treportrequest &r, const tdocfamily &f, bool order)
{
    // Without the right to see costs, the conditions on cost and profit test a constant zero, so
    // which rows come back does not depend on the hidden figures.
    const QString cogs = r.costs ? QStringLiteral("b.cogs") : QStringLiteral("0e16");
    const QString profit = r.costs ? salesnet + QStringLiteral("-b.cogs") : QStringLiteral("0e16");
    // With gross 100, discount 10, tax 9 and extra tax 1, the net value is 90 and the total 100; a
    // cost of 60 leaves a profit of 30, as taxes are no part of it.
    const QString total = salesnet + QStringLiteral("+b.salestax+") + extratax;
    const QString select =
        QStringLiteral("select a.*,b.productid,") + (order ? QString() : QStringLiteral("b.departement,")) +
        QStringLiteral("b.servicedoerid,b.unit,b.snproduct,b.expireddate,b.salesqty,b.grossamount,b.price,"
                       "b.percentdisc,b.valuedisc,") +
        (order ? QString() : QStringLiteral("b.memo as memodetail,")) + salesnet + QStringLiteral(" as netvalue,") +
        costcolumn(r, QStringLiteral("b.cogs"), QStringLiteral("cogs")) + QLatin1Char(',') +
        costcolumn(r, salesnet + QStringLiteral("-b.cogs"), QStringLiteral("profitvalue")) +
        QStringLiteral(",b.salestax,") + extratax + QStringLiteral(" as extratax,") + total +
        QStringLiteral(" as totalvalue,b.memo as productmemo") + sources(f, QStringLiteral("salestax"));
    treportsql q;
    treportcolumns c = salescolumns();
    // For an order the kind tells whether it was taken over, so the request's filter decides on
    // it; for invoices the kinds are fixed.
    if (order)
        c.takenover = "a.kind";
    else
        q.where(QStringLiteral("a.kind in (0,3)"));
    addfilterconditions(q, r, c);
    // The list is positional, in the order of the condition kinds: quantity, gross, discount, net,
    // cost, profit, tax, extra tax, total. An expression in another place would be tested against
    // another condition.
    addlineconditions(q, r,
                      {QStringLiteral("b.salesqty"), QStringLiteral("b.grossamount"), QStringLiteral("b.valuedisc"),
                       salesnet, cogs, profit, QStringLiteral("b.salestax"), extratax, total});
    return q.statement(select, {},
                       order ? QStringLiteral("a.division,a.salesid,b.transid")
                             : QStringLiteral("a.division,a.salesdate,a.salestime,b.transid"));
}

// The purchase windows' filters; the supplier and the purchaser are the
// document's, read as ids.
treportcolumns purchasecolumns()
{
    // Each caller gets its own copy and may clear or replace columns; a column left null takes its
    // filter out of the statement.
    treportcolumns c;
    c.date = "a.purchasedate";
    c.division = "a.division";
    c.departement = "b.departement";
    c.supplier = "a.supplierid";
    c.purchaser = "a.purchaser";
    c.product = "b.productid";
    c.usercreate = "a.usercreate";
    c.useredit = "a.useredit";
    c.currency = "a.currtrans";
    c.termofpayment = "a.purchasetype";
    return c;
}

// The order of a purchase window's conditions.
const std::vector<tconditionkind> purchaseorder{ck_qty, ck_gross, ck_disc, ck_tax, ck_extratax, ck_net};

} // namespace

tsqlandparams saleslinessql(const treportrequest &r) { return saleslines(r, salesfamily, false); }

tsqlandparams salesorderlinessql(const treportrequest &r) { return saleslines(r, salesorderfamily, true); }

tsqlandparams salesorderpaymentsuntilsql(const treportrequest &r)
{
    tsqlandparams s;
    // The date becomes text from year down to second in fixed widths, so comparing text compares
    // time: 5 March 2024 14:30 reads 2024/03/05143000. `datetimebound` has to give the same
    // layout. An order without payments still gives one row, with a null sum.
    s.sql = QStringLiteral("select sum(debit-credit) as totalpayment from ") + L(salesorderfamily.paymenttable) +
            QStringLiteral(" where salesidref=:pid and date_format(transdate,'%Y/%m/%d%H%i%s')<=:pcutoff");
    // Only the cutoff is bound here; the caller must bind "pid" for each order.
    s.params << qMakePair(QStringLiteral("pcutoff"), QVariant(datetimebound(r.date2, r.time2)));
    return s;
}

// Joins two derived tables that are grouped by the same four keys: g with the sums of the lines, e
// with the extra taxes. Suppose a document has a product on two lines, of 4 and 6, and two
// extra-tax rows, of 5 and 3. Kept apart, they give quantity 10 and extra tax 8; joined directly,
// each line would meet both tax rows and give 20 and 16.
tsqlandparams purchaseproductsumsql(const treportrequest &r, bool returns, tpurchasekey key)
{
    // Both arrays are indexed by the value of `tpurchasekey` and must keep its order. The
    // department belongs to the line, the other two keys to the document.
    static const char *const keys[] = {"departement", "supplierid", "purchaser"};
    static const char *const keytables[] = {"b.", "a.", "a."};
    const QString name = L(keys[int(key)]);
    const QString k = L(keytables[int(key)]) + name;
    const QString qty = returns ? QStringLiteral("b.returnqty") : QStringLiteral("b.purchaseqty");
    const QString tax = returns ? QStringLiteral("returntax") : QStringLiteral("purchasetax");
    const QString group = QStringLiteral("a.division,") + k + QStringLiteral(",b.productid,b.unit");
    treportcolumns c = purchasecolumns();
    if (key != tpurchasekey::departement) {
        // No department filter: the lines still keep to the departments
        // the user may see.
        c.departement = nullptr;
        c.alloweddepartement = "b.departement";
    }
    // A summary by purchaser does not apply the supplier filter.
    if (key == tpurchasekey::purchaser)
        c.supplier = nullptr;
    const QString kind = returns ? QStringLiteral("a.kind=1") : QStringLiteral("a.kind=0");
    treportsql q;
    // The lines added up per product first; the extra tax of a document's
    // product and unit then goes to the group of its first such line, so
    // that no line is joined with the extra taxes.
    q.where(kind);
    addfilterconditions(q, r, c);
    // The net of the lines holds their own tax but not the extra tax, which is added in the outer
    // select.
    const QString lines = QStringLiteral("select a.division,") + k + QStringLiteral(",b.productid,b.unit,sum(") + qty +
                          QStringLiteral(") as sumqty,sum(b.grossamount) as sumgross,sum(b.valuedisc) as sumdisc,"
                                         "sum(b.") +
                          tax + QStringLiteral(") as sumtax,sum(b.grossamount-b.valuedisc+b.") + tax +
                          QStringLiteral(") as linesnet from ") + L(purchasefamily.headertable) +
                          QStringLiteral(" a join ") + L(purchasefamily.detailtable) + QStringLiteral(" b on b.") +
                          L(purchasefamily.detailidcolumn) + QStringLiteral("=a.") + L(purchasefamily.idcolumn) +
                          QStringLiteral(" where ") + q.takewhere().join(QStringLiteral(" and ")) +
                          QStringLiteral(" group by ") + group;
    // `takewhere` has emptied the conditions, so they are built again for the second derived
    // table. Both tables need the same ones, or taxes of documents outside the range would be
    // added. None may be left over for the outer statement, where a and b are not known.
    q.where(kind);
    addfilterconditions(q, r, c);
    const QString id = L(purchasefamily.detailidcolumn);
    // The subquery for the first line looks at all lines of the document, not just the filtered
    // ones. If that line is in department A, a report on department B shows none of the tax
    // instead of moving it there. Each `arg` works on its own literal only, so percent signs in
    // the conditions are left alone.
    const QString taxes =
        QStringLiteral("select a.division,") + k + QStringLiteral(",b.productid,b.unit,sum(x.") + tax +
        QStringLiteral(") as extratax from ") + L(purchasefamily.headertable) + QStringLiteral(" a join ") +
        L(purchasefamily.detailtable) + QStringLiteral(" b on b.%1=a.").arg(id) + L(purchasefamily.idcolumn) +
        QStringLiteral(" join ") + L(purchasefamily.extrataxtable) +
        QStringLiteral(" x on x.%1=b.%1 and x.productid=b.productid and x.unit=b.unit where ").arg(id) +
        q.takewhere().join(QStringLiteral(" and ")) + QStringLiteral(" and b.transid=(select min(d.transid) from ") +
        L(purchasefamily.detailtable) +
        QStringLiteral(" d where d.%1=b.%1 and d.productid=b.productid and d.unit=b.unit) group by ").arg(id) + group;
    // A group without extra tax has no row in e, and the left join gives null for it.
    const QString extra = QStringLiteral("coalesce(e.extratax,0)");
    QString on;
    // The null-safe comparison also matches groups whose key is null, such as documents without a
    // purchaser; a plain equals sign would lose their extra tax.
    for (const QString &col : {QStringLiteral("division"), name, QStringLiteral("productid"), QStringLiteral("unit")})
        on += (on.isEmpty() ? QString() : QStringLiteral(" and ")) + QStringLiteral("e.") + col +
              QStringLiteral("<=>g.") + col;
    const QString select = QStringLiteral("select g.division,g.") + name +
                           QStringLiteral(",g.productid,g.unit,g.sumqty,g.sumgross,g.sumdisc,g.sumtax,") + extra +
                           QStringLiteral(" as sumextratax,g.linesnet+") + extra + QStringLiteral(" as sumnet from (") +
                           lines + QStringLiteral(") g left join (") + taxes + QStringLiteral(") e on ") + on;
    // These names are the aliases of the outer select and must change together with it. Cost,
    // profit and total have no column here.
    addconditions(q, r, {"sumqty", "sumgross", "sumdisc", "sumnet", nullptr, nullptr, "sumtax", "sumextratax", nullptr},
                  purchaseorder);
    return q.statement(select, {},
                       QStringLiteral("g.division,g.") + name + QStringLiteral(",g.productid,g.unit"));
}

tsqlandparams purchaselinessql(const treportrequest &r, bool returns)
{
    const QString qty = returns ? QStringLiteral("b.returnqty") : QStringLiteral("b.purchaseqty");
    const QString tax = returns ? QStringLiteral("returntax") : QStringLiteral("purchasetax");
    // Unlike the net value of the sales lines, this one includes both taxes: gross 100, discount
    // 10, tax 9 and extra tax 1 give 100.
    const QString net = QStringLiteral("b.grossamount-b.valuedisc+b.") + tax + QLatin1Char('+') + extratax;
    // Every column of the document but its time stamp; a purchase leaves
    // out the return's discounts.
    const QString header =
        QStringLiteral("select a.purchaseid,a.purchaseidref,a.orderid,a.goodreceiptid,a.purchasedate,a.purchasetime,"
                       "a.kind,a.purchasetype,a.earlydiscdays,a.earlydiscvalue,a.duedays,a.supplierid,a.currtrans,"
                       "a.ratedefault,a.rateused,a.purchaser,a.purchasepercentdisc,") +
        (returns ? QStringLiteral("a.returnpercentdisc,a.purchasevaluedisc,a.returnvaluedisc,")
                 : QStringLiteral("a.purchasevaluedisc,")) +
        QStringLiteral("a.memo,a.memoedit,a.division,a.printed,a.shipment,a.dateaccepted,a.accepted,a.paidinfull,"
                       "a.paidinfulldate,a.paidinfullref,a.usercreate,a.useredit,");
    const QString line =
        returns ? QStringLiteral("b.productid,b.departement,b.unit,b.snproduct,b.expireddate,b.returnqty,"
                                 "b.grossamount,b.valuedisc,b.memo as memodetail,b.returntax,")
                : QStringLiteral("b.productid,b.departement,b.unit,b.snproduct,b.expireddate,b.purchaseqty,b.price,"
                                 "b.percentdisc,b.memo as memodetail,b.grossamount,b.valuedisc,b.purchasetax,");
    // `tax` is passed without an alias because it names a column of the extra-tax table as well as
    // one of the lines.
    const QString select = header + line + extratax + QStringLiteral(" as extratax,") + net +
                           QStringLiteral(" as netvalue") + sources(purchasefamily, tax);
    treportsql q;
    q.where(returns ? QStringLiteral("a.kind=1") : QStringLiteral("a.kind=0"));
    addfilterconditions(q, r, purchasecolumns());
    // Cost, profit and total stay empty: purchases show neither of the first two, and the net
    // value already includes the taxes.
    addlineconditions(q, r,
                      {qty, QStringLiteral("b.grossamount"), QStringLiteral("b.valuedisc"), net, {}, {},
                       QStringLiteral("b.") + tax, extratax, {}},
                      purchaseorder);
    return q.statement(select, {}, QStringLiteral("a.division,a.purchaseid,b.transid"));
}

tsqlandparams supplierproductssql(const treportrequest &r)
{
    treportsql q;
    // An empty filter finds no product at all, where the other filters would then let everything
    // through.
    if (r.supplier.isEmpty()) {
        q.where(QStringLiteral("1=0"));
    } else {
        const treportlist l = readreportlist(r.supplier, true);
        q.where(l.group ? QStringLiteral("supplier in (select id from supplier where ") +
                              q.inlist(QStringLiteral("suppliergroup"), l.items) + QLatin1Char(')')
                        : q.inlist(QStringLiteral("supplier"), l.items));
    }
    return q.statement(QStringLiteral("select id from product"), {}, QStringLiteral("id"));
}

QStringList receiptproducts(const QString &typed, const QStringList &read)
{
    QStringList ids;
    // Splitting an empty text would give one empty id, hence the test. Typed " A1 ;B2" with B2 and
    // C3 read gives A1, B2, C3.
    if (!typed.isEmpty())
        for (const QString &id : typed.split(QLatin1Char(';')))
            ids << id.trimmed();
    ids << read;
    removeduplicates(ids);
    return ids;
}

tsqlandparams goodsreceiptsummarysql(const treportrequest &r)
{
    treportcolumns c;
    c.date = "a.purchasedate";
    c.time = "a.purchasetime";
    c.division = "a.division";
    c.departement = "b.departement";
    c.supplier = "a.supplierid";
    c.suppliergroup = "suppliergroup";
    c.serial = "b.snproduct";
    c.usercreate = "a.usercreate";
    c.useredit = "a.useredit";
    c.currency = "a.currtrans";
    treportsql q;
    addfilterconditions(q, r, c);
    // The product column is not set above, so the typed products and the read list are tested here
    // as one list. If both are empty, every product is reported.
    const QStringList products = receiptproducts(r.product, r.readlist);
    if (!products.isEmpty())
        q.where(q.inlist(QStringLiteral("b.productid"), products));
    addconditions(q, r, {"sumqty"});
    // One text serves as select list, grouping and order, so a key added here reaches all three
    // and no selected column is left ungrouped.
    const QString keys = QStringLiteral("a.division,a.supplierid,a.orderid,b.productid,b.unit");
    return q.statement(QStringLiteral("select ") + keys +
                           QStringLiteral(",sum(b.purchaseqty) as sumqty from goodsreceipt a join goodsreceiptdetail b "
                                          "on b.purchaseid=a.purchaseid"),
                       keys, keys);
}

tsqlandparams purchaseshipmentsql(const treportrequest &r)
{
    treportcolumns c;
    c.date = "a.purchasedate";
    c.time = "a.purchasetime";
    c.division = "a.division";
    c.shipment = "a.shipment";
    c.supplier = "a.supplierid";
    c.suppliergroup = "suppliergroup";
    c.purchaser = "a.purchaser";
    c.purchasergroup = "employeegroup";
    c.usercreate = "a.usercreate";
    c.useredit = "a.useredit";
    c.currency = "a.currtrans";
    c.termofpayment = "a.purchasetype";
    treportsql q;
    // Only purchases count, not returns. The lines are not joined, which keeps it at one row per
    // document.
    q.where(QStringLiteral("a.kind=0"));
    addfilterconditions(q, r, c);
    return q.statement(QStringLiteral("select a.purchaseid,a.division,a.shipment,a.supplierid,a.purchaser,"
                                      "a.purchasedate,a.purchasetime,a.memo,a.memoedit from purchase a"),
                       {}, QStringLiteral("a.division,a.shipment,a.supplierid,a.purchaser,a.purchaseid"));
}

} // namespace reports
