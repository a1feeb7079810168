#pragma once
// The mass-pricing window: the rows of the product list or of product
// management, narrowed by location, group and purchase; a formula applied
// to every row into one price column; the changes saved or dropped. The
// rules live in inventory/masspricing.h; this window gathers the choices
// and shows the outcome.
#include "app/childform.h"
#include "inventory/masspricing.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class tfrmfinddocumentfo;
namespace kit {
class DbGrid;
class SqlQuery;
class StatFile;
}
namespace kelvo {
class TKelvo;
class tkelvodatasource;
}
namespace rules {
class tkelvodatasources;
}

class tfrmmasspricingfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmmasspricingfo(QWidget *parent = nullptr);
    ~tfrmmasspricingfo() override;
    void updatelang() override;

    QRadioButton *wproduct = nullptr, *wproductmanagement = nullptr;
    QComboBox *wdivision = nullptr, *wdepartement = nullptr, *wproductgroup = nullptr, *wtarget = nullptr;
    QLineEdit *wpurchaseid = nullptr;
    QToolButton *btnpurchaseid = nullptr;
    // The purchase finder, made when first asked for.
    tfrmfinddocumentfo *frmfindpurchaseid2fo = nullptr;
    QPlainTextEdit *wexpression = nullptr;
    QPushButton *btnrefresh = nullptr, *btnshowdlg = nullptr, *btntest = nullptr, *btnapply = nullptr,
                *btncommit = nullptr, *btnrollback = nullptr, *btnprint = nullptr, *btncancel = nullptr;
    kit::DbGrid *wgrid = nullptr;
    kit::SqlQuery *sqlproduct = nullptr, *sqldivision = nullptr, *sqldepartement = nullptr,
                  *sqlproductgroup = nullptr;
    kit::StatFile *tstatfile1 = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;

    void frmmasspricingfo_onloaded();
    void wdivision_onchange();
    void wproduct_onchange();
    tmasspricefilter filter() const;
    void btnrefresh_onexecute();
    void btntest_onexecute();
    // False (with the message shown) when the formula fails on a row.
    bool btnapply_onexecute();
    // False when not asked to, or when the save failed (message shown).
    bool btncommit_onexecute();
    void btnrollback_onexecute();
    void btnshowdlg_onexecute();
    void btnprint_onexecute();
    // The purchase finder over every purchase; on OK the edit takes its id.
    bool wpurchaseid_onexecute();

private:
    void openlist(kit::SqlQuery *list, const tsqlandparams &sql);
    void sqlproduct_AfterOpen();
    std::unique_ptr<rules::tkelvodatasources> sources_;
    std::vector<std::unique_ptr<kelvo::tkelvodatasource>> reportsources_;
};
