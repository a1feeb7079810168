#pragma once
// The salary calculation window: the runs over the document frame. A run's
// header holds its period, division (its reference drawn on entry),
// currency, type, employee groups and formula; Process fills the ledger
// rows of the run (nothing stored yet), Cancel Processing drops them, Save
// Payroll stores the run with its rows and posts its total; the bar's save
// stores the run and its rows without posting.
#include "dataentry/docframe.h"
#include "payroll/engine/salaryrun.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace kit {
class DbCheckBox;
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbMemo;
class LookupBuffer;
} // namespace kit

class tprocesssalariesfo : public tdocframefo {
    Q_OBJECT
public:
    explicit tprocesssalariesfo(QWidget *parent = nullptr);
    ~tprocesssalariesfo() override;

    tsalaryrunmodule &module() { return *module_; }
    void updatelang() override;
    void makereadonly(bool readonly) override;

    void btnpost_onexecute();
    void btncancelpost_onexecute();
    void btnsavepayroll_onexecute();
    void wexpression_onexecute();
    void wgroups_onexecute();
    void wcurrency_onchange();

    kit::DbLineEdit *wid = nullptr, *wtime1 = nullptr, *wtime2 = nullptr, *wref = nullptr, *wtime = nullptr,
                    *wgroups = nullptr;
    kit::DbDateEdit *wdate1 = nullptr, *wdate2 = nullptr, *wdate = nullptr;
    kit::DbLookupCombo *wdivision = nullptr, *wcurrency = nullptr, *wsalarytype = nullptr;
    kit::DbCheckBox *wposted = nullptr;
    kit::DbMemo *wexpression = nullptr;
    // The rate of the run's currency beside the company's default one,
    // shown for another currency than the company's; neither is stored nor
    // changes an amount.
    QLineEdit *wrateused = nullptr, *wratedefault = nullptr;
    QLabel *lblrateused = nullptr, *lblrateequal = nullptr;
    QToolButton *btngroups = nullptr, *btnexpression = nullptr;
    QPushButton *btnpost = nullptr, *btnsavepayroll = nullptr, *btncancel = nullptr;
    kit::DbGrid *gridsalaries = nullptr;
    QLineEdit *wsumpayroll = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;

protected:
    void showheader() override;
    void documentstarted() override;
    void editstarted() override;
    void cancelled() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    void aftersave() override;

private:
    void build();
    void enablebuttons();
    void tell();
    std::unique_ptr<tsalaryrunmodule> module_;
    kit::LookupBuffer *lbdivision_ = nullptr, *lbcurrency_ = nullptr, *lbsalarytype_ = nullptr;
};
