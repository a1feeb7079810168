#include "sales/paymentgrid.h"

#include "app/langtexts.h"
#include "app/messages.h"
#include "kit/db/field.h"
#include "kit/widgets/dbgrid.h"
#include "sales/engine/salesdocmodule.h"

void locktypecolumn(kit::DbGrid *grid, const char *field, bool locked)
{
    for (int c = 0; c < grid->columnCountDefined(); ++c)
        if (grid->column(c).field == QLatin1String(field))
            grid->gridmodel().setColumnReadOnly(c, locked);
}

void bindpaymentamount(kit::Field &f, tsalesdocmodule &module)
{
    f.onsetvalue = [&module](kit::Field &, QVariant &v, bool &accept) {
        if (v.toDouble() < 0) {
            showmessagesound(getstr(QStringLiteral("str_paymentnegative")), {}, 1);
            accept = false;
            return;
        }
        v = module.allowedpayment(v.toDouble());
    };
    f.ondataentered = [&module](kit::Field &) { module.enterpayment(); };
}
