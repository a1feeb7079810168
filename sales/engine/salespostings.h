#pragma once
// The general-ledger postings of a sales document, from the document's
// values to journal lines, without a database: the save fills the values
// from its datasets and master rows and writes what comes back.
//
// Every entry balances. Beyond the plain postings:
// - a line's revenue, discount and tax follow its lots: the share of a lot
//   that came in on consignment goes to the product's consignment revenue
//   account, the rest to its sales accounts; a line that takes no lot (a
//   service) is the company's own sale;
// - every line discount is posted, however small;
// - a tax whose id is not in the list is read as added to the price (what
//   the line total holds);
// - the payment discount of a giro not yet accepted is an expense of the
//   payment type's cash discount account that lowers the receivable (the
//   customer owes the giro's amount less the discount); on orders such a
//   giro posts nothing until it is cleared;
// - a receivable or header discount below 0 goes to the other side instead
//   of being dropped, and so do a line, its tax and a payment below 0 (goods
//   taken back or money paid out on the invoice).
#include "ledger/journal/journallines.h"
#include "sales/engine/salestotals.h"

#include <optional>
#include <vector>

// A lot taken for a line (by the stock out).
struct tpostlot {
    double qty = 0;  // default unit
    double cost = 0; // qty x the lot's value, in the company's currency
    bool consigned = false;
    QString inventoryacc, cogsacc, consignrevenueacc; // of the product or package component
    QString payableacc;                               // of the lot's supplier (consigned lots)
};

struct tpostline {
    QString salesacc, salesdiscacc, taxacc, consignrevenueacc;
    QString salesreturnacc; // a return's revenue account
    double grossamount = 0, valuedisc = 0, salestax = 0;
    std::optional<ttaxrate> tax; // none: the tax id is not in the list
    std::vector<tpostlot> lots;
};

struct tpostreward {
    bool hasproduct = true;
    QString taxacc;
    double grossamount = 0, salestax = 0;
    std::optional<ttaxrate> tax;
    std::vector<tpostlot> lots;
};

struct tpostexpense {
    QString salesexpacc;
    double debit = 0;
};

struct tpostpayment {
    bool accepted = true;
    int rowkind = 0;  // 0 a payment, 2 a down payment taken from an order
    int typekind = 0; // of the payment type: 4 the use of a customer's down payment
    double debit = 0, discountvalue = 0, expensevalue = 0;
    double credit = 0; // a return's refund
    QString paymentacc, cashdiscacc, expenseacc;
};

struct tpostextratax {
    bool hasproduct = true;
    QString salesacc, taxacc;
    QString salesreturnacc;
    double grossamount = 0, salestax = 0;
    std::optional<ttaxrate> tax;
};

// A sales return posts an invoice mirrored: its revenue is debited to the
// products' return accounts, its tax and the goods that come back at their
// lots' cost are debited, its discounts, refunds and the receivable
// credited. Expenses of a return are in `debit` of tpostexpense, refunds in
// `credit` of tpostpayment; a refund giro not yet accepted lowers the
// receivable by its amount less its discount, which is posted at once.
enum class tpostbranch { invoice, order, quote, salesreturn };

struct tpostdocument {
    tpostbranch branch = tpostbranch::invoice;
    double factor = 1; // defaultcurrencyfactor: document amounts to the company's currency
    QString salesdiscacc, rewardacc, downpaymentacc; // customer
    QString receivableacc;                           // bill-to customer
    double valuedisc2 = 0; // header discount
    double salesnet = 0;   // the document's net total (a return's: what it gives back)
    std::vector<tpostline> lines;
    std::vector<tpostreward> rewards;
    std::vector<tpostexpense> expenses;
    std::vector<tpostpayment> payments;
    std::vector<tpostextratax> extrataxes;
};

struct tpostresult {
    tjournalbuilder journal;
    double girototal = 0;    // debits of giros not yet accepted (a return's: credits)
    double girodiscount = 0; // their payment discounts
    double receivable = 0;   // the receivable line's amount (company currency; < 0: a credit)
};

// The tax of a row in the company's currency: inclusive (flag set or 0
// percent): percent / 100 x base x factor, base = (gross - discount) x 100 /
// (percent + 100); otherwise the row's tax x factor.
double posttax(double gross, double discount, double salestax, const std::optional<ttaxrate> &tax, double factor,
               bool &inclusive);

tpostresult salespostings(const tpostdocument &document);
