#pragma once
// The arithmetic of taking earlier documents over, shared by the sales and
// the purchase side: what is left of a source document's lines once the
// documents made from it took their part, and the lines of several sources
// merged into one per product, unit, price and place.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <utility>
#include <vector>

// A quantity of one product and serial number in the product's default unit.
using tqtykey = std::pair<QString, QString>; // product, serial number
using tqtymap = std::map<tqtykey, double>;

// An invoice made earlier from orders: the orders it names, in the order
// it names them, and what it took in default units.
struct tinvoiced {
    QStringList orders;
    tqtymap qty;
};

// What each order has already been invoiced, per product and serial: an
// invoice's quantity fills the orders it names in turn, each up to what it
// ordered, so an invoice made from two orders never counts twice.
// `ordered` holds every named order's quantities.
std::map<QString, tqtymap> invoicedperorder(const std::vector<tinvoiced> &invoices,
                                            const std::map<QString, tqtymap> &ordered);

// One line of a source document, in its own unit (`salestax`: the tax
// amount of the line, on either side).
struct tsourceline {
    QString order;
    QString productid, name, snproduct, unit, percentdisc, departement, servicedoerid, memo;
    QVariant expireddate;
    double qty = 0, price = 0, valuedisc = 0, grossamount = 0, salestax = 0, netamount = 0;
    int taxid = 0;
    double ratio = 1; // default units in one unit of the line
};

// The lines less what was already invoiced of their order (shared among
// the order's lines of a product and serial in their order); a line with
// nothing left is dropped. `byproduct`: what was taken counts per product
// whatever its serial (its key has an empty serial).
std::vector<tsourceline> remaininglines(const std::vector<tsourceline> &lines,
                                        const std::map<QString, tqtymap> &invoiced, bool byproduct = false);

// Lines of several documents merged: equal product, serial, expiry date,
// unit, price, discount text, tax and department become one line with the
// quantities, discount, gross, tax and net amounts summed, without memo,
// ordered by product.
std::vector<tsourceline> mergelines(const std::vector<tsourceline> &lines);
