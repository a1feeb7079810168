// The reservation report: the reservations of rentable items overlapping a
// range, open, executed or both, or the items free in it.
#include "reports/sales/salesreportrows.h"

#include "reports/engine/reservationreport.h"

namespace {

// Defines the reservation window and, for its lookup, a customer query that spells out its columns
// instead of using select *. A new customer column reaches this lookup only when it is added to
// the list here. The definition carries no numeric conditions, so its condition labels stay null.
QString customersql()
{
    return QStringLiteral("select id, name, customergroup, address, telephone, faximile, mobilephone, category, "
                          "contactperson, religion, birthdate, sex, email, website, country, creditlimit, "
                          "registerdate, activeuntil, taxid, image from customer where id=:pid");
}

} // namespace

const treportdef &represervationdef()
{
    using F = treportfilter;
    // The lambda runs once, on the first call, so the settings made by name below are in place
    // before a caller sees the const object.
    static const treportdef def = [] {
        treportdef d{"trepreservationfo",
                     "represervation",
                     "cap_reservation",
                     "report/RentalReservation",
                     {F::date1, F::time1, F::date2, F::time2, F::customer, F::usercreate, F::useredit, F::rentgroup,
                      F::status},
                     {},
                     reports::reservationsql,
                     {{"sqlcustomer", "dsCustomer", "customerid", customersql}}};
        d.mainquery = "sqlreservation";
        d.maindatasource = "dsReservation";
        d.statuskeys = {"str_all", "str_reserved", "str_done", "str_available"};
        d.followalways = true;
        return d;
    }();
    return def;
}
