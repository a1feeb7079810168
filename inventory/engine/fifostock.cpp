/*
 * Spreads a needed quantity over stock lots in the order they are given and remembers, in a
 * tfifolots shared between calls, what earlier needs have used up. The ledger overload loads the
 * lots and hands over to the vector overload, which converts the need to the default unit,
 * subtracts what is already spent and records its own use once the whole quantity is found.
 * appendstockrows then turns the uses into outgoing stock rows.
 */
#include "inventory/engine/fifostock.h"

#include "app/productquery.h"

tfifolots::tkey tfifolots::key(const tstockplace &p, const tlot &l)
{
    return {p.productid, p.division, p.departement, l.snproduct, l.supplier, l.reference, l.datereference};
}

double tfifolots::taken(const tstockplace &place, const tlot &lot) const
{
    // A lot with an id is tracked by that id alone, the others by the fields of key(). take() has
    // to split them the same way, or spent stock would be offered again.
    if (lot.lotid > 0) {
        const auto it = byid_.find(lot.lotid);
        return it == byid_.end() ? 0 : it->second;
    }
    if (taken_.empty())
        return 0;
    const auto it = taken_.find(key(place, lot));
    return it == taken_.end() ? 0 : it->second;
}

void tfifolots::take(const tstockplace &place, const tlot &lot, double qty)
{
    if (lot.lotid > 0)
        byid_[lot.lotid] += qty;
    else
        taken_[key(place, lot)] += qty;
}

bool todefaultunit(const UnitList &units, const QString &unit, const QString &defunit, double qty, double &out)
{
    if (unit == defunit) {
        out = qty;
        return true;
    }
    double from = 0, to = 0;
    // With a box of 12 and a piece of 1, 2 boxes become 2 * 12 / 1 = 24 pieces. An unknown or
    // zero-sized unit fails and leaves out untouched.
    for (const UnitOfMeasure &u : units) {
        if (u.unit == unit)
            from = u.quantity;
        if (u.unit == defunit)
            to = u.quantity;
    }
    if (from == 0 || to == 0)
        return false;
    out = qty * from / to;
    return true;
}

tfifoout fifostockout(const tstockledger &ledger, tfifolots &taken, const tfifoneed &need, const UnitList &units)
{
    double qty = 0;
    // An empty or unconvertible need goes on without lots: the ledger is not read and the other
    // overload sets the result.
    if (need.qty <= 0 || !todefaultunit(units, need.unit, need.defunit, need.qty, qty))
        return fifostockout(std::vector<tlot>(), taken, need, units);
    tstockplace place = need.place;
    place.taking = true;
    return fifostockout(ledger.lots(place, need.snproduct, need.lock), taken, need, units);
}

tfifoout fifostockout(const std::vector<tlot> &lots, tfifolots &taken, const tfifoneed &need, const UnitList &units)
{
    tfifoout out;
    if (need.qty <= 0)
        return out;
    if (!todefaultunit(units, need.unit, need.defunit, need.qty, out.qty)) {
        out.status = tfifostatus::unitnotfound;
        return out;
    }
    double wanted = out.qty;
    for (const tlot &stored : lots) {
        if (wanted <= 0.000001)
            break;
        if (!need.reference.isEmpty() && stored.reference != need.reference)
            continue;
        const double balance = stored.balance - taken.taken(need.place, stored);
        if (balance <= emptylot)
            continue;
        tlotuse use;
        use.lot = stored;
        use.lot.balance = balance;
        use.qty = balance <= wanted ? balance : wanted;
        use.cost = stored.invvalue * use.qty;
        wanted -= use.qty;
        out.cost += use.cost;
        out.uses.push_back(std::move(use));
    }
    // A shortage returns before anything is recorded in taken, so a failed need uses up no lot.
    // uses then holds the part that was found.
    if (wanted > 0.000001) {
        out.status = tfifostatus::shortage;
        out.missing = wanted;
        return out;
    }
    for (const tlotuse &u : out.uses)
        taken.take(need.place, u.lot, u.qty);
    return out;
}

void appendstockrows(const tfifoout &out, const tstockrow &row, std::vector<tstockrow> &rows)
{
    for (const tlotuse &u : out.uses) {
        tstockrow r = row;
        r.supplier = u.lot.supplier;
        r.reference = u.lot.reference;
        r.datereference = u.lot.datereference;
        r.invvalue = u.lot.invvalue;
        r.invin = 0;
        r.invout = u.qty;
        rows.push_back(std::move(r));
    }
}
