#pragma once
// The purchase window: purchase orders (mode 0) and purchase invoices
// (mode 1), one instance per mode, the mode fixed at creation. It hands its
// purchase module to the document frame, which runs new, edit, save,
// cancel, delete and print; the window binds its editors and grids to the
// module's datasets and runs the module's rules from them. Own documents
// and other users' take rights of their own to edit and delete.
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

    // The totals as the window shows them.
    void getsummary() { showtotals(); }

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
    void showheader() override;
    void documentstarted() override;
    void editstarted() override;
    bool beforeprint(kelvo::TKelvo &report) override;
    void afterprint(kelvo::TKelvo &report, bool printed) override;
    bool checkbeforesave() override;
    bool savedocument() override;
    QString saveerror() const override;
    void aftersave() override;

private:
    void build();
    QWidget *buildheader();
    QWidget *buildtotals();
    kit::DbGrid *makegrid(const char *name, kit::DataSet *ds, const char *const (*columns)[3], int count);
    void bindheader();
    void bindlines();
    void supplierentered();
    QString messagetext() const;

    std::unique_ptr<tpurchasedocmodule> module_;
    kit::LookupBuffer *lbdivision_ = nullptr, *lbcurrency_ = nullptr;
    kit::DataSet *sqlunits_ = nullptr;
    bool scrolling_ = false;
    bool entering_ = false;
};
