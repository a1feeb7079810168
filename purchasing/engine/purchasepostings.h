#pragma once
// What saving a purchase or a purchase order writes besides its own rows,
// computed from the document alone: the journal amounts per account, the
// stock rows of the goods and reward goods that come in, the cost prices
// they set, the payment lines that become supplier giros and the down
// payments used. Nothing is read or written here: the module gathers the
// document and its master rows, and writes what comes out.
//
// Amounts of the document are in its currency; everything computed here is
// in the company's currency (times the rate factor), except the giro and
// down-payment amounts, which keep the document's.
#include "app/helpers.h"
#include "ledger/journal/journallines.h"
#include "ledger/stock/stockledger.h"

#include <QDate>
#include <QString>

#include <map>
#include <vector>

struct tpurchaseproduct {
    QString defunit, groupunit, inventoryacc, taxacc;
    int category = 0; // 1: a service
};

struct tpurchasetax {
    double percent = 0;
    bool inclusive = false;
};

// A goods line or a reward line.
struct tpurchasegoods {
    QString productid, snproduct, unit, departement;
    QDate expireddate;
    double qty = 0, price = 0, gross = 0, valuedisc = 0, tax = 0; // tax: the line's tax amount
    int taxid = 0;
};

struct tpurchaseexpense {
    QString account; // of its expense kind; empty: the kind is gone
    double debit = 0;
};

struct tpurchasepayment {
    int kind = 0; // 0 paid with this document, 2 a down payment of the order taken over
    bool accepted = true;
    double debit = 0, discountvalue = 0;
    // its payment type
    bool typefound = false;
    int typekind = 0; // 0 cash, 1 cheque, 2 bank, 3 giro, 4 down payment
    QString paymentacc, cashdiscacc;
};

struct tpurchaseextra {
    QString productid;
    double gross = 0, tax = 0;
    int taxid = 0;
};

struct tpurchasedocument {
    bool receivesgoods = true; // a purchase; an order takes no goods and posts its down payments only
    double rate = 1;           // ratedefault / rateused
    QString payableacc, downpaymentacc, rewardacc, purchasediscacc; // the supplier's
    QString gainlossacc; // the supplier's gain or loss on goods sent back
    double headerdiscount = 0; // purchasevaluedisc
    double payable = 0;        // what stays open of the document (total less its payments)
    std::vector<tpurchasegoods> goods, rewards;
    std::vector<tpurchaseexpense> expenses;
    std::vector<tpurchasepayment> payments;
    std::vector<tpurchaseextra> extras;
    std::map<QString, tpurchaseproduct> products; // every product the lines name
    std::map<int, tpurchasetax> taxes;
    UnitList units;
};

// A cost price a goods or reward line sets, per default unit, company currency.
struct tpurchasecost {
    QString productid, departement;
    bool reward = false; // the cost price only
    double costprice = 0, purchasedisc = 0, purchasetax = 0, netpurchase = 0;
};

struct tpurchaseposting {
    tjournalbuilder journal;
    // Rows of the goods coming in: product, serial, expiry, departement,
    // invin (default unit), invvalue (per default unit), transtype; the
    // module adds the document's columns.
    std::vector<tstockrow> stock;
    std::vector<tpurchasecost> costs;
    std::vector<int> giros; // indexes of the payment lines that become giros
    std::vector<std::pair<int, double>> downpayments; // payment line index, amount used (document currency)
    double girosum = 0, girodisc = 0;
    // A line whose unit has no quantity ("str_unitnotfound") names its unit here.
    QString unitnotfound;
};

// The tax a save counts for a line on `base`: contained in the base when the
// tax is inclusive (`inclusive` is then set), else the line's own amount
// (also for a tax id not known or one without a positive percent).
double purchasesavetax(const tpurchasetax *tax, double base, double lineamount, bool &inclusive);

tpurchaseposting postpurchase(const tpurchasedocument &doc);

// A return: the goods lines' quantities, taxes, expenses and payments are
// the return's (what goes back, what the supplier pays back); `goodscost`
// is, per goods line, what its goods cost in the lots they leave (company
// currency). The goods leave the inventory account at that cost, their tax
// is credited, and the difference between the cost and what the supplier
// credits for them goes to the supplier's gain or loss account; reward
// goods leave at their value against the reward account; refunds accepted
// are debited to their payment type, the others wait as giros; the rest
// lowers the payable.
struct tpurchasereturnposting {
    tjournalbuilder journal;
    std::vector<int> giros; // indexes of the payment lines that become giros
    double girosum = 0;
};
tpurchasereturnposting postpurchasereturn(const tpurchasedocument &doc, const std::vector<double> &goodscost);

// The totals of a document as its window shows them.
struct tpurchasetotals {
    double qty = 0, gross = 0, discount = 0, tax = 0; // goods lines
    double extratax = 0;
    double netto = 0;       // line nets plus extra tax
    double headerdiscount = 0;
    double alldiscount = 0; // line discounts and the header's
    double expenses = 0;
    double rewardqty = 0, rewardgross = 0, rewardnet = 0;
    double rewardtax = 0;   // reward goods come free, their tax is paid
    double total = 0;       // netto - header discount + expenses + reward tax
    double payments = 0;
    double paymentdiscount = 0; // the early-payment discounts taken
    double payable = 0;     // total - payments
};

struct tpurchaselineamounts {
    double gross = 0, tax = 0, net = 0;
};

// One goods line: gross price x quantity; tax on gross less discount, 0 for
// an inclusive tax or one without a positive percent; a tax not known
// (nullptr) keeps `current`; net gross - discount + tax.
tpurchaselineamounts purchaselineamounts(double qty, double price, double discount, const tpurchasetax *tax,
                                         double current);

// The document discount from its percent of the gross less line discounts,
// and the percent of a typed amount (0 when that base is 0).
double purchaseheaderdiscount(double percent, double gross, double linediscounts);
double purchaseheaderpercent(double amount, double gross, double linediscounts);
// The discount text of a typed discount amount: the amount as a percent of
// price x quantity; nothing when either is 0 (valid false).
double purchasediscountpercent(double amount, double qty, double price, bool &valid);
