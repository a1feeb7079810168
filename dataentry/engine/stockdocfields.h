#pragma once
// Small field helpers the stock document modules (disassembly, stock issue,
// consignment) share: a
// field's text or number (empty or 0 when the dataset is closed or the
// field missing), setting a field by name, and a ";"-separated list right
// as a bound "in" condition.
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/sqlparams.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace stockdoc {

inline QString str(const kit::DataSet *ds, const char *name)
{
    kit::Field *f = ds->active() ? ds->findField(QString::fromLatin1(name)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

inline double num(const kit::DataSet *ds, const char *name)
{
    kit::Field *f = ds->active() ? ds->findField(QString::fromLatin1(name)) : nullptr;
    return f ? f->asFloat() : 0;
}

inline void setf(kit::DataSet *ds, const char *name, const QVariant &value)
{
    if (kit::Field *f = ds->findField(QString::fromLatin1(name)))
        f->setValue(value);
}

inline bool hasrow(const kit::DataSet *ds) { return ds->active() && !ds->isEmpty(); }

// " and (column in (...))" of a list right, each id quoted by the client
// library; empty for an empty list (no restriction).
inline QString listcondition(const kit::tmysqlconnection *connection, const QString &column, const QString &list)
{
    QStringList ids;
    for (const QString &id : list.split(u';', Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty())
            ids << id.trimmed();
    if (ids.isEmpty() || !connection)
        return {};
    return QStringLiteral(" and (") + kit::sqlinlist(connection, column, ids) + u')';
}

} // namespace stockdoc
