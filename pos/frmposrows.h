#pragma once
// Small grid dialogs of the cashier window over its sale's sub-lists:
// tfrmtaxposfo, the extra taxes (one row per product of the sale, its
// quantity and base taken from the lines, its tax from the tax chosen),
// tfrmexpensesposfo, the expenses charged on the sale, and
// tfrmpaymentposfo, the sale's payments (split, non-cash and down
// payments). All edit the window's datasets; a row left incomplete when the
// grid is left is dropped; the close button hides them.
#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class tpaymentreffo;
class tsalesposmodule;
namespace kit {
class DbGrid;
}

class tfrmtaxposfo : public QDialog {
    Q_OBJECT
public:
    explicit tfrmtaxposfo(tsalesposmodule &module, QWidget *parent = nullptr);
    void updatelang();
    // The footer from the rows (and the window's totals through `changed`).
    void showtotals();
    void wgridtax_onexit();
    std::function<void()> changed;

    kit::DbGrid *wgridtax = nullptr;
    QLineEdit *wsumbruttoextra = nullptr, *wsumtaxextra = nullptr;
    QPushButton *btncancel = nullptr;

protected:
    void hideEvent(QHideEvent *e) override;

private:
    tsalesposmodule &module_;
};

class tfrmexpensesposfo : public QDialog {
    Q_OBJECT
public:
    explicit tfrmexpensesposfo(tsalesposmodule &module, QWidget *parent = nullptr);
    void updatelang();
    void showtotals();
    void wgridexpenses_onexit();
    std::function<void()> changed;

    kit::DbGrid *wgridexpenses = nullptr;
    QLineEdit *wsumexpenses = nullptr;
    QPushButton *btncancel = nullptr;

protected:
    void hideEvent(QHideEvent *e) override;

private:
    tsalesposmodule &module_;
};

// The payments of the sale: the type, the amount (no more than the sale
// still owes besides the other rows, a down payment no more than the
// customer's balance of it; F11 takes what is left), the payment discount
// and charge by percent or amount. A type of another kind than cash or
// down payment asks its reference. The footer sums the amounts, discounts
// and charges; the remainder is what the sale still owes.
class tfrmpaymentposfo : public QDialog {
    Q_OBJECT
public:
    explicit tfrmpaymentposfo(tsalesposmodule &module, QWidget *parent = nullptr);
    void updatelang();
    void showtotals();
    void wgridpayments_onexit();
    // the row in entry takes what the sale still owes (F11 in the grid)
    void restpayment();
    std::function<void()> changed;
    // A message to the cashier (a down payment that may not be changed).
    std::function<void(const QString &text)> message;
    // The reference of a cheque, bank or giro payment (tests answer it).
    std::function<void(tpaymentreffo &)> askreference;

    kit::DbGrid *wgridpayments = nullptr;
    QLineEdit *wsumpayment = nullptr, *wsumdisc = nullptr, *wamtexpense = nullptr, *wremain = nullptr;
    QPushButton *btncancel = nullptr;
    tpaymentreffo *paymentref = nullptr;

protected:
    void hideEvent(QHideEvent *e) override;

private:
    tsalesposmodule &module_;
};
