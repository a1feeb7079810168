#pragma once
// Small text routines every window uses, and the program's one policy for
// turning numbers into text and back. Numbers are never read or written
// through the machine's locale: the decimal separator is always '.', there
// are no thousands separators, and the same text means the same number on
// every workstation.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

// A text that is not a number. what() is the user's message in UTF-8.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// The decimal separator of the program's number texts.
constexpr char16_t programDecimalSeparator = u'.';

// text without the blanks and control characters at both ends.
QString trimBlanks(const QString &text);

// Reads a number: optional sign, digits with at most one decimal separator,
// optional exponent; blanks and control characters around it are ignored.
// Anything else throws ConversionError "\"<text>\" is an invalid float".
double textToFloat(const QString &text);

// Reads a whole number (optional sign and decimal digits, blanks around it
// ignored); throws ConversionError "\"<text>\" is an invalid integer".
int textToInt(const QString &text);

// The general number text: shortest form of up to 15 significant digits,
// no thousands separators, exponent written as in "1.5E-5" when needed.
QString floatToText(double value);

// value rounded to three decimals (halves away from zero).
double roundTo3(double value);

// source with every occurrence of search replaced, scanning left to right;
// the search goes on after the inserted text, so a replacement that holds
// the search text is never searched again. Exact, case-sensitive match; an
// empty search replaces nothing.
QString replacetext(const QString &source, const QString &search, const QString &replacement);

// Reads a number typed with any decimal mark: digits, '+', '-', 'E' and 'e'
// stay, every other character becomes the decimal separator; the result is
// then read as by textToFloat (so "1,5" and "1.5" give 1.5 and "1.000,5"
// fails).
double strtofloatsafe(const QString &text);

// false and result 0 when value is null, not a number or infinite;
// otherwise result := value and true. Sums over no rows come back null.
bool isvaliddate(double &result, const QVariant &value);

// Drops empty texts and every later repeat of a text (exact comparison),
// keeping the first of each in its order.
void removeduplicates(QStringList &list);

// The last n characters; the whole text when shorter; empty for n <= 0.
QString righttext(const QString &text, int n);

// text preceded by as many fill characters as make it length long; a text
// that is already that long or longer is returned unchanged.
QString padlefttext(QChar fill, const QString &text, int length);

// text cut to its first n characters, never splitting a surrogate pair.
QString leftText(const QString &text, int n);
