/*
 * Computes line tax, the document discount in both directions and the chain of totals, in which
 * sumtotals derives the later figures from earlier ones, so its closing assignments must keep
 * their order.
 */
#include "sales/engine/salestotals.h"

double linetax(double gross, double discount, const ttaxrate *tax, double current)
{
    if (!tax)
        return current;
    if (tax->inclusive || tax->percent == 0)
        return 0;
    // Gross 200 less discount 50 at 10 percent gives 15.
    return tax->percent / 100.0 * (gross - discount);
}

double documentdiscount(double percent, double gross, double linediscounts)
{
    if (percent == 0)
        return 0;
    return percent / 100.0 * (gross - linediscounts);
}

double documentdiscountpercent(double amount, double gross, double linediscounts)
{
    const double base = gross - linediscounts;
    return base == 0 ? 0 : amount / base * 100.0;
}

void sumtotals(tsalestotals &t, const std::vector<tsalesline> &lines)
{
    // Zeroed so that a repeated call on the same totals does not add the lines twice.
    t.amtitem = t.amtbrutto = t.amtdisc = t.amttax = 0;
    t.linecount = static_cast<int>(lines.size());
    double nets = 0;
    for (const tsalesline &l : lines) {
        t.amtitem += l.qty;
        t.amtbrutto += l.gross;
        t.amtdisc += l.discount;
        t.amttax += l.tax;
        nets += l.net;
    }
    t.amtalldisc = t.amtdisc + t.valuedisc2;
    t.amtnetto = nets + t.extratax2;
    t.salesnet = t.amtnetto - t.valuedisc2 + t.amtexpenses + t.sumtax;
    t.receivables = t.salesnet - t.amtpayment;
    t.curbalance = t.receivables + t.balance;
}
