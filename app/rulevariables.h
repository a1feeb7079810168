#pragma once
// The variables of the six business-rule evaluators of the shared data
// module: which variables each evaluator knows, their initial values and
// their descriptions in the current language.
#include <QString>
#include <QStringList>

namespace rules {
class tkelvoevaluator;
}

enum class tvariablekind { text, boolean, datetime, number };

// The kind of a rule variable by its name (number for all but the listed
// text, yes/no and date-time variables).
tvariablekind rulevariablekind(const QString &name);
// Its description: the hint text of its key, with the fixed exceptions.
QString rulevariabledescription(const QString &name);

// The variables of an evaluator in declaration order; `evaluator` is one of
// "wsalesdiscrules", "wpaymentdiscrules", "wsalesproductrewardrules",
// "wsalespointrewardrules", "wsalesmancommrules", "wservicedoercommrules".
QStringList rulevariables(const QString &evaluator);

// Declares the evaluator's variables with their initial values and descriptions.
void declarerulevariables(rules::tkelvoevaluator &e, const QString &evaluator);
