#pragma once
// tfrmothersposfo: the general data of the cashier's sale, everything that
// is not an item line or a payment: the customer with its credit limit,
// receivable balance and points, the bill-to customer, the salesman, the
// tax invoice, the orders the sale is taken from, shipping and memos. Its
// boxes are bound to the window's sale; its steps are the window's steps
// for customer, bill-to and salesman, run whether it is shown or not.
#include <QDialog>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class tsalesposmodule;
namespace kit {
class DataSet;
class DbCheckBox;
class DbLineEdit;
} // namespace kit

class tfrmothersposfo : public QDialog {
    Q_OBJECT
public:
    explicit tfrmothersposfo(tsalesposmodule &module, QWidget *parent = nullptr);
    void updatelang();

    // The customer entered: the sale takes it (credit, expiry, terms, tax
    // invoice, salesman, bill-to), the boxes show its limits and points.
    // An expired customer on a new sale is emptied and the dialog shown for
    // another; a customer at its invoice-count limit gives up the sale
    // (`cancelsale`).
    void wcustomerid_ondataentered();
    void wbillto_ondataentered();
    void wsalesmanid_ondataentered();
    // The tax-invoice box changed: the next tax-invoice number proposed.
    void wtaxprint_ondataentered();
    // The computed boxes from the module.
    void showbalances();
    // The division box at the user's default division, shut when the user's
    // division is locked.
    void applyrights();
    std::function<void()> cancelsale;
    std::function<void(const QString &division)> divisionchosen;
    std::function<void()> changed;
    std::function<void(const QString &text)> message;

    QComboBox *wdivision = nullptr;
    kit::DbLineEdit *worderid = nullptr, *wdoid = nullptr, *wcustomerid = nullptr, *wcustomername = nullptr,
                    *wsntaxid = nullptr, *wcustomeraddress = nullptr, *wbillto = nullptr, *wbilltoname = nullptr,
                    *wbilltoaddress = nullptr, *wsalesmanid = nullptr, *wsalesmanname = nullptr,
                    *wsalesmanaddress = nullptr, *wtaxprintid = nullptr, *wshipto = nullptr, *wmemonew = nullptr,
                    *wmemoedit = nullptr;
    kit::DbCheckBox *wtaxprint = nullptr;
    QLineEdit *wcreditlimit = nullptr, *wbalance = nullptr, *wamtpointbefore = nullptr, *wamtallpoint = nullptr,
              *wreceivables = nullptr, *wcurbalance = nullptr;
    QLabel *lblbalance = nullptr;
    QPushButton *btncancel = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void bindsteps(kit::DataSet &sale);
    void showdivision(const QString &division);
    tsalesposmodule &module_;
    QLabel *labels_[24] = {};
    int nlabels_ = 0;
    QGroupBox *groups_[5] = {};
    int ngroups_ = 0;
};
