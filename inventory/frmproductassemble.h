#pragma once
// The product assembly window on the document frame: the header (division,
// departement, number, date, time, memo), the finished product with its
// quantity, unit and estimated unit cost, the selling-price check, and the
// grid of component lines. It binds its editors to the assembly module's
// datasets and runs the module's rules from its handlers; the stock, costs,
// numbers and postings live in the module.
#include "dataentry/docframe.h"
#include "inventory/engine/productassemble.h"

#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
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
class tkelvodatasource;
class tkelvolookupbuffers;
} // namespace kelvo
namespace rules {
class tkelvodatasources;
}

class tfrmproductassemblefo : public tdocframefo {
    Q_OBJECT
public:
    explicit tfrmproductassemblefo(QWidget *parent = nullptr);
    ~tfrmproductassemblefo() override;

    tproductassemblemodule &module() { return *module_; }

    void updatelang() override;
    void makereadonly(bool readonly) override;

    // Header and price box handlers.
    void wgroupid_ondataentered();
    void btncheck_onexecute();
    void btnupdate_onexecute();
    void mnuinputqty_onexecute();
    void exim_onexecute();
    void wgroupid_onexecute(); // the product finder for the finished product

    // The quantity of an auto-fill (the number-entry dialog); tests answer
    // it. False: cancelled.
    std::function<bool(double &qty)> askquantity;

    // The current component's picture below the button bar; collapsed when
    // the company shows no pictures.
    kit::DbImage *wpicture = nullptr;
    // Header.
    kit::DbLookupCombo *wdivision = nullptr, *wdepartement = nullptr;
    kit::DbLineEdit *wtransid = nullptr, *wtime = nullptr, *wmemonew = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    QGroupBox *tgroupbox1 = nullptr, *tgroupbox2 = nullptr;
    kit::DbLineEdit *wgroupid = nullptr, *wgroupsn = nullptr, *wgroupunit = nullptr;
    QToolButton *btngroupid = nullptr;
    QLineEdit *wgroupname = nullptr;
    kit::DbDateEdit *wgroupexpired = nullptr;
    kit::DbNumberEdit *wgroupqty = nullptr, *wcogs = nullptr;
    QPushButton *btncheck = nullptr, *btnupdate = nullptr;
    QLineEdit *wcurrprice = nullptr, *wassmprice = nullptr, *wdeltaprice = nullptr, *wpricechange = nullptr;
    // Lines and their totals.
    kit::DbGrid *wgrid = nullptr;
    QLineEdit *wamtitem = nullptr, *wsumqty = nullptr, *wsumcogs = nullptr;
    QMenu *tpopupmenu1 = nullptr;
    QAction *exim = nullptr, *menuinputqty = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;
    texim *texim1 = nullptr; // export and import of the lines

protected:
    void showheader() override;
    void documentstarted() override;
    void documentdeleted() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    bool checkbeforesave() override;
    bool savedocument() override;
    QString saveerror() const override;
    void aftersave() override;
    // Entering the line grid needs a finished quantity; the first line
    // starts by itself.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildheader();
    void buildlines();
    void buildpopup();
    void buildreport();
    void bindheader();
    void bindlines();
    QString money(double v) const;

    std::unique_ptr<tproductassemblemodule> module_;
    kit::LookupBuffer *lbdivision_ = nullptr, *lbdepartement_ = nullptr;
    bool scrolling_ = false;
    bool placing_ = false; // the saved document placed again: its lines stay
};
