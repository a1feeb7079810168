// The reward goods given out with sales in a range, net of returns, per
// product, serial number, expiry date and unit, with their value.
#include "reports/purchaseinventory/stockreportframe.h"
#include "reports/purchaseinventory/stockrows.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reporting/engine/kelvoreport.h"

#include <QLineEdit>

// The memo field is added before readownstate(), which gives it its caption. It is not registered
// as kept, so its text is not written to the state file by addtext().
treprewardoutfo::treprewardoutfo(const treportdef &def, QWidget *parent) : tstockreportfo(def, parent)
{
    wmemo = addtext("wmemo", "lbl_memo", false);
    readownstate();
}

void treprewardoutfo::btnprocess_onexecute(bool run)
{
    const reports::tstockrequest r = stockrequest();
    kit::SqlQuery *q = mainquery();
    openstatement(q, reports::rewardoutsql(r));
    sqlmain_afterscroll();
    // The name has to match the lookup in reprewardoutdef(); the code below also allows for a
    // null, closed or empty lookup.
    kit::SqlQuery *product = lookup(QStringLiteral("sqlproduct"));
    // A product no longer found counts in the row's own unit.
    unitvariables([q, product]() -> std::tuple<QString, QString, double> {
        // Evaluated when called, so it describes the reward row current then. Without a row it
        // gives two blank units and a quantity of 0.
        if (!q->active() || q->isEmpty())
            return {};
        QString base;
        if (product && product->active() && !product->isEmpty())
            base = product->fieldByName(QStringLiteral("defunit"))->asString();
        // The order counts: base unit, the row's unit, then the quantity in the row's unit. The
        // base stays blank when the product is gone.
        return {base, q->fieldByName(QStringLiteral("unit"))->asString(),
                q->fieldByName(QStringLiteral("sumqty"))->asFloat()};
    });
    // Taken from the request the statement was built with, so the filters shown belong to the rows
    // read.
    setvar(QStringLiteral("FromDate"), r.base.date1);
    setvar(QStringLiteral("ToDate"), r.base.date2);
    setvar(QStringLiteral("Division"), r.base.division);
    setvar(QStringLiteral("Memo"), r.memo);
    setvar(QStringLiteral("Departement"), r.base.departement);
    if (run)
        TKelvo1->executereport(true);
}

const treportdef &reprewardoutdef()
{
    using F = treportfilter;
    static const treportdef def = [] {
        // The statement is null because btnprocess_onexecute() opens its own, which also takes the
        // memo that the filter list here does not contain.
        treportdef d{"treprewardoutfo",
                     "reprewardout",
                     "cap_reprewardout",
                     "report/rewardout",
                     {F::date1, F::date2, F::division, F::departement},
                     {},
                     nullptr,
                     {{"sqlproduct", "dsProduct", "productid", reportproductsql}}};
        d.mainquery = "sqlrewardout";
        d.maindatasource = "dsrewardout";
        d.followalways = true;
        d.closepreviews = true;
        d.create = [](const treportdef &row) -> treportframefo * { return new treprewardoutfo(row); };
        return d;
    }();
    return def;
}
