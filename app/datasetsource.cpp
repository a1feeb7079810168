/*
 * Lets formulas read a dataset through one object that is both the named source and its record
 * view. Every access checks the guarded pointer first, so a dataset that was deleted reads as
 * having no fields and no records. Values of the current record and of a given display row both
 * pass through evalvaluefromfield, which picks the engine's type from the field's type.
 */
#include "app/datasetsource.h"

#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/text/format.h"

tdatasetsource::tdatasetsource(const QString &name, kit::DataSet *dataset) : name_(name), dataset_(dataset) {}

rules::EvalDataset *tdatasetsource::dataset() const
{
    if (!dataset_ || !dataset_->active())
        return nullptr;
    // The same object plays both roles, and the interface wants a non-const pointer from a const
    // method, hence the cast.
    return const_cast<tdatasetsource *>(this);
}

int tdatasetsource::fieldCount() const
{
    return dataset_ ? dataset_->fieldCount() : 0;
}

QString tdatasetsource::fieldName(int field) const
{
    return dataset_ ? dataset_->field(field)->name() : QString();
}

rules::EvalValue tdatasetsource::fieldValue(int field) const
{
    // An open dataset without records has no current value to read, so it gives null as a closed
    // one does.
    if (!dataset_ || !dataset_->active() || dataset_->isEmpty())
        return rules::EvalValue::null();
    return evalvaluefromfield(*dataset_, field, dataset_->field(field)->value());
}

int tdatasetsource::recordCount() const
{
    return dataset_ && dataset_->active() ? dataset_->displayRowCount() : 0;
}

rules::EvalValue tdatasetsource::recordValue(int record, int field) const
{
    // Valid records run from 0 to recordCount() - 1; a closed dataset counts 0, so every index
    // gives null.
    if (!dataset_ || record < 0 || record >= recordCount())
        return rules::EvalValue::null();
    return evalvaluefromfield(*dataset_, field, dataset_->displayValue(record, field));
}

void tdatasetsource::setCurrentRecord(int record)
{
    if (dataset_ && record >= 0 && record < recordCount())
        dataset_->moveToDisplayRow(record);
}

rules::EvalValue evalvaluefromfield(const kit::DataSet &ds, int field, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return rules::EvalValue::null();
    switch (ds.field(field)->type()) {
    case kit::FieldType::Integer:
        return rules::EvalValue::int32(v.toInt());
    case kit::FieldType::LargeInt:
        return rules::EvalValue::integer(v.toLongLong());
    case kit::FieldType::Float:
    case kit::FieldType::FixedPoint:
        return rules::EvalValue::real(v.toDouble());
    case kit::FieldType::Boolean:
        return rules::EvalValue::boolean(v.toBool());
    case kit::FieldType::Date:
        return rules::EvalValue::date(kit::dayNumberFromDateTime(QDateTime(v.toDate(), QTime(0, 0))));
    case kit::FieldType::Time:
        // A time has no day of its own, so it is put on 30 December 1899, day zero of OLE
        // automation dates; in that count 06:00 is 0.25.
        return rules::EvalValue::date(kit::dayNumberFromDateTime(QDateTime(QDate(1899, 12, 30), v.toTime())));
    case kit::FieldType::DateTime:
        return rules::EvalValue::date(kit::dayNumberFromDateTime(v.toDateTime()));
    case kit::FieldType::Blob:
        return rules::EvalValue::bytes(v.toByteArray());
    default:
        return rules::EvalValue::wideText(v.toString());
    }
}
