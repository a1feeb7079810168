#pragma once
// Receivable and payable payments without their windows.
//
// A payment settles open invoices of one party: one line per invoice, each
// with the amount applied (discount included) and an early-payment
// discount. The two sides are one mechanism over two sets of names, the
// side rows receivablepayments and payablepayments; the postings of the
// payable side are those of the receivable side mirrored.
//
// What lives here:
// - the open invoices of a party through the balance module (accepted
//   payments only, the payment's own rows left out);
// - the entry rules: the automatic allocation, the amount capped at what is
//   open, the early-payment discount, the totals;
// - the posting of a payment (journal amounts gathered per account by the
//   journal builder, giro rows of a payment not accepted yet, the
//   down-payment use, the paid-in-full marks);
// - the save and the delete, each one transaction under the save guard and
//   tried again whole when the server ended it. The save reads the open
//   invoices again inside its transaction, after it has locked them, so two
//   stations paying one invoice never both pay what is left of it.
#include "dataentry/engine/docmodule.h"
#include "ledger/journal/journallines.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>
#include <map>
#include <vector>

namespace kit {
class SqlTransaction;
class tmysqlconnection;
} // namespace kit

// The names one side of the payments is written with.
struct tpaymentside {
    const char *kind;           // "receivable payment"
    bool receivable;            // the money comes in
    const char *header;         // "receivablepayment"
    const char *party;          // party column of the header and the giro rows: "customerid"
    const char *lines;          // allocation lines: "salespayments"
    const char *lineid;         // the payment's number on a line: "salesid"
    const char *lineref;        // the invoice of a line: "salesidref"
    const char *invoices;       // "sales"
    const char *invoiceid;      // "salesid"
    const char *invoiceparty;   // the invoice's party: "billto"
    const char *partytable;     // "customer"
    const char *partyaccount;   // "receivableacc"
    const char *giro;           // "customergiro"
    const char *downpayments;   // "customerdp"
    const char *memokey;        // "str_receivablepayment"
    const char *rightprefix;    // "055"
    int logcode;                // 12
    const char *logwindow;      // "tfrmreceivablepaymentfo"
    const char *countercolumn;  // "salespaymentidno"
    const char *giroamount;     // "giroin"
    const char *girootheramount; // "giroout"
};

extern const tpaymentside receivablepayments;
extern const tpaymentside payablepayments;

// The payment rights of a side (prefix + item).
namespace paymentright {
inline constexpr const char *seeothers = "002";
inline constexpr const char *editown = "003";
inline constexpr const char *editothers = "004";
inline constexpr const char *deleteown = "005";
inline constexpr const char *deleteothers = "006";
inline constexpr const char *cancel = "007";
inline constexpr const char *reprint = "012";
inline constexpr const char *autonumber = "013";
} // namespace paymentright
QString paymentrightid(const tpaymentside &side, const char *item);

// A document kind of the payments: the line types of a payment type.
namespace paymentkind {
inline constexpr int settled = 0;     // paid at once
inline constexpr int downpayment = 4; // the use of a down payment
} // namespace paymentkind

// Amounts within this of 0 count as 0 (an invoice left this open is paid).
inline constexpr double paymenttolerance = 0.0001;
// Nothing is left of an invoice: at most the tolerance (and the rounding
// noise of the sums that make its balance).
inline bool nothingleft(double left) { return left <= paymenttolerance + 1e-9; }

// One open invoice of the party, as the balance module gives it.
struct topeninvoice {
    QString id;
    QDateTime date;
    int earlydiscdays = 0;
    double earlydiscvalue = 0;
    int duedays = 0;
    QString currtrans;
    double brutto = 0;  // gross (without tax), in the payment's currency
    double tax = 0;
    double balance = 0; // open amount, in the payment's currency
    double ratedefault = 0;
    double rateused = 0;
    // ratedefault / rateused, 1 without a rate of use.
    double factor() const { return rateused > 0 ? ratedefault / rateused : 1.0; }
};
using topeninvoices = std::vector<topeninvoice>;
const topeninvoice *findinvoice(const topeninvoices &invoices, const QString &id);

// The open invoices of `party` (oldest first) and their sum: accepted
// payments only, the rows of payment `leaveout` left out (and an invoice it
// marked paid in full counted again), as of `asof` (invalid: no limit),
// converted to `currency` by `rate` (the payment's reverse factor).
topeninvoices openinvoices(const tpaymentside &side, kit::tmysqlconnection &connection, const QString &party,
                           const QString &leaveout, const QDateTime &asof, double rate, const QString &currency,
                           double *total = nullptr);

