#pragma once
// The product assembly window on the stock document frame: the header
// (division, departement, number, date, time, memo), the finished product
// with its quantity, unit and estimated unit cost, the selling-price check,
// and the grid of component lines. It binds its editors to the assembly
// module's datasets and runs the module's rules from its handlers; the
// stock, costs, numbers and postings live in the module.
#include "inventory/engine/productassemble.h"
#include "inventory/stockdocframe.h"

#include <functional>
#include <memory>

class QGroupBox;
class QLineEdit;
class QPushButton;

class tfrmproductassemblefo : public tproductgroupframe {
    Q_OBJECT
public:
    explicit tfrmproductassemblefo(QWidget *parent = nullptr);
    ~tfrmproductassemblefo() override;

    tproductassemblemodule &module() { return *module_; }

    void updatelang() override;
    void makereadonly(bool readonly) override;

    // Header and price box handlers.
    void wgroupid_ondataentered() override;
    void btncheck_onexecute();
    void btnupdate_onexecute();

    // The quantity of an auto-fill (the number-entry dialog); tests answer
    // it. False: cancelled.
    std::function<bool(double &qty)> askquantity;

    // The selling price.
    QGroupBox *tgroupbox2 = nullptr;
    QPushButton *btncheck = nullptr, *btnupdate = nullptr;
    QLineEdit *wcurrprice = nullptr, *wassmprice = nullptr, *wdeltaprice = nullptr, *wpricechange = nullptr;

protected:
    void headershown() override;
    void documentstarted() override;
    void documentdeleted() override;
    bool checkbeforesave() override;
    QString saveerror() const override;
    void bindheaderfields(kit::DataSet &header) override;
    void bindlinefields(kit::DataSet &lines) override;

private:
    QWidget *buildheader();
    QString money(double v) const;
    void clearprices();

    std::unique_ptr<tproductassemblemodule> module_;
};
