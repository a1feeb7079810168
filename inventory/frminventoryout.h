#pragma once
// The stock issue window on the stock document frame: the header
// (division, departement, number, date, time, contra account, memo) and the
// grid of lines (product, serial, expiry, quantity, unit, memo) with their
// count and quantity. It binds its editors to the stock issue module's
// datasets and runs the module's rules from its handlers.
#include "inventory/engine/inventoryout.h"
#include "inventory/stockdocframe.h"

#include <memory>

class QAction;
class QLineEdit;
class QToolButton;

class tfrminventoryoutfo : public tstockdocframe {
    Q_OBJECT
public:
    explicit tfrminventoryoutfo(QWidget *parent = nullptr);
    ~tfrminventoryoutfo() override;

    tinventoryoutmodule &module() { return *module_; }

    void updatelang() override;
    void makereadonly(bool readonly) override;

    void waccountid_onexecute();
    void checkbatchsn();

    kit::DbLineEdit *waccountid = nullptr;
    QToolButton *btnaccount = nullptr;
    QLineEdit *waccountname = nullptr;
    QAction *batchsn = nullptr;

protected:
    void headershown() override;
    void documentstarted() override;
    bool checkbeforesave() override;
    QString refusaltext(const QString &refusal) const override;
    void bindheaderfields(kit::DataSet &header) override;
    void bindlinefields(kit::DataSet &lines) override;

private:
    QWidget *buildheader();

    std::unique_ptr<tinventoryoutmodule> module_;
};