// The paid-in-full mark of an invoice, as a document set it.
struct tpaidmark {
    QVariant date;
    QString ref;
};
// The marks other documents than `transid` set on `invoices`, taken off
// and returned: with a document's rows gone or changed, what is left of each
// invoice is counted from its rows alone (a marked invoice counts as paid
// whatever its rows say). Inside the caller's transaction.
std::map<QString, tpaidmark> liftpaidmarks(const tpaymentside &side, kit::tmysqlconnection &connection,
                                           const QStringList &invoices, const QString &transid);
// A lifted mark put back, on an invoice with nothing left open.
void putbackpaidmark(const tpaymentside &side, kit::tmysqlconnection &connection, const QString &invoice,
                     const tpaidmark &mark);
// Each lifted mark put back whose invoice has nothing left in `open` (or is
// no longer open at all), but for the invoices of `except`.
void putbackpaidmarks(const tpaymentside &side, kit::tmysqlconnection &connection,
                      const std::map<QString, tpaidmark> &lifted, const topeninvoices &open,
                      const QStringList &except = {});

// One allocation line.
struct tpaymentline {
    QString invoice;
    double debit = 0; // applied to the invoice, discount included
    double discountpercent = 0;
    double discountvalue = 0;
    double real() const { return debit - discountvalue; }
};

// The automatic allocation: `amount` spread over the invoices in their
// order, each open one taking what is open of it or what is left. The lines
// are appended to `lines`; an invoice already among them ends the
// allocation there (`stopped` names it). Nothing happens for an amount not
// above 0. Returns the number of lines added.
int allocate(double amount, const topeninvoices &invoices, std::vector<tpaymentline> &lines,
             QString *stopped = nullptr);
// A typed amount: at most what is open of the invoice.
double capamount(double typed, const topeninvoice *invoice);
// The early-payment discount percent of a line leaving `remaining` of its
// invoice open, paid on `paydate`: the invoice's own percent when at most 1
// stays open and the payment falls within its discount days; otherwise
// `current`.
double earlydiscount(const topeninvoice &invoice, double remaining, const QDate &paydate, double current);
// The discount amount: a percent of the invoice's gross amount.
double discountvalue(const topeninvoice &invoice, double percent);
// A line's amount entered: capped, its discount percent and value set.
void enteramount(tpaymentline &line, double typed, const topeninvoice *invoice, const QDate &paydate);

struct tpaymenttotals {
    double payment = 0;  // sum of the amounts applied
    double discount = 0; // sum of the discounts
    double balance = 0;  // the party's balance less the payment
    double real = 0;     // what is paid: payment - discount
    int count = 0;
};
tpaymenttotals paymenttotals(const std::vector<tpaymentline> &lines, double partybalance);

// One payment document.
struct tpayment {
    QString transid;
    QString party;
    QString division;
    QDate date;
    QTime time;
    QDate duedate;
    QString currtrans;
    double ratedefault = 0;
    double rateused = 0;
    int paymenttype = -1;
    QString refpayment;
    double amount = 0; // the header's amount: the net of the lines
    bool accepted = true;
    QString memo, memoedit;
    QString usercreate; // of a saved payment: its creator
    std::vector<tpaymentline> lines;

    // A journal amount is a document amount times the factor.
    double factor() const { return rateused > 0 ? ratedefault / rateused : 1.0; }
    double reversefactor() const { return ratedefault > 0 ? rateused / ratedefault : 1.0; }
    QDateTime moment() const;
};

// The accounts a payment posts on.
struct tpaymentaccounts {
    QString party;       // the party's receivable (payable) account
    QString downpayment; // the party's down-payment account
    QString payment;     // the payment type's account
    QString cashdisc;    // the payment type's cash-discount account
    QString exchange;    // the division's exchange-difference account
    int paymentkind = 0; // the payment type's kind
    bool paymentfound = false;
};

// A giro row of a line not accepted yet.
struct tgirorow {
    QString invoice;
    double amount = 0; // the line's amount less its discount
};

// What a payment posts.
struct tpaymentposting {
    tjournalbuilder journal;
    std::vector<tgirorow> giros;
    bool downpaymentuse = false;   // one down-payment use row of the whole amount
    QStringList paidinfull;        // invoices the payment leaves with nothing open
};

// The posting of `payment` over the open invoices it pays (read without the
// payment's own rows). A line whose invoice is not among them posts no
// exchange difference and sets no mark.
tpaymentposting postpayment(const tpaymentside &side, const tpayment &payment, const tpaymentaccounts &accounts,
                            const topeninvoices &invoices);
