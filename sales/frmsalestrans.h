#pragma once
// The sales document window: orders, invoices, consignment-sold input and
// quotes (one instance per kind, the kind fixed at creation) on the document
// frame. It binds its editors and grids to the document module's datasets
// and runs the module's rules from its handlers; the amounts, numbers and
// checks live in the module.
//
// Units of the one class: frmsalestrans.cpp (creation, layout, texts,
// read-only state, pages, keys, closing), frmsalestrans_header.cpp (the bar's
// handlers and the header fields), frmsalestrans_lines.cpp (the line grid,
// its cell rules and the totals).
#include "dataentry/docframe.h"
#include "sales/engine/salesdocmodule.h"

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
namespace kit {
class DataSet;
class DbCheckBox;
class DbDateEdit;
class DateEdit;
class DbGrid;
class DbImage;
class DbLineEdit;
class DbLookupCombo;
class DbNumberEdit;
class Field;
class LookupBuffer;
} // namespace kit
class tfrmpurchasehistorydlgfo;
class tfrmsaleshistorydlgfo;
class texim;
class tsalesprint;
class tfrmfinddocumentfo;
class tpaymentreffo;

class tfrmsalestransfo : public tdocframefo {
    Q_OBJECT
public:
    // The kind the menu handler chose ("salestransmode", "inputconsignsold").
    explicit tfrmsalestransfo(QWidget *parent = nullptr);
    explicit tfrmsalestransfo(const tsalesmode &mode, QWidget *parent = nullptr);
    ~tfrmsalestransfo() override;

    const tsalesmode &mode() const { return mode_; }
    tsalesdocmodule &module() { return *module_; }

    void updatelang() override;
    void makereadonly(bool readonly) override;
    void makereadonlyproduct(bool readonly);
    // Consignment-sold input: lines are started, appended and removed only
    // while the consignment the order field names has goods open (the
    // lines come from them); the cells of lines already there stay as the
    // window's state has them.
    void consignrows();
    // One document only (the rental window): the list holds that id.
    void setid(const QString &id);
    const QString &fixedsalesid() const { return fixedsalesid_; }
    void sethidden(bool hidden);

    // Button-bar protocol: the frame's, with the kind's cancel right, its
    // own printouts and the one document of the rental window.
    void beforecancelrecord(tqvdbbutton &bar) override;
    void printrecord(tqvdbbutton &bar) override;
    void openrecordset(tqvdbbutton &bar) override;
    void changelimit(tqvdbbutton &bar) override;

    // Pages and keys: Ctrl+1 .. Ctrl+7.
    void ttabwidget1_onactivepagechanged(int page);
    void taction_onexecute(int number);
    // The line grid's popup items.
    void mnuinputqty_onexecute();
    void roundprice_onexecute();
    void checkbatchsn(bool on);
    // The current line's product: its stock per location, the prices it was
    // sold to this customer at (one may be taken into the line), the prices
    // it was bought at, and the import of lines.
    void showinventorybalance();
    void showsalespricehistory();
    void showpurchasehistory();
    void eximdetail();

    // The parts other developers provide: the quantity keypad (F10), the
    // rounding-price dialog (Ctrl+F8), printing the document and its tax
    // invoice. Unset, the items do nothing.
    std::function<void(tfrmsalestransfo &)> showinputqty;
    std::function<void(tfrmsalestransfo &)> showroundprice;
    std::function<void(tfrmsalestransfo &)> printsales;
    std::function<void(tfrmsalestransfo &)> printtax;
    // Reward recomputation (Ctrl+2 on the rewards page, the recalc button).
    std::function<void(tfrmsalestransfo &)> calcreward;
    // The payment reference dialog of the current payment row (modal).
    std::function<void(tfrmsalestransfo &)> showpaymentref;

