#pragma once
// The payment and adjustment documents on the document engine: the four
// kinds (receivable and payable payments, receivable and payable
// adjustments) as rows of the document family, each over a module whose
// datasets are the window's working copy. A save and a delete of these
// modules hand the document to the payment book (tpaymentbook) or the
// adjustment book (tadjustbook), which write it, its postings and its audit
// row; the datasets are never applied.
#include "finance/engine/payments/adjust.h"
#include "finance/engine/payments/payments.h"

namespace kit {
class SqlQuery;
} // namespace kit

extern const tdocfamily receivablepaymentfamily;
extern const tdocfamily payablepaymentfamily;
extern const tdocfamily receivableadjustfamily;
extern const tdocfamily payableadjustfamily;

extern const tdocmode receivablepaymentmode;
extern const tdocmode payablepaymentmode;
extern const tdocmode receivableadjustmode;
extern const tdocmode payableadjustmode;

// What a book needs of a module's context.
tpaymentcontext paymentcontext(const tdoccontext &context);

// The header and lines of both payment and adjustment documents.
class tpartydocmodule : public tdocmodule {
    Q_OBJECT
public:
    tpartydocmodule(const tdocmode &mode, const char *party, kit::tmysqlconnection *connection,
                    kit::SqlTransaction *transaction, tdoccontext context, QObject *parent = nullptr);
    ~tpartydocmodule() override;

    kit::SqlQuery *header() const override { return sqlheader; }
    std::vector<kit::DataSet *> details() const override;
    void openlist() override;
    void showdetail() override;
    // The lines of the document the list shows, read again when the list
    // moved to another one (a document in entry keeps what was typed).
    void showline();
    void newdocument() override;
    // The list as the user's rights limit it: his own documents without the
    // right to see others', those of his divisions when he is locked to them.
    tdoclist doclist() const override;
    // The company's currency (new documents take it and its rate).
    QString defcurrency() const { return defcurrency_; }
    // A division entered: a new document under automatic numbering draws
    // its number (refused when the counter failed).
    tdocentry choosedivision(const QString &division);
    void givebacknumber() { tdocmodule::givebacknumber(); }
    // A line appended for the current header.
    void newline();
    void linedefaults(kit::DataSet &lines) override;
    bool postline() override;
    // The lists the header picks from: the divisions the user may use and
    // the active currencies (and a kind's own).
    virtual void openlists();
    // The party the header names: its row when it is one of the groups the
    // user may see (a customer only while active); the kind's own steps
    // follow (the open invoices). Empty: nothing found, nothing else done.
    virtual tdocentry enterparty();
    bool partyfound() const { return partyfound_; }
    // The currency entered: its rate becomes the rate used.
    void entercurrency();
    bool receivable() const { return receivable_; }
    // The right of the groups of parties the user may see.
    QString partygroupright() const { return QLatin1String(receivable_ ? "023001" : "022001"); }

    kit::SqlQuery *const sqlheader;
    kit::SqlQuery *const sqlcount;
    kit::SqlQuery *const sqldetail;
    kit::SqlQuery *const sqldivision;
    kit::SqlQuery *const sqlcurrency;
    kit::SqlQuery *const sqlparty;

protected:
    bool saveheader() override;
    void aftersave() override;
    void afterdelete(bool deleted) override;
    // Back to the list at `id` after the book wrote or removed it.
    void reread(const QString &id);
    QString str(const kit::DataSet *ds, const char *name) const;
    double num(const kit::DataSet *ds, const char *name) const;

    const char *party_;
    const bool receivable_;
    QString defcurrency_;
    bool partyfound_ = false;
};

// A receivable or payable payment (the side from its row).
class tpaymentdocmodule : public tpartydocmodule {
    Q_OBJECT
public:
    tpaymentdocmodule(const tdocmode &mode, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                      tdoccontext context, QObject *parent = nullptr);
    const tpaymentside &side() const { return side_; }
    // The document as the datasets hold it.
    tpayment payment() const;
    QStringList auditvalues() override;
    // The current saved payment through the book (its audit row with it).
    bool deletedocument(const QStringList &values, bool approved = false);
    QString editright() const override;
    QString deleteright() const override;

