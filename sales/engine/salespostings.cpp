/*
 * Turns a prepared sales document into journal lines and the amount the customer owes.
 * salespostings picks the way by branch: a quote posts nothing, an order posts its payments, a
 * return runs the sale's postings the other way round, and the rest is posted as a sale. The
 * helpers write into the journal of one shared result, where the payment helpers also add up the
 * giro totals, so they must run before the receivable is worked out. Document amounts are
 * multiplied by the document's factor on posting, while lot costs are posted as they stand.
 */
#include "sales/engine/salespostings.h"

namespace {

// The consigned share of a line's quantity: revenue follows the lots.
double consignedshare(const std::vector<tpostlot> &lots)
{
    // The share goes by quantity, not by cost: 3 own pieces and 1 consigned piece give 0.25.
    // Without lots it is 0, so the whole amount goes to the own accounts.
    double all = 0, consigned = 0;
    for (const tpostlot &l : lots) {
        all += l.qty;
        if (l.consigned)
            consigned += l.qty;
    }
    return all > 0 ? consigned / all : 0;
}

void postlots(tjournalbuilder &j, const std::vector<tpostlot> &lots, const QString &owndebit)
{
    for (const tpostlot &l : lots) {
        if (l.cost <= 0)
            continue;
        // Consigned goods are not in the own stock, so their cost is taken out of the consignment
        // revenue and becomes a debt in payableacc. Own goods leave the inventory account instead.
        if (l.consigned) {
            j.debit(l.consignrevenueacc, l.cost);
            j.credit(l.payableacc, l.cost);
        } else {
            j.credit(l.inventoryacc, l.cost);
            // A null owndebit means the lot's own cost account is used. Rewards pass the reward
            // account here, so their cost lands there.
            j.debit(owndebit.isNull() ? l.cogsacc : owndebit, l.cost);
        }
    }
}

// An amount split between the own and the consignment account.
void split(tjournalbuilder &j, tside side, double amount, double share, const QString &own, const QString &consign)
{
    if (amount == 0)
        return;
    // An amount of 200 with a share of 0.25 puts 150 on the own account and 50 on the consignment
    // account. A side without a share gets no line.
    if (share < 1)
        j.add(own, side, amount * (1 - share));
    if (share > 0)
        j.add(consign, side, amount * share);
}

void invoicepayments(const tpostdocument &d, tpostresult &r)
{
    tjournalbuilder &j = r.journal;
    const double F = d.factor;
    for (const tpostpayment &p : d.payments) {
        if (!p.accepted) {
            // still owed until the giro is cleared
            r.girototal += p.debit;
            if (p.discountvalue != 0) {
                r.girodiscount += p.discountvalue;
                j.debit(p.cashdiscacc, p.discountvalue * F);
            }
            continue;
        }
        // Negative amounts swap sides and are posted as positive ones: a payment of -50 credits
        // the account with 50.
        if (p.debit < 0) {
            if (p.rowkind == 0)
                j.credit(p.paymentacc, -p.debit * F);
            else if (p.rowkind == 2)
                j.credit(d.downpaymentacc, -p.debit * F);
            if (p.discountvalue < 0) {
                j.credit(p.cashdiscacc, -p.discountvalue * F);
                j.debit(p.paymentacc, -p.discountvalue * F);
            }
            if (p.expensevalue < 0) {
                j.debit(p.expenseacc, -p.expensevalue * F);
                j.credit(p.paymentacc, -p.expensevalue * F);
            }
        } else if (p.debit > 0) {
            // The payment type is tested before the row's kind, so a type of kind 4 draws on the
            // customer's down payment whatever rowkind says.
            if (p.typekind == 4)
                j.debit(d.downpaymentacc, p.debit * F);
            else if (p.rowkind == 0)
                j.debit(p.paymentacc, p.debit * F);
            else if (p.rowkind == 2)
                j.debit(d.downpaymentacc, p.debit * F);
            // The discount reduces what reached the payment account and the charge adds to it. A
            // payment of 100 with a discount of 2 and a charge of 3 leaves 101 there, with 2 on
            // the discount account and 3 on the charge account.
            if (p.discountvalue != 0) {
                j.debit(p.cashdiscacc, p.discountvalue * F);
                j.credit(p.paymentacc, p.discountvalue * F);
            }
            if (p.expensevalue > 0) {
                j.credit(p.expenseacc, p.expensevalue * F);
                j.debit(p.paymentacc, p.expensevalue * F);
            }
        }
    }
}

void orderpayments(const tpostdocument &d, tpostresult &r)
{
    tjournalbuilder &j = r.journal;
    const double F = d.factor;
    for (const tpostpayment &p : d.payments) {
        if (!p.accepted) {
            // a giro of an order is booked when it is cleared, its discount with it
            if (p.rowkind == 2) {
                r.girototal += p.debit;
                r.girodiscount += p.discountvalue;
            }
            continue;
        }
        if (p.debit > 0) {
            // An order has no revenue yet, so the money received stands against the down-payment
            // account. invoicepayments debits that account again when the invoice uses the down
            // payment.
            j.debit(p.paymentacc, p.debit * F);
            j.credit(d.downpaymentacc, p.debit * F);
        }
        if (p.discountvalue != 0) {
            j.debit(p.cashdiscacc, p.discountvalue * F);
            j.credit(p.paymentacc, p.discountvalue * F);
        }
        if (p.expensevalue > 0) {
            j.credit(p.expenseacc, p.expensevalue * F);
            j.debit(p.paymentacc, p.expensevalue * F);
        }
    }
}

// A return's lots come back as the sale posted them, the other way round:
// own goods into stock out of the cost of sales (a reward's out of the
// reward account), consigned goods back to their supplier.
void returnlots(tjournalbuilder &j, const std::vector<tpostlot> &lots, const QString &owncredit)
{
    for (const tpostlot &l : lots) {
        // Lots without a cost would give empty lines, so they are skipped as they are in postlots.
        if (l.cost <= 0)
            continue;
        if (l.consigned) {
            j.debit(l.payableacc, l.cost);
            j.credit(l.consignrevenueacc, l.cost);
        } else {
            j.debit(l.inventoryacc, l.cost);
            j.credit(owncredit.isNull() ? l.cogsacc : owncredit, l.cost);
        }
    }
}

void returnpostings(const tpostdocument &d, tpostresult &r)
{
    tjournalbuilder &j = r.journal;
    const double F = d.factor;
    for (const tpostline &l : d.lines) {
        returnlots(j, l.lots, QString());
        const double share = consignedshare(l.lots);
        split(j, tside::debit, l.grossamount * F, share, l.salesreturnacc, l.consignrevenueacc);
        split(j, tside::credit, l.valuedisc * F, share, l.salesdiscacc, l.consignrevenueacc);
        bool inclusive = false;
        const double tax = posttax(l.grossamount, l.valuedisc, l.salestax, l.tax, F, inclusive);
        if (tax != 0) {
            // The gross amount debited above still contains an included tax, so the tax is taken
            // out of the same accounts in the same shares. A gross of 110 with 10 percent leaves
            // 100 on the return account and 10 on the tax account.
            if (inclusive) {
                if (share < 1)
                    j.addsigned(l.salesreturnacc, tside::credit, tax * (1 - share));
                if (share > 0)
                    j.addsigned(l.consignrevenueacc, tside::credit, tax * share);
            }
            j.addsigned(l.taxacc, tside::debit, tax);
        }
    }
    for (const tpostreward &w : d.rewards) {
        if (!w.hasproduct)
            continue;
        bool inclusive = false;
        const double tax = posttax(w.grossamount, 0, w.salestax, w.tax, F, inclusive);
        if (tax != 0) {
            if (inclusive)
                j.addsigned(d.rewardacc, tside::credit, tax);
            j.addsigned(w.taxacc, tside::debit, tax);
        }
        returnlots(j, w.lots, d.rewardacc);
    }
    for (const tpostexpense &e : d.expenses)
        if (e.debit != 0)
            j.debit(e.salesexpacc, e.debit * F);
    double refunded = 0;
    for (const tpostpayment &p : d.payments) {
        // The sum is taken before the accepted test, so giros count as refunded as well. The
        // receivable adds them back less their discount: a net of 200, 50 in cash and a giro of 80
        // with a discount of 5 give 80 - 5 + 200 - 130 = 145.
        refunded += p.credit;
        if (p.credit <= 0)
            continue;
        if (!p.accepted) {
            // a giro handed to the customer: owed to them until it is cleared
            r.girototal += p.credit;
            r.girodiscount += p.discountvalue;
            if (p.discountvalue != 0)
                j.credit(p.cashdiscacc, p.discountvalue * F);
            continue;
        }
        // The payment account gives out the credit less the discount, and the discount account
        // takes the rest: 100 with a discount of 2 makes 98 and 2.
        j.credit(p.paymentacc, (p.credit - p.discountvalue) * F);
        if (p.discountvalue != 0)
            j.credit(p.cashdiscacc, p.discountvalue * F);
    }
    for (const tpostextratax &x : d.extrataxes) {
        if (!x.hasproduct)
            continue;
        bool inclusive = false;
        const double tax = posttax(x.grossamount, 0, x.salestax, x.tax, F, inclusive);
        if (tax != 0) {
            if (inclusive)
                j.addsigned(x.salesreturnacc, tside::credit, tax);
            j.addsigned(x.taxacc, tside::debit, tax);
        }
    }
    if (d.valuedisc2 > 0)
        j.adddirect(d.salesdiscacc, tside::credit, d.valuedisc2 * F);
    else if (d.valuedisc2 < 0)
        j.adddirect(d.salesdiscacc, tside::debit, -d.valuedisc2 * F);
    // what the return gives back and does not pay out now lowers what the
    // customer owes (a giro counts at its amount less its discount)
    r.receivable = (r.girototal - r.girodiscount + d.salesnet - refunded) * F;
    if (r.receivable > 0)
        j.adddirect(d.receivableacc, tside::credit, r.receivable);
    else if (r.receivable < 0)
        j.adddirect(d.receivableacc, tside::debit, -r.receivable);
}

} // namespace

