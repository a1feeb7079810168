#include "kit/widgets/datasetmodel.h"

#include "kit/db/field.h"
#include "kit/text/format.h"

namespace kit {

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSet(DataSet *ds, const QStringList &columns)
{
    beginResetModel();
    if (dataset_)
        disconnect(dataset_, nullptr, this, nullptr);
    dataset_ = ds;
    names_ = columns;
    rebuildColumns();
    endResetModel();
    if (!ds)
        return;
    connect(ds, &DataSet::layoutReset, this, [this] {
        beginResetModel();
        rebuildColumns();
        endResetModel();
    });
    connect(ds, &DataSet::rowChanged, this, [this](int row) {
        if (row >= 0 && !columns_.empty())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // Rows come and go one at a time; the dataset has already changed, so
    // the views are told by a reset of the affected range.
    connect(ds, &DataSet::rowInserted, this, [this](int) {
        beginResetModel();
        endResetModel();
    });
    connect(ds, &DataSet::rowRemoved, this, [this](int) {
        beginResetModel();
        endResetModel();
    });
    connect(ds, &DataSet::currentRowChanged, this, &DataSetModel::currentRowChanged);
    // A dataset destroyed before its views (its owner going first) takes
    // its fields with it: the columns must not point at them any more.
    connect(ds, &QObject::destroyed, this, [this] {
        beginResetModel();
        columns_.clear();
        endResetModel();
    });
}

void DataSetModel::rebuildColumns()
{
    columns_.clear();
    if (!dataset_)
        return;
    if (names_.isEmpty()) {
        for (Field *f : dataset_->fields())
            if (f->visible())
                columns_.push_back(f);
    } else {
        for (const QString &n : names_)
            if (Field *f = dataset_->findField(n)) // fields appear once the dataset is open
                columns_.push_back(f);
    }
}

Field *DataSetModel::columnField(int column) const
{
    return column >= 0 && column < static_cast<int>(columns_.size()) ? columns_[static_cast<size_t>(column)]
                                                                     : nullptr;
}

int DataSetModel::columnOf(const QString &name) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i]->name().compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void DataSetModel::setColumnReadOnly(int column, bool on)
{
    if (on)
        readonly_.insert(column);
    else
        readonly_.remove(column);
}

void DataSetModel::setColumnCheck(int column, bool on)
{
    if (on)
        checks_.insert(column);
    else
        checks_.remove(column);
}

void DataSetModel::setColumnHeader(int column, const QString &title)
{
    if (title.isEmpty())
        headers_.remove(column);
    else
        headers_.insert(column, title);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !dataset_ || !dataset_->active())
        return 0;
    return dataset_->displayRowCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    Field *f = columnField(index.column());
    if (!f || !dataset_ || !dataset_->active())
        return QVariant();
    const QVariant v = dataset_->displayValue(index.row(), f->index());
    const bool check = checks_.contains(index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (check || f->type() == FieldType::Boolean || f->type() == FieldType::Blob)
            return QVariant();
        return f->formatValue(v, true);
    case Qt::EditRole:
        // The text a cell's editor starts from (a real number unformatted).
        return f->type() == FieldType::Boolean ? v : QVariant(f->entryText(v));
    case Qt::CheckStateRole:
        if (f->type() == FieldType::Boolean)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        if (check)
            return !v.isNull() && v.toDouble() != 0 ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        switch (f->type()) {
        case FieldType::Integer:
        case FieldType::LargeInt:
        case FieldType::Float:
        case FieldType::FixedPoint:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant();
        }
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && headers_.contains(section))
        return headers_.value(section);
    if (o == Qt::Horizontal && role == Qt::DisplayRole)
        if (Field *f = columnField(section))
            return f->displayLabel();
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    Field *f = columnField(index.column());
    if (!f || !dataset_)
        return fl;
    const bool editable = !f->readOnly() && !f->calculated() && !dataset_->readOnly() &&
                          !readonly_.contains(index.column());
    if (editable)
        fl |= f->type() == FieldType::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    if (editable && checks_.contains(index.column()))
        fl |= Qt::ItemIsUserCheckable; // a click on the box toggles it
    return fl;
}

namespace {

// Whether entering `in` into the cell of `f` would store what it holds
// already (a value that does not read counts as a change: its entry says
// why).
bool sameascell(const Field &f, const QVariant &in)
{
    try {
        QVariant typed;
        if (in.typeId() == QMetaType::QString) {
            const QString text = in.toString();
            if (f.type() == FieldType::Float || f.type() == FieldType::FixedPoint) {
                const std::optional<double> d = parseTypedFloat(text);
                typed = d ? QVariant(*d) : QVariant();
            } else {
                const auto &h = fieldFormatHooks();
                QVariant v;
                typed = h.parse && h.parse(f, text, f.effectiveEditFormat(), v) ? v : QVariant(text);
            }
        } else {
            typed = in;
        }
        typed = f.coerce(typed);
        const QVariant now = f.value();
        return now.isNull() == typed.isNull() && (now.isNull() || now == typed);
    } catch (...) {
        return false;
    }
}

} // namespace

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Field *f = columnField(index.column());
    if (!f || !dataset_ || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    try {
        dataset_->moveToDisplayRow(index.row());
        if (role == Qt::CheckStateRole) {
            const bool taken = checks_.contains(index.column()) ? f->enterValue(value.toInt() == Qt::Checked ? 1 : 0)
                                                                : f->enterValue(value.toInt() == Qt::Checked);
            if (taken)
                emit cellEntered(index.row());
            return taken;
        }
        if (role != Qt::EditRole)
            return false;
        // In a grid whose cell rules run when a value changes (the model's
        // property "rulesonchange", set by its window) a cell committed
        // unchanged runs no rule; elsewhere every entry is one (a serial
        // number proposed and scanned again counts the piece).
        if (property("rulesonchange").toBool() && sameascell(*f, value)) {
            emit cellEntered(index.row());
            return true;
        }
        const bool taken =
            value.typeId() == QMetaType::QString ? f->enterText(value.toString()) : f->enterValue(value);
        if (taken)
            emit cellEntered(index.row());
        return taken;
    } catch (const SilentAbort &) {
        return false;
    } catch (const DatabaseError &e) {
        emit errorOccurred(e.text());
        return false;
    }
}

void DataSetModel::sort(int column, Qt::SortOrder order)
{
    Field *f = columnField(column);
    if (!f || !dataset_)
        return;
    // the local index on the column's field, made on first use
    int number = -1;
    // indexes are kept by the dataset; look for one on exactly this field
    for (int i = 0; i < dataset_->indexCount(); ++i)
        if (dataset_->indexFields(i) == QStringList{f->name()})
            number = i;
    if (number < 0)
        number = dataset_->addIndex({f->name(), {f->name()}, true});
    try {
        dataset_->setActiveIndex(number, order == Qt::DescendingOrder);
    } catch (const DatabaseError &e) {
        emit errorOccurred(e.text());
    }
}

void DataSetModel::setCurrentRow(int row)
{
    if (!dataset_ || !dataset_->active())
        return;
    try {
        dataset_->moveToDisplayRow(row);
    } catch (const SilentAbort &) {
        emit currentRowChanged(dataset_->currentDisplayRow());
    } catch (const DatabaseError &e) {
        emit errorOccurred(e.text());
        emit currentRowChanged(dataset_->currentDisplayRow());
    }
}

} // namespace kit
