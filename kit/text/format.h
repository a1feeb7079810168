#pragma once
// The format engine for numbers and dates/times: one picture language for
// every widget, grid column and report cell of the program.
//
// Separator policy: every separator, name and marker comes from a
// FormatSettings object, never from the machine's locale. Functions take the
// settings explicitly or use the process-wide current settings
// (formatSettings()), which the program may replace from its options. Texts
// meant for machines (SQL parameters, exchange files) are written with a
// default-constructed FormatSettings, whose values never change.
//
// Number pictures (formatFloat):
//   "0"       digit position, shows a digit or 0
//   "#"       digit position, shows a digit or nothing; a value below 1 shows
//             no integer digit unless a "0" stands left of the point
//   "."       the first one is the decimal point (shown as the settings'
//             decimal separator, and only when a decimal digit is shown)
//   ","       left of the point: thousands grouping of the integer digits with
//             the settings' thousands separator. Right of the point it is a
//             mark only, printed as nothing: it divides the decimals always
//             shown from the optional ones, as in the edit format "0.0,##"
//             (one decimal always, up to three)
//   "E+" "E-" "e+" "e-"  scientific notation; the "0"s after it give the
//             least number of exponent digits; "+" always shows the sign
//   '...' "..." text shown as written
//   ";"       separates the pictures for positive, negative and zero values;
//             an empty or missing negative section takes the positive one
//             with a leading "-", an empty or missing zero section the
//             positive one
//   other     shown as written (so "0.#0 %" shows 12.50 %)
// Rounding: the value is taken as the decimal number it prints as (its
// shortest exact text, at most 15 significant digits), then rounded half away
// from zero to the decimals the picture shows: 1.005 with "0.00" gives 1.01.
// A value that rounds to zero is zero: it takes the zero section and never a
// minus sign. An empty picture gives the general form (up to 15 significant
// digits, no grouping).
//
// Date/time pictures (formatDateTime), letters in either case:
//   d dd / ddd dddd    day of the month without/with leading zero / short/long
//                      day name; ddddd / dddddd the settings' short/long date
//   m mm / mmm mmmm    month without/with leading zero / short/long month name;
//                      m and mm directly after an hour stand for minutes
//   yy yyyy            two-digit / four-digit year
//   h hh  n nn  s ss   hour, minute, second without/with leading zero
//   z zzz              millisecond without/with leading zeros
//   t tt / c           the settings' short/long time / short date, blank, long time
//   am/pm a/p          twelve-hour clock, the marker shown as written in the
//                      picture; ampm shows the settings' markers
//   "/" ":"            the settings' date / time separator
//   '...' "..."        text shown as written; any other character as written
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>
#include <optional>
#include <stdexcept>

namespace kit {

// A text that does not read as a number or date/time; what() and message()
// carry the text a user should see.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Month and day names; the program replaces them per language.
struct DateNames {
    std::array<QString, 12> shortMonths; // January first
    std::array<QString, 12> longMonths;
    std::array<QString, 7> shortDays;    // Monday first, as QDate::dayOfWeek()
    std::array<QString, 7> longDays;

