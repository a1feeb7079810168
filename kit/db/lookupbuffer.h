#pragma once
// A lookup buffer: chosen fields of every record of a dataset, held in
// memory and looked up by value (grids' drop-downs, key-to-name lookups).
// It reloads whenever its dataset opens.
#include "kit/db/dataset.h"

#include <QObject>
#include <QPointer>

namespace kit {

class LookupBuffer : public QObject {
    Q_OBJECT
public:
    explicit LookupBuffer(const QString &name, QObject *parent = nullptr);

    // closeAfterLoad: the dataset is closed again once read.
    void setDataSet(DataSet *ds, const QStringList &fieldNames, bool closeAfterLoad = false);
    DataSet *dataSet() const { return dataset_; }
    void load(); // reads the open dataset now

    int count() const { return static_cast<int>(rows_.size()); }
    int fieldCount() const { return static_cast<int>(names_.size()); }
    int fieldIndex(const QString &name) const; // raises naming the buffer
    QString fieldName(int field) const { return names_.value(field); }
    QVariant value(int field, int row) const;
    QString text(int field, int row) const;
    // Index (from 0) of the first row whose field equals value, -1 if none.
    int find(const QString &field, const QVariant &value, bool caseInsensitive = false) const;
    // The result field of the row whose key field equals key (null if none).
    QVariant lookup(const QString &keyField, const QVariant &key, const QString &resultField,
                    bool caseInsensitive = false) const;

signals:
    void changed();

private:
    QPointer<DataSet> dataset_;
    QStringList names_;
    bool closeafter_ = false;
    std::vector<std::vector<QVariant>> rows_;
    QMetaObject::Connection conn_;
};

} // namespace kit
