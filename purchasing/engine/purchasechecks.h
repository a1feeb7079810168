#pragma once
// The checks of purchase documents as plain functions of the document's
// values: what a save refuses and the paid-in-full mark it sets, what a
// line's quantity is cut to by the stock (a purchase under the product's
// maximum, a return under what is held, per serial number or per invoice),
// what a return may still send back of an invoice, the gain or loss of
// goods sent back and whether a return settles its invoice. The module and
// the windows gather the values; the rules live here.
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// Amounts compared by the save checks are first rounded to whole numbers,
// halves to the even one.
double roundhalfeven(double v);

// What the checks before a save look at.
struct tpurchasecheckvalues {
    QString transid, supplier, purchaser, currency;
    int shipment = 0; // -1 or less: none chosen
    // The fields the kind's window asks for (a window without a purchaser
    // or shipment editor leaves them unchecked).
    bool needspurchaser = true, needsshipment = true;
    // Purchases are held to the supplier's credit limit; orders are not.
    bool creditchecked = false;
    double creditlimit = 0; // in the document's currency; 0: no credit at all
    double curbalance = 0;  // the supplier's open payable plus this document's unpaid amount
    double payments = 0;    // the payment total
    double total = 0;       // the document's total
    double headerdiscount = 0;             // the discount off the whole
    double ratedefault = 1, rateused = 1; // the document's two rates
    // Returns.
    int lines = 0;
    double invoicebalance = 0; // the open balance of the invoice returned against
    double payable = 0;        // the return's open amount
};

// The first refusal: the keys of its text (a field's key then
// "str_notblank", or the refusal's key), the field or grid to correct and
// the page to show (-1: none).
struct tpurchasecheck {
    QStringList keys;
    QString focus;
    int page = -1;
    double refund = 0; // a return paying back more than owed: the refund line's credit
    // Over the credit limit: the supplier and the limit it is held to.
    QString creditparty;
    double creditlimit = 0;
    bool ok() const { return keys.isEmpty(); }
    QString key() const { return keys.value(0); }
};

// A purchase or an order: the required fields in order, a discount off the
// whole below zero or rates that turn its amounts into nothing or less,
// the credit limit (purchases), then payments over the total.
tpurchasecheck checkpurchasesave(const tpurchasecheckvalues &v);
// A return: the required fields, a line, then a return whose open amount
// exceeds the invoice's open balance (or is negative), refused once with
// the refund the payment line is to take.
tpurchasecheck checkreturnsave(const tpurchasecheckvalues &v);

// One payment line as the paid-in-full mark reads it.
struct tpaidline {
    bool accepted = true;
    int kind = 0; // 0 paid with this document
    double debit = 0;
};

// The paid-in-full mark and the terms a save sets.
struct tpaidinfull {
    bool paid = false;
    QDate date;         // the document's date when paid (else none)
    QString reference;  // the document's number when paid (else empty)
    int purchasetype = 0;
    bool clearterms = false; // early discount and due days go to 0
};
// Unaccepted payments of the document itself (kind 0) still count as owed:
// paid in full when they and the unpaid amount come to 0.0001 or less; a
// paid document becomes a cash one (type 0), an unpaid cash one a credit
// one (type 2).
tpaidinfull decidepaidinfull(const std::vector<tpaidline> &payments, double payable, int purchasetype,
                             const QDate &date, const QString &number);

// A purchase line's quantity under the product's maximum stock (0 or less:
// no ceiling); `ratio` turns the line's unit into the default unit. With
// the stock known (`balance`) a quantity that would raise it above the
// maximum is cut to what fits (0 when it is already there); without it a
// quantity above the maximum itself is cut to it unless `allowover` says
// yes.
double purchasestockqty(double qty, double ratio, double maximum, std::optional<double> balance,
                        const std::function<bool()> &allowover = {});
// A return line's quantity under what is held: with a serial number its
// balance (nullopt: not in the list, nothing may go back), else the stock
// (nullopt: not read, nothing may go back). The result is in the line's
// unit; 0 when nothing may go back.
double returnstockqty(double qty, double ratio, std::optional<double> balance);
// A reward line of a return whose serial number is not in the list keeps
// its quantity.
double returnrewardserialqty(double qty, double ratio, std::optional<double> serialbalance);

// What a return may still send back of an invoice's line: what was bought
// less what earlier returns took, no more than is still held of the
// invoice's lots (never below 0).
double returnableqty(double bought, double returned, double held);

// The gain or loss of goods sent back: cost less what the supplier credits
// when they differ by more than 0.0001 (positive: debit), else 0.
double returngainloss(double cost, double net);
// A return settles its invoice when the invoice's open balance less what
// the return pays off (its unpaid amount and unaccepted giros) is 0.0001 or
// less.
bool returnsettles(double invoicebalance, double payable, double giros);
