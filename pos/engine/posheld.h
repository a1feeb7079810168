#pragma once
// Held sales: the cashier parks the lines of a new sale with its customer,
// bill-to, salesman and shipment, serves another customer and takes them
// back later. Held sales live in the window's memory only; payments,
// expenses, extra taxes, rewards and points stay with the sale on screen.
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class tsalesposmodule;

struct theldline {
    QString productid, snproduct;
    QDate expireddate;
    double salesqty = 0;
    QString unit;
    double price = 0;
    int taxid = 0;
    QString percentdisc;
    double valuedisc = 0;
    QString memo, departement, servicedoerid;
};

struct theldsale {
    QString customerid, billto, salesmanid;
    int shipment = -1;
    std::vector<theldline> lines;
    bool empty() const { return lines.empty(); }
    void clear() { *this = theldsale{}; }
};

// Holds the lines of the new sale in entry in `slot` (what it held is
// replaced) and takes them out of the sale, which gets the cashier's
// presets again. A saved sale, or one being edited, is never held: false.
bool holdsale(tsalesposmodule &m, theldsale &slot);
// Puts the held lines into the new sale in entry in place of its own
// lines, each through the line rules and cut to the stock there is now
// (another register may have sold it meanwhile); the slot is emptied.
// False, with nothing changed, when the sale is not a new one or the slot
// holds nothing. `cut` receives the products whose quantity was lowered.
bool recallsale(tsalesposmodule &m, theldsale &slot, QStringList *cut = nullptr);
