/*
 * Turns a purchase document held in memory into journal entries, stock rows, costs and giro lists,
 * and computes the amounts of a line and of the header discount. postpurchase() handles receipts
 * and orders, postpurchasereturn() the goods going back; both only fill and return a result, so
 * storing it is left to the caller. Amounts in the document are in its own currency and are
 * multiplied by doc.rate as they are posted. Giros are reported as indexes into doc.payments, so
 * that list must keep its order until the result has been used.
 */
#include "purchasing/engine/purchasepostings.h"

#include "purchasing/engine/purchasechecks.h"

#include <cmath>

// For an inclusive tax the amount is worked out of the price and lineamount is ignored: 110 at 10
// percent holds 110 * 10 / 110 = 10. The flag tells the caller to take that amount out of the
// goods' value.
double purchasesavetax(const tpurchasetax *tax, double base, double lineamount, bool &inclusive)
{
    inclusive = false;
    if (!tax)
        return lineamount;
    if (tax->inclusive) {
        inclusive = true;
        return tax->percent > 0 ? base * tax->percent / (100.0 + tax->percent) : 0;
    }
    // A tax without a positive percent adds nothing by itself; an amount
    // typed into such a line is in the document's total and is posted as
    // typed, so that the payable and the postings agree.
    return lineamount;
}

namespace {

const tpurchasetax *taxof(const tpurchasedocument &doc, int id)
{
    // The pointer leads into the document's own map, so it is good only as long as the document
    // lives unchanged. An id without a tax gives null, which purchasesavetax() accepts.
    auto it = doc.taxes.find(id);
    return it == doc.taxes.end() ? nullptr : &it->second;
}

const tpurchaseproduct *productof(const tpurchasedocument &doc, const QString &id)
{
    auto it = doc.products.find(id);
    return it == doc.products.end() ? nullptr : &it->second;
}

// Default units in one unit of the line; 0 when a unit has no quantity.
double ratio(const tpurchasedocument &doc, const QString &unit, const QString &defunit)
{
    // Equal units need no entry in the unit table. Otherwise a box of 12 pieces, with the piece as
    // default unit, gives 12.
    if (unit == defunit)
        return 1;
    return unitRatio(doc.units, unit, defunit);
}

// A line's tax (`tax` in the document's currency, `r` its rate): on the
// tax account, and out of the goods' value when the price included it;
// `back` posts both on the other side.
void posttax(tjournalbuilder &j, const tpurchaseproduct &p, double tax, double r, bool inclusive, bool back)
{
    // Written as a negation so that a NaN is stopped too, not only zero and negative amounts.
    if (!(tax > 0))
        return;
    const tside in = back ? tside::credit : tside::debit, out = back ? tside::debit : tside::credit;
    // The goods were posted with the tax in their price, so it is taken out again: 110 debited to
    // inventory, 10 credited here and 10 debited to the tax account leave goods of 100.
    if (inclusive)
        j.add(p.inventoryacc, out, tax * r);
    j.add(p.taxacc, in, tax * r);
}

// The stock row of a line received: `qty` default units valued at
// `value` each.
tstockrow receivedrow(const tpurchasegoods &l, double qty, double value, int transtype)
{
    tstockrow s;
    s.productid = l.productid;
    s.snproduct = l.snproduct;
    s.expireddate = l.expireddate;
    s.departement = l.departement;
    s.invin = qty;
    s.invvalue = value;
    s.transtype = transtype;
    return s;
}

// The extra taxes, as posttax() posts a line's.
void postextras(tjournalbuilder &j, const tpurchasedocument &doc, double r, bool back)
{
    for (const tpurchaseextra &x : doc.extras) {
        const tpurchaseproduct *p = productof(doc, x.productid);
        // An extra tax finds its tax account through its product, so without a known product there
        // is nowhere to post it.
        if (x.productid.isEmpty() || !p)
            continue;
        bool inclusive = false;
        const double t = purchasesavetax(taxof(doc, x.taxid), x.gross, x.tax, inclusive);
        posttax(j, *p, t, r, inclusive, back);
    }
}

} // namespace