    // Header.
    kit::DbLookupCombo *wdivision = nullptr;
    kit::DbLineEdit *wtransid = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    kit::DbLineEdit *wtime = nullptr;
    kit::DbLineEdit *wcustomerid = nullptr;
    QToolButton *btncustomer = nullptr;
    QLineEdit *wcustomername = nullptr, *wcustomeraddress = nullptr;
    QLineEdit *wcreditlimit = nullptr, *wbalance = nullptr;
    QLabel *lblbalance = nullptr;
    QLineEdit *wsntaxid = nullptr; // the customer's tax id
    kit::DbLineEdit *wsalesmanid = nullptr;
    QToolButton *btnsalesman = nullptr;
    QLineEdit *wsalesmanname = nullptr, *wsalesmanaddress = nullptr;
    // The bill-to customer (on the terms page; for sales on terms only).
    QGroupBox *wbilltoframe = nullptr;
    kit::DbLineEdit *wbillto = nullptr;
    QToolButton *btnbillto = nullptr;
    QLineEdit *wbilltoname = nullptr, *wbilltoaddress = nullptr;
    kit::DbLookupCombo *wcurrency = nullptr;
    kit::DbNumberEdit *wrateused = nullptr, *wratedefault = nullptr;
    QLabel *lblrateused = nullptr, *lblratedefault = nullptr;
    kit::DbLineEdit *worderid = nullptr, *wdoid = nullptr, *wshipto = nullptr, *wmemo = nullptr;
    kit::DbLineEdit *wmemoedit = nullptr;
    kit::DbCheckBox *wprinted = nullptr, *wpaidinfull = nullptr, *wtaxprint = nullptr, *waccepted = nullptr,
                    *wtaxprinted = nullptr;
    kit::DbLineEdit *wtaxprintid = nullptr;

    // Lines and pages.
    kit::DbGrid *wgrid = nullptr;
    QTabWidget *ttabwidget1 = nullptr;
    kit::DbGrid *wgridreward = nullptr, *wgridexpenses = nullptr, *wgridtax = nullptr, *wgridpayments = nullptr;
    QComboBox *wterms = nullptr;
    QWidget *wframetop = nullptr; // the terms (for sales on terms only)
    kit::DbNumberEdit *wearlydiscdays = nullptr, *wearlydiscvalue = nullptr, *wduedays = nullptr;
    // The two dates the terms give, and the terms as a text.
    kit::DateEdit *wdate1 = nullptr, *wdate2 = nullptr;
    QLabel *wtopstring = nullptr;
    // The customer's picture (with the company's pictures switch on).
    kit::DbImage *wpicture = nullptr;
    kit::DbNumberEdit *wpercentdisc2 = nullptr, *wvaluedisc2 = nullptr;
    // Summary (read-only).
    QLineEdit *wamtitem = nullptr, *wamtbrutto = nullptr, *wamtdisc = nullptr, *wamtalldisc = nullptr,
              *wamttax = nullptr, *wextratax2 = nullptr, *wamtnetto = nullptr, *wamtexpenses = nullptr,
              *wsalesnet = nullptr, *wamtpayment = nullptr, *wreceivables = nullptr, *wcurbalance = nullptr;
    // Rewards and points, payments (frmsalestrans_rewards.cpp, frmsalestrans_payments.cpp).
    QLineEdit *wamtpointbefore = nullptr, *wsalespoint = nullptr, *wamtallpoint = nullptr;
    QPushButton *btnrecalc = nullptr;
    QLineEdit *wrealpayment = nullptr;
    tpaymentreffo *paymentref = nullptr;
    void showpoints();
    // Leaving a grid settles the row being entered: posted when it holds
    // what it needs, else dropped.
    void wgridpayments_onexit();
    void wgridexpenses_onexit();
    void wgridreward_onenter(); // and the reward product's picture shown
    void wgridtax_onexit();
    void wgridreward_onexit();
    void wgrid_onexit(); // and the rewards recomputed
    QMenu *tpopupmenu1 = nullptr;
    QAction *roundprice = nullptr, *inventorybalance = nullptr, *salesprice = nullptr, *purchaseprice = nullptr,
            *batchsn = nullptr, *exim = nullptr, *menuinputqty = nullptr;
    std::vector<QAction *> tactions; // taction1 .. taction7

    // The number the summary shows as a text (the edit audit row names it).
    QString salesnettext() const;
    // Printing the document and its tax invoice (made at the first print).
    tsalesprint &printer();

