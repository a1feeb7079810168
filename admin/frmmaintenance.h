#pragma once
// The maintenance window: backup and restore of the company database, a
// browse tab (a table, or the rows of a typed query), the SQL script runner
// and the technical tools. Each tab shows only with its right; the actions
// check the right again before they run.
#include "app/childform.h"
#include "dataentry/dbbuttonhandler.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class tqvdbbutton;
namespace kit {
class DbGrid;
class SqlQuery;
class StatFile;
}

class tfrmmaintenancefo : public tdockform, public tdbbuttonhandler {
    Q_OBJECT
public:
    explicit tfrmmaintenancefo(QWidget *parent = nullptr);
    ~tfrmmaintenancefo() override;

    void updatelang() override;
    void frmmaintenancefo_onloaded();
    void btnbackup_onexecute();
    void btnrestore_onexecute();
    void btnshow_onexecute();
    void btnexecute_onexecute();
    void btnapply_onexecute();
    void btnexecutescript_onexecute();
    void btnload_onexecute();
    void btnsave_onexecute();
    void closeform(tqvdbbutton &) override { tdockform::closeform(); }

    QTabWidget *ttabwidget1 = nullptr;
    QLineEdit *wfilebackup = nullptr, *wfilerestore = nullptr, *wdatabase = nullptr;
    QCheckBox *wgenerallog = nullptr, *wlogtrans = nullptr;
    QPushButton *btnbackup = nullptr, *btnrestore = nullptr;
    QPushButton *btncancel = nullptr; // the close action: asks, then closes
    QProgressBar *wbbar = nullptr, *wrbar = nullptr;
    QComboBox *wtables = nullptr;
    QPushButton *btnshow = nullptr, *btnexecute = nullptr, *btnapply = nullptr;
    QPlainTextEdit *sqlsyntax1 = nullptr, *sqlsyntax2 = nullptr;
    kit::SqlQuery *sqlbrowse = nullptr;
    kit::DbGrid *wdata = nullptr;
    tqvdbbutton *tqvdbbutton1 = nullptr;
    QListWidget *wtables2 = nullptr;
    QPushButton *btnexecutescript = nullptr, *btnload = nullptr, *btnsave = nullptr;
    QLabel *wstatus = nullptr;
    kit::StatFile *tstatfile1 = nullptr;

    // cut-off
    void btncustoff_onexecute();
    // Lists what the cut-off carries as balances only (open orders with
    // advances, unpaid salaries, running rents, open reservations) and the
    // revenue and expense balances no closing has closed, and asks; true to
    // go on (also when there is nothing to tell).
    bool confirmleftbehind();
    QLineEdit *wnewdb = nullptr;
    QPushButton *btncutoff = nullptr;
    QProgressBar *wbarcutoff = nullptr;
    QLabel *wcutoffphase = nullptr;

private:
    static void showprogress(QProgressBar *bar, double share);
    void browse(const QString &sql, bool writable);
    bool right(const char *id) const;
};
