#pragma once
// The cashier's sub-lists edited in their own dialogs (extra taxes,
// expenses, payments): a row in entry is kept when its grid is left complete and
// dropped otherwise, without a message.
class tsalesposmodule;

// An extra-tax row with a product and a quantity above 0 is posted, any
// other is dropped; true when one was posted.
bool leaveextrataxrow(tsalesposmodule &m);
// An expense row with an expense kind and an amount of 0 or more is posted
// (the sales module itself refuses an amount of 0), any other is dropped;
// true when one was posted.
bool leaveexpenserow(tsalesposmodule &m);
