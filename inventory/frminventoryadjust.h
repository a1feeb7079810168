#pragma once
// The stock adjustment window on the document frame: a stock count of one
// division, its lines entered one departement at a time, saved as a
// document and posted into stock and the journal with the post button. The
// figures, the save and the posting live in the adjustment module; the
// window binds its editors to the module's datasets and calls its rules.
#include "dataentry/docframe.h"
#include "inventory/engine/inventoryadjust.h"

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QToolButton;
namespace kit {
class DataSet;
class DbCheckBox;
class DbDateEdit;
class DbGrid;
class DbImage;
class DbLineEdit;
class DbLookupCombo;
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

class tfrminventoryadjustfo : public tdocframefo {
    Q_OBJECT
public:
    explicit tfrminventoryadjustfo(QWidget *parent = nullptr);
    ~tfrminventoryadjustfo() override;

    tinventoryadjustmodule &module() { return *module_; }

    void updatelang() override;
    void makereadonly(bool readonly) override;

    void btnpost_onexecute();
    void btnfill_onexecute();
    void btnprintform_onexecute();
    void btnprintresult_onexecute();
    void mnuinputqty_onexecute();

    // The point-of-sale posting counts a quantity it could not take out of
    // stock into the new document being entered here (a new one of
    // `division` when none is, dated `at` when that is given: a saved
    // document being edited ends its edit first); saving and posting stay
    // with the user. False when the departement is not one of the
    // document's division, or the edit of a saved one did not end. A line
    // of that product already there gets the quantity added, or with
    // `replace` in place of its count.
    bool feedmissing(const QString &division, const QString &departement, const QString &productid,
                     const QString &defunit, double qty, const QDateTime &at = {}, bool replace = false);
    // Set while the point-of-sale posting feeds a line: moving between
    // lines then looks no product up.
    bool fedbyposting = false;

    // Header.
    kit::DbLookupCombo *wdivision = nullptr;
    kit::DbLineEdit *wtransid = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    kit::DbLineEdit *wtime = nullptr;
    kit::DbLineEdit *wmemonew = nullptr, *wmemoedit = nullptr;
    kit::DbCheckBox *wposted = nullptr;
    kit::DbGrid *wdepartement = nullptr;
    QLineEdit *waccountid = nullptr, *waccountname = nullptr;
    QToolButton *btnaccount = nullptr;
    QComboBox *wproductgroup = nullptr;
    QPushButton *btnpost = nullptr, *btnfill = nullptr, *btnprintform = nullptr, *btnprintresult = nullptr;
    // The current line's product picture, below the button bar.
    kit::DbImage *wpicture = nullptr;
    // Lines.
    tqvdbbutton *tqvdbbutton1 = nullptr;
    kit::DbGrid *wgrid = nullptr;
    QLineEdit *wamtitem = nullptr, *wamtrecorded = nullptr, *wamtphysical = nullptr, *wamtin = nullptr,
              *wamtinvalue = nullptr, *wamtout = nullptr, *wamtoutvalue = nullptr;
    QMenu *tpopupmenu1 = nullptr;
    QAction *menuinputqty = nullptr;
    // Printing: the count sheet and the result.
    kelvo::TKelvo *TKelvo1 = nullptr;
    kelvo::TKelvo *TKelvo2 = nullptr;

    // The contra account typed: its name, or the not-found message.
    void waccountid_ondataentered();

protected:
    void showheader() override;
    void documentstarted() override;
    void editstarted() override;
    void cancelled() override;
    void documentdeleted() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    bool checkbeforesave() override;
    bool savedocument() override;
    QString saveerror() const override;
    void aftersave() override;

private:
    void build();
    QWidget *buildheader();
    void buildlines();
    void buildprint();
    void bindheader();
    void bindlines();

    std::unique_ptr<tinventoryadjustmodule> module_;
    kit::LookupBuffer *lbdivision_ = nullptr;
    bool posting_ = false;
    bool scrolling_ = false;
    bool followingdep_ = false;
};

// Opens the stock adjustment window through the main window (created once,
// then brought forward) and feeds it as tfrminventoryadjustfo::feedmissing
// does; the point-of-sale posting's way in.
bool feedinventoryadjust(const QString &division, const QString &departement, const QString &productid,
                         const QString &defunit, double qty, const QDateTime &at = {}, bool replace = false);
