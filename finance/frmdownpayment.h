#pragma once
// The customer and supplier down-payment windows, one class on the document
// frame from the side's row: the division and its number, the date, the
// currency and its rates, the party with its name, address and tax id, the
// memo, the payment type holding the money, the balance before, the amount
// in or out, and the balance after. The rules live in the module
// (finance/engine/payments/downpaymentdoc.h); the window binds its editors
// and tells what the module refuses.
#include "dataentry/docframe.h"
#include "finance/engine/payments/downpaymentdoc.h"

#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;
namespace kit {
class DbDateEdit;
class DbLineEdit;
class DbLookupCombo;
class DbNumberEdit;
class LookupBuffer;
} // namespace kit

class tfrmdownpaymentfo : public tdocframefo {
    Q_OBJECT
public:
    explicit tfrmdownpaymentfo(const tdocmode &mode, QWidget *parent = nullptr);
    ~tfrmdownpaymentfo() override;

    tdownpaymentdocmodule &module() { return *module_; }
    void makereadonly(bool readonly) override;
    void updatelang() override;

    void wpartyid_onexecute();
    void wpartyid_ondataentered();
    void calculate_currbalance();

    kit::DbLookupCombo *wdivision = nullptr, *wcurrency = nullptr, *wpaymenttype = nullptr;
    kit::DbLineEdit *wtransid = nullptr, *wpartyid = nullptr, *wmemocreate = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    kit::DbNumberEdit *wrateused = nullptr, *wratedefault = nullptr, *wdebit = nullptr, *wcredit = nullptr;
    QLineEdit *wpartyname = nullptr, *wpartyaddress = nullptr, *wsntaxid = nullptr, *wbalance = nullptr,
              *wcurbalance = nullptr;
    QToolButton *btnparty = nullptr;
    QLabel *tlabel3 = nullptr, *tdblabel1 = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;

protected:
    void showheader() override;
    void documentstarted() override;
    void editstarted() override;
    void cancelled() override;
    bool checkbeforesave() override;
    void aftersave() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    void afterprint(kelvo::TKelvo &report, bool printed) override;

private:
    void build();
    void showparty();
    void showrates();
    QString money(double v) const;
    std::unique_ptr<tdownpaymentdocmodule> module_;
    kit::LookupBuffer *lbdivision_ = nullptr, *lbcurrency_ = nullptr, *lbpayment_ = nullptr;
    std::vector<std::pair<QWidget *, const char *>> titles_;
};
