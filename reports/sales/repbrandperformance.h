#pragma once
// The brand performance window: for the ticked brands of a period, the
// market share per brand, the customer base, one product's figures, and
// three drill-down pages (per customer, per brand, per transaction), each
// exported as delimited text. It fills grids of its own and runs no report.
#include "reports/engine/brandperformance.h"
#include "reports/reportframe.h"

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTableView;
class QTableWidget;
class texim;
namespace kit {
class DataSetModel;
}

class trepbrandperformancefo : public treportframefo {
    Q_OBJECT
public:
    explicit trepbrandperformancefo(QWidget *parent = nullptr);
    ~trepbrandperformancefo() override;
    void updatelang() override;

    // The process run: brands, market share, product list, customers, volume.
    void process();
    // The figures of the product chosen in wproductid.
    void wproductid_ondataentered();
    void check_all_exec();
    void uncheckall_exec();
    // The three drill-down pages and their exports.
    void customer_activate();
    void brand_activate();
    void btnopentrans_exec();
    void btnexportcustomer_exec();
    void btn_exportbrand_exec();
    void btnexporttrans_exec();
    // A number in the display format of real numbers.
    QString formatnumber(double value) const;

    QListWidget *gridbrand = nullptr;
    QTabWidget *ttabwidget1 = nullptr;
    QLineEdit *wcustomercount = nullptr, *wcustomeractive = nullptr, *wcustomerinactive = nullptr;
    QLineEdit *wsalesprice = nullptr, *wpenetration = nullptr, *wsalesvolume = nullptr, *wsalesavg = nullptr,
              *wshareproduct = nullptr;
    QComboBox *wproductid = nullptr, *wbrand = nullptr;
    QTableView *gridshare = nullptr, *gridcustomer = nullptr, *gridperbrand = nullptr, *tdbstringgrid2 = nullptr;
    QTableWidget *gridtotals = nullptr;
    kit::DataSet *sqlBrandShare = nullptr, *pivotcustomer = nullptr, *sqlbrandexport = nullptr;
    kit::SqlQuery *sqllistproduct = nullptr, *sqltrans = nullptr;
    texim *eximcustomer = nullptr, *eximbrand = nullptr, *eximtrans = nullptr;

    // What the last process run left for the product analysis and the pages.
    QStringList brandlist;
    double totalvolume = 0;
    int customercount = 0;

private:
    void buildpages();
    std::unique_ptr<kit::SqlQuery> run(const reports::tsqlandparams &s) const;
    reports::tunitratio ratio() const;
    int decimals() const;
    kit::DataSetModel *sharemodel_ = nullptr, *customermodel_ = nullptr, *brandmodel_ = nullptr,
                      *transmodel_ = nullptr;
};

const treportdef &repbrandperformancedef();
