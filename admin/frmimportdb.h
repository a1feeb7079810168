#pragma once
// Replaying a consolidation file on the company database: open and check
// it, look through its statements, run them in a transaction of their own,
// then commit or roll back.
#include "admin/consolidation.h"
#include "app/childform.h"

#include <memory>

class QLineEdit;
class QProgressBar;
class QPushButton;
class tconsolidationview;
namespace kit {
class StatFile;
}

class tfrmimportdbfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmimportdbfo(QWidget *parent = nullptr);
    // An import still waiting for Commit or Rollback is rolled back.
    ~tfrmimportdbfo() override;

    void updatelang() override;
    void btncheck_onexecute();
    void btnimport_onexecute();
    void btncommit_onexecute();
    void btnrollback_onexecute();

    QLineEdit *wfilename = nullptr;
    QPushButton *btncheck = nullptr, *btnimport = nullptr, *btncommit = nullptr, *btnrollback = nullptr,
                *btnclose = nullptr;
    QProgressBar *wbbar = nullptr;
    tconsolidationview *view = nullptr;
    kit::StatFile *tstatfile1 = nullptr;
    // The import waiting for Commit or Rollback (none before a run).
    tconsolidationimport *pendingimport() const { return import_ && import_->pending() ? import_.get() : nullptr; }

private:
    QString opened_; // the file checked by Open
    std::unique_ptr<tconsolidationimport> import_;
};
