#pragma once
// The output tax invoices of a period exported in the tax office's import
// layout: the report-window frame's filters with the tax type, the group
// that forms the tax invoice numbers, the rows in a grid and the export of
// the delimited file. The window reads only.
#include "kit/db/dataset.h"
#include "reports/reportframe.h"

#include <QStringList>

class QComboBox;
class QGroupBox;
class QRadioButton;
class QSpinBox;
class texim;
namespace kit {
class DbGrid;
}

// The in-memory rows of the export: the twenty text fields, filled at once
// from the rows of a run (an empty entry is null, written empty).
class tefakturset : public kit::DataSet {
public:
    explicit tefakturset(const QString &name, QObject *parent = nullptr);
    void load(const std::vector<QStringList> &rows);

protected:
    void doOpen() override;

private:
    const std::vector<QStringList> *pending_ = nullptr;
};

class trepefakturfo : public treportframefo {
    Q_OBJECT
public:
    explicit trepefakturfo(QWidget *parent = nullptr);

    void updatelang() override;
    // The run: the selection, then the rows into locEfaktur. Without the
    // window's right nothing happens.
    void btnprocess_onexecute(bool run = true) override;
    // The export dialog over the rows.
    void btn_export();
    // The window's right ("100026").
    static bool allowed();

    QComboBox *wtaxtype = nullptr;
    QGroupBox *wnumbering = nullptr;
    QRadioButton *fakturjual = nullptr, *fakturmanual = nullptr;
    QLineEdit *prefixfaktur = nullptr;
    QSpinBox *awalfaktur = nullptr, *akhirfaktur = nullptr, *digitfaktur = nullptr, *jumfaktur = nullptr;
    QPushButton *btnexport = nullptr;
    kit::SqlQuery *sqltaxes = nullptr;
    tefakturset *locEfaktur = nullptr;
    kit::DbGrid *tdbstringgrid1 = nullptr;
    texim *texim1 = nullptr;
};

// The window's row of the report frame.
const treportdef &repefakturdef();