double posttax(double gross, double discount, double salestax, const std::optional<ttaxrate> &tax, double factor,
               bool &inclusive)
{
    // A rate of 0 percent is treated as inclusive, so the function returns 0 below and does not
    // use the salestax passed in. Without a rate the tax is not inclusive and salestax is taken as
    // given.
    inclusive = tax && (tax->inclusive || tax->percent == 0);
    if (!inclusive)
        return salestax * factor;
    if (tax->percent <= 0)
        return 0;
    // The tax is taken out of the discounted amount. A gross of 120 less 10 at 10 percent has a
    // base of 100 and a tax of 10; a factor of 2 makes it 20.
    const double base = (gross - discount) * 100 / (tax->percent + 100);
    return tax->percent / 100 * base * factor;
}

tpostresult salespostings(const tpostdocument &d)
{
    tpostresult r;
    tjournalbuilder &j = r.journal;
    const double F = d.factor;
    if (d.branch == tpostbranch::quote)
        return r;
    // Orders and returns leave here with their own postings. An order gets no receivable line,
    // though its giro totals are in the result.
    if (d.branch == tpostbranch::order) {
        orderpayments(d, r);
        return r;
    }
    if (d.branch == tpostbranch::salesreturn) {
        returnpostings(d, r);
        return r;
    }

    for (const tpostline &l : d.lines) {
        postlots(j, l.lots, QString());
        const double share = consignedshare(l.lots);
        // Revenue is credited gross and the discount debited on its own account, so the two
        // together give the net. Both are split by the same consigned share.
        split(j, tside::credit, l.grossamount * F, share, l.salesacc, l.consignrevenueacc);
        split(j, tside::debit, l.valuedisc * F, share, l.salesdiscacc, l.consignrevenueacc);
        bool inclusive = false;
        const double tax = posttax(l.grossamount, l.valuedisc, l.salestax, l.tax, F, inclusive);
        if (tax != 0) {
            // an included tax comes out of the revenue it was credited with
            if (inclusive) {
                if (share < 1)
                    j.addsigned(l.salesacc, tside::debit, tax * (1 - share));
                if (share > 0)
                    j.addsigned(l.consignrevenueacc, tside::debit, tax * share);
            }
            j.addsigned(l.taxacc, tside::credit, tax);
        }
    }
    for (const tpostreward &w : d.rewards) {
        if (!w.hasproduct)
            continue;
        bool inclusive = false;
        const double tax = posttax(w.grossamount, 0, w.salestax, w.tax, F, inclusive);
        if (tax != 0) {
            // A reward has no revenue account to take an included tax from, so the reward account
            // bears it.
            if (inclusive)
                j.addsigned(d.rewardacc, tside::debit, tax);
            j.addsigned(w.taxacc, tside::credit, tax);
        }
        postlots(j, w.lots, d.rewardacc);
    }
    // Expenses are credited in a sale, while a return debits them.
    for (const tpostexpense &e : d.expenses)
        if (e.debit != 0)
            j.credit(e.salesexpacc, e.debit * F);
    // This has to run before the receivable below, which needs the giro totals it adds up.
    invoicepayments(d, r);
    for (const tpostextratax &x : d.extrataxes) {
        if (!x.hasproduct)
            continue;
        bool inclusive = false;
        const double tax = posttax(x.grossamount, 0, x.salestax, x.tax, F, inclusive);
        if (tax != 0) {
            // Just the tax of these entries is posted here, not their gross amount. An included
            // tax comes out of the sales account.
            if (inclusive)
                j.addsigned(x.salesacc, tside::debit, tax);
            j.addsigned(x.taxacc, tside::credit, tax);
        }
    }

    // The two direct lines.
    if (d.valuedisc2 > 0)
        j.adddirect(d.salesdiscacc, tside::debit, d.valuedisc2 * F);
    else if (d.valuedisc2 < 0)
        j.adddirect(d.salesdiscacc, tside::credit, -d.valuedisc2 * F);
    double paid = 0;
    for (const tpostpayment &p : d.payments)
        paid += p.debit;
    const double receivables = d.salesnet - paid;
    // paid also holds the giros not yet accepted, so they are added back less their discount. A
    // net of 300 with 100 in cash and a giro of 150 with a discount of 10 gives 150 - 10 + 50 =
    // 190 still owed.
    r.receivable = (r.girototal - r.girodiscount + receivables) * F;
    // A positive amount is owed by the customer and debited, a negative one is credited with its
    // sign turned. At exactly zero no receivable line is written.
    if (r.receivable > 0)
        j.adddirect(d.receivableacc, tside::debit, r.receivable);
    else if (r.receivable < 0)
        j.adddirect(d.receivableacc, tside::credit, -r.receivable);
    return r;
}
