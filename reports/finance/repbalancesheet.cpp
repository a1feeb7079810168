// The balance sheet: the asset, liability and capital accounts under their
// groups as of a moment; each retained-earnings account of the run's
// divisions carries their profit of the year up to that moment, also when
// it has no line of its own. The window writes nothing but the journal's
// kept month sums (filled for the months closed since the last read).
#include "reports/finance/ledgerrows.h"

#include "reports/engine/ledgerreports.h"

#include "kit/db/dataset.h"
#include "kit/db/field.h"

#include <any>

namespace {

using F = treportfilter;
using S = reports::tbalancesection;

reports::tsqlandparams groups(const reports::treportrequest &) { return reports::allaccountgroupsql(); }

// The run's retained-earnings accounts, from its divisions read with the
// chart.
std::vector<reports::tretainedaccount> retained(const reports::tledgerchart &chart)
{
    QStringList ids;
    std::map<QString, QString> accounts;
    for (const QStringList &row : chart.divisions) {
        ids << row.value(0);
        accounts[row.value(0)] = row.value(1);
    }
    return reports::retainedaccounts(ids, accounts);
}

// The groups of the section's category: every group read once a run and
// kept for the other sections, in id order.
template <int category> void groupsof(treportrun &run, kit::DataSet &ds)
{
    const QString name = QStringLiteral("balancesheetgroups");
    if (run.kept.find(name) == run.kept.end())
        run.kept[name] = run.read(reports::allaccountgroupsql());
    const QString own = QString::number(category);
    for (const QStringList &row : std::any_cast<const QList<QStringList> &>(run.kept[name])) {
        if (row.value(3) != own)
            continue;
        ds.append();
        ds.fieldByName(QStringLiteral("id"))->setAsString(row.value(0));
        ds.fieldByName(QStringLiteral("name"))->setAsString(row.value(1));
        ds.fieldByName(QStringLiteral("parent"))->setAsString(row.value(2));
        ds.fieldByName(QStringLiteral("accountcategory"))->setAsInteger(row.value(3).toInt());
        ds.fieldByName(QStringLiteral("accounttype"))->setAsInteger(row.value(4).toInt());
        ds.post();
    }
}

// One statement for the three sections and all their groups, read by the
// first section and kept for the others: each section's set holds every
// group's accounts, the group in "pid", the key the template's detail
// takes from its master row; the section's total kept for the line that
// sets the liabilities and the capital against the total assets.
template <S section> void accounts(treportrun &run, kit::DataSet &ds)
{
    const QString name = QStringLiteral("balancesheetrows");
    if (run.kept.find(name) == run.kept.end()) {
        const reports::treportrequest &r = run.request;
        QDateTime asof = r.asof;
        asof.setTime(QTime(asof.time().hour(), asof.time().minute(), asof.time().second()));
        const reports::tledgerchart &chart = keptledgerchart(run, true);
        run.kept[name] = run.read(reports::balancesheetsectionssql(run.request, asof, r.choice == 1,
                                                                   retained(chart), chart.accounts));
    }
    const QString own = QString::number(int(section));
    double total = 0;
    for (const QStringList &row : std::any_cast<const QList<QStringList> &>(run.kept[name])) {
        if (row.value(0) != own)
            continue;
        ds.append();
        ds.fieldByName(QStringLiteral("pid"))->setAsString(row.value(1));
        ds.fieldByName(QStringLiteral("id"))->setAsString(row.value(2));
        ds.fieldByName(QStringLiteral("name"))->setAsString(row.value(3));
        ds.fieldByName(QStringLiteral("balance"))->setAsFloat(row.value(4).toDouble());
        ds.post();
        total += row.value(4).toDouble();
    }
    if (section != S::asset) {
        auto &sum = run.kept[QStringLiteral("liabilitiescapital")];
        sum = (sum.has_value() ? std::any_cast<double>(sum) : 0.0) + total;
    }
}

// The liabilities and the capital as the sheet lists them.
void filltotals(treportrun &run, kit::DataSet &ds)
{
    const auto it = run.kept.find(QStringLiteral("liabilitiescapital"));
    ds.append();
    ds.fieldByName(QStringLiteral("liabilitiescapital"))
        ->setValue(it == run.kept.end() ? 0.0 : std::any_cast<double>(it->second));
    ds.post();
}

} // namespace

const treportdef &repbalancesheetdef()
{
    static const treportdef def = [] {
        treportdef d{"trepbalancesheetfo", "repbalancesheet", "cap_balancesheet", "report/BalanceSheet1",
                     {F::asof, F::division}, {}, groups, {}};
        d.mainquery = "sqlAccountGroup";
        d.maindatasource = "dsAccountGroup";
        using T = kit::FieldType;
        const std::vector<std::pair<const char *, T>> groupfields{{"id", T::String},
                                                                  {"name", T::String},
                                                                  {"parent", T::String},
                                                                  {"accountcategory", T::Integer},
                                                                  {"accounttype", T::Integer}};
        const std::vector<std::pair<const char *, T>> fields{
            {"pid", T::String}, {"id", T::String}, {"name", T::String}, {"balance", T::Float}};
        d.locals = {{"sqlassetgroup", "dsAssetGroup", groupfields, groupsof<0>},
                    {"sqlliabilitygroup", "dsLiabilityGroup", groupfields, groupsof<1>},
                    {"sqlcapitalgroup", "dsCapitalGroup", groupfields, groupsof<2>},
                    {"sqlasset", "dsAsset", fields, accounts<S::asset>},
                    {"sqlliability", "dsLiability", fields, accounts<S::liability>},
                    {"sqlcapital", "dsCapital", fields, accounts<S::capital>},
                    {"sqltotals", "dsTotals", {{"liabilitiescapital", T::Float}}, filltotals}};
        d.templatechoices = {{"str_headdetwithzero", "report/BalanceSheet1"},
                             {"str_headdetwithoutzero", "report/BalanceSheet2"},
                             {"str_headeronly", "report/BalanceSheet3"}};
        d.askonclose = true;
        d.buttonsinscroll = true;
        return d;
    }();
    return def;
}
