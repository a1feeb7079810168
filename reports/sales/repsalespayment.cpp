// The customer payments report: payments on invoices and on orders and the
// customer point rows of the range, summed per group (user, division,
// customer or salesman), payment type and kind.
#include "reports/sales/salesreportrows.h"

#include "app/langtexts.h"
#include "reports/engine/salesgroupreports.h"

namespace {

reports::tsqlandparams payments(const reports::treportrequest &r)
{
    return reports::salespaymentssql(
        r, {getstr(QStringLiteral("str_salespayment")), getstr(QStringLiteral("str_receivablepayment")),
            getstr(QStringLiteral("str_downpayment")), getstr(QStringLiteral("str_salesorderpayment")),
            getstr(QStringLiteral("str_pointcash"))});
}

} // namespace

const treportdef &repsalespaymentdef()
{
    using F = treportfilter;
    static const treportdef def = [] {
        treportdef d{"trepsalespaymentfo",
                     "repsalespayment",
                     "cap_repsalespayment",
                     "report/SalesPayments",
                     {F::date1, F::time1, F::date2, F::time2, F::division, F::currency, F::groupby, F::usercreate,
                      F::useredit},
                     {},
                     payments,
                     {}};
        d.mainquery = "sqlsalespayment";
        d.maindatasource = "dsSalesPayment";
        for (const reports::tpaymentgroupby &g : reports::paymentgroupbys())
            d.groupbykeys.push_back(g.textkey);
        d.askonclose = true;
        return d;
    }();
    return def;
}
