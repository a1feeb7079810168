#pragma once
// The number of document headers kept per table, kind and division
// (documentcount), so that a list's page count reads a few rows instead of
// counting every header of its kind. Kept for the headers of counted():
// in sales, the invoices, rental payments and the cashier's sales (kind 0),
// the sales returns (1) and the consignment-sold input (3); every kind of
// the sales orders (salesorder: 0 open, 1 used by a later document) and of
// the quotes (salesquote, the same), all written and deleted by the sales
// document module.
//
// A kind and division's count is the sum of its rows' totals: a writer adds
// to the row of its connection's slot, so saves on other connections never
// wait for the same row (a slot alone may be below 0).
//
// Every writer of such a header changes the count in the transaction that
// writes or deletes it (change()), or that changes its kind (setkind(): an
// order or quote taken over by a later document, and opened again when that
// one goes); paths that write headers wholesale (restore, consolidation
// import, cut-off, upgrade) count them again (fillsql()). The statements
// here are plain text so that the schema upgrade and the test support can
// use them without the engine.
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

// A counted header table and the kinds of it that are counted ("" for every
// kind, else an "in" list).
struct tcounted {
    const char *table;
    const char *kinds;
};

inline const std::vector<tcounted> &counted()
{
    static const std::vector<tcounted> tables{{"sales", "(0,1,3)"}, {"salesorder", ""}, {"salesquote", ""}};
    return tables;
}

inline const tcounted *countedof(const QString &headertable)
{
    for (const tcounted &t : counted())
        if (headertable == QLatin1String(t.table))
            return &t;
    return nullptr;
}

// Whether the headers of `headertable` are counted (those of the kinds
// kept(headertable, kind)).
inline bool kepttable(const QString &headertable) { return countedof(headertable) != nullptr; }

// Whether every kind of `headertable` is counted, so that a list of all its
// kinds reads the count too.
inline bool everykind(const QString &headertable)
{
    const tcounted *t = countedof(headertable);
    return t && !*t->kinds;
}

inline bool kept(const QString &headertable, int kind)
{
    const tcounted *t = countedof(headertable);
    if (!t)
        return false;
    if (!*t->kinds)
        return true;
    // one of the kinds listed, "(0,1,3)"
    for (const QByteArray &k : QByteArray(t->kinds).mid(1).chopped(1).split(','))
        if (k.toInt() == kind)
            return true;
    return false;
}

// The condition on kind of `t`'s counted headers ("" for all of them).
inline QByteArray kindsof(const tcounted &t, const char *joiner)
{
    return *t.kinds ? QByteArray(joiner) + "kind in " + t.kinds : QByteArray();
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
    std::vector<QByteArray> out{"delete from documentcount"};
    for (const tcounted &t : counted())
        out.push_back(QByteArray("insert into documentcount (headertable,kind,division,slot,total) select '") +
                      t.table + "',kind,division,0,count(*) from " + t.table + kindsof(t, " where ") +
                      " group by kind,division");
    return out;
}

// Whether the headers of a counted table are there without a count of
// theirs (a database whose counts were made before the table was counted):
// a statement giving 1 then.
inline QByteArray uncountedsql()
{
    QByteArray any;
    for (const tcounted &t : counted())
        any += QByteArray(any.isEmpty() ? "" : " or ") + "(exists(select 1 from " + t.table + kindsof(t, " where ") +
               ") and not exists(select 1 from documentcount where headertable='" + t.table + "'))";
    return "select " + any;
}

// The kept counts that differ from the headers: "table kind division
// kept/counted" (empty when all agree).
inline QByteArray differingsql()
{
    QByteArray headers;
    for (const tcounted &t : counted())
        headers +=
            QByteArray(" union all select '") + t.table + "',kind,division,0,1 from " + t.table + kindsof(t, " where ");
    return "select concat_ws(' ',t,k,d,concat(sum(kept),'/',sum(counted))) from (select headertable as t,kind as "
           "k,division as d,total as kept,0 as counted from documentcount" +
           headers + ") a group by t,k,d having sum(kept)<>sum(counted) order by t,k,d";
}

// The count query of a list of `headertable`'s headers of `kind` (below 0:
// of every kind, where everykind()), with `divisions` (an "in (...)"
// condition on column division, or empty for every division) as the list's
// own count query binds it.
inline QString countsql(const QString &headertable, int kind, const QString &divisions)
{
    return QStringLiteral("select coalesce(sum(total),0) as total from documentcount where headertable='") +
           headertable + u'\'' + (kind >= 0 ? QStringLiteral(" and kind=") + QString::number(kind) : QString()) +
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

// Sets the kind of the headers `ids` of `headertable` (those of kind `from`
// only, when it is 0 or more) to `kind`, their counts moved with them.
void setkind(kit::tmysqlconnection &connection, const QString &headertable, const QString &idcolumn,
             const QStringList &ids, int kind, int from = -1);

} // namespace keptcounts
