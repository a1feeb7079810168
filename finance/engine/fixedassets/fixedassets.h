#pragma once
// Fixed assets without their windows: the groups' depreciation rules, the
// purchase, disposal and monthly depreciation of an asset, the deletion of
// a fresh one, its history and the fixed-asset report's statement.
//
// Every movement of an asset's value is a row of depreciationrecords; the
// book value is the sum of debit - credit over them. A purchase debits it
// with the booked value, each month's depreciation credits it, the disposal
// credits what is left. Each movement has its balanced journal, written by
// the journal writer (journallines.h), which also refuses lines of a closed
// period. Journal numbers come from the division's journal counter
// (tdivisioncounter) or are typed; a number already used by a journal, a
// closing or any journal line is refused.
//
// A month's depreciation never takes the book value below the salvage
// value: at salvage it is 0 (the asset stays listed, nothing is saved for
// it). An asset whose book value falls below 1 is taken out of use by the
// computation. One run per division and month, found by the division's
// assets and the month's credits (a disposal is no run, whatever account
// the group names now): a second one is refused, and the refusal is checked
// again inside the save under the division's lock, so two workstations
// depreciate a month once.
#include "dataentry/engine/divisioncounter.h"
#include "ledger/journal/journallines.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit {
class tmysqlconnection;
class SqlTransaction;
} // namespace kit

// The fixed-asset rights.
namespace fixedassetright {
inline constexpr const char *groups = "106001";     // the group ids the user may see (";"-separated; empty: all)
inline constexpr const char *window = "106002";     // the register's menu entry
inline constexpr const char *change = "106003";     // may change the register (and buy and dispose)
inline constexpr const char *run = "106004";        // the depreciation run's menu entry
inline constexpr const char *report = "100024";     // the fixed-asset report's menu entry
inline constexpr const char *autonumber = "100013"; // journal numbers drawn from the division's counter
} // namespace fixedassetright

enum class tdepmethod { none = 0, straightline = 1, sumofdigits = 2, decliningbalance = 3 };

// The method of a stored value (unknown values count as not depreciated).
tdepmethod depmethod(int value);
// The text key of a method's name ("str_straightline").
const char *depmethodkey(tdepmethod method);

// The rules of the purchase dialog, pure functions of the group's method.
struct tliferate {
    double life = 0; // years
    double rate = 0; // straight line: percent a year; declining balance: a fraction a year
};
// A useful life entered: the rate that goes with it.
double ratefromlife(tdepmethod method, double life);
// A rate entered: the life that goes with it, or nothing when the rate is
// not above 0 (the life stays as it is). Declining balance: 2 / rate.
std::optional<double> lifefromrate(tdepmethod method, double rate);
// Life and rate are read only (both 0) for a group that is not depreciated,
// and so is the salvage value (the cost).
bool liferatereadonly(tdepmethod method);
struct tcostvalues {
    double salvage = 0;
    double booked = 0;
};
// The cost entered: salvage and booked value.
tcostvalues costentered(tdepmethod method, double cost);
// A booked value above the cost falls back to the cost; below 0 to 0.
double bookedvalue(double booked, double cost);

// One asset as the month's computation sees it.
struct tdepinput {
    tdepmethod method = tdepmethod::none;
    double cost = 0;
    double salvage = 0;
    double life = 0; // years
    double rate = 0; // declining balance: a fraction a year
    double bookvalue = 0;
    QDate acquired;
    // The movements dated after the run date (debit - credit): a skipped
    // month run late meets the later months' depreciation already booked.
    double later = 0;
};
// The whole months from `from` to `to`: the days between (either way) over
// 30.4375, truncated.
int wholemonths(const QDate &from, const QDate &to);
// The month's depreciation as of `rundate`: by the method, never more than
// what the book value (as of the run date, and with the later movements) has
// above the salvage value, never below 0. A life (or a declining rate) of 0
// depreciates nothing.
double monthdepreciation(const tdepinput &asset, const QDate &rundate);

// The outcome of a refusal or failure: the text keys in the order shown, the
// detail that follows them and the field to correct.
struct tfaresult {
    QStringList keys;
    QString detail;
    QString focus;
    bool ok() const { return keys.isEmpty(); }
    QString key() const { return keys.value(0); }
};

struct tfacontext {
    QString userid;
    std::function<QString(const QString &key)> text; // a language text (none: the key)
    bool generallog = false;                         // the company's change log
};

struct tfagroup {
    QString id, name;
    tdepmethod method = tdepmethod::none;
    QString fixedassetacc, depreciationacc, expenseacc, gainlostacc;
};

struct tfapurchase {
    QString id, name, description;
    QString group;     // the asset's group (fagroup)
    QString rulegroup; // the group whose method and asset account rule (empty: `group`)
    QString division, departement;
    QDate acquisitiondate;
    double cost = 0, usefullife = 0, depreciationrate = 0, salvagevalue = 0, currentvalue = 0;
    bool active = true;
    QString account; // the counter account
    QString jtid;
    QDate date; // the booking date
};

struct tfadisposal {
    QString id;
    double price = 0; // the sale price; 0 writes the asset off
    QString account;  // the counter account
    QString jtid;
    QDate date;
};

