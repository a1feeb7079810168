/*
 * Hangs the money rules of payment and extra-tax rows on their fields. A field's onsetvalue may
 * refuse or change a value before it is stored; ondataentered then lets the module work out what
 * follows from it. The handlers keep a reference to the module, which must outlive them.
 */
#include "sales/paymentgrid.h"

#include "app/langtexts.h"
#include "app/messages.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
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
        // The amount is cut before it is stored, so enterpayment already works with the allowed
        // one.
        v = module.allowedpayment(v.toDouble());
    };
    f.ondataentered = [&module](kit::Field &) { module.enterpayment(); };
}

void bindpaymentdiscpercent(kit::Field &f, tsalesdocmodule &module)
{
    f.onsetvalue = [](kit::Field &, QVariant &v, bool &accept) {
        if (v.toDouble() < 0) {
            showmessagesound(getstr(QStringLiteral("str_paydiscnegative")), {}, 1);
            accept = false;
        }
    };
    f.ondataentered = [&module](kit::Field &fl) { module.enterpaymentdiscpercent(fl.asFloat()); };
}

// Call this before the rows are opened, since the field rules are set in AfterOpen. An earlier
// AfterOpen handler is kept and runs first; AfterPost and AfterDelete are replaced.
void bindextrataxrows(tsalesdocmodule &module, std::function<void()> showtotals)
{
    kit::SqlQuery *x = module.sqlextratax;
    const auto totals = [&module, showtotals](kit::DataSet &) {
        module.getsummary();
        showtotals();
    };
    x->AfterPost = totals;
    x->AfterDelete = totals;
    x->AfterOpen = [&module, totals, previous = x->AfterOpen](kit::DataSet &ds) {
        if (previous)
            previous(ds);
        if (kit::Field *f = ds.findField(QStringLiteral("productid"))) {
            f->onsetvalue = [&module](kit::Field &, QVariant &v, bool &accept) {
                // An empty product is accepted so that a row can be cleared.
                accept = v.toString().isEmpty() || module.sqlextrataxdata->locate(QStringLiteral("id"), v.toString());
            };
            f->ondataentered = [&module](kit::Field &fl) {
                if (module.enterextrataxproduct(fl.asString()))
                    module.calcextratax();
            };
        }
        for (const char *name : {"grossamount", "taxid"})
            if (kit::Field *f = ds.findField(QString::fromLatin1(name)))
                f->ondataentered = [&module](kit::Field &) { module.calcextratax(); };
        totals(ds);
    };
}
