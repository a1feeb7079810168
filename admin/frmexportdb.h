#pragma once
// Exporting the change log of a date-and-time range into a consolidation
// file, with the statements written shown page by page; clearing the log.
#include "app/childform.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimeEdit;
class tconsolidationview;
namespace kit {
class DateEdit;
class StatFile;
}

class tfrmexportdbfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmexportdbfo(QWidget *parent = nullptr);
    ~tfrmexportdbfo() override;

    void updatelang() override;
    void frmexportdbfo_onloaded();
    void btnexport_onexecute();
    void btnclear_onexecute();
    void wtransaction_ondataentered();

    kit::DateEdit *wdate1 = nullptr, *wdate2 = nullptr;
    QTimeEdit *wtime1 = nullptr, *wtime2 = nullptr;
    QCheckBox *wmaster = nullptr, *wtransaction = nullptr, *wignoreuser = nullptr;
    QLineEdit *wfilename = nullptr;
    QPushButton *btnexport = nullptr, *btnclear = nullptr, *btnclose = nullptr;
    QProgressBar *wbbar = nullptr;
    tconsolidationview *view = nullptr;
    kit::StatFile *tstatfile1 = nullptr;
    // Statements written by the last run.
    int written() const { return written_; }

private:
    int written_ = 0;
};
