// The value every expression, argument and result of the expression language
// is: a kind code plus its payload, passed by copy.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace rules {

// Kind codes; the numbers are part of the language (value tests read them).
enum class EvalKind : uint16_t {
    Empty = 0,
    Null = 1,
    SmallInt = 2,  // 16-bit signed
    Integer = 3,   // 32-bit signed
    Single = 4,
    Double = 5,
    Currency = 6,  // 64-bit fixed point, 4 decimals
    Date = 7,      // days since 30 December 1899, fraction = time of day
    WideText = 8,
    Boolean = 11,
    ShortInt = 16,  // 8-bit signed
    Byte = 17,
    Word = 18,
    LongWord = 19,
    Int64 = 20,
    UInt64 = 21,
    Text = 256,         // narrow text
    ByteArray = 0x2011  // array of bytes (StringToBin)
};

class EvalValue
{
public:
    EvalValue() = default;
    // Copies move the texts only when a text or byte array is involved, so
    // that numbers are copied as plain data.
    EvalValue(const EvalValue &o) : m_kind(o.m_kind), m_u(o.m_u)
    {
        if (o.hasHeap())
            m_s = o.m_s;
    }
    EvalValue(EvalValue &&o) noexcept : m_kind(o.m_kind), m_u(o.m_u)
    {
        if (o.hasHeap())
            m_s.swap(o.m_s);
    }
    EvalValue &operator=(const EvalValue &o)
    {
        m_kind = o.m_kind;
        m_u = o.m_u;
        if (hasHeap() || o.hasHeap())
            m_s = o.m_s;
        return *this;
    }
    EvalValue &operator=(EvalValue &&o) noexcept
    {
        m_kind = o.m_kind;
        m_u = o.m_u;
        if (hasHeap() || o.hasHeap())
            m_s.swap(o.m_s);
        return *this;
    }
    ~EvalValue() = default;
    [[gnu::always_inline]] void setInt64(int64_t v, EvalKind k = EvalKind::Int64)
    {
        if (hasHeap())
            m_s = QString();
        m_kind = k;
        m_i = v;
    }
    // Makes the value the double v (cheap when it holds no text; always
    // inlined, the evaluator's results are written with these).
    [[gnu::always_inline]] void setReal(double v)
    {
        if (hasHeap())
            m_s = QString();
        m_kind = EvalKind::Double;
        m_d = v;
    }

    [[gnu::always_inline]] void setBool(bool b)
    {
        if (hasHeap())
            m_s = QString();
        m_kind = EvalKind::Boolean;
        m_i = 0;
        m_b = b;
    }

    static EvalValue null() { EvalValue v; v.m_kind = EvalKind::Null; return v; }
    static EvalValue integer(int64_t i, EvalKind k = EvalKind::Int64) { EvalValue v; v.m_kind = k; v.m_i = i; return v; }
    static EvalValue int32(int32_t i) { return integer(i, EvalKind::Integer); }
    static EvalValue uint64(uint64_t u) { EvalValue v; v.m_kind = EvalKind::UInt64; v.m_u = u; return v; }
    static EvalValue real(double d, EvalKind k = EvalKind::Double) { EvalValue v; v.m_kind = k; v.m_d = d; return v; }
    static EvalValue date(double d) { return real(d, EvalKind::Date); }
    // Currency from its scaled integer (value times 10000).
    static EvalValue currencyScaled(int64_t scaled) { EvalValue v; v.m_kind = EvalKind::Currency; v.m_i = scaled; return v; }
    static EvalValue currency(double d);
    static EvalValue boolean(bool b) { EvalValue v; v.m_kind = EvalKind::Boolean; v.m_b = b; return v; }
    static EvalValue text(const QString &s) { EvalValue v; v.m_kind = EvalKind::Text; v.m_s = s; return v; }
    static EvalValue wideText(const QString &s) { EvalValue v; v.m_kind = EvalKind::WideText; v.m_s = s; return v; }
    // Bytes are held one per character (codes 0 to 255).
    static EvalValue bytes(const QByteArray &b) { EvalValue v; v.m_kind = EvalKind::ByteArray; v.m_s = QString::fromLatin1(b); return v; }

