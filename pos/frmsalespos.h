#pragma once
// tfrmsalesposfo: the cashier window. A mode row of the document family
// without a button bar (salesposmode) over the cashier's sales module: its
// own button row and menu run the commands of the options dialog with the
// user's keys (F1 new, F2 edit, F3 save, F4 cancel, F5 delete, F6 print,
// F7 find, F12 options, Escape close by default). One sale at a time: idle
// (no sale), a new sale, a saved sale shown, a saved sale being edited. The
// customer pole display shows the company, then each stage of the sale.
#include "dataentry/docframe.h"
#include "pos/engine/posheld.h"
#include "pos/engine/posidbox.h"
#include "pos/engine/posmode.h"

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QAction;
class QPushButton;
class QSplitter;
class tfrmfindsalesid2fo;
class tfrmoptionsposfo;
class tfrmproductposfo;
class tfrmothersposfo;
class tfrmtaxposfo;
class tfrmexpensesposfo;
class tfrmpaymentposfo;
class QDialog;
class tqvpoledisplay;
class tfrmpurchasehistorydlgfo;
class tfrmsaleshistorydlgfo;
class QGridLayout;
class tsalesprint;
class tfrmfinddocumentfo;
struct tsalesprintamounts;
namespace kelvo {
class TKelvo;
}
namespace kit {
class DataSet;
class DbDateEdit;
class DbGrid;
struct GridColumn;
class DbLineEdit;
class DbLookupCombo;
class DbImage;
class DbNumberEdit;
class LookupBuffer;
class SqlQuery;
} // namespace kit

enum class tposstate { idle, newsale, saved, editing };

class tfrmsalesposfo : public tdocframefo {
    Q_OBJECT
public:
    explicit tfrmsalesposfo(QWidget *parent = nullptr);
    ~tfrmsalesposfo() override;

    tsalesposmodule &module() { return *module_; }
    tposstate state() const;

    // The commands.
    void newrecord();
    void editrecord();
    void recordsave();
    void cancelrecord();
    void recorddelete();
    // The receipt ("transaction/SalesPOSA"), then the tax invoice offered
    // when the sale carries tax; a new sale follows with the automatic-new
    // option (pos/frmsalespos_receipt.cpp).
    void printsales();
    void printtax();
    // The sales printer of the receipt (TKelvo1) and the tax invoice
    // (TKelvo2); the receipt's printer, raw or not, with its cash drawer,
    // is kept in the window's state file.
    tsalesprint &printer() { return *printer_; }
    // The amounts the receipt reads, as the cashier's screen shows them.
    tsalesprintamounts receiptamounts();
    // Sales orders and delivery orders taken over (Ctrl+O, Ctrl+D; also
    // typed into the general data): the finder of the sale's division,
    // then the ids checked and copied into the sale in entry
    // (pos/frmsalespos_takeover.cpp).
    void showorder();
    void showdo();
    bool takeorders(const QString &ids, bool accumulated);
    bool takedeliveryorders(const QString &ids);
    // F11: the payment dialog over the sale's payment rows, then the
    // payment box with the rows' sum tendered and the change it gives.
    void showpayment();
    // The payment box taking the focus: the reward goods and points; new
    // reward goods are shown beside the lines with the focus on them.
    void paymentfocused();
    // The reward grid beside the line grid (pos/frmsalespos_rewards.cpp):
    // the goods the rules gave and those the cashier adds, changes
    // (product, place, serial, quantity, unit, price, tax, memo) or deletes
    // (Ctrl+Del) with grid input allowed; Down on the last line starts
    // another, Enter outside a cell goes back to the payment. Shown (half
    // the width) with the focus on its first column, collapsed at a new sale.
    void showrewards();
    void collapserewards();
    bool rewardsshown() const;
    void wgridreward_onexit();
    kit::DbGrid *wgridreward = nullptr;
    QSplitter *tsplitter4 = nullptr;
    void findtransid();
    void showoptions();
    // Shows the saved sale with that number; false when there is none.
    bool openrecord(const QString &number);
    // The cashier's day summary: today's payments of the user.
    void printdaysummary(bool direct);
    // The product input dialog, shown modally (F8); then the ID box again.
    void showinpproduct();
    // The general-data dialog (F9), and the expenses and extra-tax dialogs
    // of the additional menu.
    void showothers(QWidget *focus = nullptr);
    void showsub(QDialog *dialog);
    // The sale's points in the totals panel, typed with grid input allowed
    // while the sale is entered: points above 0 are the sale's; the general
    // data's total points follow what the box shows.
    void wsalespoint_ondataentered();
    void wsalespoint_onchange();
    // Enter in the ID box, the quantity box and the serial box.
    void identered();
    // Enter in the payment box: the amount tendered, the change, and with
    // the automatic save on, the save.
    void paymententered();
    // Held sales (slots 0 to 2): the new sale's lines parked, and taken
    // back into a new sale; both ask first.
    void holdsale(int slot);
    void recallsale(int slot);
    const theldsale &held(int slot) const { return held_[slot]; }
    void qtyentered();
    void snentered();
    tposidbox &idbox() { return *idbox_; }
    using tdocframefo::editrecord;
    using tdocframefo::newrecord;
    using tdocframefo::recordsave;
    using tdocframefo::cancelrecord;

