#pragma once
// The sales return window: goods a customer brings back, against one sold
// invoice or without one. It is the sales document module opened on the
// return's row (the sales tables on their return columns) over the
// document frame, which runs new, edit, cancel, save, delete and the list;
// the window binds its editors and grids to the module's datasets and runs
// the module's return rules from its handlers: the invoice taken over, the
// lines held to what the invoice still has open, the refund the invoice
// cannot absorb prepared as a payment row before the save.
#include "sales/salesdocframe.h"

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
namespace kit {
class DataSet;
class DbGrid;
class DbDateEdit;
class DbLineEdit;
class DbLookupCombo;
class LookupBuffer;
} // namespace kit
class tfrmfinddocumentfo;
class tpurchasepaymentreffo;
class tsalesprint;

class tfrmsalesreturnfo : public tsalesdocframefo {
    Q_OBJECT
public:
    explicit tfrmsalesreturnfo(QWidget *parent = nullptr);
    ~tfrmsalesreturnfo() override;

    void updatelang() override;
    void makereadonly(bool readonly) override;

    // The invoice field's finder: the customer's sales (of the return's
    // division with the division fixed); on OK the chosen invoice is taken
    // over, with its open rows when the finder's fill-in switch is on.
    void wsalesidref_onexecute();
    // The user turned the per-invoice switch.
    void wperinvoice_ondataentered(bool on);
    // Ctrl+1 .. Ctrl+5: the pages.
    void taction_onexecute(int number);
    void printsales();
    // The printing of the return (made at the first print).
    tsalesprint &printer();
    // A cheque, transfer or giro paid out takes its reference, due date and
    // accepted mark in the payment reference dialog on the current payment
    // row (shown modally; tests replace the showing).
    tpurchasepaymentreffo *paymentref = nullptr;
    std::function<void(tpurchasepaymentreffo &)> showpaymentref;

    // Header (beside the shared one).
    kit::DbLineEdit *wsalesmanid = nullptr, *wsalesidref = nullptr, *wpercentdisc2 = nullptr, *wvaluedisc2 = nullptr;
    QToolButton *btnsalesman = nullptr, *btnsalesidref = nullptr;
    QLineEdit *wsalesmanname = nullptr, *winvoicebalance = nullptr, *wcreditlimit = nullptr, *wbalance = nullptr;
    QLabel *wtopstring = nullptr, *wwarning = nullptr;
    QCheckBox *wperinvoice = nullptr;
    QGroupBox *wreturndetail = nullptr, *wnoninvoice = nullptr;
    // Lines and pages.
    kit::DbGrid *wgridreward = nullptr, *wgridexpenses = nullptr, *wgridtax = nullptr, *wgridpayments = nullptr;
    QTabWidget *ttabwidget1 = nullptr;
    QLineEdit *wamtbrutto = nullptr, *wamtdisc = nullptr, *wamttax = nullptr,
              *wamtnetto = nullptr, *wamtexpenses = nullptr, *wsalesnet = nullptr, *wamtpayment = nullptr,
              *wpayable = nullptr, *wcurbalance = nullptr;
    // The refund page and its totals.
    QWidget *wpaymentpage = nullptr;
    QLineEdit *wsalesnet2 = nullptr, *wamtpayment2 = nullptr, *wcashdisc = nullptr, *wsurplus = nullptr;
    // The reward page's points: taken back (typed, held to what the
    // invoice still holds), the customer's before the return and after it.
    QLineEdit *wsalespoint = nullptr, *wamtpointbefore = nullptr, *wamtallpoint = nullptr;
    void pointsentered();

protected:
    void showheader() override;
    void documentstarted() override;
    void editstarted() override;
    void cancelled() override;
    bool preparesave() override;
    // Lines typed into the return (a line started and left empty is none).
    bool typedlines() const;
    bool checkbeforesave() override;
    QString saveerror() const override;
    void aftersave() override;
    QString deletedtotal() const override;
    void printrecord(tqvdbbutton &) override { printsales(); }

private:
    void build();
    QWidget *buildheader();
    QWidget *buildpages();
    kit::DbGrid *makegrid(QWidget *parent, const char *name, kit::DataSet *ds,
                          const std::vector<tdoclinecolumn> &columns);
    void headeropened(kit::DataSet &ds) override;
    void transidentered() override;
    void bindlines();
    void leavelines(); // the focus left the lines
    void followrewards(); // the reward goods reckoned again for the lines
    void showrewards();   // the reward page put in front when it lists any
    void customerentered();
    void salesmanentered();
    void invoiceentered();
    void showinvoice(); // the invoice group, its balance and terms, the rates
    void showperinvoice(bool on);
    QString resulttext() const override;
    QString money(double v) const;

    tsalesprint *printer_ = nullptr;
    tfrmfinddocumentfo *salesfinder_ = nullptr;
    bool takeover_ = false;  // choosing an invoice copies its open rows
    bool linesopen_ = false; // the grids take entries (an invoice or the switch given)
    double pointsbefore_ = 0; // the customer's points before this return
};
