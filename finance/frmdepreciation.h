#pragma once
// The monthly depreciation run of one division: the month's amounts of its
// assets computed as of the run date, listed, and saved as their records
// and one journal by the fixed-asset engine.
#include "app/childform.h"
#include "finance/engine/fixedassets/fixedassets.h"

#include <memory>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

class tfrmdepreciationfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmdepreciationfo(QWidget *parent = nullptr);
    ~tfrmdepreciationfo() override;
    void updatelang() override;
    void form_onload();
    void btnprocess_execute();
    void btnsave_execute();

    QComboBox *wdivision = nullptr;
    QDateEdit *wdate = nullptr;
    QLineEdit *wjtid = nullptr, *wmemo = nullptr;
    QTableWidget *wgrid = nullptr;
    QPushButton *brnprocess = nullptr, *btnsave = nullptr, *btnclose = nullptr;
    const std::vector<tdeprecrow> &rows() const { return rows_; }

private:
    tfixedassets &engine();
    void showrows();
    std::unique_ptr<tfixedassets> engine_;
    std::vector<tdeprecrow> rows_;
    QDate computeddate_;
    QString computeddivision_;
};
