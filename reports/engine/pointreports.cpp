/*
 * Builds the two reward statements, point balances summed per customer and reward goods listed
 * line by line, each from conditions collected in a treportsql.
 */
#include "reports/engine/pointreports.h"

namespace reports {

tsqlandparams customerpointsql(const treportrequest &r)
{
    // The time in `asof` is dropped: 5 March 14:00 gives the bound 6 March 00:00, which is itself
    // excluded.
    treportsql q;
    // rows up to the end of the day, whatever its time
    q.where(QStringLiteral("transdate<") + q.bind(QDateTime(r.asof.date().addDays(1), QTime(0, 0))));
    treportcolumns c;
    c.customer = "customer";
    addfilterconditions(q, r, c);
    std::array<const char *, ck_count> columns{};
    columns[ck_total] = "sum(qtyin-qtyout)";
    addconditions(q, r, columns);
    // This default applies only without a condition on the total; 30 points in and 30 out then
    // leave the customer out.
    if (!isreportoperator(r.conditions[ck_total].op))
        q.having(QStringLiteral("sum(qtyin-qtyout)>0"));
    return q.statement(QStringLiteral("select customer, sum(qtyin-qtyout) as balance from salespoint"),
                       QStringLiteral("customer"), QStringLiteral("balance desc"));
}

tsqlandparams rewardoutdetailsql(const treportrequest &r)
{
    treportsql q;
    treportcolumns c;
    c.date = "b.salesdate";
    c.division = "b.division";
    c.departement = "a.departement";
    c.product = "a.productid";
    addfilterconditions(q, r, c);
    if (!r.memo.isEmpty())
        q.where(QStringLiteral("a.memo=") + q.bind(r.memo));
    // Quantity and value are net of returns: 5 sold, 2 returned at a price of 10 give 3 and 30.
    return q.statement(
        QStringLiteral("SELECT a.productid,c.name AS productname,a.unit,b.customerid,d.name AS customername,"
                       "b.salesidref,b.salesdate,a.salesqty-a.returnqty as qty,(a.salesqty-a.returnqty)*a.price as "
                       "rewardvalue FROM ((salesrewarddetail as a LEFT JOIN sales as b ON b.salesid=a.salesid) LEFT "
                       "JOIN product AS c ON c.id=a.productid) LEFT JOIN customer AS d ON d.id=b.customerid"),
        QString(), QStringLiteral("a.productid,a.unit,b.customerid"));
}

} // namespace reports
