#pragma once
// The number of document headers kept per table, kind and division
// (documentcount), so that a list's page count reads a few rows instead of
// counting every header of its kind. Kept for the headers of keptkinds():
// the sales invoices, rental payments and the cashier's sales (kind 0),
// the sales returns (1) and the consignment-sold input (3), all written
// and deleted by the sales document module.
//
// A kind and division's count is the sum of its rows' totals: a writer adds
// to the row of its connection's slot, so saves on other connections never
// wait for the same row (a slot alone may be below 0).
//
// Every writer of such a header changes the count in the transaction that
// writes or deletes it (change()); paths that write headers wholesale
// (restore, consolidation import, cut-off, upgrade) count them again
// (fillsql()). The statements here are plain text so that the schema
// upgrade and the test support can use them without the engine.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace kit {
class tmysqlconnection;
}

namespace keptcounts {

inline const char *table() { return "documentcount"; }

// Whether the headers of `headertable` are counted (those of the kinds
// kept(headertable, kind)).
inline bool kepttable(const QString &headertable) { return headertable == QLatin1String("sales"); }

inline bool kept(const QString &headertable, int kind)
{
    return kepttable(headertable) && (kind == 0 || kind == 1 || kind == 3);
}

inline QByteArray createsql()
{
    return "CREATE TABLE IF NOT EXISTS documentcount (\n"
           "  headertable char(30) NOT NULL DEFAULT '',\n"
           "  kind int NOT NULL DEFAULT 0,\n"
           "  division char(10) NOT NULL DEFAULT '',\n"
           "  slot int NOT NULL DEFAULT 0,\n"
           "  total bigint NOT NULL DEFAULT 0,\n"
           "  PRIMARY KEY (headertable,kind,division,slot)\n"
           ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4";
}

// The counts of every counted table worked out again from the headers.
inline std::vector<QByteArray> fillsql()
{
    return {"delete from documentcount",
            "insert into documentcount (headertable,kind,division,slot,total) select 'sales',kind,division,0,count(*) "
            "from sales where kind in (0,1,3) group by kind,division"};
}

// The kept counts that differ from the headers: "table kind division
// kept/counted" (empty when all agree).
inline QByteArray differingsql()
{
    return "select concat_ws(' ',t,k,d,concat(sum(kept),'/',sum(counted))) from (select headertable as t,kind as "
           "k,division as d,total as kept,0 as counted from documentcount union all select 'sales',kind,division,0,1 "
           "from sales where kind in (0,1,3)) a group by t,k,d having sum(kept)<>sum(counted) order by t,k,d";
}

// The count query of a list of `headertable`'s headers of `kind`, with
// `divisions` (an "in (...)" condition on column division, or empty for
// every division) as the list's own count query binds it.
inline QString countsql(const QString &headertable, int kind, const QString &divisions)
{
    return QStringLiteral("select coalesce(sum(total),0) as total from documentcount where headertable='") +
           headertable + QStringLiteral("' and kind=") + QString::number(kind) +
           (divisions.isEmpty() ? QString() : QStringLiteral(" and ") + divisions);
}

// Headers by (kind, division).
using tcounts = std::map<std::pair<int, QString>, qint64>;

// The counted headers of `ids` as stored, their rows locked for the writer
// that changes or deletes them.
tcounts stored(kit::tmysqlconnection &connection, const QString &headertable, const QString &idcolumn,
               const QStringList &ids);

// Adds `to` and takes `from` off the counts (nothing written when they
// agree).
void change(kit::tmysqlconnection &connection, const QString &headertable, const tcounts &from, const tcounts &to);

} // namespace keptcounts
