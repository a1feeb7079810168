#pragma once
// The salary payment window over the document frame: a paged list of
// payments (100 a page, opened on the last), each with its division and
// number, date and time, the employee with his open salary per type, the
// withdrawal type, payment type, amount and reference; the remaining salary
// follows the amount. The collective payment pays through addpayment.
#include "dataentry/docframe.h"
#include "payroll/engine/salarypayment.h"

#include <memory>

class QToolButton;
namespace kit {
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbNumberEdit;
class LookupBuffer;
} // namespace kit

class tfrmpaysalaryfo : public tdocframefo {
    Q_OBJECT
public:
    explicit tfrmpaysalaryfo(QWidget *parent = nullptr);
    ~tfrmpaysalaryfo() override;

    tsalarypaymentmodule &module() { return *module_; }
    void updatelang() override;
    void makereadonly(bool readonly) override;
    // One whole payment without the user; false (the refusal shown) when a
    // check or the save refused it.
    bool addpayment(const QString &division, const QString &employee, unsigned salaryid, double amount,
                    unsigned paymenttype, const QString &refpayment);
    void wemployeeid_ondataentered();
    void wemployeeid_onexecute();

    kit::DbLookupCombo *wdivision = nullptr, *wsalarytype = nullptr, *wpaymenttype = nullptr;
    kit::DbLineEdit *wtransid = nullptr, *wtime = nullptr, *wemployeeid = nullptr, *wrefpayment = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    kit::DbNumberEdit *wpaymentvalue = nullptr;
    QToolButton *btnemployee = nullptr;
    QLineEdit *wname = nullptr, *waddress = nullptr, *wtaxid = nullptr, *wbalance = nullptr, *wsalarybal = nullptr;
    kit::DbGrid *wsalarydetail = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;

protected:
    void showheader() override;
    void documentstarted() override;
    bool checkbeforesave() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    void aftersave() override;

private:
    void build();
    void showemployee();
    std::unique_ptr<tsalarypaymentmodule> module_;
    kit::LookupBuffer *lbdivision_ = nullptr, *lbsalarytype_ = nullptr, *lbpayment_ = nullptr;
};