    // Taking earlier documents over (frmsalestrans_takeover.cpp): the
    // finders of the order and delivery-order fields, and what their OK
    // does with the chosen ids (`copy`: lines and payments too;
    // `accumulated`: less what earlier invoices took).
    void worderid_onexecute();
    void wdoid_onexecute();
    void takeoverdocuments(const QString &ids, bool copy, bool accumulated);
    void takeoverdeliveryorders(const QString &ids);
    // Deleting (frmsalestrans_delete.cpp).
    void recordbeforedelete(tqvdbbutton &bar) override;
    static QString linkedtransactiontext(const tlinkedtransactions &linked);

protected:
    void showheader() override;
    void documentstarted() override;
    void editstarted() override;
    bool preparesave() override;
    bool checkbeforesave() override;
    QString saveerror() const override;
    void aftersave() override;
    bool mayclosewhileediting() const override { return !mode_.chargesrent; }
    void onclose() override;
    // The line grid taking the focus while a document is entered starts its
    // first line.

private:
    // creation (frmsalestrans.cpp)
    void build();
    QWidget *buildheader();
    QWidget *buildpages();
    void buildpopup();
    void buildpicture();
    // header (frmsalestrans_header.cpp)
    void bindheader();
    void headerscrolled();
    void customerentered(bool byscroll);
    void salesmanentered();
    void billtoentered(bool byscroll);
    // The preset division kept (left, or at the save); false: refused and said.
    bool keeppresetdivision();
    void showterms(); // the terms' dates and text, and which frames are on
    void currencyentered();
    void ratesentered();
    void showcustomer();
    void ratevisibility();
    void message(const QString &text);
    void showmemoedit(bool on);
    // services of other units (frmsalestrans_print.cpp)
    void wireservices();
    // lines (frmsalestrans_lines.cpp)
    void buildlines();
    void bindlines();
    // Whether the keyboard is in the line grid's cell of `field`.
    bool cellfocused(const char *field) const;
    // Batch serial entry: the line posted and the next one started in the
    // serial column.
    void nextbatchline();
    // The units of the family of `product`'s row, into the drop-down list `units`.
    void fillunits(kit::DataSet *units, kit::SqlQuery *product);
    // the checks before a save (frmsalestrans_checks.cpp)
    bool saveaccepted();
    // take-over (frmsalestrans_takeover.cpp)
    void wiretakeover();
    void hooklinesummaries(); // (frmsalestrans_delete.cpp)
    void limitstock(); // the line's quantity within the stock, said when lowered
    void worderid_ondataentered();
    void wdoid_ondataentered();
    void aftertakeover(ttakeoverstatus status);
    tfrmfinddocumentfo *orderfinder_ = nullptr, *dofinder_ = nullptr, *consignfinder_ = nullptr;
    bool copymark_ = false, accumulated_ = false;
    // payments and expenses (frmsalestrans_payments.cpp)
    void bindpayments();
    // A rental payment taken over: its payments are entered whether the
    // rest of the document may be edited or not.
    void openrentalpayments();
    // the extra-tax rows (frmsalestrans_payments.cpp)
    void bindextratax();
    // rewards and points (frmsalestrans_rewards.cpp)
    void bindrewards();
    kit::DataSet *sqlunits2_ = nullptr; // the reward line's units
    // What the picture showed before the reward grid took it over.
    kit::DataSet *picturebefore_ = nullptr;
    bool rewardpicture_ = false;

    const tsalesmode &mode_;
    std::unique_ptr<tsalesdocmodule> module_;
    tsalesprint *printer_ = nullptr;
    // Made at creation when the user may see them.
    tfrmsaleshistorydlgfo *saleshistory_ = nullptr;
    tfrmpurchasehistorydlgfo *purchasehistory_ = nullptr;
    texim *texim1 = nullptr;
    kit::LookupBuffer *lbdivision_ = nullptr, *lbcurrency_ = nullptr;
    kit::DataSet *sqlunits_ = nullptr;
    QString fixedsalesid_;
    bool hidden_ = false;
    bool scrolling_ = false; // the header's scroll handler runs
    bool presetting_ = false; // a new document's preset customer is entered
    bool lineshooked_ = false;
};

// The kind the menu handler set ("salestransmode", "inputconsignsold")
// before the window is made.
const tsalesmode &chosensalesmode();
// What a sales document module needs of the program: the user and his
// rights, questions, the rule evaluators, formats, units and the
// company's switches (every sales document window's).
tsalescontext makesalescontext();
