/*
 * Writes numbers, dates and times as text under pictures and reads typed text back. A number goes
 * from double to decimal digits, is rounded for the picture section that applies and is then laid
 * out token by token. A date picture becomes a token list in tokenizeDt, which formatDt writes
 * from and parseDt reads against, so both directions understand a picture alike. The parseTyped
 * functions for dates and times sit on top and try more than one reading. Blank text gives an
 * empty result, and text that can not be read raises FormatError.
 */
#include "kit/text/format.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace kit {

// toStdString encodes as UTF-8, so what() has to be decoded as UTF-8 for display.
FormatError::FormatError(const QString &message) : std::runtime_error(message.toStdString()) {}

const DateNames &DateNames::english()
{
    // Months start with January and days with Monday, because formatDt indexes them with month() -
    // 1 and dayOfWeek() - 1, and Qt counts Monday as 1.
    static const DateNames names{
        {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
        {"January", "February", "March", "April", "May", "June", "July", "August", "September",
         "October", "November", "December"},
        {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
        {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}};
    return names;
}

const DateNames &DateNames::indonesian()
{
    // The same order as the English lists, so Sunday ("Minggu") comes last.
    static const DateNames names{
        {"Jan", "Feb", "Mar", "Apr", "Mei", "Jun", "Jul", "Agu", "Sep", "Okt", "Nov", "Des"},
        {"Januari", "Februari", "Maret", "April", "Mei", "Juni", "Juli", "Agustus", "September",
         "Oktober", "November", "Desember"},
        {"Sen", "Sel", "Rab", "Kam", "Jum", "Sab", "Min"},
        {"Senin", "Selasa", "Rabu", "Kamis", "Jumat", "Sabtu", "Minggu"}};
    return names;
}

namespace {

FormatSettings &currentSettings()
{
    // The one process-wide settings object, made on first use.
    static FormatSettings settings;
    return settings;
}

// ---------------------------------------------------------------------------
// Decimal digits of a double

// |value| as decimal digits: value = 0.digits x 10^exponent, digits without
// leading or trailing zeros (empty for zero).
struct Decimal {
    // For example, 1234.5 is "12345" with exponent 4, and 0.05 is "5" with exponent -1.
    std::string digits;
    int exponent = 0;
};

// Rounds d to keep `keep` leading digits, half away from zero.
void roundDigits(Decimal &d, int keep)
{
    // A negative count means that the value lies wholly below the last place shown: 0.0004 has
    // exponent -3, and with two decimals that leaves -1 digits, hence zero.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    if (static_cast<int>(d.digits.size()) <= keep)
        return;
    // With keep at 0 the first digit decides alone: 0.006 to two decimals has digit 6, rounds up
    // and becomes 0.01 through the insert below.
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        // Carries through the nines. 999.96 to one decimal keeps "9999", which turns into "0000";
        // the 1 put in front and the raised exponent make it 1000.
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    // Restores the rule that digits have no trailing zeros; digitAt supplies them again when they
    // are needed.
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

// The shortest decimal text that reads back as the value, cut to the 15
// significant digits a double carries reliably.
Decimal toDecimal(double value)
{
    Decimal d;
    // The sign is dropped here and callers put it back. The value must be finite, since the text
    // of an infinity or NaN has no exponent to find; formatFloat sorts those out first.
    value = std::fabs(value);
    if (value == 0)
        return d;
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double,
    // and it ignores the locale: 0.1 becomes "1e-01", not a long binary tail.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    // Scientific text has one digit before the point and Decimal has none, hence the 1 added:
    // 1.2345e+03 gets exponent 4.
    d.exponent = std::stoi(text.substr(e + 1)) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    // Removes the noise of binary arithmetic: the sum 0.1 + 0.2 arrives as 0.30000000000000004 and
    // leaves as 0.3.
    roundDigits(d, 15);
    return d;
}

// Digit `index` of the decimal (0 = first significant), '0' past the end.
char digitAt(const Decimal &d, int index)
{
    // Negative indexes occur for small values: the first decimal of 0.05 asks for index -1 and
    // gets '0', the second asks for index 0 and gets '5'.
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

// ---------------------------------------------------------------------------
// Number pictures

enum class NumTok { IntDigit, FracDigit, Point, Exponent, Literal };

struct NumToken {
    NumTok kind = NumTok::Literal;
    QString text;       // Literal: the text; Exponent: "E" or "e"
    bool zero = false;  // digit: "0" rather than "#"
    // With "E+" exponents from zero up show a plus; with "E-" a sign appears for negative ones
    // alone.
    bool plusSign = false;
    // The least number of exponent digits; shorter exponents are padded with zeros and longer ones
    // are not cut.
    int expDigits = 0;
};

NumToken numToken(NumTok kind, const QString &text = {}, bool zero = false)
{
    NumToken t;
    t.kind = kind;
    t.text = text;
    t.zero = zero;
    return t;
}

// One part of a number picture, with its tokens in order and the counts that rounding and padding
// need. "#,##0.0#" gives intCount 4, intMin 1, fracMax 2, fracMin 1 and group set.
struct NumSection {
    std::vector<NumToken> tokens;
    int intCount = 0;    // integer digit positions
    int intMin = 0;      // positions from the first "0" to the point
    int fracMax = 0;
    int fracMin = 0;     // up to the last "0" after the point
    bool group = false;
    bool scientific = false;
    bool empty = true;   // nothing at all between the semicolons

    bool hasDigits() const { return intCount + fracMax > 0; }
};

// Splits a picture at ";" outside quotes.
QStringList splitSections(const QString &picture)
{
    // Quotes stay in the parts, because parseNumSection needs them to recognise literal text. At
    // least one part comes back, even for an empty picture, and parseNumPicture relies on that.
    QStringList out;
    QString cur;
    QChar quote;
    for (const QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

NumSection parseNumSection(const QString &text)
{
    NumSection s;
    s.empty = text.isEmpty();
    bool beforePoint = true;
    int firstZero = -1; // integer position of the first "0"
    // Neighbouring literals are merged into one token.
    auto literal = [&s](const QString &t) {
        if (!s.tokens.empty() && s.tokens.back().kind == NumTok::Literal)
            s.tokens.back().text += t;
        else
            s.tokens.push_back(numToken(NumTok::Literal, t));
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '\'' || c == '"') {
            const int end = text.indexOf(c, i + 1);
            // An unclosed quote runs to the end of the text.
            const int stop = end < 0 ? text.size() : end;
            literal(text.mid(i + 1, stop - i - 1));
            i = stop;
        } else if ((c == '0' || c == '#') && !s.scientific) {
            // Digit signs after an exponent do not come here; they are taken as literal text.
            if (beforePoint) {
                if (c == '0' && firstZero < 0)
                    firstZero = s.intCount;
                ++s.intCount;
                s.tokens.push_back(numToken(NumTok::IntDigit, {}, c == '0'));
            } else {
                ++s.fracMax;
                // Follows the last "0" seen, so a "#" before it counts as required too: "0.0#0"
                // always shows three decimals.
                if (c == '0')
                    s.fracMin = s.fracMax;
                s.tokens.push_back(numToken(NumTok::FracDigit, {}, c == '0'));
            }
        } else if (c == '.' && beforePoint && !s.scientific) {
            beforePoint = false;
            s.tokens.push_back(numToken(NumTok::Point));
        } else if (c == ',' && !s.scientific) {
            // The comma's place does not matter: before the point it switches on groups of three,
            // after the point it has no effect.
            if (beforePoint)
                s.group = true;
        } else if ((c == 'E' || c == 'e') && !s.scientific && s.hasDigits() && i + 1 < text.size()
                   && (text[i + 1] == '+' || text[i + 1] == '-')) {
            // The letter counts as an exponent when a digit position came before it and a sign
            // follows; otherwise an "E" is plain text.
            NumToken t = numToken(NumTok::Exponent, QString(c));
            t.plusSign = text[i + 1] == '+';
            i += 2;
            while (i < text.size() && text[i] == '0') {
                ++t.expDigits;
                ++i;
            }
            // The inner loop stops one past the last zero, and the for loop steps on once more;
            // without this step back a character would be lost.
            --i;
            t.expDigits = std::max(1, t.expDigits);
            s.scientific = true;
            s.tokens.push_back(t);
        } else {
            literal(QString(c));
        }
    }
    // From the first "0" on, all positions are filled: "#00#" has 4 positions with the first zero
    // at index 1, so at least 3 digits show.
    s.intMin = firstZero < 0 ? 0 : s.intCount - firstZero;
    return s;
}

struct NumPicture {
    NumSection positive, negative, zero;
    bool hasNegative = false, hasZero = false;
};

NumPicture parseNumPicture(const QString &picture)
{
    const QStringList parts = splitSections(picture);
    NumPicture p;
    p.positive = parseNumSection(parts[0]);
    if (parts.size() > 1) {
        p.negative = parseNumSection(parts[1]);
        // An empty section counts as not given: under "0.00;;'none'" negative numbers use the
        // first section with a minus.
        p.hasNegative = !p.negative.empty;
    }
    if (parts.size() > 2) {
        p.zero = parseNumSection(parts[2]);
        p.hasZero = !p.zero.empty;
    }
    return p;
}

// Integer and fraction digits of |value| under a section.
struct Digits {
    QString integer;  // without leading zeros; padded to intMin
    QString fraction; // trimmed to between fracMin and fracMax digits
    int exponent = 0;
    bool isZero = true;
};

// Rounds the value for this section and splits it into integer and fraction digits. isZero is
// judged after rounding, which lets formatFloat treat -0.001 under "0.00" as zero.
Digits digitsFor(const NumSection &s, double value)
{
    Decimal d = toDecimal(value);
    Digits out;
    if (s.scientific) {
        const int intDigits = std::max(1, s.intCount);
        // Rounding comes before the exponent is taken, as it may raise it: 9.996 under "0.00E+00"
        // becomes 10.0 and is written 1.00E+01. 12345 keeps "123" and gets exponent 5 - 1 = 4, so
        // 1.23E+04.
        roundDigits(d, intDigits + s.fracMax);
        out.isZero = d.digits.empty();
        out.exponent = out.isZero ? 0 : d.exponent - intDigits;
        for (int i = 0; i < intDigits; ++i)
            out.integer += QChar(digitAt(d, i));
        for (int i = 0; i < s.fracMax; ++i)
            out.fraction += QChar(digitAt(d, intDigits + i));
    } else {
        // The digits to keep are those before the point plus the decimals: 1234.567 with two
        // decimals keeps 4 + 2, giving 1234.57.
        roundDigits(d, d.exponent + s.fracMax);
        out.isZero = d.digits.empty();
        for (int i = 0; i < d.exponent; ++i)
            out.integer += QChar(digitAt(d, i));
        for (int i = 0; i < s.fracMax; ++i)
            out.fraction += QChar(digitAt(d, d.exponent + i));
        // A value below 1 has no integer digits of its own; 0.5 therefore shows as "0.5" under
        // "0.0" but as ".5" under "#.0".
        while (out.integer.size() < s.intMin)
            out.integer.prepend('0');
    }
    // Drops the zeros that stand on "#" positions: 1.5 under "0.0#" has "50" here and keeps "5".
    while (out.fraction.size() > s.fracMin && out.fraction.endsWith('0'))
        out.fraction.chop(1);
    return out;
}

QString formatSection(const NumSection &s, const Digits &dg, bool minus, const FormatSettings &fs)
{
    // A section without digit positions is fixed text. It uses neither the digits nor the minus,
    // so parseFloat can pass empty Digits to get that text.
    if (!s.hasDigits()) {
        QString out;
        for (const NumToken &t : s.tokens)
            if (t.kind == NumTok::Literal || t.kind == NumTok::Point)
                out += t.kind == NumTok::Literal ? t.text : QStringLiteral(".");
        return out;
    }
    const QString &intStr = dg.integer;
    const int len = intStr.size();
    QString out;
    if (minus)
        out += '-';
    int emitted = 0; // integer digits written so far
    auto emitInt = [&](int count) {
        for (int k = 0; k < count; ++k) {
            const int i = emitted;
            // A separator goes before a digit when the digits still to come, this one included,
            // are a multiple of three: with 7 digits that is at index 1 and 4, as in 1,234,567.
            if (s.group && !s.scientific && i > 0 && (len - i) % 3 == 0)
                out += fs.thousandSeparator;
            out += intStr[i];
            ++emitted;
        }
    };
    int intPos = 0;
    int fracPos = 0;
    for (const NumToken &t : s.tokens) {
        switch (t.kind) {
        case NumTok::IntDigit: {
            // Digit positions are filled from the right; extra digits go to
            // the first position.
            const int fromRight = s.intCount - intPos; // 1-based
            ++intPos;
            // The first position takes the surplus, so no digit is lost: 12345 under "00-00"
            // writes "12" at the first position, then 3, the dash, 4 and 5, which gives "123-45".
            // A shorter number leaves the leading positions empty.
            if (intPos == 1)
                emitInt(std::max(0, len - s.intCount + 1));
            else if (fromRight <= len)
                emitInt(1);
            break;
        }
        case NumTok::Point:
            // A picture such as ".00" has no integer position, so the integer digits are written
            // here in front of the point: 12.5 shows as "12.50".
            if (s.intCount == 0)
                emitInt(len);
            // No separator when the decimals were trimmed away: 5 under "0.##" is "5", not "5.".
            if (!dg.fraction.isEmpty())
                out += fs.decimalSeparator;
            break;
        case NumTok::FracDigit:
            // Positions past the trimmed fraction write nothing, while literals between them still
            // appear.
            if (fracPos < dg.fraction.size())
                out += dg.fraction[fracPos];
            ++fracPos;
            break;
        case NumTok::Exponent: {
            if (s.intCount == 0 && emitted < len)
                emitInt(len - emitted);
            out += t.text;
            const int e = dg.exponent;
            if (e < 0)
                out += '-';
            else if (t.plusSign)
                out += '+';
            out += QString::number(std::abs(e)).rightJustified(t.expDigits, '0');
            break;
        }
        case NumTok::Literal:
            out += t.text;
            break;
        }
    }
    return out;
}

// The general form of an empty picture: up to 15 significant digits, no
// grouping, scientific notation below 1e-4 and from 1e15 on.
QString formatGeneral(double value, const FormatSettings &fs)
{
    Decimal d = toDecimal(value);
    if (d.digits.empty())
        return QStringLiteral("0");
    QString out = value < 0 ? QStringLiteral("-") : QString();
    // An exponent of 16 is the first that means 1e15 or more, and -3 still covers 0.0001. So
    // 0.0001 is written plainly and 0.00001 becomes "1E-05".
    if (d.exponent > 15 || d.exponent < -3) {
        out += QChar(d.digits[0]);
        if (d.digits.size() > 1)
            out += fs.decimalSeparator + QString::fromStdString(d.digits.substr(1));
        const int e = d.exponent - 1;
        out += QStringLiteral("E") + (e < 0 ? '-' : '+') + QString::number(std::abs(e)).rightJustified(2, '0');
        return out;
    }
    if (d.exponent <= 0) {
        // Zeros between the point and the first digit equal the negated exponent: 0.05 has
        // exponent -1 and gets one.
        out += '0' + fs.decimalSeparator + QString(-d.exponent, '0') + QString::fromStdString(d.digits);
        return out;
    }
    // digitAt fills in the zeros that Decimal does not store: 1200 is "12" with exponent 4.
    for (int i = 0; i < d.exponent; ++i)
        out += QChar(digitAt(d, i));
    if (static_cast<int>(d.digits.size()) > d.exponent)
        out += fs.decimalSeparator + QString::fromStdString(d.digits.substr(d.exponent));
    return out;
}

// ---------------------------------------------------------------------------
// Date/time pictures

enum class DtTok {
    // The order carries meaning: isDatePart and isTimePart compare positions, so a new kind must
    // go into the block it belongs to. The separators stand outside both, so a "/" alone does not
    // make a picture a date.
    Day, DayZ, DayShort, DayLong, ShortDate, LongDate,
    Month, MonthZ, MonthShort, MonthLong,
    Year2, Year4,
    Hour, HourZ, Minute, MinuteZ, Second, SecondZ, Milli, MilliZ,
    AmPm, AmPmSettings, DateSep, TimeSep, Literal
};

struct DtToken {
    DtTok kind = DtTok::Literal;
    QString text;  // Literal text; AmPm: the am text, second: the pm text
    QString text2;
};

DtToken dtToken(DtTok kind, const QString &text = {}, const QString &text2 = {})
{
    DtToken t;
    t.kind = kind;
    t.text = text;
    t.text2 = text2;
    return t;
}

bool isDatePart(DtTok k)
{
    return k <= DtTok::Year4;
}

bool isTimePart(DtTok k)
{
    return k >= DtTok::Hour && k <= DtTok::AmPmSettings;
}

// Turns a picture into tokens from left to right. Letters are matched without regard to case, and
// pictures named by the settings are expanded in place, so callers see neither ShortDate nor
// LongDate.
std::vector<DtToken> tokenizeDt(const QString &picture, const FormatSettings &fs, int depth = 0)
{
    std::vector<DtToken> toks;
    auto literal = [&toks](const QString &t) {
        if (!toks.empty() && toks.back().kind == DtTok::Literal)
            toks.back().text += t;
        else
            toks.push_back(dtToken(DtTok::Literal, t));
    };
    auto expand = [&](const QString &sub) {
        // A settings picture may itself contain "c" or "t"; without this limit one that leads back
        // to itself would recurse without end.
        if (depth > 2)
            return;
        for (DtToken &t : tokenizeDt(sub, fs, depth + 1))
            toks.push_back(t);
    };
    // Makes "m" mean minutes right after an hour: "hh:mm" gives minutes, "dd/mm" a month.
    // Separators and literals leave the flag as it is, and the next letter part resets it.
    bool afterHour = false;
    for (int i = 0; i < picture.size(); ++i) {
        const QChar c = picture[i];
        const QChar lc = c.toLower();
        // The length of the run of equal letters. The cases below cap it, and what is left starts
        // a new token: "sss" reads as "ss" followed by "s".
        int run = 1;
        while (i + run < picture.size() && picture[i + run].toLower() == lc)
            ++run;
        const QString rest = picture.mid(i);
        if (c == '\'' || c == '"') {
            const int end = picture.indexOf(c, i + 1);
            const int stop = end < 0 ? picture.size() : end;
            literal(picture.mid(i + 1, stop - i - 1));
            i = stop;
            continue;
        }
        // The markers are looked for before single letters, since their "m" would otherwise be
        // read as a month or minute. Their text is taken from the picture, so "AM/PM" writes
        // capitals and "am/pm" small letters.
        if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
            toks.push_back(dtToken(DtTok::AmPm, rest.mid(0, 2), rest.mid(3, 2)));
            // One less than the marker's length, because the loop adds the last step.
            i += 4;
            continue;
        }
        if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
            toks.push_back(dtToken(DtTok::AmPm, rest.mid(0, 1), rest.mid(2, 1)));
            i += 2;
            continue;
        }
        if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
            toks.push_back(dtToken(DtTok::AmPmSettings));
            i += 3;
            continue;
        }
        DtTok kind = DtTok::Literal;
        switch (lc.unicode()) {
        case 'd':
            kind = run == 1   ? DtTok::Day
                   : run == 2 ? DtTok::DayZ
                   : run == 3 ? DtTok::DayShort
                   : run == 4 ? DtTok::DayLong
                   : run == 5 ? DtTok::ShortDate
                              : DtTok::LongDate;
            run = std::min(run, 6);
            break;
        case 'm':
            run = std::min(run, 4);
            // Three or more letters mean a month name even after an hour.
            if (afterHour && run <= 2)
                kind = run == 1 ? DtTok::Minute : DtTok::MinuteZ;
            else
                kind = run == 1   ? DtTok::Month
                       : run == 2 ? DtTok::MonthZ
                       : run == 3 ? DtTok::MonthShort
                                  : DtTok::MonthLong;
            break;
        case 'y':
            kind = run <= 2 ? DtTok::Year2 : DtTok::Year4;
            run = std::min(run, 4);
            break;
        case 'h':
            kind = run == 1 ? DtTok::Hour : DtTok::HourZ;
            run = std::min(run, 2);
            break;
        case 'n':
            kind = run == 1 ? DtTok::Minute : DtTok::MinuteZ;
            run = std::min(run, 2);
            break;
        case 's':
            kind = run == 1 ? DtTok::Second : DtTok::SecondZ;
            run = std::min(run, 2);
            break;
        case 'z':
            // Two letters count as one: only "zzz" pads to three digits.
            kind = run < 3 ? DtTok::Milli : DtTok::MilliZ;
            run = std::min(run, 3);
            break;
        case 't':
            run = std::min(run, 2);
            expand(run == 1 ? fs.shortTimeFormat : fs.longTimeFormat);
            afterHour = false;
            // This case skips the common end of the loop and has to step over its letters itself.
            i += run - 1;
            continue;
        case 'c':
            run = 1;
            // "c" stands for the short date, a blank and the long time; formatDt also uses it for
            // an empty picture.
            expand(fs.shortDateFormat);
            literal(QStringLiteral(" "));
            expand(fs.longTimeFormat);
            afterHour = false;
            continue;
        case '/':
            toks.push_back(dtToken(DtTok::DateSep));
            continue;
        case ':':
            toks.push_back(dtToken(DtTok::TimeSep));
            continue;
        default:
            literal(QString(c));
            continue;
        }
        if (kind == DtTok::ShortDate || kind == DtTok::LongDate) {
            expand(kind == DtTok::ShortDate ? fs.shortDateFormat : fs.longDateFormat);
        } else {
            toks.push_back(dtToken(kind));
        }
        afterHour = kind == DtTok::Hour || kind == DtTok::HourZ;
        i += run - 1;
    }
    return toks;
}

bool hasAmPm(const std::vector<DtToken> &toks)
{
    for (const DtToken &t : toks)
        if (t.kind == DtTok::AmPm || t.kind == DtTok::AmPmSettings)
            return true;
    return false;
}

QString formatDt(const QDate &date, const QTime &time, const QString &picture, const FormatSettings &fs)
{
    const std::vector<DtToken> toks =
        tokenizeDt(picture.isEmpty() ? QStringLiteral("c") : picture, fs);
    // Asked of the whole picture first, because the marker usually follows the hour it changes.
    const bool twelve = hasAmPm(toks);
    // A missing date becomes day zero of dateTimeFromDayNumber, so date letters still have
    // something to show.
    const QDate d = date.isValid() ? date : QDate(1899, 12, 30);
    const QTime tm = time.isValid() ? time : QTime(0, 0);
    auto num = [](int v, int width) { return QString::number(v).rightJustified(width, '0'); };
    // On the 12-hour clock hour 0 and hour 12 both show as 12, and 13 shows as 1.
    int hour12 = tm.hour() % 12;
    if (hour12 == 0)
        hour12 = 12;
    const int hour = twelve ? hour12 : tm.hour();
    const bool pm = tm.hour() >= 12;
    QString out;
    for (const DtToken &t : toks) {
        switch (t.kind) {
        case DtTok::Day: out += QString::number(d.day()); break;
        case DtTok::DayZ: out += num(d.day(), 2); break;
        case DtTok::DayShort: out += fs.names.shortDays[d.dayOfWeek() - 1]; break;
        case DtTok::DayLong: out += fs.names.longDays[d.dayOfWeek() - 1]; break;
        case DtTok::Month: out += QString::number(d.month()); break;
        case DtTok::MonthZ: out += num(d.month(), 2); break;
        case DtTok::MonthShort: out += fs.names.shortMonths[d.month() - 1]; break;
        case DtTok::MonthLong: out += fs.names.longMonths[d.month() - 1]; break;
        // The second remainder keeps years before zero in range: -1 gives 99 rather than -1.
        case DtTok::Year2: out += num(((d.year() % 100) + 100) % 100, 2); break;
        case DtTok::Year4: out += num(d.year(), 4); break;
        case DtTok::Hour: out += QString::number(hour); break;
        case DtTok::HourZ: out += num(hour, 2); break;
        case DtTok::Minute: out += QString::number(tm.minute()); break;
        case DtTok::MinuteZ: out += num(tm.minute(), 2); break;
        case DtTok::Second: out += QString::number(tm.second()); break;
        case DtTok::SecondZ: out += num(tm.second(), 2); break;
        case DtTok::Milli: out += QString::number(tm.msec()); break;
        case DtTok::MilliZ: out += num(tm.msec(), 3); break;
        case DtTok::AmPm: out += pm ? t.text2 : t.text; break;
        case DtTok::AmPmSettings: out += pm ? fs.pmText : fs.amText; break;
        case DtTok::DateSep: out += fs.dateSeparator; break;
        case DtTok::TimeSep: out += fs.timeSeparator; break;
        case DtTok::Literal: out += t.text; break;
        case DtTok::ShortDate:
        case DtTok::LongDate: break; // expanded while reading the picture
        }
    }
    return out;
}

// Reading typed date/time text ----------------------------------------------

bool isNumberPart(DtTok k)
{
    switch (k) {
    case DtTok::Day: case DtTok::DayZ: case DtTok::Month: case DtTok::MonthZ:
    case DtTok::Year2: case DtTok::Year4: case DtTok::Hour: case DtTok::HourZ:
    case DtTok::Minute: case DtTok::MinuteZ: case DtTok::Second: case DtTok::SecondZ:
    case DtTok::Milli: case DtTok::MilliZ:
        return true;
    default:
        return false;
    }
}

// The digits a part takes when another number follows without a separator; this is how "28012027"
// under "ddmmyyyy" splits into 28, 01 and 2027.
int fixedWidth(DtTok k)
{
    switch (k) {
    case DtTok::Year4: return 4;
    case DtTok::Milli: case DtTok::MilliZ: return 3;
    default: return 2;
    }
}

// Matches the longest name of the list at pos, case-insensitively; the
// index or -1.
int matchName(const QString &text, int pos, const QString *names, int count, int &length)
{
    int best = -1;
    length = 0;
    for (int i = 0; i < count; ++i) {
        const QString &n = names[i];
        // The strict comparison makes a longer name win over one it starts with, and the first of
        // two equally long names stay.
        if (!n.isEmpty() && n.size() > length
            && QStringView(text).mid(pos).startsWith(n, Qt::CaseInsensitive)) {
            best = i;
            length = n.size();
        }
    }
    return best;
}

bool isSeparatorChar(QChar c)
{
    // Blanks count as separators as well as punctuation.
    return !c.isLetterOrNumber();
}

} // namespace

// ---------------------------------------------------------------------------

const FormatSettings &formatSettings()
{
    return currentSettings();
}

void setFormatSettings(const FormatSettings &settings)
{
    // Assigns into the one object, so references that formatSettings returned earlier show the new
    // values.
    currentSettings() = settings;
}

QString formatFloat(double value, const QString &picture, const FormatSettings &fs)
{
    // These have no decimal digits, so they must be dealt with before toDecimal.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (picture.isEmpty())
        return formatGeneral(value, fs);
    const NumPicture p = parseNumPicture(picture);
    const bool negative = value < 0;
    // The section is chosen by the value's own sign; whether it shows as zero is known only after
    // rounding under that section.
    const NumSection &first = negative && p.hasNegative ? p.negative : p.positive;
    Digits dg = digitsFor(first, value);
    // With a negative section of its own the number gets no minus, since the section's text marks
    // it: -5 under "0.00;(0.00)" is "(5.00)".
    if (!dg.isZero)
        return formatSection(first, dg, negative && !p.hasNegative, fs);
    // What shows as zero is zero: the zero section, or the positive one
    // without a sign.
    const NumSection &zero = p.hasZero ? p.zero : p.positive;
    // The digits are made anew, because the zero section may have other positions than the one
    // tried first.
    return formatSection(zero, digitsFor(zero, 0.0), false, fs);
}

std::optional<double> parseFloat(const QString &text, const QString &picture, const FormatSettings &fs)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const auto invalid = [&text]() {
        return FormatError(QStringLiteral("\"%1\" is an invalid float").arg(text));
    };
    bool negative = false;
    if (!picture.isEmpty()) {
        // The picture serves to recognise its literal texts; the number of digits typed is not
        // checked against it.
        const NumPicture p = parseNumPicture(picture);
        // A zero section made of text alone, such as 'none', reads back as 0 when that text is
        // typed, in capitals or not.
        if (p.hasZero && !p.zero.hasDigits()
            && t.compare(formatSection(p.zero, {}, false, fs).trimmed(), Qt::CaseInsensitive) == 0)
            return 0.0;
        // The literal texts before the first and after the last digit position.
        auto affixes = [](const NumSection &s) {
            QString prefix, suffix;
            bool seenDigit = false;
            for (const NumToken &tok : s.tokens) {
                // Clearing the suffix at each digit position drops the texts between digits, so
                // what remains stands after the last one.
                if (tok.kind == NumTok::Literal)
                    (seenDigit ? suffix : prefix) += tok.text;
                else if (tok.kind != NumTok::Exponent)
                    seenDigit = true, suffix.clear();
            }
            return std::pair(prefix.trimmed(), suffix.trimmed());
        };
        auto strip = [&t](const std::pair<QString, QString> &a) {
            // Both texts must be there, and the length test keeps one character from serving as
            // prefix and suffix at once. Empty affixes give false, so they can not mark a number
            // as negative.
            if ((a.first.isEmpty() && a.second.isEmpty()) || !t.startsWith(a.first)
                || !t.endsWith(a.second) || t.size() < a.first.size() + a.second.size())
                return false;
            t = t.mid(a.first.size(), t.size() - a.first.size() - a.second.size()).trimmed();
            return true;
        };
        // The negative section is tried first: "(5.00)" under "0.00;(0.00)" loses its brackets and
        // becomes -5.
        if (p.hasNegative && p.negative.hasDigits() && strip(affixes(p.negative)))
            negative = true;
        else
            strip(affixes(p.positive));
    }
    std::string ascii;
    int i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        if (t[i] == '-')
            negative = !negative;
        ++i;
        while (i < t.size() && t[i].isSpace())
            ++i;
    }
    const QString &dec = fs.decimalSeparator;
    // When both separators are the same, the character is read as the decimal mark.
    const QString group = fs.thousandSeparator == dec ? QString() : fs.thousandSeparator;
    bool point = false, digits = false;
    while (i < t.size()) {
        const QChar c = t[i];
        if (c >= '0' && c <= '9') {
            ascii += char(c.unicode());
            digits = true;
            ++i;
        } else if (!point && !dec.isEmpty() && QStringView(t).mid(i).startsWith(dec)) {
            ascii += '.';
            point = true;
            i += dec.size();
        } else if (!point && digits && !group.isEmpty() && QStringView(t).mid(i).startsWith(group)) {
            // Group separators are skipped after the first digit and before the decimal mark,
            // without checking that they stand at every third digit.
            i += group.size();
        } else {
            break;
        }
    }
    if (!digits)
        throw invalid();
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ascii += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ascii += char(t[i++].unicode());
        bool expDigits = false;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            ascii += char(t[i++].unicode());
            expDigits = true;
        }
        if (!expDigits)
            throw invalid();
    }
    if (i != t.size())
        throw invalid();
    double value = 0;
    // from_chars expects a point whatever the locale and takes no leading plus, which is why the
    // sign was read apart and the mark replaced. A number beyond the range of a double, like
    // 1e999, fails here.
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size())
        throw invalid();
    return negative ? -value : value;
}

