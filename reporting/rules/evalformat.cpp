/*
 * Turns the numbers and date-times of the expression language into text and back, with separators,
 * names and default formats taken from one shared settings object. A date-time is a double: the
 * whole part counts days, and the fraction, read without its sign, is the time of day, so encoding
 * and decoding have to agree on values below zero. Reading runs through small scanners that move a
 * position along the text and report failure by returning false. Number pictures are split into
 * sections, and the chosen section is analysed and then written from decimally rounded digits.
 * Date-time pictures are walked token by token, with recursion into the settings' own formats.
 */
#include "reporting/rules/evalformat.h"

#include <QDate>
#include <QDateTime>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace rules {

namespace {

// Added to a day number it gives Qt's Julian day, subtracted from a Julian day it gives the day
// number: 1 January 1900 is Julian day 2415021, so day 2.
constexpr qint64 kBaseJulianDay = 2415019;  // 30 December 1899
constexpr double kMsPerDay = 86400000.0;

// Built on the first call and shared from then on. Readers hold references to this one object
// rather than copies, so a replacement made by setevalformatsettings() shows at once in whatever
// reads it next.
EvalFormatSettings &settingsStore()
{
    static EvalFormatSettings s;
    return s;
}

// The "C" locale, for reading numbers whatever the program's locale is.
locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

QString pad(int v, int width) { return QString::number(v).rightJustified(width, '0'); }

}  // namespace

// List order matters here: months are looked up by month - 1, and days by the ISO weekday modulo
// 7, which sends Sunday (7) to position 0.
EvalFormatSettings::EvalFormatSettings()
{
    longMonthNames = {"January", "February", "March", "April", "May", "June", "July",
                      "August", "September", "October", "November", "December"};
    shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    longDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
}

const EvalFormatSettings &evalformatsettings() { return settingsStore(); }
void setevalformatsettings(const EvalFormatSettings &settings) { settingsStore() = settings; }

// ---------------------------------------------------------------- calendar

bool tryencodedate(int year, int month, int day, double &result)
{
    // The year limits are checked apart from QDate, which accepts years outside 1 to 9999. On
    // false, result keeps its old value.
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return false;
    result = double(QDate(year, month, day).toJulianDay() - kBaseJulianDay);
    return true;
}

// The parts are not range-checked here; scanTime does that before it calls. 06:00 gives 21600000 /
// 86400000 = 0.25.
double encodetime(int hour, int minute, int second, int msec)
{
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / kMsPerDay;
}

void decodedate(double dt, int &year, int &month, int &day)
{
    // Refuses values far outside the calendar before the cast to qint64, which is undefined for
    // NaN or a double too large for it. Year 0 marks the refusal: Qt's calendar has no year 0, so
    // dayofweekmonday can test for it.
    if (!std::isfinite(dt) || std::fabs(dt) > 3e6) {
        year = month = day = 0;
        return;
    }
    // Truncation goes toward zero, so -1.25 belongs to day -1, 29 December 1899; a floor would
    // give day -2. decodetime takes the fraction to match.
    const QDate d = QDate::fromJulianDay(qint64(std::trunc(dt)) + kBaseJulianDay);
    d.getDate(&year, &month, &day);
}

