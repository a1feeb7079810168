/*
 * Builds a document number in one walk over the format: literal characters are copied, a doubled
 * percent sign becomes one, and a specifier gives way to the padded counter. Whatever cannot be
 * read ends in one shared refusal that throws, so a caller gets a complete number or an exception.
 * The yes-or-no check runs the same walk with counter 0.
 */
#include "dataentry/engine/numberformat.h"

#include "app/langtexts.h"

NumberFormatError::NumberFormatError(const QString &message) : std::runtime_error(message.toStdString()) {}

namespace {

[[noreturn]] void refuse(const QString &format)
{
    QString text = getstr(QStringLiteral("str_invalidnumberformat"));
    if (text.isEmpty())
        text = QStringLiteral("Invalid number format: %1");
    throw NumberFormatError(text.arg(format));
}

// Reads a run of decimal digits at i; -1 when there is none, and a refusal
// when the number is larger than the widest width allowed.
int readCount(const QString &format, qsizetype &i)
{
    const qsizetype start = i;
    int n = 0;
    while (i < format.size() && format[i].isDigit() && format[i].unicode() < 128) {
        n = n * 10 + (format[i].unicode() - '0');
        // Checked at each digit, so n stays below 2560 and a long run of digits cannot overflow
        // the int.
        if (n > maxnumberformatwidth)
            refuse(format);
        ++i;
    }
    return i == start ? -1 : n;
}

} // namespace

QString formatdocumentnumber(const QString &format, qint64 counter)
{
    QString out;
    int nextArgument = 0;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i++];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (i < format.size() && format[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        // "%" [index ":"] ["-"] [width] ["." digits] "d"
        int argument = nextArgument;
        // Digits here may be an index or a width: in "%6d" no colon follows the 6, so i goes back
        // and the 6 is read again as the width.
        qsizetype save = i;
        const int index = readCount(format, i);
        if (index >= 0 && i < format.size() && format[i] == u':') {
            argument = index;
            ++i;
        } else {
            i = save;
        }
        bool left = false;
        if (i < format.size() && format[i] == u'-') {
            left = true;
            ++i;
        }
        const int width = readCount(format, i);
        int digits = -1;
        if (i < format.size() && format[i] == u'.') {
            ++i;
            digits = readCount(format, i);
            if (digits < 0)
                digits = 0;
        }
        if (i >= format.size() || (format[i] != u'd' && format[i] != u'D') || argument != 0)
            refuse(format);
        ++i;
        nextArgument = argument + 1;

        // Negating as unsigned also gives the right magnitude for the smallest qint64, which has
        // no positive counterpart.
        QString number = QString::number(counter < 0 ? -quint64(counter) : quint64(counter));
        if (digits > number.size())
            number = QString(digits - number.size(), u'0') + number;
        // The sign goes on after the zeros and counts towards the width: -42 with "%8.6d" gives
        // -000042 with one blank before it.
        if (counter < 0)
            number.prepend(u'-');
        if (width > number.size()) {
            const QString pad(width - number.size(), u' ');
            number = left ? number + pad : pad + number;
        }
        out += number;
    }
    return out;
}

bool isnumberformat(const QString &format)
{
    try {
        formatdocumentnumber(format, 0);
        return true;
    } catch (const NumberFormatError &) {
        return false;
    }
}