    void makereadonly(bool readonly) override;
    void updatelang() override;
    // The buttons of the state shown.
    void updatebuttons();

    // The grid's line tools (pos/frmsalespos_lineactions.cpp): the stock of
    // the line's product, its purchase and sales price histories (a past
    // sales price taken into the line), one discount for all lines and the
    // line rounded to a total.
    void showinventorybalance();
    void showpurchasehistory();
    void showsalespricehistory();
    void showmassdisc();
    void showroundingprice();
    // true: the line editors are fixed as a locked sales order gave the
    // lines (the quantity box and the payment stay as they are); false:
    // back to the sale's own read-only rules.
    void makereadonlyproduct(bool readonly);
    // The mass discount's prompt (initial text "0"): false when cancelled.
    // Tests answer it.
    std::function<bool(QString &text)> askmassdisc;
    kit::DbLookupCombo *wunit2 = nullptr, *wdep1 = nullptr;
    kit::DbImage *wpicture = nullptr;
    QLineEdit *wdepname = nullptr;
    tfrmpurchasehistorydlgfo *frmpurchasehistorydlgfo = nullptr;
    tfrmsaleshistorydlgfo *frmsaleshistorydlgfo = nullptr;

    // The prompt for a typed number (without right "053018"): false when
    // cancelled. Tests answer it.
    std::function<bool(QString &number)> asknumber;
    // Where the day summary goes besides its printer (tests send it to a file).
    std::function<void(kelvo::TKelvo &)> daysummaryoutput;
    // empty: "report/salespayment" beside the program as the window closes,
    // "report/SalesPaymentsPOS" from the options' button
    QString daysummarytemplate;
    // The Yes/No questions of printing by text key (tests answer them).
    std::function<bool(const QString &key)> askprint;

