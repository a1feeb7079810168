// The evaluator component: holds the identifier table (built-ins and
// variables), compiles an expression once when it is set and evaluates the
// compiled form as often as asked; plus the process-wide holiday and
// discount-day lists.
#pragma once

#include "reporting/rules/evalvalue.h"
#include "reporting/rules/kelvodatasources.h"
#include "reporting/rules/kelvoevaluatortype.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

namespace rules {

class EvalProgram;
class tkelvocustomevaluator;
// (evalprogram.h) a flat program's code alone; false when its tree decides
bool evalflat(const EvalProgram &program, tkelvocustomevaluator *ev, EvalValue &out);

// The working table: built-ins (sorted by name) followed by the variables in
// declaration order; names compared without regard to case, first match.
class EvalIdentifierTable
{
public:
    void append(const QString &name, tevalidentifier *ident);
    tevalidentifier *find(const QString &lowerName) const;
    int count() const { return int(m_entries.size()); }
    const QString &name(int i) const { return m_entries[size_t(i)].first; }
    tevalidentifier *at(int i) const { return m_entries[size_t(i)].second; }
    int generation() const { return m_generation; }
    void touch() { ++m_generation; }

private:
    std::vector<std::pair<QString, tevalidentifier *>> m_entries;
    QHash<QString, tevalidentifier *> m_index;  // lower-cased name -> first entry
    int m_generation = 0;
};

class tkelvocustomevaluator : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Plain, Report, Nested };

    ~tkelvocustomevaluator() override;

    // Published properties.
    tkelvodatasources *datasource() const { return m_datasource.data(); }
    void setdatasource(tkelvodatasources *list);
    const EvalValue &evalresult() const { return m_evalresult; }
    const QString &expression() const { return m_expression; }
    void setexpression(const QString &text);
    bool withreport() const { return m_withreport; }
    void setwithreport(bool on) { m_withreport = on; }

    // A current flat program runs its code alone (here, in the caller:
    // a rule is evaluated line after line), unless its tree must decide.
    void evaluate()
    {
        if (m_flatprogram && !m_busy && m_programGeneration == m_table->generation()) {
            m_evalfailed = false;
            if (!evalflat(*m_flatprogram, this, m_evalresult))
                run(false, true);
            return;
        }
        run(false);
    }
    void checksyntax();
    EvalValue evaluateexpression(const QString &text);

    tidenvariable *addvariable(const QString &name, const EvalValue &initial,
                               tidenvariable::Getter getter = {}, const QString &description = {});
    void setvariable(const QString &name, const EvalValue &value);

    // Resolves a name token (lower-cased, at most 255 characters) to an
    // identifier of the table or a variable; none for fields and unknowns.
    tevalidentifier *resolveidentifier(const QString &name) const;

    bool raiseerrors() const { return m_raiseerrors; }
    // Whether the last evaluate() met an error it did not raise (report
    // mode); report cells then show nothing.
    bool evalfailed() const { return m_evalfailed; }
    bool busy() const { return m_busy; }
    const QString &lasterror() const { return m_lasterror; }
    int errorposition() const { return m_errorposition; }
    int errorline() const { return m_errorline; }
    const EvalIdentifierTable &identifiers() const { return *m_table; }

    // Report elements are provided by the report engine; it registers a
    // factory that adds them to a report-mode evaluator's built-ins.
    using BuiltinList = std::vector<std::pair<QString, std::unique_ptr<tevalidentifier>>>;
    using ReportElementFactory = void (*)(tkelvocustomevaluator *owner, BuiltinList &builtins);
    static void setreportelementfactory(ReportElementFactory factory);

protected:
    tkelvocustomevaluator(QObject *owner, Mode mode);

private:
    friend class EvalProgram;
    friend struct EvalRun;
    void buildidentifiertable();
    void run(bool checkOnly, bool flatTried = false);
    void setvariablebyname(const QString &name, const EvalValue &value);
    const EvalProgram &program();
    [[noreturn]] void report(const std::exception &error, const EvalProgram &prog, int tokenIndex);

    Mode m_mode;
    bool m_busy = false;
    bool m_evalfailed = false;
    bool m_raiseerrors = true;
    bool m_withreport = false;
    QString m_expression;
    EvalValue m_evalresult;
    EvalValue m_runresult;
    QString m_lasterror;
    int m_errorposition = 0;
    int m_errorline = 0;
    BuiltinList m_builtins;
    std::vector<std::unique_ptr<tidenvariable>> m_variables;
    EvalIdentifierTable m_owntable;
    EvalIdentifierTable *m_table = &m_owntable;  // a nested evaluator borrows its parent's
    QPointer<tkelvodatasources> m_datasource;
    std::shared_ptr<EvalProgram> m_program;  // compiled form of m_expression
    // m_program while it is current and flat code alone (evaluate's
    // shortcut); none once it goes stale.
    const EvalProgram *m_flatprogram = nullptr;
    int m_programGeneration = -1;
    bool m_programstale = false;
    QHash<QString, tevalidentifier *> m_setcache;  // setvariable's names as given
    // The last names setvariable found, tried before hashing: a document
    // line sets the same few rule variables by name over and over.
    struct RecentName {
        QString name;
        tevalidentifier *id = nullptr;
        tidenvariable *var = nullptr;  // id, when it is a variable
    };
    static constexpr int kRecentNames = 8;
    RecentName m_recentnames[kRecentNames];
    int m_recentnext = 0;
    QHash<QString, std::shared_ptr<EvalProgram>> m_nestedcache;
    int m_nestedgeneration = -1;
    const tkelvodatasources *m_nesteddatasource = nullptr;
    tkelvocustomevaluator *m_nestedparent = nullptr;
};

class tkelvoevaluator : public tkelvocustomevaluator
{
    Q_OBJECT
public:
    // A plain evaluator: the general built-ins, raises its errors.
    explicit tkelvoevaluator(QObject *owner = nullptr) : tkelvocustomevaluator(owner, Mode::Plain) {}
    // Report mode: the report elements too; never raises.
    static tkelvoevaluator *createforreport(QObject *owner);
    // Used for texts evaluated while an evaluation runs.
    static tkelvoevaluator *createnested(QObject *owner);

protected:
    tkelvoevaluator(QObject *owner, Mode mode) : tkelvocustomevaluator(owner, mode) {}
};

// Evaluates a text once with a fresh plain evaluator (no variables, no
// datasource list); errors are passed on.
EvalValue evalexpressiononce(const QString &text);

// Process-wide holiday and discount-day lists (date-times; at most one entry
// per whole day; no order).
std::vector<double> &holidaylist();
std::vector<double> &discountdaylist();
void addholiday(double date);
void adddiscountday(double date);
void removeholiday(double date);
void removediscountday(double date);
bool isholidaydate(double date);
bool isdiscountdaydate(double date);

}  // namespace rules
