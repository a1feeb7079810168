// The date and time functions and the constants Today, Time, Now and Null.
#include "reporting/rules/evalformat.h"
#include "reporting/rules/kelvoengtexts.h"
#include "reporting/rules/kelvofunctions.h"

#include <cmath>

namespace rules {

namespace {

// Selects the unit in between(): Days leaves the span as it is, and the other two divide it by an
// average length.
enum class Between { Days, Months, Years };

// Counts whole units between two day numbers. The sign is dropped, so a todate before fromdate
// still gives a count of zero or more. Months and years are average lengths, not calendar steps:
// 31 days / 30.4375 = 1.018 gives 1 month, while 28 days gives 0.
int32_t between(double from, double to, Between what)
{
    // A span that crosses day zero is shortened by half a day in either direction. From -1 to 1
    // the difference 2 becomes 1.5 and counts as 1 day; from 0 to -2 it is -2 + 0.5 = -1.5, also 1
    // day.
    double d = to - from;
    if (to > 0 && from < 0)
        d -= 0.5;
    else if (to < -1 && from > -1)
        d += 0.5;
    // The tiny addend lifts a span that rounding left just under one day, such as
    // 0.9999999999999999, so that trunc does not lose it. From 4 days on it is below the precision
    // of a double and changes nothing.
    const double e = std::fabs(d) + 2.2204460493e-16;
    double r = e;
    if (what == Between::Months)
        r = e / 30.4375;
    else if (what == Between::Years)
        r = e / 365.25;
    r = std::trunc(r);
    // The test is written negated so that NaN, for which every comparison is false, throws as
    // well. Without it the cast below would be undefined for NaN and for counts over the int32
    // range.
    if (!(r <= 2147483647.0))
        throw EvalInvalidOperation();
    return int32_t(r);
}

// Month numbers outside 1 to 12 give an empty string instead of an error. MonthName relies on
// this, because it passes on whatever number the rule supplied.
QString monthName(int month)
{
    if (month < 1 || month > 12)
        return {};
    const QStringList &names = evalformatsettings().longMonthNames;
    static const char *const english[12] = {"January", "February", "March", "April", "May", "June",
                                            "July", "August", "September", "October", "November", "December"};
    // The fallback to English works month by month: a settings list with 11 names still yields
    // December, and an empty entry is replaced on its own. The size test must come first, since it
    // protects the index.
    return month <= names.size() && !names[month - 1].isEmpty() ? names[month - 1] : QString::fromLatin1(english[month - 1]);
}

}  // namespace

// ---------------------------------------------------------------- constants

tidentoday::tidentoday(tkelvocustomevaluator *owner) : tidenconstant(owner) { identname = QStringLiteral("Today"); }
// The whole part of a date value is the day and the fraction is the time of day, so trunc leaves
// midnight of the current day.
EvalValue tidentoday::getvalue() { return EvalValue::date(std::trunc(currentdatetime())); }
QString tidentoday::gethelp() const { return engtext(68); }
QString tidentoday::getmodel() const { return QStringLiteral("Today:date"); }

tidentime::tidentime(tkelvocustomevaluator *owner) : tidenconstant(owner) { identname = QStringLiteral("Time"); }
EvalValue tidentime::getvalue()
{
    // The clock is read once and used twice. With two readings around midnight, the whole part
    // could belong to another day than the value it is subtracted from. A reading of 45000.75
    // gives 0.75, which is 18:00.
    const double now = currentdatetime();
    return EvalValue::date(now - std::trunc(now));
}
QString tidentime::gethelp() const { return engtext(105); }
QString tidentime::getmodel() const { return QStringLiteral("Time:time"); }

tidennow::tidennow(tkelvocustomevaluator *owner) : tidenconstant(owner) { identname = QStringLiteral("Now"); }
EvalValue tidennow::getvalue() { return EvalValue::date(currentdatetime()); }
QString tidennow::gethelp() const { return engtext(69); }
QString tidennow::getmodel() const { return QStringLiteral("Now:datetime"); }

tidennull::tidennull(tkelvocustomevaluator *owner) : tidenconstant(owner) { identname = QStringLiteral("Null"); }
EvalValue tidennull::getvalue() { return EvalValue::null(); }
QString tidennull::gethelp() const { return engtext(et_null); }
QString tidennull::getmodel() const { return QStringLiteral("Null"); }

// ---------------------------------------------------------------- functions

tidenfloattodatetime::tidenfloattodatetime(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "FloatToDateTime", 1, "FloatToDateTime(Number:double):tdatetime", HelpRef::text(40),
                    HelpRef::text(41)) {}
EvalValue tidenfloattodatetime::getvalue()
{
    const EvalValue &v = param(0);
    // Null passes through as null, so an empty field does not stop the rule. A value that is a
    // date already is also handed back unchanged, before the numeric check.
    if (v.isNull())
        return v;
    if (v.isDate())
        return v;
    // The code after typeerror() counts on it not returning: the conversions and raw reads that
    // follow, here and in the other functions, assume that the kind has been checked.
    if (!isnumericvalue(v))
        typeerror();
    return EvalValue::date(v.toDouble());
}

tidenstringtotime::tidenstringtotime(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "StringToTime", 1, "StringToTime(Strings:string):tdatetime", HelpRef::text(164),
                    HelpRef::text(165)) {}
EvalValue tidenstringtotime::getvalue()
{
    if (!istextvalue(param(0)))
        typeerror();
    double t;
    // Two different errors are kept apart: an argument of the wrong kind is a type error, while
    // text that does not parse is a conversion error. The variable t has no value until the parser
    // reports success.
    if (!texttotime(param(0).rawText(), t))
        throw EvalConversionError();
    return EvalValue::date(t);
}

tidenstringtodatetime::tidenstringtodatetime(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "StringToDateTime", 1, "StringToDateTime(Strings:string):tdatetime", HelpRef::text(166),
                    HelpRef::text(167)) {}
EvalValue tidenstringtodatetime::getvalue()
{
    if (!istextvalue(param(0)))
        typeerror();
    double t;
    // The parser is the one IsValidDateTime uses, so a rule can test a text there first and avoid
    // this exception.
    if (!texttodatetime(param(0).rawText(), t))
        throw EvalConversionError();
    return EvalValue::date(t);
}

tidenisvaliddatetime::tidenisvaliddatetime(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "IsValidDateTime", 1, "IsValidDateTime(Strings:string):boolean") {}
EvalValue tidenisvaliddatetime::getvalue()
{
    // Null is answered with false, but any other argument that is not text still raises a type
    // error. The parsed value is discarded, as only success or failure matters.
    if (param(0).isNull())
        return EvalValue::boolean(false);
    if (!istextvalue(param(0)))
        typeerror();
    double t;
    return EvalValue::boolean(texttodatetime(param(0).rawText(), t));
}

tidentimetostring::tidentimetostring(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "TimeToString", 2, "TimeToString(mask:string, Date:tdatetime):string", HelpRef::text(168),
                    HelpRef::text(169)) {}
EvalValue tidentimetostring::getvalue()
{
    // The second argument must already be a date. A plain number is not converted here; a rule has
    // to pass it through FloatToDateTime first.
    if (!istextvalue(param(0)) || !param(1).isDate())
        typeerror();
    QString mask = param(0).rawText();
    if (mask.isEmpty())
        mask = QStringLiteral("hh:nn:ss");
    return EvalValue::text(formatdatetimepicture(mask, param(1).rawDouble()));
}

tidendatetimetostring::tidendatetimetostring(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "DateTimeToString", 2, "DateTimeToString(mask:string, Date:tdatetime):string",
                    HelpRef::text(170), HelpRef::text(171)) {}
EvalValue tidendatetimetostring::getvalue()
{
    if (!istextvalue(param(0)) || !param(1).isDate())
        typeerror();
    QString mask = param(0).rawText();
    // Apart from this default picture the function works as TimeToString does: a mask that is
    // given is used as it stands, so either function can print both date and time.
    if (mask.isEmpty())
        mask = QStringLiteral("dd/mm/yyyy");
    return EvalValue::text(formatdatetimepicture(mask, param(1).rawDouble()));
}

tidendaysbetween::tidendaysbetween(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "DaysBetween", 2, "DaysBetween(fromdate:tdatetime, todate:tdatetime):integer",
                    HelpRef::text(383), HelpRef::text(386)) {}
EvalValue tidendaysbetween::getvalue()
{
    if (!param(0).isDate() || !param(1).isDate())
        typeerror();
    return EvalValue::int32(between(param(0).rawDouble(), param(1).rawDouble(), Between::Days));
}

tidenmonthsbetween::tidenmonthsbetween(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "MonthsBetween", 2, "MonthsBetween(fromdate:tdatetime, todate:tdatetime):integer",
                    HelpRef::text(384), HelpRef::text(386)) {}
// The days are divided by 30.4375, which is 365.25 / 12. From 1 January to 1 February (31 days)
// the result is 1, but from 1 February to 1 March in a common year (28 days) it is 0.
EvalValue tidenmonthsbetween::getvalue()
{
    if (!param(0).isDate() || !param(1).isDate())
        typeerror();
    return EvalValue::int32(between(param(0).rawDouble(), param(1).rawDouble(), Between::Months));
}

tidenyearsbetween::tidenyearsbetween(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "YearsBetween", 2, "YearsBetween(fromdate:tdatetime, todate:tdatetime):integer",
                    HelpRef::text(385), HelpRef::text(386)) {}
// The divisor is 365.25, so a span of 365 days gives 0 and one of 366 days gives 1. An anniversary
// after a common year is therefore not yet counted as a full year.
EvalValue tidenyearsbetween::getvalue()
{
    if (!param(0).isDate() || !param(1).isDate())
        typeerror();
    return EvalValue::int32(between(param(0).rawDouble(), param(1).rawDouble(), Between::Years));
}

tidendayofweek::tidendayofweek(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "DayOfWeek", 1, "DayOfWeek(Date:tdatetime):integer", HelpRef::text(172),
                    HelpRef::text(173)) {}
EvalValue tidendayofweek::getvalue()
{
    if (!param(0).isDate())
        typeerror();
    // The result carries the Word kind, as those of Month and Year do, whereas Day returns an
    // int32. Code that switches on the kind, as Int does, treats the two differently.
    return EvalValue::integer(dayofweekmonday(param(0).rawDouble()), EvalKind::Word);
}

tidenmonth::tidenmonth(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "Month", 1, "Month(Date:datetime):integer", HelpRef::text(111), HelpRef::text(112)) {}
EvalValue tidenmonth::getvalue()
{
    if (!param(0).isDate())
        typeerror();
    int y, m, d;
    decodedate(param(0).rawDouble(), y, m, d);
    return EvalValue::integer(m, EvalKind::Word);
}

tidenyear::tidenyear(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "Year", 1, "Year(Date:datetime):integer", HelpRef::text(113), HelpRef::text(114)) {}
EvalValue tidenyear::getvalue()
{
    if (!param(0).isDate())
        typeerror();
    int y, m, d;
    decodedate(param(0).rawDouble(), y, m, d);
    return EvalValue::integer(y, EvalKind::Word);
}

tidenday::tidenday(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "Day", 1, "Day(Date:datetime):integer", HelpRef::text(115), HelpRef::text(116)) {}
EvalValue tidenday::getvalue()
{
    const EvalValue &v = param(0);
    if (!v.isDate() && !isnumericvalue(v))
        typeerror();
    int y, m, d;
    decodedate(v.toDouble(), y, m, d);
    return EvalValue::int32(d);
}

tidenmonthname::tidenmonthname(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "MonthName", 1, "MonthName(Date:datetime):string", HelpRef::text(107), HelpRef::text(108)) {}
EvalValue tidenmonthname::getvalue()
{
    const EvalValue &v = param(0);
    // A date and a number mean different things here: a date is decoded and its month named, while
    // a number is the month itself, so 3 gives the name of March. The date case therefore has to
    // be settled first.
    if (v.isDate()) {
        int y, m, d;
        decodedate(v.rawDouble(), y, m, d);
        return EvalValue::text(monthName(m));
    }
    if (!isnumericvalue(v))
        typeerror();
    // Only the low 16 bits of the number are kept, read as signed. 13 stays 13 and gives an empty
    // string, while 65537 becomes 1 and gives the first month.
    const int16_t month = int16_t(uint16_t(uint64_t(v.toInt64())));
    return EvalValue::text(monthName(month));
}

tidenformatstr::tidenformatstr(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "FormatStr", 2, "FormatStr(format:string,Value:variant):string", HelpRef::text(121),
                    HelpRef::text(122)) {}
EvalValue tidenformatstr::getvalue()
{
    if (!istextvalue(param(0)))
        typeerror();
    const QString &format = param(0).rawText();
    const EvalValue &v = param(1);
    // The kind of the value decides how the format is read: as a number picture, as a date
    // picture, or not at all. Null, Boolean and the kinds under default ignore the format, and
    // null gives an empty string.
    switch (v.kind()) {
    case EvalKind::Null: return EvalValue::text(QString());
    case EvalKind::SmallInt:
    case EvalKind::Integer:
    case EvalKind::Single:
    case EvalKind::Double:
    case EvalKind::Currency:
    case EvalKind::Byte:
    case EvalKind::Word: return EvalValue::text(formatnumberpicture(format, v.toDouble()));
    case EvalKind::Date: return EvalValue::text(formatdatetimepicture(format, v.rawDouble()));
    case EvalKind::Boolean: return EvalValue::text(v.rawBool() ? QStringLiteral("true") : QStringLiteral("false"));
    default: return EvalValue::text(v.toText());
    }
}

}  // namespace rules