// A row of the depreciation run's list.
struct tdeprecrow {
    QString id, name, description;
    QDate acquisitiondate;
    double cost = 0, usefullife = 0, depreciationrate = 0, salvagevalue = 0, currentvalue = 0;
    tdepmethod method = tdepmethod::none;
    QString depreciationacc, expenseacc;
    double currassetvalue = 0; // the book value as of the run date
    double depreciation = 0;   // this month's
    double later = 0;          // the movements dated after the run date
};

// A movement of the history, with the book value after it.
struct thistoryrow {
    QDate transdate;
    double debit = 0, credit = 0, balance = 0;
    QString accountid, journalid;
};

class tfixedassets {
public:
    tfixedassets(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tfacontext context);
    ~tfixedassets();
    tfixedassets(const tfixedassets &) = delete;
    tfixedassets &operator=(const tfixedassets &) = delete;

    const tfaresult &result() const { return result_; }

    // The journal number drawn from `division`'s counter (empty with
    // result() when it fails); giveback returns it while it is the latest.
    tdrawnnumber drawnumber(const QString &division);
    bool givebacknumber(const QString &division, qint64 counter);

    std::optional<tfagroup> group(const QString &id);
    // The book value of an asset now (the sum over its records).
    double bookvalue(const QString &id);
    // Whether the journal number is used by a journal, a closing, a journal
    // line or a fixed-asset record.
    bool numberused(const QString &jtid);
    // Whether an asset was disposed of: it is out of use and its last record
    // is a credit that left its book value at 0.
    bool disposed(const QString &id);

    // Records a new asset, its purchase record and its journal in one save.
    bool purchase(const tfapurchase &p);
    // Disposes of an active asset in one save: re-read inside it, so a second
    // disposal is refused, and so is a date before the asset's purchase or
    // its last depreciation ("str_disposaldate" with the earliest date).
    bool dispose(const tfadisposal &d);
    // An edit of the asset bar (name, description, active); a disposed asset
    // is not made active again.
    bool editasset(const QString &id, const QString &name, const QString &description, bool active);
    // Deletes an asset never depreciated nor disposed of, with its purchase
    // journal and records; refuses the others "str_delfadenied".
    bool deleteasset(const QString &id);

    // The month's list of `division` as of `date`; refuses a division whose
    // month already has a run ("str_deprecprocessed"). Assets whose book
    // value is below 1 are taken out of use at once (and not listed).
    bool computerun(const QString &division, const QDate &date, std::vector<tdeprecrow> &rows);
    // The journal number a run is to be saved under, looked at before its
    // question is asked: none ("str_transid" "str_notblank") and one already
    // used ("str_duplicatekey") are refused, the focus on "jtid". The save
    // looks again under the division's lock.
    bool checkrunnumber(const QString &typed);
    // Saves the listed amounts above 0 as records and one journal under
    // `jtid`; `memo` (empty: the text of "str_depreciation" and the asset's
    // name) on every line. The listed assets are read again under their
    // locks: one no longer in the run (disposed of, out of use) is saved
    // with nothing, the others with the month's amount on their book value
    // as it is at the save; `rows` then holds what was saved.
    bool saverun(const QString &division, const QDate &date, const QString &jtid, const QString &memo,
                 std::vector<tdeprecrow> &rows);

    std::vector<thistoryrow> history(const QString &id);

private:
    bool refuse(const QString &key, const QString &detail = {}, const QString &focus = {});
    bool refuse2(const QString &key1, const QString &key2, const QString &focus);
    QString text(const QString &key) const;
    bool processed(const QString &division, const QDate &date);
    // The active assets of depreciable groups in `division` acquired before
    // `date`, with their book value as of it.
    std::vector<tdeprecrow> readrun(const QString &division, const QDate &date);
    bool accountexists(const QString &id);
    void takeoutofuse(const QString &id);
    template <class Work>
    bool save(Work work);

    kit::tmysqlconnection *conn_;
    kit::SqlTransaction *trans_;
    tfacontext ctx_;
    tfaresult result_;
    std::unique_ptr<tdivisioncounter> counter_;
};

// The fixed-asset report (its statement is a pure function of the filters).
struct tfareportfilter {
    QDate asof;
    QStringList divisions;           // typed ids (empty: every division the user may use)
    QStringList alloweddivisions;    // right "003001" (empty: all)
    QStringList departements;        // typed ids (empty: every departement the user may use)
    QStringList alloweddepartements; // right "004001" (empty: all)
    QString group;                   // empty: all
    QStringList groups;              // several groups at once (none: all)
    QString costop;                  // "", "=", ">", ">=", "<", "<=", "<>"
    double costvalue = 0;
    QString dateop;
    QDate datevalue;
    bool inactive = false; // include inactive assets
};
struct tfasql {
    QString sql;
    QVariantMap params;
};
// The ids of `typed` that `allowed` holds (all of them when `allowed` is
// empty); `typed` empty: `allowed`.
QStringList cleanids(const QStringList &typed, const QStringList &allowed);
// Whether an operator is one of the six comparisons.
bool validoperator(const QString &op);
// `text` gives the method names.
tfasql fixedassetreportsql(const tfareportfilter &f, const std::function<QString(const QString &)> &text);
// The group list of the report's drop-down: an empty id named "all" first.
tfasql reportgrouplistsql(const QString &alltext);
