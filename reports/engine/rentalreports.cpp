/*
 * Builds the select of the rent group list and the two selects run per group. The per-group
 * statements collect their conditions in a treportsql, share partycolumns for the party and user
 * filters, and name :pid in their text without binding it, so whoever runs them has to supply that
 * value besides the returned params.
 */
#include "reports/engine/rentalreports.h"

#include <QDateTime>

namespace reports {

namespace {

// Both statements give the alias a to the table that holds these columns, rentproduct in one and
// rentproducttrans in the other, so one set serves both. Columns left null, such as division and
// currency, add no condition.
treportcolumns partycolumns()
{
    treportcolumns c;
    c.customer = "a.customerid";
    c.salesman = "a.salesmanid";
    c.usercreate = "a.usercreate";
    c.useredit = "a.useredit";
    return c;
}

} // namespace

tsqlandparams rentgroupsql(const treportrequest &)
{
    return {QStringLiteral("SELECT * from rentproductgroup order by id"), {}};
}

tsqlandparams rentalproductsql(const treportrequest &r)
{
    treportsql q;
    q.where(QStringLiteral("a.groupid=:pid"));
    addfilterconditions(q, r, partycolumns());
    // toInt turns a text that is no number into 0, so such an entry asks for status 0. With no
    // other filter set, ticked 2 and 5 give a.status in (:rp1,:rp2).
    if (!r.ticked.isEmpty()) {
        QStringList states;
        for (const QString &id : r.ticked)
            states << q.bind(id.toInt());
        q.where(QStringLiteral("a.status in (") + states.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    return q.statement(QStringLiteral("select a.id,a.name,a.description,a.customerid,a.salesmanid,a.salesid,a.status,"
                                      "a.starttime,a.endtime,a.productmainunit,a.productremainingunit,a.delaytime,"
                                      "a.remainingtime,a.downpayment,a.paymenttype,a.unlimited,a.person,a.image from "
                                      "rentproduct a"),
                       {}, QStringLiteral("a.id"));
}

tsqlandparams rentaltransactionsql(const treportrequest &r)
{
    treportsql q;
    q.where(QStringLiteral("b.groupid=:pid"));
    // The start itself between the bounds, so that its index serves.
    q.where(QStringLiteral("a.starttime between ") + q.bind(QDateTime(r.date1, r.time1)) + QStringLiteral(" and ") +
            q.bind(QDateTime(r.date2, r.time2)));
    addfilterconditions(q, r, partycolumns());
    return q.statement(QStringLiteral("select a.id,a.rentid,b.name,b.description,a.customerid,a.salesmanid,a.starttime,"
                                      "a.endtime,a.mainunit,a.remainingunit,a.delaytime,a.remainingtime,a.downpayment,"
                                      "a.paymenttype,a.person from rentproducttrans a join rentproduct b on "
                                      "b.id=a.rentid"),
                       {}, QStringLiteral("a.starttime,a.id"));
}

} // namespace reports
