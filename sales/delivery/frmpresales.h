#pragma once
// The delivery order window: goods handed over to a customer, usually what
// is left to deliver of a sales order. It is the sales document module
// opened on the delivery order's row over the document frame, which runs
// new, edit, cancel, save, delete, the list and the printout; the window
// binds its editors and its line grid to the module's datasets and calls
// the module's rules from its handlers: the sales order taken over, the
// lines checked against the stock, the printed mark after a printout.
#include "sales/salesdocframe.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QToolButton;
namespace kit {
class DbLineEdit;
} // namespace kit
class tfrmfinddocumentfo;

class tfrmpresalesfo : public tsalesdocframefo {
    Q_OBJECT
public:
    explicit tfrmpresalesfo(QWidget *parent = nullptr);
    ~tfrmpresalesfo() override;

    void updatelang() override;
    void makereadonly(bool readonly) override;

    // The order field's finder: the open sales orders; on OK the chosen
    // order is taken over.
    void worderid_onexecute();
    // F10 in the grid: the quantity keypad for the current line.
    void mnuinputqty_onexecute();

    // Header (beside the shared one).
    kit::DbLineEdit *worderid = nullptr;
    QToolButton *btnorderid = nullptr;
    QLineEdit *wsntaxid = nullptr;
    QCheckBox *wbought = nullptr, *wprinted = nullptr;
    // Lines.
    QLineEdit *wamtqty = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;

protected:
    void showheader() override;
    void documentstarted() override;
    void editstarted() override;
    void cancelled() override;
    bool preparesave() override;
    bool checkbeforesave() override;
    // The sales module's own save (its question asked once per save).
    bool savedocument() override { return module_->save(); }
    QString saveerror() const override;
    void aftersave() override;
    // A delivery order a sales document took over is read only.
    void beforeeditrecord(tqvdbbutton &bar) override;
    bool beforeprint(kelvo::TKelvo &report) override;
    void afterprint(kelvo::TKelvo &report, bool printed) override;

private:
    QWidget *buildheader();
    void headeropened(kit::DataSet &ds) override;
    void bindlines();
    void customerentered();
    void orderentered();
    void showrates();
    void showmarks();
    QString resulttext() const override;

    tfrmfinddocumentfo *orderfinder_ = nullptr;
};
