/*
 * Turns numbers into text and back without the machine's locale, and holds small text and list
 * helpers. The readers trim with trimBlanks, test the text against a pattern and only then let Qt
 * convert it; failure is a ConversionError that quotes the text they were given. strtofloatsafe
 * rewrites its input first and then goes through textToFloat.
 */
#include "app/texthelpers.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <limits>

// toStdString gives UTF-8, which message() relies on when it turns what() back into a QString.
ConversionError::ConversionError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QString trimBlanks(const QString &text)
{
    // Everything up to U+0020 goes, tabs and line ends included; a no-break space (U+00A0) stays.
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && text.at(e - 1).unicode() <= 0x20)
        --e;
    return text.mid(b, e - b);
}

namespace {

QString stripTrailingZeros(QString digits)
{
    // Without a decimal point the zeros carry value: "100" would shrink to "1".
    if (!digits.contains(u'.'))
        return digits;
    while (digits.endsWith(u'0'))
        digits.chop(1);
    if (digits.endsWith(u'.'))
        digits.chop(1);
    return digits;
}

} // namespace

double textToFloat(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    const QString t = trimBlanks(text);
    bool ok = number.match(t).hasMatch();
    double v = 0;
    if (ok)
        v = t.toDouble(&ok); // QString::toDouble always reads the C form
    if (!ok || !std::isfinite(v))
        throw ConversionError(QStringLiteral("\"%1\" is an invalid float").arg(text));
    return v;
}

int textToInt(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?\d+$)"));
    const QString t = trimBlanks(text);
    bool ok = number.match(t).hasMatch();
    int v = 0;
    // The pattern sets no limit on length; toInt clears ok outside the int range, so "2147483648"
    // fails here.
    if (ok)
        v = t.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("\"%1\" is an invalid integer").arg(text));
    return v;
}

QString floatToText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("Nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("+Inf") : QStringLiteral("-Inf");
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // 15 significant digits; the exponent is that of the rounded value.
    const QString sci = QString::number(value, 'e', 14);
    const qsizetype epos = sci.indexOf(u'e');
    const int exponent = sci.mid(epos + 1).toInt();
    // The exponent is taken from the rounded text, so a value that rounds up to the next power of
    // ten is judged by its new size.
    if (exponent >= 15 || exponent < -4) {
        // For 0.000015 the digits are "1.50000000000000" and the exponent -5, which gives
        // "1.5E-5".
        return stripTrailingZeros(sci.left(epos)) + u'E' + QString::number(exponent);
    }
    // 14 - exponent decimals make 15 significant digits: 1234.5 has exponent 3, so 11 decimals are
    // written and the zeros stripped. The test above keeps this count from going below 0.
    return stripTrailingZeros(QString::number(value, 'f', 14 - exponent));
}

double roundTo3(double value)
{
    if (!std::isfinite(value))
        return value;
    return std::round(value * 1000.0) / 1000.0;
}

QString replacetext(const QString &source, const QString &search, const QString &replacement)
{
    if (search.isEmpty())
        return source;
    QString result = source;
    qsizetype p = 0;
    while (p < result.size()) {
        const qsizetype q = result.indexOf(search, p, Qt::CaseSensitive);
        if (q < 0)
            break;
        result.replace(q, search.size(), replacement);
        p = q + replacement.size();
    }
    return result;
}

double strtofloatsafe(const QString &text)
{
    QString t;
    t.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A '.' is not in this set, but it is replaced by itself.
        const bool keep = (u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'E' || u == u'e';
        t += keep ? c : QChar(programDecimalSeparator);
    }
    // a number too large to be held as typed is no number (as a typed one in
    // a cell or a number box, kit::parseTypedFloat)
    constexpr double maxtypednumber = 1e15;
    const double v = textToFloat(t);
    // The limit itself is refused: 999999999999999 passes, 1e15 does not.
    if (std::fabs(v) >= maxtypednumber)
        throw ConversionError(QStringLiteral("\"%1\" is an invalid float").arg(text));
    return v;
}

bool isvaliddate(double &result, const QVariant &value)
{
    // Null is tested by itself so that it cannot pass as the number 0.
    bool ok = !value.isNull();
    double v = 0;
    if (ok)
        v = value.toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        result = 0;
        return false;
    }
    result = v;
    return true;
}

void removeduplicates(QStringList &list)
{
    QStringList kept;
    QSet<QString> seen;
    kept.reserve(list.size());
    for (const QString &s : std::as_const(list)) {
        if (!s.isEmpty() && !seen.contains(s)) {
            seen.insert(s);
            kept.append(s);
        }
    }
    list = kept;
}

QString righttext(const QString &text, int n)
{
    // QString::right returns the whole text for a negative count, so such counts are answered
    // here.
    if (n <= 0)
        return {};
    return text.right(n);
}

QString padlefttext(QChar fill, const QString &text, int length)
{
    if (text.size() >= length)
        return text;
    return QString(length - text.size(), fill) + text;
}

QString leftText(const QString &text, int n)
{
    if (n <= 0)
        return {};
    if (text.size() <= n)
        return text;
    // The last unit kept would be the first half of a pair, so the cut moves one back: with a pair
    // at units 2 and 3, n = 3 gives two units. The size test above keeps n - 1 inside the text.
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}
