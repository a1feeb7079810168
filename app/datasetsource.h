#pragma once
// A dataset of the data layer seen by the expression engine: a named
// datasource whose fields formulas read ("dsSupplierSummary.SalesTotal",
// SumSource, LookupSource).
#include "reporting/rules/kelvodatasources.h"

#include <QPointer>

namespace kit {
class DataSet;
}

class tdatasetsource : public rules::EvalDataSource, public rules::EvalDataset {
public:
    tdatasetsource(const QString &name, kit::DataSet *dataset);

    QString name() const override { return name_; }
    // None while the dataset is gone or closed.
    rules::EvalDataset *dataset() const override;

    int fieldCount() const override;
    QString fieldName(int field) const override;
    rules::EvalValue fieldValue(int field) const override;
    int recordCount() const override;
    rules::EvalValue recordValue(int record, int field) const override;
    void setCurrentRecord(int record) override;

private:
    QString name_;
    QPointer<kit::DataSet> dataset_;
};

// A value of a field of the data layer as the expression engine holds it.
rules::EvalValue evalvaluefromfield(const kit::DataSet &ds, int field, const QVariant &value);
