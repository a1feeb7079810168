#pragma once
// The delivery order window: goods handed over to a customer, usually what
// is left to deliver of a sales order. It is the sales document module
// opened on the delivery order's row over the document frame, which runs
// new, edit, cancel, save, delete, the list and the printout; the window
// binds its editors and its line grid to the module's datasets and calls
// the module's rules from its handlers: the sales order taken over, the
// lines checked against the stock, the printed mark after a printout.
#include "dataentry/docframe.h"
#include "sales/engine/salesdocmodule.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QToolButton;
namespace kit {
class DbDateEdit;
class DbLineEdit;
class DbLookupCombo;
class LookupBuffer;
} // namespace kit
class tfrmfinddocumentfo;

class tfrmpresalesfo : public tdocframefo {
    Q_OBJECT
public:
    explicit tfrmpresalesfo(QWidget *parent = nullptr);
    ~tfrmpresalesfo() override;

    tsalesdocmodule &module() { return *module_; }

    void updatelang() override;
    void makereadonly(bool readonly) override;

    // The order field's finder: the open sales orders; on OK the chosen
    // order is taken over.
    void worderid_onexecute();
    // F10 in the grid: the quantity keypad for the current line.
    void mnuinputqty_onexecute();

    // Header.
    kit::DbLookupCombo *wdivision = nullptr, *wcurrency = nullptr, *wshipment = nullptr;
    kit::DbLineEdit *wtransid = nullptr, *wtime = nullptr, *wcustomerid = nullptr, *wrateused = nullptr,
                    *wratedefault = nullptr, *worderid = nullptr, *wmemonew = nullptr, *wmemoedit = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    QToolButton *btncustomer = nullptr, *btnorderid = nullptr;
    QLineEdit *wcustomername = nullptr, *wcustomeraddress = nullptr, *wsntaxid = nullptr;
    QCheckBox *wbought = nullptr, *wprinted = nullptr;
    // Lines.
    kit::DbGrid *wgrid = nullptr;
    QLineEdit *wamtitem = nullptr, *wamtqty = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;

protected:
    tlisttexts listtexts() const override;
    void showheader() override;
    void documentstarted() override;
    void editstarted() override;
    void cancelled() override;
    bool checkbeforesave() override;
    // The sales module's own save (its question asked once per save).
    bool savedocument() override { return module_->save(); }
    QString saveerror() const override;
    void aftersave() override;
    void recordbeforedelete(tqvdbbutton &bar) override;
    // A delivery order a sales document took over is read only.
    void beforeeditrecord(tqvdbbutton &bar) override;
    bool beforeprint(kelvo::TKelvo &report) override;
    void afterprint(kelvo::TKelvo &report, bool printed) override;

private:
    QWidget *buildheader();
    void bindheader();
    void bindlines();
    void customerentered();
    void orderentered();
    void showrates();
    void showmarks();
    QString resulttext() const;

    std::unique_ptr<tsalesdocmodule> module_;
    tfrmfinddocumentfo *orderfinder_ = nullptr;
    kit::LookupBuffer *lbdivision_ = nullptr, *lbcurrency_ = nullptr, *lbshipment_ = nullptr;
    kit::SqlQuery *sqlshipments_ = nullptr;
    bool scrolling_ = false;
};
