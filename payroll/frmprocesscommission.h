#pragma once
// The commission period windows of salesmen and of service doers: one
// window over the document frame and the commission module of its side.
// The header holds the period, its division, currency, groups, switches
// and custom variables; Calculate fills the people and product rows; the
// payroll page prepares the salary rows, saves them to payroll and takes
// the posting back.
#include "dataentry/docframe.h"
#include "payroll/engine/commission.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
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

class tprocesscommissionfo : public tdocframefo {
    Q_OBJECT
public:
    tprocesscommissionfo(const tcommissiontables &side, QWidget *parent = nullptr);
    ~tprocesscommissionfo() override;

    tcommissionmodule &module() { return *module_; }
    void updatelang() override;
    void makereadonly(bool readonly) override;
    void beforeeditrecord(tqvdbbutton &bar) override;
    void recordbeforedelete(tqvdbbutton &bar) override;

    void btnprocess_onexecute();
    void btnpost_onexecute();
    void btnsavepayroll_onexecute();
    void btncancelpost_onexecute();
    void wexpression_onexecute();
    void wgroups_onexecute();
    void wcurrency_onchange();
    void convertcurrency();

    kit::DbLineEdit *wid = nullptr, *wtime1 = nullptr, *wtime2 = nullptr, *wref = nullptr, *wtime = nullptr,
                    *wgroups = nullptr;
    kit::DbDateEdit *wdate1 = nullptr, *wdate2 = nullptr, *wdate = nullptr;
    kit::DbLookupCombo *wdivision = nullptr, *wcurrency = nullptr, *wsalarytype = nullptr;
    kit::DbCheckBox *wposted = nullptr, *wproductdisc = nullptr, *wreturn = nullptr, *wsalesdisc = nullptr,
                    *wpaid = nullptr, *wproductpaid = nullptr, *wacceptpayment = nullptr, *wreceivable = nullptr,
                    *wacum = nullptr, *wonlynotlate = nullptr, *wonlypaidfull = nullptr;
    kit::DbMemo *wexpression = nullptr;
    // The rate of the period's currency and the company's default one,
    // shown for another currency than the company's; not stored.
    QLineEdit *wrateused = nullptr, *wratedefault = nullptr;
    QLabel *lblrateused = nullptr, *lblrateequal = nullptr;
    QToolButton *btngroups = nullptr, *btnexpression = nullptr;
    QPushButton *btnprocess = nullptr, *btnpost = nullptr, *btnsavepayroll = nullptr, *btncancel = nullptr;
    kit::DbGrid *wcustomvar = nullptr, *wgridperson = nullptr, *gridproduct1 = nullptr, *gridproduct2 = nullptr,
                *gridsalaries = nullptr;
    QTabWidget *ttabwidget1 = nullptr, *tabproducts = nullptr;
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
    QWidget *buildheader(QWidget *parent);
    void enablebuttons();
    void tell();
    void refreshall();
    const tcommissiontables &side_;
    std::unique_ptr<tcommissionmodule> module_;
    kit::LookupBuffer *lbdivision_ = nullptr, *lbcurrency_ = nullptr, *lbsalarytype_ = nullptr;
    std::vector<kit::DbCheckBox *> switches_;
};

// The two windows the menu opens.
class tprocesssalesmancommfo : public tprocesscommissionfo {
    Q_OBJECT
public:
    explicit tprocesssalesmancommfo(QWidget *parent = nullptr) : tprocesscommissionfo(salesmancommtables, parent) {}
};

class tprocessservicedoercommfo : public tprocesscommissionfo {
    Q_OBJECT
public:
    explicit tprocessservicedoercommfo(QWidget *parent = nullptr) : tprocesscommissionfo(servicedoercommtables, parent)
    {
    }
};
