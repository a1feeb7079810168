#pragma once
// The collective receivable payment without its window: the invoices of a
// division open as of a date, one list row per bill-to customer with what
// the customer owed on them (sales, returns, expenses and accepted
// payments dated up to that date, each invoice converted by its own rates),
// and the run that pays the ticked rows, one receivable payment each,
// through the payment book's collective entry (tpaymentbook::addpayment).
//
// An invoice settled after the as-of date is left out of the list (it was
// open on that date, but a run pays what is open now); one settled on or
// before it is read with what it owed then. A row pays at most what its
// listed invoices still owe when the run reaches it, so a payment entered
// after the as-of date, or an earlier run over the same customers, is never
// paid again.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace kit {
class tmysqlconnection;
} // namespace kit
class tpaymentbook;

struct tmassfilter {
    QDate asof;
    QString division;
    QString customer; // ids, or "GROUP=" and customer groups (the invoice's own customer)
    QString billto;   // ids
    QString salesman; // ids, or "GROUP=" and salesman groups
    QString dueop;    // one of the operators, "" none
    QDate duedate;
    QString balanceop; // one of the operators, "" none
    double balancevalue = 0;
};

// The operators of the two operator boxes, row 0 ("": none) first, and the
// language keys of their texts.
const QStringList &massoperators();
const QStringList &massoperatorkeys();

struct tmassrow {
    bool selected = true;
    QString customerid, customername, customeraddrress;
    double customercreditlimit = 0;
    double sales = 0, salesreturn = 0, others = 0, payment = 0;
    double balance = 0, maxbalance = 0;
    QStringList invoices; // in the order listed
};

class tmassreceivable {
public:
    // The statement of the list: the invoices with their sums, each bound
    // value in `binds`.
    static QString listsql(const tmassfilter &filter, QVariantMap &binds);
    // Builds the list from scratch; the rows keep the order in which their
    // customers first appear (by customer, then date).
    void list(kit::tmysqlconnection &connection, const tmassfilter &filter);

    const std::vector<tmassrow> &rows() const { return rows_; }
    int count() const { return int(rows_.size()); }
    double sumbalance() const;
    // The total of the ticked rows (the window's payment box).
    double tickedtotal() const;
    void settick(int row, bool on);
    void tickall(bool on);
    // A typed amount: at most the computed balance. Returns what the row
    // holds then.
    double setbalance(int row, double amount);

    // Pays the ticked rows in order, each at most what its invoices still
    // owe now, through `book` (division, payment type and reference of the
    // run, dated `moment`, in the company's currency `currency`). A row
    // paid, or one with nothing left to pay, is unticked; false at the first
    // payment refused, its tick and those after it kept (the book's result
    // tells why).
    bool pay(tpaymentbook &book, kit::tmysqlconnection &connection, const QString &division, int paymenttype,
             const QString &refpayment, const QDateTime &moment, const QString &currency);
    // The same run through `payer`, which saves one payment of a row's
    // customer of at most the amount over the row's invoices (the receivable
    // payment window's collective entry), or tells why it could not.
    using tpayer = std::function<bool(const tmassrow &row, double amount)>;
    bool pay(const tpayer &payer, kit::tmysqlconnection &connection, const QString &currency);
    int paidcount() const { return paid_; }
    // The numbers of the payments the last run saved.
    const QStringList &payments() const { return saved_; }

private:
    std::vector<tmassrow> rows_;
    int paid_ = 0;
    QStringList saved_;
};
