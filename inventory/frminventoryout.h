#pragma once
// The stock issue window on the document frame: the header (division,
// departement, number, date, time, contra account, memo) and the grid of
// lines (product, serial, expiry, quantity, unit, memo) with their count
// and quantity. It binds its editors to the stock issue module's datasets
// and runs the module's rules from its handlers.
#include "dataentry/docframe.h"
#include "inventory/engine/inventoryout.h"

#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;
class texim;
namespace kit {
class DbDateEdit;
class DbGrid;
class DbImage;
class DbLineEdit;
class DbLookupCombo;
class LookupBuffer;
} // namespace kit
namespace kelvo {
class TKelvo;
}

class tfrminventoryoutfo : public tdocframefo {
    Q_OBJECT
public:
    explicit tfrminventoryoutfo(QWidget *parent = nullptr);
    ~tfrminventoryoutfo() override;

    tinventoryoutmodule &module() { return *module_; }

    void updatelang() override;
    void makereadonly(bool readonly) override;

    void waccountid_onexecute();
    void mnuinputqty_onexecute();
    void showexim();
    void checkbatchsn();

    kit::DbImage *wpicture = nullptr;
    kit::DbLookupCombo *wdivision = nullptr, *wdepartement = nullptr;
    kit::DbLineEdit *wtransid = nullptr, *wtime = nullptr, *wmemonew = nullptr, *waccountid = nullptr;
    QToolButton *btnaccount = nullptr;
    QLineEdit *waccountname = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    kit::DbGrid *wgrid = nullptr;
    QLineEdit *wamtitem = nullptr, *wsumqty = nullptr;
    QMenu *tpopupmenu1 = nullptr;
    QAction *batchsn = nullptr, *exim = nullptr, *menuinputqty = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;
    texim *texim1 = nullptr;

protected:
    void showheader() override;
    void documentstarted() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    bool checkbeforesave() override;
    bool savedocument() override;
    void aftersave() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildheader();
    void buildlines();
    void buildpopup();
    void bindheader();
    void bindlines();

    std::unique_ptr<tinventoryoutmodule> module_;
    kit::LookupBuffer *lbdivision_ = nullptr, *lbdepartement_ = nullptr;
    bool scrolling_ = false;
};
