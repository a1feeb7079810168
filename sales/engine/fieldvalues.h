#pragma once
// Reading and writing the fields of a document's datasets by name, for the
// sales units: a missing field reads as 0 or an empty text and takes no value.
#include "kit/db/dataset.h"
#include "kit/db/field.h"

#include <QString>
#include <QVariant>

namespace salesfields {

inline QString L(const char *s) { return QString::fromLatin1(s); }

inline kit::Field *field(kit::DataSet *ds, const char *name)
{
    return ds->findField(L(name));
}

inline double num(kit::DataSet *ds, const char *name)
{
    kit::Field *f = field(ds, name);
    return f ? f->asFloat() : 0;
}

inline QString str(kit::DataSet *ds, const char *name)
{
    kit::Field *f = field(ds, name);
    return f ? f->asString() : QString();
}

inline void setfield(kit::DataSet *ds, const char *name, const QVariant &value)
{
    if (kit::Field *f = field(ds, name))
        f->setValue(value);
}

} // namespace salesfields
