/*
 * Turns sample texts and dates into evaluator values, and keeps an evaluator on which formulas can
 * be tried without touching the shared one. The constructor copies a base set of variables by
 * value, either from the shared evaluator or from a fresh declaration. Sample values then go in
 * through setvariable, custom variables through setcustomvariables, and checkformula runs a
 * formula against whatever is held at that moment. Dropping a custom variable replaces the whole
 * evaluator, so a pointer to it must not be kept past evaluatorreplaced.
 */
#include "masterdata/rulesample.h"

#include "app/datasetsource.h"
#include "app/rulevariables.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "reporting/rules/kelvoengtexts.h"
#include "reporting/rules/kelvoevaluatortype.h"

#include <cmath>

rules::EvalValue samplenumber(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return rules::EvalValue::real(ok && std::isfinite(d) ? d : 0);
}

// An empty or invalid date becomes day number 0, so the variable still holds a date value.
rules::EvalValue sampledate(const QDateTime &value)
{
    if (!value.isValid())
        return rules::EvalValue::date(0);
    const double d = kit::dayNumberFromDateTime(value);
    return rules::EvalValue::date(std::isfinite(d) ? d : 0);
}

// The table name is joined into the SQL text because a table name cannot be a bound parameter; the
// exact, case-sensitive comparison keeps every other name out and returns an empty list for it.
std::vector<tcustomvariable> readcustomvariables(kit::tmysqlconnection &connection, const QString &table)
{
    std::vector<tcustomvariable> vars;
    // The table name is one of the two fixed commission tables.
    if (table != QLatin1String("salesmancommvar") && table != QLatin1String("servicedoercommvar"))
        return vars;
    kit::SqlQuery q(QStringLiteral("sqlcustomvariable"), &connection);
    q.setSql(QStringLiteral("select varname,varvalue,description from ") + table + QStringLiteral(" order by varname"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        vars.push_back({q.fieldByName(QStringLiteral("varname"))->asString().trimmed(),
                        q.fieldByName(QStringLiteral("varvalue"))->asFloat(),
                        q.fieldByName(QStringLiteral("description"))->asString()});
    q.close();
    return vars;
}

namespace {

// Ignores case because the evaluator is searched by lower-case names, so "Rate" and "rate" are one
// variable.
bool containsname(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

// A row named like one of the family's built-in variables is skipped without a report, so it
// cannot redeclare that variable. Names are not trimmed here; readcustomvariables has already done
// that.
void declarecustomvariables(rules::tkelvocustomevaluator &e, const QString &family,
                            const std::vector<tcustomvariable> &vars)
{
    const QStringList builtins = rulevariables(family);
    for (const tcustomvariable &v : vars)
        if (!v.name.isEmpty() && !containsname(builtins, v.name))
            e.addvariable(v.name, rules::EvalValue::real(v.value), {}, v.description);
}

truleevaluator::truleevaluator(const QString &family, const rules::tkelvocustomevaluator *shared,
                               bool withsummary, QObject *owner)
    : QObject(owner), family_(family), builtins_(rulevariables(family))
{
    if (withsummary) {
        const std::pair<const char *, const char *> lists[] = {{"sqlsuppliersummary", "SupplierID"},
                                                               {"sqlFactorySummary", "FactoryID"},
                                                               {"sqlBrandSummary", "BrandID"}};
        const char *names[] = {"dsSupplierSummary", "dsFactorySummary", "dsBrandSummary"};
        datasource_ = std::make_unique<rules::tkelvodatasources>();
        for (int i = 0; i < 3; ++i) {
            // The data set is a child of this object and outlives the source made on it below,
            // which only points to it.
            auto *ds = new kit::DataSet(QString::fromLatin1(lists[i].first), this);
            ds->addField(QString::fromLatin1(lists[i].second), kit::FieldType::String, 30);
            ds->addField(QStringLiteral("SalesTotal"), kit::FieldType::Float);
            ds->open();
            summaries_.push_back(ds);
            sources_.push_back(std::make_unique<tdatasetsource>(QString::fromLatin1(names[i]), ds));
            datasource_->adddatasource(sources_.back().get());
        }
    }
    std::vector<tdeclaration> base;
    if (shared) {
        // The shared evaluator's variables with the values they hold now
        // (the last document's), read only.
        const rules::EvalIdentifierTable &t = shared->identifiers();
        for (int i = 0; i < t.count(); ++i) {
            rules::tevalidentifier *id = t.at(i);
            // Variables are listed under a "v." prefix; other identifiers are passed over. The
            // kind test must come before the cast to tidenvariable, and mid(2) cuts the prefix
            // because addvariable takes the bare name.
            if (id->identkind != rules::tevalidentifier::ik_variable || !t.name(i).startsWith(QLatin1String("v.")))
                continue;
            base.push_back({t.name(i).mid(2), static_cast<rules::tidenvariable *>(id)->value, id->description});
        }
    }
    // Reached without a shared evaluator, or when it held no variables: the family's own
    // declarations supply the names and start values.
    if (base.empty()) {
        rules::tkelvoevaluator fresh;
        declarerulevariables(fresh, family);
        const rules::EvalIdentifierTable &t = fresh.identifiers();
        for (int i = 0; i < t.count(); ++i)
            if (t.at(i)->identkind == rules::tevalidentifier::ik_variable && t.name(i).startsWith(QLatin1String("v.")))
                base.push_back(
                    {t.name(i).mid(2), static_cast<rules::tidenvariable *>(t.at(i))->value, t.at(i)->description});
    }
    // These names stay fixed for the object's life: currentbase carries their values over a
    // rebuild, and setcustomvariables refuses them as custom names.
    for (const tdeclaration &d : base)
        basenames_.push_back(d.name);
    build(base);
}

// Released from user to used: the evaluator points to the data source list, which points to the
// sources, which point to the data sets. The data sets go last, as children, in the QObject
// destructor.
truleevaluator::~truleevaluator()
{
    evaluator_.reset();
    datasource_.reset();
    sources_.clear();
}

// The index follows the constructor's order: 0 supplier, 1 factory, 2 brand. Without summaries the
// list is empty and every index gives null.
kit::DataSet *truleevaluator::summary(int i) const
{
    return i >= 0 && i < static_cast<int>(summaries_.size()) ? summaries_[static_cast<size_t>(i)] : nullptr;
}

// Declares the base first, then custom_, which the caller must have set beforehand. The old
// evaluator is destroyed only at the final assignment, and no signal is sent from here.
void truleevaluator::build(const std::vector<tdeclaration> &base)
{
    auto e = std::make_unique<rules::tkelvoevaluator>();
    e->setObjectName(family_);
    if (datasource_)
        e->setdatasource(datasource_.get());
    for (const tdeclaration &d : base)
        e->addvariable(d.name, d.value, {}, d.description);
    customnames_.clear();
    for (const tcustomvariable &v : custom_) {
        e->addvariable(v.name, rules::EvalValue::real(v.value), {}, v.description);
        customnames_ << v.name;
    }
    evaluator_ = std::move(e);
}

// Returns copies, so the values survive the destruction of the evaluator they came from.
std::vector<truleevaluator::tdeclaration> truleevaluator::currentbase() const
{
    std::vector<tdeclaration> base;
    const rules::EvalIdentifierTable &t = evaluator_->identifiers();
    for (const QString &name : basenames_) {
        rules::tevalidentifier *id = t.find(QStringLiteral("v.") + name.toLower());
        base.push_back({name, id ? static_cast<rules::tidenvariable *>(id)->value : rules::EvalValue(),
                        id ? id->description : QString()});
    }
    return base;
}

bool truleevaluator::isdeclared(const QString &name) const
{
    rules::tevalidentifier *id = evaluator_->identifiers().find(QStringLiteral("v.") + name.toLower());
    return id && id->identkind == rules::tevalidentifier::ik_variable;
}

bool truleevaluator::isbuiltin(const QString &name) const { return containsname(builtins_, name); }

// An undeclared name changes nothing and returns false, so a caller may offer a value the family
// has no variable for.
bool truleevaluator::setvariable(const QString &name, const rules::EvalValue &value)
{
    if (!isdeclared(name))
        return false;
    evaluator_->setvariable(name, value);
    return true;
}

// An undeclared name gives a default-constructed value, not an error.
rules::EvalValue truleevaluator::variable(const QString &name) const
{
    rules::tevalidentifier *id = evaluator_->identifiers().find(QStringLiteral("v.") + name.toLower());
    if (!id || id->identkind != rules::tevalidentifier::ik_variable)
        return {};
    return static_cast<rules::tidenvariable *>(id)->value;
}

// Replaces the whole custom set and returns the names refused for clashing with a built-in or base
// variable. Blank names and repeats are dropped silently; of repeats the first row wins.
QStringList truleevaluator::setcustomvariables(const std::vector<tcustomvariable> &vars)
{
    QStringList refused;
    std::vector<tcustomvariable> accepted;
    QStringList names;
    for (const tcustomvariable &v : vars) {
        const QString name = v.name.trimmed();
        if (name.isEmpty())
            continue;
        if (isbuiltin(name) || containsname(QStringList(basenames_.begin(), basenames_.end()), name)) {
            refused << name;
            continue;
        }
        if (containsname(names, name))
            continue;
        names << name;
        accepted.push_back({name, v.value, v.description});
    }
    bool gone = false;
    // With "a" and "b" declared, a new list of "A" and "c" lacks "b", so gone becomes true; "A"
    // alone would still count as "a".
    for (const QString &old : customnames_)
        gone = gone || !containsname(names, old);
    if (gone) {
        // The evaluator keeps every name it declared; one without the
        // dropped names is built, keeping the sample values.
        const std::vector<tdeclaration> base = currentbase();
        // The base values are taken before this point and custom_ is set before build reads it.
        // The signal comes last, so listeners already find the new evaluator.
        custom_ = accepted;
        build(base);
        emit evaluatorreplaced();
        return refused;
    }
    custom_ = accepted;
    customnames_.clear();
    for (const tcustomvariable &v : custom_) {
        // A declared name only takes the new value; a new one is declared.
        rules::tevalidentifier *id = evaluator_->identifiers().find(QStringLiteral("v.") + v.name.toLower());
        // Updating in place keeps the identifier object and the evaluator, so no evaluatorreplaced
        // is needed on this path.
        if (id)
            id->setvalue(rules::EvalValue::real(v.value));
        else
            evaluator_->addvariable(v.name, rules::EvalValue::real(v.value), {}, v.description);
        if (id)
            id->description = v.description;
        customnames_ << v.name;
    }
    return refused;
}

// Returns an empty text when the formula passes, otherwise the error message, with position set to
// the error's place. The formula stays set in the evaluator afterwards.
QString truleevaluator::checkformula(const QString &formula, int *position)
{
    if (position)
        *position = -1;
    try {
        evaluator_->setexpression(formula);
        evaluator_->checksyntax();
    } catch (const rules::EvalError &e) {
        if (position)
            *position = evaluator_->errorposition();
        return e.message();
    }
    // A formula with correct syntax can still fail on its values, so it is also run once with the
    // current sample values.
    try {
        evaluator_->evaluate();
    } catch (const rules::EvalError &e) {
        // Division by zero passes because it may come from the samples alone: 100 / x fails while
        // x is 0 and works once x is 5. Position stays -1.
        if (evaluator_->lasterror() == rules::engtext(rules::et_divisionbyzero))
            return {};
        if (position)
            *position = evaluator_->errorposition();
        return e.message();
    }
    return {};
}
