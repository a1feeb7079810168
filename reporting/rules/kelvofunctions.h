// The built-in functions and constants of the expression language, one
// identifier class per name.
#pragma once

#include "reporting/rules/kelvoevaluator.h"
#include "reporting/rules/kelvoevaluatortype.h"

namespace rules {

// Creates one instance of every general built-in (constants and functions)
// owned by the evaluator, under the names users type.
void createbuiltins(tkelvocustomevaluator *owner, tkelvocustomevaluator::BuiltinList &out);

// The product-unit services behind BigUnit and SmallUnit; the application
// installs them (they read its units table). Without them both give an
// empty text.
class EvalUnitServices
{
public:
    // Lets an implementation be destroyed through this interface. The registration functions below
    // never delete the object, so whoever installs it keeps ownership.
    virtual ~EvalUnitServices() = default;
    // Serves BigUnit, while qtytounittext, one letter shorter, serves SmallUnit. Their signatures
    // are identical, so swapping them compiles without complaint. The quantity comes last here,
    // although it is the first argument in the expression.
    virtual QString qtytounitstext(const QString &defaultUnit, const QString &currentUnit, double quantity) = 0;
    virtual QString qtytounittext(const QString &defaultUnit, const QString &currentUnit, double quantity) = 0;
};
// Stores the bare pointer for the whole program, replacing any earlier one. The object must stay
// alive while it is installed; passing null uninstalls it and brings back the empty texts.
void setunitservices(EvalUnitServices *services);
EvalUnitServices *unitservices();

// Declares a function class whose constructor and getvalue must be defined in a source file. The
// constructor passes name, parameter count, model and help to tidenfunction, which supplies
// setvalue and the help methods. A new function therefore needs a line below, these two
// definitions and an entry in createbuiltins.
#define ZR_BUILTIN_FUNCTION(cls)                                                                        \
    class cls final : public tidenfunction                                                             \
    {                                                                                                  \
    public:                                                                                            \
        explicit cls(tkelvocustomevaluator *owner);                                                    \
        EvalValue getvalue() override;                                                                 \
    };

// Constants also declare gethelp and getmodel, because tidenconstant has no place to keep a model
// or help references as tidenfunction does. Overriding getvalue lets the value be worked out at
// each read instead of coming from the stored value field.
#define ZR_BUILTIN_CONSTANT(cls)                                                                        \
    class cls final : public tidenconstant                                                             \
    {                                                                                                  \
    public:                                                                                            \
        explicit cls(tkelvocustomevaluator *owner);                                                    \
        EvalValue getvalue() override;                                                                 \
        QString gethelp() const override;                                                              \
        QString getmodel() const override;                                                             \
    };

// True and False are missing from this list because they have hand-written classes, which store
// their value once at construction. The macros already end in a closing semicolon, so the uses
// take none, and both are undefined again at the end of the header to keep them out of including
// files.
ZR_BUILTIN_CONSTANT(tidentoday)
ZR_BUILTIN_CONSTANT(tidentime)
ZR_BUILTIN_CONSTANT(tidennow)
ZR_BUILTIN_CONSTANT(tidennull)

ZR_BUILTIN_FUNCTION(tidensinus)
ZR_BUILTIN_FUNCTION(tidenmax)
ZR_BUILTIN_FUNCTION(tidenmin)
ZR_BUILTIN_FUNCTION(tidenfloattodatetime)
ZR_BUILTIN_FUNCTION(tidenstringtotime)
ZR_BUILTIN_FUNCTION(tidenstringtodatetime)
ZR_BUILTIN_FUNCTION(tidentimetostring)
ZR_BUILTIN_FUNCTION(tidendatetimetostring)
ZR_BUILTIN_FUNCTION(tidendaysbetween)
ZR_BUILTIN_FUNCTION(tidenmonthsbetween)
ZR_BUILTIN_FUNCTION(tidenyearsbetween)
ZR_BUILTIN_FUNCTION(tidendayofweek)
ZR_BUILTIN_FUNCTION(tidenround)
ZR_BUILTIN_FUNCTION(tidenroundtointeger)
ZR_BUILTIN_FUNCTION(tidenint)
ZR_BUILTIN_FUNCTION(tidenabs)
ZR_BUILTIN_FUNCTION(tidencomparevalue)
ZR_BUILTIN_FUNCTION(tidensqrt)
ZR_BUILTIN_FUNCTION(tidenisinteger)
ZR_BUILTIN_FUNCTION(tidenisnumeric)
ZR_BUILTIN_FUNCTION(tidenisvaliddatetime)
ZR_BUILTIN_FUNCTION(tidencheckexpression)
ZR_BUILTIN_FUNCTION(tidenstringtobin)
ZR_BUILTIN_FUNCTION(tidenstr)
ZR_BUILTIN_FUNCTION(tidenval)
ZR_BUILTIN_FUNCTION(tidenleft)
ZR_BUILTIN_FUNCTION(tidenlength)
ZR_BUILTIN_FUNCTION(tidentrim)
ZR_BUILTIN_FUNCTION(tidenpos)
ZR_BUILTIN_FUNCTION(tidenmodul)
ZR_BUILTIN_FUNCTION(tidendivide)
ZR_BUILTIN_FUNCTION(tidenmonthname)
ZR_BUILTIN_FUNCTION(tidenmonth)
ZR_BUILTIN_FUNCTION(tidenyear)
ZR_BUILTIN_FUNCTION(tidenday)
ZR_BUILTIN_FUNCTION(tidenright)
ZR_BUILTIN_FUNCTION(tidensubstr)
ZR_BUILTIN_FUNCTION(tidenformatstr)
ZR_BUILTIN_FUNCTION(tidenformatnum)
ZR_BUILTIN_FUNCTION(tidenuppercase)
ZR_BUILTIN_FUNCTION(tidenlowercase)
ZR_BUILTIN_FUNCTION(tidenevaltext)
ZR_BUILTIN_FUNCTION(tidennumtotext)
ZR_BUILTIN_FUNCTION(tidenreplacestr)
ZR_BUILTIN_FUNCTION(tidenbigunit)
ZR_BUILTIN_FUNCTION(tidensmallunit)
ZR_BUILTIN_FUNCTION(tidenfieldwithkey)
ZR_BUILTIN_FUNCTION(tidensumfield)
ZR_BUILTIN_FUNCTION(tidenisholiday)
ZR_BUILTIN_FUNCTION(tidenisdiscountday)

// Helpers of the built-ins.
namespace builtin {
// An integer argument as a 32-bit integer (values beyond the range are held
// at its ends).
int32_t int32arg(const EvalValue &v);
}  // namespace builtin

#undef ZR_BUILTIN_FUNCTION
#undef ZR_BUILTIN_CONSTANT

}  // namespace rules
