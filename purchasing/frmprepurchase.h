#pragma once
// The requisition and goods-receipt window: purchase requisitions (mode 0)
// and goods receipts (mode 1), one instance per mode, the mode fixed at
// creation from the menu's "prepurchasemode". It hands its module to the
// document frame, which runs new, edit, save, cancel, delete and print;
// the window binds its editors and line grid to the module's datasets and
// runs the module's rules from them. A goods receipt takes a purchase
// order over through its order number.
#include "purchasing/engine/prepurchasedocmodule.h"
#include "purchasing/purchaseframe.h"

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class tfrmfinddocumentfo;
namespace kit {
class DbCheckBox;
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class LookupBuffer;
} // namespace kit

class tfrmprepurchasefo : public tpurchaseframefo {
    Q_OBJECT
public:
    explicit tfrmprepurchasefo(QWidget *parent = nullptr);
    explicit tfrmprepurchasefo(int mode, QWidget *parent = nullptr);
    ~tfrmprepurchasefo() override;

    tprepurchasedocmodule &module() { return *module_; }

    void updatelang() override;
    void makereadonly(bool readonly) override;
    void mnuinputqty_onexecute();

    kit::DbLineEdit *wmemonew = nullptr, *wmemoedit = nullptr, *worderid = nullptr;
    kit::DbCheckBox *wbought = nullptr, *wprinted = nullptr;
    // The order box's finder button and its finder (made at first use).
    QToolButton *btnorderid = nullptr;
    tfrmfinddocumentfo *orderfinder = nullptr;
    void worderid_onexecute();
    QLineEdit *wsupplieraddress = nullptr;
    kit::DbGrid *wgrid = nullptr;
    QLineEdit *wamtitem = nullptr, *wamtqty = nullptr;
    QAction *menuinputqty = nullptr;

protected:
    void headershown() override;
    void bindheaderfields(kit::DataSet &header) override;
    void documentstarted() override;
    void editstarted() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    bool checkbeforesave() override;
    QString saveerror() const override;
    void aftersave() override;

private:
    void build() override;
    QWidget *buildheader();
    void bindheader();
    void bindlines();
    void supplierentered() override;
    void showmemoedit(bool on);

    std::unique_ptr<tprepurchasedocmodule> module_;
    QString orderbefore_;
};
