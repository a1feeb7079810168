#pragma once
// tfrmpaymentposfo: the cashier's payment dialog, for a sale paid in more
// than one way, not in cash or from a down payment. Its grid edits the
// payment rows of the cashier window's sale (type, amount, discount and
// charge, each with its percent); the footer sums them and shows what is
// left to pay. A cheque, bank or giro row asks for its reference. Insert,
// or Down on the last row, starts a row; Ctrl+Del deletes one; F11 in the
// amount fills in what the sale still lacks. Closing it (its button or
// Escape) settles the row in entry. Made once by the window and kept as
// long as it; its size and columns are kept in "./config/frmpaymentpos.sta".
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class tpaymentreffo;
class tsalesposmodule;
namespace kit {
class DbGrid;
class StatFile;
} // namespace kit

class tfrmpaymentposfo : public QDialog {
    Q_OBJECT
public:
    explicit tfrmpaymentposfo(tsalesposmodule &module, QWidget *parent = nullptr);
    ~tfrmpaymentposfo() override;

    void updatelang();
    // The footer and the rest to pay from the rows; `changed` follows.
    void showtotals();
    // The rows can be typed only while a sale is entered.
    void seteditable(bool on);
    void wgridpayments_onexit();
    void wgridpayments_onfocus();
    void wpayment_ontextedited(const QString &text);
    void payrest(); // F11 in the amount
    void btncancel_onexecute();

    // What is left to pay changed (the window shows it in its general data).
    std::function<void(double remain)> changed;
    // A refused edit's text ("str_dontmodifydownpayment").
    std::function<void(const QString &text)> message;
    // The reference dialog of a cheque, bank or giro row (tests answer it).
    std::function<void(tpaymentreffo &)> showpaymentref;

    kit::DbGrid *wgridpayments = nullptr;
    QLineEdit *wsumpayment = nullptr, *wsumdisc = nullptr, *wamtexpense = nullptr, *wremain = nullptr;
    QPushButton *btncancel = nullptr;
    tpaymentreffo *paymentref = nullptr;

    // The tendered box of the window taking the focus from the cashier (not
    // the window coming back, nor `quiet`) opens the dialog when `due`
    // says so, once the box's own focus steps have run.
    void openat(QWidget *box, std::function<bool()> due, std::function<void()> open);
    bool quiet = false;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    int columnof(const char *field) const;
    bool typelocked() const; // right "009003": the default type only
    void openpayments();
    void placesums();
    void gotocolumn(int column);
    void newrow();
    void deleterow();
    QString shown(double value) const;
    tsalesposmodule &module_;
    kit::StatFile *statfile_ = nullptr;
    QLabel *lblremain_ = nullptr, *lbltotal_ = nullptr;
    QWidget *sums_ = nullptr;
    bool editable_ = false;
};
