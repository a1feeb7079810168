#pragma once
// The open balance of a customer or a supplier, computed from the documents
// themselves (lines, returns, discounts, taxes, expenses and payments), and
// undoing the paid-in-full mark a deleted transaction had set. The sales
// and the purchase side differ only in their table and column names, the
// document kinds that carry a balance and two small rules, listed in
// tbalancetables; tdmcustomerbalancemo and tdmsupplierbalancemo are this
// module over their side's tables.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace kit {
class DataSet;
class SqlQuery;
class SqlTransaction;
class tmysqlconnection;
} // namespace kit

// The names one side's statements are written with.
struct tbalancetables {
    const char *documentsquery; // name of the open-document query: "sqlreceivable"
    const char *markedquery;    // name of the paid-in-full lookup: "sqlsales"
    const char *header;         // document headers: "sales"
    const char *id;             // document id: "salesid"
    const char *idref;          // the document a row belongs to: "salesidref"
    const char *party;          // customer or supplier column: "billto"
    const char *date;           // "salesdate"
    const char *time;           // "salestime"
    const char *kinds;          // document kinds with a balance: "0,2,3"
    const char *valuedisc;      // "salesvaluedisc"
    const char *detail;         // "salesdetail"
    const char *qty;            // "salesqty"
    const char *tax;            // "salestax"
    const char *extratax;       // "salesextratax"
    const char *reward;         // "salesrewarddetail"
    const char *expenses;       // "salesexpensesdetail"
    const char *payments;       // "salespayments"
    // Whether payments count in the test that leaves a document out (a
    // document whose amount before payments is not positive adds nothing on
    // the sales side; on the purchase side the test is on the remainder).
    bool paymentsinskiptest;
    // Whether the open-document list has a `duedate` field to fill.
    bool listduedate;
};

// One document's part of a balance, in the caller's currency: brutto
// (lines less discounts, with expenses, less payments), its taxes, and
// their sum.
struct tdocumentbalance {
    QString id;
    QString party; // the customer or supplier column
    QVariant date; // the header's date
    int earlydiscdays = 0;
    double earlydiscvalue = 0;
    int duedays = 0;
    QString currtrans;
    double ratedefault = 0, rateused = 0;
    double brutto = 0, tax = 0, balance = 0;
};

// The down-payment balance of one party and payment type (customerdp or
// supplierdp and its party column): the sum of debit - credit over its rows
// of every kind dated up to :pdate ("yyyy/MM/ddHHmmss"), the rows bearing
// the number :ptransid left out; parameters :pid and :ppayment. Every window
// reading a down-payment balance uses it.
QString downpaymentbalancesql(const char *table, const char *partycolumn);

// How many customers, suppliers and their groups hold :pacc as their
// down-payment account. A down-payment type's money account must not be one
// of them: a down payment would then post the party's account against
// itself and no money would move.
QString partydownpaymentaccountsql();

class tbalancemodule : public QObject {
    Q_OBJECT
public:
    // All statements run on connection (the shared one of the program).
    tbalancemodule(const tbalancetables &tables, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                   QObject *parent);
    ~tbalancemodule() override;

    // The balance of party (empty: everyone) as of asofdate ("yyyy/mm/dd",
    // empty: no limit) and asoftime ("hhnnss", only with a date; empty: the
    // whole day), limited to one document when invoice is given and
    // without the rows written by the transaction leaveout. When openlist
    // is given it is emptied and receives the documents with a positive
    // remainder, oldest first (those of one moment by number). acceptedonly
    // counts only accepted payments. A document in currency counts in it,
    // its expenses and payments taken back into it by its own rates;
    // documents in another currency are converted by their own rates and
    // then by rate. A database error is passed on.
    double balance(const QString &party, const QString &invoice, const QString &leaveout, const QString &asofdate,
                   const QString &asoftime, kit::DataSet *openlist, bool acceptedonly, double rate,
                   const QString &currency);

    // The same documents and amounts in one statement for many documents:
    // every document balance() counts (a positive or negative remainder; a
    // document whose amount is not positive before payments is left out as
    // balance() leaves it), oldest first (those of one moment by number).
    // invoices limits them to those ids (empty: no limit); the other
    // arguments are balance()'s. The sum of their `balance` is what
    // balance() returns.
    std::vector<tdocumentbalance> balances(const QString &party, const QStringList &invoices, const QString &leaveout,
                                           const QString &asofdate, const QString &asoftime, bool acceptedonly,
                                           double rate, const QString &currency);

    // Clears the paid-in-full mark of every document that transaction had
    // made paid in full, and of the rows belonging to it (its returns).
    void cancelpaidinfull(const QString &transaction);

    const tbalancetables &tables() const { return tables_; }

    // The open documents (named sqlreceivable or sqlpayable by the sides);
    // then the amounts of one document.
    kit::SqlQuery *sqldocuments = nullptr;
    kit::SqlQuery *sqlamtdetail = nullptr;
    kit::SqlQuery *sqldisc = nullptr;
    kit::SqlQuery *sqltax = nullptr;
    kit::SqlQuery *sqlamtreward = nullptr;
    kit::SqlQuery *sqlamtexpenses = nullptr;
    kit::SqlQuery *sqlamtpayments = nullptr;
    // The documents a transaction made paid in full (sqlsales, sqlpurchase),
    // and the reset.
    kit::SqlQuery *sqlmarked = nullptr;
    kit::SqlQuery *sqlcancel = nullptr;

private:
    const tbalancetables &tables_;
};
