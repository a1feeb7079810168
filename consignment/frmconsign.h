#pragma once
// The consignment windows on the document frame: the consignment purchase,
// its return and its payment; the consignment sale and its return. Each is
// a row of consignment/consignmodes.cpp: its mode, its header editors, its
// line columns and the handlers that run its module's rules; the window
// binds the editors to the module's datasets and shows its refusals.
#include "consignment/consignmodes.h"
#include "dataentry/docframe.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;
class texim;
class tfrmfinddocumentfo;
enum class tdocfind;
namespace kit {
class DbGrid;
class DbImage;
class LookupBuffer;
} // namespace kit
namespace kelvo {
class TKelvo;
}

class tfrmconsignfo;

// One editor of a header: its object name, its column (empty: none), its
// label, its kind and the right that locks it.
struct tconsignfield {
    enum tkind { text, number, date, check, division, currency, paymenttype, readonly };
    const char *name;
    const char *field;
    const char *labelkey;
    tkind kind = text;
    const char *lockright = nullptr;
};

struct tconsignwindow {
    const tdocmode *mode;
    std::vector<tconsignfield> header;
    std::vector<tdoclinecolumn> lines; // none: a window without lines
    // The header's and lines' handlers of the window's module.
    std::function<void(tfrmconsignfo &)> bind;
    // The line total shown under the header (the open balance of a return
    // and a payment); nullptr for none.
    std::function<QString(tfrmconsignfo &)> balance;
};

const std::vector<const tconsignwindow *> &consignwindows();

class tfrmconsignfo : public tdocframefo {
    Q_OBJECT
public:
    explicit tfrmconsignfo(const tconsignwindow &row, QWidget *parent = nullptr);
    ~tfrmconsignfo() override;

    const tconsignwindow &row() const { return row_; }
    tdocmodule &module() { return *module_; }
    template <class M> M &modulekind() { return dynamic_cast<M &>(*module_); }
    // A refusal of the module told the user.
    void tellresult();

    QWidget *editor(const char *name) const;
    kit::DbGrid *wgrid = nullptr;
    QLineEdit *winvoicebalance = nullptr;
    QLineEdit *wsuppliername = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;
    void refreshlists();
    void showbalance();

    // The finder buttons beside the supplier, the purchase and the
    // consignment sale (nullptr where the window has no such box).
    QToolButton *btnsupplier = nullptr;
    QToolButton *btnpurchaseidref = nullptr;
    QToolButton *btnsalesidref = nullptr;
    // The supplier finder; the supplier's id entered on OK.
    void findsupplier();
    // The finder of the supplier's open consignment purchases; the number
    // entered on OK (a return takes the lines as the finder's fill choice
    // says).
    void findpurchase();
    tfrmfinddocumentfo *purchasefinder = nullptr;
    // The finder of the customer's open consignment sales; the number
    // entered on OK, the lines filled as the finder's choice says.
    void findsale();
    tfrmfinddocumentfo *salefinder = nullptr;
    // Whether entering the purchase or the sale of a return fills its
    // lines. A purchase typed fills them; through the finder, as its choice
    // says. A sale, typed or found, as the sale finder's choice said at its
    // last OK: none until the finder was confirmed with it on, so that a
    // return of a few pieces starts from an empty grid.
    bool autofill = true;

    // The lines' menu: the quantity keypad (purchase and return); the
    // purchase also has delimited import and export, labels and serials
    // entered one after another.
    QMenu *tpopupmenu1 = nullptr;
    QAction *menuinputqty = nullptr, *exim = nullptr, *printlabel = nullptr, *batchsn = nullptr;
    texim *texim1 = nullptr;
    void mnuinputqty_onexecute();
    void eximdetail();
    // The products of the lines in order, one per line, for the labels.
    QStringList labelproducts() const;
    void showproductlabel();
    void checkbatchsn(bool on);
    // A serial entered into a line (batch entry posts it and opens the next).
    void serialentered(const QString &sn);
    bool importing() const { return importing_; }

    // The supplier's picture, and the current product's while the grid
    // has the focus (nullptr with pictures off).
    kit::DbImage *wpicture = nullptr;
    // A payment type settled at once takes reference, due date and sent
    // mark out of the user's hands.
    void showpaymenttype();

    void makereadonly(bool readonly) override;
    // A sales return starts, appends and removes lines only while the sale
    // it is made against has goods open: none before the sale is entered.
    void returnrows();
    void updatelang() override;

protected:
    void showheader() override;
    void documentstarted() override;
    void editstarted() override;
    bool checkbeforesave() override;
    void aftersave() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    void afterprint(kelvo::TKelvo &report, bool printed) override;
    void beforeeditrecord(tqvdbbutton &bar) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A reference box's document finder (made on first use) given the
    // header's party and division; on OK true, `id` the document chosen
    // and the focus back in the box.
    bool pickreference(tfrmfinddocumentfo *&finder, tdocfind kind, const char *field, QString &id);
    void buildpopup();
    void buildexim();
    const tconsignwindow &row_;
    std::unique_ptr<tdocmodule> module_;
    std::map<QString, QWidget *> editors_;
    std::vector<kit::LookupBuffer *> buffers_;
    kit::SqlQuery *count_ = nullptr;
    bool scrolling_ = false;
    bool importing_ = false;
};
