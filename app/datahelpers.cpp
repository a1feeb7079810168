/*
 * Reads parent groups by SQL and turns records into plain text lists, then hands these to
 * overloads that take no database object. The getparentgroups without a connection argument
 * borrows the one held by frmoptionsfo and raises when that is null.
 */
#include "app/datahelpers.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlcursor.h"

#include <QRegularExpression>
#include <QStringList>

QString getparentgroups(kit::tmysqlconnection &connection, const QString &ids, const QString &table)
{
    // The table name goes between backticks, where quoting it as a value would not work, so it
    // must look like a plain identifier: "productgroup" passes, "a b" and an empty name raise.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(table).hasMatch())
        throw kit::DatabaseError(QStringLiteral("getparentgroups: invalid table name \"%1\"").arg(table));
    auto quote = [&connection](const QString &id) {
        return QString::fromUtf8(connection.quotestatement(id.toUtf8()));
    };
    auto parentsof = [&](const QStringList &current) {
        QStringList quoted;
        for (const QString &id : current)
            quoted << quote(id);
        // The condition parent<>'' drops groups without a parent, also those where it is NULL, and
        // the grouping returns a shared parent once. One arg call fills both markers, so a "%1"
        // inside an id stays as it is.
        const QString sql = QStringLiteral("select parent from `%1` where id in (%2) and parent<>'' group by parent")
                                .arg(table, quoted.join(u','));
        QStringList parents;
        kit::tmysqlcursor cur(connection);
        cur.executeText(sql.toUtf8());
        if (cur.hasResult()) {
            cur.describe();
            while (cur.fetch())
                parents << QString::fromUtf8(cur.columnText(0));
        }
        return parents;
    };
    return getparentgroups(ids, parentsof, quote);
}

QString getparentgroups(const QString &ids, const QString &table)
{
    if (!frmoptionsfo)
        throw kit::DatabaseError(QStringLiteral("getparentgroups: no connection"));
    return getparentgroups(frmoptionsfo->wmysql, ids, table);
}

int findlookupindex(const kit::DataSet &dataset, const QString &fieldname, const QString &value)
{
    const int f = dataset.fieldByName(fieldname)->index();
    QStringList values;
    // Values are collected in record order, so a position in the list is also the record number.
    for (int r = 0; r < dataset.recordCount(); ++r)
        values << dataset.displayValue(r, f).toString();
    return findlookupindex(values, value);
}

int findlookupindex(const kit::LookupBuffer &buffer, const QString &fieldname, const QString &value)
{
    const int f = buffer.fieldIndex(fieldname);
    QStringList values;
    for (int r = 0; r < buffer.count(); ++r)
        values << buffer.text(f, r);
    return findlookupindex(values, value);
}
