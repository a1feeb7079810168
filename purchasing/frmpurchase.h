#pragma once
// The purchase window: purchase orders (mode 0) and purchase invoices
// (mode 1), one instance per mode, the mode fixed at creation, on the
// document frame. It binds its editors and grids to the purchase module's
// datasets and runs the module's rules from its handlers; numbering, lines,
// totals and the save live in the module.
#include "dataentry/docframe.h"
#include "purchasing/engine/purchasedocmodule.h"

#include <memory>

class QLineEdit;
class QTabWidget;
class QToolButton;
namespace kit {
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class LookupBuffer;
class DataSet;
} // namespace kit
namespace kelvo {
class TKelvo;
class tkelvodatasource;
} // namespace kelvo
namespace rules {
class tkelvodatasources;
}

class tfrmpurchasefo : public tdocframefo {
    Q_OBJECT
public:
    // The mode the menu handler chose ("purchasemode").
    explicit tfrmpurchasefo(QWidget *parent = nullptr);
    explicit tfrmpurchasefo(int mode, QWidget *parent = nullptr);
    ~tfrmpurchasefo() override;

    tpurchasedocmodule &module() { return *module_; }

    void updatelang() override;
    void makereadonly(bool readonly) override;

    // Button-bar protocol.
    void newrecord(tqvdbbutton &bar) override;
    void beforeeditrecord(tqvdbbutton &bar) override;
    void editrecord(tqvdbbutton &bar) override;
    void beforecancelrecord(tqvdbbutton &bar) override;
    void cancelrecord(tqvdbbutton &bar) override;
    void recordbeforedelete(tqvdbbutton &bar) override;
    void printrecord(tqvdbbutton &bar) override;

    // The totals as the window shows them.
    void getsummary();
    QString totaltext() const;

    kit::DbLookupCombo *wdivision = nullptr, *wcurrency = nullptr;
    kit::DbLineEdit *wtransid = nullptr, *wtime = nullptr, *wsupplierid = nullptr, *wratedefault = nullptr,
                    *wrateused = nullptr, *wmemo = nullptr, *wmemoedit = nullptr, *worderid = nullptr,
                    *wriid = nullptr, *wvaluedisc2 = nullptr;
    kit::DbDateEdit *wdate = nullptr;
    QToolButton *btnsupplier = nullptr;
    QLineEdit *wsuppliername = nullptr;
    QTabWidget *wpages = nullptr;
    kit::DbGrid *wgrid = nullptr, *wgridreward = nullptr, *wgridtax = nullptr, *wgridexpenses = nullptr,
                *wgridpayments = nullptr;
    QLineEdit *wamtbrutto = nullptr, *wamtdisc = nullptr, *wamttax = nullptr, *wamtnetto = nullptr,
              *wamtexpenses = nullptr, *wpurchasenet = nullptr, *wamtpayment = nullptr, *wpayable = nullptr;

protected:
    tlisttexts listtexts() const override;
    void listopened() override;
    bool checkbeforesave() override;
    bool savedocument() override;
    QString saveerror() const override;
    void aftersave() override;
    void onclose() override;

private:
    void build();
    QWidget *buildheader();
    QWidget *buildtotals();
    kit::DbGrid *makegrid(const char *name, kit::DataSet *ds, const char *const (*columns)[3], int count);
    void bindheader();
    void bindlines();
    void headerscrolled();
    void supplierentered();
    void message(const QString &text);
    QString messagetext() const;
    void fillunits();

    std::unique_ptr<tpurchasedocmodule> module_;
    kit::LookupBuffer *lbdivision_ = nullptr, *lbcurrency_ = nullptr;
    kit::DataSet *sqlunits_ = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;
    rules::tkelvodatasources *tkelvodatasources1 = nullptr;
    std::vector<std::unique_ptr<kelvo::tkelvodatasource>> sources_;
    bool scrolling_ = false;
    bool saving_ = false;
    bool entering_ = false;
};
