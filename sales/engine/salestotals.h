#pragma once
// Amounts of a sales document: the tax and net of one line and the chain of
// totals the summary page shows, kept as plain values so that the document
// module, the window and the save read one computation.
#include <vector>

struct ttaxrate {
    double percent = 0;
    bool inclusive = false; // the tax is contained in the price: nothing is added
};

// Tax of a line on its gross less its discount; a tax not found (nullptr)
// keeps `current`.
double linetax(double gross, double discount, const ttaxrate *tax, double current);
// Net of a line: gross less discount plus tax.
inline double linenet(double gross, double discount, double tax) { return gross - discount + tax; }

struct tsalesline {
    double qty = 0, gross = 0, discount = 0, tax = 0, net = 0;
};

struct tsalestotals {
    double amtitem = 0;      // sum of line quantities
    int linecount = 0;       // the lines counted
    double amtbrutto = 0;    // sum of line gross
    double amtdisc = 0;      // sum of line discounts
    double valuedisc2 = 0;   // document discount
    double percentdisc2 = 0; // its percent
    double amtalldisc = 0;   // line and document discounts
    double amttax = 0;       // line taxes
    double extratax2 = 0;    // extra taxes
    double amtnetto = 0;     // line nets plus extra taxes
    double amtexpenses = 0;  // other expenses
    double sumtax = 0;       // tax of the reward goods (charged, their price is not)
    double salesnet = 0;     // the document's net total
    double amtpayment = 0;   // payments
    double cashdisc = 0;     // their cash discounts
    double paymentcharge = 0; // their payment charges
    double receivables = 0;  // what stays open of this document
    double balance = 0;      // the customer's balance before this document
    double curbalance = 0;   // ... and with it
};

// Document discount from its percent of the lines' gross less their discounts.
double documentdiscount(double percent, double gross, double linediscounts);
// Percent of a typed document discount amount; 0 when the base is 0.
double documentdiscountpercent(double amount, double gross, double linediscounts);

// Totals from the lines and the other pages' sums (already in `t`:
// valuedisc2, extratax2, amtexpenses, sumtax, amtpayment, balance).
void sumtotals(tsalestotals &t, const std::vector<tsalesline> &lines);
