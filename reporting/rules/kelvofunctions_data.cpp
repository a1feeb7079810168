// The functions that reach beyond their arguments: evaluating texts, reading
// datasets, product units and the holiday and discount-day calendars; and
// the table of every general built-in.
#include "reporting/rules/evalformat.h"
#include "reporting/rules/kelvoengtexts.h"
#include "reporting/rules/kelvoevaluator.h"
#include "reporting/rules/kelvofunctions.h"

#include <cmath>

namespace rules {

namespace {

// Shared by all evaluators and read at each BigUnit or SmallUnit call, so installing or removing
// the services takes effect on the next call. Not owned.
EvalUnitServices *g_unitservices = nullptr;

// "name.field" split at its first dot; without a dot the datasource is empty.
void splitname(const QString &text, QString &datasource, QString &field)
{
    // Later dots stay in the field: "a.b.c" gives datasource "a" and field "b.c". A leading dot
    // gives an empty datasource, just like a name with no dot.
    const int dot = text.indexOf('.');
    datasource = dot >= 0 ? text.left(dot) : QString();
    field = dot >= 0 ? text.mid(dot + 1) : text;
}

tkelvodatasources *ownerdatasource(const tevalidentifier &id)
{
    // The owning evaluator comes first and the one that used the identifier last is the fallback,
    // the reverse of EvalText and CheckExpression below. The result can be null, which callers
    // must test.
    return id.owner ? id.owner->datasource() : (id.evaluator ? id.evaluator->datasource() : nullptr);
}

// Days count from Monday as 1, so Sunday is 7.
bool onsunday(double date) { return dayofweekmonday(date) == 7; }

}  // namespace

void setunitservices(EvalUnitServices *services) { g_unitservices = services; }
EvalUnitServices *unitservices() { return g_unitservices; }

tidenevaltext::tidenevaltext(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "EvalText", 1, "EvalText(Expression:string):variant", HelpRef::text(109),
                    HelpRef::text(110)) {}
EvalValue tidenevaltext::getvalue()
{
    if (!istextvalue(param(0)))
        typeerror();
    // The text is copied out of the parameter slots before evaluating, because the evaluated
    // expression may itself call EvalText and refill the slots of this same object.
    const QString text = param(0).rawText();
    // Evaluates in the evaluator that used the identifier last, with the owner as fallback; with
    // neither, the result is a default EvalValue.
    tkelvocustomevaluator *ev = evaluator ? evaluator : owner;
    return ev ? ev->evaluateexpression(text) : EvalValue();
}

// No help references are passed, so both help texts resolve to the general fallback texts.
tidencheckexpression::tidencheckexpression(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "CheckExpression", 2, "CheckExpression(expression,message:string):boolean") {}
EvalValue tidencheckexpression::getvalue()
{
    if (!istextvalue(param(0)) || !istextvalue(param(1)))
        typeerror();
    const QString text = param(0).rawText();
    // The message is fetched before the evaluation for the same reason as the text: a nested
    // CheckExpression could replace it, and the outer failure would then show the wrong message.
    const QString message = param(1).rawText();
    tkelvocustomevaluator *ev = evaluator ? evaluator : owner;
    const EvalValue value = ev ? ev->evaluateexpression(text) : EvalValue();
    // A false outcome leaves as an exception, so it stops the surrounding expression instead of
    // yielding false to it. EvalCheckFailure carries just the user's message, with no identifier
    // name.
    if (varnot(value).toBool())
        throw EvalCheckFailure(message);
    // Success hands back the expression's own value, not a fixed true.
    return value;
}

tidenfieldwithkey::tidenfieldwithkey(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "FieldWithKey", 3,
                    "FieldWithKey(KeyField:string, KeyValue:variant, ValueField:string): variant", HelpRef::text(156),
                    HelpRef::text(159)) {}
EvalValue tidenfieldwithkey::getvalue()
{
    // The key value in the middle may be of any type and is passed on unchecked; only the two
    // names must be text.
    if (!istextvalue(param(0)) || !istextvalue(param(2)))
        typeerror();
    QString source, key, ignored, valueField;
    splitname(param(0).rawText(), source, key);
    // The datasource part of the value field is dropped, as the lookup runs in the key field's
    // datasource. With "customers.code" as key, "customers.name" and plain "name" ask for the same
    // field.
    splitname(param(2).rawText(), ignored, valueField);
    const EvalValue keyValue = param(1);
    // Filled by reference in the lookup; without a datasource list it stays a default EvalValue
    // and no error is raised.
    EvalValue result;
    if (tkelvodatasources *list = ownerdatasource(*this))
        list->lookupsourcefield(source, key, result, valueField, keyValue);
    return result;
}

tidensumfield::tidensumfield(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "sumfield", 1, "sumfield(FieldName:string): variant", HelpRef::text(157),
                    HelpRef::text(160)) {}
EvalValue tidensumfield::getvalue()
{
    if (!istextvalue(param(0)))
        typeerror();
    QString source, field;
    splitname(param(0).rawText(), source, field);
    EvalValue result;
    // As in FieldWithKey, a missing datasource list gives a default EvalValue. A name without a
    // dot passes an empty datasource name to the list.
    if (tkelvodatasources *list = ownerdatasource(*this))
        list->sumsourcefield(source, field, result);
    return result;
}

// The help here is fixed text, so it does not follow the engine language as indexed help does.
tidenbigunit::tidenbigunit(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "BigUnit", 3, "BigUnit(Value:Decimal, DefaultUnit:string, CurrentUnit:string): string",
                    HelpRef::literal("Untuk menkonversi satuan ke satuan terbesar"),
                    HelpRef::literal("Value:Decimal, DefaultUnit:string, CurrentUnit:string")) {}
EvalValue tidenbigunit::getvalue()
{
    // Argument types are checked before the services, so a wrong argument raises the type error
    // even when no services are installed.
    if (!isnumericvalue(param(0)) || !istextvalue(param(1)) || !istextvalue(param(2)))
        typeerror();
    const double qty = param(0).toDouble();
    if (!g_unitservices)
        return EvalValue::wideText(QString());
    return EvalValue::wideText(g_unitservices->qtytounitstext(param(1).rawText(), param(2).rawText(), qty));
}

tidensmallunit::tidensmallunit(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "SmallUnit", 3, "SmallUnit(Value:Decimal, DefaultUnit:string, CurrentUnit:string): string",
                    HelpRef::literal("Untuk menkonversi satuan ke satuan terkecil"),
                    HelpRef::literal("Value:Decimal, DefaultUnit:string, CurrentUnit:string")) {}
EvalValue tidensmallunit::getvalue()
{
    if (!isnumericvalue(param(0)) || !istextvalue(param(1)) || !istextvalue(param(2)))
        typeerror();
    const double qty = param(0).toDouble();
    if (!g_unitservices)
        return EvalValue::wideText(QString());
    // The one step that differs from BigUnit is the service method called; keep the checks of both
    // in line.
    return EvalValue::wideText(g_unitservices->qtytounittext(param(1).rawText(), param(2).rawText(), qty));
}

tidenisholiday::tidenisholiday(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "IsHoliday", 2, "IsHoliday(ADate:tdatetime, IncludeSunday:boolean): boolean",
                    HelpRef::text(372), HelpRef::text(373)) {}
EvalValue tidenisholiday::getvalue()
{
    // Only the flag is type-checked here. The date goes through toDateTime, and a conversion error
    // leaves this function, unlike in IsDiscountday.
    if (!isbooleanvalue(param(1)))
        typeerror();
    const double date = param(0).toDateTime();
    // With the flag set, a Sunday is answered without consulting the calendar. With it clear, a
    // Sunday counts only if the holiday calendar lists it.
    if (param(1).rawBool() && onsunday(date))
        return EvalValue::boolean(true);
    return EvalValue::boolean(isholidaydate(date));
}

tidenisdiscountday::tidenisdiscountday(tkelvocustomevaluator *owner)
    : tidenfunction(owner, "IsDiscountday", 2, "IsDiscountday(ADate:tdatetime, IncludeSunday:boolean): boolean",
                    HelpRef::text(374), HelpRef::text(375)) {}
EvalValue tidenisdiscountday::getvalue()
{
    if (!isbooleanvalue(param(1)))
        typeerror();
    double date;
    // A date that cannot be converted counts as no discount day. The flag check stays outside the
    // try block, so a non-boolean flag still raises its type error.
    try {
        date = param(0).toDateTime();
    } catch (const EvalError &) {
        return EvalValue::boolean(false);
    }
    if (param(1).rawBool() && onsunday(date))
        return EvalValue::boolean(true);
    return EvalValue::boolean(isdiscountdaydate(date));
}

// ------------------------------------------------------------------ table

void createbuiltins(tkelvocustomevaluator *owner, tkelvocustomevaluator::BuiltinList &out)
{
    // Wraps each new object in a unique_ptr, so the list owns it. Entries are appended and the
    // list is not cleared first, so a second call on the same list would add every name again.
    auto add = [&](const char *name, tevalidentifier *id) {
        out.emplace_back(QString::fromLatin1(name), std::unique_ptr<tevalidentifier>(id));
    };
    add("True", new tidentrue(owner));
    add("False", new tidenfalse(owner));
    add("Today", new tidentoday(owner));
    add("Time", new tidentime(owner));
    add("Now", new tidennow(owner));
    add("Null", new tidennull(owner));
    add("SIN", new tidensinus(owner));
    add("MAX", new tidenmax(owner));
    add("MIN", new tidenmin(owner));
    add("FloatToDateTime", new tidenfloattodatetime(owner));
    add("StringToTime", new tidenstringtotime(owner));
    add("StringToDateTime", new tidenstringtodatetime(owner));
    add("TimeToString", new tidentimetostring(owner));
    add("DateTimeToString", new tidendatetimetostring(owner));
    add("DaysBetween", new tidendaysbetween(owner));
    add("MonthsBetween", new tidenmonthsbetween(owner));
    add("YearsBetween", new tidenyearsbetween(owner));
    add("DayOfWeek", new tidendayofweek(owner));
    add("Round", new tidenround(owner));
    add("RoundToInteger", new tidenroundtointeger(owner));
    add("Int", new tidenint(owner));
    add("ABS", new tidenabs(owner));
    add("CompareValue", new tidencomparevalue(owner));
    add("SQRT", new tidensqrt(owner));
    add("IsInteger", new tidenisinteger(owner));
    add("IsNumeric", new tidenisnumeric(owner));
    add("IsValidDateTime", new tidenisvaliddatetime(owner));
    add("CheckExpression", new tidencheckexpression(owner));
    add("StringToBin", new tidenstringtobin(owner));
    add("Str", new tidenstr(owner));
    add("Val", new tidenval(owner));
    add("Left", new tidenleft(owner));
    add("Length", new tidenlength(owner));
    add("Trim", new tidentrim(owner));
    add("Pos", new tidenpos(owner));
    // The table name is independent of the class name, as here, and of the identname used in error
    // messages, which may differ in case: SumField below reports itself as "sumfield".
    add("Mod", new tidenmodul(owner));
    add("Div", new tidendivide(owner));
    add("MonthName", new tidenmonthname(owner));
    add("Month", new tidenmonth(owner));
    add("Year", new tidenyear(owner));
    add("Day", new tidenday(owner));
    add("Right", new tidenright(owner));
    add("SubStr", new tidensubstr(owner));
    add("FormatStr", new tidenformatstr(owner));
    add("FormatNum", new tidenformatnum(owner));
    add("UpperCase", new tidenuppercase(owner));
    add("LowerCase", new tidenlowercase(owner));
    add("EvalText", new tidenevaltext(owner));
    add("NumToText", new tidennumtotext(owner));
    add("ReplaceStr", new tidenreplacestr(owner));
    add("BigUnit", new tidenbigunit(owner));
    add("SmallUnit", new tidensmallunit(owner));
    add("FieldWithKey", new tidenfieldwithkey(owner));
    add("SumField", new tidensumfield(owner));
    add("IsHoliday", new tidenisholiday(owner));
    add("IsDiscountday", new tidenisdiscountday(owner));
}

}  // namespace rules
