/*
 * Carries out the conversions, arithmetic, comparisons and logic of the expression language on
 * kind-tagged values. Kinds are first sorted into groups, and arith, compare and logic pick a rule
 * from the pair of groups by tests whose order matters, since the first match decides. The var
 * functions are the operators seen from outside: some settle Null or a pair of doubles themselves
 * before handing over, and the relational ones first bring a date and a non-date together.
 * Failures travel as EvalError subclasses, which vardiv alone among the operators turns into
 * ordinary results.
 */
#include "reporting/rules/evalvalue.h"

#include "reporting/rules/evalformat.h"
#include "reporting/rules/kelvoengtexts.h"

#include <cmath>
#include <limits>

namespace rules {

EvalConversionError::EvalConversionError() : EvalError(engtext(et_typeconversion)) {}
EvalInvalidOperation::EvalInvalidOperation() : EvalError(engtext(et_invalidoperation)) {}
EvalDivisionByZero::EvalDivisionByZero() : EvalError(engtext(et_divisionbyzero)) {}

namespace {

// Kind groups of the platform arithmetic.
enum class Group { Empty, Null, SmallInt, LargeInt, Float, Currency, Date, Text, Bool, Other };

// LongWord, Int64 and UInt64 form the large group because their values can exceed signed 32 bits;
// arith and logic use the distinction to choose between an Integer and an Int64 result.
Group groupOf(EvalKind k)
{
    switch (k) {
    case EvalKind::Empty: return Group::Empty;
    case EvalKind::Null: return Group::Null;
    case EvalKind::SmallInt:
    case EvalKind::Integer:
    case EvalKind::ShortInt:
    case EvalKind::Byte:
    case EvalKind::Word: return Group::SmallInt;
    case EvalKind::LongWord:
    case EvalKind::Int64:
    case EvalKind::UInt64: return Group::LargeInt;
    case EvalKind::Single:
    case EvalKind::Double: return Group::Float;
    case EvalKind::Currency: return Group::Currency;
    case EvalKind::Date: return Group::Date;
    case EvalKind::Text:
    case EvalKind::WideText: return Group::Text;
    case EvalKind::Boolean: return Group::Bool;
    case EvalKind::ByteArray: return Group::Other;
    }
    return Group::Other;
}

bool isIntGroup(Group g) { return g == Group::SmallInt || g == Group::LargeInt; }

enum class Op { Add, Sub, Mul, Div };

// Rounds to the nearest integer, ties going to the even neighbour: 2.5 gives 2, 3.5 gives 4 and
// -2.5 gives -2.
int64_t roundHalfEven(long double v)
{
    long double r = std::nearbyintl(v);  // default rounding mode: halves to even
    // Written as a negated range test so that NaN, for which both comparisons are false, raises
    // too. Casting NaN or an out-of-range value to int64_t would be undefined.
    if (!(r >= -9.2233720368547758e18L && r < 9.2233720368547758e18L))
        throw EvalConversionError();
    return int64_t(r);
}

// The date-time reading of a value in the date group.
double dateOperand(const EvalValue &v)
{
    // A text beside a date is parsed as a date; a number counts as days, and a Boolean as -1 or 0
    // days.
    return v.isText() ? v.toDateTime() : v.toDouble();
}

EvalValue floatOp(Op op, double x, double y)
{
    switch (op) {
    case Op::Add: return EvalValue::real(x + y);
    case Op::Sub: return EvalValue::real(x - y);
    case Op::Mul: return EvalValue::real(x * y);
    case Op::Div:
        // Negative zero compares equal to 0 and raises as well, so no infinity comes from a zero
        // divisor.
        if (y == 0)
            throw EvalDivisionByZero();
        return EvalValue::real(x / y);
    }
    return {};
}

// Gives the value times 10000 as an integer. A Currency hands over its payload unrounded; other
// kinds pass through a double, so 1.23456 becomes 12346, and an amount too large once scaled
// raises.
int64_t currencyScaled(const EvalValue &v)
{
    if (v.kind() == EvalKind::Currency)
        return v.rawCurrency();
    return roundHalfEven((long double)v.toDouble() * 10000.0L);
}

// The first matching test decides, so a date with a Currency is date arithmetic, and a text with a
// Currency is fixed-point arithmetic because the text test comes later. Empty is tested before
// Null and wins over it.
EvalValue arith(Op op, const EvalValue &a, const EvalValue &b)
{
    const Group ga = groupOf(a.kind()), gb = groupOf(b.kind());
    if (ga == Group::Empty || gb == Group::Empty) {
        // Empty swallows the other operators, but a division raises even when the Empty is the
        // dividend.
        if (op == Op::Div)
            throw EvalDivisionByZero();
        return {};
    }
    if (ga == Group::Null || gb == Group::Null)
        return EvalValue::null();
    if (ga == Group::Other || gb == Group::Other)
        throw EvalInvalidOperation();
    // One date is enough to read both operands as date-times. Day 45000.5 minus day 45000 is the
    // number 0.5, while day 45000.5 minus the number 1 is the date 44999.5. Products and quotients
    // are plain doubles.
    if (ga == Group::Date || gb == Group::Date) {
        const double x = dateOperand(a), y = dateOperand(b);
        switch (op) {
        case Op::Add: return EvalValue::date(x + y);
        case Op::Sub:
            if (ga == Group::Date && gb == Group::Date)
                return EvalValue::real(x - y);
            return EvalValue::date(x - y);
        default: return floatOp(op, x, y);
        }
    }
    // The order of the operands counts: 5 + True matches and gives the Double 4, while True + 5
    // runs on to the integer case and gives the Integer 4. The same holds for division, which
    // raises for the pairs listed here. Booleans beside large integers, floats or Currency are
    // left to the later cases.
    const bool boolArith = (ga == Group::Bool && gb == Group::Bool)
                           || (gb == Group::Bool && ga == Group::SmallInt)
                           || (ga == Group::Bool && gb == Group::Text)
                           || (gb == Group::Bool && ga == Group::Text);
    if (boolArith) {
        if (op == Op::Div)
            throw EvalInvalidOperation();
        return floatOp(op, a.toDouble(), b.toDouble());
    }
    // A product carries the factor 10000 twice and a quotient loses it, hence the corrections. For
    // 1.5 and 2 the scaled values are 15000 and 20000: the product 300000000 / 10000 is 30000,
    // meaning 3, and the quotient 150000000 / 20000 is 7500, meaning 0.75.
    if (ga == Group::Currency || gb == Group::Currency) {
        const int64_t x = currencyScaled(a), y = currencyScaled(b);
        switch (op) {
        case Op::Add: return EvalValue::currencyScaled(x + y);
        case Op::Sub: return EvalValue::currencyScaled(x - y);
        // The cast comes before the multiplication; as int64_t the product could overflow although
        // the rescaled result still fits.
        case Op::Mul: return EvalValue::currencyScaled(roundHalfEven((long double)x * y / 10000.0L));
        case Op::Div:
            if (y == 0)
                throw EvalDivisionByZero();
            return EvalValue::currencyScaled(roundHalfEven((long double)x * 10000.0L / y));
        }
    }
    if (ga == Group::Float || gb == Group::Float)
        return floatOp(op, a.toDouble(), b.toDouble());
    if (ga == Group::Text || gb == Group::Text) {
        // Two texts are joined, but a narrow text with a number is added numerically: "5" + 1
        // gives the Double 6, and a text that is no number raises a conversion error.
        if (op == Op::Add && ga == Group::Text && gb == Group::Text) {
            const bool wide = a.kind() == EvalKind::WideText || b.kind() == EvalKind::WideText;
            const QString s = a.rawText() + b.rawText();
            return wide ? EvalValue::wideText(s) : EvalValue::text(s);
        }
        return floatOp(op, a.toDouble(), b.toDouble());
    }
    // Two integers (a Boolean counts as a small integer here).
    if (op == Op::Div)
        return floatOp(op, a.toDouble(), b.toDouble());
    const bool large = ga == Group::LargeInt || gb == Group::LargeInt;
    // A UInt64 above the signed 64-bit maximum raises here, before anything is computed.
    const int64_t x = a.toInt64(), y = b.toInt64();
    int64_t r = 0;
    bool overflow = false;
    // The built-ins report the overflow, which in plain signed arithmetic would be undefined
    // behaviour.
    switch (op) {
    case Op::Add: overflow = __builtin_add_overflow(x, y, &r); break;
    case Op::Sub: overflow = __builtin_sub_overflow(x, y, &r); break;
    case Op::Mul: overflow = __builtin_mul_overflow(x, y, &r); break;
    case Op::Div: break;
    }
    if (overflow)
        throw EvalInvalidOperation();
    // Small operands give an Integer as long as the result fits: 2000000000 + 2000000000 becomes
    // the Int64 4000000000. One large operand makes the result Int64 however small it is.
    if (!large && r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())
        return EvalValue::integer(r, EvalKind::Integer);
    return EvalValue::integer(r);
}

// Result of the platform comparison.
enum class Cmp { Less, Equal, Greater, Unordered };

// Needs nothing but less-than and equality, so doubles, 64-bit integers and byte arrays can share
// it.
template<typename T>
Cmp cmp3(T x, T y)
{
    if (x < y)
        return Cmp::Less;
    if (y < x)
        return Cmp::Greater;
    if (x == y)
        return Cmp::Equal;
    return Cmp::Unordered;  // NaN
}

// The spelling matters beyond display: compare sets a text against this form case-sensitively, so
// the text "true" is not equal to True.
QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Empty sorts below everything but itself. Null equals Null and is unordered against the remaining
// kinds, which makes equal, less and greater all false. A byte array compares with another byte
// array and raises against other kinds.
Cmp compare(const EvalValue &a, const EvalValue &b)
{
    const Group ga = groupOf(a.kind()), gb = groupOf(b.kind());
    if (ga == Group::Empty || gb == Group::Empty) {
        if (ga == gb)
            return Cmp::Equal;
        return ga == Group::Empty ? Cmp::Less : Cmp::Greater;
    }
    if (ga == Group::Null || gb == Group::Null)
        return ga == gb ? Cmp::Equal : Cmp::Unordered;
    if (ga == Group::Other || gb == Group::Other) {
        if (ga == gb)
            return cmp3(a.rawBytes(), b.rawBytes());
        throw EvalInvalidOperation();
    }
    if ((ga == Group::Text && gb == Group::Bool) || (ga == Group::Bool && gb == Group::Text)) {
        const QString x = ga == Group::Bool ? boolText(a.rawBool()) : a.rawText();
        const QString y = gb == Group::Bool ? boolText(b.rawBool()) : b.rawText();
        const int c = QString::compare(x, y, Qt::CaseSensitive);
        return c < 0 ? Cmp::Less : c > 0 ? Cmp::Greater : Cmp::Equal;
    }
    if (ga == Group::Text && gb == Group::Text) {
        // The order follows character codes and not the locale, so "Z" comes before "a".
        const int c = QString::compare(a.rawText(), b.rawText(), Qt::CaseSensitive);
        return c < 0 ? Cmp::Less : c > 0 ? Cmp::Greater : Cmp::Equal;
    }
    if (ga == Group::Date || gb == Group::Date)
        return cmp3(dateOperand(a), dateOperand(b));
    if (ga == Group::Currency && gb == Group::Currency)
        return cmp3(a.rawCurrency(), b.rawCurrency());
    if (isIntGroup(ga) && isIntGroup(gb)) {
        // The payload must be read as unsigned for this kind. Beside a signed kind both go to long
        // double, because converting -1 to unsigned would make it the largest value instead of one
        // below zero.
        if (a.kind() == EvalKind::UInt64 || b.kind() == EvalKind::UInt64) {
            if (a.kind() == EvalKind::UInt64 && b.kind() == EvalKind::UInt64)
                return cmp3(a.rawUInt(), b.rawUInt());
            return cmp3((long double)(a.kind() == EvalKind::UInt64 ? (long double)a.rawUInt() : a.rawInt()),
                        (long double)(b.kind() == EvalKind::UInt64 ? (long double)b.rawUInt() : b.rawInt()));
        }
        return cmp3(a.rawInt(), b.rawInt());
    }
    // Mixed numbers, a text against a number and two Booleans end here. True counts as -1, so it
    // equals the number -1 and sorts below False.
    return cmp3(a.toDouble(), b.toDouble());
}

// Works logically on Boolean pairs and bit by bit on the rest: 6 and 3 gives 2, 6 or 3 gives 7.
// Empty is tested first, so even Empty or True is Empty.
EvalValue logic(bool isAnd, const EvalValue &a, const EvalValue &b)
{
    const Group ga = groupOf(a.kind()), gb = groupOf(b.kind());
    if (ga == Group::Empty || gb == Group::Empty)
        return {};
    if (ga == Group::Null || gb == Group::Null) {
        // Three-valued logic: Null and false is false, Null or true is true.
        const EvalValue &other = ga == Group::Null ? b : a;
        // Two Nulls must skip this, since toBool raises on Null.
        if (!other.isNull()) {
            const bool o = other.toBool();
            if (isAnd && !o)
                return EvalValue::boolean(false);
            if (!isAnd && o)
                return EvalValue::boolean(true);
        }
        return EvalValue::null();
    }
    if (ga == Group::Other || gb == Group::Other)
        throw EvalInvalidOperation();
    // As in arith, the order of the operands counts: 5 and True is the Boolean True, while True
    // and 5 works on the bits of -1 and 5 and gives the Integer 5.
    const bool boolLogic = (ga == Group::Bool && gb == Group::Bool)
                           || (gb == Group::Bool && ga == Group::SmallInt)
                           || (ga == Group::Bool && gb == Group::Text)
                           || (gb == Group::Bool && ga == Group::Text);
    if (boolLogic) {
        const bool x = a.toBool(), y = b.toBool();
        return EvalValue::boolean(isAnd ? (x && y) : (x || y));
    }
    // Fractions are rounded before the bits are combined, so 2.5 and 3 works on 2 and 3 and gives
    // 2.
    const int64_t x = a.toInt64(), y = b.toInt64();
    const int64_t r = isAnd ? (x & y) : (x | y);
    // No range check is needed here: combining the bits of two values within 32 bits stays within
    // 32 bits.
    const bool small = (ga == Group::SmallInt || ga == Group::Bool) && (gb == Group::SmallInt || gb == Group::Bool);
    if (small)
        return EvalValue::integer(r, EvalKind::Integer);
    return EvalValue::integer(r);
}

}  // namespace

// Rounds to four decimals, so 2.34567 is held as 23457. NaN and amounts that do not fit the scaled
// integer raise.
EvalValue EvalValue::currency(double d)
{
    return currencyScaled(roundHalfEven((long double)d * 10000.0L));
}

bool EvalValue::isIntegerKind() const
{
    const Group g = groupOf(m_kind);
    return g == Group::SmallInt || g == Group::LargeInt;
}

double EvalValue::toDoubleOther() const
{
    switch (m_kind) {
    case EvalKind::Empty: return 0;
    case EvalKind::SmallInt:
    case EvalKind::Integer:
    case EvalKind::ShortInt:
    case EvalKind::Byte:
    case EvalKind::Word:
    case EvalKind::LongWord:
    case EvalKind::Int64: return double(m_i);
    case EvalKind::UInt64: return double(m_u);
    case EvalKind::Single:
    case EvalKind::Double:
    case EvalKind::Date: return m_d;
    case EvalKind::Currency: return double((long double)m_i / 10000.0L);
    case EvalKind::Boolean: return m_b ? -1.0 : 0.0;
    case EvalKind::Text:
    case EvalKind::WideText: {
        double d;
        if (!texttofloat(m_s, d))
            throw EvalConversionError();
        return d;
    }
    case EvalKind::Null:
    case EvalKind::ByteArray: break;
    }
    throw EvalConversionError();
}

int64_t EvalValue::toInt64() const
{
    switch (m_kind) {
    case EvalKind::Empty: return 0;
    case EvalKind::SmallInt:
    case EvalKind::Integer:
    case EvalKind::ShortInt:
    case EvalKind::Byte:
    case EvalKind::Word:
    case EvalKind::LongWord:
    case EvalKind::Int64: return m_i;
    case EvalKind::UInt64:
        // The cast would turn such a value negative.
        if (m_u > uint64_t(std::numeric_limits<int64_t>::max()))
            throw EvalConversionError();
        return int64_t(m_u);
    case EvalKind::Boolean: return m_b ? -1 : 0;
    case EvalKind::Currency: return roundHalfEven((long double)m_i / 10000.0L);
    case EvalKind::Text:
    case EvalKind::WideText: {
        int64_t i;
        // The integer reading comes first because a double has 53 significant bits:
        // 9007199254740993 would come back as 9007199254740992. A text it can't read is tried as a
        // floating number and rounded.
        if (texttoint64(m_s, i))
            return i;
        return roundHalfEven(toDouble());
    }
    default: return roundHalfEven(toDouble());
    }
}

int32_t EvalValue::toInt32() const
{
    const int64_t i = toInt64();
    // Raises instead of cutting off the upper bits.
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
        throw EvalConversionError();
    return int32_t(i);
}

bool EvalValue::toBool() const
{
    switch (m_kind) {
    case EvalKind::Boolean: return m_b;
    case EvalKind::Empty: return false;
    case EvalKind::Text:
    case EvalKind::WideText: {
        // Blanks around the words and their case are ignored. Any other text has to read as a
        // number, with non-zero meaning true, or the conversion raises.
        const QString t = m_s.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        return toDouble() != 0;
    }
    case EvalKind::Null:
    case EvalKind::ByteArray: throw EvalConversionError();
    case EvalKind::UInt64: return m_u != 0;
    default: return isIntegerKind() ? m_i != 0 : toDouble() != 0;
    }
}

double EvalValue::toDateTime() const
{
    if (isText()) {
        double d;
        if (!texttodatetime(m_s, d))
            throw EvalConversionError();
        return d;
    }
    return toDouble();
}

// Null gives an empty text here, although the numeric conversions raise on it; a byte array has no
// text form and raises.
QString EvalValue::toText() const
{
    switch (m_kind) {
    case EvalKind::Empty:
    case EvalKind::Null: return {};
    case EvalKind::SmallInt:
    case EvalKind::Integer:
    case EvalKind::ShortInt:
    case EvalKind::Byte:
    case EvalKind::Word:
    case EvalKind::LongWord:
    case EvalKind::Int64: return QString::number(m_i);
    case EvalKind::UInt64: return QString::number(m_u);
    case EvalKind::Single:
    case EvalKind::Double: return floattotext(m_d);
    case EvalKind::Currency: return currencytotext(m_i);
    case EvalKind::Date: return datetimetotext(m_d);
    case EvalKind::Boolean: return boolText(m_b);
    case EvalKind::Text:
    case EvalKind::WideText: return m_s;
    case EvalKind::ByteArray: break;
    }
    throw EvalConversionError();
}

// Stricter than vareq: without any conversion, the Integer 5 and the Int64 5 differ, and so do
// equal narrow and wide texts. It does not raise.
bool EvalValue::operator==(const EvalValue &o) const
{
    if (m_kind != o.m_kind)
        return false;
    switch (m_kind) {
    case EvalKind::Empty:
    case EvalKind::Null: return true;
    case EvalKind::Single:
    case EvalKind::Double:
    case EvalKind::Date: return m_d == o.m_d;
    case EvalKind::Boolean: return m_b == o.m_b;
    case EvalKind::UInt64: return m_u == o.m_u;
    case EvalKind::Text:
    case EvalKind::WideText: return m_s == o.m_s;
    case EvalKind::ByteArray: return m_s == o.m_s;
    default: return m_i == o.m_i;
    }
}

// Null is neutral in a sum: Null + 5 is 5, and Null + Null stays Null.
EvalValue varadd(const EvalValue &a, const EvalValue &b)
{
    if (a.isNull())
        return b;
    if (b.isNull())
        return a;
    if (a.kind() == b.kind()) {
        if (a.kind() == EvalKind::Double)
            return EvalValue::real(a.rawDouble() + b.rawDouble());
        return arith(Op::Add, a, b);
    }
    // Beside a different kind, a wide text turns the sum into a joining: wide "5" + 1 is "51",
    // where narrow "5" + 1 goes to arith and is 6. The other operand must have a text form, so a
    // byte array raises.
    if (a.kind() == EvalKind::WideText)
        return EvalValue::wideText(a.rawText() + b.toText());
    if (b.kind() == EvalKind::WideText)
        return EvalValue::wideText(a.toText() + b.rawText());
    return arith(Op::Add, a, b);
}

EvalValue varsub(const EvalValue &a, const EvalValue &b)
{
    // Null acts as zero, so Null - 5 is -5; on the right it leaves the first operand unchanged.
    if (a.isNull())
        return varneg(b);
    if (b.isNull())
        return a;
    if (a.kind() == EvalKind::Double && b.kind() == EvalKind::Double)
        return EvalValue::real(a.rawDouble() - b.rawDouble());
    return arith(Op::Sub, a, b);
}

// Unlike a sum, a product has no special case for Null, so arith makes Null * 5 Null.
EvalValue varmul(const EvalValue &a, const EvalValue &b)
{
    if (a.kind() == EvalKind::Double && b.kind() == EvalKind::Double)
        return EvalValue::real(a.rawDouble() * b.rawDouble());
    return arith(Op::Mul, a, b);
}

// Each failure has its own result: 7 / 0 is the Integer 0, 7 / "abc" is Empty because the divisor
// is unreadable, and "abc" / 2 is "abc". 7 / Null is Null, as Null is not equal to 0 and arith
// passes it on.
EvalValue vardiv(const EvalValue &a, const EvalValue &b)
{
    if (a.isEmpty() || b.isEmpty())
        return EvalValue::integer(0, EvalKind::Integer);
    if (a.kind() == EvalKind::Double && b.kind() == EvalKind::Double) {
        if (b.rawDouble() == 0)
            return EvalValue::integer(0, EvalKind::Integer);
        return EvalValue::real(a.rawDouble() / b.rawDouble());
    }
    try {
        // Catches a zero of any kind, such as a Currency or a text, before the division. Left to
        // arith, it would raise and 7 / 0 would yield the dividend 7.
        if (compare(b, EvalValue::integer(0)) == Cmp::Equal)
            return EvalValue::integer(0, EvalKind::Integer);
    } catch (const EvalError &) {
        return {};  // the divisor can't even be compared with 0
    }
    try {
        return arith(Op::Div, a, b);
    } catch (const EvalError &) {
        return a;  // division never reports an error; the dividend stays
    }
}

EvalValue varneg(const EvalValue &a)
{
    switch (groupOf(a.kind())) {
    case Group::Empty:
    case Group::Null: return a;
    case Group::SmallInt:
    case Group::LargeInt: {
        if (a.kind() == EvalKind::UInt64)
            return EvalValue::integer(-a.toInt64());
        const int64_t i = a.rawInt();
        // The smallest 64-bit integer has no positive counterpart.
        if (i == std::numeric_limits<int64_t>::min())
            throw EvalInvalidOperation();
        const EvalKind k = groupOf(a.kind()) == Group::SmallInt ? EvalKind::Integer : EvalKind::Int64;
        return EvalValue::integer(-i, k);
    }
    case Group::Float: return EvalValue::real(-a.rawDouble(), a.kind());
    case Group::Date: return EvalValue::date(-a.rawDouble());
    case Group::Currency: return EvalValue::currencyScaled(-a.rawCurrency());
    // True counts as -1, so its negation is 1.
    case Group::Bool: return EvalValue::integer(a.rawBool() ? 1 : 0, EvalKind::Integer);
    case Group::Text: return EvalValue::real(-a.toDouble());
    case Group::Other: break;
    }
    throw EvalInvalidOperation();
}

// Flips a Boolean and inverts the bits of numbers: not 5 is -6, and not 2.5 is -3 because 2.5 is
// first rounded to 2.
EvalValue varnot(const EvalValue &a)
{
    switch (groupOf(a.kind())) {
    case Group::Empty:
    case Group::Null: return a;
    case Group::Bool: return EvalValue::boolean(!a.rawBool());
    case Group::SmallInt: return EvalValue::integer(~a.rawInt(), EvalKind::Integer);
    case Group::Text: {
        const QString t = a.rawText().trimmed();
        // These words must be caught first, as toInt64 would raise on them; a text such as "5" is
        // inverted as an integer.
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return EvalValue::boolean(!a.toBool());
        return EvalValue::integer(~a.toInt64());
    }
    case Group::Other: throw EvalInvalidOperation();
    default: return EvalValue::integer(~a.toInt64());
    }
}

EvalValue varand(const EvalValue &a, const EvalValue &b) { return logic(true, a, b); }
EvalValue varor(const EvalValue &a, const EvalValue &b) { return logic(false, a, b); }

// Changes at most one side, in place. Null is left as it is, but Empty would become day 0, and a
// text that is no date raises.
void datecoerce(EvalValue &a, EvalValue &b)
{
    if (a.isDate() && !b.isDate() && !b.isNull())
        b = EvalValue::date(b.toDateTime());
    else if (b.isDate() && !a.isDate() && !a.isNull())
        a = EvalValue::date(a.toDateTime());
}

namespace {
Cmp compareCoerced(const EvalValue &a, const EvalValue &b)
{
    if (a.isDate() == b.isDate())
        return compare(a, b);
    if (a.isEmpty() || b.isEmpty())  // Empty stays below everything
        return compare(a, b);
    // Works on copies because datecoerce writes to its arguments.
    EvalValue x = a, y = b;
    datecoerce(x, y);
    return compare(x, y);
}
}  // namespace

EvalValue vareq(const EvalValue &a, const EvalValue &b) { return EvalValue::boolean(compareCoerced(a, b) == Cmp::Equal); }
// An unordered pair counts as different, so Null <> 5 is true while both Null < 5 and Null > 5 are
// false.
EvalValue varne(const EvalValue &a, const EvalValue &b) { return EvalValue::boolean(compareCoerced(a, b) != Cmp::Equal); }
EvalValue varlt(const EvalValue &a, const EvalValue &b) { return EvalValue::boolean(compareCoerced(a, b) == Cmp::Less); }
EvalValue varle(const EvalValue &a, const EvalValue &b)
{
    // Not the same as "not greater": an unordered pair has to give false here.
    const Cmp c = compareCoerced(a, b);
    return EvalValue::boolean(c == Cmp::Less || c == Cmp::Equal);
}
EvalValue vargt(const EvalValue &a, const EvalValue &b) { return EvalValue::boolean(compareCoerced(a, b) == Cmp::Greater); }
EvalValue varge(const EvalValue &a, const EvalValue &b)
{
    const Cmp c = compareCoerced(a, b);
    return EvalValue::boolean(c == Cmp::Greater || c == Cmp::Equal);
}

bool isnumericvalue(const EvalValue &v)
{
    const int c = v.code();
    // Codes 2 to 6 run from SmallInt to Currency, 16 to 20 from ShortInt to Int64.
    if ((c >= 2 && c <= 6) || (c >= 16 && c <= 20))
        return true;
    if (v.isEmpty() || v.isNull() || v.kind() == EvalKind::ByteArray)
        return false;
    return compare(v, EvalValue::integer(0)) == Cmp::Equal;
}

// Goes by the kind and not the number held, so the Double 2.0 is no integer value. UInt64, code
// 21, is not counted, though isIntegerKind includes it.
bool isintegervalue(const EvalValue &v)
{
    const int c = v.code();
    return c == 2 || c == 3 || (c >= 16 && c <= 20);
}

bool isbooleanvalue(const EvalValue &v) { return v.kind() == EvalKind::Boolean; }
bool istextvalue(const EvalValue &v) { return v.isText(); }

// Dates get a fixed day/month/year picture instead of the form toText gives; a byte array raises
// in toText.
QString vartotext(const EvalValue &v)
{
    if (v.isNull())
        return {};
    if (v.isDate())
        return formatdatetimepicture(QStringLiteral("d/m/y"), v.rawDouble());
    return v.toText();
}

}  // namespace rules
