// The cash flow statement by the indirect method: the period's profit,
// then the change of every kind of balance-sheet account, from one
// statement of sums grouped by account type; the opening and the closing
// cash as variables.
#include "reports/finance/ledgerrows.h"

#include "app/langtexts.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "reports/engine/ledgerreports.h"

namespace {

using F = treportfilter;

// Reads once and derives everything from that one result: the account list shapes the statement,
// its rows become sums, and both the report lines and the two cash variables come from those sums.
// Opening cash, changes and closing cash therefore describe the same state of the journal.
void fillrows(treportrun &run, kit::DataSet &ds)
{
    const std::vector<reports::tledgeraccount> chart = keptledgeraccounts(run);
    const reports::tcashflowsums sums =
        reports::cashflowsumsof(run.read(reports::cashflowsumssql(run.request, chart)));
    // The caption lookup is handed in, so cashflowrows asks for its texts by key and needs no
    // language code itself.
    const auto text = [](const char *key) { return getstr(QString::fromLatin1(key)); };
    for (const reports::tcashflowrow &r : reports::cashflowrows(sums, text)) {
        ds.append();
        ds.fieldByName(QStringLiteral("id"))->setAsInteger(r.id);
        ds.fieldByName(QStringLiteral("cfcomponent"))->setAsString(r.component);
        ds.fieldByName(QStringLiteral("value"))->setAsFloat(r.value);
        ds.post();
    }
    // The variables are added only while this set is filled, so the template has them only after
    // fillrows has run.
    run.variables.emplace_back(QStringLiteral("BeginningBalanceCash"), reports::openingcash(sums));
    run.variables.emplace_back(QStringLiteral("EndingBalanceCash"), reports::closingcash(sums));
}

void fillsections(treportrun &, kit::DataSet &ds)
{
    // The position in this list becomes the section's id: operating activities get 0, investing 1,
    // financing 2. Reordering the keys changes the ids.
    const char *const keys[] = {"str_cfactivities", "str_cfinvestation", "str_cffinancing"};
    for (int i = 0; i < 3; ++i) {
        ds.append();
        ds.fieldByName(QStringLiteral("id"))->setAsInteger(i);
        ds.fieldByName(QStringLiteral("name"))->setAsString(getstr(QString::fromLatin1(keys[i])));
        ds.post();
    }
}

} // namespace

const treportdef &repcashflowdef()
{
    static const treportdef def = [] {
        using T = kit::FieldType;
        treportdef d{"trepcashflowfo", "repcashflow", "cap_cashflow", "report/CashFlow",
                     {F::date1, F::date2, F::division}, {}, nullptr, {}};
        // The fillers look their fields up by these names, so a field renamed here must be renamed
        // in fillrows or fillsections too.
        d.locals = {{"sqlcashflow", "dsCashFlow", {{"id", T::Integer}, {"cfcomponent", T::String}, {"value", T::Float}},
                     fillrows},
                    {"sqlcashflowgroup", "dsCashFlowGroup", {{"id", T::Integer}, {"name", T::String}}, fillsections,
                     true, "lbCashFlowGroup"}};
        d.localmain = true;
        d.askonclose = true;
        d.buttonsinscroll = true;
        return d;
    }();
    return def;
}
