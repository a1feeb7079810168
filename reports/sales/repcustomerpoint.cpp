// The customer point report: every customer's point balance as of a day,
// largest first, for chosen customers or customer groups and a condition on
// the balance. And the reward goods that went out with the sales of a range.
#include "reports/sales/salesreportrows.h"

#include "reports/engine/pointreports.h"

namespace {

using F = treportfilter;

QString customersql() { return QStringLiteral("select * from customer where id=:pid"); }

// The variables of the point template besides the frame's own.
bool pointvariables(treportrun &run)
{
    const reports::tcondition &c = run.request.conditions[reports::ck_total];
    run.variables.emplace_back(QStringLiteral("point"), reports::isreportoperator(c.op) ? c.op : QString());
    run.variables.emplace_back(QStringLiteral("pointValue"), c.value);
    return true;
}

bool rewardvariables(treportrun &run)
{
    run.variables.emplace_back(QStringLiteral("Memo"), run.request.memo);
    return true;
}

} // namespace

const treportdef &repcustomerpointdef()
{
    static const treportdef def = [] {
        std::array<const char *, reports::ck_count> conditions{};
        conditions[reports::ck_total] = "lbl_balance";
        treportdef d{"trepcustomerpointfo",
                     "repcustomerpoint",
                     "cap_repcustomerpoint",
                     "report/CustomerPoint",
                     {F::asof, F::customer},
                     conditions,
                     reports::customerpointsql,
                     {{"sqlCustomer", "dsCustomer", "customer", customersql}}};
        d.mainquery = "sqlcustomerpoint";
        d.maindatasource = "dscustomerpoint";
        d.beforerun = pointvariables;
        d.askonclose = true;
        d.lockedparties = {F::customer};
        return d;
    }();
    return def;
}

const treportdef &reprewardoutdetaildef()
{
    static const treportdef def = [] {
        treportdef d{"treprewardoutdetailfo",
                     "reprewardoutdetail",
                     "cap_reprewardoutdetail",
                     "report/SalesRewardOutDetail",
                     {F::date1, F::date2, F::division, F::departement, F::memo, F::product, F::supplier},
                     {},
                     reports::rewardoutdetailsql,
                     {}};
        d.mainquery = "sqlrewardout";
        d.maindatasource = "dsrewardout";
        d.beforerun = rewardvariables;
        d.closepreviews = true;
        return d;
    }();
    return def;
}
