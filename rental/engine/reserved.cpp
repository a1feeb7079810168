/*
 * Reads what blocks an item as begin and end texts and tests a chosen span against them by plain
 * string comparison. The rows, the span's bounds and the expressions given to the SQL form of the
 * test must share one fixed-width text form, or the comparisons no longer follow time.
 */
#include "rental/engine/reserved.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <algorithm>

namespace rental {

QString reservedtext(const QDateTime &moment)
{
    // Zero-padded with the year first: 5 March 2024, 09:07:00 becomes "2024/03/05090700".
    return moment.toString(QStringLiteral("yyyy/MM/ddHHmmss"));
}

QString reservedintervalsql()
{
    // Any change to these date formats must be made in reservedtext() too.
    return QStringLiteral("select id, "
                          "concat(date_format(fordate,'%Y/%m/%d'),date_format(fortime,'%H%i%s')) as begintime,"
                          "concat(date_format(todate,'%Y/%m/%d'),date_format(totime,'%H%i%s')) as endtime"
                          " from productrentreserv "
                          "where done=0 and productrentid=:pid"
                          " union all "
                          "select 0 as id,"
                          "date_format(starttime,'%Y/%m/%d%H%i%s') as begintime,"
                          "date_format(endtime,'%Y/%m/%d%H%i%s') as endtime"
                          " from rentproduct"
                          " where status=1 and id=:pid");
}

std::vector<treservedinterval> reservedintervals(kit::tmysqlconnection *connection, const QString &itemid)
{
    kit::SqlQuery q(QStringLiteral("sqlcheckreserv"), connection);
    q.setSql(reservedintervalsql());
    q.setParam(QStringLiteral("pid"), itemid);
    q.open();
    std::vector<treservedinterval> rows;
    for (q.first(); !q.eof(); q.next())
        rows.push_back({q.fieldByName(QStringLiteral("id"))->asLargeInt(),
                        q.fieldByName(QStringLiteral("begintime"))->asString(),
                        q.fieldByName(QStringLiteral("endtime"))->asString()});
    // in time order, sorted here: the server then streams the two parts
    // without a temporary table
    std::stable_sort(rows.begin(), rows.end(), [](const treservedinterval &a, const treservedinterval &b) {
        // Equal begins are ordered by their end, so reservedconflict() reports the earliest row
        // met.
        return a.begintime != b.begintime ? a.begintime < b.begintime : a.endtime < b.endtime;
    });
    return rows;
}

std::optional<treservedinterval> reservedconflict(const QString &S, const QString &E,
                                                  const std::vector<treservedinterval> &rows, townrows own)
{
    for (const treservedinterval &r : rows) {
        // A new reservation has own id 0, as the running rent's row does; without the first test
        // it would skip that row.
        if (r.id != 0 && r.id == own.reservationid)
            continue;
        if (r.id == 0 && own.runningrent)
            continue;
        // Touching counts: a row ending at 100000 meets a span starting at 100000, but not one
        // starting at 100001 that day.
        if (S <= r.endtime && E >= r.begintime)
            return r;
    }
    return std::nullopt;
}

QString reservedoverlapsql(const QString &beginexpr, const QString &endexpr)
{
    return QStringLiteral("(%1<=:pspanend and %2>=:pspanstart)").arg(beginexpr, endexpr);
}

} // namespace rental
