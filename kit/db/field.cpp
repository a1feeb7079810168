/*
 * Converts a column's value between the dataset's stored form, typed C++ values and text. The
 * typed reads ask the dataset for the row's raw column text first and fall back to its converted
 * cell. Writes from code and from entry both pass through coerceTo(), which converts, yields null
 * or throws DataSetError, before setCell() stores the result. Text for showing goes through one
 * process-wide set of format hooks, with plainText() as the fallback. compareFieldValues() orders
 * two values, nulls first.
 */
#include "kit/db/field.h"
#include "kit/db/dataset.h"
#include "kit/text/format.h"

#include <cmath>

namespace kit {

namespace {
// One set shared by all fields. As a local static it is built on first use, so it can be set while
// other globals are still being constructed.
FieldFormatHooks &hooks()
{
    static FieldFormatHooks h;
    return h;
}

bool isIntegral(int t)
{
    switch (t) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isNumber(int t) { return isIntegral(t) || t == QMetaType::Double || t == QMetaType::Float; }

// Accepts a date with or without a time after it and drops the time. Each format must match the
// whole text. Unreadable text gives an invalid QDate, which dateOf() passes on and coerceTo()
// turns into an error.
QDate parseDate(const QString &s)
{
    for (const char *f : {"yyyy-MM-dd", "yyyy/MM/dd", "yyyy-MM-dd HH:mm:ss", "yyyy/MM/dd HH:mm:ss"}) {
        QDate d = QDate::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
        QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid())
            return dt.date();
    }
    return QDate();
}

// Text with only a date falls back to parseDate(), so "2024-03-07" becomes the start of that day.
// "2024/03/07 143005" matches the compact form, giving 14:30:05.
QDateTime parseDateTime(const QString &s)
{
    for (const char *f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy/MM/dd HH:mm:ss",
                          "yyyy-MM-ddTHH:mm:ss", "yyyy/MM/dd HHmmss", "yyyy-MM-dd HH:mm"}) {
        QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    const QDate d = parseDate(s);
    return d.isValid() ? d.startOfDay() : QDateTime();
}

QTime parseTime(const QString &s)
{
    for (const char *f : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm", "HHmmss"}) {
        QTime t = QTime::fromString(s, QLatin1String(f));
        if (t.isValid())
            return t;
    }
    return QTime();
}

// A number with up to 15 significant digits; a whole one of fewer digits
// written as an integer, which is the same text without the general
// conversion's cost.
QString numberText(double d)
{
    // The limit also keeps the cast to qint64 in range; infinity and NaN fail the test and take
    // the general conversion. 1500.0 gives "1500", and 0.1 + 0.2 gives "0.3" because 15 digits
    // hide the binary rounding.
    if (d == std::trunc(d) && std::abs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
}

QString dateText(const QDate &d)
{
    if (!d.isValid())
        return QString();
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    // The digit arithmetic below has room for four year digits only.
    if (y < 1 || y > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    // For 2024-03-07 the divisions pick out 2, 0, 2, 4 for the year and 0, 3 for the month. The
    // array has no terminating zero, hence the explicit length 10 below.
    char text[10] = {char('0' + y / 1000),      char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                     char('0' + y % 10),        '-',                      char('0' + m / 10),
                     char('0' + m % 10),        '-',                      char('0' + day / 10),
                     char('0' + day % 10)};
    return QString::fromLatin1(text, 10);
}

// Text of a value when no format applies. The field type matters for byte arrays only: a Blob
// gives a null string, other types read the bytes as UTF-8.
QString plainText(const QVariant &v, FieldType t)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
        return numberText(v.toDouble());
    case QMetaType::QDate:
        return dateText(v.toDate());
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return t == FieldType::Blob ? QString() : QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}
} // namespace

void abortAction() { throw SilentAbort(); }

// Replaces the whole set at once; fields fall back to built-in behaviour for a hook left empty.
void setFieldFormatHooks(const FieldFormatHooks &h) { hooks() = h; }
const FieldFormatHooks &fieldFormatHooks() { return hooks(); }

Field::Field(DataSet *dataset, const QString &name, FieldType type, int size, FieldKind kind)
    : dataset_(dataset), name_(name), type_(type), size_(size), kind_(kind)
{
    if (kind == FieldKind::Calculated)
        inupdate_ = false;
}

// Prefix of the error messages, such as orders: field 'qty'. Without a dataset the part before the
// colon is empty.
QString Field::qualifiedName() const
{
    return (dataset_ ? dataset_->name() : QString()) + QStringLiteral(": field '") + name_ +
           QLatin1Char('\'');
}

// Reads of a row that has not been converted take its column text: typed
// reads straight from it, the others through that one column converted
// alone; both give what the converted value would.

QVariant Field::value() const
{
    // The typed reads rely on this throw when they call value() on an unbound field and ignore its
    // result.
    if (!bound_)
        throw DataSetError(qualifiedName() + QStringLiteral(" is not in the dataset's result"));
    const char *p;
    unsigned long len;
    const FieldDef *def;
    // True means the row is still held as column text, with p, len and def filled in. A null p
    // marks a null column and is passed to convertColumnText() as it is.
    if (dataset_->rawCell(index_, p, len, def)) {
        QVariant v;
        convertColumnText(p, len, *def, v);
        return v;
    }
    return dataset_->cell(index_);
}

// Does not raise for an unbound field here, unlike value(). On an unconverted row only a null
// pointer means null, so text of length 0 is not null.
bool Field::isNull() const
{
    const char *p;
    unsigned long len;
    const FieldDef *def;
    if (bound_ && dataset_->rawCell(index_, p, len, def))
        return p == nullptr;
    const QVariant &v = dataset_->cell(index_);
    return !v.isValid() || v.isNull();
}

QString Field::asString() const
{
    if (!bound_)
        value(); // raises
    const char *p;
    unsigned long len;
    const FieldDef *def;
    if (dataset_->rawCell(index_, p, len, def)) {
        if (!p)
            return QString();
        // This tests the field's own type, while the switch below goes by the column's. A text
        // field therefore gets the column's characters as they came, with no number or date read
        // and rewritten.
        if (type_ == FieldType::String || type_ == FieldType::Memo)
            return QString::fromUtf8(p, static_cast<qsizetype>(len));
        // the common kinds written from the column's text as plainText
        // writes their values, without a value in between
        switch (def->type) {
        case FieldType::Integer:
        case FieldType::LargeInt:
            return QString::number(readColumnInt(p, len));
        case FieldType::Float:
            return numberText(readColumnFloat(p, len));
        case FieldType::FixedPoint:
            return numberText(readColumnFixed(p, len));
        case FieldType::Date:
            return dateText(readColumnDate(p, len));
        default:
            break;
        }
        QVariant v;
        convertColumnText(p, len, *def, v);
        return stringOf(v);
    }
    return stringOf(dataset_->cell(index_));
}

QString Field::stringOf(const QVariant &v) const
{
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return plainText(v, type_);
}

// Null reads as 0, so a caller that must tell it from a real zero needs isNull().
double Field::asFloat() const
{
    if (!bound_)
        value(); // raises
    const char *p;
    unsigned long len;
    const FieldDef *def;
    if (dataset_->rawCell(index_, p, len, def) && def->type != FieldType::String &&
        def->type != FieldType::Memo && def->type != FieldType::Blob) {
        if (!p)
            return 0;
        switch (def->type) {
        case FieldType::Integer:
        case FieldType::LargeInt:
            return static_cast<double>(readColumnInt(p, len));
        case FieldType::Float:
            return readColumnFloat(p, len);
        case FieldType::FixedPoint:
            return readColumnFixed(p, len);
        case FieldType::Boolean:
            return readColumnInt(p, len) != 0 ? 1.0 : 0.0;
        default:
            break;
        }
        QVariant v;
        convertColumnText(p, len, *def, v);
        // Date and time kinds must not take this shortcut: floatOf() hands them to coerceTo(),
        // which raises.
        if (def->type != FieldType::Date && def->type != FieldType::Time && def->type != FieldType::DateTime)
            return v.toDouble();
        return floatOf(v);
    }
    return floatOf(dataset_->cell(index_));
}

double Field::floatOf(const QVariant &v) const
{
    if (v.typeId() == QMetaType::Double)
        return v.toDouble();
    if (!v.isValid() || v.isNull())
        return 0.0;
    return coerceTo(v, FieldType::Float).toDouble();
}

qint64 Field::asLargeInt() const
{
    if (!bound_)
        value(); // raises
    const char *p;
    unsigned long len;
    const FieldDef *def;
    if (dataset_->rawCell(index_, p, len, def)) {
        if (def->type == FieldType::Integer || def->type == FieldType::LargeInt)
            return p ? readColumnInt(p, len) : 0;
        QVariant v;
        convertColumnText(p, len, *def, v);
        return largeIntOf(v);
    }
    return largeIntOf(dataset_->cell(index_));
}

// Null gives 0. A double is rounded by coerceTo(), so 2.5 gives 3, while the string "2.5" raises.
qint64 Field::largeIntOf(const QVariant &v) const
{
    if (v.typeId() == QMetaType::Int)
        return v.toInt();
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    if (!v.isValid() || v.isNull())
        return 0;
    return coerceTo(v, FieldType::LargeInt).toLongLong();
}

int Field::asInteger() const { return static_cast<int>(asLargeInt()); }

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return false;
    return coerceTo(v, FieldType::Boolean).toBool();
}

QDate Field::asDate() const
{
    if (!bound_)
        value(); // raises
    const char *p;
    unsigned long len;
    const FieldDef *def;
    if (dataset_->rawCell(index_, p, len, def)) {
        if (def->type == FieldType::Date)
            return p ? readColumnDate(p, len) : QDate();
        QVariant v;
        convertColumnText(p, len, *def, v);
        return dateOf(v);
    }
    return dateOf(dataset_->cell(index_));
}

// Does not raise: null, another kind of value or unreadable text gives an invalid QDate, where
// coerceTo() would report the text.
QDate Field::dateOf(const QVariant &v) const
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString)
        return parseDate(v.toString());
    return QDate();
}

