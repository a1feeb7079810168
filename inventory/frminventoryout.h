#pragma once
// The stock issue window on the document frame: the header (division,
// departement, number, date, time, contra account, memo) and the grid of
// lines (product, serial, expiry, quantity, unit, memo) with their count
// and quantity. It binds its editors to the stock issue module's datasets
// and runs the module's rules from its handlers.
#include "dataentry/docframe.h"
#include "inventory/inventoryout.h"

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
class tkelvodatasource;
class tkelvolookupbuffers;
} // namespace kelvo
namespace rules {
class tkelvodatasources;
}

class tfrminventoryoutfo : public tdocframefo {
    Q_OBJECT
public:
    explicit tfrminventoryoutfo(QWidget *parent = nullptr);
    ~tfrminventoryoutfo() override;

    tinventoryoutmodule &module() { return *module_; }

    void updatelang() override;
    void makereadonly(bool readonly) override;

    void newrecord(tqvdbbutton &bar) override;
    void beforeeditrecord(tqvdbbutton &bar) override;
    void editrecord(tqvdbbutton &bar) override;
    void beforecancelrecord(tqvdbbutton &bar) override;
    void cancelrecord(tqvdbbutton &bar) override;
    void recordbeforedelete(tqvdbbutton &bar) override;
    void printrecord(tqvdbbutton &) override { printout(); }

    void waccountid_onexecute();
    void printout();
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

    void showtotals();

protected:
    tlisttexts listtexts() const override;
    void listopened() override;
    bool checkbeforesave() override;
    bool savedocument() override;
    QString saveerror() const override;
    void aftersave() override;
    void onclose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildheader();
    void buildlines();
    void buildpopup();
    void buildreport();
    void bindheader();
    void bindlines();
    void headerscrolled();
    void message(const QString &text);
    QStringList logfields() const;

    std::unique_ptr<tinventoryoutmodule> module_;
    kit::LookupBuffer *lbdivision_ = nullptr, *lbdepartement_ = nullptr;
    rules::tkelvodatasources *tkelvodatasources1 = nullptr;
    kelvo::tkelvolookupbuffers *tkelvolookupbuffers1 = nullptr;
    std::vector<std::unique_ptr<kelvo::tkelvodatasource>> sources_;
    bool scrolling_ = false;
    bool saving_ = false;
    bool lineshooked_ = false;
};
