#include "ledger/stock/placedstock.h"

#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"

double placedheld(kit::tmysqlconnection &conn, const QString &division, const QString &departement,
                  const QString &productid, const QString &except)
{
    kit::SqlQuery q(QStringLiteral("sqlconsignheld"), &conn);
    q.setSql(QStringLiteral(
        "select coalesce(sum((a.salesconsignqty-a.salesqty-a.returnqty)*(case when a.unit=coalesce(p.defunit,"
        "a.unit) then 1 when u.quantity>0 and du.quantity>0 then u.quantity/du.quantity else 1 end)),0) as held "
        "from salesconsigndetail a left join product p on p.id=a.productid left join units u on u.unit=a.unit left "
        "join units du on du.unit=p.defunit join salesconsign h on h.salesid=a.salesidref and h.kind=0 and "
        "h.paidinfull=0 where h.division=:pdivision and a.productid=:pproduct and a.departement=:pdepartement and "
        "a.salesidref<>:pid"));
    q.setParam(QStringLiteral("pdivision"), division);
    q.setParam(QStringLiteral("pproduct"), productid);
    q.setParam(QStringLiteral("pdepartement"), departement);
    q.setParam(QStringLiteral("pid"), except.isEmpty() ? QStringLiteral("\x01") : except);
    q.open();
    return q.isEmpty() ? 0 : q.fieldByName(QStringLiteral("held"))->asFloat();
}
