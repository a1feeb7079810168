#pragma once
// The quantity keypad of a document line: the quantity counted by scanning
// the product's barcode once per piece, or typed as an arithmetic
// expression on an on-screen keypad (or the keyboard). The counting is the
// line tools' tqtykeypad; this dialog shows it. One dialog serves the whole
// run, created on first use.
#include "sales/linetools.h"

#include <QDialog>
#include <QString>

#include <functional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class tinputqtybarcodefo : public QDialog {
    Q_OBJECT
public:
    explicit tinputqtybarcodefo(QWidget *parent = nullptr);
    ~tinputqtybarcodefo() override;

    QLabel *wqty1 = nullptr;       // the running quantity
    QLineEdit *wid = nullptr;      // scan box
    QLabel *wexpression = nullptr; // the expression being typed
    QPushButton *btn[10] = {};     // btn0 ... btn9
    QPushButton *btndec = nullptr, *btnplus = nullptr, *btnmin = nullptr, *btnmul = nullptr, *btndiv = nullptr;
    QPushButton *btn_open = nullptr, *btnclose = nullptr, *btnback = nullptr, *btnenter = nullptr;
    QPushButton *btnok = nullptr, *btncancel = nullptr;

    // The line's product code and its quantity.
    void start(const QString &productcode, double qty);
    double total() const { return keypad_.total(); }
    QString productcode;

    // An expression the evaluator can not read: its message is shown here
    // (tests replace it).
    std::function<void(const QString &message)> showerror;

    void form_created();
    void wid_ondataentered();
    void btnkey_exec(const QString &text);
    void btnback_exec();
    void btnenter_exec();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void showtotal();
    tqtykeypad keypad_;
    QLabel *lblqty_ = nullptr, *lblid_ = nullptr;
};

// The one keypad of the program (created on first use).
tinputqtybarcodefo &inputqtybarcodefo();

// Opens the keypad for a line: `productcode` of the line, its quantity
// `qty`; on OK `setquantity` receives the counted total (the caller's
// entered-quantity rule then runs, not its check of typed quantities); on
// cancel nothing is called. `runmodal` shows the dialog (tests replace it).
void showinputqty(const QString &productcode, const std::function<void(double)> &setquantity, double qty,
                  const std::function<int(QDialog &)> &runmodal = {});

// Makes this keypad the one the other document windows open through the
// data-entry hook (dataentry/inputqtyhook.h); run once at start-up.
void registerinputqtykeypad();