    EvalKind kind() const { return m_kind; }
    int code() const { return int(m_kind); }
    bool isEmpty() const { return m_kind == EvalKind::Empty; }
    bool isNull() const { return m_kind == EvalKind::Null; }
    bool isText() const { return m_kind == EvalKind::Text || m_kind == EvalKind::WideText; }
    bool isDate() const { return m_kind == EvalKind::Date; }
    bool isBoolean() const { return m_kind == EvalKind::Boolean; }
    bool isIntegerKind() const;  // any integer kind, 64-bit unsigned included
    bool isFloatKind() const { return m_kind == EvalKind::Single || m_kind == EvalKind::Double; }

    // Raw payloads (only meaningful for the matching kinds).
    int64_t rawInt() const { return m_i; }
    uint64_t rawUInt() const { return m_u; }
    double rawDouble() const { return m_d; }
    bool rawBool() const { return m_b; }
    int64_t rawCurrency() const { return m_i; }
    const QString &rawText() const { return m_s; }
    QByteArray rawBytes() const { return m_s.toLatin1(); }

    // Conversions of the value model; they raise EvalConversionError when
    // the value can't be read as the kind asked for.
    double toDouble() const
    {
        if (m_kind == EvalKind::Double)
            return m_d;
        if (m_kind == EvalKind::Int64 || m_kind == EvalKind::Integer)
            return double(m_i);
        return toDoubleOther();
    }
    int64_t toInt64() const;   // floating values rounded, halves to even
    int32_t toInt32() const;   // the same, kept in 32 bits
    bool toBool() const;
    double toDateTime() const;  // a number counts as days, a text is read as a date
    QString toText() const;     // the platform text form

    bool operator==(const EvalValue &o) const;  // identical kind and payload (for tests)

private:
    bool hasHeap() const { return !m_s.isNull(); }
    double toDoubleOther() const;

    EvalKind m_kind = EvalKind::Empty;
    union {
        int64_t m_i = 0;
        uint64_t m_u;
        double m_d;
        bool m_b;
    };
    QString m_s;  // texts, and the bytes of a byte array
};

// Failures of the value model. They carry no identifier name; the evaluator
// turns them into its reports ("Type conversion error", "Invalid operation",
// "Division by zero").
class EvalError : public std::runtime_error
{
public:
    explicit EvalError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

class EvalConversionError : public EvalError
{
public:
    EvalConversionError();
};

class EvalInvalidOperation : public EvalError
{
public:
    EvalInvalidOperation();
};

class EvalDivisionByZero : public EvalError
{
public:
    EvalDivisionByZero();
};

// A dataset's own failure (a field that is not there); the evaluator
// reports it as "Syntax error".
class EvalDataError : public EvalError
{
public:
    using EvalError::EvalError;
};

// Operators of the language.
EvalValue varadd(const EvalValue &a, const EvalValue &b);
EvalValue varsub(const EvalValue &a, const EvalValue &b);
EvalValue varmul(const EvalValue &a, const EvalValue &b);
EvalValue vardiv(const EvalValue &a, const EvalValue &b);
EvalValue varneg(const EvalValue &a);
EvalValue varnot(const EvalValue &a);
EvalValue varand(const EvalValue &a, const EvalValue &b);
EvalValue varor(const EvalValue &a, const EvalValue &b);
EvalValue vareq(const EvalValue &a, const EvalValue &b);
EvalValue varne(const EvalValue &a, const EvalValue &b);
EvalValue varlt(const EvalValue &a, const EvalValue &b);
EvalValue varle(const EvalValue &a, const EvalValue &b);
EvalValue vargt(const EvalValue &a, const EvalValue &b);
EvalValue varge(const EvalValue &a, const EvalValue &b);
// Brings a date-time compared with a non-date (and non-Null) to a date-time.
void datecoerce(EvalValue &a, EvalValue &b);

// Value tests of the built-in functions.
bool isnumericvalue(const EvalValue &v);
bool isintegervalue(const EvalValue &v);
bool isbooleanvalue(const EvalValue &v);
bool istextvalue(const EvalValue &v);

// Display form of a value (expression builder, host windows).
QString vartotext(const EvalValue &v);

}  // namespace rules
