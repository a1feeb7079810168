// The statement of changes in equity: the opening equity as the main
// query, the movements of the equity accounts and each retained-earnings
// group's result as a second, and the ending equity (the opening and every
// movement) in a set of its own for the template's last line. The
// statements are the journal engine's, a pure function of the dates and
// the division set.
#include "reports/finance/ledgerrows.h"

#include "finance/engine/journal/equity.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"

namespace {

using F = treportfilter;

QStringList ids(const QString &text)
{
    QStringList out;
    for (const QString &s : text.split(u';'))
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out;
}

reports::tsqlandparams topair(const tequitysql &s)
{
    reports::tsqlandparams out;
    out.sql = s.sql;
    for (auto it = s.params.begin(); it != s.params.end(); ++it)
        out.params << qMakePair(it.key(), it.value());
    return out;
}

reports::tsqlandparams beginsql(const reports::treportrequest &r) { return topair(equitybeginsql(equityfilter(r))); }

reports::tsqlandparams changessql(treportrun &run)
{
    const tequityfilter f = equityfilter(run.request);
    std::vector<tequitygroup> groups;
    for (const QStringList &row : run.read(topair(equitygroupssql(f))))
        groups.push_back({row.value(0), row.value(1), row.value(2).split(u',', Qt::SkipEmptyParts)});
    return topair(equitychangessql(f, groups));
}

void fillend(treportrun &run, kit::DataSet &ds)
{
    double balance = 0;
    for (const QStringList &row : run.read(beginsql(run.request)))
        balance += row.value(0).toDouble();
    for (const QStringList &row : run.read(changessql(run)))
        balance += row.value(1).toDouble(); // a group without lines adds nothing
    ds.append();
    ds.fieldByName(QStringLiteral("balance"))->setValue(balance);
    ds.post();
}

} // namespace

tequityfilter equityfilter(const reports::treportrequest &r)
{
    tequityfilter f;
    f.from = r.date1;
    f.to = r.date2;
    // the typed divisions the user may see; none typed: all he may see
    const QStringList allowed = ids(r.alloweddivisions);
    for (const QString &d : ids(r.division))
        if (allowed.isEmpty() || allowed.contains(d))
            f.divisions << d;
    if (f.divisions.isEmpty())
        f.divisions = allowed;
    return f;
}

const treportdef &repchangeequitydef()
{
    static const treportdef def = [] {
        treportdef d{"trepchangeequityfo", "repchangeequity", "cap_changeequity", "report/ChangeInEquity",
                     {F::date1, F::date2, F::division}, {}, beginsql, {}};
        d.mainquery = "sqlbegin";
        d.maindatasource = "dsBegin";
        d.extras = {{"sqlchanges", "dsChanges", changessql}};
        d.locals = {{"sqlend", "dsEnd", {{"balance", kit::FieldType::Float}}, fillend}};
        d.askonclose = true;
        return d;
    }();
    return def;
}
