#pragma once
// What the payroll's document modules share inside their sources: field
// readers that give an empty text or 0 for a closed dataset, a missing
// field or a null, a field set by name, a formula's text as it is
// evaluated, and a delete in its save guard.
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"

#include <QString>
#include <QVariant>

namespace payrollfields {

inline QString fstr(const kit::DataSet *ds, const char *name)
{
    kit::Field *f = ds->active() ? ds->findField(QString::fromLatin1(name)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

inline double fnum(const kit::DataSet *ds, const char *name)
{
    kit::Field *f = ds->active() ? ds->findField(QString::fromLatin1(name)) : nullptr;
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

inline void setf(kit::DataSet *ds, const char *name, const QVariant &v)
{
    ds->fieldByName(QString::fromLatin1(name))->setValue(v);
}

// What a formula is given: the text without the blanks and control
// characters around it.
inline QString trimformula(const QString &text)
{
    int b = 0, e = int(text.size());
    while (b < e && text.at(b).unicode() < 33)
        ++b;
    while (e > b && text.at(e - 1).unicode() < 33)
        --e;
    return text.mid(b, e - b);
}

// One delete in its save guard, begun again after a deadlock: `body` does
// the work and the guard commits it; another database error is handed to
// `refused` with its text. True when the delete was committed.
template <class Refused, class Body>
bool guardeddelete(kit::tmysqlconnection &connection, kit::SqlTransaction &transaction, Refused refused, Body body)
{
    kit::SaveRetry retry(connection);
    for (;;) {
        retry.begin();
        try {
            kit::SaveGuard guard(transaction);
            body();
            guard.commit();
            return true;
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            refused(QString::fromUtf8(e.what()));
            return false;
        }
    }
}

} // namespace payrollfields
