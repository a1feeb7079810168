#pragma once
// The salary calculation window: the runs over the document frame. A run's
// header holds its period, division (its reference drawn on entry),
// currency, type, employee groups and formula; Process fills the ledger
// rows of the run (nothing stored yet), Cancel Processing drops them, Save
// Payroll stores the run with its rows and posts its total; the bar's save
// stores the run and its rows without posting.
#include "payroll/engine/salaryrun.h"
#include "payroll/payperiodframe.h"

#include <memory>

class QLineEdit;

class tprocesssalariesfo : public tpayperiodframefo {
    Q_OBJECT
public:
    explicit tprocesssalariesfo(QWidget *parent = nullptr);
    ~tprocesssalariesfo() override;

    tsalaryrunmodule &module() { return *module_; }
    void makereadonly(bool readonly) override;

    void btnpost_onexecute() override;
    void btncancelpost_onexecute() override;
    void btnsavepayroll_onexecute() override;
    void wexpression_onexecute() override;
    void wcurrency_onchange();

    QLineEdit *wsumpayroll = nullptr;

protected:
    void showheader() override;
    void documentstarted() override;
    void editstarted() override;
    void cancelled() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    void enablebuttons() override;

private:
    void build();
    std::unique_ptr<tsalaryrunmodule> module_;
};
