#pragma once
// Clearing giros and cheques without their windows.
//
// A giro row waits for its due date (accepted 0). Executing it on a date at
// confirmed rates marks the payment rows it stands for accepted, posts the
// journal under a new journal number of its division (the series of the
// manual journals) and marks the invoice paid in full when nothing of it is
// left open; cancelling an execution undoes each step. Both are one
// transaction under the save guard; a giro another station executed or
// cancelled meanwhile is refused, and so is one that cannot be posted (no
// direction, a kind its direction does not take, an unknown payment type).
// The journal number is drawn only once everything else is checked, and
// given back when the save fails after all.
#include "finance/engine/payments/payments.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// The names one side of the giros is written with.
struct tgiroside {
    const char *kind;         // "customer giro"
    bool customer;
    const char *giro;         // "customergiro"
    const char *party;        // "customerid"
    const char *partytable;   // "customer"
    const char *partyaccount; // "receivableacc"
    const char *mainamount;   // the direction with every kind: "giroin"
    const char *otheramount;  // the direction of kind 0 only: "giroout"
    const char *lines;        // payment rows of kinds 0 and 1: "salespayments"
    const char *lineid;       // "salesid"
    const char *lineref;      // "salesidref"
    const char *orderlines;   // payment rows of kind 2: "salesorderpayments"
    const char *document;     // the payment document of kind 1: "receivablepayment"
    const char *invoices;     // "sales"
    const char *invoiceid;    // "salesid"
    int logcode;
    const tpaymentside *payments;
};

extern const tgiroside customergiros;
extern const tgiroside suppliergiros;

// The giro kinds.
namespace girokind {
inline constexpr int salespayment = 0; // a payment line of a sales or purchase document
inline constexpr int payment = 1;      // a receivable or payable payment
inline constexpr int downpayment = 2;  // a down payment of an order
} // namespace girokind

// One giro row.
struct tgirorecord {
    qint64 id = 0;
    QString transid, transidref, party, paymentref, currtrans, division, jtid;
    QDateTime duedate;
    QDate accepteddate;
    double giroin = 0, giroout = 0;
    double ratedefault = 0, rateused = 0;
    int paymenttype = 0, kind = 0;
    bool accepted = false;
};

// The filter of a giro list.
struct tgirofilter {
    QDate from, to;            // due dates, both included
    bool executed = true;      // rows executed
    bool open = true;          // rows not executed yet (neither: both)
    QStringList divisions;     // the divisions listed (the caller resolves an empty choice to the allowed ones)
    QString parties;           // ids separated by ";", or "GROUP=" and group ids (any letter case); empty: all
    QString usercreate, useredit; // ids separated by ";"; empty: all
    QString currency;          // always one currency
    QString paymenttype;       // empty: all
    // An amount condition: an operator of "=", ">", ">=", "<", "<=", "<>"
    // (empty: none) and its amount (empty: compared with null, nothing).
    QString girooutop, girooutvalue;
    QString giroinop, giroinvalue;
};

struct tgirolist {
    QString sql;
    QVariantMap binds;
    bool valid = true; // false for an operator outside the list
};
// The list statement with every value bound, ordered by due date.
tgirolist girolistquery(const tgiroside &side, const tgirofilter &filter);

class tgirobook {
public:
    tgirobook(const tgiroside &side, kit::tmysqlconnection &connection, kit::SqlTransaction &transaction,
              tpaymentcontext context);

    const tgiroside &side() const { return side_; }
    const tpaymentresult &result() const { return result_; }
    bool load(qint64 id, tgirorecord &giro) const;

    // Executes giro `id` on `date` at the rates given. Refused with nothing
    // written: "str_notfound" (no such giro), "str_girochanged" (executed
    // meanwhile), "str_girocannotpost" (no direction or a kind its
    // direction does not take), "str_paymenttype"+"str_notfound",
    // "str_booksclosed", "str_rollbackmsg". `jtid()` is its journal number
    // after a save.
    bool execute(qint64 id, const QDate &date, double ratedefault, double rateused);
    // Cancels the execution of giro `id`: refused ("str_girochanged") when
    // it is not executed (any more).
    bool cancel(qint64 id);
    const QString &jtid() const { return jtid_; }

    std::function<void(const char *step)> savestep;

private:
    bool refuse(const QStringList &keys, const QString &detail = {});
    void step(const char *name);
    bool run(qint64 id, bool execute, const QDate &date, double ratedefault, double rateused);
    // Sets `accepted` on the rows the giro stands for; returns the rows
    // changed.
    qint64 markrows(const tgirorecord &g, bool main, bool accepted, const QDate &date);
    bool paymentrowexists(const tgirorecord &g) const;
    double invoiceopen(const tgirorecord &g, bool *found) const;

    const tgiroside &side_;
    kit::tmysqlconnection &conn_;
    kit::SqlTransaction &trans_;
    tpaymentcontext ctx_;
    tpaymentresult result_;
    QString jtid_;
};