tpurchaseposting postpurchase(const tpurchasedocument &doc)
{
    tpurchaseposting out;
    tjournalbuilder &j = out.journal;
    const double r = doc.rate;

    if (doc.receivesgoods) {
        // goods lines
        for (const tpurchasegoods &l : doc.goods) {
            const tpurchaseproduct *p = productof(doc, l.productid);
            if (l.productid.isEmpty() || !p)
                continue;
            const double u = ratio(doc, l.unit, p->defunit);
            // Without a usable ratio no quantity or unit cost can be worked out. The result
            // returned still holds what earlier lines posted, so the caller must look at
            // unitnotfound before using it.
            if (!(u > 0)) {
                out.unitnotfound = l.unit;
                return out;
            }
            bool inclusive = false;
            const double t = purchasesavetax(taxof(doc, l.taxid), l.gross - l.valuedisc, l.tax, inclusive);
            if (l.gross > 0)
                j.debit(p->inventoryacc, (l.gross - l.valuedisc) * r);
            posttax(j, *p, t, r, inclusive, false);
            if (l.qty > 0) {
                // The stock value per unit has to agree with inventory. Two boxes of 10 at 110
                // with 10 percent included: gross 220, tax 20, so (110 - 20 / 2) / 10 = 10 each,
                // and 20 pieces make the 200 left on the account.
                const double d = l.valuedisc + (inclusive ? t : 0);
                out.stock.push_back(receivedrow(l, l.qty * u, (l.price - d / l.qty) / u * r, stockcode::purchase));
                // a quantity of 0 or less has no unit cost to set
                tpurchasecost c;
                c.productid = l.productid;
                c.departement = l.departement;
                // Costs are kept per default unit in the company's currency. Two boxes of 12 at
                // 120 with a discount of 24, no tax and rate 1 give a cost price of 10, a discount
                // of 24 / 2 / 12 = 1 and a net of 9.
                c.costprice = l.price / u * r;
                c.purchasedisc = l.valuedisc / l.qty / u * r;
                c.purchasetax = l.tax / l.qty / u * r;
                c.netpurchase = c.costprice - c.purchasedisc + c.purchasetax;
                out.costs.push_back(c);
            }
        }
        // reward goods: received free, their value against the supplier's reward account
        for (const tpurchasegoods &l : doc.rewards) {
            const tpurchaseproduct *p = productof(doc, l.productid);
            if (l.productid.isEmpty() || !p)
                continue;
            const double u = ratio(doc, l.unit, p->defunit);
            if (!(u > 0)) {
                out.unitnotfound = l.unit;
                return out;
            }
            bool inclusive = false;
            const double t = purchasesavetax(taxof(doc, l.taxid), l.gross, l.tax, inclusive);
            if (l.gross > 0) {
                // Both sides carry the same amount, so free goods gain a value in stock without
                // adding to what the supplier is owed.
                j.debit(p->inventoryacc, l.gross * r);
                j.credit(doc.rewardacc, l.gross * r);
            }
            posttax(j, *p, t, r, inclusive, false);
            if (l.qty > 0) {
                out.stock.push_back(receivedrow(l, l.qty * u,
                                                (inclusive && t > 0 ? l.price - t / l.qty : l.price) / u * r,
                                                stockcode::purchasereward));
                tpurchasecost c;
                c.productid = l.productid;
                c.departement = l.departement;
                // Marks the cost as that of free goods; only the cost price is filled in, with no
                // discount, tax or net.
                c.reward = true;
                c.costprice = l.price / u * r;
                out.costs.push_back(c);
            }
        }
        // expenses
        for (const tpurchaseexpense &e : doc.expenses)
            if (e.debit != 0 && !e.account.isEmpty())
                j.debit(e.account, e.debit * r);
        // payments
        for (int i = 0; i < static_cast<int>(doc.payments.size()); ++i) {
            const tpurchasepayment &p = doc.payments[i];
            if (p.kind == 2) {
                // a down payment made with the order, taken over
                if (p.typefound && p.debit != 0)
                    j.addsigned(doc.downpaymentacc, tside::credit, p.debit * r);
                continue;
            }
            // The money has not moved yet, so the payment account is not touched. The amount is
            // collected in girosum and added to the payable further down.
            if (!p.accepted && p.kind == 0) {
                // a giro or cheque cleared later
                out.girosum += p.debit;
                out.girodisc += p.discountvalue;
                out.giros.push_back(i);
                if (p.discountvalue > 0)
                    j.credit(p.cashdiscacc, p.discountvalue * r);
                continue;
            }
            if (!p.accepted || p.debit == 0 || !p.typefound)
                continue;
            // This kind uses up a down payment instead of paying out money, so the down payment
            // account is credited, and the index and amount are reported to the caller.
            if (p.typekind == 4) {
                j.credit(doc.downpaymentacc, p.debit * r);
                out.downpayments.push_back({i, p.debit});
            } else if (p.kind == 0) {
                // A negative amount gets this far, since only 0 was skipped above, hence the
                // signed posting. For 100 with a discount of 3, credits of 100 and 3 and a debit
                // of 3 leave 97 paid out.
                j.addsigned(p.paymentacc, tside::credit, p.debit * r);
                if (p.discountvalue > 0) {
                    j.credit(p.cashdiscacc, p.discountvalue * r);
                    j.debit(p.paymentacc, p.discountvalue * r); // the discount is not paid out
                }
            }
        }
        postextras(j, doc, r, false);
        if (doc.headerdiscount > 0)
            j.adddirect(doc.purchasediscacc, tside::credit, doc.headerdiscount * r);
        const double open = doc.payable + out.girosum;
        // A giro's discount was credited on its own above, so it is taken off here. With nothing
        // else payable, a giro of 100 with a discount of 2 credits 98 here and 2 there.
        if (open > 0)
            j.adddirect(doc.payableacc, tside::credit, (open - out.girodisc) * r);
        else if (open < -0.0001)
            // paid a little over the total (the check before the save lets
            // through what rounds to the same whole number): the supplier
            // owes the rest back
            j.adddirect(doc.payableacc, tside::debit, -open * r);
        return out;
    }

    // An order: its down payments only; unaccepted lines wait as giros.
    for (int i = 0; i < static_cast<int>(doc.payments.size()); ++i) {
        const tpurchasepayment &p = doc.payments[i];
        // In an order a waiting payment is only listed; it posts nothing and is not added to
        // girosum.
        if (!p.accepted) {
            out.giros.push_back(i);
            continue;
        }
        if (p.debit > 0 && p.typefound) {
            j.debit(doc.downpaymentacc, p.debit * r);
            j.credit(p.paymentacc, p.debit * r);
        }
        if (p.discountvalue > 0) {
            j.credit(p.cashdiscacc, p.discountvalue * r);
            j.debit(p.paymentacc, p.discountvalue * r);
        }
    }
    return out;
}

