#pragma once
// Composing a term of payment ("2/10 N/30") from the early-payment discount
// percent, the days it applies within and the net days. The customer and
// supplier windows fill the three numbers from their field (parsepaymentterms),
// show the dialog modally and on OK take wtopstring's text.
#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class tfrmtopdialogfo : public QDialog {
    Q_OBJECT
public:
    explicit tfrmtopdialogfo(QWidget *parent = nullptr);

    QSpinBox *wearlydiscdays = nullptr;
    QDoubleSpinBox *wearlydiscvalue = nullptr;
    QSpinBox *wduedays = nullptr;
    QLineEdit *wtopstring = nullptr;
    QPushButton *tbutton1 = nullptr; // OK
    QPushButton *tbutton2 = nullptr; // Cancel

    // Fills the numbers from a term-of-payment text (a text that cannot be
    // read gives zeros).
    void setterms(const QString &text);
    void frmtopdialogfo_oncreate();
    // Recomputes wtopstring from the three numbers.
    void recompute();

private:
    QLabel *lblearlydiscdays_ = nullptr;
    QLabel *lblearlydiscvalue_ = nullptr;
    QLabel *lblduedays_ = nullptr;
    QLabel *lbltopstring_ = nullptr;
};
