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

// The run's divisions with their retained-earnings accounts, in id order.
reports::tsqlandparams divisions(const reports::treportrequest &r)
{
    reports::treportsql q;
    q.where(QStringLiteral("isgroup=0"));
    reports::treportcolumns c;
    c.division = "id";
    reports::addfilterconditions(q, r, c);
    return q.statement(QStringLiteral("select id,retainedearningacc from division"), {}, QStringLiteral("id"));
}

std::vector<reports::tretainedaccount> retained(const reports::treportrequest &r)
{
    QStringList ids;
    std::map<QString, QString> accounts;
    for (const QStringList &row : r.readrows) {
        ids << row.value(0);
        accounts[row.value(0)] = row.value(1);
    }
    return reports::retainedaccounts(ids, accounts);
}

template <int category> reports::tsqlandparams groupof(treportrun &) { return reports::accountgroupsql(category); }

// One statement per section for all its groups: the set holds every
// group's accounts, the group in "pid", the key the template's detail
// takes from its master row; the section's total kept for the line that
// sets the liabilities and the capital against the total assets.
template <S section> void accounts(treportrun &run, kit::DataSet &ds)
{
    const reports::treportrequest &r = run.request;
    QDateTime asof = r.asof;
    asof.setTime(QTime(asof.time().hour(), asof.time().minute(), asof.time().second()));
    const std::vector<reports::tledgeraccount> chart = keptledgeraccounts(run);
    const QList<QStringList> rows = run.read(reports::balancesheetsql(
        run.request, section, asof, r.choice == 1,
        section == S::capital ? retained(r) : std::vector<reports::tretainedaccount>{}, chart));
    double total = 0;
    for (const QStringList &row : rows) {
        ds.append();
        ds.fieldByName(QStringLiteral("pid"))->setAsString(row.value(0));
        ds.fieldByName(QStringLiteral("id"))->setAsString(row.value(1));
        ds.fieldByName(QStringLiteral("name"))->setAsString(row.value(2));
        ds.fieldByName(QStringLiteral("balance"))->setAsFloat(row.value(3).toDouble());
        ds.post();
        total += row.value(3).toDouble();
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
        d.listsql = divisions;
        d.extras = {{"sqlassetgroup", "dsAssetGroup", groupof<0>},
                    {"sqlliabilitygroup", "dsLiabilityGroup", groupof<1>},
                    {"sqlcapitalgroup", "dsCapitalGroup", groupof<2>}};
        using T = kit::FieldType;
        const std::vector<std::pair<const char *, T>> fields{
            {"pid", T::String}, {"id", T::String}, {"name", T::String}, {"balance", T::Float}};
        d.locals = {{"sqlasset", "dsAsset", fields, accounts<S::asset>},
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
