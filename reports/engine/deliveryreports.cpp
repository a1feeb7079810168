/*
 * Builds the two delivery order statements from a request's filters and runs nothing itself. Both
 * functions read the same join, fill a treportsql through addfilterconditions and addconditions,
 * and let its statement call put select, grouping and order together; one returns single lines,
 * the other sums per group. The column names handed over carry the aliases a (header) and b (line)
 * that the join sets, so a changed alias has to be followed in all of them.
 */
#include "reports/engine/deliveryreports.h"

namespace reports {
namespace {

// The left join keeps a delivery order without lines, with its b columns null. The text begins
// with a blank because it is appended straight to a select list.
const QString sources =
    QStringLiteral(" from deliveryorder a left join deliveryorderdetail b on b.salesid=a.salesid");

treportcolumns deliverycolumns()
{
    treportcolumns c;
    c.date = "a.salesdate";
    c.time = "a.salestime";
    c.division = "a.division";
    c.departement = "b.departement";
    c.customer = "a.customerid";
    c.usercreate = "a.usercreate";
    c.useredit = "a.useredit";
    c.currency = "a.currtrans";
    return c;
}

// Only the quantity is a condition of these windows.
std::array<const char *, ck_count> quantityonly(const char *column)
{
    // The braces set the whole array to null, so ck_qty is the only entry that names a column.
    std::array<const char *, ck_count> a{};
    a[ck_qty] = column;
    return a;
}

} // namespace

tsqlandparams deliveryordersql(const treportrequest &r)
{
    treportsql q;
    treportcolumns c = deliverycolumns();
    c.salesman = "a.salesmanid";
    c.servicedoer = "b.servicedoerid";
    c.takenover = "a.kind";
    c.product = "b.productid";
    addfilterconditions(q, r, c);
    // Without grouping the quantity condition holds for each line on its own.
    addconditions(q, r, quantityonly("salesqty"));
    return q.statement(QStringLiteral("select a.division,a.salesid,a.customerid,a.salesdate,a.salestime,a.memo,"
                                      "a.memoedit,b.productid,b.unit,b.salesqty,b.memo as memoproduct") +
                           sources,
                       QString(), QStringLiteral("a.division,a.salesid,b.transid"));
}

tsqlandparams deliveryordersummarysql(const treportrequest &r)
{
    treportsql q;
    // The window's order: range, places, customer, serial number; the
    // product set; then the users and the currency.
    treportcolumns first = deliverycolumns();
    // These three are held back here and come from "last" below, so that they follow the product
    // set; named in both, they would be added twice.
    first.usercreate = first.useredit = first.currency = nullptr;
    first.serial = "b.snproduct";
    addfilterconditions(q, r, first);
    if (!r.product.isEmpty() || !r.supplier.isEmpty()) {
        // Listed products, the products of listed groups and those of the
        // listed suppliers together; an id counts once however often it is
        // named, and an empty id never.
        QStringList sets;
        if (!r.product.isEmpty()) {
            const treportlist l = readreportlist(r.product, true);
            if (l.group) {
                sets << QStringLiteral("b.productid in (select id from product where ") +
                            q.inlist(QStringLiteral("productgroup"), l.items) + QLatin1Char(')');
            } else {
                // Ids are compared after trimming: "A", " A " and a blank entry leave the single
                // id A.
                QStringList ids;
                for (const QString &item : l.items)
                    if (!item.trimmed().isEmpty() && !ids.contains(item.trimmed()))
                        ids << item.trimmed();
                if (!ids.isEmpty())
                    sets << q.inlist(QStringLiteral("b.productid"), ids);
            }
        }
        if (!r.supplier.isEmpty())
            sets << QStringLiteral("b.productid in (select id from product where ") +
                        q.inlist(QStringLiteral("supplier"), readreportlist(r.supplier, false).items) +
                        QLatin1Char(')');
        // A product filter of nothing but blanks, with no supplier given, has to match no row,
        // hence 1=0; leaving the condition out would let every product through. The inner brackets
        // keep the "or" between the sets from getting round the test for an empty id.
        q.where(sets.isEmpty() ? QStringLiteral("1=0")
                               : QStringLiteral("b.productid<>'' and (") + sets.join(QStringLiteral(" or ")) +
                                     QLatin1Char(')'));
    }
    treportcolumns last;
    last.usercreate = "a.usercreate";
    last.useredit = "a.useredit";
    last.currency = "a.currtrans";
    addfilterconditions(q, r, last);
    // sumqty is the alias of the sum, so the group's total is compared: lines of 4 and 3 pass
    // "more than 5" as 7, though neither would alone.
    addconditions(q, r, quantityonly("sumqty"));
    // Grouping and order share these keys. Each selected column except the sum is among them, so a
    // plain column added to the select belongs here too.
    const QString keys = QStringLiteral("a.division,a.customerid,a.orderid,b.productid,b.unit");
    return q.statement(QStringLiteral("select a.division,a.customerid,a.orderid,b.productid,b.unit,sum(b.salesqty) "
                                      "as sumqty") +
                           sources,
                       keys, keys);
}

} // namespace reports
