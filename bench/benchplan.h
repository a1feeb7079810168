#pragma once
// The plan of a statement as the benches print it before their figures:
// the title, then one line per step with its table, access type, index and
// estimated rows.
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <cstdio>

inline void printplan(kit::tmysqlconnection *conn, const char *title, const QString &sql,
                      const QList<QPair<QString, QVariant>> &params = {})
{
    std::printf("%s:\n", title);
    kit::SqlQuery p(QStringLiteral("plan"), conn);
    p.setSql(QStringLiteral("explain ") + sql);
    for (const auto &[name, value] : params)
        p.setParam(name, value);
    p.open();
    for (p.first(); !p.eof(); p.next())
        std::printf("plan: table %s, type %s, key %s, rows %s\n",
                    qPrintable(p.fieldByName(QStringLiteral("table"))->asString()),
                    qPrintable(p.fieldByName(QStringLiteral("type"))->asString()),
                    qPrintable(p.fieldByName(QStringLiteral("key"))->asString()),
                    qPrintable(p.fieldByName(QStringLiteral("rows"))->asString()));
}
