#pragma once
// The product disassembly window on the document frame: the header
// (division, departement, number, date, time, memo), the product taken
// apart with its serial, quantity, unit, unit cost and total, and the grid
// of component lines with their costs and sub-totals. It binds its editors
// to the disassembly module's datasets and runs the module's rules from its
// handlers; stock, costs, numbers and postings live in the module.
#include "dataentry/docframe.h"
#include "inventory/engine/productdisassemble.h"

#include <memory>

class QAction;
class QGroupBox;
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
class DbNumberEdit;
class LookupBuffer;
} // namespace kit
namespace kelvo {
class TKelvo;
}

class tfrmproductdisassemblefo : public tdocframefo {
    Q_OBJECT
public:
    explicit tfrmproductdisassemblefo(QWidget *parent = nullptr);
    ~tfrmproductdisassemblefo() override;

    tproductdisassemblemodule &module() { return *module_; }

    void updatelang() override;
    void makereadonly(bool readonly) override;

    void wgroupid_ondataentered();
    void wgroupid_onexecute();
    void mnuinputqty_onexecute();
    void exim_onexecute();

    kit::DbImage *wpicture = nullptr;
    kit::DbLookupCombo *wdivision = nullptr, *wdepartement = nullptr;
    kit::DbLineEdit *wtransid = nullptr, *wtime = nullptr, *wmemonew = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    QGroupBox *tgroupbox1 = nullptr;
    kit::DbLineEdit *wgroupid = nullptr, *wgroupsn = nullptr, *wgroupunit = nullptr;
    QToolButton *btngroupid = nullptr;
    QLineEdit *wgroupname = nullptr, *wtotal = nullptr;
    kit::DbDateEdit *wgroupexpired = nullptr;
    kit::DbNumberEdit *wgroupqty = nullptr, *wcogs = nullptr;
    kit::DbGrid *wgrid = nullptr;
    QLineEdit *wamtitem = nullptr, *wsumqty = nullptr, *wsumcogs = nullptr;
    QMenu *tpopupmenu1 = nullptr;
    QAction *exim = nullptr, *menuinputqty = nullptr;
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
    void tellresult();
    QString money(double v) const;

    std::unique_ptr<tproductdisassemblemodule> module_;
    kit::LookupBuffer *lbdivision_ = nullptr, *lbdepartement_ = nullptr;
    bool scrolling_ = false;
};
