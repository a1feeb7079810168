#pragma once
// The commission period windows of salesmen and of service doers: one
// window over the document frame and the commission module of its side.
// The header holds the period, its division, currency, groups, switches
// and custom variables; Calculate fills the people and product rows; the
// payroll page prepares the salary rows, saves them to payroll and takes
// the posting back.
#include "payroll/engine/commission.h"
#include "payroll/payperiodframe.h"

#include <list>
#include <memory>

class QPushButton;
class QTabWidget;
namespace kit {
class DbCheckBox;
class DbGrid;
} // namespace kit

class tprocesscommissionfo : public tpayperiodframefo {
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
    void btnpost_onexecute() override;
    void btnsavepayroll_onexecute() override;
    void btncancelpost_onexecute() override;
    void wexpression_onexecute() override;
    void wcurrency_onchange();
    void convertcurrency();
    // A product target typed: the current person's target takes the first
    // grid's target values when he has none.
    void wsumtargetvalue1_onchange();

    kit::DbCheckBox *wproductdisc = nullptr, *wreturn = nullptr, *wsalesdisc = nullptr, *wpaid = nullptr,
                    *wproductpaid = nullptr, *wacceptpayment = nullptr, *wreceivable = nullptr, *wacum = nullptr,
                    *wonlynotlate = nullptr, *wonlypaidfull = nullptr;
    QPushButton *btnprocess = nullptr;
    kit::DbGrid *wcustomvar = nullptr, *wgridperson = nullptr, *gridproduct1 = nullptr, *gridproduct2 = nullptr;
    QTabWidget *ttabwidget1 = nullptr, *tabproducts = nullptr;

protected:
    void showheader() override;
    void documentstarted() override;
    void editstarted() override;
    void cancelled() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    void enablebuttons() override;

private:
    void build();
    QWidget *buildheader(QWidget *parent);
    void refreshall();
    const tcommissiontables &side_;
    std::unique_ptr<tcommissionmodule> module_;
    std::vector<kit::DbCheckBox *> switches_;
    std::list<QByteArray> footernames_; // the product footers' box names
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
