#pragma once
// What the cashier's totals add to the sales document's (sales/engine/
// salestotals.h): the change given back.

// The change: the cash paid less the sale's total, plus the cash discounts
// of its payment lines, less their charges.
inline double poschange(double payment, double salesnet, double cashdiscounts, double charges)
{
    return payment - salesnet + cashdiscounts - charges;
}
