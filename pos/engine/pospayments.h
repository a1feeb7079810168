#pragma once
// The cashier's payment rows as the payment dialog edits them. The sales
// module holds the rules of one row (its defaults, the charge of its type,
// the down-payment limit, the amount never past the sale's total); this is
// what the dialog adds: the sums under its grid, what the sale still lacks,
// the row left when the grid is left, the rest of the sale filled into a
// row, and what the dialog leaves in the cashier's tendered and change
// boxes when it closes.
class QString;
class tsalesposmodule;

struct tpaymentsums {
    double payments = 0;  // the rows' amounts
    double discounts = 0; // their payment discounts
    double charges = 0;   // their payment charges
    double remain = 0;    // the sale's total less the payments
};
tpaymentsums paymentsums(tsalesposmodule &m);

// While an amount is typed into the current row: the sale's total less the
// other rows and the typed number (taken as 0 when it is no number).
double remainwhiletyping(tsalesposmodule &m, const QString &typed);

// Leaving the grid: a row in entry with a payment type and an amount above
// 0 is posted, any other is dropped; true when one was posted.
bool leavepaymentrow(tsalesposmodule &m);

// The current row takes what the sale still lacks beside the other rows
// (within the row's limits, a down payment's balance among them), and its
// charge and discounts follow. False when there is no row or it may not be
// changed (message() "str_dontmodifydownpayment").
bool payrest(tsalesposmodule &m);

// The dialog closed: the row in entry is left as leaving the grid leaves
// it; the amount tendered becomes the payments' sum, the change is worked
// out from it.
struct tpaymentclose {
    double tendered = 0, change = 0;
};
tpaymentclose closepayments(tsalesposmodule &m);

// Whether reaching the tendered box opens the dialog by itself: the sale
// takes over sales orders and already has payment rows (the orders' down
// payments among them).
bool paymentsdue(tsalesposmodule &m);