// A typed number this large or larger is refused: a double no longer holds
// its digits as typed (99999999999999999999 would be kept as 1e20), and the
// amounts it would go into are shown in scientific notation from here on.
constexpr double maxtypednumber = 1e15;

// Reads a number typed without a picture or settings. Point and comma both mean the decimal mark
// and there is no grouping, so "1,234" is 1.234 and "1,234.5" is refused for its second mark.
std::optional<double> parseTypedFloat(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const auto invalid = [&text]() {
        return FormatError(QStringLiteral("\"%1\" is an invalid float").arg(text));
    };
    // A comma is a point; any other character that is no part of a number
    // ends the reading.
    std::string ascii;
    ascii.reserve(static_cast<size_t>(t.size()));
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'E' || u == u'e' || u == u'.')
            ascii += char(u);
        else if (u == u',')
            ascii += '.';
        else
            throw invalid();
    }
    // sign, digits with at most one mark, optional exponent
    size_t i = 0;
    bool negative = false;
    if (i < ascii.size() && (ascii[i] == '+' || ascii[i] == '-'))
        negative = ascii[i++] == '-';
    // The number proper starts after the sign, because from_chars does not accept a plus there.
    const size_t start = i;
    bool digits = false, point = false;
    for (; i < ascii.size(); ++i) {
        if (ascii[i] >= '0' && ascii[i] <= '9')
            digits = true;
        else if (ascii[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        throw invalid();
    if (i < ascii.size() && (ascii[i] == 'e' || ascii[i] == 'E')) {
        ++i;
        if (i < ascii.size() && (ascii[i] == '+' || ascii[i] == '-'))
            ++i;
        const size_t expstart = i;
        while (i < ascii.size() && ascii[i] >= '0' && ascii[i] <= '9')
            ++i;
        // An "e" must be followed by at least one digit, with or without a sign.
        if (i == expstart)
            throw invalid();
    }
    if (i != ascii.size())
        throw invalid();
    double value = 0;
    const char *first = ascii.data() + start, *last = ascii.data() + ascii.size();
    const auto res = std::from_chars(first, last, value);
    // The sign is not part of value yet, so the limit holds for both directions: -1e15 is refused
    // like 1e15.
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(value) || value >= maxtypednumber)
        throw invalid();
    return negative ? -value : value;
}

QString formatDateTime(const QDateTime &value, const QString &picture, const FormatSettings &fs)
{
    if (!value.isValid())
        return {};
    return formatDt(value.date(), value.time(), picture, fs);
}

QString formatDateTime(const QDate &value, const QString &picture, const FormatSettings &fs)
{
    if (!value.isValid())
        return {};
    // A date counts as midnight, so time letters in the picture show zeros.
    return formatDt(value, QTime(0, 0), picture, fs);
}

QString formatDateTime(const QTime &value, const QString &picture, const FormatSettings &fs)
{
    if (!value.isValid())
        return {};
    return formatDt(QDate(1899, 12, 30), value, picture, fs);
}

namespace {

struct ParsedDt {
    // Both flags tell what the picture asks for, not what was typed.
    bool hasDate = false, hasTime = false;
    QDate date;
    QTime time;
};

// Walks the picture's tokens and the text side by side, with pos as the place in the text.
// Separators are read leniently and numbers strictly, and ranges are checked once at the end, when
// a marker has settled the hour.
ParsedDt parseDt(const QString &text, const QString &picture, const FormatSettings &fs, const QDate &reference)
{
    const std::vector<DtToken> toks = tokenizeDt(picture, fs);
    ParsedDt r;
    for (const DtToken &t : toks) {
        r.hasDate = r.hasDate || isDatePart(t.kind);
        r.hasTime = r.hasTime || isTimePart(t.kind);
    }
    const QString what = r.hasDate && r.hasTime ? QStringLiteral("date and time")
                         : r.hasDate           ? QStringLiteral("date")
                                               : QStringLiteral("time");
    // Built once up front, so all failures below give the same message with the text as typed.
    const FormatError invalid(QStringLiteral("\"%1\" is not a valid %2").arg(text, what));

    // Date parts the picture does not name come from the reference: under "dd-mm" the year is the
    // reference's, or this year's without one.
    const QDate ref = reference.isValid() ? reference : QDate::currentDate();
    int year = ref.year(), month = ref.month(), day = ref.day();
    int hour = 0, minute = 0, second = 0, milli = 0;
    int marker = -1; // 0 am, 1 pm
    bool timeGap = false;
    const QString s = text.trimmed();
    int pos = 0;
    for (std::size_t k = 0; k < toks.size(); ++k) {
        const DtToken &t = toks[k];
        if (pos >= s.size()) {
            // Time parts left out at the end count as 0.
            for (std::size_t j = k; j < toks.size(); ++j)
                if (isDatePart(toks[j].kind))
                    throw invalid;
            break;
        }
        if (isNumberPart(t.kind)) {
            // When another number part follows directly, nothing but the width separates them, so
            // the full width is then required.
            const bool touching = k + 1 < toks.size() && isNumberPart(toks[k + 1].kind);
            const bool yearPart = t.kind == DtTok::Year2 || t.kind == DtTok::Year4;
            // A year with no number after it may have up to four digits even under "yy", so
            // "28-01-2027" is accepted under "dd-mm-yy".
            const int maxLen = touching || !yearPart ? fixedWidth(t.kind) : 4;
            int len = 0;
            while (len < maxLen && pos + len < s.size() && s[pos + len] >= '0' && s[pos + len] <= '9')
                ++len;
            if (len == 0 && isTimePart(t.kind) && t.kind != DtTok::Hour && t.kind != DtTok::HourZ) {
                // Minutes, seconds or milliseconds left out before the
                // marker ("2:07 pm" under "hh:nn:ss am/pm") count as 0.
                timeGap = true;
                continue;
            }
            if (len == 0 || (touching && len < maxLen))
                throw invalid;
            timeGap = false;
            const int v = s.mid(pos, len).toInt();
            switch (t.kind) {
            case DtTok::Day: case DtTok::DayZ: day = v; break;
            case DtTok::Month: case DtTok::MonthZ: month = v; break;
            case DtTok::Year2: case DtTok::Year4:
                // One or two digits are completed by the pivot: with a pivot of 50, 27 becomes
                // 2027 and 99 becomes 1999. Longer years are taken as typed.
                year = len <= 2 ? (v < fs.twoDigitYearPivot ? 2000 + v : 1900 + v) : v;
                break;
            case DtTok::Hour: case DtTok::HourZ: hour = v; break;
            case DtTok::Minute: case DtTok::MinuteZ: minute = v; break;
            case DtTok::Second: case DtTok::SecondZ: second = v; break;
            default: milli = v; break;
            }
            pos += len;
            continue;
        }
        switch (t.kind) {
        case DtTok::MonthShort:
        case DtTok::MonthLong: {
            // Long and short names are both tried whichever the picture names, so "Jan" and
            // "January" read under "mmm" and "mmmm" alike; the longer match wins.
            int len1 = 0, len2 = 0;
            const int a = matchName(s, pos, fs.names.longMonths.data(), 12, len1);
            const int b = matchName(s, pos, fs.names.shortMonths.data(), 12, len2);
            if (a < 0 && b < 0)
                throw invalid;
            month = (len1 >= len2 ? a : b) + 1;
            pos += std::max(len1, len2);
            break;
        }
        case DtTok::DayShort:
        case DtTok::DayLong: {
            int len1 = 0, len2 = 0;
            const int a = matchName(s, pos, fs.names.longDays.data(), 7, len1);
            const int b = matchName(s, pos, fs.names.shortDays.data(), 7, len2);
            if (a < 0 && b < 0)
                throw invalid;
            // The day name is stepped over and not compared with the date.
            pos += std::max(len1, len2);
            break;
        }
        case DtTok::AmPm:
        case DtTok::AmPmSettings: {
            const QString am = t.kind == DtTok::AmPm ? t.text : fs.amText;
            const QString pm = t.kind == DtTok::AmPm ? t.text2 : fs.pmText;
            const QStringView rest = QStringView(s).mid(pos);
            if (!pm.isEmpty() && rest.startsWith(pm, Qt::CaseInsensitive)) {
                marker = 1;
                pos += pm.size();
            } else if (!am.isEmpty() && rest.startsWith(am, Qt::CaseInsensitive)) {
                marker = 0;
                pos += am.size();
            } else if (rest.trimmed().isEmpty()) {
                pos = s.size(); // marker left out
            } else {
                throw invalid;
            }
            break;
        }
        default: {
            const QString lit = t.kind == DtTok::DateSep   ? fs.dateSeparator
                                : t.kind == DtTok::TimeSep ? fs.timeSeparator
                                                           : t.text;
            // The exact text is tried first. Failing that, other separators may stand for one:
            // "28.01.27" reads under "dd-mm-yy", and a run of them counts as one. A blank in the
            // picture may be missing, as may a text after a left-out time part.
            if (QStringView(s).mid(pos).startsWith(lit, Qt::CaseInsensitive)) {
                pos += lit.size();
            } else if (!lit.isEmpty() && isSeparatorChar(lit[0]) && isSeparatorChar(s[pos])) {
                while (pos < s.size() && isSeparatorChar(s[pos]))
                    ++pos;
            } else if (!lit.trimmed().isEmpty() && !timeGap) {
                throw invalid;
            }
            break;
        }
        }
    }
    // Text left over after the last token is an error, not ignored.
    if (pos < s.size())
        throw invalid;
    if (marker >= 0) {
        // A marker needs a 12-hour value, so "14:30 pm" is refused; without a marker, 14 is read
        // on the 24-hour clock.
        if (hour < 0 || hour > 12)
            throw invalid;
        // The remainder turns 12 into 0 first, so 12:30 am is 0:30 and 12:30 pm is 12:30.
        hour = hour % 12 + (marker == 1 ? 12 : 0);
    }
    if (r.hasDate) {
        // QDate refuses days a month does not have, such as the 31st of April.
        r.date = QDate(year, month, day);
        if (!r.date.isValid())
            throw invalid;
    }
    if (hour > 23 || minute > 59 || second > 59 || milli > 999)
        throw invalid;
    r.time = QTime(hour, minute, second, milli);
    return r;
}

} // namespace

QDateTime parseDateTime(const QString &text, const QString &picture, const FormatSettings &fs,
                        const QDate &reference)
{
    if (text.trimmed().isEmpty())
        return {};
    const ParsedDt r = parseDt(text, picture, fs, reference);
    // A picture without date parts gives the day-zero date, the same that formatDateTime uses for
    // a bare time.
    return QDateTime(r.hasDate ? r.date : QDate(1899, 12, 30), r.time);
}

QDate parseDate(const QString &text, const QString &picture, const FormatSettings &fs, const QDate &reference)
{
    if (text.trimmed().isEmpty())
        return {};
    const ParsedDt r = parseDt(text, picture, fs, reference);
    return r.hasDate ? r.date : QDate(1899, 12, 30);
}

namespace {

// A text typed under a picture: as written, or (digits only) under the
// picture's letters alone, "280127" under "dd-mm-yy"; nothing when it reads
// neither way.
std::optional<QDateTime> readTyped(const QString &typed, const QString &picture, const FormatSettings &fs)
{
    // A failed reading is expected here, so the exception is caught and the next reading tried.
    try {
        return parseDateTime(typed, picture, fs);
    } catch (const FormatError &) {
    }
    for (const QChar c : typed)
        if (!c.isDigit())
            return std::nullopt;
    QString bare;
    // Dropping the separators leaves number parts that touch, and parseDt then splits them by
    // width: "1900" under "hh:nn" is read with "hhnn" as 19:00.
    for (const QChar c : picture)
        if (c.isLetter())
            bare += c;
    // Without separators to drop, the second try would repeat the first.
    if (bare.isEmpty() || bare == picture)
        return std::nullopt;
    try {
        return parseDateTime(typed, bare, fs);
    } catch (const FormatError &) {
    }
    return std::nullopt;
}

} // namespace

QDate parseTypedDate(const QString &text, const QString &picture, const FormatSettings &fs)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    if (const std::optional<QDateTime> v = readTyped(typed, picture, fs))
        return v->date();
    throw FormatError(QStringLiteral("\"%1\" is not a valid date; type it as %2").arg(typed, picture));
}

