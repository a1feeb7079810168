/*
 * Turns dataset fields into values of the expression language and lets expressions read a kit
 * dataset through an adapter. The datasource keeps a guarded pointer to the dataset, and the
 * adapter asks its owner for it on each call, so a change through setdataset takes effect at once.
 * The dataset has one cursor that everybody shares: recordValue moves it and puts it back, while
 * setCurrentRecord leaves it at the new row.
 */
#include "reporting/engine/kelvodatasource.h"

#include "reporting/rules/evalformat.h"

#include <cmath>

namespace kelvo {

double datetimetoreal(const QDateTime &dt)
{
    // An invalid date, or one that tryencodedate refuses, gives 0 and no error.
    if (!dt.isValid())
        return 0;
    double d = 0;
    const QDate date = dt.date();
    if (!rules::tryencodedate(date.year(), date.month(), date.day(), d))
        return 0;
    const QTime t = dt.time();
    return d + rules::encodetime(t.hour(), t.minute(), t.second(), t.msec());
}

rules::EvalValue varianttoevalvalue(const QVariant &v, kit::FieldType type)
{
    using rules::EvalValue;
    if (v.isNull() || !v.isValid())
        return EvalValue::null();
    switch (type) {
    case kit::FieldType::Integer: return EvalValue::int32(v.toInt());
    case kit::FieldType::LargeInt: return EvalValue::integer(v.toLongLong());
    case kit::FieldType::Float: return EvalValue::real(v.toDouble());
    // Fixed-point values travel as a count of ten-thousandths: 12.34 becomes 123400. Rounding, not
    // truncation, absorbs the small error of the double.
    case kit::FieldType::FixedPoint: return EvalValue::currencyScaled(qint64(std::llround(v.toDouble() * 10000.0)));
    case kit::FieldType::Boolean: return EvalValue::boolean(v.toBool());
    case kit::FieldType::Date: return EvalValue::date(datetimetoreal(QDateTime(v.toDate(), QTime(0, 0))));
    case kit::FieldType::Time: {
        const QTime t = v.toTime();
        // A time alone becomes a date value that has a fraction but no day part.
        return EvalValue::date(rules::encodetime(t.hour(), t.minute(), t.second(), t.msec()));
    }
    case kit::FieldType::DateTime: return EvalValue::date(datetimetoreal(v.toDateTime()));
    case kit::FieldType::Blob: return EvalValue::bytes(v.toByteArray());
    case kit::FieldType::String:
    case kit::FieldType::Memo:
    case kit::FieldType::Unknown: break;
    }
    return EvalValue::wideText(v.toString());
}

rules::EvalValue fieldtoevalvalue(const kit::Field &field)
{
    return varianttoevalvalue(field.value(), field.type());
}

// The dataset as the expression language reads it.
class tkelvodatasource::Adapter : public rules::EvalDataset
{
public:
    explicit Adapter(tkelvodatasource &owner) : m_owner(owner) {}
    kit::DataSet *ds() const { return m_owner.kitdataset(); }
    int fieldCount() const override { return ds() ? ds()->fieldCount() : 0; }
    QString fieldName(int field) const override { return ds()->field(field)->name(); }
    rules::EvalValue fieldValue(int field) const override
    {
        if (!ds() || !ds()->active() || ds()->isEmpty())
            return rules::EvalValue::null();
        return fieldtoevalvalue(*ds()->field(field));
    }
    int recordCount() const override { return ds() && ds()->active() ? ds()->recordCount() : 0; }
    rules::EvalValue recordValue(int record, int field) const override
    {
        kit::DataSet *d = ds();
        const int keep = d->recNo();
        // Records count from 0 here and from 1 in the dataset, so record 4 is recNo 5.
        d->setRecNo(record + 1);
        rules::EvalValue v = fieldtoevalvalue(*d->field(field));
        // Whoever is walking the dataset must find it on the same row after an expression has
        // looked elsewhere.
        d->setRecNo(keep);
        return v;
    }
    void setCurrentRecord(int record) override { ds()->setRecNo(record + 1); }

private:
    tkelvodatasource &m_owner;
};

tkelvodatasource::tkelvodatasource(const QString &name, kit::DataSet *dataset, QObject *parent)
    : QObject(parent), m_dataset(dataset), m_adapter(std::make_unique<Adapter>(*this))
{
    setObjectName(name);
}

tkelvodatasource::~tkelvodatasource() = default;

// The QPointer becomes null when the dataset is destroyed; from then on the datasource reports no
// dataset, though the adapter object lives on.
rules::EvalDataset *tkelvodatasource::dataset() const { return m_dataset ? m_adapter.get() : nullptr; }

void tkelvodatasource::setdataset(kit::DataSet *dataset) { m_dataset = dataset; }

}  // namespace kelvo
