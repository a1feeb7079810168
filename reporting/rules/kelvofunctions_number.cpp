// The number functions, rounding to a multiple and the FormatNum mask.
#include "reporting/rules/evalformat.h"
#include "reporting/rules/kelvoengtexts.h"
#include "reporting/rules/kelvofunctions.h"

#include <cmath>
#include <limits>

namespace rules {

namespace {

// Rounds to the nearest whole number, with halves going to the even neighbour in the default
// rounding mode: 2.5 gives 2 and 3.5 gives 4.
int64_t roundEven64(long double v)
{
    const long double r = std::nearbyintl(v);
    // The bound lies just under the int64 limit of about 9.22e18, so the cast cannot overflow. NaN
    // and infinities fail the negated test and throw too.
    if (!(r > -9.2e18L && r < 9.2e18L))
        throw EvalInvalidOperation();
    return int64_t(r);
}

// Round to a multiple on scaled integers, so that decimal halves round as
// they are written.
double roundtomultiple(double number, double multiple)
{
    // A multiple of zero means no rounding and would otherwise be raised to the smallest step
    // below. The number is then returned with all its decimals.
    if (multiple == 0 || number == 0)
        return number;
    double m = multiple;
    // The scaling below holds four decimals, so 0.0001 is the smallest step it can express.
    // Anything smaller, negative multiples included, is raised to it.
    if (m < 0.0001)
        m = 0.0001;
    // The sign is taken off and put back at the end, so halves move away from zero on both sides:
    // to a multiple of 1, 2.5 gives 3 and -2.5 gives -3.
    const int s = number < 0 ? -1 : 1;
    int64_t N = roundEven64((long double)std::fabs(number) * 10000.0L);
    int64_t M = roundEven64((long double)m * 10000.0L);
    int64_t scale = 1;
    // Throws when the product leaves the int64 range, so that no wrapped number is used further
    // on. 100000000000000.5 is stored as 1000000000000005000, and its first multiplication by ten
    // already fails.
    auto times10 = [](int64_t &v) {
        if (__builtin_mul_overflow(v, int64_t(10), &v))
            throw EvalInvalidOperation();
    };
    // Both numbers grow together until each is divisible by 10000, which keeps their ratio, and
    // scale records the factor to undo at the end. Each pass adds a factor of ten, so a loop runs
    // at most four times.
    while (N % 10000 != 0) {
        times10(N);
        times10(M);
        times10(scale);
    }
    while (M % 10000 != 0) {
        times10(N);
        times10(M);
        times10(scale);
    }
    const int64_t n = N / 10000, k = M / 10000;
    if (k == 0)
        return number;
    // The ratio is rounded to four decimals before it is cut to a whole number, so a quotient that
    // comes out a hair under 3 does not lose a whole multiple.
    const long double ratio = std::nearbyintl((long double)n / k * 10000.0L) / 10000.0L;
    const int64_t q = int64_t(std::trunc(ratio));
    const int32_t r = int32_t(n - q * k);
    // A remainder of half the multiple or more goes up. For 2.35 to 0.1, n = 235, k = 10 and scale
    // = 100; the ratio 23.5 gives q = 23 and r = 5, which is not below 5, so 235 - 5 + 10 = 240
    // and the result is 2.4.
    const int64_t rounded = (long double)r < (long double)k / 2 ? n - r : n - r + k;
    return double(s * (long double)rounded / (long double)scale);
}

// The FormatNum mask (not the number picture; see formatnumberpicture).
QString formatmask(const QString &mask, double number)
{
    const EvalFormatSettings &fs = evalformatsettings();
    const bool negative = number < 0;
    // The picture is filled from the magnitude alone and the minus sign is set in front at the
    // very end, so it stands before any fill characters.
    const double value = std::fabs(number);
    QChar fill = '0';
    QChar thousand = fs.thousandSeparator;
    const QChar decimal = fs.decimalSeparator.isNull() ? QChar('.') : fs.decimalSeparator;
    QChar outDecimal = decimal;
    // An option is a letter in the mask followed by the character to use; its first occurrence
    // counts, and a letter at the very end is ignored. With l*000 the fill becomes an asterisk and
    // the digit 7 comes out as **7.
    auto option = [&](QChar letter, QChar &target) {
        const int i = mask.indexOf(letter);
        if (i >= 0 && i < mask.size() - 1)
            target = mask[i + 1];
    };
    option('l', fill);
    option('t', thousand);
    option('d', outDecimal);
    // A point takes precedence, and a colon is looked for only when the mask has none. Both split
    // the mask, but after a colon the decimals are joined on without a separator.
    int point = mask.indexOf('.');
    bool colon = false;
    if (point < 0) {
        point = mask.indexOf(':');
        colon = point >= 0;
    }
    const QString left = point >= 0 ? mask.left(point) : mask;
    // The picture is stored from right to left so that index 0 is the units place, matching the
    // loop over the digits. Other characters, such as the option letters, are dropped.
    QString intPicture;  // right to left
    for (int i = left.size() - 1; i >= 0; --i)
        if (left[i] == '#' || left[i] == '0' || left[i] == ',')
            intPicture += left[i];
    QString fracPicture;
    // Decimals are taken literally only when the first character after the point is 0. Any other
    // start is reduced to a single #, and a mask that ends with the point has no decimal picture.
    if (point >= 0 && point < mask.size() - 1)
        fracPicture = mask[point + 1] == '0' ? mask.mid(point + 1) : QStringLiteral("#");
    const QString formatted = formatnumberpicture(QStringLiteral("##.") + fracPicture, value);
    const int sep = formatted.indexOf(fs.decimalSeparator);
    const QString intDigits = sep >= 0 ? formatted.left(sep) : formatted;
    const QString fracDigits = sep >= 0 ? formatted.mid(sep + 1) : QString();

    QString out;  // built right to left
    int pos = 0;
    bool hashTaken = false;
    // Each digit uses up one place of the picture, and a comma is written only once a further
    // digit follows it: #,### gives 1,234 but plain 234. Digits beyond the picture are still
    // written, so a large number is not cut off.
    for (int d = intDigits.size() - 1; d >= 0; --d) {
        while (pos < intPicture.size() && intPicture[pos] == ',') {
            out += thousand;
            ++pos;
        }
        if (pos < intPicture.size()) {
            if (intPicture[pos] == '#')
                hashTaken = true;
            ++pos;
        }
        out += intDigits[d];
    }
    // Padding stops at the first #, and there is none once a digit has reached a #. So ##00 turns
    // 7 into 07 and leaves 123 as it is.
    if (!hashTaken) {
        while (pos < intPicture.size() && intPicture[pos] != '#') {
            out += fill;
            ++pos;
        }
    }
    // The reversal must come before the decimals are added, since those already read from left to
    // right. With the digits 12 and 50, the mask 000:00 gives 012 and then 01250.
    std::reverse(out.begin(), out.end());
    if (colon)
        out += fracDigits;
    else if (point >= 0 && !fracPicture.isEmpty() && !fracDigits.isEmpty())
        out += outDecimal + fracDigits;
    return negative ? '-' + out : out;
}

}  // namespace

tidensinus::tidensinus(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "SIN", 1, "SIN(Angular:double):double", HelpRef::text(42), HelpRef::text(43)) {}
EvalValue tidensinus::getvalue()
{
    if (!isnumericvalue(param(0)))
        typeerror();
    // The angle is taken in radians, as std::sin expects.
    return EvalValue::real(std::sin(param(0).toDouble()));
}

tidenmax::tidenmax(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "MAX", 2, "MAX(Number1:double,Number2:double):double", HelpRef::text(20),
                    HelpRef::literal("")) {}
EvalValue tidenmax::getvalue()
{
    if (!isnumericvalue(param(0)) || !isnumericvalue(param(1)))
        typeerror();
    const double a = param(0).toDouble(), b = param(1).toDouble();
    // The result is a double even when both arguments are integers; Min does the same.
    return EvalValue::real(a > b ? a : b);
}

tidenmin::tidenmin(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "MIN", 2, "MIN(Number1:double,Number2:double):double", HelpRef::text(19),
                    HelpRef::literal("")) {}
EvalValue tidenmin::getvalue()
{
    if (!isnumericvalue(param(0)) || !isnumericvalue(param(1)))
        typeerror();
    const double a = param(0).toDouble(), b = param(1).toDouble();
    return EvalValue::real(a >= b ? b : a);
}

tidenround::tidenround(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "Round", 2, "Round(Number:double,Rounded:double):double", HelpRef::text(44),
                    HelpRef::text(45)) {}
EvalValue tidenround::getvalue()
{
    if (!isnumericvalue(param(0)) || !isnumericvalue(param(1)))
        typeerror();
    // The second argument is the step to round to, not a number of decimals: with 5, the number 7
    // gives 5 and 8 gives 10.
    return EvalValue::real(roundtomultiple(param(0).toDouble(), param(1).toDouble()));
}

tidenroundtointeger::tidenroundtointeger(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "RoundToInteger", 1, "RoundToInteger(Number:double):integer", HelpRef::text(44),
                    HelpRef::literal("")) {}
EvalValue tidenroundtointeger::getvalue()
{
    if (!isnumericvalue(param(0)))
        typeerror();
    // Halves go to the even number here, unlike in Round: 2.5 gives 2, while Round(2.5, 1) gives
    // 3.
    return EvalValue::integer(roundEven64((long double)param(0).toDouble()));
}

tidenint::tidenint(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "Int", 1, "Int(Number:double):integer", HelpRef::text(46), HelpRef::text(47)) {}
EvalValue tidenint::getvalue()
{
    const EvalValue &v = param(0);
    // The kinds are listed one by one, so Byte, Word and text end in a type error. A date is
    // accepted and gives its day number. Fractions are cut toward zero: -2.7 gives -2.
    switch (v.kind()) {
    case EvalKind::SmallInt:
    case EvalKind::Integer: return EvalValue::int32(int32_t(v.rawInt()));
    case EvalKind::Single:
    case EvalKind::Double:
    case EvalKind::Currency:
    case EvalKind::Date: {
        const double t = std::trunc(v.toDouble());
        // The cast to int64 is defined only for finite values within its range, so others must
        // throw first.
        if (!std::isfinite(t) || std::fabs(t) > 9.2e18)
            throw EvalInvalidOperation();
        // Values beyond 32 bits keep their low 32 bits instead of throwing: 4294967301 gives 5.
        return EvalValue::int32(int32_t(uint32_t(uint64_t(int64_t(t)))));
    }
    default: typeerror();
    }
}

tidenabs::tidenabs(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "ABS", 1, "ABS(Number:double):double", HelpRef::text(58), HelpRef::text(59)) {}
EvalValue tidenabs::getvalue()
{
    if (!isnumericvalue(param(0)))
        typeerror();
    return EvalValue::real(std::fabs(param(0).toDouble()));
}

tidencomparevalue::tidencomparevalue(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "CompareValue", 3, "Compare(Number1,Number2,Epsilon:double):integer", HelpRef::text(60),
                    HelpRef::text(61)) {}
EvalValue tidencomparevalue::getvalue()
{
    for (int i = 0; i < 3; ++i)
        if (!isnumericvalue(param(i)))
            typeerror();
    const double a = param(0).toDouble(), b = param(1).toDouble(), e = std::fabs(param(2).toDouble());
    // Numbers closer than epsilon count as equal, and the sign of epsilon is ignored. With 0.05,
    // 1.00 against 1.04 gives 0 and 1.00 against 1.10 gives -1.
    if (std::fabs(a - b) < e)
        return EvalValue::int32(0);
    return EvalValue::int32(a < b ? -1 : 1);
}

tidensqrt::tidensqrt(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "SQRT", 1, "SQRT(Number:double):double", HelpRef::text(62), HelpRef::text(63)) {}
EvalValue tidensqrt::getvalue()
{
    if (!isnumericvalue(param(0)))
        typeerror();
    const double v = param(0).toDouble();
    // std::sqrt would return NaN for a negative number, which would then travel on through the
    // rule; an error is raised instead.
    if (v < 0)
        throw EvalInvalidOperation();
    return EvalValue::real(std::sqrt(v));
}

tidenmodul::tidenmodul(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "MOD", 2, "MOD(Number1:integer,Number2:integer):integer", HelpRef::text(64),
                    HelpRef::text(65)) {}
EvalValue tidenmodul::getvalue()
{
    if (!isnumericvalue(param(0)) || !isnumericvalue(param(1)))
        typeerror();
    // The operands are widened to 64 bits because the smallest int32 divided by -1 would overflow
    // in 32 bits. The remainder takes the sign of the first number: -7 MOD 3 is -1.
    const int64_t a = param(0).toInt32(), b = param(1).toInt32();
    if (b == 0)
        throw EvalDivisionByZero();
    return EvalValue::int32(int32_t(a % b));
}

tidendivide::tidendivide(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "DIV", 2, "DIV(Number1:integer,Number2:integer):integer", HelpRef::text(66),
                    HelpRef::text(67)) {}
EvalValue tidendivide::getvalue()
{
    if (!isnumericvalue(param(0)) || !isnumericvalue(param(1)))
        typeerror();
    const int64_t a = param(0).toInt32(), b = param(1).toInt32();
    if (b == 0)
        throw EvalDivisionByZero();
    // The quotient is cut toward zero, so -7 DIV 2 is -3. The one quotient that does not fit,
    // -2147483648 by -1, wraps back to -2147483648 through the unsigned casts.
    return EvalValue::int32(int32_t(uint32_t(uint64_t(a / b))));
}

tidenstr::tidenstr(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "Str", 1, "Str(Number:variant):string", HelpRef::text(48), HelpRef::text(49)) {}
EvalValue tidenstr::getvalue()
{
    if (param(0).isNull())
        return EvalValue::text(QString());
    return EvalValue::text(param(0).toText());
}

tidenval::tidenval(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "Val", 1, "Val(Strings:string):double", HelpRef::text(50), HelpRef::text(51)) {}
EvalValue tidenval::getvalue()
{
    const EvalValue &v = param(0);
    double d = 0;
    bool ok = false;
    if (v.isText()) {
        ok = texttofloat(v.rawText(), d);
    } else if (!v.isNull()) {
        // A failed conversion is caught so that text, null and other kinds all end in the same
        // error, which names this function.
        try {
            d = v.toDouble();
            ok = true;
        } catch (const EvalError &) {
            ok = false;
        }
    }
    if (!ok)
        throw tevalnamedexception(engtext(et_typeconversion2), identname);
    return EvalValue::real(d);
}

tidenisinteger::tidenisinteger(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "IsInteger", 1, "IsInteger(Strings:string):boolean", HelpRef::text(145),
                    HelpRef::literal("")) {}
EvalValue tidenisinteger::getvalue()
{
    if (param(0).isNull())
        return EvalValue::boolean(false);
    if (!istextvalue(param(0)))
        typeerror();
    int32_t i;
    return EvalValue::boolean(texttoint32(param(0).rawText(), i));
}

tidenisnumeric::tidenisnumeric(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "IsNumeric", 1, "IsNumeric(Strings:string):boolean", HelpRef::text(146),
                    HelpRef::literal("")) {}
EvalValue tidenisnumeric::getvalue()
{
    if (param(0).isNull())
        return EvalValue::boolean(false);
    if (!istextvalue(param(0)))
        typeerror();
    // The parser is the one Val uses for text, so true here means that Val will accept the same
    // text. The parsed number itself is not used.
    double d;
    return EvalValue::boolean(texttofloat(param(0).rawText(), d));
}

tidenformatnum::tidenformatnum(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "FormatNum", 2, "FormatNum(mask:string,Number:double):string", HelpRef{},
                    HelpRef::text(154)) {}
EvalValue tidenformatnum::getvalue()
{
    // The argument is copied because a null is replaced by 0 before the check; a missing number is
    // thus printed with the mask as zero.
    EvalValue number = param(1);
    if (number.isNull())
        number = EvalValue::integer(0);
    if (!isnumericvalue(number) || !istextvalue(param(0)))
        typeerror();
    return EvalValue::text(formatmask(param(0).rawText(), number.toDouble()));
}

tidennumtotext::tidennumtotext(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "NumToText", 1, "NumToText(Number:double):string", HelpRef::text(123), HelpRef::text(124)) {}
EvalValue tidennumtotext::getvalue()
{
    if (!isnumericvalue(param(0)))
        typeerror();
    // The amount is spelled from the raw currency value, so other numeric kinds are converted
    // first and a currency argument is used without a detour through double.
    const EvalValue c = param(0).kind() == EvalKind::Currency ? param(0) : EvalValue::currency(param(0).toDouble());
    return EvalValue::wideText(spellamount(c.rawCurrency()));
}

}  // namespace rules
