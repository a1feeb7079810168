/*
 * Turns goods receipts into stock rows and swaps a document's lots for new ones. Rows are built
 * from lines in memory, or from a stored receipt that is first loaded into the same structures.
 * The swap compares what others drew from the old lots with what the new rows bring, stops before
 * writing if that falls short, and otherwise writes the new rows and then re-costs the earlier
 * draws.
 */
#include "purchasing/engine/receiptstock.h"

#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"

#include <array>
#include <cmath>
#include <map>
#include <set>

namespace {

// Quantities and costs are sums and quotients of doubles, so differences up to this size count as
// equal.
constexpr double lotepsilon = 0.000001;

// Returns 0 for a unit not in the list, which the caller treats as not found.
double quantityof(const UnitList &units, const QString &unit)
{
    for (const UnitOfMeasure &u : units)
        if (u.unit == unit)
            return u.quantity;
    return 0;
}

QString text(kit::DataSet &ds, const char *name)
{
    kit::Field *f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString() : QString();
}

double real(kit::DataSet &ds, const char *name)
{
    kit::Field *f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asFloat() : 0;
}

} // namespace

bool receiptstockrows(const treceiptdoc &doc, const std::vector<treceiptline> &lines, const UnitList &units,
                      std::vector<tstockrow> &rows, QString &unitnotfound)
{
    rows.clear();
    for (const treceiptline &l : lines) {
        if (l.productid.isEmpty() || !(l.qty > 0))
            continue;
        // A line already in the default unit keeps 1 and 1, so that unit need not be in the list.
        double q1 = 1, q2 = 1;
        if (l.unit != l.defunit) {
            q1 = quantityof(units, l.unit);
            q2 = quantityof(units, l.defunit);
            // One unknown unit discards the rows built so far, so a caller never gets part of a
            // receipt. The line's unit is the one named, even if the default unit is what lacks a
            // quantity.
            if (!(q1 > 0) || !(q2 > 0)) {
                unitnotfound = l.unit;
                rows.clear();
                return false;
            }
        }
        tstockrow r;
        r.transid = doc.id;
        r.transdate = doc.stamp;
        r.division = doc.division;
        r.departement = l.departement;
        r.supplier = doc.supplier;
        r.productid = l.productid;
        r.snproduct = l.snproduct;
        r.expireddate = l.expireddate;
        // Quantity and cost are scaled in opposite directions, so the value stays the same: 3
        // boxes of 12 at 24 become 36 pieces at 2, both worth 72 at a rate of 1.
        r.invin = l.qty * (q1 / q2);
        r.invvalue = l.price * doc.ratetodefault * (q2 / q1);
        r.reference = doc.id;
        r.datereference = doc.datereference;
        r.transtype = stockcode::goodsreceipt;
        r.memo = doc.memo;
        r.usercreate = doc.usercreate;
        r.useredit = doc.useredit;
        rows.push_back(r);
    }
    return true;
}

bool storedreceiptrows(kit::tmysqlconnection &conn, const QString &id, const UnitList &units,
                       std::vector<tstockrow> &rows, QString &unitnotfound)
{
    rows.clear();
    kit::SqlQuery h(QStringLiteral("sqlreceipt"), &conn);
    h.setSql(QStringLiteral("select purchaseid,division,supplierid,memo,memoedit,ratedefault,rateused,usercreate,"
                            "useredit from goodsreceipt where purchaseid=:pid"));
    h.setParam(QStringLiteral("pid"), id);
    h.open();
    // An unknown receipt is no error: the result is true with no rows.
    if (h.isEmpty())
        return true;
    kit::SqlQuery d(QStringLiteral("sqlreceiptdetail"), &conn);
    d.setSql(QStringLiteral("select a.productid,a.snproduct,a.expireddate,a.purchaseqty,a.unit,a.departement,a.price,"
                            "a.transdate,p.defunit from goodsreceiptdetail a join product p on p.id=a.productid "
                            "where a.purchaseid=:pid order by a.transid"));
    d.setParam(QStringLiteral("pid"), id);
    d.open();
    treceiptdoc doc;
    doc.id = id;
    doc.division = text(h, "division");
    doc.supplier = text(h, "supplierid");
    const QString memoedit = text(h, "memoedit");
    doc.memo = memoedit.isEmpty() ? text(h, "memo") : memoedit;
    doc.usercreate = text(h, "usercreate");
    doc.useredit = text(h, "useredit");
    const double rd = real(h, "ratedefault"), ru = real(h, "rateused");
    // Without a usable rateused the price is taken as already in the company's currency, which
    // also avoids a division by 0.
    doc.ratetodefault = ru > 0 ? rd / ru : 1;
    std::vector<treceiptline> lines;
    for (d.first(); !d.eof(); d.next()) {
        // The header query has no date, so the first valid line date, in transid order, becomes
        // the date of all rows.
        if (!doc.stamp.isValid())
            doc.stamp = d.fieldByName(QStringLiteral("transdate"))->asDateTime();
        treceiptline l;
        l.productid = text(d, "productid");
        l.snproduct = text(d, "snproduct");
        l.unit = text(d, "unit");
        l.defunit = text(d, "defunit");
        l.departement = text(d, "departement");
        l.expireddate = d.fieldByName(QStringLiteral("expireddate"))->asDate();
        l.qty = real(d, "purchaseqty");
        l.price = real(d, "price");
        lines.push_back(l);
    }
    // This must follow the loop, as the stamp is only known once the lines are read.
    doc.datereference = lotdatereference(doc.stamp);
    return receiptstockrows(doc, lines, units, rows, unitnotfound);
}

