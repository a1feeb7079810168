#pragma once
// The price of a rent: the item's service product priced for a quantity of
// billing units by the customer's price level, the product's price row of
// the division and department, and the discount rules the product and the
// customer both name. One routine serves the start and move dialogs and the
// check of a running rent's price, so an unchanged price never reads as
// changed.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class truletable;

namespace rental {

// The discount-rule evaluator as the rental window hands it over: a
// variable set, and a formula's value (invalid: no value, or it failed).
struct truleevaluator {
    std::function<void(const QString &name, const QVariant &value)> setvariable;
    std::function<QVariant(const QString &formula)> evaluate;
};

struct tpriceinput {
    QVariantMap product;  // salesprice1..7, quantity breaks, salesdisc, salesdiscrules
    QVariantMap pricerow; // the price row of the division and department; empty: none
    int pricelevel = 1;   // the customer's
    double quantity = 0;
    QString customerrules; // the customer's rule ids
    bool accumulate = false; // the division's acumsalesdisc
    double pricefactor = 1;  // the company's currency into the rent's
    QString salesman;        // null: "Salesman" not set
    QDateTime now;           // invalid: "TransactionDate"/"TransactionTime" not set
};

struct tprice {
    bool priced = false;    // false: no product or no quantity, nothing to fill
    bool ruleapplied = false;
    double origprice = 0;   // the price before rules, in the rent's currency
    double price = 0;       // in the rent's currency
    QString percentdisc;
    double valuedisc = 0;   // the rules' value discount
    bool hasvaluedisc = false; // a rule gave a value discount above 0
};

// Prices the product for the input's quantity: without rules that apply,
// the level price times the factor and the product's (or price row's)
// discount text; with rules, their price (times the factor), their
// percent texts joined and their value discounts added as the division says.
tprice pricerent(const tpriceinput &input, const truletable &rules, const truleevaluator &evaluator);

// The price now of one unit against the price of the rent order's line:
// changed when they differ (an order without the line has price 0).
bool pricechanged(double lineprice, double price);

// The statement of a rent order's currency and rates (:pid the order), and
// of the rent's running line (:pid, :pproductid the item's product): its
// key, price, percent text, value discount and quantity. The running line is
// the order's latest line of the product: a move at a new price adds the
// target's line after the line it closed (and after that line's leftover),
// so an earlier line of the same product is a finished part of the rent.
QString rentordercurrencysql();
QString rentorderlinepricesql();
// The factor of an order's rates: rateused / ratedefault, 1 when the default
// rate is not positive.
double pricefactorof(double ratedefault, double rateused);

} // namespace rental
