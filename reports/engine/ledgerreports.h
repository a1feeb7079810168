#pragma once
// The statements of the ledger reports: the journal, an account's ledger and
// its opening balance, the balance sheet, the profit and loss statement and
// the cash flow statement. Every figure is a sum of approved journal lines
// (`approved` = 1) built by one routine: the divisions of the request bound
// one parameter each, the account, groups, types or categories bound, and
// the period bounds set on `jtdate` itself, so that its index serves.
#include "reports/engine/reportsql.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace reports {

// A balance read as debit less credit or as credit less debit.
enum class tbalancesign { debitcredit, creditdebit };
// The ledger's sign by account category: assets (0) and expenses (4) debit
// less credit, every other category credit less debit.
tbalancesign categorysign(int category);
// "alias.debit-alias.credit" or the other way round.
QString balanceexpression(tbalancesign sign, const QString &alias = QStringLiteral("j"));

// Which approved lines a sum reads. The lines are journaltrans "j"; their
// account is "a" wherever groups, types or categories are asked for.
struct tjournalscope {
    QString account;       // one account; empty: any
    QStringList groups;    // the account's group is one of these; empty: any
    QList<int> types;      // the account's type is one of these; empty: any
    QList<int> categories; // the account's category is one of these; empty: any
    // jtdate from `from` (inclusive) up to `to` (inclusive, or exclusive
    // with `toexclusive`); an invalid bound leaves that side open.
    QDateTime from, to;
    bool toexclusive = false;
    // The divisions the lines belong to; unset, the request's division
    // filter (the typed ids, or every division the user may see, always
    // within the allowed ones).
    bool owndivisions = false;
    QStringList divisions;
};
// Adds the scope's conditions to q.
void addjournalscope(treportsql &q, const treportrequest &r, const tjournalscope &s);
// "from journaltrans j" with the account joined when the scope needs it.
QString journalfrom(const tjournalscope &s);

// The first moment of a day and the first moment after it, as jtdate is
// compared with them.
QDateTime daystart(const QDate &d);
QDateTime dayafter(const QDate &d);

// The journal: the period's approved lines (request's date1 to date2 whole
// days) of the divisions, one document (`transid`, exact) when given, the
// creating and editing users; ordered by division, date, document, debits
// before credits, account.
tsqlandparams journalreportsql(const treportrequest &r, const QString &transid);

// An account's lines in the period, creators and editors narrowing them,
// ordered by date, document, debits before credits; each with the signed
// movement of the period up to it ("movement").
tsqlandparams ledgerlinessql(const treportrequest &r, const QString &account);
// Its balance before the period's first day, signed by its category; the
// creator and editor filters do not narrow it. The months the account keeps
// summed (journalmonths::fill) read their sums, the rest of its history its
// lines.
tsqlandparams ledgeropeningsql(const treportrequest &r, const QString &account, int category);

// The accounts a statement over several accounts names one by one, so that
// each reads its kept month sums (finance/engine/journalmonths.h) before its
// boundary and its lines only from there on: the account, its group and the
// group's category (-1 without one), and whether months closed since it was
// last summed (keptbefore before `keptuntil`, or none kept): those are
// filled (journalmonths::fill) before the statement runs; then the
// account's own category. Ordered by id.
struct tledgeraccount {
    QString id, group;
    int category = -1;
    bool unkept = false;
    int accountcategory = -1;
};
tsqlandparams ledgeraccountssql(const QDate &keptuntil);
std::vector<tledgeraccount> ledgeraccountsof(const QList<QStringList> &rows);
// The same chart and, in the same statement, what a run reads beside it:
// with `usable` the divisions its empty division box stands for (the ids
// of usabledivisionsql), with `retained` the run's divisions (the typed
// ones the user may see, else all he may see; no group) with their
// retained-earnings accounts, in id order.
struct tledgerchart {
    std::vector<tledgeraccount> accounts;
    std::optional<QStringList> usabledivisions; // set when asked for
    QList<QStringList> divisions;               // id, retained-earnings account
};
tsqlandparams ledgerchartsql(const QDate &keptuntil, const treportrequest *usable, const treportrequest *retained);
tledgerchart ledgerchartof(const QList<QStringList> &rows, bool usable);

// The groups the ledger's group list offers: those holding an account of
// the category (entry n above 0 of the category list is category n - 1) and
// type (above 0), within the groups the user may see (right "100023").
tsqlandparams ledgergroupsql(int categoryentry, int type, const QString &allowedgroups);
// The accounts of one group, or with none every account of the groups the
// user may see (all when the right is empty), ordered by id.
tsqlandparams ledgeraccountsql(const QString &group, const QString &allowedgroups);

