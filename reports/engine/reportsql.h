#pragma once
// Report statements without windows: the filters of a report window as
// plain values, and the pieces every report statement is built from. Every
// value a user typed or picked becomes a bound parameter; the statement
// text holds only what the program wrote.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace reports {

struct tsqlandparams {
    QString sql;
    QList<QPair<QString, QVariant>> params;
};

// The nine numeric conditions of a report, in the order in which they
// enter the HAVING clause and the report variables.
enum tconditionkind {
    ck_qty, ck_gross, ck_disc, ck_net, ck_cogs, ck_profit, ck_tax, ck_extratax, ck_total,
    // the document summaries' own: reward goods, their tax, expenses, payments
    ck_reward, ck_rewardtax, ck_expenses, ck_payment,
    // the adjustment reports': the debit (+) and the credit (-)
    ck_adjustin, ck_adjustout,
    ck_count
};

struct tcondition {
    QString op; // one of reportoperators(); "" is no condition
    double value = 0;
};

// The operators a condition list offers, row 0 ("": no condition) first.
const QStringList &reportoperators();
// The language key of each operator row's text, in the same order.
const QStringList &reportoperatorkeys();
// Only the fixed rows are operators; any other text (a damaged state file)
// is no condition at all.
bool isreportoperator(const QString &op);

// What a report window's filters hold when its statement is built. The
// allowed lists are the texts of the rights that limit divisions
// ("003001") and departments ("004001"); an empty text allows every one.
struct treportrequest {
    QDate date1, date2;
    QTime time1{0, 0, 0}, time2{23, 59, 59};
    QString division, departement, currency;
    QString customer, salesman, servicedoer, product, supplier, serial;
    QString usercreate, useredit;
    QString purchaser; // employee ids, or "GROUP=" and employee groups where the window offers them
    int termofpayment = 0; // row of the terms list: 0 all, n admits salestype n - 1
    bool sort = false;     // the sort box: by party within the division
    // The type list's chosen id (empty: every type), and the ids the
    // user's right allows (none listed: every type).
    QString type;
    QStringList allowedtypes;
    QString billto; // the bill-to customers
    // Documents a later one took over (kind 1), and those still open (kind 0):
    // one of them alone limits the report to it, both or neither to none.
    bool open = true, takenover = false;
    std::array<tcondition, ck_count> conditions;
    // The date condition: one of reportoperators() ("" is none) and its date.
    QString dateop;
    QDate datevalue;
    bool costs = false; // right "020002": cost and profit figures may be seen
    QString alloweddivisions, alloweddepartements;
    // Customer group ids, and the groups right "023001" lets the user see
    // (an empty text: every group).
    QString customergroup, allowedcustomergroups;
    // One row per product with its serial numbers joined, instead of one
    // row per serial number.
    bool sngroup = false;
    // The divisions of an empty division box, read once by usabledivisionsql
    // before a run that sums many rows (unset: the statement asks the
    // division table itself).
    std::optional<QStringList> usabledivisions;
    // One shipment id; -1: none chosen, every shipment.
    int shipment = -1;
    // One brand id or one rentable-item group id; empty: all of them.
    QString brand, rentgroup;
    // The row of a status list and of a group-by list.
    int status = 0, groupby = 0;
    // The ids a window read before its statement (the products of the
    // chosen suppliers), in the order read.
    QStringList readlist;
    // The ids of the ticked rows of a tick list; none ticked: no condition.
    QStringList ticked;
    // One document id; the as-of moment; the row of a template choice.
    QString transid;
    QDateTime asof;
    QString memo; // a memo matched exactly; empty: any
    int choice = 0;
    // The account chain's account (as typed or picked) and the category of
    // the list's account of that id.
    QString account;
    int accountcategory = 0;
    // Every column of the rows the window read before its statement.
    QList<QStringList> readrows;
};

// A list filter's text read as the report windows read it: "GROUP="
// (any case, where the filter offers groups) then group ids, or ids;
// split at every ";", items as they stand, an empty item kept (it matches
// an empty id).
struct treportlist {
    bool group = false;
    QStringList items;
};
treportlist readreportlist(const QString &text, bool grouptest);

