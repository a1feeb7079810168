#pragma once
// The dialog in which the user confirms the execution of a giro: what is
// executed (payment type, reference, amount, currency), the execution date
// and the current rate of the giro's currency; OK or Cancel. The giro list
// keeps one instance and fills it anew for every giro (show): every field
// is set from the giro shown, so nothing of a previous giro stays.
#include <QDate>
#include <QDialog>
#include <QString>

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace kit {
class DateEdit;
}

// What the dialog shows of one giro.
struct texecgiro {
    QString caption;     // "cap_pushgiro" for a giro given, "cap_pullgiro" for one received
    QString paymentname;
    QString paymentref;
    double amount = 0;
    QString currency;
    QDate date;          // the execution date offered
    bool datelocked = false;
    // The current rates of the giro's currency and of the company's; a
    // currency not among the active ones takes the giro's own rates.
    double rateused = 1;
    double ratedefault = 1;
    QString defcurrency; // the company's default currency
};

class tfrmexecgirofo : public QDialog {
    Q_OBJECT
public:
    explicit tfrmexecgirofo(QWidget *parent = nullptr);

    // Every field from `giro` (the caption too).
    void fill(const texecgiro &giro);
    QDate date() const;
    double rateused() const;
    double ratedefault() const;

    QGroupBox *tgroupbox1 = nullptr;
    QLineEdit *wpaymenttype = nullptr;
    QLineEdit *wpaymentref = nullptr;
    QLineEdit *wgiro = nullptr;
    kit::DateEdit *wdate = nullptr;
    QLineEdit *wcurrtrans = nullptr;
    QDoubleSpinBox *wrateused = nullptr;
    QDoubleSpinBox *wratedefault = nullptr;
    QLabel *lblratedefault = nullptr;
    QPushButton *btnok = nullptr;
    QPushButton *btncancel = nullptr;

    // OK takes the date being typed; a date refused keeps the dialog open.
    void accept() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void updatelang(const QString &defcurrency);
};
