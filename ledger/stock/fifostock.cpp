/*
 * Takes goods out of stock lot by lot at each lot's own value, and gives returned goods back to
 * the lots they were sold from. Both directions convert the quantity to the default unit and
 * return lot uses with their cost, which appendstockrows() and appendstockinrows() turn into stock
 * rows. A tfifolots passed from call to call remembers what earlier needs used, so they do not
 * draw on the same goods twice. Taking out follows the order of the lots it is handed;
 * fifostockback() sorts its own.
 */
#include "ledger/stock/fifostock.h"

#include <algorithm>

#include "app/productquery.h"

// Names a lot that has no id. Balance and invvalue are not part of the key, so a copy of the lot
// with a changed balance still finds its entry.
tfifolots::tkey tfifolots::key(const tstockplace &p, const tlot &l)
{
    return {p.productid, p.division, p.departement, l.snproduct, l.supplier, l.reference, l.datereference};
}

// A lot with an id is looked up by the id alone, whatever the place; take() must choose the same
// way, or a quantity noted there would not be found here.
double tfifolots::taken(const tstockplace &place, const tlot &lot) const
{
    if (lot.lotid > 0) {
        const auto it = byid_.find(lot.lotid);
        return it == byid_.end() ? 0 : it->second;
    }
    if (taken_.empty())
        return 0;
    const auto it = taken_.find(key(place, lot));
    return it == taken_.end() ? 0 : it->second;
}

void tfifolots::reserve(size_t more)
{
    byid_.reserve(byid_.size() + more);
}

void tfifolots::take(const tstockplace &place, const tlot &lot, double qty)
{
    if (lot.lotid > 0)
        byid_[lot.lotid] += qty;
    else
        taken_[key(place, lot)] += qty;
}