void decodetime(double dt, int &hour, int &minute, int &second, int &msec)
{
    if (!std::isfinite(dt)) {
        hour = minute = second = msec = 0;
        return;
    }
    // The fraction loses its sign: -1.25 is 06:00 on day -1, not 18:00 on the day before.
    double frac = std::fabs(dt - std::trunc(dt));
    qint64 ms = qint64(std::llround(frac * kMsPerDay));
    // Rounding to the nearest millisecond can reach a full 24 hours. The day was settled
    // separately by decodedate and can't move on, so the time stays at 23:59:59.999.
    if (ms >= qint64(kMsPerDay))
        ms = qint64(kMsPerDay) - 1;
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

int dayofweekmonday(double dt)
{
    int y, m, d;
    decodedate(dt, y, m, d);
    // 0 stands for a date that decodedate refused; real weekdays run from 1 to 7.
    if (y == 0)
        return 0;
    return QDate(y, m, d).dayOfWeek();
}

double currentdatetime()
{
    // The clock is read once, so the date and the time belong to the same moment even when
    // midnight passes during the call.
    const QDateTime now = QDateTime::currentDateTime();
    return double(now.date().toJulianDay() - kBaseJulianDay) + now.time().msecsSinceStartOfDay() / kMsPerDay;
}

// ------------------------------------------------------------- text forms

double cstrtod(const char *text, char **end)
{
    return strtod_l(text, end, cLocale());
}

QString floattotext(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buf[64];
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 comes out as "0.3". The general form
    // drops trailing zeros and takes an exponent for very large or small values.
    const auto written = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buf, written.ptr - buf);
    const int e = s.indexOf('e');
    if (e >= 0) {
        QString mant = s.left(e);
        QString ex = s.mid(e + 1);
        const bool neg = ex.startsWith('-');
        // to_chars puts a sign after the "e" and at least two exponent digits, so one character
        // can be dropped blindly and leading zeros stripped: "1e+20" becomes "1E20" and "1e-05"
        // becomes "1E-5".
        ex.remove(0, 1);
        while (ex.size() > 1 && ex.startsWith('0'))
            ex.remove(0, 1);
        s = mant + 'E' + (neg ? "-" : "") + ex;
    }
    // The settings' separator goes in last, once the text has been cut apart; the mantissa's point
    // is the only "." present.
    s.replace('.', evalformatsettings().decimalSeparator);
    return s;
}

// The amount is held in ten-thousandths: -12500 splits into 1 and 2500, loses its trailing zeros
// and gives "-1.25".
QString currencytotext(int64_t scaled)
{
    const bool neg = scaled < 0;
    // The magnitude is formed in unsigned arithmetic because the smallest int64_t has no positive
    // counterpart and negating it directly would overflow.
    const uint64_t a = neg ? uint64_t(0) - uint64_t(scaled) : uint64_t(scaled);
    QString s = QString::number(a / 10000);
    // Padding to four digits keeps the zeros after the point: 20050 leaves the remainder 50, which
    // must read "0050" to give "2.005".
    QString frac = QString::number(a % 10000).rightJustified(4, '0');
    while (frac.endsWith('0'))
        frac.chop(1);
    if (!frac.isEmpty())
        s += evalformatsettings().decimalSeparator + frac;
    return neg ? '-' + s : s;
}

QString datetimetotext(double dt)
{
    return formatdatetimepicture(QStringLiteral("c"), dt);
}

// ------------------------------------------------------------ conversions

bool texttofloat(const QString &text, double &result)
{
    // The text is checked character by character and copied into plain ASCII with "." as the
    // point, so cstrtod sees only a form already accepted here. Thousands separators, hexadecimal
    // and words such as "inf", which strtod might take, fail.
    const QChar dec = evalformatsettings().decimalSeparator;
    const QString t = text.trimmed();
    QByteArray c;
    c.reserve(t.size());
    int i = 0, n = t.size(), mant = 0;
    if (i < n && (t[i] == '+' || t[i] == '-'))
        c += char(t[i++].unicode());
    // isDigit() also accepts digits of other scripts; the limit of 128 keeps those out, since the
    // cast to char would mangle them.
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        c += char(t[i++].unicode());
        ++mant;
    }
    if (i < n && t[i] == dec) {
        c += '.';
        ++i;
        while (i < n && t[i].unicode() < 128 && t[i].isDigit()) {
            c += char(t[i++].unicode());
            ++mant;
        }
    }
    // One digit on either side of the point is enough: ".5" and "5." convert, while "." and "-" do
    // not.
    if (mant == 0)
        return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            c += char(t[i++].unicode());
        int ed = 0;
        while (i < n && t[i].unicode() < 128 && t[i].isDigit()) {
            c += char(t[i++].unicode());
            ++ed;
        }
        // An exponent mark needs digits. strtod alone would read "1e" as 1 and stop before the
        // "e".
        if (ed == 0)
            return false;
    }
    if (i != n)
        return false;
    result = cstrtod(c.constData());
    // A value too large, such as "1e999", becomes infinite and is refused here. result has been
    // written by then, so it means something only when the return is true.
    return std::isfinite(result);
}

