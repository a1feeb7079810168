/*
 * Defines the fixed asset report: one function turns the window's request into the selection,
 * another passes the same filters to the template as variables, and the definition ties both to
 * the window. Both read the same request, so a filter changed in one must be changed in the other,
 * or the printed filters no longer match the rows.
 */
#include "reports/finance/repfixedasset.h"

#include "app/langtexts.h"
#include "finance/engine/fixedassets/fixedassets.h"

namespace {

// Splits at semicolons, trims and drops blanks: " 3; ;7;" gives "3" and "7". Empty text gives an
// empty list, and duplicates stay.
QStringList ids(const QString &text)
{
    QStringList out;
    for (const QString &s : text.split(u';'))
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out;
}

// The report's variables under the names its template reads.
bool fixedassetvariables(treportrun &run)
{
    const reports::treportrequest &r = run.request;
    // The general total condition serves as the purchase value here; the definition gives that
    // slot its caption.
    const reports::tcondition &cost = r.conditions[reports::ck_total];
    run.variables.emplace_back(QStringLiteral("AsOfDate"), QVariant(r.date1));
    run.variables.emplace_back(QStringLiteral("Department"), r.departement);
    run.variables.emplace_back(QStringLiteral("InActive"), QVariant(r.status == 1));
    // Ticked entries 2 and 5 become "2;5"; with none ticked the text is empty.
    run.variables.emplace_back(QStringLiteral("Group"), r.ticked.join(u';'));
    run.variables.emplace_back(QStringLiteral("Cost"), cost.op);
    run.variables.emplace_back(QStringLiteral("CostValue"), QVariant(cost.value));
    run.variables.emplace_back(QStringLiteral("AcquisitionDate"), r.dateop);
    run.variables.emplace_back(QStringLiteral("AcquisitionDateValue"), QVariant(r.datevalue));
    return true;
}

} // namespace

// The typed and the allowed divisions and departments go to the engine as separate lists; nothing
// is intersected here.
reports::tsqlandparams repfixedassetsql(const reports::treportrequest &r)
{
    tfareportfilter f;
    f.asof = r.date1;
    f.divisions = ids(r.division);
    f.alloweddivisions = ids(r.alloweddivisions);
    f.departements = ids(r.departement);
    f.alloweddepartements = ids(r.alloweddepartements);
    // the ticked groups; none ticked: every group
    f.groups = r.ticked;
    f.costop = r.conditions[reports::ck_total].op;
    f.costvalue = r.conditions[reports::ck_total].value;
    f.inactive = r.status == 1;
    f.dateop = r.dateop;
    f.datevalue = r.datevalue;
    const tfasql s = fixedassetreportsql(f, [](const QString &key) { return getstr(key); });
    reports::tsqlandparams out;
    out.sql = s.sql;
    for (auto it = s.params.begin(); it != s.params.end(); ++it)
        out.params << qMakePair(it.key(), it.value());
    return out;
}

const treportdef &repfixedassetdef()
{
    using F = treportfilter;
    static const treportdef def = [] {
        // The braces set every slot to null, so only the one assigned next has a caption.
        std::array<const char *, reports::ck_count> conditions{};
        conditions[reports::ck_total] = "lbl_purchasevalue";
        treportdef d{"trepfixedassetfo",
                     "repfixedasset",
                     "cap_repfixedasset",
                     "report/FixedAsset",
                     {F::date1, F::division, F::departement, F::status, F::ticklist, F::datecondition},
                     conditions,
                     repfixedassetsql};
        d.mainquery = "sqlFixedAsset";
        d.maindatasource = "dsFixedAsset";
        // The order gives the status its meaning: the second key is index 1, the value both
        // functions test to include inactive assets.
        d.statuskeys = {"str_activeassets", "str_includeinactive"};
        d.ticklistsql = "select id,name from fixedassetgroup order by id";
        d.askonclose = true;
        d.beforerun = fixedassetvariables;
        return d;
    }();
    return def;
}
