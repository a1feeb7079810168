// The general ledger: one account's approved lines of the period after its
// opening balance, signed by the category of the list's account.
#include "reports/finance/ledgerrows.h"

#include "ledger/journal/journalmonths.h"
#include "reports/engine/ledgerreports.h"

namespace {

using F = treportfilter;

reports::tsqlandparams lines(const reports::treportrequest &r) { return reports::ledgerlinessql(r, r.account); }

// An empty division box read into its ids once: the lines and the kept
// months bind them.
void readdivisions(treportrun &run)
{
    if (!run.request.division.isEmpty() || run.request.usabledivisions)
        return;
    QStringList ids;
    for (const QStringList &row : run.read(reports::usabledivisionsql(run.request)))
        ids << row.value(0);
    run.request.usabledivisions = ids;
}

bool opening(treportrun &run)
{
    // The opening sums the account's kept months and its later lines. The
    // months closed since the last run are summed first (a transaction of
    // its own, before the report's reads).
    if (run.connection && !run.request.account.isEmpty())
        journalmonths::fill(*run.connection, run.request.account, QDate::currentDate());
    readdivisions(run);
    const QList<QStringList> rows =
        run.read(reports::ledgeropeningsql(run.request, run.request.account, run.request.accountcategory));
    // No line before the period: the sum is null and counts 0.
    run.variables.emplace_back(QStringLiteral("BeginningBalance"),
                               rows.isEmpty() ? 0.0 : rows.front().value(0).toDouble());
    // The closing balance: every line up to the end of the period's last day.
    reports::treportrequest after = run.request;
    after.date1 = run.request.date2.addDays(1);
    const QList<QStringList> closing =
        run.read(reports::ledgeropeningsql(after, run.request.account, run.request.accountcategory));
    run.variables.emplace_back(QStringLiteral("EndingBalance"),
                               closing.isEmpty() ? 0.0 : closing.front().value(0).toDouble());
    return true;
}

} // namespace

const reports::tledgerchart &keptledgerchart(treportrun &run, bool retained)
{
    const QString name = QStringLiteral("ledgerchart");
    if (const auto it = run.kept.find(name); it != run.kept.end())
        return std::any_cast<const reports::tledgerchart &>(it->second);
    const QDate today = QDate::currentDate();
    // An empty division box is read into its ids in the same statement.
    const bool usable = run.request.division.isEmpty() && !run.request.usabledivisions;
    reports::tledgerchart chart = reports::ledgerchartof(
        run.read(reports::ledgerchartsql(journalmonths::keptuntil(today), usable ? &run.request : nullptr,
                                         retained ? &run.request : nullptr)),
        usable);
    if (run.connection)
        for (const reports::tledgeraccount &a : chart.accounts)
            if (a.unkept)
                journalmonths::fill(*run.connection, a.id, today);
    if (usable)
        run.request.usabledivisions = chart.usabledivisions;
    run.kept[name] = std::move(chart);
    return std::any_cast<const reports::tledgerchart &>(run.kept[name]);
}

std::vector<reports::tledgeraccount> keptledgeraccounts(treportrun &run) { return keptledgerchart(run, false).accounts; }

const treportdef &repgeneralledgerdef()
{
    static const treportdef def = [] {
        treportdef d{"trepgeneralledgerfo", "repgeneralledger", "cap_generalledger", "report/GeneralLedger",
                     {F::date1, F::date2, F::division, F::accounts, F::usercreate, F::useredit}, {}, lines, {}};
        d.mainquery = "sqlGeneralLedger";
        d.maindatasource = "dsGeneralLedger";
        d.beforerun = opening;
        return d;
    }();
    return def;
}