bool texttoint64(const QString &text, int64_t &result)
{
    int i = 0;
    const int n = text.size();
    // Blanks may lead but not trail: a blank after the digits fails in the digit loop below. The
    // sign comes before the hexadecimal prefix, so "-$10" is -16.
    while (i < n && text[i] == ' ')
        ++i;
    bool neg = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        neg = text[i++] == '-';
    int base = 10;
    if (i < n && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Catches texts with nothing left to read: an empty one, a lone sign, or a bare "$" or "0x".
    if (i >= n)
        return false;
    uint64_t v = 0;
    for (; i < n; ++i) {
        const ushort ch = text[i].unicode();
        int d = -1;
        if (ch >= '0' && ch <= '9')
            d = ch - '0';
        else if (base == 16 && ch >= 'a' && ch <= 'f')
            d = ch - 'a' + 10;
        else if (base == 16 && ch >= 'A' && ch <= 'F')
            d = ch - 'A' + 10;
        if (d < 0)
            return false;
        // Tests before multiplying, as an unsigned overflow would wrap without notice. The
        // division asks whether v * base + d still fits in 64 bits.
        if (v > (std::numeric_limits<uint64_t>::max() - uint64_t(d)) / uint64_t(base))
            return false;
        v = v * uint64_t(base) + uint64_t(d);
    }
    if (base == 10) {
        // Negative numbers reach one further than positive ones: 9223372036854775808 is accepted
        // only with a minus sign.
        if (v > uint64_t(std::numeric_limits<int64_t>::max()) + (neg ? 1u : 0u))
            return false;
        result = neg ? int64_t(0 - v) : int64_t(v);
        return true;
    }
    // All 64 bits are usable, so "$FFFFFFFFFFFFFFFF" gives -1 where the same value in decimal is
    // refused.
    result = int64_t(v);  // hexadecimal: the bit pattern
    if (neg)
        result = int64_t(0 - v);
    return true;
}

bool texttoint32(const QString &text, int32_t &result)
{
    int64_t v;
    if (!texttoint64(text, v))
        return false;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        // A hexadecimal text of 8 digits is a 32-bit pattern.
        if (v >= 0 && v <= int64_t(0xffffffffLL) && (text.contains('$') || text.contains(QLatin1String("0x"), Qt::CaseInsensitive))) {
            // "$FFFFFFFF" reads as 4294967295 and becomes -1; decimal "4294967295" fails. The text
            // has already converted, so a "$" or "0x" found in it can only be its prefix.
            result = int32_t(uint32_t(v));
            return true;
        }
        return false;
    }
    result = int32_t(v);
    return true;
}

