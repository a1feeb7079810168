#include "app/keptbalances.h"

#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"

#include <QSet>

namespace keptbalances {

namespace {

// "in (:k0,:k1,...)" for the values, bound on q afterwards by bindall.
QByteArray placeholders(const QStringList &values)
{
    QByteArray s = "in (";
    for (int i = 0; i < values.size(); ++i)
        s += (i ? ",:k" : ":k") + QByteArray::number(i);
    return s + ')';
}

void bindall(kit::SqlQuery &q, const QStringList &values)
{
    for (int i = 0; i < values.size(); ++i)
        q.setParam(QStringLiteral("k") + QString::number(i), values.at(i));
}

QStringList cleaned(const QStringList &ids)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &id : ids) {
        const QString t = id.trimmed();
        if (!t.isEmpty() && !seen.contains(t)) {
            seen.insert(t);
            out << t;
        }
    }
    return out;
}

} // namespace

QStringList documentsof(kit::tmysqlconnection &connection, tside side, const QStringList &transactions)
{
    const QStringList ids = cleaned(transactions);
    if (ids.isEmpty())
        return {};
    const tsidetables &t = tablesof(side);
    const QByteArray in = placeholders(ids);
    QByteArray sql;
    for (const char *table : {t.header, t.detail, t.reward, t.extratax, t.expense, t.payment})
        sql += QByteArray(sql.isEmpty() ? "" : " union ") + "select " + t.idref + " from " + table + " where " + t.id +
               ' ' + in;
    kit::SqlQuery q(QStringLiteral("sqlkeptdocuments"), &connection);
    q.setSql(QString::fromLatin1(sql));
    bindall(q, ids);
    q.open();
    QStringList out = ids;
    for (q.first(); !q.eof(); q.next())
        out << q.field(0)->asString();
    q.close();
    return cleaned(out);
}

void keep(kit::tmysqlconnection &connection, tside side, const QStringList &ids)
{
    const QStringList documents = documentsof(connection, side, ids);
    if (documents.isEmpty())
        return;
    const tsidetables &t = tablesof(side);
    const QByteArray in = placeholders(documents);
    kit::SqlQuery remove(QStringLiteral("sqlkeptremove"), &connection);
    remove.setSql(QString::fromLatin1(QByteArray("delete from ") + t.kept + " where " + t.id + ' ' + in));
    bindall(remove, documents);
    remove.execSql();
    kit::SqlQuery fill(QStringLiteral("sqlkeptfill"), &connection);
    // (a document a second save writes at the same moment takes the amounts
    // of the one that comes last)
    fill.setSql(QString::fromLatin1(fillsql(side, in) +
                                    " on duplicate key update sumsold=values(sumsold),sumreturned=values(sumreturned),"
                                    "sumothers=values(sumothers),sumpayment=values(sumpayment),"
                                    "lastdate=values(lastdate)"));
    bindall(fill, documents);
    fill.execSql();
}

std::vector<QString> differing(kit::tmysqlconnection &connection, tside side, int most)
{
    kit::SqlQuery q(QStringLiteral("sqlkeptdiffering"), &connection);
    q.setSql(QString::fromLatin1(differingsql(side, most)));
    q.open();
    std::vector<QString> out;
    for (q.first(); !q.eof(); q.next())
        out.push_back(q.field(0)->asString());
    q.close();
    return out;
}

void repair(kit::tmysqlconnection &connection, tside side)
{
    for (const QByteArray &sql : repairsql(side)) {
        kit::SqlQuery q(QStringLiteral("sqlkeptrepair"), &connection);
        q.setSql(QString::fromLatin1(sql));
        q.execSql();
    }
}

} // namespace keptbalances
