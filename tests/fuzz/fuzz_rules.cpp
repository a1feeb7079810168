// Rule formulas (discount, reward and price rules, report expressions): a
// text gives a value or the language's own EvalError, in the plain and in
// the report evaluator. The same text evaluated twice gives the same value
// (its compiled form is cached after the first run), unless it asks for the
// clock or chance.
#include "fuzzsupport.h"
#include "reporting/rules/kelvoevaluator.h"

#include <memory>

namespace {

bool asksclockorchance(const QString &text)
{
    const QString t = text.toLower();
    for (const char *w : {"now", "time", "today", "random", "date", "evaltext", "year", "month", "day"})
        if (t.contains(QLatin1String(w)))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(zfuzz::bytes(data, size));
    static rules::tkelvoevaluator plain;
    static std::unique_ptr<rules::tkelvoevaluator> report(rules::tkelvoevaluator::createforreport(nullptr));
    for (rules::tkelvoevaluator *ev : {&plain, report.get()}) {
        QString first;
        bool ran = false;
        for (int run = 0; run < 2; ++run) {
            try {
                ev->setexpression(text);
                ev->evaluate();
                const QString result = ev->evalresult().toText();
                if (run == 0) {
                    first = result;
                    ran = true;
                } else if (ran && !asksclockorchance(text)) {
                    zfuzz::expect(result == first, "a formula gives another value the second time",
                                  (text + QStringLiteral("\n") + first + QStringLiteral(" / ") + result).toStdString());
                }
            } catch (const rules::EvalError &) {
                zfuzz::expect(run == 0 || !ran || asksclockorchance(text), "a formula fails only the second time",
                              text.toStdString());
            }
            try {
                ev->checksyntax();
            } catch (const rules::EvalError &) {
            }
        }
    }
    return 0;
}
