#include "reports/engine/purchasedocuments.h"

#include "reports/engine/salesreports.h"

namespace reports {

namespace {

const QString net = QStringLiteral("(b.grossamount-b.valuedisc)");
const QString extratax = QStringLiteral("coalesce(c.extratax,0)");
const QString total = QStringLiteral("(b.grossamount-b.valuedisc+b.purchasetax+coalesce(c.extratax,0))");

QString selectfrom(tpurchasedocumentkind kind)
{
    const QString head = QStringLiteral("select a.division,a.purchaseid,a.supplierid,a.memo,a.memoedit,");
    switch (kind) {
    case tpurchasedocumentkind::order:
        // The extra tax goes to one line of its product and unit, so that
        // no line is repeated by the order's extra-tax rows.
        return head +
               QStringLiteral("b.productid,b.unit,b.snproduct,b.expireddate,b.purchaseqty,b.grossamount,b.valuedisc,") +
               net + QStringLiteral(" as netvalue,b.purchasetax,") + extratax + QStringLiteral(" as extratax,") +
               total +
               QStringLiteral(" as totalvalue,b.memo as memodetail from purchaseorder a join purchaseorderdetail b "
                              "on b.purchaseid=a.purchaseid") +
               extrataxjoin(QStringLiteral("purchaseorderextratax"), QStringLiteral("purchaseorderdetail"),
                            QStringLiteral("b"), QStringLiteral("purchasetax"), QStringLiteral("purchaseid"));
    case tpurchasedocumentkind::goodsreceipt:
        return head + QStringLiteral("b.productid,b.unit,b.purchaseqty,b.snproduct,b.expireddate,b.reward,"
                                     "b.memo as memodetail from goodsreceipt a join goodsreceiptdetail b "
                                     "on b.purchaseid=a.purchaseid");
    case tpurchasedocumentkind::requisition:
        break;
    }
    return head + QStringLiteral("b.productid,b.unit,b.purchaseqty,b.snproduct,b.expireddate,b.memo as memodetail "
                                 "from purchaserequisition a join purchaserequisitiondetail b "
                                 "on b.purchaseid=a.purchaseid");
}

// The product filter: ids or "GROUP=" product groups. An order compares
// its typed ids with the line itself; the other two go through the
// product table, where a requisition with a supplier also wants the
// product's own supplier to be one of the supplier filter's.
void productcondition(treportsql &q, const treportrequest &r, tpurchasedocumentkind kind)
{
    const bool bysupplier = kind == tpurchasedocumentkind::requisition && !r.supplier.isEmpty();
    if (r.product.isEmpty() && !bysupplier)
        return;
    QStringList parts;
    if (!r.product.isEmpty()) {
        const treportlist l = readreportlist(r.product, true);
        if (kind == tpurchasedocumentkind::order && !l.group) {
            q.where(q.inlist(QStringLiteral("b.productid"), l.items));
            return;
        }
        parts << q.inlist(l.group ? QStringLiteral("productgroup") : QStringLiteral("id"), l.items);
    }
    if (bysupplier)
        parts << q.inlist(QStringLiteral("supplier"), readreportlist(r.supplier, false).items);
    q.where(QStringLiteral("b.productid in (select id from product where ") + parts.join(QStringLiteral(" and ")) +
            QLatin1Char(')'));
}

} // namespace

tsqlandparams purchasedocumentlinessql(const treportrequest &r, tpurchasedocumentkind kind)
{
    const bool order = kind == tpurchasedocumentkind::order;
    treportcolumns c;
    c.date = "a.purchasedate";
    c.time = "a.purchasetime";
    c.division = "a.division";
    c.departement = "b.departement";
    c.supplier = "a.supplierid";
    c.takenover = "a.kind";
    c.usercreate = "a.usercreate";
    c.useredit = "a.useredit";
    c.currency = "a.currtrans";
    if (order) {
        c.purchaser = "a.purchaser";
        c.termofpayment = "a.purchasetype";
    }
    treportsql q;
    addfilterconditions(q, r, c);
    productcondition(q, r, kind);
    std::array<QString, ck_count> amounts;
    amounts[ck_qty] = QStringLiteral("b.purchaseqty");
    if (order) {
        amounts[ck_gross] = QStringLiteral("b.grossamount");
        amounts[ck_disc] = QStringLiteral("b.valuedisc");
        amounts[ck_net] = net;
        amounts[ck_tax] = QStringLiteral("b.purchasetax");
        amounts[ck_extratax] = extratax;
        amounts[ck_total] = total;
    }
    // One row per line: the conditions test the line's own values.
    addlineconditions(q, r, amounts);
    return q.statement(selectfrom(kind), {}, QStringLiteral("a.division,a.purchaseid,b.transid"));
}

} // namespace reports
