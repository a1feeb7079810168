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
    void newdocument() override;
    // A division entered: a new document under automatic numbering draws
    // its number (refused when the counter failed).
    tdocentry choosedivision(const QString &division);
    void givebacknumber() { tdocmodule::givebacknumber(); }
    // A line appended for the current header.
    void newline();
    bool postline() override;

    kit::SqlQuery *const sqlheader;
    kit::SqlQuery *const sqlcount;
    kit::SqlQuery *const sqldetail;

protected:
    bool saveheader() override;
    void aftersave() override;
    void afterdelete(bool deleted) override;
    // Back to the list at `id` after the book wrote or removed it.
    void reread(const QString &id);
    QString str(const kit::DataSet *ds, const char *name) const;
    double num(const kit::DataSet *ds, const char *name) const;

    const char *party_;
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

protected:
    bool savepostings() override;
    // The document engine's delete (as the window's frame runs it, after its
    // audit row): everything the payment wrote, through the book.
    void deletelines(const QString &id) override;
    void deleteheader(const QString &) override {}

private:
    const tpaymentside &side_;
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

protected:
    bool savepostings() override;
    void deletelines(const QString &id) override;
    void deleteheader(const QString &) override {}

private:
    const tadjustside &side_;
};
