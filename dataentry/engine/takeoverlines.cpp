/*
 * Works out what earlier invoices leave open on source documents and joins the leftovers. Invoiced
 * quantities are first spread over the orders, then taken off the order lines, and the lines that
 * remain can be merged. The first two steps count in default units, while the resulting lines keep
 * their own unit.
 */
#include "dataentry/engine/takeoverlines.h"

#include <QDate>

#include <algorithm>
#include <tuple>

namespace {
// Quantities at or below this count as zero, so rounding left by the subtractions opens no line.
constexpr double tiny = 1e-9;
} // namespace

std::map<QString, tqtymap> invoicedperorder(const std::vector<tinvoiced> &invoices,
                                            const std::map<QString, tqtymap> &ordered)
{
    std::map<QString, tqtymap> alloc;
    for (const tinvoiced &inv : invoices) {
        for (const auto &[key, qty] : inv.qty) {
            double left = qty;
            for (const QString &order : inv.orders) {
                if (left <= tiny)
                    break;
                const auto o = ordered.find(order);
                if (o == ordered.end())
                    continue;
                const auto k = o->second.find(key);
                if (k == o->second.end())
                    continue;
                double &used = alloc[order][key];
                // With 5 ordered in A and 10 in B, an invoice of 8 naming both puts 5 on A and 3
                // on B; a later one of 4 finds A full and brings B to 7.
                const double take = std::min(left, k->second - used);
                if (take <= 0)
                    continue;
                used += take;
                left -= take;
            }
        }
    }
    return alloc;
}

std::vector<tsourceline> remaininglines(const std::vector<tsourceline> &lines,
                                        const std::map<QString, tqtymap> &invoiced, bool byproduct)
{
    std::map<QString, tqtymap> left = invoiced;
    std::vector<tsourceline> out;
    for (const tsourceline &l : lines) {
        const double ratio = l.ratio > 0 ? l.ratio : 1;
        const double wanted = l.qty * ratio;
        // An order or product without an entry gets one of 0 here, so its line stays whole.
        double &done = left[l.order][{l.productid, byproduct ? QString() : l.snproduct}];
        const double take = std::min(done, wanted);
        done -= take;
        const double rest = wanted - take;
        if (rest <= tiny)
            continue; // nothing of the line is left to invoice
        tsourceline r = l;
        // The amounts shrink with the quantity: 2 units at ratio 12 are 24, and with 6 invoiced 18
        // remain, a share of 0.75 and a qty of 1.5.
        const double share = rest / wanted;
        r.qty = rest / ratio;
        r.valuedisc = l.valuedisc * share;
        r.grossamount = l.grossamount * share;
        r.salestax = l.salestax * share;
        r.netamount = l.netamount * share;
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<tsourceline> mergelines(const std::vector<tsourceline> &lines)
{
    using tkey = std::tuple<QString, QString, QString, QString, double, QString, int, QString>;
    std::map<tkey, tsourceline> merged;
    for (const tsourceline &l : lines) {
        // The expiry date is compared as text without its time; the price must match exactly.
        const tkey key{l.productid, l.snproduct, l.expireddate.toDate().toString(Qt::ISODate), l.unit, l.price,
                       l.percentdisc, l.taxid, l.departement};
        auto it = merged.find(key);
        if (it == merged.end()) {
            tsourceline m = l;
            m.memo.clear();
            m.order.clear();
            merged.emplace(key, std::move(m));
            continue;
        }
        tsourceline &m = it->second;
        m.qty += l.qty;
        m.valuedisc += l.valuedisc;
        m.grossamount += l.grossamount;
        m.salestax += l.salestax;
        m.netamount += l.netamount;
    }
    std::vector<tsourceline> out;
    for (auto &[key, l] : merged)
        out.push_back(std::move(l));
    return out;
}
