/*
 * Keeps the totals in documentcount in step with the headers they count. stored() turns headers as
 * they stand into counts by kind and division, change() writes the difference between two such
 * sets, and setkind() gathers both sets itself around an update of the headers. A writer therefore
 * has to call stored() before it alters or deletes headers, and pass the result to change() as
 * `from`.
 */
#include "app/keptcounts.h"

#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"

namespace keptcounts {

tcounts stored(kit::tmysqlconnection &connection, const QString &headertable, const QString &idcolumn,
               const QStringList &ids)
{
    tcounts out;
    if (!kepttable(headertable) || ids.isEmpty())
        return out;
    QString in;
    for (int i = 0; i < ids.size(); ++i)
        in += (i ? QStringLiteral(",:k") : QStringLiteral(":k")) + QString::number(i);
    kit::SqlQuery q(QStringLiteral("sqlkeptcount"), &connection);
    // The condition names ids alone, so headers of kinds that are not counted are locked too,
    // though left out of the result.
    q.setSql(QStringLiteral("select kind,division from ") + headertable + QStringLiteral(" where ") + idcolumn +
             QStringLiteral(" in (") + in + QStringLiteral(") for update"));
    for (int i = 0; i < ids.size(); ++i)
        q.setParam(QStringLiteral("k") + QString::number(i), ids.at(i));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const int kind = q.field(0)->asInteger();
        if (kept(headertable, kind))
            ++out[{kind, q.field(1)->asString()}];
    }
    return out;
}

void change(kit::tmysqlconnection &connection, const QString &headertable, const tcounts &from, const tcounts &to)
{
    tcounts delta = to;
    // A key found only in `from` starts at 0 and goes negative. From two of kind 0 to one of kind
    // 0 and one of kind 1, in one division, gives -1 and +1.
    for (const auto &[key, n] : from)
        delta[key] -= n;
    // One statement of text, the division escaped into it: a save sends it
    // while it holds its products' rows, and a prepared statement would go
    // to the server twice.
    QByteArray values;
    for (const auto &[key, n] : delta) {
        // (only a table kept() names reaches the text: a plain word)
        if (n == 0 || !kept(headertable, key.first))
            continue;
        values += (values.isEmpty() ? "('" : ",('") + headertable.toUtf8() + "'," + QByteArray::number(key.first) +
                  ',';
        connection.appendquoted(values, key.second.toUtf8());
        // Connection 37 writes to slot 37 % 16 = 5. The first write to a slot stores n itself,
        // even below 0.
        values += ",connection_id()%16," + QByteArray::number(n) + ')';
    }
    if (values.isEmpty())
        return;
    // This adds to the total rather than replacing it, so the same change applied twice counts
    // twice.
    connection.execute("insert into documentcount (headertable,kind,division,slot,total) values " + values +
                       " on duplicate key update total=total+values(total)");
}

void setkind(kit::tmysqlconnection &connection, const QString &headertable, const QString &idcolumn,
             const QStringList &ids, int kind, int from)
{
    if (ids.isEmpty())
        return;
    // The select and the update share this condition, so the headers counted are the headers
    // changed. Those already of the new kind are left out and move no count.
    QString where = QStringLiteral(" where ") + idcolumn + QStringLiteral(" in (");
    for (int i = 0; i < ids.size(); ++i)
        where += (i ? QStringLiteral(",:k") : QStringLiteral(":k")) + QString::number(i);
    where += QStringLiteral(") and kind<>") + QString::number(kind);
    if (from >= 0)
        where += QStringLiteral(" and kind=") + QString::number(from);
    const auto bound = [&ids](kit::SqlQuery &q) {
        for (int i = 0; i < ids.size(); ++i)
            q.setParam(QStringLiteral("k") + QString::number(i), ids.at(i));
    };
    // the headers whose kind changes, as they are
    tcounts was, now;
    // For a table that is not counted both maps stay empty, and change() then writes nothing.
    if (kepttable(headertable)) {
        kit::SqlQuery q(QStringLiteral("sqlkeptkind"), &connection);
        q.setSql(QStringLiteral("select kind,division from ") + headertable + where + QStringLiteral(" for update"));
        bound(q);
        q.open();
        if (q.isEmpty())
            return; // none to change
        for (q.first(); !q.eof(); q.next()) {
            const QString division = q.field(1)->asString();
            // Each side is tested by itself: a sales header going from kind 2 to 0 only adds one,
            // as kind 2 is not counted.
            if (kept(headertable, q.field(0)->asInteger()))
                ++was[{q.field(0)->asInteger(), division}];
            if (kept(headertable, kind))
                ++now[{kind, division}];
        }
    }
    // Must follow the select, because once the kind is set the headers no longer match the
    // condition.
    kit::SqlQuery u(QStringLiteral("sqlsetkind"), &connection);
    u.setSql(QStringLiteral("update ") + headertable + QStringLiteral(" set kind=") + QString::number(kind) + where);
    bound(u);
    u.execSql();
    change(connection, headertable, was, now);
}

} // namespace keptcounts
