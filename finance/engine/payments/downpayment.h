#pragma once
// Customer and supplier down payments without their windows.
//
// A down-payment document is one row of kind 0 in customerdp (supplierdp)
// that adds money to the party's down-payment balance (debit: the amount
// in) or gives some of it back (credit: the amount out), held under one
// payment type of kind 4, and posted as two journal lines under its number:
// the payment type's account against the party's down-payment account. The
// same tables receive the uses of a down payment (kind 1 by sales,
// point-of-sale and purchase documents, kind 2 by payments) and the
// balances carried into a new year ("CO-" rows); a party's balance for one
// payment type is the sum of debit - credit over all of them.
//
// The rows are keyed by transid: the document number (id) is shared with
// the documents that use a down payment, whose rows the save and the
// delete never touch. A save and a delete are one transaction each under
// the save guard, tried again whole when the server ended them. Both lock
// the party first, so two stations giving back one balance at once never
// both give it back.
#include "dataentry/engine/docmodule.h"
#include "ledger/journal/journallines.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kit {
class SqlTransaction;
class tmysqlconnection;
} // namespace kit

// The names one side of the down payments is written with.
struct tdownpaymentside {
    const char *kind;          // "customer down payment"
    bool customer;             // the money comes from a customer
    const char *table;         // "customerdp"
    const char *party;         // "customerid"
    const char *partytable;    // "customer"
    const char *partykey;      // "str_customer": the missing-party message
    const char *memokey;       // "str_customerdp": memo and journal reference
    const char *rightprefix;   // "048"
    int logcode;               // audit code of editing: 34 customer, 35 supplier
    const char *countercolumn; // "customerdpidno"
    const char *captionkey;    // "cap_customerdp"
    const char *reporttemplate; // "transaction/CustomerDP"
    const char *classname;     // "tfrmcustomerdpfo"
    const char *unit;          // "frmcustomerdp": state file and window variable
    const char *grouptable;    // "customergroup": the column of the party groups the user may see
    const char *groupright;    // "023001"
    const char *presetright;   // "023002": the party of a new document
    const char *lockright;     // "023003"
    // The side of the payment type's account for the amount in (debit for
    // a customer: the money comes in); the amount out and the down-payment
    // account take the other sides.
    tside paymentin;
};

extern const tdownpaymentside customerdownpayments;
extern const tdownpaymentside supplierdownpayments;

// The payment types that hold down payments.
inline constexpr int downpaymentkind = 4;

// The down-payment balance of the balance module's statement
// (downpaymentbalancesql): the rows of one party and payment type up to a
// moment, the rows of one document number left out; `moment` invalid counts
// every row.
double downpaymentbalance(kit::tmysqlconnection &connection, const tdownpaymentside &side, const QString &party,
                          int paymenttype, const QDateTime &moment, const QString &leaveout);

// Whether account is the down-payment account of a customer, a supplier or
// one of their groups (partydownpaymentaccountsql); a down-payment type may
// not hold its money there.
bool ispartydownpaymentaccount(kit::tmysqlconnection &connection, const QString &account);

// One down-payment document.
struct tdownpayment {
    qulonglong transid = 0; // the row's key; 0 for a new document
    QString id;             // the document number
    QString division;
    QString party;
    QDateTime date; // with the time of day of the save
    int paymenttype = -1;
    double debit = 0;  // the amount in
    double credit = 0; // the amount out
    QString memo;
    QString currtrans;
    double ratedefault = 0, rateused = 0;
    QString usercreate; // of a stored document: its creator
    int printed = 0;
    // Journal amounts are the document amounts times the factor.
    double factor() const { return rateused > 0 ? ratedefault / rateused : 1.0; }
};

// The two journal lines of each positive amount: the payment type's
// account (line 1) and the party's down-payment account (line 2), the pair
// of the amount in before that of the amount out.
std::vector<tjournalline> downpaymentlines(const tdownpaymentside &side, const tdownpayment &d,
                                           const QString &paymentaccount, const QString &downpaymentaccount);

// The entry rules of the amounts: a positive amount in clears the amount
// out; a positive amount out clears the amount in and is at most the
// balance before (never below 0). The balance after is in + before - out.
struct tdownpaymentamounts {
    double debit = 0, credit = 0;
};
tdownpaymentamounts enterdebit(double debit, double credit);
tdownpaymentamounts entercredit(double debit, double credit, double before);
inline double balanceafter(double before, double debit, double credit) { return debit + before - credit; }

struct tdownpaymentcontext {
    QString userid;
    std::function<QVariant(const QString &right)> right;
    std::function<QString(const QString &key)> text;
};

class tdownpaymentbook {
public:
    tdownpaymentbook(const tdownpaymentside &side, kit::tmysqlconnection &connection,
                     kit::SqlTransaction &transaction, tdownpaymentcontext context);

    const tdownpaymentside &side() const { return side_; }
    const tdocresult &result() const { return result_; }

    // A stored document of kind 0 by its key; false when there is none.
    bool load(qulonglong transid, tdownpayment &d) const;
    // Whether a down-payment document other than `except` or a journal line
    // bears the number.
    bool numberused(const QString &id, qulonglong except = 0) const;

    // The whole save in one transaction; a new document gets its key in
    // `d.transid`, a stored one keeps its number. Refused with nothing
    // written: "str_transid"+"str_notblank", "str_division"+"str_notblank",
    // partykey+"str_notblank", partykey+"str_notfound" (detail the party),
    // "str_paymenttype"+"str_notfound" (not a down-payment type),
    // "str_dpnotblank" (neither amount positive, or both),
    // "str_noaccount" (the type's or the party's account is empty; detail the
// type or the party),
    // "str_transidexists" (detail the number), "str_dpnotenough" (the amount
    // out is more than the balance before; detail what is left),
    // "str_confirmlinkedtrans2" (a lowering or a change would leave less
    // than later documents used; detail them), "str_booksclosed",
    // "str_rollbackmsg" (detail the database's text).
    bool save(tdownpayment &d, bool editing);
    // Deletes a stored document and its journal lines in one transaction.
    // `approved`: a supervisor granted the missing right. Refused:
    // "str_notfound", "str_noauthority" (detail the right),
    // "str_confirmlinkedtrans2" (later documents used it), and as the save.
    bool remove(qulonglong transid, bool approved = false);
    // Stores the printed mark (the time of the document stays).
    bool markprinted(qulonglong transid);

    // The rights of editing and deleting a stored document of `creator`.
    QString editright(const QString &creator) const;
    QString deleteright(const QString &creator) const;

    // Told each step of a save or delete ("lock", "checks", "row", "journal",
    // "uses", "commit"), for the fault tests.
    std::function<void(const char *step)> savestep;

private:
    bool refuse(const QStringList &keys, const QString &detail = {});
    void step(const char *name);
    QString text(const char *key) const;
    void lockparty(const QString &party);
    // The documents using the party's balance of one type that a change
    // leaves uncovered: the running balance of the rows in time order goes
    // below 0 at them (and lower than before the change).
    QStringList uncovered(const QString &party, int paymenttype, double lowestbefore) const;
    double lowest(const QString &party, int paymenttype, QStringList *at = nullptr) const;

    const tdownpaymentside &side_;
    kit::tmysqlconnection &conn_;
    kit::SqlTransaction &trans_;
    tdownpaymentcontext ctx_;
    tdocresult result_;
};
