#pragma once
// Taking earlier documents over into a sales document: the quotes of an
// order, the sales orders or delivery orders of an invoice, the consignment
// of a consignment-sold input. The header values, lines, reward lines,
// extra taxes, expenses, down payments and points of the earlier documents
// are copied into the document's datasets, where they can still be edited;
// the save marks the earlier documents used.
//
// The rules are methods of tsalesdocmodule (sales/salestakeover.cpp); this
// header holds the remainder arithmetic they use, so that it can be read
// and tested on its own.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <utility>
#include <vector>

enum class ttakeoverstatus {
    done,
    notfound,    // no source header: nothing copied, nothing said
    notaccepted, // a down payment of the source is not accepted yet: "str_dpnotaccepted"
    used,        // the source is used by another document: "str_documentused", naming it
};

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

// One line of a source document, in its own unit.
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
