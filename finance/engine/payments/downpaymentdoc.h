#pragma once
// The down-payment documents on the document engine: the customer's and
// the supplier's as two rows of one kind, each over a module whose header
// dataset is the window's working copy of one customerdp (supplierdp) row
// of kind 0. The save and the delete hand the document to the down-payment
// book (tdownpaymentbook), which writes it and its journal lines; the
// dataset is never applied.
#include "finance/engine/payments/downpayment.h"

namespace kit {
class SqlQuery;
} // namespace kit

extern const tdocfamily customerdpfamily;
extern const tdocfamily supplierdpfamily;
extern const tdocmode customerdpmode;
extern const tdocmode supplierdpmode;

class tdownpaymentdocmodule : public tdocmodule {
    Q_OBJECT
public:
    tdownpaymentdocmodule(const tdocmode &mode, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                          tdoccontext context, QObject *parent = nullptr);
    ~tdownpaymentdocmodule() override;

    const tdownpaymentside &side() const { return side_; }
    kit::SqlQuery *header() const override { return sqlheader; }
    std::vector<kit::DataSet *> details() const override { return {}; }
    void openlist() override;
    void showdetail() override {}
    void headermoved() override;
    tdoclist doclist() const override;
    QString editright() const override;
    QString deleteright() const override;
    QStringList auditvalues() override;
    bool deletedocument(const QStringList &values) override;

    // The divisions, currencies and down-payment types the user may use;
    // false when there is no down-payment type ("str_paymentdpnotfound").
    bool openlists();
    QString defcurrency() const { return defcurrency_; }
    // A new document with the presets of the user's rights.
    void newdocument() override;
    // A division entered: a new document under automatic numbering draws
    // its number.
    tdocentry choosedivision(const QString &division);
    // The party the header names (one of the groups the user may see; a
    // customer only while active), then the balance before.
    tdocentry enterparty();
    bool partyfound() const { return partyfound_; }
    void entercurrency();
    // The payment type entered: the list stands on it, the balance follows.
    void enterpaymenttype();
    // The amounts entered: one of them at a time, out at most the balance.
    void enterdebit();
    void entercredit();
    double balancebefore() const { return before_; }
    double balanceafter() const;
    // The document as the header holds it.
    tdownpayment document() const;
    // The printed mark of the current saved document stored.
    bool markprinted();

    kit::SqlQuery *const sqlheader;
    kit::SqlQuery *const sqlcount;
    kit::SqlQuery *const sqldivision;
    kit::SqlQuery *const sqlcurrency;
    kit::SqlQuery *const sqlparty;
    kit::SqlQuery *const sqlpayment;

protected:
    bool saveheader() override;
    bool savepostings() override;
    void aftersave() override;

private:
    void reread(qulonglong transid);
    void readbalance();
    QString str(const kit::DataSet *ds, const char *name) const;
    double num(const kit::DataSet *ds, const char *name) const;
    tdownpaymentcontext bookcontext() const;

    const tdownpaymentside &side_;
    QString defcurrency_;
    bool partyfound_ = false;
    double before_ = 0;
    qulonglong saved_ = 0;
};