QDateTime parseTypedDateTime(const QString &text, const QString &datepicture, const QString &timepicture,
                             const FormatSettings &fs)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    const QString picture = datepicture + u' ' + timepicture;
    // The joined picture comes first, since the date picture may contain blanks of its own and the
    // split below cuts at the first one.
    if (const std::optional<QDateTime> v = readTyped(typed, picture, fs))
        return *v;
    // The date as a date box reads it, then (after blanks) the time as a
    // time box reads it: "28012027 1900".
    qsizetype blank = 0;
    while (blank < typed.size() && !typed[blank].isSpace())
        ++blank;
    const std::optional<QDateTime> day = readTyped(typed.left(blank), datepicture, fs);
    const QString clock = typed.mid(blank).trimmed();
    const std::optional<QDateTime> time =
        clock.isEmpty() ? std::optional<QDateTime>(QDateTime(QDate(1899, 12, 30), QTime(0, 0)))
                        : readTyped(clock, timepicture, fs);
    if (day && time)
        return QDateTime(day->date(), time->time());
    throw FormatError(QStringLiteral("\"%1\" is not a valid date and time; type it as %2").arg(typed, picture));
}

QTime parseTypedTime(const QString &text, const QString &picture, const FormatSettings &fs)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    if (const std::optional<QDateTime> v = readTyped(typed, picture, fs))
        return v->time();
    throw FormatError(QStringLiteral("\"%1\" is not a valid time; type it as %2").arg(typed, picture));
}

