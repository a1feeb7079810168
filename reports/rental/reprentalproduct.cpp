// The rent item status report: per item group (the master list) its items
// with customer, salesman, state and running rent, limited by parties,
// users and the ticked states.
#include "reports/rental/rentalreportrows.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "reports/engine/rentalreports.h"

namespace {

// The window binds :pid to the customerid of the current detail row; the lookup entry in
// reprentalproductdef ties the two together.
QString customersql()
{
    return QStringLiteral("select id,name,customergroup,address,telephone,faximile,mobilephone,category,contactperson,"
                          "religion,birthdate,sex,email,website,country,creditlimit,registerdate,activeuntil,taxid,"
                          "image from customer where id=:pid");
}
QString salesmansql()
{
    return QStringLiteral("select id,name,salesmangroup,address,telephone,faximile,mobilephone,category,contactperson,"
                          "religion,birthdate,sex,email,website,country,creditlimit,registerdate,activeuntil,image "
                          "from salesman where id=:pid");
}

// The payment types of right "009001" (all when it names none), each id bound.
reports::tsqlandparams paymenttypes()
{
    reports::treportsql q;
    QStringList ids;
    const QString right = frmoptionsfo ? frmoptionsfo->getuserconfig(QStringLiteral("009001")).toString() : QString();
    // Blank parts are skipped, so "1;;3" binds two ids, 1 and 3. A part that is not a number is
    // bound as 0.
    for (const QString &id : right.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        ids << q.bind(id.trimmed().toInt());
    // "id in ()" is not valid SQL, so the condition is added just when at least one id was bound.
    if (!ids.isEmpty())
        q.where(QStringLiteral("id in (") + ids.join(QLatin1Char(',')) + QLatin1Char(')'));
    return q.statement(QStringLiteral("select id,name,description from paymenttype"), {}, QStringLiteral("id"));
}

// The time-unit codes of the rent items with their names in the current language.
reports::tsqlandparams timeunits()
{
    reports::treportsql q;
    QStringList rows;
    const char *const keys[] = {"str_minute", "str_hour", "str_day", "str_month", "str_year"};
    // The id is the position in keys, 0 for the minute up to 4 for the year, so the order of keys
    // must not change. The names are bound as parameters, so a quote in a translation cannot break
    // the statement.
    for (int i = 0; i < 5; ++i)
        rows << QStringLiteral("select %1 as id,").arg(i) + q.bind(getstr(QString::fromLatin1(keys[i]))) +
                    QStringLiteral(" as name");
    return q.statement(rows.join(QStringLiteral(" union all ")), {}, {});
}

reports::tsqlandparams states() { return {QStringLiteral("select id,name from rentproductstatus order by id"), {}}; }

} // namespace

const std::vector<treportbuffer> &rentalreportbuffers()
{
    // The functions are stored, not their results: buildreport calls them when a window opens, so
    // the rights and the language are those of that moment.
    static const std::vector<treportbuffer> v{
        {"lbPayment", paymenttypes, {"id", "name", "description"}},
        {"lbUnits", timeunits, {"id", "name"}},
        {"lbStatus", states, {"id", "name"}},
    };
    return v;
}

const treportdef &reprentalproductdef()
{
    using F = treportfilter;
    static const treportdef def = [] {
        treportdef d{"treprentalproductfo",
                     "reprentalproduct",
                     "cap_reprentalproduct",
                     "report/RentalProductStatus",
                     {F::customer, F::salesman, F::usercreate, F::useredit, F::ticklist},
                     {},
                     reports::rentalproductsql,
                     {{"sqlcustomer", "dscustomer", "customerid", customersql},
                      {"sqlsalesman", "dsSalesman", "salesmanid", salesmansql}}};
        d.mainquery = "sqldetail";
        d.maindatasource = "dsDetail";
        d.masterquery = "sqlgroup";
        d.masterdatasource = "dsGroup";
        d.mastersql = reports::rentgroupsql;
        // Makes the customer and salesman queries run again on each move of the detail row, even
        // when the id is the same as before.
        d.followalways = true;
        // The ids of the ticked rows reach the statement through the request's ticked list.
        d.ticklistsql = "select id,name from rentproductstatus order by id";
        d.buffers = rentalreportbuffers();
        return d;
    }();
    return def;
}

const treportdef &reprentaltransactiondef()
{
    using F = treportfilter;
    static const treportdef def = [] {
        // Starts as a copy of the status report's row, so the lookups, the group master, the
        // buffers and followalways come from there, and a change there reaches this window too.
        treportdef d = reprentalproductdef();
        d.classname = "treprentaltransactionfo";
        d.unit = "reprentaltransaction";
        d.captionkey = "cap_reprentaltransaction";
        d.reporttemplate = "report/RentalTransaction";
        d.filters = {F::date1, F::time1, F::date2, F::time2, F::customer, F::salesman, F::usercreate, F::useredit};
        d.buildsql = reports::rentaltransactionsql;
        // This window's filters have no tick list, so the statement that would fill it goes as
        // well.
        d.ticklistsql = nullptr;
        return d;
    }();
    return def;
}
