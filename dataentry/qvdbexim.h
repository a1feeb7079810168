#pragma once
// The export and import dialog: a dataset written to a delimited text file
// and the rows of such a file read into it. The import tab opens a file,
// shows its rows and matches its columns to the dataset's fields; the
// export tab ticks the fields to write. The six operations are left to the
// descendants (tcustomeximform).
#include "dataentry/csvtext.h"
#include "dataentry/eximdata.h"
#include "kit/db/dataset.h"

#include <QDialog>
#include <QPointer>

#include <memory>

namespace Ui {
class tqvdbeximfo;
}
class QComboBox;

class tqvdbeximfo : public QDialog {
    Q_OBJECT
public:
    explicit tqvdbeximfo(QWidget *parent = nullptr);
    ~tqvdbeximfo() override;

    // Stores the dataset and refills both field grids (no file columns
    // chosen, every export switch on).
    void setdatasource(kit::DataSet *ds);
    kit::DataSet *datasource() const { return fdatasource; }

    // True when at least one field has a file column chosen.
    bool checkvalid() const;

    // The six operations.
    virtual void importcurrentrow() {}
    virtual void importfromcurrentrow() {}
    virtual void importallrow() {}
    virtual void exportcurrentrow() {}
    virtual void exportfromcurrentrow() {}
    virtual void exportallrow() {}

    // Button handlers (the import buttons run only when checkvalid).
    void btnopen_onexecute();
    void btnexport_onexecute();
    void btnimpcur_onexecute();
    void btnimpfromcur_onexecute();
    void btnimpall_onexecute();
    void btnexpcur_onexecute();
    void btnexpfromcur_onexecute();
    void btnexpall_onexecute();

    // The open import file, its current row (a row index; the row count
    // when past the end) and the chosen settings.
    const tcsvtable &dbimp() const { return dbimp_; }
    bool dbimpactive() const { return dbimpactive_; }
    int csvcurrentrow() const { return csvrow_; }
    void setcsvcurrentrow(int row);
    QChar importdelimiter() const;
    QChar exportdelimiter() const;
    // Chooses the export delimiter (one of the list's: tab ; , -).
    void setexportdelimiter(QChar delimiter);
    QString importcodepage() const;
    // The matching grid: the file column chosen for each of its rows (-1
    // none), and the pairs of field index and file column chosen.
    int matchcount() const;
    void setmatch(int gridrow, int csvcolumn);
    std::vector<teximcolumn> matchedcolumns() const;
    // The export grid: the indexes of the ticked fields, in grid order.
    int exportcount() const;
    void setexportfield(int gridrow, bool on);
    std::vector<int> exportfields() const;

    // Offers export only (the import tab stays hidden from now on).
    void hideimporttab();
    bool importtabhidden() const { return importhidden_; }

    Ui::tqvdbeximfo *ui() const { return ui_.get(); }
    // Escape: as closebtn.
    void reject() override { doclose(); }

protected:
    QPointer<kit::DataSet> fdatasource;
    // Shows the failure of an operation (a silent abort shows nothing).
    void showfailure(const std::exception &e);
    // closebtn and Escape.
    virtual void doclose() { QDialog::reject(); }

private:
    void settexts();
    void closeimport();
    void fillcsvgrid();
    void browseimport();
    void browseexport();
    void run(void (tqvdbeximfo::*what)());
    QComboBox *matchcombo(int row) const;
    std::unique_ptr<Ui::tqvdbeximfo> ui_;
    tcsvtable dbimp_;
    bool dbimpactive_ = false;
    int csvrow_ = 0;
    bool importhidden_ = false;
};
