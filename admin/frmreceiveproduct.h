#pragma once
// Receiving a product shipment file: open and check it, look at its stock
// rows, import it into a transaction of its own, then commit or roll back.
#include "admin/receiveproduct.h"
#include "app/childform.h"
#include "dataentry/dbbuttonhandler.h"

#include <memory>

class QLineEdit;
class QProgressBar;
class QPushButton;
class tqvdbbutton;
namespace kit {
class DataSet;
class DbGrid;
class StatFile;
}

class tfrmreceiveproductfo : public tdockform, public tdbbuttonhandler {
    Q_OBJECT
public:
    explicit tfrmreceiveproductfo(QWidget *parent = nullptr);
    ~tfrmreceiveproductfo() override;

    void updatelang() override;
    void btncheck_onexecute();
    void btnimport_onexecute();
    void btncommit_onexecute();
    void btnrollback_onexecute();

    QLineEdit *wfilename = nullptr;
    QPushButton *btncheck = nullptr, *btnimport = nullptr, *btncommit = nullptr, *btnrollback = nullptr,
                *btnclose = nullptr;
    QProgressBar *wbbar = nullptr;
    kit::DataSet *sqldata = nullptr;
    kit::DbGrid *tdbwidgetgrid1 = nullptr;
    tqvdbbutton *tqvdbbutton1 = nullptr; // pages of 500 stock rows
    kit::StatFile *tstatfile1 = nullptr;
    // The receipt waiting for Commit or Rollback (none before an import).
    tshipmentreceipt *receipt() const { return receipt_.get(); }

    // The bar's events: the last page of the file's stock rows, the chosen page.
    void openrecordset(tqvdbbutton &bar) override;
    void changelimit(tqvdbbutton &bar) override;

private:
    void showpage();
    tshipment shipment_;
    bool opened_ = false;
    std::unique_ptr<tshipmentreceipt> receipt_;
};