// The costs in goodscost match doc.goods by index, skipped lines included, and are in the
// company's currency.
tpurchasereturnposting postpurchasereturn(const tpurchasedocument &doc, const std::vector<double> &goodscost)
{
    tpurchasereturnposting out;
    tjournalbuilder &j = out.journal;
    const double r = doc.rate;
    // Brings the costs into the document's currency, so they can be compared with the line's net:
    // at rate 2 a cost of 100 counts as 50 and is posted as 100 again.
    const double tousedrate = r > 0 ? 1 / r : 1;
    for (std::size_t i = 0; i < doc.goods.size(); ++i) {
        const tpurchasegoods &l = doc.goods[i];
        const tpurchaseproduct *p = productof(doc, l.productid);
        if (l.productid.isEmpty() || !p)
            continue;
        // what the goods cost, in the document's currency
        const double cost = (i < goodscost.size() ? goodscost[i] : 0) * tousedrate;
        if (cost > 0)
            j.credit(p->inventoryacc, cost * r);
        // Goods leave stock at their cost, but the supplier credits the price after discount. The
        // difference goes to the gain and loss account, and an included tax is first taken out of
        // the net so that it does not count as part of it.
        double net = l.gross - l.valuedisc;
        bool inclusive = false;
        const double t = purchasesavetax(taxof(doc, l.taxid), net, l.tax, inclusive);
        if (t > 0) {
            if (inclusive)
                net -= t;
            j.credit(p->taxacc, t * r);
        }
        const double gainloss = returngainloss(cost, net);
        if (gainloss != 0)
            j.addsigned(doc.gainlossacc, tside::debit, gainloss * r);
    }
    for (const tpurchasegoods &l : doc.rewards) {
        const tpurchaseproduct *p = productof(doc, l.productid);
        if (l.productid.isEmpty() || !p)
            continue;
        // The mirror of the reward posting of a purchase: the value leaves inventory and the
        // reward account is debited.
        if (l.gross > 0) {
            j.credit(p->inventoryacc, l.gross * r);
            j.debit(doc.rewardacc, l.gross * r);
        }
        bool inclusive = false;
        const double t = purchasesavetax(taxof(doc, l.taxid), l.gross, l.tax, inclusive);
        if (t > 0) {
            // The gross credited above still held the included tax: 110 out and 10 back in take
            // 100 from inventory, while the 10 goes to the tax account.
            if (inclusive)
                j.debit(p->inventoryacc, t * r);
            j.credit(p->taxacc, t * r);
        }
    }
    for (const tpurchaseexpense &e : doc.expenses)
        if (e.debit > 0 && !e.account.isEmpty())
            j.credit(e.account, e.debit * r);
    for (int i = 0; i < static_cast<int>(doc.payments.size()); ++i) {
        const tpurchasepayment &p = doc.payments[i];
        if (!(p.debit > 0))
            continue;
        if (p.accepted) {
            if (p.typefound) {
                // Money received back: of 100 with a discount of 3, 97 goes to the payment account
                // and 3 to the discount account, so the two debits together make the full amount.
                j.debit(p.paymentacc, (p.debit - p.discountvalue) * r);
                if (p.discountvalue > 0)
                    j.debit(p.cashdiscacc, p.discountvalue * r);
            }
        } else if (p.kind == 0) {
            out.girosum += p.debit;
            out.giros.push_back(i);
        }
    }
    postextras(j, doc, r, true);
    if (doc.headerdiscount > 0)
        j.adddirect(doc.purchasediscacc, tside::debit, doc.headerdiscount * r);
    const double open = doc.payable + out.girosum;
    // The supplier owes for the returned goods, so the payable is debited where a purchase credits
    // it. The waiting giros are included because their money has not come in yet.
    if (open > 0)
        j.adddirect(doc.payableacc, tside::debit, open * r);
    return out;
}

