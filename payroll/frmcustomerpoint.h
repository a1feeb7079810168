#pragma once
// The reward-point redemption window over the document frame: a paged list
// of redemptions (100 a page, opened on the last), each with its division,
// number, date and currency, the customer with his point balance, the points
// taken and what is left, the money paid out and the goods given from a
// departement's stock. The module saves and deletes them.
#include "dataentry/docframe.h"
#include "payroll/engine/customerpoint.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QToolButton;
namespace kit {
class DbDateEdit;
class DbLineEdit;
class DbLookupCombo;
class DbNumberEdit;
class LookupBuffer;
} // namespace kit

class tfrmcustomerpointfo : public tdocframefo {
    Q_OBJECT
public:
    explicit tfrmcustomerpointfo(QWidget *parent = nullptr);
    ~tfrmcustomerpointfo() override;

    tcustomerpointmodule &module() { return *module_; }
    void updatelang() override;
    void makereadonly(bool readonly) override;
    void wcustomerid_ondataentered();
    void wcustomerid_onexecute();
    void wgroupid_ondataentered();
    void wgroupid_onexecute();

    kit::DbLookupCombo *wdivision = nullptr, *wcurrency = nullptr, *wpaymenttype = nullptr, *wdepartement = nullptr;
    kit::DbLineEdit *wtransid = nullptr, *wcustomerid = nullptr, *wrefpayment = nullptr, *wgroupid = nullptr,
                    *wgroupunit = nullptr, *wmemocreate = nullptr, *wgroupexpired = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    kit::DbNumberEdit *wrateused = nullptr, *wratedefault = nullptr, *wpoint = nullptr, *wpaymentvalue = nullptr,
                      *wgroupqty = nullptr;
    QComboBox *wgroupsn = nullptr;
    QToolButton *btncustomer = nullptr, *btnproduct = nullptr;
    QLineEdit *wcustomername = nullptr, *wsntaxid = nullptr, *wcustomeraddress = nullptr, *wbalance = nullptr,
              *wcurbalance = nullptr, *wgroupname = nullptr;
    QLabel *tlabel3 = nullptr, *tdblabel1 = nullptr;
    QGroupBox *grouppoint = nullptr, *groupcash = nullptr, *groupproduct = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;

protected:
    void showheader() override;
    void documentstarted() override;
    bool checkbeforesave() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    void aftersave() override;

private:
    void build();
    void showcustomer();
    void showproduct();
    void showcurrency();
    std::unique_ptr<tcustomerpointmodule> module_;
    kit::LookupBuffer *lbdivision_ = nullptr, *lbcurrency_ = nullptr, *lbpayment_ = nullptr,
                      *lbdepartement_ = nullptr;
};
