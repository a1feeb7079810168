/*
 * Derives a package's cost from the component subtotals stored in productpackage and writes it to
 * the package's own product row; a second function lists the components. The statements run on the
 * caller's connection and transaction, and nothing is committed here.
 */
#include "inventory/packageproduct.h"

#include "kit/db/sqlquery.h"

#include <stdexcept>

double componentsubtotal(double qty, double cogs) { return qty * cogs; }

// The subtotals are summed as stored, not recomputed from qty and cogs, so changed components have
// to be written before the call. Subtotals of 40 and 25 with a discount of 5 and a tax of 6 give
// costprice 65 and netpurchase 66. A package without components gets costprice 0.
tpackagecost recomputepackagecost(kit::tmysqlconnection &connection, kit::SqlTransaction *transaction,
                                  const QString &packageid, const QString &userid)
{
    kit::SqlQuery head(QStringLiteral("sqlpackagehead"), &connection, transaction);
    head.setSql(QStringLiteral("select coalesce(purchasedisc,0),coalesce(purchasetax,0) from product where id=:pid"));
    head.setParam(QStringLiteral("pid"), packageid);
    head.setReadOnly(true);
    head.open();
    // Thrown before the update, so an unknown id leaves the product table unchanged.
    if (head.isEmpty())
        throw std::runtime_error("unknown package " + packageid.toStdString());
    const double disc = head.field(0)->asFloat(), tax = head.field(1)->asFloat();

    kit::SqlQuery sum(QStringLiteral("sqlpackagesum"), &connection, transaction);
    sum.setSql(QStringLiteral("select coalesce(sum(subtotal),0) from productpackage where packageid=:pid"));
    sum.setParam(QStringLiteral("pid"), packageid);
    sum.setReadOnly(true);
    sum.open();
    tpackagecost cost;
    cost.costprice = sum.field(0)->asFloat();
    cost.netpurchase = cost.costprice - disc + tax;

    kit::SqlQuery write(QStringLiteral("sqlpackagecost"), &connection, transaction);
    write.setSql(QStringLiteral("update product set costprice=:pcost,netpurchase=:pnet,useredit=:puser where id=:pid"));
    write.setParam(QStringLiteral("pcost"), cost.costprice);
    write.setParam(QStringLiteral("pnet"), cost.netpurchase);
    write.setParam(QStringLiteral("puser"), userid);
    write.setParam(QStringLiteral("pid"), packageid);
    write.execSql();
    return cost;
}

// A component whose product row is gone is still listed, without name and unit; transid orders the
// rows when a product appears twice.
std::vector<tpackagecomponent> packagecomponents(kit::tmysqlconnection &connection,
                                                 kit::SqlTransaction *transaction, const QString &packageid)
{
    kit::SqlQuery q(QStringLiteral("sqlpackagecomponents"), &connection, transaction);
    q.setSql(QStringLiteral("select a.productid,b.name,b.defunit,a.qty,a.cogs from productpackage a "
                            "left join product b on b.id=a.productid where a.packageid=:pid "
                            "order by a.productid,a.transid"));
    q.setParam(QStringLiteral("pid"), packageid);
    q.setReadOnly(true);
    q.open();
    std::vector<tpackagecomponent> rows;
    for (q.first(); !q.eof(); q.next())
        rows.push_back({q.field(0)->asString(), q.field(1)->asString(), q.field(2)->asString(),
                        q.field(3)->asFloat(), q.field(4)->asFloat()});
    return rows;
}
