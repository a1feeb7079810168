#pragma once
#include "masterdata/partyframe.h"

class QLabel;
namespace kit {
class LookupBuffer;
}

// Employees with their groups, and below the employee grid the fixed
// salary components of the current employee.
class tfrmemployeefo : public tpartyframefo {
    Q_OBJECT
public:
    explicit tfrmemployeefo(QWidget *parent = nullptr);
    void updatelang() override;

    kit::SqlQuery *sqlsalaries = nullptr;
    kit::SqlQuery *sqlsalarytype = nullptr; // the components of every kind but 0
    kit::DbGrid *wpayroll = nullptr;
    kit::FieldParamLink *tfieldparamlink2 = nullptr;
    QLabel *wpayrolltitle = nullptr;
    kit::LookupBuffer *lbSalaryType = nullptr; // component names for the list report

protected:
    void preparewindow() override;
    void addreportsources(const std::function<void(const QString &, kit::DataSet *)> &add,
                          kelvo::tkelvolookupbuffers &buffers) override;
};
