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
class QGridLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class tqvdbbutton;
namespace kit {
class DataSet;
class DateEdit;
class DbGrid;
struct GridColumn;
class StatFile;
} // namespace kit
namespace kelvo {
class TKelvo;
class tkelvodatasource;
} // namespace kelvo

// What the opening windows share: the date, number, division and capital
// account of the header, the document's buttons, the grid of rows with its
// totals and the button bar below it, the save, cancel and delete of the
// document and the texts.
class topeningframe : public tdockform, public tdbbuttonhandler {
    Q_OBJECT
public:
    ~topeningframe() override;

    virtual void makereadonly(bool readonly) = 0;
    virtual void getsummary() = 0;

    virtual void btncreate_onexecute() = 0;
    virtual void btnrefresh_onexecute() = 0;
    virtual void btnsynchron_onexecute() = 0;
    void btnsave_onexecute();
    void btncancel_onexecute();
    void btndelete_onexecute();
    void waccountid_ondataentered();

    void closeform(tqvdbbutton &) override { tdockform::closeform(); }

    // The document's day (its time of day stays the module's).
    kit::DateEdit *wdate = nullptr;
    QLineEdit *wtransid = nullptr, *waccountid = nullptr, *waccountname = nullptr;
    QComboBox *wdivision = nullptr;
    QPushButton *btncreate = nullptr, *btnrefresh = nullptr, *btnsynchron = nullptr, *btnsave = nullptr,
                *btncancel = nullptr, *btndelete = nullptr, *btnclose = nullptr;
    kit::DbGrid *wgrid = nullptr;
    tqvdbbutton *wbuttonsdetail = nullptr;
    QLineEdit *wamtitem = nullptr, *wtotal = nullptr;
    kit::StatFile *tstatfile1 = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;

protected:
    explicit topeningframe(QWidget *parent = nullptr);

    // The header's editors, each made where the window's Tab order wants it.
    void makedate();
    void maketransid();
    QComboBox *makelist(const char *name);
    void makeaccount();
    // A label of the header, and the capital account at its place.
    void headerlabel(QGridLayout *head, const char *name, int row, int column);
    // A label and its editor right of it.
    void headerrow(QGridLayout *head, const char *name, QWidget *editor, int row, int column);
    void placeaccount(QGridLayout *head);
    // The document's buttons in a row below the header, bound to the steps.
    void buildbuttons(QVBoxLayout *top);
    // The grid of `rows` over `columns` (the columns `readonly` never typed
    // into), summed after each post and delete.
    void buildgrid(QVBoxLayout *top, kit::DataSet *rows, std::vector<kit::GridColumn> columns,
                   std::initializer_list<int> readonly);
    // The totals below the grid (the item count, the box `middle` when
    // named, which it returns, and the total) and the bar over the rows.
    QLineEdit *buildfoot(QVBoxLayout *top, kit::DataSet *rows, const char *middle = nullptr);
    // The window's last steps: the state file of `unit`, the printout over
    // `sets`, the texts and the size.
    void finish(const QString &unit, const std::vector<std::pair<const char *, kit::DataSet *>> &sets, int width);
    void printas(const QString &templatename);
    // The texts of the header's labels and of the buttons; `synckey` the
    // Synchron button's.
    void settexts(const std::vector<std::pair<const char *, const char *>> &labels, const char *synckey);

    void buttons(bool create, bool open, bool synchron, bool save, bool cancel, bool remove);
    // The item count and the total below the grid.
    void showsummary(int items, double total);
    void tell();
    // What each window's module does its own way.
    virtual const tdocresult &result() const = 0;
    virtual void header() = 0;
    // The day typed into the header, taken by the module at once.
    virtual void dateentered() = 0;
    virtual bool savebalance() = 0;
    virtual void cancelbalance() = 0;
    virtual bool removebalance() = 0;

private:
    std::vector<std::unique_ptr<kelvo::tkelvodatasource>> reportsources_;
};

class tfrminventorybalancefo : public topeningframe {
    Q_OBJECT
public:
    explicit tfrminventorybalancefo(QWidget *parent = nullptr);
    ~tfrminventorybalancefo() override;

    topeningstock &module() { return *module_; }
    void updatelang() override;
    void makereadonly(bool readonly) override;
    void getsummary() override;

    void btncreate_onexecute() override;
    void btnrefresh_onexecute() override;
    void btnsynchron_onexecute() override;
    void wdivision_ondataentered();

    void newrecord(tqvdbbutton &bar) override;
    // The printout of the document, as the user's report rights allow.
    void printrecord(tqvdbbutton &) override;

    QComboBox *wdepartement = nullptr, *wproductgroup = nullptr;
    QLineEdit *wamtqty = nullptr;

protected:
    const tdocresult &result() const override { return module_->result(); }
    void header() override;
    void dateentered() override;
    bool savebalance() override;
    void cancelbalance() override;
    bool removebalance() override;

private:
    std::unique_ptr<topeningstock> module_;
};

class topeningbalanceframe : public topeningframe {
    Q_OBJECT
public:
    topeningbalanceframe(const topeningside &side, QWidget *parent = nullptr);
    ~topeningbalanceframe() override;

    topeningbalance &module() { return *module_; }
    void updatelang() override;
    void makereadonly(bool readonly) override;
    void getsummary() override;

    void btncreate_onexecute() override;
    void btnrefresh_onexecute() override;
    void btnsynchron_onexecute() override;
    void wcurrency_ondataentered();

    // The printout of the document, as the user's report rights allow.
    void printrecord(tqvdbbutton &) override;

    QLineEdit *wrateused = nullptr, *wratedefault = nullptr;
    QComboBox *wcurrency = nullptr, *wgroup = nullptr;

protected:
    const tdocresult &result() const override { return module_->result(); }
    void header() override;
    void dateentered() override;
    bool savebalance() override;
    void cancelbalance() override;
    bool removebalance() override;

private:
    // The document's number, date, division, currency and rates as the module has them.
    void showbalance();
    const topeningside &side_;
    std::unique_ptr<topeningbalance> module_;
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