QTime Field::asTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    if (v.typeId() == QMetaType::QString)
        return parseTime(v.toString());
    return QTime();
}

// A plain date counts as the start of that day. A lone time has no day to go with it and gives an
// invalid QDateTime.
QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.typeId() == QMetaType::QString)
        return parseDateTime(v.toString());
    return QDateTime();
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

QVariant Field::oldValue() const { return dataset_->oldCell(index_); }

// Turns a value into the form a field of type t stores. Null stays null, and blank text becomes
// null for the number, boolean, date and time types. What cannot be converted raises with the
// field's name.
QVariant Field::coerceTo(const QVariant &v, FieldType t) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const int vt = v.typeId();
    // Always throws; the QVariant return type only lets the branches write "return mismatch()".
    // The value is quoted as a String, so bytes show up as text.
    auto mismatch = [&]() -> QVariant {
        throw DataSetError(qualifiedName() + QStringLiteral(": '") + plainText(v, FieldType::String) +
                           QStringLiteral("' is not a valid ") + fieldTypeName(t) +
                           QStringLiteral(" value"));
    };
    switch (t) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown:
        if (vt == QMetaType::QString)
            return v;
        return QVariant(plainText(v, FieldType::String));
    case FieldType::Integer:
    case FieldType::LargeInt: {
        qint64 i = 0;
        if (isIntegral(vt) || vt == QMetaType::Bool) {
            i = v.toLongLong();
        } else if (vt == QMetaType::Double || vt == QMetaType::Float) {
            const double d = v.toDouble();
            // llround() has no defined result outside the 64-bit range, so such values, infinity
            // and NaN are refused first. 9.2e18 lies just under 2^63, about 9.223e18.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
                return mismatch();
            i = std::llround(d);
        } else if (vt == QMetaType::QString || vt == QMetaType::QByteArray) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            bool ok = false;
            // Text must be a whole number: "12.5" raises here, although the double 12.5 is rounded
            // to 13 above.
            i = s.toLongLong(&ok);
            if (!ok)
                return mismatch();
        } else {
            return mismatch();
        }
        if (t == FieldType::Integer) {
            // The work is done in 64 bits so that 3000000000 is caught here and not wrapped by the
            // cast.
            if (i < INT_MIN || i > INT_MAX)
                return mismatch();
            return QVariant(static_cast<int>(i));
        }
        return QVariant(static_cast<qlonglong>(i));
    }
    case FieldType::Float:
    case FieldType::FixedPoint: {
        double d = 0;
        if (isNumber(vt) || vt == QMetaType::Bool) {
            d = v.toDouble();
        } else if (vt == QMetaType::QString || vt == QMetaType::QByteArray) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            bool ok = false;
            d = s.toDouble(&ok);
            if (!ok)
                return mismatch();
        } else {
            return mismatch();
        }
        if (t == FieldType::FixedPoint) {
            // Kept as a 64-bit count of ten-thousandths: a value past that
            // range (or not a number at all) is no value of this field.
            const double scaled = d * 10000.0;
            // The upper bound is excluded and the lower one included because qint64 runs from
            // -2^63 to 2^63 - 1, and the test must precede llround(). For example, 1.23456 scales
            // to 12345.6, rounds to 12346 and is kept as 1.2346.
            if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
                return mismatch();
            d = static_cast<double>(std::llround(scaled)) / 10000.0;
        }
        return QVariant(d);
    }
    case FieldType::Boolean: {
        if (vt == QMetaType::Bool)
            return v;
        if (isNumber(vt))
            return QVariant(v.toDouble() != 0.0);
        if (vt == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            if (s == QLatin1String("true") || s == QLatin1String("1"))
                return QVariant(true);
            if (s == QLatin1String("false") || s == QLatin1String("0"))
                return QVariant(false);
            // Blank text is null; other words, such as "yes", go on to the error.
            if (s.isEmpty())
                return QVariant();
        }
        return mismatch();
    }
    case FieldType::Date: {
        if (vt == QMetaType::QDate)
            return v;
        if (vt == QMetaType::QDateTime)
            return QVariant(v.toDateTime().date());
        if (vt == QMetaType::QString) {
            if (v.toString().trimmed().isEmpty())
                return QVariant();
            // parseDate() also takes a time after the date, so "2024-03-07 10:15:00" is accepted
            // and loses its time.
            const QDate d = parseDate(v.toString().trimmed());
            if (d.isValid())
                return QVariant(d);
        }
        return mismatch();
    }
    case FieldType::Time: {
        if (vt == QMetaType::QTime)
            return v;
        if (vt == QMetaType::QDateTime)
            return QVariant(v.toDateTime().time());
        if (vt == QMetaType::QString) {
            if (v.toString().trimmed().isEmpty())
                return QVariant();
            const QTime tm = parseTime(v.toString().trimmed());
            if (tm.isValid())
                return QVariant(tm);
        }
        return mismatch();
    }
    case FieldType::DateTime: {
        if (vt == QMetaType::QDateTime || vt == QMetaType::QTime)
            return v;
        if (vt == QMetaType::QDate)
            return QVariant(v.toDate().startOfDay());
        if (vt == QMetaType::QString) {
            if (v.toString().trimmed().isEmpty())
                return QVariant();
            const QDateTime dt = parseDateTime(v.toString().trimmed());
            if (dt.isValid())
                return QVariant(dt);
        }
        return mismatch();
    }
    case FieldType::Blob:
        if (vt == QMetaType::QByteArray)
            return v;
        if (vt == QMetaType::QString)
            return QVariant(v.toString().toUtf8());
        return mismatch();
    }
    return v;
}

