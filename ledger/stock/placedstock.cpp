/*
 * Sums what open placements still hold, either for one product at one departement or for many
 * products over a division. Both ways share the heldfrom fragment, so the unit conversion and the
 * test for an open placement stay the same. The single read binds its values as parameters; the
 * one for many products escapes them into the text, and placedheldrows takes its rows into a map.
 */
#include "ledger/stock/placedstock.h"

#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/rowreader.h"
#include "kit/db/sqlquery.h"

namespace {

// What the open placements hold, in the product's default unit, from
// salesconsigndetail a of placement h, product p.
const char *heldfrom =
    "coalesce(sum((a.salesconsignqty-a.salesqty-a.returnqty)*(case when a.unit=coalesce(p.defunit,a.unit) then 1 "
    "when u.quantity>0 and du.quantity>0 then u.quantity/du.quantity else 1 end)),0) as held from "
    "salesconsigndetail a left join product p on p.id=a.productid left join units u on u.unit=a.unit left join "
    "units du on du.unit=p.defunit join salesconsign h on h.salesid=a.salesidref and h.kind=0 and h.paidinfull=0 "
    "where ";

// An empty `except` becomes a one-character id, so the <> test can stay in the statement and still
// leaves out no placement, as long as none is numbered so.
QString exceptid(const QString &except) { return except.isEmpty() ? QStringLiteral("\x01") : except; }

} // namespace

double placedheld(kit::tmysqlconnection &conn, const QString &division, const QString &departement,
                  const QString &productid, const QString &except)
{
    kit::SqlQuery q(QStringLiteral("sqlconsignheld"), &conn);
    // heldfrom ends in "where ", so a condition must follow. A line of 10 with 3 sold and 1
    // returned, in a unit of quantity 12 against a default unit of quantity 1, adds 6 x 12 = 72.
    q.setSql(QStringLiteral("select ") + QLatin1String(heldfrom) +
             QStringLiteral("h.division=:pdivision and a.productid=:pproduct and a.departement=:pdepartement and "
                            "a.salesidref<>:pid"));
    q.setParam(QStringLiteral("pdivision"), division);
    q.setParam(QStringLiteral("pproduct"), productid);
    q.setParam(QStringLiteral("pdepartement"), departement);
    q.setParam(QStringLiteral("pid"), exceptid(except));
    q.open();
    // A sum without group by gives one row even when nothing matches, and coalesce makes it 0
    // there.
    return q.isEmpty() ? 0 : q.fieldByName(QStringLiteral("held"))->asFloat();
}

QByteArray placedheldsql(kit::tmysqlconnection &conn, const QString &division, const QStringList &productids,
                         const QString &except)
{
    // "in ()" is not valid SQL, so no products gives an empty text, which the caller must test for
    // before sending it.
    if (productids.isEmpty())
        return {};
    // one statement of text (a save reads it under its lock): the values
    // escaped into it
    QByteArray sql = "select a.productid,a.departement," + QByteArray(heldfrom) + "h.division=";
    conn.appendquoted(sql, division.toUtf8());
    sql += " and a.salesidref<>";
    conn.appendquoted(sql, exceptid(except).toUtf8());
    sql += " and a.productid in (";
    for (qsizetype i = 0; i < productids.size(); ++i) {
        if (i)
            sql += ',';
        conn.appendquoted(sql, productids[i].toUtf8());
    }
    sql += ") group by a.productid,a.departement";
    return sql;
}

// Columns are read by position: productid, departement, held, in the order placedheldsql selects
// them. Values are assigned, not added, since the grouping gives one row per pair; other entries
// already in the map stay.
void placedheldrows(kit::RowReader &r, std::map<std::pair<QString, QString>, double> &held)
{
    while (r.next())
        held[{r.text(0), r.text(1)}] = r.real(2);
}

std::map<std::pair<QString, QString>, double> placedheldof(kit::tmysqlconnection &conn, const QString &division,
                                                           const QStringList &productids, const QString &except)
{
    std::map<std::pair<QString, QString>, double> out;
    const QByteArray sql = placedheldsql(conn, division, productids, except);
    if (sql.isEmpty())
        return out;
    kit::RowReader r(conn, sql);
    placedheldrows(r, out);
    return out;
}
