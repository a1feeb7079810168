#pragma once
// The stock moving window: stock moves between locations (mode 0) and
// product sends (mode 1, the arrival written into a product-shipment file),
// one instance per mode, the mode fixed at creation, on the document frame.
// It binds its editors and grid to the move module's datasets and runs the
// module's rules from its handlers; the stock, numbers and checks live in
// the module.
#include "dataentry/docframe.h"
#include "inventory/engine/inventorymoving.h"

#include <functional>
#include <memory>

class QAction;
class QLabel;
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
class DataSet;
} // namespace kit
namespace kelvo {
class TKelvo;
class tkelvodatasource;
} // namespace kelvo
namespace rules {
class tkelvodatasources;
}

class tfrminventorymovingfo : public tdocframefo {
    Q_OBJECT
public:
    // The mode the menu handler chose ("inventorymovingmode").
    explicit tfrminventorymovingfo(QWidget *parent = nullptr);
    explicit tfrminventorymovingfo(int mode, QWidget *parent = nullptr);
    ~tfrminventorymovingfo() override;

    tinventorymovingmodule &module() { return *module_; }

    void updatelang() override;
    void makereadonly(bool readonly) override;

    // The send's file goes with a failed save.
    void recordsave(tqvdbbutton &bar) override;

    // The grid's popup items.
    void checkbatchsn(bool on);
    void showinventorybalance();
    // The send's file name; unset, the save dialog asks.
    std::function<QString()> choosefile;

    kit::DbLookupCombo *wdivision = nullptr, *wdepartement = nullptr, *wtodivision = nullptr,
                       *wtodepartement = nullptr;
    kit::DbLineEdit *wtransid = nullptr, *wtime = nullptr, *wmemonew = nullptr, *wmemoedit = nullptr,
                    *waccountid = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    QToolButton *btnaccount = nullptr;
    QLineEdit *waccountname = nullptr;
    // The current line's product picture, below the button bar.
    kit::DbImage *wpicture = nullptr;
    kit::DbGrid *wgrid = nullptr;
    QLineEdit *wamtitem = nullptr, *wsumqty = nullptr;
    QMenu *tpopupmenu1 = nullptr;
    QAction *exim = nullptr, *batchsn = nullptr, *inventorybal = nullptr, *menuinputqty = nullptr;

    // The footers as the window shows them.
    QString itemcounttext() const;
    QString qtytext() const;

protected:
    void showheader() override;
    void documentstarted() override;
    void editstarted() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    bool checkbeforesave() override;
    QString saveerror() const override;
    void aftersave() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildheader();
    void buildlines();
    void buildpopup();
    void bindheader();
    void bindlines();
    void accountentered();
    void findaccount(); // the account finder for the cross-entry account
    QString messagetext() const; // the module's last refusal as a text
    bool departementsdiffer();
    void focusfield(const QString &field);

    std::unique_ptr<tinventorymovingmodule> module_;
    kit::LookupBuffer *lbfromdivision_ = nullptr, *lbtodivision_ = nullptr, *lbfromdepartement_ = nullptr,
                      *lbtodepartement_ = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;
    texim *texim1 = nullptr;
    QString lastproductid_; // the product of the line last posted or gone to
    bool importing_ = false; // a delimited-text import of lines runs
    bool declined_ = false;  // the last product typed was declined as one already on a line
    bool entering_ = false;
    bool scrolling_ = false;
};
