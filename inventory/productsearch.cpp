#include "inventory/productsearch.h"

#include "dataentry/engine/idlist.h"
#include "ledger/stock/locationstock.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlquery.h"

#include <QStringList>

QString productcategoryexpression(const kit::tmysqlconnection *connection,
                                  const std::vector<std::pair<int, QString>> &types)
{
    if (types.empty())
        return {};
    QString e = QStringLiteral("CASE product.category ");
    for (const auto &[id, name] : types)
        e += QStringLiteral("WHEN ") + QString::number(id) + QStringLiteral(" THEN ") +
             kit::sqlquoted(connection, name) + QLatin1Char(' ');
    return e + QStringLiteral("END AS prodcategory");
}

tsqlandparams productsearchsql(const tproductsearch &s, const QString &categoryexpression)
{
    static const char *const columns[] = {"product.id",      "product.name",     "authors.name",
                                          "factories.name",  "supplier.name",    "productbrand.name"};
    tsqlandparams r;
    r.sql = QStringLiteral(
        "select product.id,product.name,product.defunit,product.costprice,product.purchasedisc,product.purchasetax,"
        "product.netpurchase,product.salesprice1,product.salesprice2,product.salesprice3,product.salesprice4,"
        "product.salesprice5,product.salesprice6,product.salesprice7,product.salesdisc,product.salesdiscqty1,"
        "product.salesdiscprice1,product.salesdiscqty2,product.salesdiscprice2,product.salesdiscqty3,"
        "product.salesdiscprice3,");
    r.sql += (categoryexpression.isEmpty() ? QStringLiteral("'' as prodcategory") : categoryexpression) +
             QStringLiteral(",product.description,productgroup.name as prodgroup,supplier.name as suppliername,"
                            "factories.name as factoryname,authors.name as authorname,productbrand.name as brandname,"
                            "product.image from product left join supplier on supplier.id=product.supplier "
                            "left join taxes on taxes.id=product.taxtype left join authors on authors.id=product.author "
                            "left join factories on factories.id=product.factory "
                            "left join productgroup on productgroup.id=product.productgroup "
                            "left join productbrand on productbrand.id=product.brand where product.isactive=1");
    if (!s.text.isEmpty()) {
        const int c = s.column >= 0 && s.column < 6 ? s.column : 0;
        QString pattern = s.text;
        if (s.partial)
            pattern = (s.anywhere ? QStringLiteral("%") : QString()) + pattern + QStringLiteral("%");
        r.sql += QStringLiteral(" and ") + QString::fromLatin1(columns[c]) +
                 (s.casesensitive ? QStringLiteral(" like binary :pfind") : QStringLiteral(" like :pfind"));
        r.params[QStringLiteral("pfind")] = pattern;
    }
    r.sql += QStringLiteral(" order by product.id");
    if (s.limit > 0)
        r.sql += QStringLiteral(" limit ") + QString::number(s.limit);
    return r;
}

tsqlandparams productstocksql(const QString &alloweddivisions)
{
    tsqlandparams r;
    QString divisions;
    if (!splitidlist(alloweddivisions).isEmpty())
        divisions = idlistcondition(QStringLiteral("stocklot.division"), alloweddivisions, QStringLiteral("pdiv"),
                                    r.params);
    r.sql = locationserialstocksql(divisions);
    return r;
}

std::optional<double> customerpointbalance(kit::tmysqlconnection &connection, kit::SqlTransaction *transaction,
                                           const QString &customerid, const QDate &day)
{
    kit::SqlQuery customer(QStringLiteral("sqlcustomer"), &connection, transaction);
    customer.setSql(QStringLiteral("select id from customer where id=:pid"));
    customer.setParam(QStringLiteral("pid"), customerid);
    customer.setReadOnly(true);
    customer.open();
    if (customer.isEmpty())
        return std::nullopt;
    kit::SqlQuery points(QStringLiteral("sqlpoint"), &connection, transaction);
    points.setSql(QStringLiteral("select coalesce(sum(qtyin-qtyout),0) from salespoint where customer=:pid and "
                                 "qtyin-qtyout>0 and date_format(transdate,'%Y/%m/%d')<=:pdate"));
    points.setParam(QStringLiteral("pid"), customerid);
    points.setParam(QStringLiteral("pdate"), day.toString(QStringLiteral("yyyy/MM/dd")));
    points.setReadOnly(true);
    points.open();
    return points.field(0)->asFloat();
}

bool checkserverpassword(const kit::tmysqlconnection &session, const QString &serverpassword)
{
    kit::tmysqlconnection probe(QStringLiteral("passwordcheck"));
    probe.HostName = session.HostName;
    probe.port = session.port;
    probe.UserName = session.UserName;
    probe.Password = serverpassword;
    probe.DatabaseName = session.DatabaseName;
    probe.reconnecttries = 0;
    bool refused = false;
    probe.onconnecterror = [&refused](kit::tmysqlconnection &, const std::exception &, bool &handled) {
        refused = true;
        handled = true;
    };
    try {
        probe.open();
    } catch (const std::exception &) {
        return false; // the server refused the account and password
    }
    const bool ok = !refused && probe.connected();
    probe.close();
    return ok;
}
