/*
 * Compiles an expression text once into a program and runs that program as often as asked. Setting
 * a text compiles it, a compile error is kept inside the program, and the next evaluation or
 * syntax check rethrows it. Names resolve through one table of built-ins and variables whose
 * generation counter grows with each addition, so a program compiled against an older table is
 * compiled again before use. A text evaluated while another runs gets a temporary evaluator that
 * borrows the table and datasource list. Runtime errors are either thrown with token details or
 * swallowed, depending on the evaluator's mode.
 */
#include "reporting/rules/kelvoevaluator.h"

#include "reporting/rules/evalprogram.h"
#include "reporting/rules/kelvoengtexts.h"
#include "reporting/rules/kelvofunctions.h"

#include <algorithm>
#include <cmath>

namespace rules {

namespace {
// Read while a report-mode evaluator is being constructed, so a factory registered later does not
// affect evaluators that already exist.
tkelvocustomevaluator::ReportElementFactory g_reportfactory = nullptr;
// Texts evaluated from texts (EvalText inside EvalText ...) stop at this
// depth; deeper ones give their partial result like any failing text.
constexpr int kMaxNesting = 8;
// Counts the nested evaluations now running across all evaluators, because each level runs in an
// evaluator object of its own.
int g_nesting = 0;
}  // namespace

// ------------------------------------------------------------------ table

void EvalIdentifierTable::append(const QString &name, tevalidentifier *ident)
{
    m_entries.emplace_back(name, ident);
    const QString key = name.toLower();
    // A later entry of the same name stays in the list but cannot be found by name, which keeps
    // the first-match rule without a scan.
    if (!m_index.contains(key))
        m_index.insert(key, ident);
    // Makes programs compiled earlier out of date, so a name that was unknown then can resolve
    // now.
    ++m_generation;
}

tevalidentifier *EvalIdentifierTable::find(const QString &lowerName) const
{
    // The caller must pass the name already lower-cased; nothing is converted here.
    return m_index.value(lowerName, nullptr);
}

// -------------------------------------------------------------- evaluator

void tkelvocustomevaluator::setreportelementfactory(ReportElementFactory factory) { g_reportfactory = factory; }

tkelvocustomevaluator::tkelvocustomevaluator(QObject *owner, Mode mode) : QObject(owner), m_mode(mode)
{
    switch (mode) {
    case Mode::Plain:
        m_raiseerrors = true;
        buildidentifiertable();
        m_withreport = false;
        break;
    case Mode::Report:
        // Has to be set before the table is built, since the build reads it to decide whether the
        // report factory is called.
        m_withreport = true;
        m_raiseerrors = false;
        buildidentifiertable();
        break;
    // No table is built here: evaluateexpression points the nested evaluator at its parent's table
    // right after creation.
    case Mode::Nested:
        m_raiseerrors = false;
        m_withreport = false;
        break;
    }
}

tkelvocustomevaluator::~tkelvocustomevaluator() = default;

tkelvoevaluator *tkelvoevaluator::createforreport(QObject *owner) { return new tkelvoevaluator(owner, Mode::Report); }
tkelvoevaluator *tkelvoevaluator::createnested(QObject *owner) { return new tkelvoevaluator(owner, Mode::Nested); }

void tkelvocustomevaluator::buildidentifiertable()
{
    if (m_builtins.empty()) {
        createbuiltins(this, m_builtins);
        if (m_withreport && g_reportfactory)
            g_reportfactory(this, m_builtins);
        // Sorted by name without regard to case; the first of a name wins.
        std::stable_sort(m_builtins.begin(), m_builtins.end(), [](const auto &a, const auto &b) {
            return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
        });
        // Only neighbours are compared, so this depends on the sort above. The sort is stable, so
        // of equal names the one added to the list first survives.
        auto last = std::unique(m_builtins.begin(), m_builtins.end(), [](const auto &a, const auto &b) {
            return QString::compare(a.first, b.first, Qt::CaseInsensitive) == 0;
        });
        // Destroys the dropped duplicates before the table takes raw pointers; m_builtins stays
        // the owner of everything appended below.
        m_builtins.erase(last, m_builtins.end());
    }
    for (const auto &b : m_builtins)
        m_table->append(b.first, b.second.get());
}

void tkelvocustomevaluator::setdatasource(tkelvodatasources *list)
{
    if (m_datasource == list)
        return;
    // Without this, the end of a list no longer in use would still mark the current program stale.
    if (m_datasource)
        disconnect(m_datasource, nullptr, this, nullptr);
    m_datasource = list;
    if (list)
        connect(list, &QObject::destroyed, this, [this] {
            m_programstale = true;
            m_flatprogram = nullptr;
        });
    m_programstale = true;
    // Clearing the shortcut is needed besides the stale flag, because evaluate() checks the
    // shortcut, the busy state and the generation but not the flag.
    m_flatprogram = nullptr;
}

void tkelvocustomevaluator::setexpression(const QString &text)
{
    // The running program belongs to m_program, so replacing it now would pull it away from under
    // its own evaluation. A raising evaluator throws, the others keep the old text.
    if (m_busy) {
        if (m_raiseerrors)
            throw EvalError(engtext(et_cannotsetexpression));
        return;
    }
    // The second test matters for a new evaluator given an empty text: it equals the initial
    // m_expression, yet nothing has been compiled so far.
    if (text != m_expression || !m_program) {
        m_expression = text;
        m_programstale = true;
        m_flatprogram = nullptr;
        program();  // compiled now, evaluated later as often as asked
    }
}

// Tries built-ins before variables for a plain name. "Total" looks for "total" and then "v.total";
// "V.Total" looks for "v.total" alone; "customers.name" gives none, which leaves it to be treated
// as a field.
tevalidentifier *tkelvocustomevaluator::resolveidentifier(const QString &name) const
{
    const QString lower = name.left(255).toLower();
    const int dot = lower.indexOf('.');
    if (dot >= 0) {
        if (lower.left(dot) == QLatin1String("v"))
            return m_table->find(lower);
        return nullptr;  // datasource.field
    }
    if (tevalidentifier *id = m_table->find(lower))
        return id;
    return m_table->find(QLatin1String("v.") + lower);
}

// Returns the current program, compiling again when there is none, when it was marked stale or
// when the table has grown. A wrong expression still gives a program, with its error held in
// firsterror.
const EvalProgram &tkelvocustomevaluator::program()
{
    if (!m_program || m_programstale || m_programGeneration != m_table->generation()) {
        m_programstale = false;
        m_program = EvalProgram::compile(this, m_expression, m_raiseerrors);
        m_programGeneration = m_table->generation();
        // Broken and blank programs are kept out of the shortcut because evaluate() runs it
        // without testing for either.
        m_flatprogram = m_program->flat && !m_program->firsterror && !m_program->blank ? m_program.get() : nullptr;
    }
    return *m_program;
}

void tkelvocustomevaluator::checksyntax() { run(true); }

// Runs or only checks the current program. flatTried tells that evaluate() has already had
// evalflat decline, so the flat attempt is not repeated and the tree decides.
void tkelvocustomevaluator::run(bool checkOnly, bool flatTried)
{
    if (m_busy)
        return;  // only evaluateexpression may start an evaluation inside one
    const EvalProgram *prog = m_program && !m_programstale && m_programGeneration == m_table->generation()
                                  ? m_program.get()
                                  : &program();
    m_evalfailed = false;
    // Compile errors are rethrown as they are, whether or not this evaluator raises errors, and
    // without passing through report().
    if (prog->firsterror) {
        m_evalfailed = true;
        std::rethrow_exception(prog->firsterror);
    }
    if (prog->blank) {
        m_evalresult = EvalValue::boolean(true);
        return;
    }
    // Flat code calls nothing and raises nothing: no busy state needed.
    if (!checkOnly && !flatTried && prog->flat && evalflat(*prog, this, m_evalresult))
        return;
    // The start value is what a non-raising evaluator returns if evaluation fails before storing
    // anything: integer 1.
    m_runresult.setInt64(1, EvalKind::Integer);
    // From here setexpression is refused and evaluateexpression works in a nested evaluator, until
    // the flag is cleared on either way out.
    m_busy = true;
    EvalRun r{this, prog, 0};
    try {
        if (checkOnly)
            prog->root->check(r);
        else
            prog->root->eval(r, m_runresult);
    } catch (const std::exception &e) {
        // Cleared before report() throws, otherwise the evaluator would stay locked for good.
        m_busy = false;
        m_evalfailed = true;
        if (!m_raiseerrors) {
            m_evalresult = checkOnly ? EvalValue::boolean(true) : m_runresult;
            return;
        }
        if (checkOnly)
            m_evalresult = EvalValue::boolean(false);
        // Does not return. r.tok tells which token the evaluation had reached.
        report(e, *prog, r.tok);
    }
    m_busy = false;
    m_evalresult = checkOnly ? EvalValue::boolean(true) : m_runresult;
}

// Turns a runtime error into an engine text, stores it with its place, and throws one EvalError.
// It is reached only in raising evaluators, so an error swallowed elsewhere leaves m_lasterror as
// it was.
void tkelvocustomevaluator::report(const std::exception &error, const EvalProgram &prog, int tokenIndex)
{
    QString message, name;
    bool named = false;
    if (dynamic_cast<const EvalDivisionByZero *>(&error)) {
        message = engtext(et_divisionbyzero);
    } else if (const auto *n = dynamic_cast<const tevalnamedexception *>(&error)) {
        message = n->message();
        name = n->name();
        named = true;
    } else if (dynamic_cast<const EvalConversionError *>(&error)) {
        message = engtext(et_typeconversion);
    } else if (dynamic_cast<const EvalInvalidOperation *>(&error)) {
        message = engtext(et_invalidoperation);
    } else if (const auto *c = dynamic_cast<const EvalCheckFailure *>(&error)) {
        message = c->message();
    } else {
        message = engtext(et_syntaxerror);
    }
    EvalTokenInfo tok;
    // An index outside the token list leaves the default token info instead of reading past the
    // end.
    if (tokenIndex >= 0 && size_t(tokenIndex) < prog.tokens.size())
        tok = prog.tokens[size_t(tokenIndex)];
    // An exception that carries its own line and position overrides the place of the token being
    // evaluated.
    if (const auto *t = dynamic_cast<const tevalexception *>(&error)) {
        tok.line = t->line();
        tok.position = t->position();
    }
    // Keeps the bare message; the token, line, position and expression go only into the thrown
    // text.
    m_lasterror = message;
    m_errorline = tok.line;
    m_errorposition = tok.position;
    QString text = message;
    if (named)
        text += QStringLiteral(" '") + name + '\'';
    text += QStringLiteral("\r\ntoken: ") + tok.text + QStringLiteral("\r\nline: ") + QString::number(tok.line)
            + QStringLiteral("\r\nposition: ") + QString::number(tok.position)
            + QStringLiteral("\r\nexpression: ") + m_expression;
    throw EvalError(text);
}

EvalValue tkelvocustomevaluator::evaluateexpression(const QString &text)
{
    // When idle, the text replaces this evaluator's own expression and its errors are passed on
    // like those of evaluate().
    if (!m_busy) {
        setexpression(text);
        evaluate();
        return m_evalresult;
    }
    // With a limit of 8, the eighth nested text still runs (the counter is 7 on entry) and a ninth
    // returns a default value.
    if (g_nesting >= kMaxNesting)
        return {};
    std::unique_ptr<tkelvoevaluator> nested(tkelvoevaluator::createnested(nullptr));
    nested->m_table = m_table;
    nested->m_datasource = m_datasource;
    // Texts evaluated from texts (report cells, EvalText in rules) are
    // compiled once per text and kept while the table and list stay.
    if (m_nestedgeneration != m_table->generation() || m_nesteddatasource != m_datasource.data()
        || m_nestedcache.size() > 256) {
        m_nestedcache.clear();
        m_nestedgeneration = m_table->generation();
        m_nesteddatasource = m_datasource.data();
    }
    std::shared_ptr<EvalProgram> &cached = m_nestedcache[text];
    if (!cached)
        cached = EvalProgram::compile(nested.get(), text, false);
    nested->m_expression = text;
    // Shared ownership keeps the program alive during its run even if the cache is cleared
    // meanwhile.
    nested->m_program = cached;
    // Marks the cached program as current, so run() does not compile it again.
    nested->m_programGeneration = m_table->generation();
    ++g_nesting;
    EvalValue result;
    try {
        nested->evaluate();
        result = nested->m_evalresult;
    } catch (const std::exception &) {
        // A failure while reading the first token: the nested evaluation
        // never raises, so the text gives no value.
    }
    --g_nesting;
    nested->m_table = &nested->m_owntable;
    return result;
}

// Declares a variable under "v." plus its name. If that entry exists, only its value is set: the
// getter and description passed are ignored, and the result is null when the entry is not a
// variable.
tidenvariable *tkelvocustomevaluator::addvariable(const QString &name, const EvalValue &initial,
                                                  tidenvariable::Getter getter, const QString &description)
{
    const QString key = QStringLiteral("v.") + name;
    if (tevalidentifier *id = m_table->find(key.toLower())) {
        id->setvalue(initial);
        return id->identkind == tevalidentifier::ik_variable ? static_cast<tidenvariable *>(id) : nullptr;
    }
    auto v = std::make_unique<tidenvariable>(this);
    v->setvalue(initial);
    v->description = description;
    v->evaluator = this;
    v->ongetvalue = std::move(getter);
    v->identname = name;
    // Taken before the move, since m_variables then owns the object while the table and the caller
    // use the plain pointer.
    tidenvariable *raw = v.get();
    m_variables.push_back(std::move(v));
    m_table->append(key, raw);
    return raw;
}

void tkelvocustomevaluator::setvariable(const QString &name, const EvalValue &value)
{
    // Variables are never removed, so a name once found stays found. The
    // same text object (a literal, a kept name) is recognised by its data
    // (two texts without data are both empty, so alike too).
    const char16_t *const data = name.data_ptr().data();
    // The r.id test skips unused slots, whose empty names would otherwise match an empty name.
    // Each slot holds its own QString sharing the text data.
    for (const RecentName &r : m_recentnames)
        if (r.name.data_ptr().data() == data && r.name.size() == name.size() && r.id) {
            if (r.var)
                r.var->value = value;
            else
                r.id->setvalue(value);
            return;
        }
    setvariablebyname(name, value);
}

void tkelvocustomevaluator::setvariablebyname(const QString &name, const EvalValue &value)
{
    // Same slots again, now by content, for an equal name held in a different text object.
    for (const RecentName &r : m_recentnames)
        if (r.id && r.name == name) {
            if (r.var)
                r.var->value = value;
            else
                r.id->setvalue(value);
            return;
        }
    // Fills the slots in a ring: after slot 7 the next one is slot 0, overwriting the oldest
    // entry.
    auto remember = [this, &name](tevalidentifier *id) {
        tidenvariable *var = id->identkind == tevalidentifier::ik_variable ? static_cast<tidenvariable *>(id) : nullptr;
        m_recentnames[m_recentnext] = {name, id, var};
        m_recentnext = (m_recentnext + 1) % kRecentNames;
    };
    if (tevalidentifier *id = m_setcache.value(name, nullptr)) {
        remember(id);
        id->setvalue(value);
        return;
    }
    if (tevalidentifier *id = m_table->find(QStringLiteral("v.") + name.toLower())) {
        // Keyed by the spelling given, so "Qty" and "qty" get separate entries that lead to one
        // identifier.
        m_setcache.insert(name, id);
        remember(id);
        id->setvalue(value);
        return;
    }
    // Failed look-ups are not cached, so a variable added later under this name is found.
    if (m_raiseerrors)
        throw EvalError(name + QStringLiteral(" not found!"));
}

EvalValue evalexpressiononce(const QString &text)
{
    tkelvoevaluator ev;
    ev.setexpression(text);
    ev.evaluate();
    return ev.evalresult();
}

// ------------------------------------------------- holiday and discount days

namespace {

// Drops the time of day: 45000.25 and 45000.75 both give 45000 and count as the same day.
double wholeDay(double d) { return std::trunc(d); }

// The first entry of a day stays with its own time; a second one for that day is ignored.
void addDay(std::vector<double> &list, double date)
{
    for (double d : list)
        if (wholeDay(d) == wholeDay(date))
            return;
    list.push_back(date);
}

void removeDay(std::vector<double> &list, double date)
{
    for (auto it = list.begin(); it != list.end(); ++it)
        if (wholeDay(*it) == wholeDay(date)) {
            // Erasing invalidates the iterator, so the loop must end here; one removal is enough
            // while days are unique.
            list.erase(it);
            return;
        }
}

bool hasDay(const std::vector<double> &list, double date)
{
    for (double d : list)
        if (wholeDay(d) == wholeDay(date))
            return true;
    return false;
}

}  // namespace

// Returns the list itself, created on first use. Entries pushed directly into it bypass the
// one-per-day check of addholiday.
std::vector<double> &holidaylist()
{
    static std::vector<double> list;
    return list;
}

std::vector<double> &discountdaylist()
{
    static std::vector<double> list;
    return list;
}

void addholiday(double date) { addDay(holidaylist(), date); }
void adddiscountday(double date) { addDay(discountdaylist(), date); }
void removeholiday(double date) { removeDay(holidaylist(), date); }
void removediscountday(double date) { removeDay(discountdaylist(), date); }
bool isholidaydate(double date) { return hasDay(holidaylist(), date); }
bool isdiscountdaydate(double date) { return hasDay(discountdaylist(), date); }

}  // namespace rules