// A bound of the date-time range as the statements compare it:
// "yyyy/MM/dd" followed by "HHmmss".
QString datetimebound(const QDate &date, const QTime &time);

// Collects the conditions and the bound values of one statement.
class treportsql {
public:
    // ":r1", ":r2", ... in the order of binding.
    QString bind(const QVariant &value);
    // A value under a name a shared condition spells itself (":name").
    void bindas(const QString &name, const QVariant &value) { params_ << qMakePair(name, value); }
    // One parameter per item, joined by ",".
    QString bindlist(const QStringList &items);
    // "column in (...)"; with no item "1=0" (nothing is one of nothing).
    QString inlist(const QString &column, const QStringList &items);
    void where(const QString &condition) { where_ << condition; }
    void having(const QString &condition) { having_ << condition; }
    // The where parts collected so far, handed over and forgotten (the bound
    // values stay): one statement of several selects, each with its own.
    QStringList takewhere() { return std::exchange(where_, {}); }
    // select ... from ... (joins included), then the collected where and
    // having parts, the grouping and the order.
    tsqlandparams statement(const QString &selectfrom, const QString &groupby, const QString &orderby) const;
    const QList<QPair<QString, QVariant>> &params() const { return params_; }

private:
    QStringList where_, having_;
    QList<QPair<QString, QVariant>> params_;
};

// The columns a statement compares the shared filters with; a filter whose
// column is left empty is not offered by that window.
struct treportcolumns {
    const char *date = nullptr, *time = nullptr;
    const char *division = nullptr, *departement = nullptr;
    const char *customer = nullptr, *salesman = nullptr, *servicedoer = nullptr;
    const char *serial = nullptr, *takenover = nullptr, *product = nullptr;
    const char *usercreate = nullptr, *useredit = nullptr;
    const char *currency = nullptr, *termofpayment = nullptr;
    const char *shipment = nullptr;
    // The document's own supplier and purchaser. A window that compares the
    // supplier with the document does not read it through the product.
    const char *supplier = nullptr, *purchaser = nullptr;
    // The group column of the supplier and employee tables where the
    // filter takes "GROUP="; null: the text is read as ids only.
    const char *suppliergroup = nullptr, *purchasergroup = nullptr;
    // The customer's group column: the listed groups, or with none every
    // group that is not a heading; either way only those the right allows.
    const char *customergroup = nullptr;
    // The product filter takes "GROUP=" (product groups).
    bool productgroups = true;
    // A department column kept to the departments the right allows when it
    // names some, in a window without a department filter.
    const char *alloweddepartement = nullptr;
};

// The shared filters as conditions, in the windows' order: date-time range
// (or the day range of a window without times), division (always),
// department (always), shipment, customer group, customer, salesman, service doer, supplier,
// purchaser, serial number, taken-over state, product set with supplier,
// creating and editing user, currency (always), terms of payment.
void addfilterconditions(treportsql &q, const treportrequest &r, const treportcolumns &c);
// The ids of the divisions an empty division box stands for (those the
// right allows), to be read into `usabledivisions`.
tsqlandparams usabledivisionsql(const treportrequest &r);
// The same select ("select id from division ...", unordered) bound on q,
// for a statement that reads it beside other rows.
QString usabledivisionselect(treportsql &q, const treportrequest &r);

// The conditions of the set operators, each on its summed column (an empty
// column: the window has no such condition), joined in the fixed order.
// `order`: the window's order of the terms; empty, the order of the kinds.
void addconditions(treportsql &q, const treportrequest &r, const std::array<const char *, ck_count> &columns,
                   const std::vector<tconditionkind> &order = {});
// The same conditions on the values of single lines, as where parts: each
// kind's expression (empty: not offered).
void addlineconditions(treportsql &q, const treportrequest &r, const std::array<QString, ck_count> &expressions,
                       const std::vector<tconditionkind> &order = {});

// A cost or profit column: the expression under its name, or a
// floating-point zero under the same name when costs may not be seen.
QString costcolumn(const treportrequest &r, const QString &expression, const QString &name);

} // namespace reports