namespace {

// Reads an unsigned decimal number at pos; false when there is none.
bool scanNumber(const QString &s, int &pos, int &value, int &digits)
{
    value = 0;
    digits = 0;
    while (pos < s.size() && s[pos].unicode() >= '0' && s[pos].unicode() <= '9') {
        // Digits past the ninth are counted and stepped over but not added, which keeps value
        // within an int. scanDate uses the digit count to tell "50" from "0050".
        if (digits < 9)
            value = value * 10 + (s[pos].unicode() - '0');
        ++digits;
        ++pos;
    }
    return digits > 0;
}

void skipBlanks(const QString &s, int &pos)
{
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
}

// Reads two or three numbers joined by the date separator with no blanks between them. On failure
// pos may already have moved, so a caller that wants to try another reading has to start again
// from its own position.
bool scanDate(const QString &s, int &pos, double &result)
{
    const EvalFormatSettings &fs = evalformatsettings();
    int n[3], digits[3], count = 0;
    skipBlanks(s, pos);
    if (!scanNumber(s, pos, n[0], digits[0]))
        return false;
    count = 1;
    while (count < 3 && pos < s.size() && s[pos] == fs.dateSeparator) {
        int p = pos + 1;
        if (!scanNumber(s, p, n[count], digits[count]))
            return false;
        pos = p;
        ++count;
    }
    if (count < 2)
        return false;
    // Day, month, year: the order of the short date format.
    const QString order = fs.shortDateFormat.toLower();
    // Only the order of the first d, m and y in the short date format counts: "dd/mm/yyyy" puts
    // them at 0, 3 and 6, giving day, month, year.
    const int di = order.indexOf('d'), mi = order.indexOf('m'), yi = order.indexOf('y');
    int idxDay = 0, idxMonth = 1, idxYear = 2;
    if (yi < mi && yi < di) {  // y m d
        idxYear = 0, idxMonth = 1, idxDay = 2;
    } else if (mi < di) {  // m d y
        idxMonth = 0, idxDay = 1, idxYear = 2;
    }
    int day, month, year;
    // With day-month-year order "3-4" is 3 April of the current year; if the format puts the month
    // before the day, it is 4 March.
    if (count == 2) {
        // No year: the current one; the remaining two keep their order.
        const int first = idxDay < idxMonth ? 0 : 1;
        day = n[first == 0 ? 0 : 1];
        month = n[first == 0 ? 1 : 0];
        year = QDate::currentDate().year();
    } else {
        day = n[idxDay];
        month = n[idxMonth];
        year = n[idxYear];
        // The century depends on how many digits were written, not on the value: with a pivot of
        // 50, "49" is 2049 and "50" is 1950, while "0050" stays year 50.
        if (digits[idxYear] <= 2)
            year += year >= fs.twoDigitYearPivot ? 1900 : 2000;
    }
    return tryencodedate(year, month, day, result);
}

bool matchMarker(const QString &s, int &pos, const QString &marker)
{
    // An empty marker would match at every position, so it is ruled out first. pos moves only on a
    // match.
    if (marker.isEmpty() || s.mid(pos, marker.size()).compare(marker, Qt::CaseInsensitive) != 0)
        return false;
    pos += marker.size();
    return true;
}

bool scanTime(const QString &s, int &pos, double &result)
{
    const EvalFormatSettings &fs = evalformatsettings();
    int h, m = 0, sec = 0, ms = 0, dg;
    skipBlanks(s, pos);
    if (!scanNumber(s, pos, h, dg))
        return false;
    bool haveMinutes = false;
    if (pos < s.size() && s[pos] == fs.timeSeparator) {
        ++pos;
        if (!scanNumber(s, pos, m, dg))
            return false;
        haveMinutes = true;
        if (pos < s.size() && s[pos] == fs.timeSeparator) {
            ++pos;
            if (!scanNumber(s, pos, sec, dg))
                return false;
            if (pos < s.size() && s[pos] == fs.decimalSeparator) {
                ++pos;
                if (!scanNumber(s, pos, ms, dg))
                    return false;
            }
        }
    }
    skipBlanks(s, pos);
    int marker = 0;  // 1 am, 2 pm
    // The settings' markers are tried first, yet plain "AM" and "PM" are understood whatever the
    // settings hold.
    if (matchMarker(s, pos, fs.amMarker) || matchMarker(s, pos, QStringLiteral("AM")))
        marker = 1;
    else if (matchMarker(s, pos, fs.pmMarker) || matchMarker(s, pos, QStringLiteral("PM")))
        marker = 2;
    // A lone number is not a time: "14" fails, while "2 PM" and "14:00" pass.
    if (!haveMinutes && marker == 0)
        return false;
    if (marker != 0) {
        if (h < 1 || h > 12)
            return false;
        // On the 12-hour clock 12 AM is hour 0 and 12 PM stays 12; other PM hours gain 12, so 2 PM
        // is 14.
        if (marker == 1 && h == 12)
            h = 0;
        else if (marker == 2 && h < 12)
            h += 12;
    }
    // Checked after the marker has been applied. Hour 24 is refused, and the digits after the
    // decimal separator count as whole milliseconds, up to 999.
    if (h > 23 || m > 59 || sec > 59 || ms > 999)
        return false;
    result = encodetime(h, m, sec, ms);
    return true;
}

}  // namespace