    // The entry rules.
    void openlists() override;
    void newdocument() override;
    void headermoved() override;
    // A line is kept when it names an invoice and pays something on it;
    // any other is dropped.
    bool postline() override;
    // The party's row, then its open invoices and balance as of the
    // document's moment in its currency (this payment's own rows left out).
    tdocentry enterparty() override;
    // The open invoices and the party's balance again (the rates changed).
    void loadinvoices();
    const topeninvoices &invoices() const { return invoices_; }
    double partybalance() const { return partybalance_; }
    // The payment type entered: its kind (-1 none) and what it settles:
    // paid at once -> no reference, due on the document's date, accepted;
    // a down payment -> accepted, the amount at most the party's
    // down-payment balance for that type (maxamount).
    int enterpaymenttype();
    double maxamount() const { return maxamount_; }
    // The due date entered: accepted exactly when it is the document's date.
    void enterduedate();
    // The header amount spread over the open invoices, oldest first, after
    // the lines there are (`replace`: those go first). Returns the lines
    // added; an invoice already on the payment ends it there.
    int allocate(bool replace);
    // The invoice of the current line: refused when it is not open or is
    // already on another line of the payment.
    tdocentry enterinvoice(const QString &invoice);
    // The current line's amount typed (capped at what is open of its
    // invoice, the early discount when it is almost paid in time), its
    // discount percent typed (the value from it), and the line paying its
    // invoice in full.
    void enterdebit();
    void enterpercent();
    void payinfull();
    const topeninvoice *lineinvoice() const;
    tpaymenttotals totals() const;

    kit::SqlQuery *const sqlpaymenttypes;

protected:
    bool savepostings() override;
    // Refused while a giro of the payment stays executed.
    bool deletechecks() override;
    // The document engine's delete (as the window's frame runs it, after its
    // audit row): everything the payment wrote, through the book.
    void deletelines(const QString &id) override;
    void deleteheader(const QString &) override {}

private:
    void bindlines(kit::DataSet &lines);
    const tpaymentside &side_;
    topeninvoices invoices_;
    double partybalance_ = 0;
    double maxamount_ = 1e38;
    bool entering_ = false;
};

// A receivable or payable adjustment: the header and its one line.
class tadjustdocmodule : public tpartydocmodule {
    Q_OBJECT
public:
    tadjustdocmodule(const tdocmode &mode, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                     tdoccontext context, QObject *parent = nullptr);
    const tadjustside &side() const { return side_; }
    tadjustment adjustment() const;
    QStringList auditvalues() override;
    bool deletedocument(const QStringList &values, bool approved = false);
    // Another user's adjustment is edited with "004" and deleted with
    // "006" of the side's rights; one's own with "003" and "005".
    QString editright() const override;
    QString deleteright() const override;

    void openlists() override;
    void newdocument() override;
    void headermoved() override;
    tdocentry enterparty() override;
    // The party's invoices an adjustment may name (its open ones and the
    // one the document names), and the adjusted invoice of the line.
    const topeninvoices &invoices() const { return invoices_; }
    double partybalance() const { return partybalance_; }
    tdocentry enterinvoice(const QString &invoice);
    QString invoice() const;
    // What is open of the adjusted invoice before and after the adjustment.
    double invoiceopen() const;

    kit::SqlQuery *const sqltypes;

protected:
    bool savepostings() override;
    void deletelines(const QString &id) override;
    void deleteheader(const QString &) override {}

private:
    // The side's right of the types: "003" those offered, "004" the
    // default.
    QString typeright(const char *item) const;
    const tadjustside &side_;
    topeninvoices invoices_;
    double partybalance_ = 0;
};
