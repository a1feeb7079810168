#pragma once
// The collective salary payment: the employees with open salary up to a
// date (of the chosen groups), ticked and paid in one go, each his whole
// listed salary as a payment of the salary payment window. The window
// writes nothing itself; the list and the paying are tmasspayroll's.
#include "app/childform.h"
#include "dataentry/masspayparts.h"
#include "payroll/engine/masspayroll.h"

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class tfrmpaysalaryfo;
namespace kit {
class DateEdit;
class SqlQuery;
class StatFile;
} // namespace kit
namespace kelvo {
class TKelvo;
class tkelvodatasource;
} // namespace kelvo
namespace rules {
class tkelvodatasources;
}

class tmasspayrollfo : public tdockform {
    Q_OBJECT
public:
    explicit tmasspayrollfo(QWidget *parent = nullptr);
    ~tmasspayrollfo() override;
    void updatelang() override;

    tmasspayroll &list() { return *list_; }
    // The salary payment window the payments go through (by default the
    // main window's, opened or brought forward).
    std::function<tfrmpaysalaryfo *()> paywindow;

    void masspayrollfo_onloaded();
    void btnprocess_onexecute();
    void btncheckall_onexecute();
    void btnuncheckall_onexecute();
    // False when a payment was refused (the run stops there).
    bool btnsave_onexecute();
    void btnprint_onexecute();
    void wemployee_onexecute();

    kit::DateEdit *wdate = nullptr;
    QComboBox *wdivision = nullptr, *wsalarytype = nullptr, *wpaymentid = nullptr;
    QLineEdit *wemployee = nullptr, *wrefpayment = nullptr, *wpayment = nullptr, *wcount = nullptr,
              *wsumbalance = nullptr;
    QToolButton *btnemployee = nullptr;
    QPushButton *btnprocess = nullptr, *btnprint = nullptr, *btnsave = nullptr, *btncancel = nullptr,
                *btncheckall = nullptr, *btnuncheckall = nullptr;
    QTableWidget *wgrid = nullptr;
    tmasspayparts parts_;
    kit::SqlQuery *sqldivision = nullptr, *sqlsalarytype = nullptr, *sqlpayments = nullptr;
    kit::StatFile *tstatfile1 = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;

private:
    void fillgrid();
    void showsums();
    QVariant right(const char *id) const;
    std::unique_ptr<tmasspayroll> list_;
    std::unique_ptr<rules::tkelvodatasources> sources_;
    std::vector<std::unique_ptr<kelvo::tkelvodatasource>> reportsources_;
    bool filling_ = false;
};
