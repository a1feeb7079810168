#pragma once
// The payment information of one payment line: reference, due date,
// received or sent, amount, payment discount and the real payment. The
// edits work directly on the caller's payment line (setdatasource); the
// dialog keeps no data of its own. tpurchasepaymentreffo serves purchases
// and returns, tpaymentreffo sales and the point of sale and adds the
// payment charge.
#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kit {
class DataSet;
class DbCheckBox;
class DbDateEdit;
class DbLineEdit;
class DbNumberEdit;
}

// Real payment: value - discount (+ charge in the sales variant); none
// when one of them is empty.
std::optional<double> realpayment(std::optional<double> value, std::optional<double> discount,
                                  std::optional<double> charge, bool withcharge);
// Whether a payment is received or sent at once: due date and document
// date fall on the same day ("dd/mm/yy" texts equal).
bool acceptedondue(const QDateTime &duedate, const QDateTime &transdate);

class tpaymentrefbase : public QDialog {
    Q_OBJECT
public:
    tpaymentrefbase(bool salesvariant, QWidget *parent = nullptr);
    ~tpaymentrefbase() override;

    // The payment line's amount column that wvalue edits ("debit", "credit").
    QString valuefield = QStringLiteral("debit");
    void setdatasource(kit::DataSet *ds);
    kit::DataSet *datasource() const { return ds_; }

    kit::DbLineEdit *wmemo = nullptr;
    kit::DbDateEdit *wduedate = nullptr;
    kit::DbCheckBox *waccepted = nullptr;
    kit::DbNumberEdit *wvalue = nullptr;
    kit::DbNumberEdit *wpercentdisc = nullptr;
    kit::DbNumberEdit *wdiscountvalue = nullptr;
    kit::DbNumberEdit *wexppercent = nullptr; // sales variant
    kit::DbNumberEdit *wexpvalue = nullptr;   // sales variant
    QLineEdit *wrealpayment = nullptr;
    QPushButton *tbutton1 = nullptr;
    QLabel *lblaccepted = nullptr;

    void updatelang();
    void wvalue_onchange();
    void wdiscountvalue_onchange();
    void wpercentdisc_onchange();
    void wdiscountvalue_ontextedited(const QString &text);
    void wexpvalue_ontextedited(const QString &text);
    void wexppercent_ondataentered();
    void wduedate_ondataentered();
    void tbutton1_onexecute();
    // Shown modally on the payment row in entry, whose type the caller's
    // cell has just taken; true when confirmed. Left by Escape, the row
    // goes as a whole once that cell is done with it (so no row of that
    // type stands without the reference and amount the dialog asks for),
    // and `dropped` runs then.
    bool ask(std::function<void()> dropped = {});

protected:
    void showEvent(QShowEvent *e) override;

private:
    std::optional<double> value(const QString &field) const;
    void setvalue(const QString &field, std::optional<double> v);
    bool lineediting() const;
    void percentfromtyped(const QString &text, const QString &percentfield);
    bool sales_;
    kit::DataSet *ds_ = nullptr;
    bool busy_ = false;
};

class tpurchasepaymentreffo : public tpaymentrefbase {
    Q_OBJECT
public:
    explicit tpurchasepaymentreffo(QWidget *parent = nullptr) : tpaymentrefbase(false, parent) {}
};

class tpaymentreffo : public tpaymentrefbase {
    Q_OBJECT
public:
    explicit tpaymentreffo(QWidget *parent = nullptr) : tpaymentrefbase(true, parent) {}
};
