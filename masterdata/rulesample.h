#pragma once
// The sample evaluator of a rule window. A rule window tries formulas on
// sample values; those values live in an evaluator of the window's own that
// carries the same declarations as the family's shared evaluator (and its
// own copies of the sales summary lists), so that trying a formula never
// changes what the documents, the point of sale or the commission runs
// evaluate with. Custom variables of the commission families are declared
// here too; the runs declare theirs from the tables with
// declarecustomvariables().
#include "reporting/rules/kelvoevaluator.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

namespace kit {
class DataSet;
class tmysqlconnection;
}
class tdatasetsource;

struct tcustomvariable {
    QString name;
    double value = 0;
    QString description;
};

// The value a sample number field hands over: the number, 0 when the field
// is empty or holds no number (never the empty-number value).
rules::EvalValue samplenumber(const QString &text);
// The value a sample date field hands over: the date, the zero date when
// the field is empty (never the empty-date value).
rules::EvalValue sampledate(const QDateTime &value);

// Reads the custom variables of a commission table ("salesmancommvar",
// "servicedoercommvar") in name order.
std::vector<tcustomvariable> readcustomvariables(kit::tmysqlconnection &connection, const QString &table);
// Declares custom variables on an evaluator, skipping those named like one
// of the family's built-in variables (without regard to case).
void declarecustomvariables(rules::tkelvocustomevaluator &e, const QString &family,
                            const std::vector<tcustomvariable> &vars);

class truleevaluator : public QObject {
    Q_OBJECT
public:
    // family: the shared evaluator's name ("wsalesdiscrules" ...). The
    // declarations and their present values are copied from `shared`
    // (declared afresh when there is none); withsummary gives the evaluator
    // its own supplier, factory and brand summary lists.
    truleevaluator(const QString &family, const rules::tkelvocustomevaluator *shared, bool withsummary,
                   QObject *owner = nullptr);
    ~truleevaluator() override;

    const QString &family() const { return family_; }
    rules::tkelvoevaluator *evaluator() const { return evaluator_.get(); }
    rules::tkelvodatasources *datasource() const { return datasource_.get(); }
    // The summary lists (0 supplier, 1 factory, 2 brand); none without.
    kit::DataSet *summary(int i) const;

    // Hands a sample value to a declared variable (name without regard to
    // case); false, with nothing changed, for a name not declared.
    bool setvariable(const QString &name, const rules::EvalValue &value);
    // The value of a declared variable; empty for a name not declared.
    rules::EvalValue variable(const QString &name) const;
    bool isdeclared(const QString &name) const;
    // Whether the name is one of the family's built-in variables.
    bool isbuiltin(const QString &name) const;

    // Declares exactly these custom variables: new names are declared,
    // listed ones get their value, names no longer listed are undeclared.
    // Rows named like a built-in variable are not declared; their names are
    // returned.
    QStringList setcustomvariables(const std::vector<tcustomvariable> &vars);
    QStringList customvariables() const { return customnames_; }

    // Checks a formula: its syntax, then a run on the sample values (a
    // division by zero depends on the values and is let through). Empty
    // when it is sound, else the evaluator's error text (with token, line
    // and position); position receives the error's offset.
    QString checkformula(const QString &formula, int *position = nullptr);

signals:
    // The evaluator was built anew (a custom variable was undeclared).
    void evaluatorreplaced();

private:
    struct tdeclaration {
        QString name;
        rules::EvalValue value;
        QString description;
    };
    void build(const std::vector<tdeclaration> &base);
    std::vector<tdeclaration> currentbase() const;

    QString family_;
    QStringList builtins_;
    std::vector<QString> basenames_;
    std::vector<tcustomvariable> custom_;
    QStringList customnames_;
    std::unique_ptr<rules::tkelvoevaluator> evaluator_;
    std::unique_ptr<rules::tkelvodatasources> datasource_;
    std::vector<kit::DataSet *> summaries_;
    std::vector<std::unique_ptr<tdatasetsource>> sources_;
};
