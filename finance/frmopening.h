#pragma once
// The opening-balance windows: opening stock (tfrminventorybalancefo) and
// the twins for opening receivables and payables (tfrmcustomerbalancefo,
// tfrmsupplierbalancefo, one class over the side's row). Each is a docked
// window over its module (finance/engine/opening): the header edits, the
// document's own buttons (New, Open, Synchron, Save, Cancel, Delete,
// Close), the grid of rows and below it a button bar that works on the
// rows only. The rules, the numbering and the saves are the module's; the
// window shows its refusals.
#include "app/childform.h"
#include "dataentry/dbbuttonhandler.h"
#include "finance/engine/opening/openingbalance.h"
#include "finance/engine/opening/openingstock.h"

#include <memory>
#include <vector>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class tqvdbbutton;
namespace kit {
class DbGrid;
class StatFile;
} // namespace kit
namespace kelvo {
class TKelvo;
class tkelvodatasource;
} // namespace kelvo

class tfrminventorybalancefo : public tdockform, public tdbbuttonhandler {
    Q_OBJECT
public:
    explicit tfrminventorybalancefo(QWidget *parent = nullptr);
    ~tfrminventorybalancefo() override;

    topeningstock &module() { return *module_; }
    void updatelang() override;
    void makereadonly(bool readonly);
    void getsummary();

    void btncreate_onexecute();
    void btnrefresh_onexecute();
    void btnsynchron_onexecute();
    void btnsave_onexecute();
    void btncancel_onexecute();
    void btndelete_onexecute();
    void wdivision_ondataentered();
    void waccountid_ondataentered();

    void newrecord(tqvdbbutton &bar) override;
    void closeform(tqvdbbutton &) override { tdockform::closeform(); }
    // The printout of the document, as the user's report rights allow.
    void printrecord(tqvdbbutton &) override;

    QDateTimeEdit *wdate = nullptr;
    QLineEdit *wtransid = nullptr, *waccountid = nullptr, *waccountname = nullptr;
    QComboBox *wdivision = nullptr, *wdepartement = nullptr, *wproductgroup = nullptr;
    QPushButton *btncreate = nullptr, *btnrefresh = nullptr, *btnsynchron = nullptr, *btnsave = nullptr,
                *btncancel = nullptr, *btndelete = nullptr, *btnclose = nullptr;
    kit::DbGrid *wgrid = nullptr;
    tqvdbbutton *wbuttonsdetail = nullptr;
    QLineEdit *wamtitem = nullptr, *wamtqty = nullptr, *wtotal = nullptr;
    kit::StatFile *tstatfile1 = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;

private:
    void buttons(bool create, bool open, bool synchron, bool save, bool cancel, bool remove);
    void header();
    void tell();
    std::unique_ptr<topeningstock> module_;
    std::vector<std::unique_ptr<kelvo::tkelvodatasource>> reportsources_;
};

class topeningbalanceframe : public tdockform, public tdbbuttonhandler {
    Q_OBJECT
public:
    topeningbalanceframe(const topeningside &side, QWidget *parent = nullptr);
    ~topeningbalanceframe() override;

    topeningbalance &module() { return *module_; }
    void updatelang() override;
    void makereadonly(bool readonly);
    void getsummary();

    void btncreate_onexecute();
    void btnrefresh_onexecute();
    void btnsynchron_onexecute();
    void btnsave_onexecute();
    void btncancel_onexecute();
    void btndelete_onexecute();
    void wcurrency_ondataentered();
    void waccountid_ondataentered();

    void closeform(tqvdbbutton &) override { tdockform::closeform(); }
    // The printout of the document, as the user's report rights allow.
    void printrecord(tqvdbbutton &) override;

    QDateTimeEdit *wdate = nullptr;
    QLineEdit *wtransid = nullptr, *waccountid = nullptr, *waccountname = nullptr, *wrateused = nullptr,
              *wratedefault = nullptr;
    QComboBox *wdivision = nullptr, *wcurrency = nullptr, *wgroup = nullptr;
    QPushButton *btncreate = nullptr, *btnrefresh = nullptr, *btnsynchron = nullptr, *btnsave = nullptr,
                *btncancel = nullptr, *btndelete = nullptr, *btnclose = nullptr;
    kit::DbGrid *wgrid = nullptr;
    tqvdbbutton *wbuttonsdetail = nullptr;
    QLineEdit *wamtitem = nullptr, *wtotal = nullptr;
    kit::StatFile *tstatfile1 = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;

private:
    void buttons(bool create, bool open, bool synchron, bool save, bool cancel, bool remove);
    void header();
    void tell();
    const topeningside &side_;
    std::unique_ptr<topeningbalance> module_;
    std::vector<std::unique_ptr<kelvo::tkelvodatasource>> reportsources_;
};

class tfrmcustomerbalancefo : public topeningbalanceframe {
    Q_OBJECT
public:
    explicit tfrmcustomerbalancefo(QWidget *parent = nullptr) : topeningbalanceframe(receivablesside, parent) {}
};

class tfrmsupplierbalancefo : public topeningbalanceframe {
    Q_OBJECT
public:
    explicit tfrmsupplierbalancefo(QWidget *parent = nullptr) : topeningbalanceframe(payablesside, parent) {}
};
