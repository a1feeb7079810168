/*
 * Implements how identifier objects describe themselves and respond to reads and writes, and
 * spells amounts in words. Function and report identifiers take their name, parameter count and
 * help references at construction and leave getvalue to derived classes, while a field reads
 * through the dataset it was bound to. The setvalue bodies here refuse the assignment by throwing
 * a tevalnamedexception that carries identname. Separately, spellamount picks a language and hands
 * the whole and decimal parts to numtowords or numtowordsid, which call themselves on ever smaller
 * parts.
 */
#include "reporting/rules/kelvoevaluatortype.h"

#include "reporting/rules/kelvodatasources.h"
#include "reporting/rules/kelvoengtexts.h"

namespace rules {

QString HelpRef::resolve(int fallback) const
{
    // Zero is a valid engine text index, so the test is against negative values; an index wins
    // over a fixed text.
    if (index >= 0)
        return engtext(index);
    if (fixed)
        return QString::fromUtf8(fixed);
    // A default-constructed HelpRef has neither index nor fixed text and ends here, so the
    // caller's fallback also covers identifiers declared without help.
    return engtext(fallback);
}

QString tevalidentifier::gethelp() const { return engtext(et_nohelp); }
QString tevalidentifier::getparamhelp() const { return engtext(et_noparams); }
QString tevalidentifier::getmodel() const { return engtext(et_nomodel); }

// Built-ins call this from getvalue after a failed type check. It never returns, so the code after
// such a check can use the raw accessors without an else branch.
void tevalidentifier::typeerror() const { throw tevalnamedexception(engtext(et_typeconversion), identname); }

// The model pointer is stored, not copied, so it must outlive the identifier; string literals do.
tidenfunction::tidenfunction(tkelvocustomevaluator *owner, const char *name, int count, const char *model,
                             HelpRef help, HelpRef paramhelp)
    : tevalidentifier(owner), m_model(model), m_help(help), m_paramhelp(paramhelp)
{
    identkind = ik_function;
    paramcount = count;
    identname = QString::fromLatin1(name);
    // One slot per declared parameter. param() indexes this vector without a range check, so
    // getvalue may use only indexes below count.
    params.resize(size_t(count));
}

void tidenfunction::setvalue(const EvalValue &)
{
    throw tevalnamedexception(engtext(et_cannotsetfunction), identname);
}
QString tidenfunction::gethelp() const { return m_help.resolve(et_nohelp); }
QString tidenfunction::getparamhelp() const { return m_paramhelp.resolve(et_noparams); }
QString tidenfunction::getmodel() const { return m_model ? QString::fromLatin1(m_model) : engtext(et_nomodel); }

tidenreport::tidenreport(tkelvocustomevaluator *owner, const char *name, int count, const char *model,
                         HelpRef help, HelpRef paramhelp)
    : tevalidentifier(owner), m_model(model), m_help(help), m_paramhelp(paramhelp)
{
    // Apart from this kind and the error text in setvalue, report identifiers are set up exactly
    // like functions.
    identkind = ik_report;
    paramcount = count;
    identname = QString::fromLatin1(name);
    params.resize(size_t(count));
}

void tidenreport::setvalue(const EvalValue &)
{
    throw tevalnamedexception(engtext(et_cannotsetreport), identname);
}
QString tidenreport::gethelp() const { return m_help.resolve(et_nohelp); }
QString tidenreport::getparamhelp() const { return m_paramhelp.resolve(et_noparams); }
QString tidenreport::getmodel() const { return m_model ? QString::fromLatin1(m_model) : engtext(et_nomodel); }

void tidenconstant::setvalue(const EvalValue &)
{
    throw tevalnamedexception(engtext(et_cannotsetconstant), identname);
}

void tidenfield::setvalue(const EvalValue &) { throw tevalnamedexception(engtext(et_cannotsetfield), identname); }

EvalValue tidenfield::getvalue()
{
    // An unbound field reads as null instead of failing; both the dataset and a non-negative index
    // are needed, and bind() sets the two together.
    if (!m_dataset || m_field < 0)
        return EvalValue::null();
    return m_dataset->fieldValue(m_field);
}

QString tidenfield::gethelp() const { return engtext(et_databasefield); }

tidentrue::tidentrue(tkelvocustomevaluator *owner) : tidenconstant(owner)
{
    identname = QStringLiteral("true");
    // The value is fixed here and read back by tidenconstant::getvalue; the inherited setvalue
    // refuses to change it.
    value = EvalValue::boolean(true);
}
QString tidentrue::gethelp() const { return engtext(et_trueconstant); }

tidenfalse::tidenfalse(tkelvocustomevaluator *owner) : tidenconstant(owner)
{
    identname = QStringLiteral("false");
    value = EvalValue::boolean(false);
}
QString tidenfalse::gethelp() const { return engtext(et_falseconstant); }

// ------------------------------------------------------- number to words

namespace {

// Indexed directly by the number, so the order and the 20 entries matter. numtowords also takes
// the stems of the regular tens from here, such as "Six" for "Sixty".
const char *const kEnglishSmall[20] = {"Zero", "One", "Two", "Three", "Four", "Five", "Six",
                                       "Seven", "Eight", "Nine", "Ten", "Eleven", "Twelve", "Thirteen",
                                       "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eightteen", "Nineteen"};
const char *const kIndonesianSmall[20] = {"Nol", "Satu", "Dua", "Tiga", "Empat", "Lima", "Enam",
                                          "Tujuh", "Delapan", "Sembilan", "Sepuluh", "Sebelas", "Duabelas",
                                          "Tigabelas", "Empatbelas", "Limabelas", "Enambelas", "Tujuhbelas",
                                          "Delapanbelas", "Sembilanbelas"};

}  // namespace

QString numtowords(int64_t n)
{
    // Negative numbers have no wording and give an empty text.
    if (n < 0)
        return {};
    static const struct {
        int64_t rank;
        const char *word;
    } ranks[] = {{1000000000000LL, " Trilliun"}, {1000000000LL, " Billion"}, {1000000LL, " Million"},
                 {1000LL, " Thousand"}, {100LL, " Hundred"}};
    // Ranks must stay in descending order, because the first one that fits splits the number. 1234
    // splits at 1000 into "One" + " Thousand" and the rest 234, giving "One Thousand Two Hundred
    // Thirty-Four". The recursion ends because quotient and remainder are both smaller than n.
    for (const auto &r : ranks) {
        if (n >= r.rank) {
            QString s = numtowords(n / r.rank) + QLatin1String(r.word);
            // A zero remainder is skipped, otherwise 2000 would end in "Zero".
            if (n % r.rank != 0)
                s += ' ' + numtowords(n % r.rank);
            return s;
        }
    }
    if (n < 20)
        return QLatin1String(kEnglishSmall[n]);
    const int tens = int(n / 10), units = int(n % 10);
    QString t;
    // Only tens whose word is not the digit plus "ty" need a case; 6, 7 and 9 take the default.
    // Tens of 0 and 1 cannot get here, as numbers below 20 have returned.
    switch (tens) {
    case 2: t = QStringLiteral("Twenty"); break;
    case 3: t = QStringLiteral("Thirty"); break;
    case 4: t = QStringLiteral("Forty"); break;
    case 5: t = QStringLiteral("Fifty"); break;
    case 8: t = QStringLiteral("Eighty"); break;
    default: t = QLatin1String(kEnglishSmall[tens]) + QStringLiteral("ty"); break;
    }
    if (units == 0)
        return t;
    return t + '-' + QLatin1String(kEnglishSmall[units]);
}

QString numtowordsid(int64_t n)
{
    if (n < 0)
        return {};
    static const struct {
        int64_t rank;
        const char *word;
    } ranks[] = {{1000000000000LL, " Trilyun"}, {1000000000LL, " Milyar"}, {1000000LL, " Juta"}};
    for (const auto &r : ranks) {
        if (n >= r.rank) {
            QString s = numtowordsid(n / r.rank) + QLatin1String(r.word);
            if (n % r.rank != 0)
                s += ' ' + numtowordsid(n % r.rank);
            return s;
        }
    }
    // Thousands and hundreds are handled outside the rank table because a leading one is fused
    // into the word: "Seribu" and "Seratus", not "Satu Ribu". The pieces carry their own trailing
    // space as separator, so 1234 becomes "Seribu Dua Ratus Tiga Puluh Empat".
    if (n >= 1000) {
        QString s = n / 1000 == 1 ? QStringLiteral("Seribu ") : numtowordsid(n / 1000) + QStringLiteral(" Ribu ");
        if (n % 1000 != 0)
            s += numtowordsid(n % 1000);
        return s;
    }
    if (n >= 100) {
        QString s = n / 100 == 1 ? QStringLiteral("Seratus ") : numtowordsid(n / 100) + QStringLiteral(" Ratus ");
        if (n % 100 != 0)
            s += numtowordsid(n % 100);
        return s;
    }
    if (n < 20)
        return QLatin1String(kIndonesianSmall[n]);
    const int tens = int(n / 10), units = int(n % 10);
    if (units == 0)
        return QLatin1String(kIndonesianSmall[tens]) + QStringLiteral(" Puluh");
    return QLatin1String(kIndonesianSmall[tens]) + QStringLiteral(" Puluh ") + QLatin1String(kIndonesianSmall[units]);
}

QString spellamount(int64_t currencyScaled)
{
    const QString lang = enginelanguage();
    const bool english = lang == QLatin1String("en");
    if (!english && lang != QLatin1String("id"))
        return {};
    // Whole part and up to four decimals without trailing zeros; the
    // decimals are read as one whole number (12.05 gives 5, 12.25 gives 25).
    const int64_t whole = currencyScaled / 10000;
    // The remainder takes the sign of the amount in C++, hence the negation below; the
    // number-to-words functions return nothing for negative input.
    int64_t frac = currencyScaled % 10000;
    if (frac < 0)
        frac = -frac;
    // The test for zero is what stops the loop when there are no decimals, since 0 % 10 is always
    // 0. For 122500 the remainder 2500 shrinks to 25, giving "Twelve and Twenty-Five" in English.
    while (frac != 0 && frac % 10 == 0)
        frac /= 10;
    QString s = english ? numtowords(whole) : numtowordsid(whole);
    if (frac != 0)
        s += (english ? QStringLiteral(" and ") : QStringLiteral(" Koma ")) + (english ? numtowords(frac) : numtowordsid(frac));
    return s;
}

}  // namespace rules
