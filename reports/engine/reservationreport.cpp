/*
 * Builds one of two selects, depending on the status: the available rows start from the item table
 * and exclude items by a subselect, the other three states start from the reservations. Both use
 * the same overlap condition and the same pair of span values, bound before anything else.
 */
#include "reports/engine/reservationreport.h"

#include "rental/engine/reserved.h"

namespace reports {

namespace {

// A reservation's moment as the interval texts compare it.
QString moment(const char *date, const char *time)
{
    // Same layout as datetimebound, so the two can be compared as text. arg replaces just the
    // numbered markers and leaves the format letters alone.
    return QStringLiteral("concat(date_format(%1,'%Y/%m/%d'),time_format(%2,'%H%i%s'))")
        .arg(QLatin1String(date), QLatin1String(time));
}

} // namespace

tsqlandparams reservationsql(const treportrequest &r)
{
    const int status = r.status >= rs_all && r.status <= rs_available ? r.status : rs_all;
    treportsql q;
    // The overlap condition refers to the span by fixed names, hence bindas. The two values still
    // count in the numbering: the next bound one is :rp3.
    q.bindas(QStringLiteral("pspanstart"), datetimebound(r.date1, r.time1));
    q.bindas(QStringLiteral("pspanend"), datetimebound(r.date2, r.time2));
    const QString overlap = rental::reservedoverlapsql(moment("a.fordate", "a.fortime"), moment("a.todate", "a.totime"));
    if (status == rs_available) {
        q.where(QStringLiteral("b.id not in (select a.productrentid from productrentreserv a where a.done=0 and ") +
                overlap + QLatin1Char(')'));
        if (!r.rentgroup.isEmpty())
            q.where(QStringLiteral("b.groupid=") + q.bind(r.rentgroup));
        const QString select =
            QStringLiteral("select 0 as id,b.id as productrentid,b.name,b.description,'' as customerid,"
                           "'' as customername,cast(") +
            q.bind(r.date1) + QStringLiteral(" as date) as fordate,cast(") + q.bind(r.time1.toString(QStringLiteral("HH:mm:ss"))) +
            QStringLiteral(" as time) as fortime,cast(") + q.bind(r.date2) + QStringLiteral(" as date) as todate,cast(") +
            q.bind(r.time2.toString(QStringLiteral("HH:mm:ss"))) +
            QStringLiteral(" as time) as totime,'' as memo,0e0 as downpayment,b.paymenttype,'' as paymentname,"
                           "'' as refpayment,'' as usercreate,'' as useredit,0 as done from rentproduct b");
        return q.statement(select, QStringLiteral("b.id"), QStringLiteral("b.id"));
    }
    q.where(overlap);
    if (status == rs_open)
        q.where(QStringLiteral("a.done=0"));
    else if (status == rs_done)
        q.where(QStringLiteral("a.done=1"));
    // The item is left joined, so without a group a reservation whose item row is missing stays,
    // with null name and description; with a group chosen it drops out.
    if (!r.rentgroup.isEmpty())
        q.where(QStringLiteral("b.groupid=") + q.bind(r.rentgroup));
    // No date column is set, as the overlap has already applied the range.
    treportcolumns c;
    c.customer = "a.customerid";
    c.usercreate = "a.usercreate";
    c.useredit = "a.useredit";
    addfilterconditions(q, r, c);
    const QString select = QStringLiteral(
        "select a.id,a.productrentid,b.name,b.description,a.customerid,a.customername,a.fordate,a.fortime,a.todate,"
        "a.totime,a.memo,a.downpayment,a.paymenttype,c.name as paymentname,a.refpayment,a.usercreate,a.useredit,"
        "cast(a.done as signed) as done from productrentreserv a left join rentproduct b on b.id=a.productrentid "
        "left join paymenttype c on c.id=a.paymenttype");
    return q.statement(select, {}, QStringLiteral("a.productrentid,a.fordate,a.fortime,a.todate,a.totime"));
}

} // namespace reports
