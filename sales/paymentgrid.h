#pragma once
// What the payment, charge and extra-tax grids of the sales window and of
// the sales return do alike.
#include <functional>

namespace kit {
class DbGrid;
class Field;
} // namespace kit
class tsalesdocmodule;

// The type column (over `field`) of a payment or charge grid: locked to
// the user's default it only shows it, else it is typed into as the grid
// allows.
void locktypecolumn(kit::DbGrid *grid, const char *field, bool locked);

// A payment row's amount `f`: one typed below zero is refused saying so
// ("str_paymentnegative"), the row keeping what it held; another is held
// to what is left to pay (the other rows counted) and, once entered, runs
// the payment's rules.
void bindpaymentamount(kit::Field &f, tsalesdocmodule &module);

// A payment row's discount percent `f`: one typed below zero is refused
// saying so ("str_paydiscnegative"), the row keeping its percent and
// amount (a cash discount below nought would take more from the customer
// than he paid); another, once entered, gives the discount amount as its
// share of the payment.
void bindpaymentdiscpercent(kit::Field &f, tsalesdocmodule &module);

// The extra-tax rows of the module's document: a row names one of the
// lines' products (another is refused), which gives its quantity and base;
// its tax follows the base and the tax id; every change of the rows shows
// the totals again (`showtotals`).
void bindextrataxrows(tsalesdocmodule &module, std::function<void()> showtotals);