QVariant Field::coerce(const QVariant &v) const { return coerceTo(v, type_); }

// Makes no read-only test, starts no edit and calls no field handler itself, unlike enterValue().
// coerce() runs first, so a bad value raises before setCell() is reached.
void Field::setValue(const QVariant &v) { dataset_->setCell(*this, coerce(v)); }

// The guarded way in, used by enterText(). False means no value was stored: the field or dataset
// is read-only, the edit was refused, or onsetvalue declined. A value that does not convert raises
// instead, and by then edit() may already have started an edit.
bool Field::enterValue(const QVariant &in)
{
    if (readonly_ || calculated() || dataset_->readOnly())
        return false;
    if (!dataset_->editing()) {
        dataset_->edit();
        if (!dataset_->editing())
            return false; // the edit was refused (a question answered No, a check of the window)
    }
    // Coerced before the handler so that it gets a converted value, and again afterwards because
    // the handler may have replaced it.
    QVariant v = coerce(in);
    bool accept = true;
    if (onsetvalue) {
        onsetvalue(*this, v, accept);
        if (!accept)
            return false;
        v = coerce(v);
    }
    dataset_->setCell(*this, v);
    if (ondataentered)
        ondataentered(*this);
    return true;
}

bool Field::enterText(const QString &text)
{
    return enterText(text, QString());
}

