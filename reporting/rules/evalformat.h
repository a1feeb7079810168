// Texts of numbers and date-times in the expression language.
//
// Policy: every text the language reads or writes follows ONE fixed set of
// regional settings, the company's formats, never the machine's locale, so
// a formula gives the same text on every machine:
//   decimal separator ".", thousands separator ",",
//   dates day-month-year with "-" as the date separator (short date
//   "dd-mm-yyyy"), time separator ":", long time "hh:nn:ss", short time
//   "hh:nn", markers "AM"/"PM", English month and day names;
//   two-digit years read as 19xx from 50 up and 20xx below.
// The program may replace the settings once at start-up (from its options)
// with setevalformatsettings(); tests rely on the defaults.
//
// The number picture and the date-time picture below are the engine's own
// small formatter; they are kept behind these few functions so that the
// kit's shared format engine can take their place without touching the
// built-in functions.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace rules {

struct EvalFormatSettings {
    QChar decimalSeparator = '.';
    QChar thousandSeparator = ',';
    QChar dateSeparator = '-';
    QChar timeSeparator = ':';
    // In the date formats "/" stands for dateSeparator and ":" for
    // timeSeparator, as in every date-time picture.
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat = QStringLiteral("d mmmm yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString amMarker = QStringLiteral("AM");
    QString pmMarker = QStringLiteral("PM");
    QStringList shortMonthNames;  // January first
    QStringList longMonthNames;
    QStringList shortDayNames;  // Sunday first
    QStringList longDayNames;
    int twoDigitYearPivot = 50;  // yy >= pivot: 19yy, else 20yy

    EvalFormatSettings();
};

const EvalFormatSettings &evalformatsettings();
void setevalformatsettings(const EvalFormatSettings &settings);

// Calendar arithmetic on date-time numbers (days since 30 December 1899).
bool tryencodedate(int year, int month, int day, double &result);
double encodetime(int hour, int minute, int second, int msec);
void decodedate(double dt, int &year, int &month, int &day);
void decodetime(double dt, int &hour, int &minute, int &second, int &msec);
int dayofweekmonday(double dt);  // 1 Monday .. 7 Sunday
double currentdatetime();        // now, local time

// Platform text forms.
QString floattotext(double v);              // general form, 15 significant digits
QString currencytotext(int64_t scaled);     // up to four decimals, no trailing zeros
QString datetimetotext(double dt);          // short date, long time when a time is set

// Reads a number written with a point (as C's strtod in the "C" locale,
// whatever locale the program runs under); `end` as strtod's.
double cstrtod(const char *text, char **end = nullptr);

// Platform conversions of texts; false when the text does not convert.
bool texttofloat(const QString &text, double &result);
bool texttoint64(const QString &text, int64_t &result);  // blanks, sign, digits, "$" or "0x" hex
bool texttoint32(const QString &text, int32_t &result);
bool texttodatetime(const QString &text, double &result);  // date with optional time
bool texttotime(const QString &text, double &result);

// Number picture ("0", "#", ".", ",", "E+", quotes, ";" sections).
QString formatnumberpicture(const QString &picture, double value);
// Date-time picture ("d" .. "dddddd", "m" .. "mmmm", "yy", "yyyy", "h", "n",
// "s", "z", "t", "tt", "am/pm", "a/p", "ampm", "c", "/", ":", quotes).
QString formatdatetimepicture(const QString &picture, double dt);

}  // namespace rules
