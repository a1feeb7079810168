/*
 * Builds the SQL and bound values for a period's opening equity, its retained-earnings groups and
 * its movements, then runs the three statements. The builders need no connection, while
 * equitystatement opens them in a fixed order because the groups read by the second statement
 * shape the text of the third. They work on credit minus debit, so equity and profit come out
 * positive. Each division id travels as a numbered parameter, and the date bounds are moments at
 * midnight.
 */
#include "finance/engine/journal/equity.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <QDateTime>

namespace {

// Journal lines carry a time of day, so the bounds are compared as moments at 00:00 and not as
// plain dates.
QDateTime start(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// " and <column> in (:pdiv0,:pdiv1 ...)" for the ids, or nothing.
QString divisionterm(const QString &column, const QStringList &ids, const QString &prefix, QVariantMap &params)
{
    QStringList names;
    for (const QString &raw : ids) {
        const QString id = raw.trimmed();
        if (id.isEmpty())
            continue;
        // The number counts accepted ids and not list positions, so "A", " ", "B" gives pdiv0 and
        // pdiv1 without a gap.
        const QString p = prefix + QString::number(names.size());
        names << u':' + p;
        params.insert(p, id);
    }
    // No usable id means no restriction at all; a caller that wants no rows in that case has to
    // say so itself, as equitychangessql does for its groups.
    if (names.isEmpty())
        return {};
    return QStringLiteral(" and ") + column + QStringLiteral(" in (") + names.join(u',') + u')';
}

// Ends inside its where clause, so whatever is appended must begin with " and".
const char *const approvedlines = "from journaltrans inner join account on account.id=journaltrans.accountid "
                                  "where journaltrans.approved=1";
const char *const notclosing = " and not exists (select 1 from journalclose where "
                               "journalclose.jtid=journaltrans.jtid)";

void bind(kit::SqlQuery &q, const tequitysql &s)
{
    for (auto it = s.params.begin(); it != s.params.end(); ++it)
        q.setParam(it.key(), it.value());
}

} // namespace

// Adds two sums, each 0 when it finds no lines. For a period from 1 March, categories 3 and 4
// count from 1 January to the end of February and category 2 counts everything earlier; from 1
// January the second range is empty. The division term stands in both sums but is bound once.
tequitysql equitybeginsql(const tequityfilter &f)
{
    tequitysql s;
    const QString div = divisionterm(QStringLiteral("journaltrans.division"), f.divisions, QStringLiteral("pdiv"),
                                     s.params);
    s.params.insert(QStringLiteral("pfrom"), start(f.from));
    s.params.insert(QStringLiteral("pyear"), start(QDate(f.from.year(), 1, 1)));
    // E: equity before the period; P: the year's result up to the day before it
    s.sql = QStringLiteral("select coalesce((select sum(journaltrans.credit-journaltrans.debit) ") +
            QLatin1String(approvedlines) +
            QStringLiteral(" and account.accountcategory=2 and journaltrans.jtdate<:pfrom") + div +
            QStringLiteral("),0)+coalesce((select sum(journaltrans.credit-journaltrans.debit) ") +
            QLatin1String(approvedlines) +
            QStringLiteral(" and account.accountcategory in (3,4) and journaltrans.jtdate>=:pyear and "
                           "journaltrans.jtdate<:pfrom") +
            div + QStringLiteral("),0) as balance");
    return s;
}

// Groups the selected divisions by their retained-earnings account. The left join keeps a group
// whose account is not found, with an empty name.
tequitysql equitygroupssql(const tequityfilter &f)
{
    tequitysql s;
    const QString div = divisionterm(QStringLiteral("division.id"), f.divisions, QStringLiteral("pdiv"), s.params);
    s.sql = QStringLiteral("select division.retainedearningacc,account.name,group_concat(division.id order by "
                           "division.id separator ',') as division2 from division left join account on "
                           "account.id=division.retainedearningacc where division.isgroup=0") +
            div + QStringLiteral(" group by division.retainedearningacc,account.name order by "
                                 "division.retainedearningacc");
    return s;
}

tequitysql equitychangessql(const tequityfilter &f, const std::vector<tequitygroup> &groups)
{
    tequitysql s;
    s.params.insert(QStringLiteral("pfrom"), start(f.from));
    // The end is exclusive: a period to 31 March stops before 1 April 00:00, so lines posted late
    // on the last day still count.
    s.params.insert(QStringLiteral("pto"), start(f.to.addDays(1)));
    const QString div = divisionterm(QStringLiteral("journaltrans.division"), f.divisions, QStringLiteral("pdiv"),
                                     s.params);
    const QString period = QStringLiteral(" and journaltrans.jtdate>=:pfrom and journaltrans.jtdate<:pto");
    QStringList parts;
    // the equity accounts that are no division's retained earnings
    parts << QStringLiteral("(select account.name,sum(journaltrans.credit-journaltrans.debit) as balance,0 as part,"
                            "journaltrans.accountid as ord ") +
                 QLatin1String(approvedlines) + QStringLiteral(" and account.accountcategory=2") + period + div +
                 QLatin1String(notclosing) +
                 QStringLiteral(" and journaltrans.accountid not in (select retainedearningacc from division where "
                                "isgroup=0) group by journaltrans.accountid,account.name)");
    // each group's result, a row also without lines
    int n = 0;
    for (const tequitygroup &g : groups) {
        const QString name = QStringLiteral("pgname") + QString::number(n);
        s.params.insert(name, g.name);
        // Each group has its own prefix (pg0d, pg1d), so its ids collide neither with another
        // group's nor with the filter's pdiv values.
        const QString in = divisionterm(QStringLiteral("journaltrans.division"), g.divisions,
                                        QStringLiteral("pg") + QString::number(n) + QStringLiteral("d"), s.params);
        // A group without ids gets 1=0, because an empty term would sum all divisions. The order
        // key is text padded to six digits, so group 2 (000002) sorts before group 10 (000010).
        parts << QStringLiteral("(select :") + name +
                     QStringLiteral(" as name,(select sum(journaltrans.credit-journaltrans.debit) ") +
                     QLatin1String(approvedlines) + QStringLiteral(" and account.accountcategory in (3,4)") +
                     period + (in.isEmpty() ? QStringLiteral(" and 1=0") : in) + QLatin1String(notclosing) +
                     QStringLiteral(") as balance,1 as part,'") + QString::number(n).rightJustified(6, u'0') +
                     QStringLiteral("' as ord)");
        ++n;
    }
    s.sql = QStringLiteral("select name,balance from (") + parts.join(QStringLiteral(" union all ")) +
            QStringLiteral(") changes order by part,ord");
    return s;
}

tequitystatement equitystatement(kit::tmysqlconnection &connection, const tequityfilter &f)
{
    tequitystatement out;
    {
        const tequitysql b = equitybeginsql(f);
        kit::SqlQuery q(QStringLiteral("sqlbegin"), &connection);
        q.setSql(b.sql);
        bind(q, b);
        q.open();
        out.opening = q.fieldByName(QStringLiteral("balance"))->asFloat();
    }
    std::vector<tequitygroup> groups;
    {
        const tequitysql g = equitygroupssql(f);
        kit::SqlQuery q(QStringLiteral("sqldivision"), &connection);
        q.setSql(g.sql);
        bind(q, g);
        q.open();
        for (q.first(); !q.eof(); q.next())
            groups.push_back({q.fieldByName(QStringLiteral("retainedearningacc"))->asString(),
                              q.fieldByName(QStringLiteral("name"))->asString(),
                              q.fieldByName(QStringLiteral("division2"))->asString().split(u',', Qt::SkipEmptyParts)});
    }
    const tequitysql c = equitychangessql(f, groups);
    kit::SqlQuery q(QStringLiteral("sqlchanges"), &connection);
    q.setSql(c.sql);
    bind(q, c);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        // A sum over no lines is null and is passed on as an empty value, which keeps it apart
        // from movements that cancel out to 0.
        kit::Field *b = q.fieldByName(QStringLiteral("balance"));
        out.changes.push_back({q.fieldByName(QStringLiteral("name"))->asString(),
                               b->isNull() ? QVariant() : QVariant(b->asFloat())});
    }
    return out;
}
