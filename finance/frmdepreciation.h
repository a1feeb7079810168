#pragma once
// The monthly depreciation run of one division: the month's amounts of its
// assets computed as of the run date, listed, and saved as their records
// and one journal by the fixed-asset engine.
#include "app/childform.h"
#include "finance/engine/fixedassets/fixedassets.h"

#include <memory>
#include <vector>

class QComboBox;
namespace kit {
class DateEdit;
}
class QLineEdit;
class QPushButton;
class QTableWidget;
namespace kelvo {
class TKelvo;
class tkelvodatasource;
} // namespace kelvo
namespace kit {
class DataSet;
}
namespace rules {
class tkelvodatasources;
}

class tfrmdepreciationfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmdepreciationfo(QWidget *parent = nullptr);
    ~tfrmdepreciationfo() override;
    void updatelang() override;
    void form_onload();
    void btnprocess_execute();
    void btnsave_execute();
    // Prints the list through "report/Depreciation" (`run` false: only
    // prepares the report and its list).
    bool btnprint_execute(bool run = true);

    QComboBox *wdivision = nullptr;
    kit::DateEdit *wdate = nullptr;
    QLineEdit *wjtid = nullptr, *wmemo = nullptr;
    QTableWidget *wgrid = nullptr;
    QPushButton *brnprocess = nullptr, *btnsave = nullptr, *btnprint = nullptr, *btnclose = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;
    // The list as the report reads it.
    kit::DataSet *sqldepreciation = nullptr;
    const std::vector<tdeprecrow> &rows() const { return rows_; }

private:
    tfixedassets &engine();
    void showrows();
    std::unique_ptr<tfixedassets> engine_;
    rules::tkelvodatasources *tkelvodatasources1 = nullptr;
    std::vector<std::unique_ptr<kelvo::tkelvodatasource>> sources_;
    std::vector<tdeprecrow> rows_;
    QDate computeddate_;
    QString computeddivision_;
};
