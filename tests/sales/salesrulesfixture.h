/*
 * Routes a sales document's rule hooks to real formula evaluators, so that a test can store a rule
 * row and see what the module makes of it. configure() builds the evaluators and replaces three
 * callbacks of the context; from then on variables and formulas arrive through those, each picking
 * its evaluator by truleset. The row helpers insert through the raw connection and touch no
 * evaluator. The callbacks hold the fixture's pointer, so it must outlive any context carrying
 * them.
 */
#pragma once
// The sales document module with the four rule evaluators of the program,
// each declaring its variables, and rule rows written straight into their
// tables.
#include "salesfixture.h"

#include "app/rulevariables.h"
#include "reporting/rules/kelvoevaluator.h"

#include <array>

namespace ztest {

class SalesRulesTest : public SalesDbTest {
protected:
    void configure(tsalescontext &c) override
    {
        // The order matters: evaluator() uses the numeric value of a truleset as the index, so
        // each name must stand at its set's position.
        const char *names[] = {"wsalesdiscrules", "wpaymentdiscrules", "wsalesproductrewardrules",
                               "wsalespointrewardrules"};
        for (size_t i = 0; i < evaluators.size(); ++i) {
            evaluators[i] = std::make_unique<rules::tkelvoevaluator>();
            declarerulevariables(*evaluators[i], QString::fromLatin1(names[i]));
        }
        // the variables every rule evaluator of the program shares
        c.setvariable = [this, recorded = c.setvariable](const QString &name, const QVariant &v) {
            // The hook found in the context was copied before being replaced, so it still sees
            // each variable; it may be empty.
            if (recorded)
                recorded(name, v);
            for (truleset set : {truleset::salesdisc, truleset::productreward, truleset::pointreward})
                setformulavariable(evaluator(set), name, v);
        };
        c.setrulevariable = [this](truleset set, const QString &name, const QVariant &v) {
            setformulavariable(evaluator(set), name, v);
        };
        c.evaluate = [this](truleset set, const QString &formula) {
            // Noted before evaluation, so the list keeps call order and includes a formula that
            // then fails.
            evaluated.push_back(s(formula));
            return evaluateformula(evaluator(set), formula);
        };
        // Runs last, so a subclass can override or wrap the hooks set above.
        moreconfig(c);
    }
    virtual void moreconfig(tsalescontext &) {}
    // Valid only after configure(); until then the pointers are null.
    rules::tkelvoevaluator &evaluator(truleset set) { return *evaluators[static_cast<size_t>(set)]; }

    // A rule row: the table's columns id, category, kind and formula (the
    // payment rules have no category, the reward rules no kind).
    void salesdiscrule(int id, int category, int kind, const std::string &formula)
    {
        // The formula goes between single quotes as it stands, so a quote inside it must be
        // doubled by the caller.
        raw().exec("insert into salesdiscrules (id,description,category,kind,formula) values (" +
                   std::to_string(id) + ",'rule'," + std::to_string(category) + "," + std::to_string(kind) + ",'" +
                   formula + "')");
    }
    void paymentdiscrule(int id, int kind, const std::string &formula)
    {
        raw().exec("insert into paymentdiscrules (id,description,kind,formula) values (" + std::to_string(id) +
                   ",'rule'," + std::to_string(kind) + ",'" + formula + "')");
    }
    void rewardrule(int id, int category, const std::string &formula, const std::string &product,
                    const std::string &unit = "PCS", const std::string &departement = "WH")
    {
        // With the defaults, rewardrule(1, 0, "2", "P1") stores (1,'rule',0,'2','P1','PCS','WH').
        raw().exec("insert into salesproductrewardrules (id,description,category,formula,productid,unit,departement) "
                   "values (" + std::to_string(id) + ",'rule'," + std::to_string(category) + ",'" + formula + "','" +
                   product + "','" + unit + "','" + departement + "')");
    }
    void pointrule(int id, int category, const std::string &formula)
    {
        raw().exec("insert into salespointrewardrules (id,description,category,formula) values (" +
                   std::to_string(id) + ",'rule'," + std::to_string(category) + ",'" + formula + "')");
    }
    std::array<std::unique_ptr<rules::tkelvoevaluator>, 4> evaluators;
    std::vector<std::string> evaluated;
};

} // namespace ztest
