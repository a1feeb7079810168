// The text functions.
#include "reporting/rules/kelvofunctions.h"

#include <limits>

namespace rules {

namespace builtin {
// Narrows a count or position to 32 bits by clamping, not wrapping: 5000000000 becomes 2147483647.
// A huge count in Left, Right or SubStr therefore still means everything, where a wrapped one
// could turn negative and return nothing.
int32_t int32arg(const EvalValue &v)
{
    // Unsigned 64-bit values are compared in their own type, since those above the int64 maximum
    // have no signed equivalent.
    if (v.kind() == EvalKind::UInt64)
        return v.rawUInt() > uint64_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                            : int32_t(v.rawUInt());
    const int64_t i = v.toInt64();
    if (i > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (i < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(i);
}
}  // namespace builtin

using builtin::int32arg;

tidenuppercase::tidenuppercase(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "UpperCase", 1, "UpperCase(Strings:string):string", HelpRef::text(36), HelpRef::text(37)) {}
EvalValue tidenuppercase::getvalue()
{
    const EvalValue &s = param(0);
    // Null is treated as empty text and not as a type error, as in LowerCase, Trim and Length.
    if (s.isNull())
        return EvalValue::wideText(QString());
    if (!istextvalue(s))
        typeerror();
    return EvalValue::wideText(s.rawText().toUpper());
}

tidenlowercase::tidenlowercase(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "LowerCase", 1, "LowerCase(Strings:string):string", HelpRef::text(38), HelpRef::text(39)) {}
EvalValue tidenlowercase::getvalue()
{
    const EvalValue &s = param(0);
    if (s.isNull())
        return EvalValue::wideText(QString());
    if (!istextvalue(s))
        typeerror();
    return EvalValue::wideText(s.rawText().toLower());
}

tidentrim::tidentrim(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "Trim", 1, "Trim(Strings:string):string", HelpRef::text(52), HelpRef::text(53)) {}
EvalValue tidentrim::getvalue()
{
    const EvalValue &s = param(0);
    if (s.isNull())
        return EvalValue::text(QString());
    if (!istextvalue(s))
        typeerror();
    const QString &t = s.rawText();
    int b = 0, e = int(t.size());
    // Strips every character up to code 32, so tabs, line breaks and control characters go as well
    // as blanks. A no-break space stays, which QString::trimmed would remove.
    while (b < e && t[b].unicode() <= 32)
        ++b;
    // The test e > b keeps the end from passing the start when the text is all blanks; the result
    // is then empty.
    while (e > b && t[e - 1].unicode() <= 32)
        --e;
    return EvalValue::text(t.mid(b, e - b));
}

tidenleft::tidenleft(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "Left", 2, "Left(Strings:string,Count:integer):string", HelpRef::text(54), HelpRef::text(55)) {}
EvalValue tidenleft::getvalue()
{
    if (!istextvalue(param(0)) || !isintegervalue(param(1)))
        typeerror();
    const int32_t n = int32arg(param(1));
    // The guard is needed because QString::left returns the whole string for a negative count, and
    // QString::right does the same.
    if (n <= 0)
        return EvalValue::text(QString());
    return EvalValue::text(param(0).rawText().left(n));
}

tidenright::tidenright(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "Right", 2, "Right(Strings:string,Count:integer):string", HelpRef::text(117),
                    HelpRef::text(118)) {}
EvalValue tidenright::getvalue()
{
    if (!istextvalue(param(0)) || !isintegervalue(param(1)))
        typeerror();
    const int32_t n = int32arg(param(1));
    if (n <= 0)
        return EvalValue::text(QString());
    return EvalValue::text(param(0).rawText().right(n));
}

tidensubstr::tidensubstr(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "SubStr", 3, "SubStr(Strings:string,Start:integer,Length:integer):string",
                    HelpRef::text(119), HelpRef::text(120)) {}
EvalValue tidensubstr::getvalue()
{
    if (!istextvalue(param(0)) || !isintegervalue(param(1)))
        typeerror();
    const int32_t start = int32arg(param(1));
    // Positions start at 1, so zero or less selects nothing. This returns before the third
    // argument is checked, so a Length of the wrong kind goes unnoticed in that case.
    if (start <= 0)
        return EvalValue::text(QString());
    if (!isintegervalue(param(2)))
        typeerror();
    const int32_t len = int32arg(param(2));
    const QString &t = param(0).rawText();
    // A negative length would make mid() return the whole rest of the text, so it is answered with
    // an empty string first.
    if (len <= 0 || start > t.size())
        return EvalValue::text(QString());
    // Start is moved to Qt's zero-based index, and a length past the end is cut off: 3 and 2 on
    // "report" give "po".
    return EvalValue::text(t.mid(start - 1, len));
}

tidenlength::tidenlength(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "Length", 1, "Length(Strings:string):integer", HelpRef::text(140), HelpRef::text(141)) {}
EvalValue tidenlength::getvalue()
{
    const EvalValue &s = param(0);
    if (s.isNull())
        return EvalValue::int32(0);
    if (!istextvalue(s))
        typeerror();
    // Counts UTF-16 units, so a character outside the basic plane, such as most emoji, counts as
    // two.
    return EvalValue::int32(int32_t(s.rawText().size()));
}

tidenpos::tidenpos(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "Pos", 2, "Pos(SubString:string,Strings:string):integer", HelpRef::text(56),
                    HelpRef::text(57)) {}
EvalValue tidenpos::getvalue()
{
    if (param(0).isNull())
        return EvalValue::int32(0);
    if (!istextvalue(param(0)) || !istextvalue(param(1)))
        typeerror();
    const QString &sub = param(0).rawText();
    // indexOf finds an empty string at index 0, which would be reported as position 1; here it
    // counts as not found.
    if (sub.isEmpty())
        return EvalValue::int32(0);
    // Adding 1 makes the position one-based and turns the -1 for no match into 0. The search
    // respects case, whereas ReplaceStr does not.
    return EvalValue::int32(int32_t(param(1).rawText().indexOf(sub, 0, Qt::CaseSensitive) + 1));
}

tidenreplacestr::tidenreplacestr(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "ReplaceStr", 3, "ReplaceStr(Strings:string, OldPattern:string, NewPattern:string;): string",
                    HelpRef::text(155), HelpRef::text(158)) {}
EvalValue tidenreplacestr::getvalue()
{
    if (!istextvalue(param(0)) || !istextvalue(param(1)) || !istextvalue(param(2)))
        typeerror();
    QString s = param(0).rawText();
    const QString &from = param(1).rawText();
    // With an empty pattern QString::replace would insert the new text around every character, so
    // the string is returned unchanged.
    if (from.isEmpty())
        return EvalValue::text(s);
    s.replace(from, param(2).rawText(), Qt::CaseInsensitive);
    return EvalValue::text(s);
}

tidenstringtobin::tidenstringtobin(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "StringToBin", 1, "StringToBin(Strings:string):binary", HelpRef::text(162),
                    HelpRef::literal("")) {}
EvalValue tidenstringtobin::getvalue()
{
    if (!istextvalue(param(0)))
        typeerror();
    const QString &t = param(0).rawText();
    // Empty text gives a default-constructed value and not a byte value of length zero. Other text
    // is stored as UTF-8, so it can have more bytes than Length reports.
    if (t.isEmpty())
        return {};
    return EvalValue::bytes(t.toUtf8());
}

}  // namespace rules