bool texttotime(const QString &text, double &result)
{
    const QString s = text.left(255);
    int pos = 0;
    double t;
    if (!scanTime(s, pos, t))
        return false;
    skipBlanks(s, pos);
    // The whole text has to be used up, apart from trailing blanks, so "10:30 x" fails. result is
    // written only after this test.
    if (pos != s.size())
        return false;
    result = t;
    return true;
}

bool texttodatetime(const QString &text, double &result)
{
    int pos = 0;
    double d = 0, t = 0;
    if (scanDate(text, pos, d)) {
        skipBlanks(text, pos);
        if (pos < text.size()) {
            // Once a date has been read, whatever follows must be a time; the time-only reading
            // below is not tried.
            if (!scanTime(text, pos, t))
                return false;
            skipBlanks(text, pos);
            if (pos != text.size())
                return false;
        }
        // Before day 0 the time is subtracted, because the decoders read the fraction without its
        // sign: 29 December 1899 at 06:00 is -1 - 0.25 = -1.25.
        result = d < 0 ? d - t : d + t;
        return true;
    }
    // Starts over from the beginning of the text. "10:30" gets here because scanDate reads 10 and
    // finds no date separator after it.
    return texttotime(text, result);
}

// --------------------------------------------------------- number picture

namespace {

// The absolute value as decimal digits, rounded half up to `decimals`
// places on its 15 significant digits, so that decimal halves round as
// they are written (2.345 to 2 places gives 2.35).
void decimalDigits(double v, int decimals, QString &intPart, QString &fracPart)
{
    v = std::fabs(v);
    intPart = QStringLiteral("0");
    fracPart = QString(decimals, '0');
    if (v == 0 || !std::isfinite(v))
        return;
    // One digit before the point and 14 after give the 15 significant digits. Rounding then works
    // on these characters, not on the binary value.
    char buf[64];
    *std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific, 14).ptr = 0;
    QByteArray digits;
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    int exp10 = std::atoi(p + 1);  // value = 0.d1d2... * 10^(exp10+1)
    int point = exp10 + 1;         // digits before the decimal point
    // keep is how many of the digits survive. For 2.345 to 2 places, point is 1 and keep is 3; the
    // next digit is 5, so "234" becomes "235" and the parts are "2" and "35".
    int keep = point + decimals;
    // The first digit lies more than one place beyond the last one wanted, so rounding can't reach
    // it: 0.004 to 1 place stays 0. With keep at 0 the first digit still decides: 0.06 gives 0.1.
    if (keep < 0)
        return;
    if (keep < digits.size()) {
        const bool up = digits[keep] >= '5';
        digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0)
                digits[i] = char(digits[i] + 1);
            else {
                // Every kept digit was a 9, or none was kept, so the carry makes a new leading
                // digit: 9.996 to 2 places turns "999" into "1000", with two digits before the
                // point, giving "10" and "00".
                digits.prepend('1');
                ++point;
            }
        }
    }
    while (digits.size() < point + decimals)
        digits += '0';
    QByteArray ip, fp;
    if (point > 0) {
        ip = digits.left(point);
        fp = digits.mid(point);
    } else {
        ip = "0";
        // A point of zero or below means the value starts after the decimal point, with -point
        // zeros before its first digit: 0.05 has point -1 and gives "05".
        fp = QByteArray(-point, '0') + digits;
    }
    fp = fp.left(decimals);
    while (fp.size() < decimals)
        fp += '0';
    while (ip.size() > 1 && ip.startsWith('0'))
        ip.remove(0, 1);
    intPart = QString::fromLatin1(ip);
    fracPart = QString::fromLatin1(fp);
}

