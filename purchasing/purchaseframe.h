#pragma once
// What the purchase windows share over the document frame: the header's
// common editors (division, currency, shipment, number, date and time, the
// supplier with its finder button and name, the two rates) and the rules
// bound to them (the division draws the number and gives it back, a number
// another document bears is refused, the supplier and the rates entered),
// the product column's rules of the goods lines, the take-over box whose
// Return opens its finder, the header followed as the list moves, the
// message of a refusal and the printed mark. Each window keeps its own
// editors, grids, totals, focus and checks.
#include "dataentry/docframe.h"
#include "purchasing/engine/purchaseheader.h"

#include <functional>
#include <vector>

class QGridLayout;
class tfrmfindmasterfo;
class QLineEdit;
class QToolButton;
namespace kit {
class DataSet;
class DbDateEdit;
class DbLineEdit;
class DbLookupCombo;
class Field;
class LookupBuffer;
} // namespace kit

// The goods columns of a purchase document's lines, from the departement
// to the unit; each window adds its own after them.
std::vector<tdoclinecolumn> purchasegoodscolumns();

class tpurchaseframefo : public tdocframefo {
    Q_OBJECT
public:
    explicit tpurchaseframefo(QWidget *parent = nullptr);
    ~tpurchaseframefo() override;

    kit::DbLookupCombo *wdivision = nullptr, *wcurrency = nullptr, *wshipment = nullptr;
    kit::DbLineEdit *wtransid = nullptr, *wtime = nullptr, *wsupplierid = nullptr, *wratedefault = nullptr,
                    *wrateused = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    QToolButton *btnsupplier = nullptr;
    QLineEdit *wsuppliername = nullptr;

protected:
    // The window's module made, from its constructor: the frame takes it,
    // the window builds its parts (build()), and with a connection the
    // choice lists and the list open.
    void startwindow(tpurchaseheadermodule &module);
    virtual void build() = 0;
    // The supplier shown, with what the window shows of it.
    virtual void supplierentered() = 0;
    // What the window shows of another document beside its supplier.
    virtual void headershown() {}
    // The header's fields a window binds rules of its own to, once the
    // header is open.
    virtual void bindheaderfields(kit::DataSet &) {}

    // The header's common editors on `parent`: the division and currency
    // lists; the shipment list bound to `field` (none for an empty one);
    // the number, date, time, the supplier box (returned) and the rates.
    void buildlookups(QWidget *parent);
    void buildshipment(QWidget *parent, const QString &field);
    QWidget *buildsupplier(QWidget *parent);
    // The editor of a party of the header (`what`: "supplier" makes
    // wsupplierid bound to `field`, its finder button btnsupplier and its
    // name box wsuppliername) in one box on `parent`; the button picks from
    // `finder` into the field as if typed, while the header is entered.
    QWidget *partybox(QWidget *parent, const char *what, const char *field, const QString &lockright,
                      tfrmfindmasterfo *(*finder)(), kit::DbLineEdit *&editor, QToolButton *&button,
                      QLineEdit *&name);
    // A labelled editor in the header's grid.
    void place(QGridLayout *grid, int row, int col, const char *labelname, const char *key, QWidget *editor,
               int span = 1);
    kit::DbLineEdit *lineeditor(QWidget *parent, const char *name, const char *field, const QString &lockright = {});

    // The header's common rules: the division list's number given back
    // before it opens, the list's moves followed, and
    // the division, number, supplier and rates entered.
    void bindcommonheader();
    // Return in the empty take-over box `box` opens its finder (`open`).
    void returnopensfinder(kit::DbLineEdit *box, const std::function<void()> &open);
    // The product column of a goods line: its code checked as typed, then
    // entered (`entered` follows it).
    void bindproduct(kit::DataSet &lines, const std::function<void()> &entered = {});
    // The supplier's row for the header's supplier and its name; whether
    // there is one.
    bool showsupplier();

    void showheader() override;
    void afterprint(kelvo::TKelvo &report, bool printed) override;
    // A printed document is printed again with the reprint right or a
    // supervisor's approval.
    bool mayprint();
    // The message of the module's last refusal.
    QString messagetext() const;

    // What the module needs of the program; its questions ask for a
    // confirmation.
    static tdoccontext purchasecontext();
    // The shared display format of real numbers.
    static QString realformat();
    // A header or line field's text (empty without a row).
    static QString text(kit::DataSet *ds, const char *field);

    tpurchaseheadermodule *pmodule_ = nullptr;
    kit::LookupBuffer *lbdivision_ = nullptr, *lbcurrency_ = nullptr, *lbshipment_ = nullptr;
    bool scrolling_ = false;
    bool entering_ = false;
    bool duplicaterefused_ = false; // the code just cleared on No to the question
};
