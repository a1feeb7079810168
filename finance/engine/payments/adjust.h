#pragma once
// Receivable and payable adjustments without their windows.
//
// An adjustment raises (debit) or lowers (credit) what is open of one
// invoice of a party, outside any payment, by an adjustment type whose
// account takes the other side of the posting. A document is its header
// and one line in the invoices' expense table, which the balance module
// counts into the invoice's open amount. A save writes the header, the
// line and two journal lines in one transaction and marks the invoice paid
// in full when the adjustment leaves nothing of it open, counting accepted
// payments only (a giro not cleared yet pays nothing); a delete takes all
// of it back in one transaction.
#include "finance/engine/payments/payments.h"

struct tadjustside {
    const char *kind;         // "receivable adjustment"
    bool receivable;
    const char *header;       // "receivableadjust"
    const char *party;        // "customerid"
    const char *lines;        // "salesexpensesdetail"
    const char *lineid;       // "salesid"
    const char *lineref;      // "salesidref"
    const char *linetype;     // "salesexpid"
    const char *types;        // "salesexpenses"
    const char *typeaccount;  // "salesexpacc"
    const char *memokey;      // "str_receivableadjust"
    const char *rightprefix;  // "056"
    int logcode;              // 13
    const char *logwindow;    // "tfrmreceivableadjustfo"
    const char *countercolumn; // "receivableadjustidno"
    const tpaymentside *payments;
};

extern const tadjustside receivableadjusts;
extern const tadjustside payableadjusts;

struct tadjustment {
    QString transid;
    QString party;
    QString division;
    QDate date;
    QTime time;
    QString currtrans;
    double ratedefault = 0;
    double rateused = 0;
    int expensestype = -1;
    QString invoice;
    double debit = 0;  // the increase
    double credit = 0; // the decrease
    QString memo, memoedit;
    QString usercreate;
    double factor() const { return rateused > 0 ? ratedefault / rateused : 1.0; }
    double reversefactor() const { return ratedefault > 0 ? rateused / ratedefault : 1.0; }
};

// The two journal lines of an adjustment on the type's and the party's
// accounts.
std::vector<tjournalline> adjustlines(const tadjustside &side, const tadjustment &a, const QString &typeaccount,
                                      const QString &partyaccount);

class tadjustbook {
public:
    tadjustbook(const tadjustside &side, kit::tmysqlconnection &connection, kit::SqlTransaction &transaction,
                tpaymentcontext context);
    const tpaymentresult &result() const { return result_; }
    bool load(const QString &transid, tadjustment &a) const;
    // What is left of the adjusted invoice after the adjustment, accepted
    // payments only (this adjustment's stored line left out).
    double leftafter(const tadjustment &a) const;
    // The whole save. Refused with nothing written: "str_transid" /
    // "str_customer" / "str_supplier" + "str_notblank", "str_invalidnumber"
    // (both amounts 0 or one below 0), "str_adjusttype" + "str_notblank" (no
    // type chosen), "str_notfound" (no such type, detail
    // the type), "str_invoicenotopen" (not an invoice of the party),
    // "str_transidexists", "str_booksclosed", "str_rollbackmsg".
    bool save(const tadjustment &a, bool editing);
    // Deletes a stored adjustment (the audit row, the line, the journal
    // lines, the paid-in-full mark it set, the header) in one transaction;
    // "str_noauthority" without the right (unless approved).
    bool remove(const QString &transid, const QStringList &auditvalues, bool approved = false);
    // What a delete takes back of the stored adjustment, inside the
    // caller's transaction: its line, journal lines, mark and header.
    void takeback(const QString &transid);
    // The printed mark, the printing user its last editor; the document's
    // date and time stay (on both sides: a print does not move it in time).
    bool markprinted(const QString &transid);

    std::function<void(const char *step)> savestep;

private:
    bool refuse(const QStringList &keys, const QString &detail = {});
    void step(const char *name);
    QString partyname(const QString &party) const;

    const tadjustside &side_;
    kit::tmysqlconnection &conn_;
    kit::SqlTransaction &trans_;
    tpaymentcontext ctx_;
    tpaymentresult result_;
};
