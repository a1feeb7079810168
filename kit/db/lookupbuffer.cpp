/*
 * Copies chosen fields of all records of a dataset into rows_ and answers searches from that copy.
 * setDataSet() ties load() to the dataset's opened signal and loads at once if the dataset is
 * already open; load() rebuilds the copy from scratch and emits changed(). Searches are linear
 * scans in find(), and the copy stays usable after the dataset is closed.
 */
#include "kit/db/lookupbuffer.h"

#include <QTimer>

namespace kit {

LookupBuffer::LookupBuffer(const QString &name, QObject *parent) : QObject(parent) { setObjectName(name); }

void LookupBuffer::setDataSet(DataSet *ds, const QStringList &fieldNames, bool closeAfterLoad)
{
    if (conn_)
        disconnect(conn_);
    dataset_ = ds;
    names_ = fieldNames;
    closeafter_ = closeAfterLoad;
    rows_.clear();
    if (!ds)
        return;
    conn_ = connect(ds, &DataSet::opened, this, [this] {
        load();
        if (closeafter_) // after the open has finished its events
            QTimer::singleShot(0, this, [this] {
                if (dataset_)
                    dataset_->close();
            });
    });
    if (ds->active())
        load();
}

void LookupBuffer::load()
{
    rows_.clear();
    // A closed or deleted dataset leaves the buffer empty, and listeners are still told.
    if (!dataset_ || !dataset_->active()) {
        emit changed();
        return;
    }
    std::vector<int> idx;
    // Names are resolved once, before the rows are read; an unknown one ends the load with the
    // buffer empty.
    for (const QString &n : names_)
        idx.push_back(dataset_->fieldByName(n)->index());
    const int n = dataset_->recordCount();
    rows_.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        std::vector<QVariant> row;
        row.reserve(idx.size());
        for (int i : idx)
            row.push_back(dataset_->displayValue(r, i));
        rows_.push_back(std::move(row));
    }
    emit changed();
}

int LookupBuffer::fieldIndex(const QString &name) const
{
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw DataSetError(objectName() + QStringLiteral(": field '") + name + QStringLiteral("' not found"));
}

QVariant LookupBuffer::value(int field, int row) const
{
    // A position out of range gives a null value, so the -1 of find() may be passed on as row.
    if (row < 0 || row >= count() || field < 0 || field >= fieldCount())
        return QVariant();
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(field)];
}

QString LookupBuffer::text(int field, int row) const { return value(field, row).toString(); }

int LookupBuffer::find(const QString &field, const QVariant &v, bool ci) const
{
    const size_t f = static_cast<size_t>(fieldIndex(field));
    for (size_t r = 0; r < rows_.size(); ++r) {
        const QVariant &have = rows_[r][f];
        // If either side is a string, both are compared as text: the number 5 finds a stored "5".
        if (have.typeId() == QMetaType::QString || v.typeId() == QMetaType::QString) {
            if (have.toString().compare(v.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
                return static_cast<int>(r);
        } else if (compareFieldValues(have, v, ci) == 0) {
            return static_cast<int>(r);
        }
    }
    return -1;
}

QVariant LookupBuffer::lookup(const QString &keyField, const QVariant &key, const QString &resultField,
                              bool ci) const
{
    const int r = find(keyField, key, ci);
    return r < 0 ? QVariant() : value(fieldIndex(resultField), r);
}

} // namespace kit