// Splits a picture into its sections at ";" outside quotes.
QStringList pictureSections(const QString &picture)
{
    // Quote characters stay in the sections because formatSection interprets them again. The list
    // has at least one entry, even for a picture without ";", and an unclosed quote runs to the
    // end.
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            cur += c;
        } else if (c == ';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// A separator goes in wherever a multiple of three digits remains: "1234567" has six left at
// position 1 and three at position 4, giving "1,234,567".
QString groupDigits(const QString &digits)
{
    QString out;
    const QChar sep = evalformatsettings().thousandSeparator;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += sep;
        out += digits[i];
    }
    return out;
}

// Works in two passes over the section: the first finds the point, the exponent and the digit
// places, the second writes. value's sign is ignored here; formatnumberpicture adds it.
QString formatSection(const QString &sec, double value)
{
    const EvalFormatSettings &fs = evalformatsettings();
    // Analysis of the section outside quotes.
    int pointAt = -1, expAt = -1, expDigits = 0;
    bool expPlus = false, thousands = false;
    // intZeros counts the integer places from the first "0" on, the least digits to show: 1 for
    // "#,##0", 3 for "0##". fracMin is the place of the last "0" after the point, so "0.0#" shows
    // one to two decimals.
    int intZeros = 0, firstIntZeroSeen = 0, fracPlaces = 0, fracMin = 0;
    int intPlaces = 0;
    {
        QChar quote;
        for (int i = 0; i < sec.size(); ++i) {
            const QChar c = sec[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == '\'' || c == '"') {
                quote = c;
                continue;
            }
            if (expAt >= 0) {
                if (c == '0')
                    ++expDigits;
                continue;
            }
            if ((c == 'E' || c == 'e') && i + 1 < sec.size() && (sec[i + 1] == '+' || sec[i + 1] == '-')) {
                expAt = i;
                expPlus = sec[i + 1] == '+';
                ++i;
                continue;
            }
            if (c == '.' && pointAt < 0) {
                pointAt = i;
            } else if (c == ',' && pointAt < 0) {
                thousands = true;
            } else if (c == '0' || c == '#') {
                if (pointAt < 0) {
                    ++intPlaces;
                    if (c == '0')
                        firstIntZeroSeen = 1;
                    if (firstIntZeroSeen)
                        ++intZeros;
                } else {
                    ++fracPlaces;
                    if (c == '0')
                        fracMin = fracPlaces;
                }
            }
        }
    }
    QString intText, fracText, expText;
    if (expAt >= 0) {
        int e = 0;
        double m = std::fabs(value);
        if (m != 0) {
            e = int(std::floor(std::log10(m)));
            m /= std::pow(10.0, e);
            // log10 can land just below a whole number, leaving a mantissa of 10; this moves it
            // back into range.
            if (m >= 10) {
                m /= 10;
                ++e;
            }
        }
        decimalDigits(m, fracPlaces, intText, fracText);
        // Rounding can also lift the mantissa to 10: 9.996 in "0.00E+00" becomes "10" and "00",
        // and is corrected to "1.00E+01".
        if (intText == QLatin1String("10")) {
            intText = QStringLiteral("1");
            ++e;
        }
        QString ed = QString::number(std::abs(e)).rightJustified(std::min(expDigits, 4), '0');
        expText = (e < 0 ? QStringLiteral("-") : (expPlus ? QStringLiteral("+") : QString())) + ed;
    } else {
        decimalDigits(value, fracPlaces, intText, fracText);
        // Without a "0" before the point a zero integer part vanishes, so 0.5 in "#.##" gives
        // ".5".
        if (intText == QLatin1String("0") && intZeros == 0)
            intText.clear();
        // Zeros are filled in before grouping so that they are grouped too: 5 in "0,000" becomes
        // "0005", then "0,005".
        if (intText.size() < intZeros)
            intText = intText.rightJustified(intZeros, '0');
        if (thousands)
            intText = groupDigits(intText);
    }
    while (fracText.size() > fracMin && fracText.endsWith('0'))
        fracText.chop(1);

    // Writing: the integer digits at the first digit position, the
    // fraction digits at the fraction positions, literals where they stand.
    QString out;
    // All integer digits are written at the first integer place and later places add nothing, so a
    // number longer than its picture is not cut: 1234 in "0" gives "1234".
    bool intWritten = false;
    int fracIndex = 0;
    QChar quote;
    bool afterPoint = false;
    for (int i = 0; i < sec.size(); ++i) {
        const QChar c = sec[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (i == expAt) {
            if (!intWritten) {
                out += intText;
                intWritten = true;
            }
            out += sec[i];
            out += expText;
            // Steps over the exponent's sign and zeros, which expText has already replaced.
            ++i;
            while (i + 1 < sec.size() && sec[i + 1] == '0')
                ++i;
            continue;
        }
        if (expAt >= 0 && i > expAt) {
            out += c;
            continue;
        }
        if (c == '0' || c == '#') {
            if (!afterPoint) {
                if (!intWritten) {
                    out += intText;
                    intWritten = true;
                }
            } else if (fracIndex < fracText.size()) {
                out += fracText[fracIndex++];
            }
            continue;
        }
        if (c == ',' && !afterPoint)
            continue;
        if (i == pointAt) {
            if (!intWritten) {
                out += intText;
                intWritten = true;
            }
            afterPoint = true;
            // The point disappears with its digits: 3 in "0.##" gives "3", not "3.".
            if (!fracText.isEmpty())
                out += fs.decimalSeparator;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

QString formatnumberpicture(const QString &picture, double value)
{
    if (picture.isEmpty() || !std::isfinite(value))
        return floattotext(value);
    const QStringList sections = pictureSections(picture);
    QString sec = sections[0];
    bool sign = value < 0;
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        sec = sections[1];
        // The negative section shows the sign in its own way: -2.5 in "0.00;(0.00)" gives "(2.50)"
        // with no added minus.
        sign = false;
    }
    // A value that rounds to zero takes the zero section, without a sign.
    QString probe = formatSection(sec, value);
    // Zero is judged on the written text, since only rounding decides it: -0.004 in "0.00" writes
    // "0.00" and must not become "-0.00".
    bool zero = true;
    for (QChar c : probe)
        if (c.isDigit() && c != '0')
            zero = false;
    if (zero) {
        sign = false;
        if (sections.size() > 2 && !sections[2].isEmpty())
            return formatSection(sections[2], 0);
        // The probe may have come from the negative section, brackets included, so a negative
        // value that rounds to zero is written again with the first section.
        if (value < 0)
            return formatSection(sections[0], 0);
    }
    return sign ? '-' + probe : probe;
}

// ------------------------------------------------------ date-time picture

namespace {

// Looks only at what follows the hour, so a marker standing before it leaves the hour on the
// 24-hour clock.
bool hasAmPmAhead(const QString &pic, int from)
{
    const QString rest = pic.mid(from).toLower();
    return rest.contains(QLatin1String("am/pm")) || rest.contains(QLatin1String("a/p"))
           || rest.contains(QLatin1String("ampm"));
}

// depth stops endless recursion: "c", "t" and "ddddd" insert formats from the settings, and those
// may contain the same tokens. From depth 2 on such tokens write nothing.
void appendDateTime(QString &out, const QString &pic, double dt, int depth)
{
    const EvalFormatSettings &fs = evalformatsettings();
    int year, month, day, hour, minute, second, msec;
    decodedate(dt, year, month, day);
    decodetime(dt, hour, minute, second, msec);
    QChar lastToken;
    int i = 0;
    const int n = pic.size();
    while (i < n) {
        const QChar c = pic[i];
        const QChar u = c.toUpper();
        int count = 1;
        // A run of the same letter, in either case, forms one token; other characters are taken
        // one at a time.
        while (i + count < n && pic[i + count].toUpper() == u && u.isLetter())
            ++count;
        if (c == '\'' || c == '"') {
            int j = i + 1;
            while (j < n && pic[j] != c)
                out += pic[j++];
            i = j + 1;
            continue;
        }
        if (u == 'D') {
            switch (count) {
            case 1: out += QString::number(day); break;
            case 2: out += pad(day, 2); break;
            case 3: out += fs.shortDayNames.value(dayofweekmonday(dt) % 7); break;
            case 4: out += fs.longDayNames.value(dayofweekmonday(dt) % 7); break;
            case 5: if (depth < 2) appendDateTime(out, fs.shortDateFormat, dt, depth + 1); break;
            default: if (depth < 2) appendDateTime(out, fs.longDateFormat, dt, depth + 1); break;
            }
            lastToken = u;
        } else if (u == 'M') {
            // "m" or "mm" means minutes when the last token was an hour; separators and quoted
            // text between them do not reset that. In "hh:mm" it is the minute, in "dd/mm" the
            // month.
            const bool minutes = lastToken == 'H' && count <= 2;
            if (minutes)
                out += count == 1 ? QString::number(minute) : pad(minute, 2);
            else if (count == 1)
                out += QString::number(month);
            else if (count == 2)
                out += pad(month, 2);
            else if (count == 3)
                out += fs.shortMonthNames.value(month - 1);
            else
                out += fs.longMonthNames.value(month - 1);
            lastToken = minutes ? QChar('N') : u;
        } else if (u == 'Y') {
            out += count <= 2 ? pad(year % 100, 2) : pad(year, 4);
            lastToken = u;
        } else if (u == 'H') {
            int h = hour;
            if (hasAmPmAhead(pic, i + count)) {
                h = hour % 12;
                if (h == 0)
                    h = 12;
            }
            out += count == 1 ? QString::number(h) : pad(h, 2);
            lastToken = u;
        } else if (u == 'N') {
            out += count == 1 ? QString::number(minute) : pad(minute, 2);
            lastToken = u;
        } else if (u == 'S') {
            out += count == 1 ? QString::number(second) : pad(second, 2);
            lastToken = u;
        } else if (u == 'Z') {
            out += count >= 3 ? pad(msec, 3) : QString::number(msec);
            // The surplus letters of a longer run are left for the next round, where they form a
            // token of their own.
            if (count > 3)
                count = 3;
            lastToken = u;
        } else if (u == 'T') {
            if (depth < 2)
                appendDateTime(out, count == 1 ? fs.shortTimeFormat : fs.longTimeFormat, dt, depth + 1);
            if (count > 2)
                count = 2;
            lastToken = u;
        } else if (u == 'C') {
            if (depth < 2) {
                const bool hasTime = hour || minute || second || msec;
                // Day 0 with a time is treated as a time alone: 0.5 gives just the time, 1.5 the
                // date, a blank and the time, and 0 the date.
                if (std::trunc(dt) != 0 || !hasTime)
                    appendDateTime(out, fs.shortDateFormat, dt, depth + 1);
                if (hasTime) {
                    if (std::trunc(dt) != 0)
                        out += ' ';
                    appendDateTime(out, fs.longTimeFormat, dt, depth + 1);
                }
            }
            count = 1;
            lastToken = u;
        } else if (u == 'A') {
            const QString rest = pic.mid(i);
            if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
                const bool pm = hour >= 12;
                // The marker copies the picture's own letters, so "AM/PM" writes capitals and
                // "am/pm" small ones; "ampm" takes the settings' markers instead.
                const QString written = rest.left(5);
                out += pm ? written.mid(3, 2) : written.left(2);
                count = 5;
            } else if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
                out += hour >= 12 ? rest.mid(2, 1) : rest.left(1);
                count = 3;
            } else if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
                out += hour >= 12 ? fs.pmMarker : fs.amMarker;
                count = 4;
            } else {
                out += c;
                count = 1;
            }
        } else if (c == '/') {
            out += fs.dateSeparator;
        } else if (c == ':') {
            out += fs.timeSeparator;
        } else {
            for (int k = 0; k < count; ++k)
                out += pic[i + k];
        }
        i += count;
    }
}

}  // namespace

QString formatdatetimepicture(const QString &picture, double dt)
{
    QString out;
    appendDateTime(out, picture.isEmpty() ? QStringLiteral("c") : picture, dt, 0);
    return out;
}

}  // namespace rules
