#pragma once
// The customer notes window: a paged list of dated notes about customers
// over the document frame. While a note is shown the customer's name,
// address, tax id and picture are shown beside it with the customer's notes
// up to the note's moment, newest first (as many as asked; 0 all). New
// notes need the right "049003"; the printouts follow the report rights.
#include "dataentry/docframe.h"
#include "finance/engine/opening/customernote.h"

#include <memory>

class QSpinBox;
class QToolButton;
namespace kit {
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbMemo;
class LookupBuffer;
} // namespace kit

class tfrmcustomernotefo : public tdocframefo {
    Q_OBJECT
public:
    explicit tfrmcustomernotefo(QWidget *parent = nullptr);
    ~tfrmcustomernotefo() override;

    tcustomernotemodule &module() { return *module_; }
    void makereadonly(bool readonly) override;
    void updatelang() override;
    void newrecord(tqvdbbutton &bar) override;
    void recordbeforedelete(tqvdbbutton &bar) override;
    // The id entered: the customer is read again; found, the note type is next.
    void wcustomerid_ondataentered();
    // The id left: an id naming no customer, while a note is entered, is
    // told and the focus goes back to it.
    void wcustomerid_ondefocus();
    void wlimit_ondataentered();

    kit::DbLookupCombo *wdivision = nullptr, *wnoteid = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    kit::DbLineEdit *wtime = nullptr, *wcustomerid = nullptr;
    QToolButton *btncustomer = nullptr;
    QLineEdit *wcustomername = nullptr, *wcustomeraddress = nullptr, *wsntaxid = nullptr;
    kit::DbMemo *wmemo = nullptr;
    kit::DbGrid *tdbwidgetgrid1 = nullptr;
    QSpinBox *wlimit = nullptr;
    kit::DbImage *wpicture = nullptr; // none with pictures off
    kelvo::TKelvo *TKelvo1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showheader() override;
    bool checkbeforesave() override;
    bool savedocument() override;
    QString saveerror() const override;
    void aftersave() override;

private:
    void build();
    void showcustomer();
    std::unique_ptr<tcustomernotemodule> module_;
    kit::LookupBuffer *lbdivision_ = nullptr, *lbnotetype_ = nullptr;
};