bool Field::enterText(const QString &text, const QString &format)
{
    // Numbers use parseTypedFloat() and ignore both the format and the parse hook. An empty result
    // from it enters null.
    if (type_ == FieldType::Float || type_ == FieldType::FixedPoint) {
        std::optional<double> d;
        try {
            d = parseTypedFloat(text);
        } catch (const FormatError &e) {
            throw DataSetError(qualifiedName() + QStringLiteral(": ") + e.message());
        }
        return enterValue(d ? QVariant(*d) : QVariant());
    }
    const auto &h = fieldFormatHooks();
    QVariant v;
    // An empty format means the field's own edit format. The hook may decline by returning false;
    // the raw text then goes to coerceTo(), which knows only its fixed formats.
    if (h.parse && h.parse(*this, text, format.isEmpty() ? effectiveEditFormat() : format, v))
        return enterValue(v);
    return enterValue(QVariant(text));
}

QString Field::effectiveDisplayFormat() const
{
    if (!displayformat_.isEmpty())
        return displayformat_;
    const auto &h = fieldFormatHooks();
    return h.defaultformat ? h.defaultformat(*this, true) : QString();
}

// Falls back in steps: the field's edit format, the hook's default for editing, then whatever is
// used for display.
QString Field::effectiveEditFormat() const
{
    if (!editformat_.isEmpty())
        return editformat_;
    const auto &h = fieldFormatHooks();
    const QString def = h.defaultformat ? h.defaultformat(*this, false) : QString();
    return def.isEmpty() ? effectiveDisplayFormat() : def;
}

