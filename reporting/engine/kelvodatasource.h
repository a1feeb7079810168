// A window's datasource as the report engine and the expression language
// see it: a named link to one of the kit's datasets. Rows of a report move
// the dataset through it; expressions read its fields through the
// datasource list (tkelvodatasources).
#pragma once

#include "kit/db/dataset.h"
#include "reporting/rules/kelvodatasources.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace kelvo {

// The value of a field in the language's value kinds (Null for a null
// field).
rules::EvalValue fieldtoevalvalue(const kit::Field &field);
rules::EvalValue varianttoevalvalue(const QVariant &v, kit::FieldType type);
// Days since 30 December 1899 with the time of day as fraction.
double datetimetoreal(const QDateTime &dt);

class tkelvodatasource : public QObject, public rules::EvalDataSource
{
    Q_OBJECT
public:
    tkelvodatasource(const QString &name, kit::DataSet *dataset = nullptr, QObject *parent = nullptr);
    ~tkelvodatasource() override;

    QString name() const override { return objectName(); }
    rules::EvalDataset *dataset() const override;
    kit::DataSet *kitdataset() const { return m_dataset.data(); }
    void setdataset(kit::DataSet *dataset);

private:
    class Adapter;
    QPointer<kit::DataSet> m_dataset;
    std::unique_ptr<Adapter> m_adapter;
};

}  // namespace kelvo
