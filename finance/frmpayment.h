#pragma once
// The payment and adjustment windows of both sides on the document frame.
//
// A payment window records what a customer paid (or what was paid to a
// supplier): the party with its open invoices and balance, the currency and
// rates, the payment type (a type paid at once asks no reference and is
// accepted at once), the amount, and one line per invoice it settles with
// an early-payment discount. The automatic allocation spreads the amount
// over the oldest invoices; a line's amount is capped at what is open of its
// invoice. An adjustment window raises or lowers what is open of one
// invoice by an adjustment type.
//
// The rules live in the modules (finance/engine/payments/paymentdoc.h); the
// windows bind their editors and tell what the modules refuse.
#include "finance/engine/payments/paymentdoc.h"
#include "finance/partyframe.h"

#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
namespace kit {
class DbCheckBox;
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbNumberEdit;
class LookupBuffer;
} // namespace kit

// What both windows share beside the party frame: the header's time, the
// memos, the printed mark and the party's balance, over the payment
// family's module.
class tfrmpartydocfo : public tfrmpartyframefo {
    Q_OBJECT
public:
    tpartydocmodule &partymodule() { return *party_; }
    void makereadonly(bool readonly) override;

    kit::DbLineEdit *wtime = nullptr, *wmemoedit = nullptr;
    kit::DbCheckBox *wprinted = nullptr;
    QLineEdit *wbalance = nullptr;
    QLabel *lblmemoedit = nullptr;

protected:
    explicit tfrmpartydocfo(QWidget *parent = nullptr);
    // The module made, the frame set over it; then build().
    void setpartymodule(tpartydocmodule &module);
    // The module's lists, the lookups and the window's `types`, then the
    // list of documents.
    void openlists(kit::LookupBuffer *types);
    // The header's common editors into `grid` from row 0; returns the next row.
    int buildheader(QWidget *box, class QGridLayout *grid);
    void bindheader();
    void showparty() override;
    virtual double balance() const = 0;
    tdocentry choosedivision(const QString &division) override { return party_->choosedivision(division); }
    bool numberused(const QString &number) override { return party_->numberexists(number); }
    bool partyfound() const override { return party_->partyfound(); }
    QString defcurrency() const override { return party_->defcurrency(); }
    void showheader() override;
    void documentstarted() override;
    void editstarted() override;
    void cancelled() override;
    bool checkbeforesave() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    // A save that failed leaves the document in entry at its party.
    void recordsave(tqvdbbutton &bar) override;

    tpartydocmodule *party_ = nullptr;
};

class tfrmpaymentfo : public tfrmpartydocfo {
    Q_OBJECT
public:
    explicit tfrmpaymentfo(const tdocmode &mode, QWidget *parent = nullptr);
    ~tfrmpaymentfo() override;

    tpaymentdocmodule &module() { return *module_; }
    void makereadonly(bool readonly) override;
    void updatelang() override;

    void btnalocate_onexecute();
    void mnupaidinfull();
    // The collective entry: one payment of `party` (the bill-to party of the
    // invoices) in `division`, numbered from its counter, in the company's
    // currency, of `amount` by `paymenttype` with `refpayment`, allocated
    // over the party's open invoices (`invoices`: only those), saved and
    // shown. False, with the refusal told, when it was not saved; the
    // window's own entry is left alone (refused while one is open).
    bool addpayment(const QString &division, const QString &party, const QString &refpayment, int paymenttype,
                    double amount, const QStringList &invoices = {});
    void wpaymentid_ondataentered();

    kit::DbLookupCombo *wpaymentid = nullptr;
    kit::DbNumberEdit *wpayment = nullptr;
    kit::DbLineEdit *wrefpayment = nullptr;
    kit::DbDateEdit *wduedate = nullptr;
    kit::DbCheckBox *waccepted = nullptr;
    QPushButton *btnalocate = nullptr;
    kit::DbGrid *wgridpayments = nullptr;
    QLineEdit *wsumpayment = nullptr, *wsumdisc = nullptr, *wsumbalance = nullptr, *wsumreal = nullptr;
    QMenu *tpopupmenu1 = nullptr;
    QAction *mnupaidfull = nullptr;

protected:
    double balance() const override { return module_->partybalance(); }
    void partyentered() override;
    void showheader() override;
    void documentstarted() override;
    bool checkbeforesave() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    void afterprint(kelvo::TKelvo &report, bool printed) override;

private:
    void build();
    void showpaymentkind();
    std::unique_ptr<tpaymentdocmodule> module_;
    kit::LookupBuffer *lbpayments_ = nullptr;
    kit::DataSet *listinv_ = nullptr;
};

class tfrmadjustfo : public tfrmpartydocfo {
    Q_OBJECT
public:
    explicit tfrmadjustfo(const tdocmode &mode, QWidget *parent = nullptr);
    ~tfrmadjustfo() override;

    tadjustdocmodule &module() { return *module_; }
    void makereadonly(bool readonly) override;
    void updatelang() override;
    void winvoice_ondataentered();

    kit::DbLookupCombo *wexpenseid = nullptr;
    QComboBox *winvoice = nullptr;
    kit::DbNumberEdit *wdebit = nullptr, *wcredit = nullptr;
    QLineEdit *winvoicebalance = nullptr, *wcurbalance = nullptr;

protected:
    double balance() const override { return module_->partybalance(); }
    void partyentered() override;
    void showheader() override;
    bool checkbeforesave() override;
    void afterprint(kelvo::TKelvo &report, bool printed) override;

private:
    bool showing_ = false; // a document shown: its invoice stays
    void build();
    void showinvoice();
    std::unique_ptr<tadjustdocmodule> module_;
    kit::LookupBuffer *lbtypes_ = nullptr;
};