    // header
    kit::DbLookupCombo *wdivision = nullptr;
    kit::DbLineEdit *wtransid = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    kit::DbLineEdit *wtime = nullptr;
    kit::DbLineEdit *wcurrency = nullptr;
    // the rate of use and the company currency's rate, with the company's
    // currency beside them: shown for a currency other than the company's
    kit::DbNumberEdit *wrateused = nullptr, *wratedefault = nullptr;
    QLabel *tdblabel1 = nullptr;
    QLineEdit *wcustomername = nullptr;
    // item panel
    QLineEdit *wid = nullptr;
    QLineEdit *wqty1 = nullptr;
    QLineEdit *wsn1 = nullptr;
    QLineEdit *wname = nullptr;
    // totals
    QLineEdit *wsalesnet = nullptr, *wpayment = nullptr, *wsurplus = nullptr;
    QLineEdit *wsalespoint = nullptr;
    // the sale's own discount, typed as a percent of the lines' gross less
    // their discounts or as an amount (each gives the other; fixed with
    // the discounts locked), and every discount of the sale together
    kit::DbNumberEdit *wpercentdisc2 = nullptr, *wvaluedisc2 = nullptr;
    QLineEdit *wamtalldisc = nullptr;
    kit::DbGrid *wgrid = nullptr;
    QPushButton *btnnew = nullptr, *btnedit = nullptr, *btnsave = nullptr, *btncancel = nullptr,
                *btndelete = nullptr, *btnprint = nullptr, *btnclose = nullptr;
    QMenuBar *wmenu = nullptr;
    QAction *mnufind = nullptr, *mnuoptions = nullptr;
    // Entries of the line, payment, held-sale and order commands, and the
    // grid's popup: each triggers the options dialog's action of its key.
    QAction *mnuinputproduct = nullptr, *mnugeneraldata = nullptr, *mnupayment = nullptr;
    QMenu *mnuadditional = nullptr, *mnupending = nullptr;
    QAction *mnupostingpos = nullptr, *mnuresavesales = nullptr; // the posting window and the re-save tool
    QAction *mnusalesexpenses = nullptr, *mnuothertax = nullptr, *mnuorder = nullptr, *mnudo = nullptr;
    QAction *savepending[3] = {}, *loadpending[3] = {};
    QMenu *tpopupmenu1 = nullptr;
    QAction *mnuinventorybalance = nullptr, *mnuroundprice = nullptr, *mnusalesprice = nullptr,
            *mnupurchaseprice = nullptr, *mnumassdisc = nullptr;
    QLabel *wstatus = nullptr;
    tqvpoledisplay *tqvpoledisplay1 = nullptr;
    tfrmoptionsposfo *frmoptionsposfo = nullptr;
    tfrmfindsalesid2fo *frmfindsalesid2fo = nullptr;
    tfrmproductposfo *frmproductposfo = nullptr;
    tfrmothersposfo *frmothersposfo = nullptr;
    tfrmtaxposfo *frmtaxposfo = nullptr;
    tfrmexpensesposfo *frmexpensesposfo = nullptr;
    tfrmpaymentposfo *frmpaymentposfo = nullptr;
    // The report of the day summary.
    kit::SqlQuery *sqlsalespayment = nullptr;
    kit::SqlQuery *sqlshipments = nullptr;

protected:
    void documentstarted() override;
    void editstarted() override;
    void cancelled() override;
    void aftersave() override;
    // The cashier's checks and the bill-to question before the save.
    // The register enters its line itself as it is scanned: nothing more
    // is posted before the save's question.
    bool preparesave() override;
    bool checkbeforesave() override;
    // "Save changes?" is asked only of a sale that passed the checks
    void recordbeforeconfirmsave(tqvdbbutton &bar) override;
    // F5 on a saved sale: the later documents that point at it (returns,
    // receivable payments, expenses) listed in an OK/Cancel question, the
    // delete asked again, the right to delete (own or another user's sale,
    // else a supervisor), then the sale removed with the rows of those
    // documents; each refusal leaves everything as it was.
    void recordbeforedelete(tqvdbbutton &bar) override;
    void documentdeleted() override;
    void showheader() override;
    void beforeeditrecord(tqvdbbutton &bar) override;
    void onclose() override;
    // asks while a slot holds a sale
    bool closequery(kit::ModalResult &result) override;
    // A resized till lays its lines over the whole width again: the reward
    // goods go back behind their splitter at the right edge.
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildreceipt();
    tsalesprint *printer_ = nullptr;
    bool taxasked_ = false; // the tax invoice was wanted in this print
    void buildtakeover();
    bool aftertakeover(int status);
    tfrmfinddocumentfo *orderfinder_ = nullptr, *dofinder_ = nullptr;
    void build();
    void bindcommands();
    void applyoptions();
    void companyscreen();
    void gotoidle();
    void hidecolumns();
    void divisionentered(const QString &division);
    bool typednumber();
    tidboxhost idboxhost();
    void itemoptions(tposidbox &box) const;
    void showitem(tposidbox &box, QLineEdit *id, QLineEdit *qty);
    // The sale's total, and the change of an amount shown as paid.
    void showsalesnet();
    void gofocus(tposfocus f);
    void poleline();
    QString shown(double value) const;
    // The amount the payment box holds: the one last put there while its
    // text still shows it, else what was typed there (throws when that is
    // no number). The box shows an amount in the money format.
    double paymenttyped() const;
    void showtendered(double value);
    std::optional<double> tendered_;
    std::unique_ptr<tsalesposmodule> module_;
    std::unique_ptr<tposidbox> idbox_;
    bool idrefused_ = false; // the box's last entry was refused with a message
    kit::LookupBuffer *lbdivision_ = nullptr;
    bool justsaved_ = false;
    bool editbykey_ = false;        // editrecord() is putting the sale into edit
    bool confirmeditasked_ = false; // the edit question was asked before the supervisor
    bool checkedbeforeconfirm_ = false; // the checks passed before the save's question
    theldsale held_[3];
    QString shownstatus_;
    QLabel *lblpercentdisc2_ = nullptr;
    QWidget *wrates_ = nullptr;
    void ratevisibility();
    QString defaultdivision_; // the division of the next new sale
    // line actions (pos/frmsalespos_lineactions.cpp)
    void buildpanelboxes(QWidget *item, QGridLayout *grid);
    void adjustlinecolumn(kit::GridColumn &g);
    void wirelineactions();
    void fillunits();
    void showpanelline();
    void makereadonlypanel(bool readonly);
    bool toolline();
    void poleproduct();
    void polepayment();
    kit::DataSet *sqlunits_ = nullptr;
    kit::LookupBuffer *lbunits_ = nullptr, *lbdepartement_ = nullptr;
    // the reward grid (pos/frmsalespos_rewards.cpp)
    QWidget *buildrewards(QWidget *parent);
    void bindrewardfields(kit::DataSet &ds);
    void fillrewardunits();
    void makereadonlyrewards(bool readonly);
    void titlerewards();
    void bindpoints();
    void showpoints();
    kit::DataSet *sqlunits2_ = nullptr;
    bool productlocked_ = false; // a locked sales order fixed the lines
    bool poleproduct_ = false;   // the entry showed its product on the pole display
    int polerow_ = -1;           // the line the quantity box just changed
};

// Registers the cashier window with the main window (class "tfrmsalesposfo").
void registerposforms();
