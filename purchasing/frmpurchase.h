#pragma once
// The purchase window: purchase orders (mode 0), purchase invoices (mode 1)
// and purchase returns (mode 2), one instance per mode, the mode fixed at
// creation. A return names the invoice it sends goods back from (taken over
// through the purchase finder or typed) or, switched off, none. It hands its
// purchase module to the document frame, which runs new, edit, save,
// cancel, delete and print; the window binds its editors and grids to the
// module's datasets and runs the module's rules from them. Own documents
// and other users' take rights of their own to edit and delete.
#include "purchasing/engine/purchasedocmodule.h"
#include "purchasing/purchaseframe.h"

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QAction;
class QMenu;
class texim;
class tfrmpurchasehistorydlgfo;
class tfrmfinddocumentfo;
class QToolButton;
namespace kit {
class DbCheckBox;
class DbDateEdit;
class DbGrid;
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

class tfrmpurchasefo : public tpurchaseframefo {
    Q_OBJECT
public:
    // The mode the menu handler chose ("purchasemode").
    explicit tfrmpurchasefo(QWidget *parent = nullptr);
    explicit tfrmpurchasefo(int mode, QWidget *parent = nullptr);
    ~tfrmpurchasefo() override;

    tpurchasedocmodule &module() { return *module_; }

    void updatelang() override;
    void makereadonly(bool readonly) override;

    // The totals as the window shows them.
    void getsummary() { showtotals(); }

    kit::DbLineEdit *wmemo = nullptr, *wmemoedit = nullptr, *worderid = nullptr, *wriid = nullptr,
                    *wvaluedisc2 = nullptr, *wpercentdisc2 = nullptr;
    // The finder buttons of the order and goods-receipt boxes and their
    // finders (made at first use).
    QToolButton *btnorderid = nullptr, *btnriid = nullptr;
    tfrmfinddocumentfo *orderfinder = nullptr, *receiptfinder = nullptr;
    void worderid_onexecute();
    void wriid_onexecute();
    QTabWidget *wpages = nullptr;
    QWidget *wtop = nullptr; // the terms page (purchases and orders)
    kit::DbGrid *wgrid = nullptr, *wgridreward = nullptr, *wgridtax = nullptr, *wgridexpenses = nullptr,
                *wgridpayments = nullptr;
    // The purchaser, the shipment, the payment terms, the supplier's credit
    // limit and what is owed to the supplier with this document.
    kit::DbLineEdit *wpurchaserid = nullptr, *wearlydiscvalue = nullptr, *wearlydiscdays = nullptr,
                    *wduedays = nullptr;
    QToolButton *btnpurchaser = nullptr;
    QLineEdit *wpurchasername = nullptr, *wtopstring = nullptr, *wcreditlimit = nullptr, *wcurbalance = nullptr;
    // The supplier's tax id and address, what was owed to the supplier
    // before this document, the purchaser's address (not on a return).
    QLineEdit *wsntaxid = nullptr, *wsupplieraddress = nullptr, *wbalance = nullptr, *wpurchaseraddress = nullptr;
    // The marks the save, the printing, the payments and a later document
    // set, shown only: bought (an order taken over; a return shows its
    // goods accepted instead), printed, paid in full; the date accepted.
    kit::DbCheckBox *wbought = nullptr, *waccepted = nullptr, *wprinted = nullptr, *wpaidinfull = nullptr;
    kit::DbDateEdit *wdateaccepted = nullptr;
    // F11 in the payment grid: the current payment takes what is left.
    void fillremainder();

    // Returns: the invoice returned against, its open balance, the switch.
    kit::DbLineEdit *wpurchaseidref = nullptr;
    QToolButton *btnpurchaseidref = nullptr;
    QLineEdit *winvoicebalance = nullptr;
    // The tax invoice number of a return: no column holds one, the box is
    // shown empty.
    QLineEdit *wtaxprintid = nullptr;
    QCheckBox *wperinvoice = nullptr;
    QLabel *wwarning = nullptr;
    // The purchase finder of the return's reference box (made at first use);
    // its auto-fill choice stays until it is shown again.
    tfrmfinddocumentfo *purchasefinder = nullptr;
    bool autofill = false;
    // The finder's protocol (tests answer it): true on OK with the id.
    std::function<bool(QString &id)> findpurchase;

