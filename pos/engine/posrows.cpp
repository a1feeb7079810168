/*
 * Judges whether the extra-tax or expense row in entry is complete and hands the answer to
 * leave(), which posts or cancels it; the sale's sums are worked out again either way.
 */
#include "pos/engine/posrows.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "pos/engine/posmode.h"

namespace {

bool filled(kit::DataSet *ds, const char *field)
{
    const kit::Field *f = ds->findField(QString::fromLatin1(field));
    return f && !f->isNull() && !f->asString().trimmed().isEmpty();
}

double amount(kit::DataSet *ds, const char *field)
{
    const kit::Field *f = ds->findField(QString::fromLatin1(field));
    return f && !f->isNull() ? f->asFloat() : 0;
}

bool leave(kit::DataSet *ds, bool keep)
{
    if (!ds->active() || !ds->editing())
        return false;
    bool posted = false;
    if (keep) {
        try {
            ds->post();
            posted = true;
        } catch (const kit::SilentAbort &) {
        }
    }
    // Still in entry here means the row was incomplete or its post was refused.
    if (ds->editing())
        ds->cancel();
    return posted;
}

} // namespace

bool leaveextrataxrow(tsalesposmodule &m)
{
    kit::DataSet *t = m.sqlextratax;
    const bool posted = leave(t, filled(t, "productid") && amount(t, "salesqty") > 0);
    m.getsummary();
    return posted;
}

bool leaveexpenserow(tsalesposmodule &m)
{
    kit::DataSet *e = m.sqlexpensesdetail;
    const kit::Field *debit = e->findField(QStringLiteral("debit"));
    // The null test keeps an untyped amount apart from a typed 0; amount() would give 0 for both
    // and let the row through.
    const bool posted = leave(e, filled(e, "salesexpid") && debit && !debit->isNull() && debit->asFloat() >= 0);
    m.getsummary();
    return posted;
}

