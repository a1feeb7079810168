/*
 * Answers where a product's stock lies by summing its stocklot balances over division and
 * departement. The list and the on-hand figure share one query, so both ignore near-zero balances
 * alike, while the last function hands out SQL text with names joined in for a caller to run with
 * its own :pid.
 */
#include "inventory/engine/locationstock.h"

#include "inventory/engine/stockledger.h"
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
        // Drops rounding leftovers of either sign. A location that is clearly negative stays in
        // the list.
        if (std::fabs(s.balance) <= emptylot)
            continue;
        s.division = q.fieldByName(QStringLiteral("division"))->asString();
        s.departement = q.fieldByName(QStringLiteral("departement"))->asString();
        out.push_back(std::move(s));
    }
    return out;
}

// Sums the positive locations, so a shortage in one place does not reduce what lies in another:
// balances 5 and -2 give 5, not 3.
double productonhand(kit::tmysqlconnection &connection, const QString &productid)
{
    double sum = 0;
    for (const tlocationstock &s : locationstock(connection, productid))
        if (s.balance > emptylot)
            sum += s.balance;
    return sum;
}

// Unlike the list above, this leaves out negative locations as well.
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
