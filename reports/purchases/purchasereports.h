#pragma once
// The purchase-side stock report windows: the products at or below their
// reorder level, turned into a new purchase order or stock moving, and
// what became of each purchase invoice's goods.
#include "reports/engine/stockmovements.h"
#include "reports/purchaseinventory/stockreportframe.h"

class QRadioButton;

// The minimum reorder list and its transfers.
class trepminreorderfo : public tstockreportfo {
    Q_OBJECT
public:
    explicit trepminreorderfo(const treportdef &def, QWidget *parent = nullptr);
    void updatelang() override;
    void btnprocess_onexecute(bool run = true) override;
    // The lines a transfer hands over, from the rows of the last run.
    std::vector<reports::treorderline> lines() const;
    void btnorder_exec();
    void btninv_onexec();
    QLabel *wqtytype = nullptr;
    QRadioButton *wdef = nullptr, *wmax = nullptr;
    QPushButton *btnorder = nullptr, *btninv = nullptr;
};

// The purchase invoices of a range and the fate of their goods.
class treppurchanalysbyproductfo : public tstockreportfo {
    Q_OBJECT
public:
    explicit treppurchanalysbyproductfo(const treportdef &def, QWidget *parent = nullptr);
    ~treppurchanalysbyproductfo() override;
    void updatelang() override;
    void btnprocess_onexecute(bool run = true) override;
    // The invoice picker: the supplier's invoices; refused without a supplier.
    void wtransid_onexecute();
    QLineEdit *wtransid = nullptr;
    QCheckBox *wfull = nullptr, *wnotfull = nullptr;
    kit::SqlQuery *sqlSupplier = nullptr, *sqldivision = nullptr, *sqlproduct = nullptr;
    tfrmfinddocumentfo *purchasefinder = nullptr;
};