tpurchaselineamounts purchaselineamounts(double qty, double price, double discount, const tpurchasetax *tax,
                                         double current)
{
    tpurchaselineamounts a;
    a.gross = price * qty;
    // Without a known tax the amount already on the line is kept. An included tax adds nothing,
    // being part of the price. Otherwise it is worked out after the discount: 3 at 10 less 5 at 10
    // percent gives a tax of 2.5 and a net of 27.5.
    if (!tax)
        a.tax = current;
    else if (tax->inclusive || !(tax->percent > 0))
        a.tax = 0;
    else
        a.tax = tax->percent / 100.0 * (a.gross - discount);
    a.net = a.gross - discount + a.tax;
    return a;
}

double purchaseheaderdiscount(double percent, double gross, double linediscounts)
{
    // Taken from the goods after their line discounts: 10 percent of 200 less 20 is 18.
    return percent == 0 ? 0 : percent / 100.0 * (gross - linediscounts);
}

double purchaseheaderpercent(double amount, double gross, double linediscounts)
{
    const double base = gross - linediscounts;
    // The way back from an amount to its percent: 18 on a base of 180 is 10. Where the line
    // discounts use up the whole gross there is no base, and 0 avoids the division.
    return base == 0 ? 0 : amount / base * 100.0;
}

double purchasediscountpercent(double amount, double qty, double price, bool &valid)
{
    // The caller has to look at valid, since 0 is also a proper percent. A zero quantity or price
    // and an amount that is infinite or NaN are not valid; 15 on 3 pieces at 50 gives 10.
    valid = qty != 0 && price != 0 && std::isfinite(amount);
    return valid ? amount / qty / price * 100.0 : 0;
}
