// Identifier objects through which an expression reads variables,
// constants, dataset fields, built-in functions and report elements; the
// evaluator's own error classes; spelling amounts in words.
#pragma once

#include "reporting/rules/evalvalue.h"

#include <QString>

#include <functional>
#include <vector>

namespace rules {

class tkelvocustomevaluator;
class EvalDataset;

// An error raised by an identifier or the parser: a message and the name
// (identifier or token) it concerns. The displayed message is the message
// alone; the evaluator adds the name when it reports it.
class tevalnamedexception : public EvalError
{
public:
    tevalnamedexception(const QString &message, const QString &name) : EvalError(message), m_name(name) {}
    const QString &name() const { return m_name; }

private:
    QString m_name;
};

// Raised by the lexer and the parser: adds the line (from 1) and the 0-based
// byte offset of the current token.
class tevalexception : public tevalnamedexception
{
public:
    tevalexception(const QString &message, const QString &name, int line, int position)
        : tevalnamedexception(message, name), m_line(line), m_position(position) {}
    int line() const { return m_line; }
    int position() const { return m_position; }

private:
    int m_line;
    int m_position;
};

// A failed CheckExpression: the message its author chose, no name part.
class EvalCheckFailure : public EvalError
{
public:
    using EvalError::EvalError;
};

// Help texts of an identifier: an engine text by index, or a fixed text.
struct HelpRef {
    int index = -1;  // engine text; -1 means the given fixed text
    const char *fixed = nullptr;
    static HelpRef text(int i) { return {i, nullptr}; }
    static HelpRef literal(const char *t) { return {-1, t}; }
    QString resolve(int fallback) const;
};

class tevalidentifier
{
public:
    enum Kind { ik_function = 0, ik_variable = 1, ik_constant = 2, ik_report = 3 };

    explicit tevalidentifier(tkelvocustomevaluator *owner) : owner(owner) {}
    virtual ~tevalidentifier() = default;
    tevalidentifier(const tevalidentifier &) = delete;
    tevalidentifier &operator=(const tevalidentifier &) = delete;

    virtual void setvalue(const EvalValue &value) = 0;
    virtual EvalValue getvalue() = 0;
    virtual QString gethelp() const;
    virtual QString getparamhelp() const;
    virtual QString getmodel() const;

    // Parameter slots of the current call, first argument first.
    const EvalValue &param(int i) const { return params[size_t(i)]; }

    int identkind = ik_function;
    int paramcount = 0;
    QString description;
    tkelvocustomevaluator *evaluator = nullptr;  // the evaluator that used it last
    tkelvocustomevaluator *owner = nullptr;      // the evaluator that owns it (none for fields)
    QString identname;
    std::vector<EvalValue> params;

protected:
    // The type error of a built-in: "Type conversion error" with identname.
    [[noreturn]] void typeerror() const;
};

class tidenfunction : public tevalidentifier
{
public:
    tidenfunction(tkelvocustomevaluator *owner, const char *name, int count, const char *model,
                  HelpRef help = {}, HelpRef paramhelp = {});
    void setvalue(const EvalValue &value) override;
    QString gethelp() const override;
    QString getparamhelp() const override;
    QString getmodel() const override;

private:
    const char *m_model;
    HelpRef m_help, m_paramhelp;
};

class tidenreport : public tevalidentifier
{
public:
    tidenreport(tkelvocustomevaluator *owner, const char *name, int count, const char *model,
                HelpRef help = {}, HelpRef paramhelp = {});
    void setvalue(const EvalValue &value) override;
    QString gethelp() const override;
    QString getparamhelp() const override;
    QString getmodel() const override;

private:
    const char *m_model;
    HelpRef m_help, m_paramhelp;
};

class tidenvariable final : public tevalidentifier
{
public:
    using Getter = std::function<EvalValue()>;
    explicit tidenvariable(tkelvocustomevaluator *owner) : tevalidentifier(owner) { identkind = ik_variable; }
    void setvalue(const EvalValue &v) override { value = v; }
    EvalValue getvalue() override { return ongetvalue ? ongetvalue() : value; }

    EvalValue value;
    Getter ongetvalue;
};

class tidenconstant : public tevalidentifier
{
public:
    explicit tidenconstant(tkelvocustomevaluator *owner) : tevalidentifier(owner) { identkind = ik_constant; }
    void setvalue(const EvalValue &value) override;
    EvalValue getvalue() override { return value; }

    EvalValue value;
};

class tidenfield : public tevalidentifier
{
public:
    tidenfield() : tevalidentifier(nullptr) {}
    void setvalue(const EvalValue &value) override;
    EvalValue getvalue() override;
    QString gethelp() const override;
    void bind(EvalDataset *dataset, int field) { m_dataset = dataset; m_field = field; }

private:
    EvalDataset *m_dataset = nullptr;  // the bound field: dataset and field index
    int m_field = -1;
};

class tidentrue : public tidenconstant
{
public:
    explicit tidentrue(tkelvocustomevaluator *owner);
    QString gethelp() const override;
};

class tidenfalse : public tidenconstant
{
public:
    explicit tidenfalse(tkelvocustomevaluator *owner);
    QString gethelp() const override;
};

// An amount in words in the current engine language ("en" or "id"; other
// languages give an empty text).
QString spellamount(int64_t currencyScaled);
QString numtowords(int64_t n);
QString numtowordsid(int64_t n);

}  // namespace rules
