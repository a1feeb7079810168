#pragma once
// The posting of stored point-of-sale sales, without a window: the sales
// of a division and a date range that wait for posting, the stock check
// before a run (the quantities short, for a stock adjustment that brings
// them in before the sales), and the run itself, one sale after the other
// through one sales data module, each in its own transaction. The re-save
// run posts every sale of a range again the same way, posted or not.
//
// A run never stops at a sale that fails: the sale stays unposted, its
// number and the reason are kept for the end of the run, and the next
// sale is posted. Only a lost connection ends the run early; the sales not
// reached stay unposted.
#include "app/helpers.h"
#include "sales/engine/salesdocmodule.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kit {
class SqlTransaction;
class tmysqlconnection;
} // namespace kit

struct tpostingrange {
    QDate from, to;
    QString division; // empty for the re-save run: every division
};

// Before a run: "str_daterange" for a first date after the last,
// "str_divisionnotallowed" for a division outside the user's list (right
// "003001"), "str_notblank" for a posting without division; empty: fine.
QString postingrangerefusal(const tpostingrange &range, const std::function<QVariant(const QString &)> &right,
                            bool needdivision);

// The sales of kind 0 of the range in the order they were made; `unposted`
// keeps only those with posted 0 (the posting run), else all (re-save).
QStringList postingsales(kit::tmysqlconnection &connection, const tpostingrange &range, bool unposted);

// A quantity the stock does not cover, in the product's default unit.
struct tshortstock {
    QString departement, productid, defunit;
    double need = 0;     // what the sales of the range take in all
    double shortage = 0; // what is missing at the worst moment
    // The physical quantity of the adjustment line: what is there at its
    // moment plus the shortage. Not the whole need: a count says what is
    // there, so stock already on hand is counted as such and only what is
    // missing comes in (the two agree when nothing moves between the
    // adjustment's moment and the sales).
    double counted = 0;
};

struct tstockcheck {
    std::vector<tshortstock> shortages; // by departement and product
    QDateTime adjustat;                 // the adjustment's moment: before the first sale of the range
    bool ok() const { return shortages.empty(); }
};

// The stock the unposted sales of the range take, per product and
// departement in the default unit (their units, serial numbers and
// package components summed; services take none), against what the lots
// can give at each sale's moment, the company's exclusions applied. The
// adjustment is dated at the first date, at the earliest time of that
// day's unposted sales when the range is one day, else at midnight.
tstockcheck checkpostingstock(kit::tmysqlconnection &connection, const tpostingrange &range, const UnitList &units,
                              bool salesordertoinventory, bool protectbeforepurchase);

struct tpostfailure {
    QString salesid;
    QStringList keys; // the text keys of the reason
    QString detail;   // what it concerns (a product and quantity, the database's text)
};

struct tpostingresult {
    int total = 0;       // sales in the run
    QStringList posted;  // in order
    QStringList skipped; // posted by another station meanwhile
    std::vector<tpostfailure> failed;
    bool connectionlost = false; // the run ended early; the sales after it were not tried
};

// One step of a run: the sale about to be posted, its place (from 1) and
// the number of sales.
using tpostingprogress = std::function<void(const QString &salesid, int index, int count)>;

// Posts the sales through one sales data module made for the run (freed at
// its end, whatever happens): with `markposted` each is marked posted
// with its posting (a sale posted meanwhile is skipped), without it the
// mark stays as it was (re-save).
tpostingresult postsales(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                         const tsalescontext &context, const QStringList &ids, bool markposted,
                         const tpostingprogress &progress = {});