// Works in a fixed order: total the new rows, total the draws on the old lots, refuse or go on,
// collect the old lots' keys, write, re-cost. An empty result means the rows were written.
QStringList replacelots(kit::tmysqlconnection &conn, const tlotreplace &r)
{
    using tkey = std::pair<QString, QString>; // productid, snproduct
    std::map<tkey, std::pair<double, double>> incoming; // quantity, value
    QString dateref;
    for (const tstockrow &row : r.rows)
        if (row.invin > 0) {
            auto &[qty, value] = incoming[{row.productid, row.snproduct}];
            qty += row.invin;
            // Value is summed with quantity to give an average cost per product and serial: 10 at
            // 2 and 5 at 5 make 45 over 15, so 3.
            value += row.invin * row.invvalue;
            dateref = row.datereference;
        }
    tstockledger ledger(conn);
    QStringList owners;
    if (r.ownbefore)
        owners << r.transid;
    owners << r.takenin;
    // what other documents drew from the lots being replaced
    std::map<tkey, std::pair<double, QStringList>> drawn;
    for (const QString &owner : owners)
        for (const tlotdraw &d : lotdraws(conn, owner, owner)) {
            // What this document itself drew from a receipt it takes in is not another's draw and
            // must not count against the new rows.
            if (d.transid == r.transid && owner != r.transid)
                continue;
            auto &[qty, by] = drawn[{d.productid, d.snproduct}];
            qty += d.qty;
            by << d.transid;
        }
    QStringList refused;
    // Draws are added up over all replaced lots: 4 from one receipt and 3 from another against 6
    // coming in is refused, naming everyone who drew. A drawn product that the new rows lack is
    // refused too.
    for (const auto &[key, use] : drawn) {
        const auto in = incoming.find(key);
        if (use.first > lotepsilon && (in == incoming.end() || use.first > in->second.first + lotepsilon))
            refused << use.second;
    }
    refused.removeDuplicates();
    if (!refused.isEmpty())
        return refused;

    std::vector<tlotreprice> reprices, takenover;
    // Several old rows can belong to one lot key, which must be re-costed only once.
    std::set<std::array<QString, 5>> seen;
    for (const QString &owner : owners) {
        // The old rows are read before they are removed or replaced below, since their supplier,
        // date reference and cost are needed to find the draws.
        for (const tstockrow &row : ledger.documentrows(owner)) {
            const auto in = incoming.find({row.productid, row.snproduct});
            if (row.invin <= 0 || row.reference != owner || in == incoming.end() ||
                !seen.insert({owner, row.productid, row.snproduct, row.supplier, row.datereference}).second)
                continue;
            // The quantity is never 0, because only rows with invin above 0 were added to
            // incoming.
            const double value = in->second.second / in->second.first;
            const QString newdateref = row.datereference == dateref ? QString() : dateref;
            const bool own = owner == r.transid;
            // An own lot with the same cost and date key needs no correction. A taken-in lot
            // always does, since its reference moves to this document.
            if (own && std::fabs(value - row.invvalue) <= lotepsilon && newdateref.isEmpty())
                continue;
            (own ? reprices : takenover)
                .push_back({row.productid, row.snproduct, row.supplier, owner, row.datereference, newdateref, value});
        }
        if (owner != r.transid)
            ledger.removedocument(owner, {stockcode::goodsreceipt});
    }
    // The new lots are in place before draws are pointed at them.
    ledger.replace(r.transid, r.rows);
    if (!reprices.empty())
        repricelots(conn, reprices, r.by);
    if (!takenover.empty()) {
        // A copy is used so that newreference applies to the taken-in lots only; own lots keep
        // their reference.
        trepricer by = r.by;
        by.newreference = r.transid;
        repricelots(conn, takenover, by);
    }
    return {};
}
