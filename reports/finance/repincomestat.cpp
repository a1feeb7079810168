// The profit and loss statement: the revenue and expense accounts of the
// period in four sections by account type, each section with its groups
// and all their ancestors so that the template can draw the tree.
#include "reports/finance/ledgerrows.h"

#include "reports/engine/ledgerreports.h"

#include "kit/db/dataset.h"
#include "kit/db/field.h"

namespace {

using F = treportfilter;

// The period to the second: from the from date at its time to the to date
// at its time, where a to time of midnight (none typed) stands for the
// whole day.
QDateTime periodstart(const reports::treportrequest &r)
{
    return QDateTime(r.date1, r.time1.isValid() ? r.time1 : QTime(0, 0, 0));
}

QDateTime periodend(const reports::treportrequest &r)
{
    const bool wholeday = !r.time2.isValid() || r.time2 == QTime(0, 0, 0);
    return QDateTime(r.date2, wholeday ? QTime(23, 59, 59) : r.time2);
}

// The report's dates carry their times.
bool moments(treportrun &run)
{
    run.variables.emplace_back(QStringLiteral("FromDate"), periodstart(run.request));
    run.variables.emplace_back(QStringLiteral("ToDate"), periodend(run.request));
    return true;
}

reports::tsqlandparams groups(const reports::treportrequest &) { return reports::allaccountgroupsql(); }

// A section's groups of its types and their ancestors, each id bound.
template <int section> reports::tsqlandparams sectiongroups(treportrun &run)
{
    QStringList ids;
    for (const QStringList &row : run.read(reports::groupsoftypessql(reports::incomesections()[section].types)))
        ids << row.value(0);
    auto parentsof = [&run](const QStringList &current) {
        reports::treportsql q;
        q.where(q.inlist(QStringLiteral("id"), current));
        q.where(QStringLiteral("parent<>''"));
        QStringList parents;
        for (const QStringList &row :
             run.read(q.statement(QStringLiteral("select parent from accountgroup"), QStringLiteral("parent"), {})))
            parents << row.value(0);
        return parents;
    };
    return reports::grouprowssql(reports::withancestors(ids, parentsof));
}

reports::tsqlandparams sectionaccounts(treportrun &run)
{
    const reports::treportrequest &r = run.request;
    return reports::incomeaccountsql(r, periodstart(r), periodend(r));
}

// The net profit under the last section, from the same lines as the
// sections.
void fillnetprofit(treportrun &run, kit::DataSet &ds)
{
    const reports::treportrequest &r = run.request;
    double profit = 0;
    for (const QStringList &row : run.read(reports::netprofitsql(r, periodstart(r), periodend(r))))
        profit += row.value(0).toDouble();
    ds.append();
    ds.fieldByName(QStringLiteral("balance"))->setValue(profit);
    ds.post();
}

} // namespace

const treportdef &repincomestatdef()
{
    static const treportdef def = [] {
        treportdef d{"trepincomestatfo", "repincomestat", "cap_profitlossstatement", "report/ProfitLossStatement",
                     {F::date1, F::time1, F::date2, F::time2, F::division}, {}, groups, {}};
        d.beforerun = moments;
        d.mainquery = "sqlAccountGroup";
        d.maindatasource = "dsAccountGroup";
        const auto &s = reports::incomesections();
        d.extras = {{s[0].groupquery, s[0].groupsource, sectiongroups<0>},
                    {s[0].accountquery, s[0].accountsource, sectionaccounts},
                    {s[1].groupquery, s[1].groupsource, sectiongroups<1>},
                    {s[1].accountquery, s[1].accountsource, sectionaccounts},
                    {s[2].groupquery, s[2].groupsource, sectiongroups<2>},
                    {s[2].accountquery, s[2].accountsource, sectionaccounts},
                    {s[3].groupquery, s[3].groupsource, sectiongroups<3>},
                    {s[3].accountquery, s[3].accountsource, sectionaccounts}};
        d.locals = {{"sqlnetprofit", "dsNetProfit", {{"balance", kit::FieldType::Float}}, fillnetprofit}};
        return d;
    }();
    return def;
}
