/*
 * Reads the stock of one product per location from stocklot. locationstock and productonhand run
 * their query on the caller's connection and return figures, the second built on the first; the
 * other two functions only return SQL text, whose :pid the caller binds before opening it. The
 * serial number statement uses stocklot to find the lots that hold something, then sums their
 * inventory rows, which carry the expiry dates.
 */
#include "ledger/stock/locationstock.h"

#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <cmath>

std::vector<tlocationstock> locationstock(kit::tmysqlconnection &connection, const QString &productid)
{
    kit::SqlQuery q(QStringLiteral("sqllocationstock"), &connection);
    q.setSql(QStringLiteral("select division,departement,sum(balance) as balance from stocklot where productid=:pid "
                            "group by division,departement order by division,departement"));
    q.setParam(QStringLiteral("pid"), productid);
    q.open();
    std::vector<tlocationstock> out;
    for (q.first(); !q.eof(); q.next()) {
        tlocationstock s;
        s.balance = q.fieldByName(QStringLiteral("balance"))->asFloat();
        // The threshold is tested on the location's sum, not per lot: lots of 5 and -5 cancel out
        // and the location is left out, while a sum of -3 stays in the list.
        if (std::fabs(s.balance) <= emptylot)
            continue;
        s.division = q.fieldByName(QStringLiteral("division"))->asString();
        s.departement = q.fieldByName(QStringLiteral("departement"))->asString();
        out.push_back(std::move(s));
    }
    return out;
}

// Locations below 0 are skipped, not netted: 8 at one location and -3 at another give 8, not 5.
double productonhand(kit::tmysqlconnection &connection, const QString &productid)
{
    double sum = 0;
    for (const tlocationstock &s : locationstock(connection, productid))
        if (s.balance > emptylot)
            sum += s.balance;
    return sum;
}

// The left joins keep a location whose division, departement or product row is missing; its name
// or unit is then null. The threshold stands here as a literal, apart from the emptylot constant
// used in locationstock.
const char *locationstocksql()
{
    return "select stocklot.division,division.description as divisionname,stocklot.departement,"
           "departement.name as departementname,sum(stocklot.balance) as inventorybalance,product.defunit "
           "from stocklot left join division on division.id=stocklot.division "
           "left join departement on departement.id=stocklot.departement "
           "left join product on product.id=stocklot.productid where stocklot.productid=:pid "
           "group by stocklot.division,stocklot.departement,stocklot.productid having inventorybalance>0.0001 "
           "order by stocklot.division,stocklot.departement";
}

// The join repeats the whole lot identity. With one of its columns left out, a ledger row could
// match several lots and be summed once for each.
QString locationserialstocksql(const QString &lotcondition)
{
    // A lot within the empty threshold of 0 holds nothing whatever expiry
    // dates its rows carry; one below 0 takes its part off the group it
    // shares, as its rows do.
    QString sql = QStringLiteral(
        "select stocklot.division,stocklot.departement,division.description as divisionname,"
        "departement.name as departementname,inventory.snproduct,inventory.expireddate,"
        "sum(inventory.invin-inventory.invout) as balance from stocklot join inventory on "
        "inventory.reference=stocklot.reference and inventory.datereference=stocklot.datereference and "
        "inventory.productid=stocklot.productid and inventory.division=stocklot.division and "
        "inventory.departement=stocklot.departement and inventory.snproduct=stocklot.snproduct and "
        "inventory.supplier=stocklot.supplier and inventory.isempty=0 "
        "left join division on division.id=stocklot.division "
        "left join departement on departement.id=stocklot.departement "
        "where stocklot.productid=:pid and (stocklot.balance<-0.0001 or stocklot.balance>0.0001)");
    // The parentheses keep an "or" inside the condition from undoing the product and balance tests
    // before it.
    if (!lotcondition.isEmpty())
        sql += QStringLiteral(" and (") + lotcondition + QLatin1Char(')');
    // The filter works on the group: two lots sharing serial number and expiry date, at 5 and -2,
    // show as one row of 3.
    return sql + QStringLiteral(" group by stocklot.division,stocklot.departement,inventory.snproduct,"
                                "inventory.expireddate having balance>0 order by stocklot.division,"
                                "stocklot.departement,inventory.snproduct,inventory.expireddate");
}
