#pragma once
// Taking goods out of stock first in, first out: the lots of a product at a
// location are consumed oldest first (datereference, then serial number,
// then supplier); each lot gives the smaller of its balance and what is
// still wanted, one outgoing row per lot touched, carrying the lot's
// identity and unit value; the cost is the sum of quantity x unit value.
//
// tfifolots remembers what a document has already taken from each lot, so
// that two lines of one document never consume the same stock twice (the
// rows of the document are written only when its save applies them).
//
// Used by every document that takes stock out: sales and their rewards,
// the point of sale, adjustments, moves, assemblies.
#include "app/helpers.h"
#include "ledger/stock/stockledger.h"

#include <map>
#include <tuple>
#include <unordered_map>

class tfifolots {
public:
    double taken(const tstockplace &place, const tlot &lot) const;
    void take(const tstockplace &place, const tlot &lot, double qty);
    // Room for `more` lots taken (a walk that took many takes them at once).
    void reserve(size_t more);
    void clear()
    {
        byid_.clear();
        taken_.clear();
    }
    bool empty() const { return byid_.empty() && taken_.empty(); }

private:
    // A lot read from the lot table is its row's id (one place, one lot);
    // any other by its identity: product, division, departement, serial,
    // supplier, reference, datereference.
    using tkey = std::tuple<QString, QString, QString, QString, QString, QString, QString>;
    static tkey key(const tstockplace &place, const tlot &lot);
    std::unordered_map<qint64, double> byid_;
    std::map<tkey, double> taken_;
};

// One quantity to take out.
struct tfifoneed {
    tstockplace place;  // product, location, date cut, own document, exclusion
    QString snproduct;  // only lots of this serial (empty: lots without one)
    QString unit;       // the unit of qty
    QString defunit;    // the product's default unit, in which stock is kept
    double qty = 0;
    bool lock = false;  // read the lots locked (inside a save)
    // Only the lots one document brought in (their reference: goods sent
    // back from the invoice they came with); empty: any lot.
    QString reference;
    // What stays at the place whatever the need (goods placed at customers,
    // placedstock.h), in the default unit: the lots cover the need only
    // beyond it.
    double held = 0;
};

struct tlotuse {
    tlot lot;
    double qty = 0;  // in the default unit
    double cost = 0; // qty x lot value
};

enum class tfifostatus {
    ok,
    unitnotfound, // the unit or the default unit is not in the units table
    shortage,     // the lots do not cover the quantity; nothing is taken
};

struct tfifoout {
    tfifostatus status = tfifostatus::ok;
    double qty = 0;     // wanted, in the default unit
    double missing = 0; // not covered (shortage)
    double cost = 0;
    std::vector<tlotuse> uses;
    bool ok() const { return status == tfifostatus::ok; }
};

// The quantity in the default unit: qty x quantity(unit) / quantity(defunit);
// false when a unit is missing or has quantity 0.
bool todefaultunit(const UnitList &units, const QString &unit, const QString &defunit, double qty, double &out);

// Takes the need out of the lots (what `taken` already holds of a lot is
// not offered again) and records what it took in `taken`. A quantity not
// above 0 takes nothing and succeeds. On a shortage nothing is recorded.
tfifoout fifostockout(const tstockledger &ledger, tfifolots &taken, const tfifoneed &need, const UnitList &units);

// The same over lots already read (tstockledger::lots or lotsof, in
// first-in first-out order): a save reads the lots of all its products at
// once.
tfifoout fifostockout(const std::vector<tlot> &lots, tfifolots &taken, const tfifoneed &need, const UnitList &units);

// The outgoing rows of what was taken: the lot's supplier, reference,
// datereference and value; `row` gives the document's columns (transid,
// transdate, division, departement, productid, snproduct, expireddate,
// transtype, memo, users).
void appendstockrows(const tfifoout &out, const tstockrow &row, std::vector<tstockrow> &rows);

// Goods coming back from a document that took them out (a sales return
// against its invoice): they go back into the lots the document took, the
// lot taken last first, each lot up to what the document took of it less
// what earlier returns put back (`back`, their incoming rows) and what this
// return's earlier lines gave it (`given`), at that lot's value. What no
// sold lot takes (an item the document never took out, or a return without
// a document) becomes a lot of its own: the need's supplier, reference and
// datereference, valued at its cost price.
struct tstockbackneed {
    QString productid;
    QString snproduct;  // only the sold rows of this serial
    QString unit;       // the unit of qty
    QString defunit;    // the product's default unit
    double qty = 0;
    // the lot of what no sold lot takes
    QString supplier, reference, datereference;
    double costprice = 0;
};

tfifoout fifostockback(const std::vector<tstockrow> &sold, const std::vector<tstockrow> &back, tfifolots &given,
                       const tstockbackneed &need, const UnitList &units);

// The incoming rows of what came back: the lot's supplier, reference,
// datereference and value; `row` gives the document's columns.
void appendstockinrows(const tfifoout &in, const tstockrow &row, std::vector<tstockrow> &rows);
