#pragma once
// What the payroll period windows share over the document frame: the
// salary run and the commission periods of salesmen and service doers. A
// period's header holds its number, from and to date and time, division,
// currency with the rates beside it, groups and formula; its posting part
// the reference, posting date and time and salary type over the salary
// rows; the buttons prepare the rows, save them to payroll and cancel.
// Each window builds these parts in its own order and adds its own.
#include "dataentry/docframe.h"

#include <functional>

class QGridLayout;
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
namespace rules {
class tkelvodatasources;
class tkelvoevaluator;
} // namespace rules

class tpayperiodframefo : public tdocframefo {
    Q_OBJECT
public:
    void updatelang() override;
    void makereadonly(bool readonly) override;

    virtual void btnpost_onexecute() = 0;
    virtual void btncancelpost_onexecute() = 0;
    virtual void btnsavepayroll_onexecute() = 0;
    virtual void wexpression_onexecute() = 0;
    // The groups field's picker: the groups of the window's kind.
    void wgroups_onexecute();

    kit::DbLineEdit *wid = nullptr, *wtime1 = nullptr, *wtime2 = nullptr, *wref = nullptr, *wtime = nullptr,
                    *wgroups = nullptr;
    kit::DbDateEdit *wdate1 = nullptr, *wdate2 = nullptr, *wdate = nullptr;
    kit::DbLookupCombo *wdivision = nullptr, *wcurrency = nullptr, *wsalarytype = nullptr;
    kit::DbCheckBox *wposted = nullptr;
    kit::DbMemo *wexpression = nullptr;
    // The rate of the period's currency beside the company's default one,
    // shown for another currency than the company's; not stored.
    QLineEdit *wrateused = nullptr, *wratedefault = nullptr;
    QLabel *lblrateused = nullptr, *lblrateequal = nullptr;
    QToolButton *btngroups = nullptr, *btnexpression = nullptr;
    QPushButton *btnpost = nullptr, *btnsavepayroll = nullptr, *btncancel = nullptr;
    kit::DbGrid *gridsalaries = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;

protected:
    // `groupkind`: the groups the picker offers ("employeegroup").
    tpayperiodframefo(const char *groupkind, QWidget *parent);

    // The lookups of the division, currency and salary type boxes.
    void makelookups(kit::DataSet *divisions, kit::DataSet *currencies, kit::DataSet *salarytypes);
    void loadlookups();
    // The period's number, dates and times, division and currency.
    void makeperiodeditors(QWidget *parent);
    // The groups field with its picker button.
    QWidget *makegroups(QWidget *parent);
    // The rows of the number and posted mark, the dates and times, the
    // division and currency, from row `r` on.
    void placeperiod(QGridLayout *grid, QWidget *parent, int &r);
    // The rates beside the currency.
    QWidget *makerates(QWidget *parent);
    // The formula with its dialog's button.
    QWidget *makeformula(QWidget *parent);
    // The reference, posting date and time and salary type.
    void makepostingeditors(QWidget *parent);
    void placeposting(QGridLayout *grid, QWidget *parent, int &r);
    // Process, Save Payroll, Cancel Processing.
    QWidget *makepayrollbuttons(QWidget *parent);
    kit::DbGrid *makesalariesgrid(QWidget *parent, kit::DataSet *salaries);
    // The period header's events: a move shows it, a cancel ends an
    // approval, the to date is the posting date; `more` binds the window's
    // own fields. The buttons run the window's handlers.
    void bindperiod(kit::SqlQuery *period, kit::DataSet *salaries, std::function<void(kit::DataSet &)> more);

    // The rates shown for another currency than the company's; the rate
    // of the period's currency goes into `rate`.
    void showcurrency(kit::DataSet *currencies, QLineEdit *rate);
    // The formula edited in the evaluator's dialog (with the datasets
    // `sources` offers, when given).
    void editformula(rules::tkelvoevaluator *evaluator, rules::tkelvodatasources *sources);
    // The cancel asked first when the options say so.
    bool confirmedcancel();
    // The module's refusal told.
    void tell();
    // After a step that stored or took back the payroll: told when it
    // failed, else the period shown read-only as stored.
    void afterstep(bool ok);
    void aftersave() override;
    // The period's report variables with the division and currency as
    // given; false without a period.
    bool periodvariables(kelvo::TKelvo &report, const QString &division, const QString &currency);

    virtual void enablebuttons() = 0;
    kit::SqlQuery *period() const { return period_; }
    kit::LookupBuffer *lbdivision_ = nullptr, *lbcurrency_ = nullptr, *lbsalarytype_ = nullptr;

private:
    const char *groupkind_;
    kit::SqlQuery *period_ = nullptr;
};