    // The line tools: stock balance (Ctrl+F9), purchase price history
    // (Ctrl+F10, with the kind's right), product labels, the line import
    // (while entering),
    // the quantity keypad (F10); Ctrl+1 .. Ctrl+8 show the pages.
    QMenu *tpopupmenu1 = nullptr;
    QAction *inventorybalance = nullptr, *purchaseprice = nullptr, *printlabel = nullptr, *exim = nullptr,
            *menuinputqty = nullptr;
    // Serial numbers entered one after another (a purchase or order; kept
    // in the state file): each one posts its line and the next line waits
    // in the serial column, one more of the product before.
    QAction *batchsn = nullptr;
    void checkbatchsn(bool on);
    void nextbatchline();
    std::vector<QAction *> tactions;
    void showinventorybalance();
    void showpricehistory();
    // One label per goods line (a product on two lines gets two).
    void showproductlabel();
    QStringList labelproducts() const;
    void eximdetail();
    void mnuinputqty_onexecute();
    void taction_onexecute(int number);
    texim *texim1 = nullptr;
    // Set while the line import writes one row (its product then fills
    // the line as a typed one does); `fillingimport_` while that fill runs.
    bool importingrow_ = false, fillingimport_ = false;
    tfrmpurchasehistorydlgfo *purchasehistory = nullptr;
    // The payment reference dialog of the payment lines, and how it is shown
    // (modally; a test answers it in place).
    class tpurchasepaymentreffo *paymentref = nullptr;
    std::function<void(class tpurchasepaymentreffo &)> showpaymentref;

    QLineEdit *wamtbrutto = nullptr, *wamtdisc = nullptr, *wamttax = nullptr, *wamtnetto = nullptr,
              *wamtexpenses = nullptr, *wpurchasenet = nullptr, *wamtpayment = nullptr, *wpayable = nullptr;
    // the supplier points: earned (a return: given back), before and after
    QLineEdit *wpurchasepoint = nullptr, *wamtpointbefore = nullptr, *wamtallpoint = nullptr;
    // the reward goods' quantity, gross, tax and net
    QLineEdit *wamtrewarditem = nullptr, *wamtrewardbrutto = nullptr, *wamtrewardtax = nullptr,
              *wamtrewardnetto = nullptr;
    // The payment page: the grid, with the total to pay, the payments, the
    // payment discounts taken and the real payment (a return: what is
    // still to be paid back).
    QWidget *wpaytab = nullptr;
    QLineEdit *wpurchasenet2 = nullptr, *wamtpayment2 = nullptr, *wsurplus = nullptr, *wcashdisc = nullptr;

protected:
    // Editing a purchase whose goods were sold since asks first.
    void beforeeditrecord(tqvdbbutton &bar) override;
    // A purchase whose goods another document took is refused before the
    // delete right is looked at.
    void recordbeforedelete(tqvdbbutton &bar) override;
    void headershown() override;
    void bindheaderfields(kit::DataSet &header) override;
    void documentstarted() override;
    void editstarted() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    bool checkbeforesave() override;
    bool savedocument() override;
    QString saveerror() const override;
    void aftersave() override;

private:
    // " (%)" after the title of a column that holds a percent
    static QString percentsuffix(const QString &field);
    void build() override;
    void buildpopup();
    QWidget *buildheader();
    QWidget *buildtotals();
    QWidget *buildpaypage();
    void buildmarks(QWidget *header, class QGridLayout *grid);
    kit::DbGrid *makegrid(const char *name, kit::DataSet *ds, const char *const (*columns)[3], int count);
    void bindheader();
    void bindlines();
    void supplierentered() override;
    void showrates();
    void showbalance();
    void shownpurchaser(); // the purchaser's name and address
    void buildparty(QWidget *header, class QGridLayout *grid);
    void bindreturn(QWidget *header, class QGridLayout *grid);
    void showreturn();
    void lockreturnlines(bool locked);
    void takeover(const QString &invoice);
    // The purchase's and order's reward lines: product, unit, quantity,
    // price and tax typed.
    void bindrewards(kit::DataSet &ds);
    void pagechosen(int page);
    QWidget *pageleft_ = nullptr; // the page shown before the one chosen
    // The names the header's and lines' fields go by wherever the bar
    // lists them, given again each time their dataset opens.
    void fieldlabels(kit::DataSet &ds);
    bool rebuilding_ = false;
    void picksources(bool receipts);

    std::unique_ptr<tpurchasedocmodule> module_;
    kit::DataSet *sqlunits_ = nullptr;
    bool consumedwarned_ = false; // the edit goes on although its goods were sold
    bool askconsumed() const;
    double limit_ = 0, owed_ = 0; // of the supplier shown
    double pointsbefore_ = 0;     // the supplier's points before the document shown
    void pointsentered();
    QString sourcebefore_; // the take-over field's text before an entry
};
