#pragma once
// The printer dialog: printer, paper, orientation, margins, page range,
// copies, raw mode with its printer code and cash drawer, and the graphic
// options. tuniversalprinter::showdialog fills it from the printer object
// and copies it back on OK (through tprinterdialog).

#include "reporting/engine/universalprintertype.h"

#include <QDialog>

#include <memory>

namespace Ui {
class tpagesetupdlgfo;
}

class tpagesetupdlgfo : public QDialog {
    Q_OBJECT
public:
    explicit tpagesetupdlgfo(QWidget *parent = nullptr);
    ~tpagesetupdlgfo() override;

    Ui::tpagesetupdlgfo *ui() const { return ui_.get(); }

    // The dialog's copies of the printer object's lists.
    printerarty printers;
    stdpagearty papers;

    // The seven information rows of a printer ("Driver Name" ... "Default
    // Printer"); a null printer empties the grid.
    void fillinfo(const printerty *printer);

    // Handlers of the form.
    void pagesetupdlgfo_oncreate();
    void cpapers_onchange();
    void crangepage_onfocus();
    void crangestring_ontextedited();
    void updatepaper();
    // The width and height edits follow the orientation (they show the page
    // as oriented); while the dialog is filled they are left alone.
    void orientation_onchange();
    bool filling = false;
    void boolcontpage_onchange();
    void wrs232_onchange();
    void wcmd_onchange();
    void btnok_onexecute();

private:
    std::unique_ptr<Ui::tpagesetupdlgfo> ui_;
};