    static const DateNames &english();
    static const DateNames &indonesian();
};

struct FormatSettings {
    QString decimalSeparator = QStringLiteral(".");
    QString thousandSeparator = QStringLiteral(","); // empty: no grouping
    QString dateSeparator = QStringLiteral("/");
    QString timeSeparator = QStringLiteral(":");
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat = QStringLiteral("dd mmmm yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString amText = QStringLiteral("AM"); // markers of the "ampm" picture
    QString pmText = QStringLiteral("PM");
    DateNames names = DateNames::english();
    // Two-digit years read below the pivot are 20xx, the others 19xx.
    int twoDigitYearPivot = 50;
};

// The process-wide current settings (defaults until the program sets them).
const FormatSettings &formatSettings();
void setFormatSettings(const FormatSettings &settings);

QString formatFloat(double value, const QString &picture,
                    const FormatSettings &settings = formatSettings());

// Reads a number typed under a picture: optional blanks, the picture's own
// texts around the number (the negative section's, such as its brackets,
// make the number negative; the zero section's text alone reads as 0), a
// sign, digits with the thousands separator anywhere left of the decimal
// separator, decimals and an exponent. An empty or blank text gives no value;
// anything else that is not a number raises FormatError
// ("\"%s\" is an invalid float"). The number is kept as typed, not rounded.
std::optional<double> parseFloat(const QString &text, const QString &picture = {},
                                 const FormatSettings &settings = formatSettings());

// Reads a number a user typed into a cell or an editor, with a comma or a
// point as the decimal mark whatever the settings and the machine: an
// optional sign, digits with at most one mark, an optional exponent, so
// "3500,5" and "3500.5" both read as 3500.5. Any other text, such as one with
// two marks ("1.000,5", "1,234.50"), a blank inside or a letter ("12x",
// "Rp 5"), raises FormatError ("\"%s\" is an invalid float"): it is never
// read as some other number. So does a number of 10^15 or more, of either sign
// (a run of twenty nines): a double no longer holds its digits as typed.
// Blanks around it are ignored; an empty or blank text gives no value.
std::optional<double> parseTypedFloat(const QString &text);

// An invalid (null) value gives an empty text; an empty picture means "c".
QString formatDateTime(const QDateTime &value, const QString &picture,
                       const FormatSettings &settings = formatSettings());
QString formatDateTime(const QDate &value, const QString &picture,
                       const FormatSettings &settings = formatSettings());
QString formatDateTime(const QTime &value, const QString &picture,
                       const FormatSettings &settings = formatSettings());

// Reads a date/time typed under a picture (normally an edit format). Numbers
// may be typed without leading zeros except where two number parts touch
// ("ddmmyy"); "yy" also takes a four-digit year; any run of punctuation or
// blanks stands for a separator of the picture; month names match either
// table entry, day names are skipped; the am/pm marker may be left out (the
// hour then counts on the 24-hour clock); minutes, seconds and milliseconds
// left out count as 0, and so does a whole time left out after the date. Date parts the picture lacks come from reference (today when null);
// a picture without date parts gives day 0, 30 December 1899. An empty or
// blank text gives an invalid value; a text that does not read raises
// FormatError ("\"%s\" is not a valid date", "... time", "... date and time").
QDateTime parseDateTime(const QString &text, const QString &picture,
                        const FormatSettings &settings = formatSettings(),
                        const QDate &reference = {});
QDate parseDate(const QString &text, const QString &picture,
                const FormatSettings &settings = formatSettings(), const QDate &reference = {});
QTime parseTime(const QString &text, const QString &picture,
                const FormatSettings &settings = formatSettings());

// A date as a person types it under an edit picture: as parseDate, and a
// text of digits only (no separators) read under the picture without its
// separators, so "280127" and "28012027" both read as 28 January 2027
// under "dd-mm-yy". A text that reads as no date, a day that month does
// not have, or the parts in another order, raises FormatError naming the
// picture: "\"31-02-2027\" is not a valid date; type it as dd-mm-yy".
QDate parseTypedDate(const QString &text, const QString &picture,
                     const FormatSettings &settings = formatSettings());
// A moment typed as a date under the date picture, one blank, a time under
// the time picture: the whole written out, or its digits only under the
// pictures' letters ("280127190000" under "dd-mm-yy hh:nn:ss"), or the date
// as parseTypedDate reads it followed by blanks and the time, also as
// digits ("28012027 1900"); a time left out is midnight. Anything else
// raises FormatError naming both pictures:
// "\"31-02-27 10:00\" is not a valid date and time; type it as dd-mm-yy hh:nn:ss".
QDateTime parseTypedDateTime(const QString &text, const QString &datepicture, const QString &timepicture,
                             const FormatSettings &settings = formatSettings());
// A time of day typed under a picture, as written or as digits only
// ("1930" under "hh:nn:ss"); otherwise FormatError naming the picture.
QTime parseTypedTime(const QString &text, const QString &picture,
                     const FormatSettings &settings = formatSettings());

// The nearest display format of Qt's date/time editors for a date/time
// picture (day, month and weekday names, two- or four-digit years, hours,
// minutes, seconds, milliseconds, the am/pm marker and quoted texts; the
// separators "/" and ":" as the settings give them).
QString qtDateTimeFormat(const QString &picture, const FormatSettings &settings = formatSettings());

// Date-time values as day numbers: days since 30 December 1899, the time of
// day as the fraction (for a negative day number the fraction still counts
// forward from midnight: -1.25 is 29 December 1899, 06:00).
QDateTime dateTimeFromDayNumber(double days);
double dayNumberFromDateTime(const QDateTime &value);

} // namespace kit