QTime parseTime(const QString &text, const QString &picture, const FormatSettings &fs)
{
    if (text.trimmed().isEmpty())
        return {};
    // Date parts in the picture are still read and checked, though the time alone is returned.
    return parseDt(text, picture, fs, {}).time;
}

QDateTime dateTimeFromDayNumber(double days)
{
    const double whole = std::trunc(days);
    // The fraction counts forward from midnight also for negative numbers, so its size is taken
    // without the sign: -1.25 is day -1 at 06:00.
    qint64 ms = std::llround(std::fabs(days - whole) * 86400000.0);
    qint64 day = static_cast<qint64>(whole);
    // Rounding to milliseconds can fill a whole day, which QTime can not hold: 1.9999999999
    // becomes day 2 at midnight.
    if (ms >= 86400000) {
        ms -= 86400000;
        day += days < 0 ? -1 : 1;
    }
    return QDateTime(QDate(1899, 12, 30).addDays(day), QTime(0, 0).addMSecs(static_cast<int>(ms)));
}

double dayNumberFromDateTime(const QDateTime &value)
{
    const qint64 day = QDate(1899, 12, 30).daysTo(value.date());
    const double fraction = QTime(0, 0).msecsTo(value.time()) / 86400000.0;
    // Mirrors dateTimeFromDayNumber: before day zero the time is subtracted, so day -1 at 06:00
    // gives -1.25 again.
    return day < 0 ? day - fraction : day + fraction;
}

