// The compiled form of an expression: a tree of nodes built by one
// recursive-descent pass over the tokens, evaluated as often as needed
// without reading the text again. Parse failures become failure nodes at
// the place where they occurred, so evaluation computes exactly what comes
// before them in the text and then fails with the parser's message.
#pragma once

#include "reporting/rules/evalvalue.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <memory>
#include <vector>

namespace rules {

class tkelvocustomevaluator;
class EvalProgram;

// The token that is current when an operation runs; error reports show it.
struct EvalTokenInfo {
    QString text;
    int line = 1;
    int position = 0;
};

struct EvalRun {
    tkelvocustomevaluator *ev = nullptr;
    const EvalProgram *program = nullptr;
    int tok = 0;
};

struct EvalFlatCode;
// What a subtree gives when written as flat code: nothing (it can't be), a
// number, or a truth value.
enum EvalFlatClass : uint8_t { FlatNone = 0, FlatNum = 1, FlatBool = 2 };

class EvalNode
{
public:
    virtual ~EvalNode() = default;
    // Numbers, variables, arithmetic, comparisons and iif: the node writes
    // itself as flat code.
    virtual EvalFlatClass emitFlat(EvalFlatCode &) const { return FlatNone; }
    virtual void optimizeChildren() {}
    virtual void eval(EvalRun &run, EvalValue &out) const = 0;
    // The syntax-only pass: literals and variable values are read, nothing
    // is computed, failures are raised.
    virtual void check(EvalRun &run) const = 0;
    virtual bool isLiteral() const { return false; }
};
using EvalNodePtr = std::unique_ptr<EvalNode>;

class EvalProgram
{
public:
    // Compiles text against the evaluator's identifier table and datasource
    // list; `raising` decides whether the call and iif punctuation is checked.
    static std::shared_ptr<EvalProgram> compile(tkelvocustomevaluator *ev, const QString &text, bool raising);

    // The first token could not be read: the caller gets that error as is.
    std::exception_ptr firsterror;
    // Empty or blank text (the first token's text is empty).
    bool blank = false;
    EvalNodePtr root;
    // The whole expression is flat code (see evalflat).
    bool flat = false;
    std::vector<EvalTokenInfo> tokens;
};

// Runs a flat program's code alone: true with the result in out, false
// (out untouched) when its tree has to evaluate it.
bool evalflat(const EvalProgram &program, tkelvocustomevaluator *ev, EvalValue &out);

}  // namespace rules
