#pragma once
// Composing a document number format from a prefix and a digit count
// ("INV-" and 6 give "INV-%0:6.6d"), and trying it on a sample counter.
//
// The division window fills wresult with the field's format and wmaxstring
// with the field's length, calls decodeformat, shows the dialog modally and
// on OK takes wresult's text.
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class tfrmformatstringfo : public QDialog {
    Q_OBJECT
public:
    explicit tfrmformatstringfo(QWidget *parent = nullptr);

    QLineEdit *wprefix = nullptr;
    QSpinBox *wdigitcount = nullptr;
    QLineEdit *wresult = nullptr;
    QSpinBox *wmaxstring = nullptr;
    QGroupBox *tgroupbox1 = nullptr;
    QSpinBox *worder = nullptr;
    QPushButton *btntest = nullptr;
    QLineEdit *wresulttest = nullptr;
    QPushButton *btnok = nullptr;
    QPushButton *btncancel = nullptr;

    // Reads wresult back into the prefix and the digit count. A digit count
    // that is not a whole number throws ConversionError.
    void decodeformat();
    // wresult := prefix + "%0:" + n + "." + n + "d".
    void setformatstring();
    // Formats the sample counter; a format that is no number format is
    // refused with a message and nothing is formatted.
    void btntest_onexecute();
    void btncancel_onexecute();
    void frmformatstringfo_oncreate();
    void frmformatstringfo_onshow();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLabel *lblprefix_ = nullptr;
    QLabel *lbldigitcount_ = nullptr;
    QLabel *lblresult_ = nullptr;
    QLabel *lblmaxstring_ = nullptr;
    QLabel *lblorder_ = nullptr;
    QLabel *lblresulttest_ = nullptr;
};
