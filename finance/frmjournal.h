#pragma once
// The journal entry window and the period-closing window on the document
// frame. Both bind their editors to a journal module (finance/engine/
// journal) and run its rules from their handlers; numbers, the balance,
// approval, the fill and the closed books live in the module. The closing
// window is the journal window with its kind row, the retained-earnings
// account and the fill.
#include "dataentry/docframe.h"
#include "finance/engine/journal/journaldoc.h"

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class texim;
namespace kit {
class DbCheckBox;
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class LookupBuffer;
} // namespace kit
namespace kelvo {
class TKelvo;
}

class tfrmjournalfo : public tdocframefo {
    Q_OBJECT
public:
    explicit tfrmjournalfo(QWidget *parent = nullptr);
    ~tfrmjournalfo() override;

    tjournalmodule &module() { return *module_; }

    void updatelang() override;

    void waccountid_onexecute(QString &value, bool &accepted);
    void eximexecute();

    // Header.
    kit::DbLookupCombo *wdivision = nullptr;
    kit::DbLineEdit *wtransid = nullptr, *wtime = nullptr, *wmemonew = nullptr, *wmemoedit = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    kit::DbCheckBox *wprinted = nullptr, *wapproved = nullptr;
    QLabel *lblmemoedit = nullptr;
    // Lines and their totals.
    kit::DbGrid *wgrid = nullptr;
    QLineEdit *wsumdebit = nullptr, *wsumcredit = nullptr, *wbalance = nullptr;
    QMenu *tpopupmenu1 = nullptr;
    QAction *exim = nullptr;
    texim *texim1 = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;

protected:
    // The closing window: its kind and module.
    tfrmjournalfo(const tjournalkind &kind, QWidget *parent);
    // The header row the window adds to (the closing's account goes here).
    QWidget *headerbox = nullptr;
    class QGridLayout *headergrid = nullptr;
    // A new or edited journal is entered (true) or the window browses again.
    virtual void entering(bool on);

    void showheader() override;
    void documentstarted() override;
    void editstarted() override;
    void cancelled() override;
    void documentdeleted() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    bool checkbeforesave() override;
    bool savedocument() override;
    void aftersave() override;
    QString money(double v) const;

    std::unique_ptr<tjournalmodule> module_;
    bool scrolling_ = false;

private:
    void build();
    void buildheader();
    void buildlines();
    void buildreport();
    void bindheader();
    void bindlines();

    const tjournalkind &kind_;
    kit::LookupBuffer *lbdivision_ = nullptr;
};

class tfrmjournalclosefo : public tfrmjournalfo {
    Q_OBJECT
public:
    explicit tfrmjournalclosefo(QWidget *parent = nullptr);

    tjournalclosemodule &closemodule() { return static_cast<tjournalclosemodule &>(*module_); }
    void updatelang() override;
    void makereadonly(bool readonly) override;

    void waccount2_ondataentered();
    void waccount2_onexecute();
    void btnfill_onexecute();

    kit::DbLineEdit *waccount2 = nullptr;
    QToolButton *btnaccount2 = nullptr;
    QLineEdit *wname2 = nullptr;
    QPushButton *btnfill = nullptr;
    QLabel *tstringdisp1 = nullptr;

protected:
    void entering(bool on) override;
    void showheader() override;
};
