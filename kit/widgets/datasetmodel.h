#pragma once
// A table model over a dataset for grids: one column per chosen field,
// texts through the fields' display and edit formats, edits written
// through the fields as user entry, sorting through local indexes, and the
// grid's current row following the dataset's current record.
#include "kit/db/dataset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>

namespace kit {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);

    // columns: field names in order; empty = every visible field.
    void setDataSet(DataSet *ds, const QStringList &columns = {});
    DataSet *dataSet() const { return dataset_; }
    Field *columnField(int column) const;
    int columnOf(const QString &fieldName) const;
    void setColumnReadOnly(int column, bool on);
    // A column over a 0/1 number shown as a check box rather than its digit.
    void setColumnCheck(int column, bool on);
    // A title shown instead of the field's display label; empty = the label.
    void setColumnHeader(int column, const QString &title);
    bool hasColumnHeader(int column) const { return headers_.contains(column); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Makes the record of a grid row the dataset's current one.
    void setCurrentRow(int row);

signals:
    void currentRowChanged(int row);
    // An edit that the dataset refused or could not convert.
    void errorOccurred(const QString &message);
    // A value the user entered into a cell of `row` was taken.
    void cellEntered(int row);

private:
    void rebuildColumns();
    QPointer<DataSet> dataset_;
    QStringList names_;
    std::vector<Field *> columns_;
    QSet<int> readonly_;
    QSet<int> checks_;
    QHash<int, QString> headers_;
};

} // namespace kit