// The exchange difference of a line of `debit` on an invoice of factor
// `invoicefactor` paid at `paymentfactor`, 0 within the tolerance.
double exchangedifference(double debit, double invoicefactor, double paymentfactor);

// The outcome of a save or a delete: empty keys on success.
using tpaymentresult = tdocresult;

// What a save or a delete needs of the program around it.
struct tpaymentcontext {
    QString userid;
    std::function<QVariant(const QString &right)> right;
    std::function<QString(const QString &key)> text;
    std::function<QString(double)> formatreal;
};

class tpaymentbook {
public:
    tpaymentbook(const tpaymentside &side, kit::tmysqlconnection &connection, kit::SqlTransaction &transaction,
                 tpaymentcontext context);

    const tpaymentside &side() const { return side_; }
    const tpaymentresult &result() const { return result_; }

    // The accounts of a payment (party, payment type, division).
    tpaymentaccounts accounts(const tpayment &payment) const;
    // Whether a payment of this side has the number.
    bool exists(const QString &transid) const;
    // A stored payment with its lines; false when there is none.
    bool load(const QString &transid, tpayment &payment) const;

    // The whole save in one transaction. `editing`: the stored payment of
    // that number is replaced. Refused with nothing written:
    // "str_transid"+"str_notblank", "str_customer"/"str_supplier" +
    // "str_notblank", "str_paymenttype"+"str_notfound" (an unknown payment
    // type), "str_invalidnumber" (an amount of 0, a line of 0 or below 0),
    // "str_transidexists" (a new payment's number is used),
    // "str_duplicatekey" (an invoice twice), "str_invoicenotopen" (an
    // invoice of another party or not open, detail the invoice),
    // "str_paymentexceeds" (more than what is left, detail the invoice and
    // what is left), "str_giroexecutedchange" (an edited payment one of
    // whose giros was executed: its execution is cancelled in the giro list
    // first), "str_booksclosed", "str_rollbackmsg" (a database error,
    // detail its text).
    bool save(const tpayment &payment, bool editing);
    // Deletes a stored payment with everything it wrote, in one transaction:
    // the audit row, its lines, down-payment use, journal lines and giro
    // rows, and the paid-in-full marks of invoices open again. `approved`:
    // a supervisor granted the missing right. Refused: "str_noauthority"
    // (the right is missing), "str_notfound" (no such payment), and as the
    // save for database errors; "str_giroexecuted" (a giro of the payment
    // was executed).
    bool remove(const QString &transid, const QStringList &auditvalues, bool approved = false);
    // What a delete takes back of the stored payment `p`, inside the
    // caller's transaction: the marks of invoices open again, its lines,
    // down-payment use, journal lines and giro rows, and its header.
    void takeback(const tpayment &p);
    // The collective entry of one party's payment: a new payment of
    // `division` numbered from its counter, dated `date`, in the company's
    // currency `currency`, of `amount` by payment type `paymenttype` with
    // reference `refpayment`, allocated over the party's open invoices and
    // saved. False, with result() telling why and the number given back,
    // when the number could not be drawn or the save was refused or failed;
    // `transid` is the saved payment's number. With `invoices` the amount
    // goes only to those of the open invoices.
    bool addpayment(const QString &division, const QString &party, double amount, int paymenttype,
                    const QString &refpayment, const QDateTime &moment, const QString &currency,
                    QString *transid = nullptr, const QStringList &invoices = {});
    // Whether a giro of the stored payment was executed: its journal is
    // then the giro list's, and the payment is neither saved again nor
    // deleted until that execution is cancelled.
    bool girosexecuted(const QString &transid) const;
    // The right an edit or a delete of the payment needs.
    QString editright(const tpayment &payment) const;
    QString deleteright(const tpayment &payment) const;
    // The audit row values: lines, payment and real payment as shown.
    QStringList auditvalues(const tpayment &payment) const;

    // Told each step of a save or delete ("lock", "checks", "lines",
    // "journal", "marks", "commit"), for the fault tests.
    std::function<void(const char *step)> savestep;

private:
    bool refuse(const QStringList &keys, const QString &detail = {}, const QString &focus = {});
    void step(const char *name);
    QString memotext(const tpayment &payment, bool editing) const;
    void writepayment(const tpayment &payment, bool editing);
    void removerows(const QString &transid);
    bool checkpayment(const tpayment &payment, const topeninvoices &invoices);
    QString amount(double v) const;

    const tpaymentside &side_;
    kit::tmysqlconnection &conn_;
    kit::SqlTransaction &trans_;
    tpaymentcontext ctx_;
    tpaymentresult result_;
};
