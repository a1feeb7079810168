// The balance sheet: the asset, liability and capital accounts under their
// groups as of a moment; each retained-earnings account of the run's
// divisions carries their profit of the year up to that moment, also when
// it has no line of its own. The window writes nothing but the journal's
// kept month sums (filled for the months closed since the last read).
#include "reports/finance/ledgerrows.h"

#include "reports/engine/ledgerreports.h"

#include "kit/db/dataset.h"
#include "kit/db/field.h"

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
template <S section> reports::tsqlandparams accounts(treportrun &run)
{
    const reports::treportrequest &r = run.request;
    QDateTime asof = r.asof;
    asof.setTime(QTime(asof.time().hour(), asof.time().minute(), asof.time().second()));
    const std::vector<reports::tledgeraccount> chart = keptledgeraccounts(run);
    return reports::balancesheetsql(run.request, section, asof, r.choice == 1,
                                    section == S::capital ? retained(r) : std::vector<reports::tretainedaccount>{},
                                    chart);
}

// The liabilities and the capital as the sheet lists them, group by group,
// for the line that sets them against the total assets.
void filltotals(treportrun &run, kit::DataSet &ds)
{
    const struct {
        int category;
        S section;
    } sides[] = {{1, S::liability}, {2, S::capital}};
    double total = 0;
    for (const auto &side : sides) {
        const reports::tsqlandparams statement =
            side.section == S::liability ? accounts<S::liability>(run) : accounts<S::capital>(run);
        for (const QStringList &group : run.read(reports::accountgroupsql(side.category))) {
            reports::tsqlandparams s = statement;
            s.params << qMakePair(QStringLiteral("pid"), QVariant(group.value(0)));
            for (const QStringList &row : run.read(s))
                total += row.value(2).toDouble();
        }
    }
    ds.append();
    ds.fieldByName(QStringLiteral("liabilitiescapital"))->setValue(total);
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
                    {"sqlasset", "dsAsset", accounts<S::asset>},
                    {"sqlliabilitygroup", "dsLiabilityGroup", groupof<1>},
                    {"sqlliability", "dsLiability", accounts<S::liability>},
                    {"sqlcapitalgroup", "dsCapitalGroup", groupof<2>},
                    {"sqlcapital", "dsCapital", accounts<S::capital>}};
        d.locals = {{"sqltotals", "dsTotals", {{"liabilitiescapital", kit::FieldType::Float}}, filltotals}};
        d.templatechoices = {{"str_headdetwithzero", "report/BalanceSheet1"},
                             {"str_headdetwithoutzero", "report/BalanceSheet2"},
                             {"str_headeronly", "report/BalanceSheet3"}};
        d.askonclose = true;
        d.buttonsinscroll = true;
        return d;
    }();
    return def;
}