// The groups of one account category, and every group, ordered by id.
tsqlandparams accountgroupsql(int category);
tsqlandparams allaccountgroupsql();

// A retained-earnings account and the divisions of the run that use it.
struct tretainedaccount {
    QString account;
    QStringList divisions;
};
// Each division's account once, in order of first appearance; divisions
// the list lacks, and an empty account, give none.
std::vector<tretainedaccount> retainedaccounts(const QStringList &divisions,
                                               const std::map<QString, QString> &retainedof);

// The balance sheet's accounts of one section at a moment (`asof`,
// inclusive), for every group of the section's category at once: rows
// "accountgroup", "id", "name", "balance", one per account, ordered by group
// and account. Assets read debit less credit, liabilities and capital credit
// less debit; `withoutzero` drops assets and liabilities whose sum is 0. The
// capital section adds to each retained-earnings account of a capital group
// the profit of its divisions from the first of the as-of year up to the
// moment (the accounts of `accounts` of categories 3 and 4), and lists the
// account with its profit also when it has no line. The accounts are those
// of `accounts` whose group is of the section's category; each reads its
// kept months before the as-of month and its lines from there on.
enum class tbalancesection { asset, liability, capital };
tsqlandparams balancesheetsql(const treportrequest &r, tbalancesection section, const QDateTime &asof,
                              bool withoutzero, const std::vector<tretainedaccount> &retained,
                              const std::vector<tledgeraccount> &accounts);
// The three sections in one statement: each row the section (0 assets, 1
// liabilities, 2 capital) before the columns of balancesheetsql, ordered by
// section, then as there.
tsqlandparams balancesheetsectionssql(const treportrequest &r, const QDateTime &asof, bool withoutzero,
                                      const std::vector<tretainedaccount> &retained,
                                      const std::vector<tledgeraccount> &accounts);

// The profit and loss statement's sections and their account types.
struct tincomesection {
    const char *groupquery, *groupsource, *accountquery, *accountsource;
    QList<int> types;
};
const std::vector<tincomesection> &incomesections();
// The group ids of the types, ordered by id.
tsqlandparams groupsoftypessql(const QList<int> &types);
// The given groups and their ancestors (each once, the walk ending at a
// cycle), through a lookup of the parents.
QStringList withancestors(const QStringList &groups, const std::function<QStringList(const QStringList &)> &parentsof);
// Those groups' rows, each id bound.
tsqlandparams grouprowssql(const QStringList &groups);
// The accounts of the group bound by "pid" with their credit less debit in
// the period (from and to to the second), zero sums and the closing
// journals left out.
tsqlandparams incomeaccountsql(const treportrequest &r, const QDateTime &from, const QDateTime &to);
// The period's net profit: credit less debit of every account whose group
// is of a section's type, without the closing journals (one row, "balance").
tsqlandparams netprofitsql(const treportrequest &r, const QDateTime &from, const QDateTime &to);

// The cash flow statement: one row of the 19-line table.
struct tcashflowline {
    const char *key;
    QList<int> types;
    tbalancesign orientation;
    int section;
    enum tword { noword, whengrows, whenfalls } word;
};
const std::vector<tcashflowline> &cashflowlines();
// Per account type, debit less credit: before the first day (opening), up
// to the last day (closing), and credit less debit within the period.
struct tcashflowsums {
    std::map<int, double> opening, closing, period;
};
// One statement grouped by type: "accounttype", "opening", "closing",
// "period", in that order, over the lines of `accounts`: each reads its
// kept months before the month of the earlier bound and its lines from
// there on.
tsqlandparams cashflowsumssql(const treportrequest &r, const std::vector<tledgeraccount> &accounts);
// The sums of that statement's rows (each column as text).
tcashflowsums cashflowsumsof(const QList<QStringList> &rows);
struct tcashflowrow {
    int id;
    QString component;
    double value;
};
// The statement's rows from the sums: the period's profit, then each line
// whose balance changed; `text` gives the language text of a key.
std::vector<tcashflowrow> cashflowrows(const tcashflowsums &sums, const std::function<QString(const char *)> &text);
// The cash and bank balance before the period.
double openingcash(const tcashflowsums &sums);
// The cash accounts' balance at the end of the period.
double closingcash(const tcashflowsums &sums);

} // namespace reports
