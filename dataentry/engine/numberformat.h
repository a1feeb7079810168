#pragma once
// Document numbers: a division's number format applied to its counter.
//
// A number format is literal text with integer specifiers for the one
// argument, the counter: "%" [index ":"] ["-"] [width] ["." digits] "d".
// The composer writes "INV-%0:6.6d" (INV-000042 for 42): at least six
// digits, zero-padded; a longer counter is written in full. A width pads
// with blanks (on the right after "-"); "%%" is a percent sign.
//
// The format text comes from the database and is interpreted here, never
// handed to a printf-like routine: anything but the forms above ("%s",
// "%n", "%*d", a second argument "%1:d", ...) is refused with an error.
#include <QString>

#include <stdexcept>

// A format that is not a number format; what() is the user's message.
class NumberFormatError : public std::runtime_error {
public:
    explicit NumberFormatError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// The widest width or digit count a specifier may ask for.
constexpr int maxnumberformatwidth = 255;

// The number `format` gives for `counter`; throws NumberFormatError naming
// the format when it is not a number format.
QString formatdocumentnumber(const QString &format, qint64 counter);

// Whether `format` is a number format (formatdocumentnumber would succeed).
bool isnumberformat(const QString &format);
