#pragma once
// The field readers and list binders the purchase document modules share:
// a field's text or number (empty or 0 without a row, a field or a value),
// a field set by name, a ";"-separated list as bound "in" parameters, the
// rows of a line table emptied, a row posted unless its rules refuse it.
#include "dataentry/engine/idlist.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>

namespace purchasefields {

inline QString L(const char *s) { return QString::fromLatin1(s); }

// A row to read: the dataset's current one, or the one being entered.
inline bool hasrow(const kit::DataSet *ds) { return ds->active() && (!ds->isEmpty() || ds->editing()); }

inline QString str(const kit::DataSet *ds, const char *name)
{
    kit::Field *f = hasrow(ds) ? ds->findField(L(name)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

inline double num(const kit::DataSet *ds, const char *name)
{
    kit::Field *f = hasrow(ds) ? ds->findField(L(name)) : nullptr;
    return f && !f->isNull() ? f->asFloat() : 0;
}

inline int integer(const kit::DataSet *ds, const char *name)
{
    kit::Field *f = hasrow(ds) ? ds->findField(L(name)) : nullptr;
    return f && !f->isNull() ? f->asInteger() : 0;
}

inline bool isnull(const kit::DataSet *ds, const char *name)
{
    kit::Field *f = hasrow(ds) ? ds->findField(L(name)) : nullptr;
    return !f || f->isNull();
}

inline void setfield(kit::DataSet *ds, const char *name, const QVariant &value)
{
    if (kit::Field *f = ds->findField(L(name)))
        f->setValue(value);
}

// A ";"-separated list as "in" list parameters :<prefix>0, :<prefix>1 ...;
// empty for an empty list.
inline QString inlist(const QString &column, const QString &list, const QString &prefix, QVariantMap &binds)
{
    QStringList names;
    int i = 0;
    for (const QString &id : splitidlist(list)) {
        const QString p = prefix + QString::number(i++);
        names << QStringLiteral(":") + p;
        binds.insert(p, id);
    }
    if (names.isEmpty())
        return {};
    return column + QStringLiteral(" in (") + names.join(u',') + QStringLiteral(")");
}

inline void bindall(kit::SqlQuery &q, const QVariantMap &binds)
{
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.setParam(it.key(), it.value());
}

// The drop-down columns of a line table the window shows beside its own.
inline void notinupdate(kit::DataSet &ds, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (kit::Field *f = ds.findField(L(n)))
            f->setInUpdate(false);
}

// Every row of a line table removed (the one being typed dropped).
inline void clearrows(kit::DataSet *ds)
{
    if (!ds->active())
        return;
    if (ds->editing())
        ds->cancel();
    while (!ds->isEmpty()) {
        ds->first();
        ds->remove();
    }
}

// The row being entered posted; one its rules refuse silently is dropped.
inline void postorcancel(kit::DataSet *ds)
{
    try {
        ds->post();
    } catch (const kit::SilentAbort &) {
        ds->cancel();
    }
}

} // namespace purchasefields