// Translates a picture into the format letters of QDateTime and the Qt date-time widgets, with
// separators from the settings written in as quoted text.
QString qtDateTimeFormat(const QString &picture, const FormatSettings &settings)
{
    // Letters are compared in this copy, while literal text is cut from the picture at the same
    // index to keep its case.
    const QString lower = picture.toLower();
    const bool twelve = lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p")) ||
                        lower.contains(QLatin1String("ampm"));
    auto literal = [](const QString &text) {
        QString t = text;
        // Inside Qt's quotes an apostrophe is written twice.
        t.replace(u'\'', QLatin1String("''"));
        return u'\'' + t + u'\'';
    };
    QString out;
    bool afterhour = false;
    qsizetype i = 0;
    while (i < picture.size()) {
        const QChar c = lower.at(i);
        qsizetype n = 1;
        while (i + n < picture.size() && lower.at(i + n) == c)
            ++n;
        if (lower.mid(i, 5) == QLatin1String("am/pm")) {
            out += QLatin1String("AP");
            i += 5;
            continue;
        }
        if (lower.mid(i, 4) == QLatin1String("ampm")) {
            out += QLatin1String("AP");
            i += 4;
            continue;
        }
        if (lower.mid(i, 3) == QLatin1String("a/p")) {
            out += QLatin1String("ap");
            i += 3;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            const qsizetype end = picture.indexOf(picture.at(i), i + 1);
            const qsizetype stop = end < 0 ? picture.size() : end;
            out += literal(picture.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        switch (c.unicode()) {
        case 'd':
            out += QString(qMin<qsizetype>(n, 4), u'd');
            break;
        case 'm':
            // Qt tells months from minutes by case: "dd/mm" needs "MM", while "mm" after an hour
            // stays small.
            out += afterhour ? QString(qMin<qsizetype>(n, 2), u'm') : QString(qMin<qsizetype>(n, 4), u'M');
            break;
        case 'y':
            out += n <= 2 ? QLatin1String("yy") : QLatin1String("yyyy");
            break;
        case 'h':
            // "H" is Qt's 24-hour clock; the small "h" goes with a marker.
            out += QString(qMin<qsizetype>(n, 2), twelve ? u'h' : u'H');
            break;
        case 'n':
            out += QString(qMin<qsizetype>(n, 2), u'm');
            break;
        case 's':
            out += QString(qMin<qsizetype>(n, 2), u's');
            break;
        case 'z':
            out += n >= 3 ? QLatin1String("zzz") : QLatin1String("z");
            break;
        case '/':
            // Quoted so that letters in a separator are not taken as format letters; a run of
            // slashes repeats the separator as often.
            out += literal(QString(n, u'/').replace(QLatin1String("/"), settings.dateSeparator));
            break;
        case ':':
            out += literal(QString(n, u':').replace(QLatin1String(":"), settings.timeSeparator));
            break;
        default:
            // Other letters are quoted, as Qt could read them as fields; punctuation and blanks
            // pass unchanged.
            out += c.isLetter() ? literal(picture.mid(i, n)) : picture.mid(i, n);
            break;
        }
        // As in tokenizeDt, separators between hour and "m" leave the flag alone and another
        // letter clears it.
        if (c == u'h')
            afterhour = true;
        else if (c.isLetter())
            afterhour = false;
        i += n;
    }
    return out;
}

} // namespace kit
