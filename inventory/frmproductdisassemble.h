#pragma once
// The product disassembly window on the stock document frame: the header
// (division, departement, number, date, time, memo), the product taken
// apart with its serial, quantity, unit, unit cost and total, and the grid
// of component lines with their costs and sub-totals. It binds its editors
// to the disassembly module's datasets and runs the module's rules from its
// handlers; stock, costs, numbers and postings live in the module.
#include "inventory/engine/productdisassemble.h"
#include "inventory/stockdocframe.h"

#include <memory>

class QLineEdit;

class tfrmproductdisassemblefo : public tproductgroupframe {
    Q_OBJECT
public:
    explicit tfrmproductdisassemblefo(QWidget *parent = nullptr);
    ~tfrmproductdisassemblefo() override;

    tproductdisassemblemodule &module() { return *module_; }

    void updatelang() override;

    void wgroupid_ondataentered() override;

    QLineEdit *wtotal = nullptr;

protected:
    void headershown() override;
    void documentstarted() override;
    bool checkbeforesave() override;
    void bindheaderfields(kit::DataSet &header) override;
    void bindlinefields(kit::DataSet &lines) override;
    void telllinerefusal() override { tellresult(); }

private:
    QWidget *buildheader();
    void tellresult();
    QString money(double v) const;

    std::unique_ptr<tproductdisassemblemodule> module_;
};