// With quantity 12 for the unit and 1 for the default unit, 2 become 24. Equal units need no entry
// in the list. A unit that is missing or has quantity 0 returns false and leaves out as it was.
bool todefaultunit(const UnitList &units, const QString &unit, const QString &defunit, double qty, double &out)
{
    if (unit == defunit) {
        out = qty;
        return true;
    }
    double from = 0, to = 0;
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

namespace {

// The walk over the lots; `own` is the lots again when they are the walk's
// alone (read for it): each lot used moves into its use instead of being
// copied.
tfifoout takeout(const std::vector<tlot> &lots, std::vector<tlot> *own, tfifolots &taken, const tfifoneed &need,
                 const UnitList &units)
{
    tfifoout out;
    if (need.qty <= 0)
        return out;
    if (!todefaultunit(units, need.unit, need.defunit, need.qty, out.qty)) {
        out.status = tfifostatus::unitnotfound;
        return out;
    }
    double wanted = out.qty;
    if (need.held > 0) {
        // the goods held stay: the lots cover the need only beyond them
        double free = -need.held;
        // With lots of 5 and 8 and 3 held, free is 10 and a need of 12 misses 2. When more is held
        // than the lots have, free is negative and the whole need is missing.
        for (const tlot &stored : lots)
            if (need.reference.isEmpty() || stored.reference == need.reference) {
                const double balance = stored.balance - taken.taken(need.place, stored);
                if (balance > emptylot)
                    free += balance;
            }
        if (wanted > free + 0.000001) {
            out.status = tfifostatus::shortage;
            out.missing = wanted - std::max(0.0, free);
            return out;
        }
    }
    out.uses.reserve(lots.size());
    for (size_t i = 0; i < lots.size(); ++i) {
        const tlot &stored = lots[i];
        if (wanted <= 0.000001)
            break;
        if (!need.reference.isEmpty() && stored.reference != need.reference)
            continue;
        // What this walk uses is not in taken yet, so a lot must stand in lots once only; a second
        // entry would offer its full balance again.
        const double balance = stored.balance - taken.taken(need.place, stored);
        if (balance <= emptylot)
            continue;
        tlotuse &use = out.uses.emplace_back();
        // The move may empty stored too, since it is the same element: balance is worked out
        // before it and stored is not read after.
        if (own)
            use.lot = std::move((*own)[i]);
        else
            use.lot = stored;
        use.lot.balance = balance;
        // A need of 7 over lots of 5 at 10 and 8 at 12 uses 5 and 2, costing 50 + 24 = 74.
        use.qty = balance <= wanted ? balance : wanted;
        use.cost = use.lot.invvalue * use.qty;
        wanted -= use.qty;
        out.cost += use.cost;
    }
    if (wanted > 0.000001) {
        out.status = tfifostatus::shortage;
        out.missing = wanted;
        return out;
    }
    // Noted only once the whole need is covered: a shortage returns with taken unchanged, though
    // uses and cost may then hold the part found.
    taken.reserve(out.uses.size());
    for (const tlotuse &u : out.uses)
        taken.take(need.place, u.lot, u.qty);
    return out;
}

} // namespace

tfifoout fifostockout(const tstockledger &ledger, tfifolots &taken, const tfifoneed &need, const UnitList &units)
{
    double qty = 0;
    // With nothing to take or no way to convert, a walk over no lots gives the same answer without
    // reading the ledger.
    if (need.qty <= 0 || !todefaultunit(units, need.unit, need.defunit, need.qty, qty))
        return fifostockout(std::vector<tlot>(), taken, need, units);
    tstockplace place = need.place;
    place.taking = true;
    std::vector<tlot> lots = ledger.lots(place, need.snproduct, need.lock);
    return takeout(lots, &lots, taken, need, units);
}

tfifoout fifostockout(const std::vector<tlot> &lots, tfifolots &taken, const tfifoneed &need, const UnitList &units)
{
    return takeout(lots, nullptr, taken, need, units);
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

namespace {

// A lot as a sold row names it (its place is the sold row's departement).
struct tbackkey {
    QString departement, snproduct, supplier, reference, datereference;
    bool operator<(const tbackkey &o) const
    {
        // first in, first out order of the lots: datereference, serial, supplier
        return std::tie(datereference, snproduct, supplier, reference, departement) <
               std::tie(o.datereference, o.snproduct, o.supplier, o.reference, o.departement);
    }
};

tbackkey backkey(const tstockrow &r)
{
    return {r.departement, r.snproduct, r.supplier, r.reference, r.datereference};
}

} // namespace

tfifoout fifostockback(const std::vector<tstockrow> &sold, const std::vector<tstockrow> &back, tfifolots &given,
                       const tstockbackneed &need, const UnitList &units)
{
    tfifoout out;
    if (need.qty <= 0)
        return out;
    if (!todefaultunit(units, need.unit, need.defunit, need.qty, out.qty)) {
        out.status = tfifostatus::unitnotfound;
        return out;
    }
    struct topen {
        double taken = 0, value = 0;
    };
    std::map<tbackkey, topen> lots;
    for (const tstockrow &r : sold)
        if (r.productid == need.productid && r.snproduct == need.snproduct && r.invout > 0) {
            topen &o = lots[backkey(r)];
            o.taken += r.invout;
            // Rows of one lot add up their quantities, but the value is that of the last row seen.
            o.value = r.invvalue;
        }
    for (const tstockrow &r : back)
        if (r.productid == need.productid && r.snproduct == need.snproduct && r.invin > 0) {
            const auto it = lots.find(backkey(r));
            if (it != lots.end())
                it->second.taken -= r.invin;
        }
    double wanted = out.qty;
    // The last lot in order gets its goods back first: of 5 sold at 10 and 2 from a later lot at
    // 12, a return of 3 gives 2 at 12 and 1 at 10, cost 34.
    for (auto it = lots.rbegin(); it != lots.rend() && wanted > 0.000001; ++it) {
        const tbackkey &k = it->first;
        tstockplace place;
        place.productid = need.productid;
        place.departement = k.departement;
        tlot lot;
        lot.productid = need.productid;
        lot.snproduct = k.snproduct;
        lot.supplier = k.supplier;
        lot.reference = k.reference;
        lot.datereference = k.datereference;
        lot.invvalue = it->second.value;
        const double open = it->second.taken - given.taken(place, lot);
        if (open <= emptylot)
            continue;
        tlotuse use;
        use.lot = lot;
        use.qty = open <= wanted ? open : wanted;
        use.cost = lot.invvalue * use.qty;
        wanted -= use.qty;
        out.cost += use.cost;
        // Noted at once, unlike in takeout(): no shortage can follow, since the block below takes
        // whatever the lots leave.
        given.take(place, lot, use.qty);
        out.uses.push_back(std::move(use));
    }
    // More comes back than the sold rows leave open: the rest becomes one use with the need's own
    // lot columns and costprice, and is not noted in given.
    if (wanted > 0.000001) {
        tlotuse use;
        use.lot.productid = need.productid;
        use.lot.snproduct = need.snproduct;
        use.lot.supplier = need.supplier;
        use.lot.reference = need.reference;
        use.lot.datereference = need.datereference;
        use.lot.invvalue = need.costprice;
        use.qty = wanted;
        use.cost = need.costprice * wanted;
        out.cost += use.cost;
        out.uses.push_back(std::move(use));
    }
    return out;
}

void appendstockinrows(const tfifoout &in, const tstockrow &row, std::vector<tstockrow> &rows)
{
    for (const tlotuse &u : in.uses) {
        tstockrow r = row;
        r.supplier = u.lot.supplier;
        r.reference = u.lot.reference;
        r.datereference = u.lot.datereference;
        r.invvalue = u.lot.invvalue;
        r.invin = u.qty;
        r.invout = 0;
        rows.push_back(std::move(r));
    }
}
