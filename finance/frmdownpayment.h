#pragma once
// The customer and supplier down-payment windows, one class on the document
// frame from the side's row: the division and its number, the date, the
// currency and its rates, the party with its name, address and tax id, the
// memo, the payment type holding the money, the balance before, the amount
// in or out, and the balance after. The rules live in the module
// (finance/engine/payments/downpaymentdoc.h); the window binds its editors
// and tells what the module refuses.
#include "finance/engine/payments/downpaymentdoc.h"
#include "finance/partyframe.h"

#include <memory>

class QLineEdit;
namespace kit {
class DbLookupCombo;
class DbNumberEdit;
class LookupBuffer;
} // namespace kit

class tfrmdownpaymentfo : public tfrmpartyframefo {
    Q_OBJECT
public:
    explicit tfrmdownpaymentfo(const tdocmode &mode, QWidget *parent = nullptr);
    ~tfrmdownpaymentfo() override;

    tdownpaymentdocmodule &module() { return *module_; }
    void makereadonly(bool readonly) override;

    void calculate_currbalance();

    kit::DbLookupCombo *wpaymenttype = nullptr;
    kit::DbNumberEdit *wdebit = nullptr, *wcredit = nullptr;
    QLineEdit *wbalance = nullptr, *wcurbalance = nullptr;

protected:
    void showheader() override;
    void documentstarted() override;
    void editstarted() override;
    void cancelled() override;
    bool checkbeforesave() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    void afterprint(kelvo::TKelvo &report, bool printed) override;

    tdocentry choosedivision(const QString &division) override { return module_->choosedivision(division); }
    bool numberused(const QString &number) override;
    bool partyfound() const override { return module_->partyfound(); }
    QString defcurrency() const override { return module_->defcurrency(); }
    void partyentered() override { module_->enterparty(); }
    void showparty() override;

private:
    void build();
    std::unique_ptr<tdownpaymentdocmodule> module_;
    kit::LookupBuffer *lbpayment_ = nullptr;
};