// Uses the caller's format, where formatValue() looks one up. With a format and a hook present,
// null values go to the hook too.
QString Field::formatWith(const QVariant &v, const QString &fmt, bool display) const
{
    const auto &h = fieldFormatHooks();
    if (h.format && !fmt.isEmpty())
        return h.format(*this, v, fmt, display);
    return plainText(v, type_);
}

QString Field::formatValue(const QVariant &v, bool display) const
{
    const QString fmt = display ? effectiveDisplayFormat() : effectiveEditFormat();
    const auto &h = fieldFormatHooks();
    if (h.format && !fmt.isEmpty())
        return h.format(*this, v, fmt, display);
    return plainText(v, type_);
}

// Numbers skip the formats, so 1234.5 gives "1234.5" without any decoration a format might add.
// Null gives an empty string for them, and ongettext is not called.
QString Field::entryText(const QVariant &v) const
{
    if (type_ == FieldType::Float || type_ == FieldType::FixedPoint)
        return v.isValid() && !v.isNull() ? QString::number(v.toDouble(), 'g', 15) : QString();
    return formatValue(v, false);
}

// The handler runs last, on the finished text, and may replace it; its final argument tells
// display (true) from editing (false).
QString Field::displayText() const
{
    QString s = formatValue(value(), true);
    if (ongettext)
        ongettext(*this, s, true);
    return s;
}

QString Field::editText() const
{
    QString s = formatValue(value(), false);
    if (ongettext)
        ongettext(*this, s, false);
    return s;
}

// Only the sign of the result counts, since text comparison need not return exactly 1 or -1. Nulls
// equal each other and sort before other values.
int compareFieldValues(const QVariant &a, const QVariant &b, bool ci)
{
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int at = a.typeId(), bt = b.typeId();
    if (isNumber(at) && isNumber(bt)) {
        // Two whole numbers are compared as 64-bit integers because a double cannot tell
        // 9007199254740993 from 9007199254740992.
        if (isIntegral(at) && isIntegral(bt)) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (at == QMetaType::QString && bt == QMetaType::QString)
        return a.toString().compare(b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
    if (at == QMetaType::QDate && bt == QMetaType::QDate) {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (at == QMetaType::QDateTime && bt == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (at == QMetaType::QTime && bt == QMetaType::QTime) {
        const QTime x = a.toTime(), y = b.toTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (at == QMetaType::Bool && bt == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    if (at == QMetaType::QByteArray && bt == QMetaType::QByteArray)
        return a.toByteArray().compare(b.toByteArray());
    // Mixed kinds are ordered by their text, so the integer 10 sorts before the string "9". The ci
    // flag matters only here and for two strings.
    return plainText(a, FieldType::String).compare(plainText(b, FieldType::String),
                                                   ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

} // namespace kit
