#include "reports/engine/ledgerreports.h"

#include "app/helpers.h"

#include <QSet>

#include <algorithm>

namespace reports {

namespace {

QString moment(const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString intlist(const QList<int> &values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

// The ids of a ";"-list right, blanks trimmed, empty parts dropped.
QStringList rightids(const QString &text)
{
    QStringList ids;
    for (const QString &part : text.split(QLatin1Char(';')))
        if (!part.trimmed().isEmpty())
            ids << part.trimmed();
    return ids;
}

} // namespace

tbalancesign categorysign(int category)
{
    return category == 0 || category == 4 ? tbalancesign::debitcredit : tbalancesign::creditdebit;
}

QString balanceexpression(tbalancesign sign, const QString &alias)
{
    const QString d = alias + QStringLiteral(".debit"), c = alias + QStringLiteral(".credit");
    return sign == tbalancesign::debitcredit ? d + QLatin1Char('-') + c : c + QLatin1Char('-') + d;
}

QDateTime daystart(const QDate &d) { return QDateTime(d, QTime(0, 0, 0)); }
QDateTime dayafter(const QDate &d) { return QDateTime(d.addDays(1), QTime(0, 0, 0)); }

namespace {

void scopeconditions(treportsql &q, const treportrequest &r, const tjournalscope &s, const QString &j,
                     const QString &a)
{
    q.where(j + QStringLiteral(".approved=1"));
    if (s.from.isValid())
        q.where(j + QStringLiteral(".jtdate>=") + q.bind(moment(s.from)));
    if (s.to.isValid())
        q.where(j + (s.toexclusive ? QStringLiteral(".jtdate<") : QStringLiteral(".jtdate<=")) + q.bind(moment(s.to)));
    if (!s.account.isEmpty())
        q.where(j + QStringLiteral(".accountid=") + q.bind(s.account));
    if (!s.groups.isEmpty())
        q.where(q.inlist(a + QStringLiteral(".accountgroup"), s.groups));
    if (!s.types.isEmpty())
        q.where(a + QStringLiteral(".accounttype in (") + intlist(s.types) + QLatin1Char(')'));
    if (!s.categories.isEmpty())
        q.where(a + QStringLiteral(".accountcategory in (") + intlist(s.categories) + QLatin1Char(')'));
    if (s.owndivisions) {
        q.where(q.inlist(j + QStringLiteral(".division"), s.divisions));
    } else {
        const QByteArray column = (j + QStringLiteral(".division")).toLatin1();
        treportcolumns c;
        c.division = column.constData();
        addfilterconditions(q, r, c);
    }
}

// The closing journal moves the period's result to retained earnings; the
// profit and loss shows the period's own movements without it, as the
// statement of changes in equity does.
QString notclosing() { return QStringLiteral("not exists (select 1 from journalclose where journalclose.jtid=j.jtid)"); }

bool needsaccount(const tjournalscope &s)
{
    return !s.groups.isEmpty() || !s.types.isEmpty() || !s.categories.isEmpty();
}

} // namespace

void addjournalscope(treportsql &q, const treportrequest &r, const tjournalscope &s)
{
    scopeconditions(q, r, s, QStringLiteral("j"), QStringLiteral("a"));
}

QString journalfrom(const tjournalscope &s)
{
    return needsaccount(s) ? QStringLiteral(" from journaltrans j join account a on a.id=j.accountid")
                           : QStringLiteral(" from journaltrans j");
}

tsqlandparams journalreportsql(const treportrequest &r, const QString &transid)
{
    treportsql q;
    tjournalscope s;
    s.from = daystart(r.date1);
    s.to = dayafter(r.date2);
    s.toexclusive = true;
    scopeconditions(q, r, s, QStringLiteral("t1"), QString());
    if (!transid.isEmpty())
        q.where(QStringLiteral("t1.jtid=") + q.bind(transid));
    treportcolumns c;
    c.usercreate = "t1.usercreate";
    c.useredit = "t1.useredit";
    addfilterconditions(q, r, c);
    return q.statement(
        QStringLiteral("select t1.division,t2.description as divisionname,t1.jtid,t1.jtdate,t1.reftransaction,"
                       "t1.accountid,t3.name as accountname,t1.debit,t1.credit,t1.memo from journaltrans as t1 left "
                       "join (division as t2,account as t3) on (t2.id=t1.division and t3.id=t1.accountid)"),
        {}, QStringLiteral("t1.division,t1.jtdate,t1.jtid,t1.debit desc,t1.credit,t1.accountid"));
}

tsqlandparams ledgerlinessql(const treportrequest &r, const QString &account)
{
    treportsql q;
    tjournalscope s;
    s.account = account;
    s.from = daystart(r.date1);
    s.to = dayafter(r.date2);
    s.toexclusive = true;
    scopeconditions(q, r, s, QStringLiteral("t1"), QString());
    treportcolumns c;
    c.usercreate = "t1.usercreate";
    c.useredit = "t1.useredit";
    addfilterconditions(q, r, c);
    // Each line carries the movement of the period up to it, signed by the
    // account's category: the opening balance plus it is the running balance.
    const QString order = QStringLiteral("t1.jtdate,t1.jtid,t1.debit desc,t1.credit");
    return q.statement(QStringLiteral("select t1.division,t2.description as divisionname,t1.jtid,t1.jtdate,"
                                      "t1.reftransaction,t1.debit,t1.credit,t1.memo,sum(") +
                           balanceexpression(categorysign(r.accountcategory), QStringLiteral("t1")) +
                           QStringLiteral(") over (order by ") + order +
                           QStringLiteral(" rows between unbounded preceding and current row) as movement "
                                          "from journaltrans as t1 left join division as t2 on t2.id=t1.division"),
                       {}, order);
}

namespace {

QString monthday(const QDate &d) { return QDate(d.year(), d.month(), 1).toString(QStringLiteral("yyyy-MM-dd")); }

// Where the kept months of some accounts end and their lines begin for a
// sum before `month` (a first day): the earliest of that month and the
// accounts' keptbefore, or before every line when one of them keeps no
// month. One day for all of them, so that their lines are one range of
// the account and date index beside one read of their months; an account
// kept further reads a few more lines in place of its months. Read in the
// statement itself (a scalar subquery, which the server reads first and
// bounds the ranges with), so the months and the lines of one statement
// agree with one another.
QString keptboundary(treportsql &q, const QStringList &accounts, const QString &month)
{
    return QStringLiteral("(select least(cast(") + q.bind(month) + QStringLiteral(" as date),if(count(*)=") +
           QString::number(accounts.size()) +
           QStringLiteral(",min(keptbefore),date'1000-01-01')) from journalmonthkept where ") +
           q.inlist(QStringLiteral("accountid"), accounts) + QLatin1Char(')');
}

// The select of the accounts' kept months before `boundary` (see
// keptboundary), from `from` (a first day) on when given.
QString keptmonthsselect(treportsql &q, const treportrequest &r, const tjournalscope &s, const QStringList &accounts,
                         const QString &boundary, const QString &from, const QString &columns,
                         const QString &groupby)
{
    q.where(q.inlist(QStringLiteral("m.accountid"), accounts));
    if (!from.isEmpty())
        q.where(QStringLiteral("m.month>=") + q.bind(from));
    q.where(QStringLiteral("m.month<") + boundary);
    treportcolumns c;
    c.division = "m.division";
    if (s.owndivisions)
        q.where(q.inlist(QStringLiteral("m.division"), s.divisions));
    else
        addfilterconditions(q, r, c);
    return QStringLiteral("select ") + columns + QStringLiteral(" from journalmonth m where ") +
           q.takewhere().join(QStringLiteral(" and ")) +
           (groupby.isEmpty() ? QString() : QStringLiteral(" group by m.") + groupby);
}

// The select of the accounts' lines in the scope, from `lower` on and
// before `upper` when given (bounds of jtdate).
QString accountlinesselect(treportsql &q, const treportrequest &r, const tjournalscope &s, const QStringList &accounts,
                           const QString &lower, const QString &upper, const QString &columns,
                           const QString &groupby)
{
    q.where(q.inlist(QStringLiteral("j.accountid"), accounts));
    if (!lower.isEmpty())
        q.where(QStringLiteral("j.jtdate>=") + lower);
    if (!upper.isEmpty())
        q.where(QStringLiteral("j.jtdate<") + upper);
    addjournalscope(q, r, s);
    return QStringLiteral("select ") + columns + journalfrom(s) + QStringLiteral(" where ") +
           q.takewhere().join(QStringLiteral(" and ")) +
           (groupby.isEmpty() ? QString() : QStringLiteral(" group by j.") + groupby);
}

// The lines of the scope from `from` on, one select per account, each
// compared with its one account (cheaper per line than a list of them).
QStringList eachaccountlines(treportsql &q, const treportrequest &r, const tjournalscope &s,
                             const QStringList &accounts, const QString &from, const QString &columns,
                             const QString &groupby)
{
    QStringList parts;
    for (const QString &a : accounts)
        parts << accountlinesselect(q, r, s, {a}, from.isEmpty() ? QString() : q.bind(from), {}, columns, groupby);
    return parts;
}

// The distinct ids of some accounts, in their order.
QStringList distinctids(const QStringList &accounts)
{
    QStringList ids;
    QSet<QString> seen;
    for (const QString &a : accounts)
        if (!seen.contains(a)) {
            seen.insert(a);
            ids << a;
        }
    return ids;
}

// The kept sums of some accounts beside their later lines, joined by
// "union all": their months before the boundary (see keptboundary; from
// `from` on when given) read from journalmonth "m", their lines from there
// on up to the scope's end from journaltrans "j": those before `month` in
// one select, those from `month` on in one select per account.
// `columns` gives the select list of either side ("m" or "j"); with a
// `groupby` column ("accountid", "division") each select is grouped by it.
QString keptandlines(treportsql &q, const treportrequest &r, const tjournalscope &s, const QStringList &accounts,
                     const QString &month, const QString &from,
                     const std::function<QString(const QString &alias)> &columns, const QString &groupby)
{
    const QStringList ids = distinctids(accounts);
    QStringList parts{
        keptmonthsselect(q, r, s, ids, keptboundary(q, ids, month), from, columns(QStringLiteral("m")), groupby),
        accountlinesselect(q, r, s, ids, keptboundary(q, ids, month), q.bind(month), columns(QStringLiteral("j")),
                           groupby)};
    parts << eachaccountlines(q, r, s, ids, month, columns(QStringLiteral("j")), groupby);
    return parts.join(QStringLiteral(" union all "));
}

} // namespace

tsqlandparams ledgeropeningsql(const treportrequest &r, const QString &account, int category)
{
    treportsql q;
    tjournalscope s;
    s.account = account;
    s.to = daystart(r.date1);
    s.toexclusive = true;
    const tbalancesign sign = categorysign(category);
    if (account.isEmpty() || !r.date1.isValid()) {
        addjournalscope(q, r, s);
        return q.statement(QStringLiteral("select sum(") + balanceexpression(sign) + QStringLiteral(") as balance") +
                               journalfrom(s),
                           {}, {});
    }
    // The months the account keeps before the period's month read their
    // sums, the rest its lines.
    s.account.clear();
    const QString month = monthday(r.date1);
    const QString both = keptandlines(
        q, r, s, {account}, month, {},
        [&](const QString &alias) {
            return QStringLiteral("sum(") + balanceexpression(sign, alias) + QStringLiteral(") as v");
        },
        {});
    return {QStringLiteral("select sum(v) as balance from (") + both + QStringLiteral(") x"), q.params()};
}

tsqlandparams ledgeraccountssql(const QDate &keptuntil)
{
    treportsql q;
    return {QStringLiteral("select a.id,a.accountgroup,coalesce(g.accountcategory,-1),coalesce(k.keptbefore<") +
                q.bind(keptuntil.toString(QStringLiteral("yyyy-MM-dd"))) +
                QStringLiteral(",1),a.accountcategory from account a left join accountgroup g on g.id=a.accountgroup "
                               "left join "
                               "journalmonthkept k on k.accountid=a.id order by a.id"),
            q.params()};
}

tsqlandparams ledgerchartsql(const QDate &keptuntil, const treportrequest *usable, const treportrequest *retained)
{
    treportsql q;
    QString sql = QStringLiteral("select 0 as kind,a.id,a.accountgroup,coalesce(g.accountcategory,-1),coalesce(k.keptbefore<") +
                  q.bind(keptuntil.toString(QStringLiteral("yyyy-MM-dd"))) +
                  QStringLiteral(",1),a.accountcategory from account a left join accountgroup g on g.id=a.accountgroup "
                                 "left join journalmonthkept k on k.accountid=a.id");
    if (usable)
        sql += QStringLiteral(" union all select 1,id,'',0,0,0 from (") + usabledivisionselect(q, *usable) +
               QStringLiteral(") u");
    if (retained) {
        q.where(QStringLiteral("isgroup=0"));
        treportcolumns c;
        c.division = "id";
        addfilterconditions(q, *retained, c);
        sql += QStringLiteral(" union all select 2,id,retainedearningacc,0,0,0 from division where ") +
               q.takewhere().join(QStringLiteral(" and "));
    }
    return {sql + QStringLiteral(" order by kind,id"), q.params()};
}

tledgerchart ledgerchartof(const QList<QStringList> &rows, bool usable)
{
    tledgerchart out;
    QList<QStringList> accounts;
    if (usable)
        out.usabledivisions = QStringList();
    for (const QStringList &row : rows) {
        const int kind = row.value(0).toInt();
        if (kind == 0)
            accounts << row.mid(1);
        else if (kind == 1 && usable)
            *out.usabledivisions << row.value(1);
        else if (kind == 2)
            out.divisions << row.mid(1, 2);
    }
    out.accounts = ledgeraccountsof(accounts);
    return out;
}

std::vector<tledgeraccount> ledgeraccountsof(const QList<QStringList> &rows)
{
    std::vector<tledgeraccount> out;
    out.reserve(size_t(rows.size()));
    for (const QStringList &row : rows)
        out.push_back({row.value(0), row.value(1), row.value(2).toInt(), row.value(3).toInt() != 0,
                       row.value(4).toInt()});
    return out;
}

tsqlandparams ledgergroupsql(int categoryentry, int type, const QString &allowedgroups)
{
    treportsql q;
    if (categoryentry > 0)
        q.where(QStringLiteral("account.accountcategory=") + q.bind(categoryentry - 1));
    if (type > 0)
        q.where(QStringLiteral("account.accounttype=") + q.bind(type));
    const QStringList allowed = rightids(allowedgroups);
    if (!allowed.isEmpty())
        q.where(q.inlist(QStringLiteral("account.accountgroup"), allowed));
    return q.statement(QStringLiteral("select account.accountgroup as groupid,accountgroup.name from account left join "
                                      "accountgroup on accountgroup.id=account.accountgroup"),
                       QStringLiteral("account.accountgroup"), QStringLiteral("groupid"));
}

tsqlandparams ledgeraccountsql(const QString &group, const QString &allowedgroups)
{
    treportsql q;
    const QStringList allowed = rightids(allowedgroups);
    if (!group.isEmpty())
        q.where(QStringLiteral("accountgroup=") + q.bind(group));
    // A group named outside the allowed ones shows nothing.
    if (!allowed.isEmpty())
        q.where(q.inlist(QStringLiteral("accountgroup"), allowed));
    return q.statement(QStringLiteral("select id,name,accountgroup,accountcategory,accounttype from account"), {},
                       QStringLiteral("id"));
}

tsqlandparams accountgroupsql(int category)
{
    treportsql q;
    q.where(QStringLiteral("accountcategory=") + q.bind(category));
    return q.statement(QStringLiteral("select id,name,parent,accountcategory,accounttype from accountgroup"), {},
                       QStringLiteral("id"));
}

tsqlandparams allaccountgroupsql()
{
    return {QStringLiteral("select id,name,parent,accountcategory,accounttype from accountgroup order by id"), {}};
}

std::vector<tretainedaccount> retainedaccounts(const QStringList &divisions,
                                               const std::map<QString, QString> &retainedof)
{
    std::vector<tretainedaccount> out;
    for (const QString &division : divisions) {
        const auto it = retainedof.find(division);
        if (it == retainedof.end() || it->second.isEmpty())
            continue;
        auto same = std::find_if(out.begin(), out.end(),
                                 [&](const tretainedaccount &a) { return a.account == it->second; });
        if (same == out.end())
            out.push_back({it->second, {division}});
        else if (!same->divisions.contains(division))
            same->divisions << division;
    }
    return out;
}

namespace {

// The select of some sections on q, unordered (see balancesheetsql): the
// section (0 assets, 1 liabilities, 2 capital), then the group, id, name
// and balance of each account; `withsection` keeps the section column.
// Every account of the sections reads its kept months, its earlier lines
// and its lines of the as-of month in one derived table, summed credit
// less debit (an asset's sum is negated: the same figure, debit less
// credit).
QString balancesheetselect(treportsql &q, const treportrequest &r, const std::vector<tbalancesection> &sections,
                           const QDateTime &asof, bool withoutzero, const std::vector<tretainedaccount> &retained,
                           const std::vector<tledgeraccount> &accounts, bool withsection)
{
    const auto has = [&](tbalancesection section) {
        return std::find(sections.begin(), sections.end(), section) != sections.end();
    };
    const tbalancesection ofcategory[] = {tbalancesection::asset, tbalancesection::liability,
                                          tbalancesection::capital};
    // Every account of the sections' groups (a group's category is its
    // section's number).
    QStringList ids, of[3];
    for (const tledgeraccount &a : accounts)
        if (a.category >= 0 && a.category <= 2 && has(ofcategory[a.category])) {
            of[a.category] << a.id;
            ids << a.id;
        }
    QString section;
    for (int n = 0; n < 3; ++n)
        if (!of[n].isEmpty())
            section += QStringLiteral(" when ") + q.inlist(QStringLiteral("account.id"), of[n]) +
                       QStringLiteral(" then ") + QString::number(n);
    section = section.isEmpty() ? QStringLiteral("null") : QStringLiteral("case") + section + QStringLiteral(" end");
    const QString month = monthday(asof.date());
    tjournalscope s;
    s.to = asof;
    const QString both = keptandlines(
        q, r, s, ids, month, {},
        [](const QString &alias) {
            return alias + QStringLiteral(".accountid,sum(") + balanceexpression(tbalancesign::creditdebit, alias) +
                   QStringLiteral(") as v");
        },
        QStringLiteral("accountid"));
    // An account with no line up to the moment has no kept month either,
    // and gives no row; `withoutzero` leaves out the assets and the
    // liabilities whose sum is 0.
    QString text = QStringLiteral("select section,accountgroup,id,name,if(section=0,0-balance,balance) as balance "
                                  "from (select ") +
                   section +
                   QStringLiteral(" as section,account.accountgroup,account.id,account.name,sum(b.v) as balance "
                                  "from account join (") +
                   both + QStringLiteral(") b on b.accountid=account.id group by account.id") +
                   (withoutzero ? QStringLiteral(" having section=2 or sum(b.v)<>0") : QString()) +
                   QStringLiteral(") o");
    // The retained-earnings accounts of the capital groups, each with the
    // profit of its divisions in the as-of year (the revenue and expense
    // accounts' kept months of the year, then their lines, read once with
    // one sum for each such account of the lines of its divisions), listed
    // also without a line.
    QStringList retainedids, divisions;
    std::vector<QStringList> divisionsof;
    if (has(tbalancesection::capital))
        for (const tretainedaccount &ra : retained) {
            if (std::none_of(accounts.begin(), accounts.end(),
                             [&](const tledgeraccount &a) { return a.id == ra.account && a.category == 2; }))
                continue;
            retainedids << ra.account;
            divisionsof.push_back(ra.divisions);
            divisions << ra.divisions;
        }
    if (!retainedids.isEmpty()) {
        const QDateTime yearstart(QDate(asof.date().year(), 1, 1), QTime(0, 0, 0));
        QStringList results;
        for (const tledgeraccount &a : accounts)
            if (a.accountcategory == 3 || a.accountcategory == 4)
                results << a.id;
        tjournalscope p;
        p.from = yearstart;
        p.to = asof;
        p.owndivisions = true;
        p.divisions = divisions;
        const QString profit = keptandlines(
            q, r, p, results, month, monthday(yearstart.date()),
            [&](const QString &alias) {
                QStringList sums;
                for (size_t k = 0; k < divisionsof.size(); ++k)
                    sums << QStringLiteral("sum(if(") + q.inlist(alias + QStringLiteral(".division"), divisionsof[k]) +
                                QLatin1Char(',') + balanceexpression(tbalancesign::creditdebit, alias) +
                                QStringLiteral(",0)) as c") + QString::number(k);
                return sums.join(QLatin1Char(','));
            },
            {});
        QString profitof = QStringLiteral("case ra.id");
        for (int k = 0; k < retainedids.size(); ++k)
            profitof += QStringLiteral(" when ") + q.bind(retainedids[k]) + QStringLiteral(" then sum(p.c") +
                        QString::number(k) + QLatin1Char(')');
        text += QStringLiteral(" union all select 2,ra.accountgroup,ra.id,ra.name,coalesce(") + profitof +
                QStringLiteral(" end,0) from account ra cross join (") + profit + QStringLiteral(") p where ") +
                q.inlist(QStringLiteral("ra.id"), retainedids) + QStringLiteral(" group by ra.id");
    }
    return QStringLiteral("select ") + (withsection ? QStringLiteral("section,") : QString()) +
           QStringLiteral("accountgroup,id,name,sum(balance) as balance from (") + text +
           QStringLiteral(") b group by section,accountgroup,id,name");
}

} // namespace

tsqlandparams balancesheetsql(const treportrequest &r, tbalancesection section, const QDateTime &asof,
                              bool withoutzero, const std::vector<tretainedaccount> &retained,
                              const std::vector<tledgeraccount> &accounts)
{
    treportsql q;
    return {balancesheetselect(q, r, {section}, asof, withoutzero, retained, accounts, false) +
                QStringLiteral(" order by accountgroup,id"),
            q.params()};
}

tsqlandparams balancesheetsectionssql(const treportrequest &r, const QDateTime &asof, bool withoutzero,
                                      const std::vector<tretainedaccount> &retained,
                                      const std::vector<tledgeraccount> &accounts)
{
    treportsql q;
    using S = tbalancesection;
    return {balancesheetselect(q, r, {S::asset, S::liability, S::capital}, asof, withoutzero, retained, accounts,
                               true) +
                QStringLiteral(" order by section,accountgroup,id"),
            q.params()};
}

const std::vector<tincomesection> &incomesections()
{
    static const std::vector<tincomesection> sections{
        {"sqlSalesGrossGroup", "dsSalesGrossGroup", "sqlSalesGross", "dsSalesGross", {18, 20}},
        {"sqlOperatingProfitGroup", "dsOperatingProfitGroup", "sqlOperatingProfit", "dsOperatingProfit",
         {21, 22, 23, 24}},
        {"sqlOthersGroup", "dsOthersGroup", "sqlOthers", "dsOthers", {19, 25, 26}},
        {"sqlIncomeTaxGroup", "dsIncomeTaxGroup", "sqlIncomeTax", "dsIncomeTax", {30}},
    };
    return sections;
}

tsqlandparams groupsoftypessql(const QList<int> &types)
{
    return {QStringLiteral("select id from accountgroup where accounttype in (") + intlist(types) +
                QStringLiteral(") order by id"),
            {}};
}

QStringList withancestors(const QStringList &groups, const std::function<QStringList(const QStringList &)> &parentsof)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &g : groups) {
        if (g.isEmpty())
            continue;
        // The ids come back as they are: each is bound afterwards.
        const QString chain = getparentgroups(g, parentsof, [](const QString &id) { return id; });
        for (const QString &id : chain.split(QLatin1Char(',')))
            if (!id.isEmpty() && !seen.contains(id)) {
                seen.insert(id);
                out << id;
            }
    }
    return out;
}

tsqlandparams grouprowssql(const QStringList &groups)
{
    treportsql q;
    q.where(q.inlist(QStringLiteral("id"), groups));
    return q.statement(QStringLiteral("select id,name,parent,accountcategory,accounttype from accountgroup"), {},
                       QStringLiteral("id"));
}

tsqlandparams incomeaccountsql(const treportrequest &r, const QDateTime &from, const QDateTime &to)
{
    treportsql q;
    tjournalscope s;
    s.from = from;
    s.to = to;
    q.where(QStringLiteral("account.accountgroup=:pid"));
    scopeconditions(q, r, s, QStringLiteral("j"), QString());
    q.where(notclosing());
    q.having(QStringLiteral("sum(j.credit-j.debit)<>0"));
    return q.statement(QStringLiteral("select account.id,account.name,sum(j.credit-j.debit) as balance from account "
                                      "left join journaltrans j on j.accountid=account.id"),
                       QStringLiteral("account.id"), QStringLiteral("account.id"));
}

tsqlandparams netprofitsql(const treportrequest &r, const QDateTime &from, const QDateTime &to)
{
    treportsql q;
    tjournalscope s;
    s.from = from;
    s.to = to;
    scopeconditions(q, r, s, QStringLiteral("j"), QString());
    QList<int> types;
    for (const tincomesection &section : incomesections())
        types << section.types;
    q.where(QStringLiteral("g.accounttype in (") + intlist(types) + QLatin1Char(')'));
    q.where(notclosing());
    return q.statement(QStringLiteral("select coalesce(sum(j.credit-j.debit),0) as balance from journaltrans j "
                                      "join account a on a.id=j.accountid join accountgroup g on g.id=a.accountgroup"),
                       {}, {});
}

const std::vector<tcashflowline> &cashflowlines()
{
    using S = tbalancesign;
    using W = tcashflowline;
    static const std::vector<tcashflowline> lines{
        {"str_profitlosscur", {18, 19, 20, 21, 22, 23, 24, 25, 26}, S::creditdebit, 0, W::noword},
        {"str_accumdepreccf", {9}, S::debitcredit, 0, W::whenfalls},
        {"str_tradereceivable", {2}, S::debitcredit, 0, W::whengrows},
        {"str_inventorycf", {4}, S::debitcredit, 0, W::whengrows},
        {"str_tradepayablecf", {10}, S::creditdebit, 0, W::whengrows},
        {"str_taxpayablecf", {13}, S::creditdebit, 0, W::whengrows},
        {"str_advanceexpenses", {6, 7}, S::debitcredit, 0, W::whengrows},
        {"str_advancerevenue", {11}, S::creditdebit, 0, W::whengrows},
        {"str_accruedexpenses", {12}, S::creditdebit, 0, W::whengrows},
        {"str_incometax", {30}, S::creditdebit, 0, W::noword},
        {"str_fixedassetcf", {8}, S::debitcredit, 1, W::whengrows},
        {"str_ltliabilities", {27, 28}, S::creditdebit, 1, W::whengrows},
        {"str_nontradereceivable", {3}, S::debitcredit, 2, W::whengrows},
        {"str_stinvestment", {5}, S::debitcredit, 2, W::whengrows},
        {"str_stbankloan", {14}, S::creditdebit, 2, W::whengrows},
        {"str_stnonbankloan", {15}, S::creditdebit, 2, W::whengrows},
        {"str_otherspayablecf", {16}, S::creditdebit, 2, W::whengrows},
        {"str_stocks", {17}, S::creditdebit, 2, W::whengrows},
        {"str_devidencf", {29}, S::creditdebit, 2, W::whengrows},
    };
    return lines;
}

tsqlandparams cashflowsumssql(const treportrequest &r, const std::vector<tledgeraccount> &accounts)
{
    // The accounts' kept months before their boundary (see keptboundary;
    // the earlier of the two bounds' month at the latest) count to both
    // balances, and so do their lines from the boundary up to that bound;
    // their lines between the bounds to the closing balance and the
    // period, or, in a reversed period, to the opening balance alone (its
    // changes come out negated, the period empty).
    treportsql q;
    const QDateTime first = daystart(r.date1), after = dayafter(r.date2);
    const QDateTime lower = std::min(first, after), upper = std::max(first, after);
    QStringList all;
    for (const tledgeraccount &account : accounts)
        all << account.id;
    const QStringList ids = distinctids(all);
    const QString month = monthday(lower.date());
    tjournalscope before;
    before.to = lower;
    before.toexclusive = true;
    tjournalscope between;
    between.from = lower;
    between.to = upper;
    between.toexclusive = true;
    const QString moved = first < after ? QStringLiteral("j.accountid,0e0,sum(j.debit-j.credit),sum(j.credit-j.debit)")
                                        : QStringLiteral("j.accountid,sum(j.debit-j.credit),0e0,0e0");
    QStringList parts{
        keptmonthsselect(q, r, before, ids, keptboundary(q, ids, month), {},
                         QStringLiteral("m.accountid,sum(m.debit-m.credit) as opening,sum(m.debit-m.credit) as "
                                        "closing,0e0 as period"),
                         QStringLiteral("accountid")),
        accountlinesselect(q, r, before, ids, keptboundary(q, ids, month), {},
                           QStringLiteral("j.accountid,sum(j.debit-j.credit),sum(j.debit-j.credit),0e0"),
                           QStringLiteral("accountid"))};
    parts << eachaccountlines(q, r, between, ids, {}, moved, QStringLiteral("accountid"));
    return {QStringLiteral("select a.accounttype,sum(x.opening) as opening,sum(x.closing) as closing,sum(x.period) "
                           "as period from (") +
                parts.join(QStringLiteral(" union all ")) +
                QStringLiteral(") x join account a on a.id=x.accountid group by a.accounttype order by "
                               "a.accounttype"),
            q.params()};
}

tcashflowsums cashflowsumsof(const QList<QStringList> &rows)
{
    tcashflowsums sums;
    for (const QStringList &row : rows) {
        const int type = row.value(0).toInt();
        sums.opening[type] = row.value(1).toDouble();
        sums.closing[type] = row.value(2).toDouble();
        sums.period[type] = row.value(3).toDouble();
    }
    return sums;
}

std::vector<tcashflowrow> cashflowrows(const tcashflowsums &sums, const std::function<QString(const char *)> &text)
{
    auto sumof = [](const std::map<int, double> &m, const QList<int> &types) {
        double v = 0;
        for (int t : types)
            if (const auto it = m.find(t); it != m.end())
                v += it->second;
        return v;
    };
    std::vector<tcashflowrow> rows;
    const std::vector<tcashflowline> &lines = cashflowlines();
    const double profit = sumof(sums.period, lines.front().types);
    if (profit != 0)
        rows.push_back({lines.front().section, text(lines.front().key), profit});
    for (size_t i = 1; i < lines.size(); ++i) {
        const tcashflowline &l = lines[i];
        // debit less credit over the period; the line reads it in its orientation
        const double moved = sumof(sums.closing, l.types) - sumof(sums.opening, l.types);
        const double change = l.orientation == tbalancesign::debitcredit ? moved : -moved;
        if (change == 0)
            continue;
        QString caption = text(l.key);
        if (l.word != tcashflowline::noword) {
            const bool increase = l.word == tcashflowline::whengrows ? change > 0 : change < 0;
            caption = text(increase ? "str_increase" : "str_decrease") + QLatin1Char(' ') + caption;
        }
        rows.push_back({l.section, caption, -moved});
    }
    return rows;
}

double openingcash(const tcashflowsums &sums)
{
    const auto it = sums.opening.find(1);
    return it == sums.opening.end() ? 0 : it->second;
}

double closingcash(const tcashflowsums &sums)
{
    const auto it = sums.closing.find(1);
    return it == sums.closing.end() ? 0 : it->second;
}

} // namespace reports
