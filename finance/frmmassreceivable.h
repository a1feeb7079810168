#pragma once
// The collective receivable payment: the open invoices of a division as of
// a date, one row per bill-to customer with what it owed on them, ticked
// (and lowered) by the user and paid in one run, one receivable payment per
// customer through the receivable payment window's collective entry. The
// window writes nothing itself; the list and the run are tmassreceivable's.
#include "app/childform.h"
#include "dataentry/masspayparts.h"
#include "finance/engine/payments/massreceivable.h"

#include <functional>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class tfrmpaymentfo;
namespace kit {
class DataSet;
class DateEdit;
class SqlQuery;
class StatFile;
} // namespace kit
namespace kelvo {
class TKelvo;
class tkelvodatasource;
} // namespace kelvo

class tmassreceivablefo : public tdockform {
    Q_OBJECT
public:
    explicit tmassreceivablefo(QWidget *parent = nullptr);
    ~tmassreceivablefo() override;
    void updatelang() override;

    tmassreceivable &list() { return list_; }
    // The receivable payment window the payments go through (by default the
    // main window's, opened or brought forward).
    std::function<tfrmpaymentfo *()> paywindow;

    void massreceivablefo_onloaded();
    tmassfilter filter() const;
    void btnprocess_onexecute();
    void btncheckall_onexecute();
    void btnuncheckall_onexecute();
    // False when a payment was refused (the run stops there).
    bool btnsave_onexecute();
    void btnprint_onexecute();
    bool wCustomer_onexecute();
    bool wbillto_onexecute();
    bool wsalesman_onexecute();
    // The amount typed into a row: at most what the row owed.
    void wbalance_onsetvalue(int row, double amount);

    kit::DateEdit *wdate = nullptr, *wduedatevalue = nullptr;
    QComboBox *wdivision = nullptr, *wduedate = nullptr, *wamtdebt = nullptr, *wpaymentid = nullptr;
    QDoubleSpinBox *wdebtvalue = nullptr;
    QLineEdit *wCustomer = nullptr, *wbillto = nullptr, *wsalesman = nullptr, *wrefpayment = nullptr,
              *wpayment = nullptr, *wcount = nullptr, *wsumbalance = nullptr;
    QToolButton *btncustomer = nullptr, *btnbillto = nullptr, *btnsalesman = nullptr;
    QPushButton *btnprocess = nullptr, *btnprint = nullptr, *btnsave = nullptr, *btncancel = nullptr,
                *btncheckall = nullptr, *btnuncheckall = nullptr;
    QTableWidget *wgrid = nullptr;
    tmasspayparts parts_;
    kit::SqlQuery *sqldivision = nullptr, *sqlpayments = nullptr;
    kit::DataSet *sqlcustomerBalance = nullptr;
    kit::StatFile *tstatfile1 = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillgrid();
    void showsums();
    QString money(double v) const;
    QVariant right(const char *id) const;
    tmassreceivable list_;
    std::vector<std::unique_ptr<kelvo::tkelvodatasource>> reportsources_;
    bool filling_ = false;
};
