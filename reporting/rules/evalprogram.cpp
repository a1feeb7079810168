#include "reporting/rules/evalprogram.h"

#include "reporting/rules/kelvodatasources.h"
#include "reporting/rules/kelvoengtexts.h"
#include "reporting/rules/kelvoevaluator.h"
#include "reporting/rules/kelvoevaluatorparser.h"
#include "reporting/rules/kelvoevaluatortype.h"

#include <array>

namespace rules {

namespace {

// Nesting of groups, calls, iif and prefixes that one expression may use;
// deeper texts fail like any other bad text instead of exhausting the stack.
constexpr int kMaxDepth = 200;

enum class BinOp { Or, And, Eq, Ne, Ge, Le, Gt, Lt, Add, Sub, Mul, Div };

inline EvalValue apply(BinOp op, const EvalValue &a, const EvalValue &b)
{
    switch (op) {
    case BinOp::Or: return varor(a, b);
    case BinOp::And: return varand(a, b);
    case BinOp::Eq: return vareq(a, b);
    case BinOp::Ne: return varne(a, b);
    case BinOp::Ge: return varge(a, b);
    case BinOp::Le: return varle(a, b);
    case BinOp::Gt: return vargt(a, b);
    case BinOp::Lt: return varlt(a, b);
    case BinOp::Add: return varadd(a, b);
    case BinOp::Sub: return varsub(a, b);
    case BinOp::Mul: return varmul(a, b);
    case BinOp::Div: return vardiv(a, b);
    }
    return {};
}

// Fast paths for the arithmetic of two doubles or two 64-bit integers, the
// everyday case of business rules; everything else goes to the operators.
template<BinOp op>
inline bool compareNumbers(double x, double y)
{
    // A NaN compares unordered: only "<>" holds.
    if constexpr (op == BinOp::Eq)
        return x == y;
    else if constexpr (op == BinOp::Ne)
        return !(x == y);
    else if constexpr (op == BinOp::Ge)
        return x >= y;
    else if constexpr (op == BinOp::Le)
        return x <= y;
    else if constexpr (op == BinOp::Gt)
        return x > y;
    else
        return x < y;
}

template<BinOp op>
inline void applyInto(EvalValue &a, const EvalValue &b)
{
    if constexpr (op == BinOp::Eq || op == BinOp::Ne || op == BinOp::Ge || op == BinOp::Le || op == BinOp::Gt
                  || op == BinOp::Lt) {
        // Two 64-bit integers compare exactly; a double with a double or a
        // 64-bit integer compares as doubles, as the operators do.
        const EvalKind ka = a.kind(), kb = b.kind();
        if (ka == EvalKind::Int64 && kb == EvalKind::Int64) {
            const int64_t x = a.rawInt(), y = b.rawInt();
            bool r;
            if constexpr (op == BinOp::Eq)
                r = x == y;
            else if constexpr (op == BinOp::Ne)
                r = x != y;
            else if constexpr (op == BinOp::Ge)
                r = x >= y;
            else if constexpr (op == BinOp::Le)
                r = x <= y;
            else if constexpr (op == BinOp::Gt)
                r = x > y;
            else
                r = x < y;
            a = EvalValue::boolean(r);
            return;
        }
        if ((ka == EvalKind::Double || ka == EvalKind::Int64) && (kb == EvalKind::Double || kb == EvalKind::Int64)) {
            a = EvalValue::boolean(compareNumbers<op>(a.toDouble(), b.toDouble()));
            return;
        }
    }
    if constexpr (op == BinOp::Add || op == BinOp::Sub || op == BinOp::Mul || op == BinOp::Div) {
        if (a.kind() == EvalKind::Double && b.kind() == EvalKind::Double) {
            const double x = a.rawDouble(), y = b.rawDouble();
            if constexpr (op == BinOp::Add)
                a.setReal(x + y);
            else if constexpr (op == BinOp::Sub)
                a.setReal(x - y);
            else if constexpr (op == BinOp::Mul)
                a.setReal(x * y);
            else if (y == 0)
                a = EvalValue::integer(0, EvalKind::Integer);
            else
                a.setReal(x / y);
            return;
        }
        if constexpr (op != BinOp::Div) {
            if (a.kind() == EvalKind::Int64 && b.kind() == EvalKind::Int64) {
                int64_t r;
                bool ovf;
                if constexpr (op == BinOp::Add)
                    ovf = __builtin_add_overflow(a.rawInt(), b.rawInt(), &r);
                else if constexpr (op == BinOp::Sub)
                    ovf = __builtin_sub_overflow(a.rawInt(), b.rawInt(), &r);
                else
                    ovf = __builtin_mul_overflow(a.rawInt(), b.rawInt(), &r);
                if (!ovf) {
                    a.setInt64(r);
                    return;
                }
            }
        }
    }
    a = apply(op, a, b);
}

}  // namespace

// Double code of a pure arithmetic subtree (numbers, variables, + - * / and
// negation). When every variable it reads holds a double at evaluation time
// the code gives exactly what the operators would; otherwise, and for a
// division by zero, the tree is evaluated instead.
struct EvalArithCode {
    enum Code : uint8_t {
        Const, Var, Add, Sub, Mul, Div, Neg,
        // fused: the right operand is a constant or a variable
        AddK, SubK, MulK, DivK, AddV, SubV, MulV, DivV
    };
    // Kinds of a value on the stack: the operators' number groups.
    enum Kind : uint8_t { Real = 0, Int32 = 1, Int64 = 2 };
    struct Instr {
        Code code;
        int index;
        double k;
        Kind kind = Real;  // of the constant k
    };
    std::vector<Instr> code;
    std::vector<tidenvariable *> vars;
    int depth = 0, maxDepth = 0, ops = 0;
    bool usable = true;

    void constant(double k, Kind kind = Real) { code.push_back({Const, 0, k, kind}); grow(1); }
    void variable(tidenvariable *v)
    {
        int i = 0;
        while (i < int(vars.size()) && vars[size_t(i)] != v)
            ++i;
        if (i == int(vars.size()))
            vars.push_back(v);
        code.push_back({Var, i, 0, Real});
        grow(1);
    }
    void op(Code c)
    {
        ++ops;
        if (c != Neg)
            grow(-1);
        // The right operand just pushed is folded into the operation when
        // something stands below it on the stack.
        if (c != Neg && code.size() >= 2 && (code.back().code == Const || code.back().code == Var)) {
            Instr last = code.back();
            code.pop_back();
            const int base = last.code == Const ? AddK : AddV;
            last.code = Code(base + (c - Add));
            if (last.code == DivK && last.k == 0)
                usable = false;  // x / 0 gives the integer 0, which double code can't
            code.push_back(last);
            return;
        }
        code.push_back({c, 0, 0});
    }
    void grow(int d)
    {
        depth += d;
        maxDepth = std::max(maxDepth, depth);
    }
};

namespace {

constexpr int kArithStack = 32;

void optimize(EvalNodePtr &slot);

class FastArithNode final : public EvalNode
{
public:
    FastArithNode(EvalArithCode code, EvalNodePtr tree) : m_code(std::move(code)), m_tree(std::move(tree)) {}
    void eval(EvalRun &run, EvalValue &out) const override
    {
        double vals[kArithStack + 1];
        const size_t nv = m_code.vars.size();
        double varVals[kArithStack];
        EvalArithCode::Kind varKinds[kArithStack];
        bool integers = false;
        for (size_t i = 0; i < nv; ++i) {
            tidenvariable *v = m_code.vars[i];
            if (v->ongetvalue)
                return m_tree->eval(run, out);
            v->evaluator = run.ev;
            const EvalValue &x = v->value;
            if (x.kind() == EvalKind::Double) {
                varVals[i] = x.rawDouble();
                varKinds[i] = EvalArithCode::Real;
            } else if (x.kind() == EvalKind::Int64 && x.rawInt() > -kExact && x.rawInt() < kExact) {
                varVals[i] = double(x.rawInt());
                varKinds[i] = EvalArithCode::Int64;
                integers = true;
            } else if (x.kind() == EvalKind::Integer) {
                varVals[i] = double(x.rawInt());
                varKinds[i] = EvalArithCode::Int32;
                integers = true;
            } else {
                return m_tree->eval(run, out);
            }
        }
        if (integers)
            return evalTyped(run, out, varVals, varKinds);
        // Every variable a double: so is the result, whatever the constants.
        // The top of the stack stays in acc; vals holds what lies below.
        int sp = 0;
        double acc = 0;
        for (const EvalArithCode::Instr &in : m_code.code) {
            switch (in.code) {
            case EvalArithCode::Const: vals[sp++] = acc; acc = in.k; break;
            case EvalArithCode::Var: vals[sp++] = acc; acc = varVals[in.index]; break;
            case EvalArithCode::Add: acc = vals[--sp] + acc; break;
            case EvalArithCode::Sub: acc = vals[--sp] - acc; break;
            case EvalArithCode::Mul: acc = vals[--sp] * acc; break;
            case EvalArithCode::Div:
                if (acc == 0)
                    return m_tree->eval(run, out);
                acc = vals[--sp] / acc;
                break;
            case EvalArithCode::Neg: acc = -acc; break;
            case EvalArithCode::AddK: acc += in.k; break;
            case EvalArithCode::SubK: acc -= in.k; break;
            case EvalArithCode::MulK: acc *= in.k; break;
            case EvalArithCode::DivK: acc /= in.k; break;  // never 0: see EvalArithCode::op
            case EvalArithCode::AddV: acc += varVals[in.index]; break;
            case EvalArithCode::SubV: acc -= varVals[in.index]; break;
            case EvalArithCode::MulV: acc *= varVals[in.index]; break;
            case EvalArithCode::DivV:
                if (varVals[in.index] == 0)
                    return m_tree->eval(run, out);
                acc /= varVals[in.index];
                break;
            }
        }
        out.setReal(acc);
    }
    // The syntax-only pass reads the variables and computes nothing: for
    // plain variables that is marking them with the evaluator.
    void check(EvalRun &run) const override
    {
        for (tidenvariable *v : m_code.vars)
            if (v->ongetvalue)
                return m_tree->check(run);
        for (tidenvariable *v : m_code.vars)
            v->evaluator = run.ev;
    }

private:
    static constexpr int64_t kExact = int64_t(1) << 53;  // integers doubles hold exactly

    // Integers among the variables: the operators' kinds are followed along
    // (two integers give an integer, 64-bit when either is, else 32-bit when
    // it fits; a double makes a double; a division a double). Any integer
    // result outside 2^53, and any division by zero, goes to the tree.
    void evalTyped(EvalRun &run, EvalValue &out, const double *varVals, const EvalArithCode::Kind *varKinds) const
    {
        using K = EvalArithCode::Kind;
        double vals[kArithStack + 1];
        K kinds[kArithStack + 1];
        int sp = 0;
        double acc = 0;
        K ak = EvalArithCode::Real;
        // acc := x op acc / acc op y, with kinds; false: leave it to the tree.
        auto combine = [](int op, double x, K xk, double y, K yk, double &r, K &rk) {
            if (op == 3) {  // division
                if (y == 0)
                    return false;
                r = x / y;
                rk = EvalArithCode::Real;
                return true;
            }
            r = op == 0 ? x + y : op == 1 ? x - y : x * y;
            if (xk == EvalArithCode::Real || yk == EvalArithCode::Real) {
                rk = EvalArithCode::Real;
                return true;
            }
            if (!(r > -double(kExact) && r < double(kExact)))
                return false;
            rk = (xk == EvalArithCode::Int64 || yk == EvalArithCode::Int64 || r < -2147483648.0 || r > 2147483647.0)
                     ? EvalArithCode::Int64
                     : EvalArithCode::Int32;
            return true;
        };
        for (const EvalArithCode::Instr &in : m_code.code) {
            double y = 0;
            K yk = EvalArithCode::Real;
            int op = -1;
            bool stacked = false;
            switch (in.code) {
            case EvalArithCode::Const:
                vals[sp] = acc, kinds[sp++] = ak;
                acc = in.k, ak = in.kind;
                continue;
            case EvalArithCode::Var:
                vals[sp] = acc, kinds[sp++] = ak;
                acc = varVals[in.index], ak = varKinds[in.index];
                continue;
            case EvalArithCode::Neg: acc = -acc; continue;  // the kind stays
            case EvalArithCode::Add: case EvalArithCode::Sub: case EvalArithCode::Mul: case EvalArithCode::Div:
                op = in.code - EvalArithCode::Add;
                stacked = true;
                break;
            case EvalArithCode::AddK: case EvalArithCode::SubK: case EvalArithCode::MulK: case EvalArithCode::DivK:
                op = in.code - EvalArithCode::AddK;
                y = in.k, yk = in.kind;
                break;
            default:
                op = in.code - EvalArithCode::AddV;
                y = varVals[in.index], yk = varKinds[in.index];
                break;
            }
            double r;
            K rk;
            const bool ok = stacked ? (--sp, combine(op, vals[sp], kinds[sp], acc, ak, r, rk))
                                    : combine(op, acc, ak, y, yk, r, rk);
            if (!ok)
                return m_tree->eval(run, out);
            acc = r, ak = rk;
        }
        if (ak == EvalArithCode::Real)
            out.setReal(acc);
        else
            out.setInt64(int64_t(acc), ak == EvalArithCode::Int32 ? EvalKind::Integer : EvalKind::Int64);
    }

    EvalArithCode m_code;
    EvalNodePtr m_tree;
};

void optimize(EvalNodePtr &slot)
{
    if (!slot)
        return;
    EvalArithCode c;
    if (slot->emitArith(c) && c.usable && c.ops > 0 && !c.vars.empty() && c.maxDepth <= kArithStack
        && c.vars.size() <= size_t(kArithStack)) {
        slot = std::make_unique<FastArithNode>(std::move(c), std::move(slot));
        return;
    }
    slot->optimizeChildren();
}

EvalArithCode::Code arithCode(BinOp op)
{
    switch (op) {
    case BinOp::Add: return EvalArithCode::Add;
    case BinOp::Sub: return EvalArithCode::Sub;
    case BinOp::Mul: return EvalArithCode::Mul;
    default: return EvalArithCode::Div;
    }
}

bool isArith(BinOp op) { return op == BinOp::Add || op == BinOp::Sub || op == BinOp::Mul || op == BinOp::Div; }

class LiteralNode final : public EvalNode
{
public:
    explicit LiteralNode(EvalValue v) : m_value(std::move(v)) {}
    void eval(EvalRun &, EvalValue &out) const override { out = m_value; }
    void check(EvalRun &) const override {}
    bool isLiteral() const override { return true; }
    const EvalValue &value() const { return m_value; }
    bool emitArith(EvalArithCode &c) const override
    {
        if (m_value.kind() == EvalKind::Double)
            c.constant(m_value.rawDouble());
        else if (m_value.kind() == EvalKind::Int64 && m_value.rawInt() > -(1LL << 53) && m_value.rawInt() < (1LL << 53))
            c.constant(double(m_value.rawInt()), EvalArithCode::Int64);
        else
            return false;
        return true;
    }

private:
    EvalValue m_value;
};

// A variable or constant read by name.
class ValueNode final : public EvalNode
{
public:
    ValueNode(tevalidentifier *id, int tok)
        : m_id(id), m_var(id->identkind == tevalidentifier::ik_variable ? static_cast<tidenvariable *>(id) : nullptr),
          m_tok(tok) {}
    void eval(EvalRun &run, EvalValue &out) const override
    {
        m_id->evaluator = run.ev;
        if (m_var && !m_var->ongetvalue) {
            out = m_var->value;
            return;
        }
        run.tok = m_tok;
        out = m_id->getvalue();
    }
    void check(EvalRun &run) const override
    {
        EvalValue scratch;
        eval(run, scratch);
    }
    bool emitArith(EvalArithCode &c) const override
    {
        if (!m_var)
            return false;
        c.variable(m_var);
        return true;
    }

private:
    tevalidentifier *m_id;
    tidenvariable *m_var;
    int m_tok;
};

// A call of a function or report element (parameterless ones included).
class CallNode final : public EvalNode
{
public:
    CallNode(tevalidentifier *id, std::vector<EvalNodePtr> args, int tok)
        : m_id(id), m_args(std::move(args)), m_tok(tok) {}
    void eval(EvalRun &run, EvalValue &out) const override
    {
        const size_t n = m_args.size();
        if (n <= 4) {
            std::array<EvalValue, 4> tmp;
            for (size_t i = 0; i < n; ++i)
                m_args[i]->eval(run, tmp[i]);
            finish(run, out, tmp.data(), n);
        } else {
            std::vector<EvalValue> tmp(n);
            for (size_t i = 0; i < n; ++i)
                m_args[i]->eval(run, tmp[i]);
            finish(run, out, tmp.data(), n);
        }
    }
    void check(EvalRun &run) const override
    {
        for (const auto &a : m_args)
            a->check(run);
        m_id->evaluator = run.ev;
    }
    void optimizeChildren() override
    {
        for (auto &a : m_args)
            optimize(a);
    }

private:
    void finish(EvalRun &run, EvalValue &out, EvalValue *tmp, size_t n) const
    {
        m_id->evaluator = run.ev;
        if (m_id->params.size() < n)
            m_id->params.resize(n);
        for (size_t i = 0; i < n; ++i)
            m_id->params[i] = std::move(tmp[i]);
        run.tok = m_tok;
        out = m_id->getvalue();
    }

    tevalidentifier *m_id;
    std::vector<EvalNodePtr> m_args;
    int m_tok;
};

// A dataset field, found through the evaluator's datasource list each time
// it is read (entries and datasets may change between evaluations).
class FieldNode final : public EvalNode
{
public:
    FieldNode(QString name, QString prefix, QString rest, bool dotted, int nameTok, int tok)
        : m_name(std::move(name)), m_prefix(std::move(prefix)), m_rest(std::move(rest)), m_dotted(dotted),
          m_nameTok(nameTok), m_tok(tok) {}
    void eval(EvalRun &run, EvalValue &out) const override
    {
        tidenfield *f = resolve(run);
        f->evaluator = run.ev;
        run.tok = m_tok;
        out = f->getvalue();
    }
    void check(EvalRun &run) const override { resolve(run)->evaluator = run.ev; }

private:
    tidenfield *resolve(EvalRun &run) const
    {
        run.tok = m_nameTok;
        tkelvodatasources *ds = run.ev->datasource();
        tidenfield *f = nullptr;
        if (ds)
            f = m_dotted ? ds->findsourcefield(m_prefix, m_rest) : ds->findsourcefield(m_rest);
        if (!f)
            throw tevalnamedexception(engtext(et_unknownidentifier) + m_name, m_name);
        return f;
    }

    QString m_name, m_prefix, m_rest;
    bool m_dotted;
    int m_nameTok, m_tok;
};

class UnaryNode final : public EvalNode
{
public:
    enum Op { Neg, Not };
    UnaryNode(Op op, EvalNodePtr child, int tok) : m_op(op), m_child(std::move(child)), m_tok(tok) {}
    void eval(EvalRun &run, EvalValue &out) const override
    {
        m_child->eval(run, out);
        run.tok = m_tok;
        out = m_op == Neg ? varneg(out) : varnot(out);
    }
    void check(EvalRun &run) const override { m_child->check(run); }
    bool emitArith(EvalArithCode &c) const override
    {
        if (m_op != Neg || !m_child->emitArith(c))
            return false;
        c.op(EvalArithCode::Neg);
        return true;
    }
    void optimizeChildren() override { optimize(m_child); }

private:
    Op m_op;
    EvalNodePtr m_child;
    int m_tok;
};

template<BinOp op>
class BinaryNode final : public EvalNode
{
public:
    BinaryNode(EvalNodePtr l, EvalNodePtr r, int tok) : m_l(std::move(l)), m_r(std::move(r)), m_tok(tok) {}
    void eval(EvalRun &run, EvalValue &out) const override
    {
        m_l->eval(run, out);
        EvalValue right;
        m_r->eval(run, right);
        run.tok = m_tok;
        applyInto<op>(out, right);
    }
    void check(EvalRun &run) const override
    {
        m_l->check(run);
        m_r->check(run);
    }
    bool emitArith(EvalArithCode &c) const override
    {
        if (!isArith(op) || !m_l->emitArith(c) || !m_r->emitArith(c))
            return false;
        c.op(arithCode(op));
        return true;
    }
    void optimizeChildren() override
    {
        optimize(m_l);
        optimize(m_r);
    }

private:
    EvalNodePtr m_l, m_r;
    int m_tok;
};

// A left-associative chain of three or more operands of one level,
// evaluated in a loop so that long formulas need no deep recursion.
class ChainNode final : public EvalNode
{
public:
    struct Step {
        BinOp op;
        EvalNodePtr operand;
        int tok;
    };
    ChainNode(EvalNodePtr first, std::vector<Step> steps) : m_first(std::move(first)), m_steps(std::move(steps)) {}
    void eval(EvalRun &run, EvalValue &out) const override
    {
        m_first->eval(run, out);
        for (const Step &s : m_steps) {
            EvalValue right;
            s.operand->eval(run, right);
            run.tok = s.tok;
            switch (s.op) {
            case BinOp::Add: applyInto<BinOp::Add>(out, right); break;
            case BinOp::Sub: applyInto<BinOp::Sub>(out, right); break;
            case BinOp::Mul: applyInto<BinOp::Mul>(out, right); break;
            case BinOp::Div: applyInto<BinOp::Div>(out, right); break;
            default: out = apply(s.op, out, right); break;
            }
        }
    }
    void check(EvalRun &run) const override
    {
        m_first->check(run);
        for (const Step &s : m_steps)
            s.operand->check(run);
    }
    bool emitArith(EvalArithCode &c) const override
    {
        if (!m_first->emitArith(c))
            return false;
        for (const Step &s : m_steps) {
            if (!isArith(s.op) || !s.operand->emitArith(c))
                return false;
            c.op(arithCode(s.op));
        }
        return true;
    }
    void optimizeChildren() override
    {
        optimize(m_first);
        for (Step &s : m_steps)
            optimize(s.operand);
    }

private:
    EvalNodePtr m_first;
    std::vector<Step> m_steps;
};

// Statements (or what was complete before a failure), each written into
// the same result.
class SeqNode final : public EvalNode
{
public:
    explicit SeqNode(std::vector<EvalNodePtr> items, bool scratch = false)
        : m_items(std::move(items)), m_scratch(scratch) {}
    void eval(EvalRun &run, EvalValue &out) const override
    {
        for (const auto &n : m_items) {
            if (m_scratch) {
                EvalValue tmp;
                n->eval(run, tmp);
            } else {
                n->eval(run, out);
            }
        }
    }
    void check(EvalRun &run) const override
    {
        for (const auto &n : m_items)
            n->check(run);
    }
    void optimizeChildren() override
    {
        for (auto &n : m_items)
            optimize(n);
    }

private:
    std::vector<EvalNodePtr> m_items;
    bool m_scratch;
};

class IifNode final : public EvalNode
{
public:
    EvalNodePtr cond, first, second, fail;
    int failStage = 3;  // 0 after the condition, 1 after the first branch, 2 after the second
    int condTok = 0;
    bool raising = true;

    void eval(EvalRun &run, EvalValue &out) const override
    {
        cond->eval(run, out);
        bool c = false;
        if (!out.isNull()) {
            if (raising && !out.isBoolean()) {
                run.tok = condTok;
                throw tevalnamedexception(engtext(et_typeconversion), QStringLiteral("iif"));
            }
            c = out.toBool();
        }
        if (failStage == 0)
            fail->eval(run, out);
        if (first) {
            if (c)
                first->eval(run, out);
            else
                first->check(run);
        }
        if (failStage == 1)
            fail->eval(run, out);
        if (second) {
            if (!c)
                second->eval(run, out);
            else
                second->check(run);
        }
        if (failStage == 2)
            fail->eval(run, out);
    }
    void check(EvalRun &run) const override
    {
        cond->check(run);
        if (failStage == 0)
            fail->check(run);
        if (first)
            first->check(run);
        if (failStage == 1)
            fail->check(run);
        if (second)
            second->check(run);
        if (failStage == 2)
            fail->check(run);
    }
    void optimizeChildren() override
    {
        optimize(cond);
        optimize(first);
        optimize(second);
    }
};

// Runs only the syntax-only pass of its child.
class CheckNode final : public EvalNode
{
public:
    explicit CheckNode(EvalNodePtr child) : m_child(std::move(child)) {}
    void eval(EvalRun &run, EvalValue &) const override { m_child->check(run); }
    void check(EvalRun &run) const override { m_child->check(run); }

private:
    EvalNodePtr m_child;
};

// Where parsing failed: raises the parser's error when reached.
class FailNode final : public EvalNode
{
public:
    FailNode(std::exception_ptr error, int tok) : m_error(std::move(error)), m_tok(tok) {}
    void eval(EvalRun &run, EvalValue &) const override { check(run); }
    void check(EvalRun &run) const override
    {
        run.tok = m_tok;
        std::rethrow_exception(m_error);
    }

private:
    std::exception_ptr m_error;
    int m_tok;
};

class Compiler
{
public:
    Compiler(tkelvocustomevaluator *ev, bool raising, EvalProgram &prog) : m_ev(ev), m_raising(raising), m_prog(prog) {}

    void start(const QByteArray &text)
    {
        m_lex.settext(text);
        record();
    }
    bool firstBlank() const { return m_lex.tokenstring().isEmpty() && m_lex.token() != tmseevalparser::to_string; }
    EvalNodePtr parseStatementList();

private:
    void record()
    {
        m_prog.tokens.push_back({m_lex.tokentext(), m_lex.sourceline, m_lex.sourcepos()});
        m_tok = int(m_prog.tokens.size()) - 1;
        m_text = m_prog.tokens.back().text;
        m_lower = m_text.toLower();
    }
    int kind() const { return m_lex.token(); }
    bool isOp(const char *s) const { return kind() == tmseevalparser::to_operator && m_lower == QLatin1String(s); }

    EvalNodePtr failWith(std::exception_ptr e)
    {
        m_failed = true;
        return std::make_unique<FailNode>(std::move(e), m_tok);
    }
    EvalNodePtr fail(const QString &message, const QString &name)
    {
        return failWith(std::make_exception_ptr(tevalnamedexception(message, name)));
    }
    // Reads the next token; on a lexer failure `f` receives the failure.
    bool advance(EvalNodePtr &f)
    {
        try {
            m_lex.nexttoken();
            record();
            return true;
        } catch (...) {
            m_prog.tokens.push_back({m_lex.tokentext(), m_lex.sourceline, m_lex.sourcepos()});
            m_tok = int(m_prog.tokens.size()) - 1;
            f = failWith(std::current_exception());
            return false;
        }
    }
    static EvalNodePtr seq(EvalNodePtr a, EvalNodePtr b, bool scratch = false)
    {
        std::vector<EvalNodePtr> v;
        v.push_back(std::move(a));
        v.push_back(std::move(b));
        return std::make_unique<SeqNode>(std::move(v), scratch);
    }

    EvalNodePtr parseStatement() { return parseLevel(0); }
    EvalNodePtr parseLevel(int level);
    bool levelOp(int level, BinOp &op) const;
    EvalNodePtr makeBinary(BinOp op, EvalNodePtr l, EvalNodePtr r, int tok);
    EvalNodePtr parseUnary();
    EvalNodePtr parseCall(tevalidentifier *id);
    EvalNodePtr parseField(const QString &name, const QString &lower);
    EvalNodePtr parseIif();
    EvalNodePtr parseGroup();
    EvalNodePtr parseLeaf();
    tevalidentifier *lookup(const QString &lower) const { return m_ev->resolveidentifier(lower); }

    tkelvocustomevaluator *m_ev;
    bool m_raising;
    EvalProgram &m_prog;
    tmseevalparser m_lex;
    int m_tok = 0;
    QString m_text, m_lower;
    bool m_failed = false;
    int m_depth = 0;
};

EvalNodePtr Compiler::parseStatementList()
{
    std::vector<EvalNodePtr> items;
    auto done = [&]() -> EvalNodePtr {
        if (items.size() == 1)
            return std::move(items.front());
        return std::make_unique<SeqNode>(std::move(items));
    };
    if (!isOp(";")) {
        items.push_back(parseStatement());
        if (m_failed)
            return done();
    }
    while (isOp(";")) {
        EvalNodePtr f;
        if (!advance(f)) {
            items.push_back(std::move(f));
            return done();
        }
        if (kind() == tmseevalparser::to_eof)
            break;
        items.push_back(parseStatement());
        if (m_failed)
            return done();
    }
    return done();
}

// Levels: 0 or, 1 and, 2 comparison, 3 sum, 4 product; 5 is the unary level.
bool Compiler::levelOp(int level, BinOp &op) const
{
    if (kind() != tmseevalparser::to_operator)
        return false;
    const QString &t = m_lower;
    switch (level) {
    case 0: if (t == QLatin1String("or")) { op = BinOp::Or; return true; } return false;
    case 1: if (t == QLatin1String("and")) { op = BinOp::And; return true; } return false;
    case 2:
        if (t == QLatin1String("=") || t == QLatin1String("==")) op = BinOp::Eq;
        else if (t == QLatin1String("<>") || t == QLatin1String("><")) op = BinOp::Ne;
        else if (t == QLatin1String(">=")) op = BinOp::Ge;
        else if (t == QLatin1String("<=")) op = BinOp::Le;
        else if (t == QLatin1String(">")) op = BinOp::Gt;
        else if (t == QLatin1String("<")) op = BinOp::Lt;
        else return false;
        return true;
    case 3:
        if (t == QLatin1String("+")) op = BinOp::Add;
        else if (t == QLatin1String("-")) op = BinOp::Sub;
        else return false;
        return true;
    case 4:
        if (t == QLatin1String("*")) op = BinOp::Mul;
        else if (t == QLatin1String("/")) op = BinOp::Div;
        else return false;
        return true;
    }
    return false;
}

EvalNodePtr Compiler::makeBinary(BinOp op, EvalNodePtr l, EvalNodePtr r, int tok)
{
    if (l->isLiteral() && r->isLiteral()) {
        try {
            return std::make_unique<LiteralNode>(
                apply(op, static_cast<LiteralNode *>(l.get())->value(), static_cast<LiteralNode *>(r.get())->value()));
        } catch (const EvalError &) {
            // left for the evaluation, which reports it
        }
    }
    switch (op) {
    case BinOp::Or: return std::make_unique<BinaryNode<BinOp::Or>>(std::move(l), std::move(r), tok);
    case BinOp::And: return std::make_unique<BinaryNode<BinOp::And>>(std::move(l), std::move(r), tok);
    case BinOp::Eq: return std::make_unique<BinaryNode<BinOp::Eq>>(std::move(l), std::move(r), tok);
    case BinOp::Ne: return std::make_unique<BinaryNode<BinOp::Ne>>(std::move(l), std::move(r), tok);
    case BinOp::Ge: return std::make_unique<BinaryNode<BinOp::Ge>>(std::move(l), std::move(r), tok);
    case BinOp::Le: return std::make_unique<BinaryNode<BinOp::Le>>(std::move(l), std::move(r), tok);
    case BinOp::Gt: return std::make_unique<BinaryNode<BinOp::Gt>>(std::move(l), std::move(r), tok);
    case BinOp::Lt: return std::make_unique<BinaryNode<BinOp::Lt>>(std::move(l), std::move(r), tok);
    case BinOp::Add: return std::make_unique<BinaryNode<BinOp::Add>>(std::move(l), std::move(r), tok);
    case BinOp::Sub: return std::make_unique<BinaryNode<BinOp::Sub>>(std::move(l), std::move(r), tok);
    case BinOp::Mul: return std::make_unique<BinaryNode<BinOp::Mul>>(std::move(l), std::move(r), tok);
    case BinOp::Div: return std::make_unique<BinaryNode<BinOp::Div>>(std::move(l), std::move(r), tok);
    }
    return nullptr;
}

EvalNodePtr Compiler::parseLevel(int level)
{
    if (level == 5)
        return parseUnary();
    EvalNodePtr first = parseLevel(level + 1);
    if (m_failed)
        return first;
    std::vector<ChainNode::Step> steps;
    auto done = [&]() -> EvalNodePtr {
        if (steps.empty())
            return std::move(first);
        if (steps.size() == 1)
            return makeBinary(steps[0].op, std::move(first), std::move(steps[0].operand), steps[0].tok);
        return std::make_unique<ChainNode>(std::move(first), std::move(steps));
    };
    for (;;) {
        if (level == 2 && isOp(":="))
            return seq(done(), fail(engtext(et_leftsideassign) + ":" + m_text, m_text));
        BinOp op;
        if (!levelOp(level, op))
            return done();
        EvalNodePtr f;
        if (!advance(f))
            return seq(done(), std::move(f));
        EvalNodePtr right = parseLevel(level + 1);
        if (m_failed)
            return seq(done(), std::move(right));
        // Fold literal operands into one literal while the chain is still
        // a pure literal.
        if (steps.empty() && first->isLiteral() && right->isLiteral()) {
            EvalNodePtr folded = makeBinary(op, std::move(first), std::move(right), m_tok);
            first = std::move(folded);
            continue;
        }
        steps.push_back({op, std::move(right), m_tok});
    }
}

EvalNodePtr Compiler::parseUnary()
{
    if (++m_depth > kMaxDepth) {
        --m_depth;
        return failWith(std::make_exception_ptr(EvalError(QStringLiteral("Expression nested too deeply"))));
    }
    struct DepthGuard {
        int &d;
        ~DepthGuard() { --d; }
    } guard{m_depth};

    enum { None, Plus, Minus, Not, Iif } prefix = None;
    if (kind() == tmseevalparser::to_operator) {
        if (m_lower == QLatin1String("+")) prefix = Plus;
        else if (m_lower == QLatin1String("-")) prefix = Minus;
        else if (m_lower == QLatin1String("not")) prefix = Not;
        else if (m_lower == QLatin1String("iif")) prefix = Iif;
        if (prefix != None) {
            EvalNodePtr f;
            if (!advance(f))
                return f;
        }
    }
    EvalNodePtr node;
    bool called = false;
    if (kind() == tmseevalparser::to_symbol) {
        const QString name = m_text.left(255);
        const QString lower = name.toLower();
        tevalidentifier *id = lookup(lower);
        if (!id) {
            node = parseField(name, lower);
            called = true;
        } else if (id->identkind == tevalidentifier::ik_function || id->identkind == tevalidentifier::ik_report) {
            node = parseCall(id);
            called = true;
        }
    }
    if (!called)
        node = prefix == Iif ? parseIif() : parseGroup();
    if (m_failed)
        return node;
    if (prefix == Minus || prefix == Not) {
        const auto op = prefix == Minus ? UnaryNode::Neg : UnaryNode::Not;
        if (node->isLiteral()) {
            try {
                const EvalValue &v = static_cast<LiteralNode *>(node.get())->value();
                return std::make_unique<LiteralNode>(op == UnaryNode::Neg ? varneg(v) : varnot(v));
            } catch (const EvalError &) {
            }
        }
        return std::make_unique<UnaryNode>(op, std::move(node), m_tok);
    }
    return node;
}

EvalNodePtr Compiler::parseField(const QString &name, const QString &lower)
{
    const int dot = lower.indexOf('.');
    const bool dotted = dot >= 0;
    const QString prefix = dotted ? lower.left(dot) : QString();
    const QString rest = dotted ? lower.mid(dot + 1) : lower;
    if (!m_ev->datasource() || prefix == QLatin1String("v"))
        return fail(engtext(et_unknownidentifier) + name, name);
    const int nameTok = m_tok;
    EvalNodePtr f;
    if (!advance(f)) {
        // The name is resolved before the lexer fails on what follows.
        return seq(std::make_unique<CheckNode>(std::make_unique<FieldNode>(name, prefix, rest, dotted, nameTok, nameTok)),
                   std::move(f));
    }
    return std::make_unique<FieldNode>(name, prefix, rest, dotted, nameTok, m_tok);
}

EvalNodePtr Compiler::parseCall(tevalidentifier *id)
{
    const int n = id->paramcount;
    EvalNodePtr f;
    if (!advance(f))
        return f;
    if (n == 0)
        return std::make_unique<CallNode>(id, std::vector<EvalNodePtr>{}, m_tok);
    if (m_raising) {
        if (kind() != tmseevalparser::to_operator)
            return fail(engtext(et_parenthesis) + " (" + m_text, " ( " + m_text);
        if (m_text != QLatin1String("("))
            return fail(engtext(et_parenthesis) + m_text, "(" + m_text);
    }
    if (!advance(f))
        return f;
    std::vector<EvalNodePtr> args;
    auto partial = [&](EvalNodePtr tail) -> EvalNodePtr {
        if (tail)
            args.push_back(std::move(tail));
        return std::make_unique<SeqNode>(std::move(args), true);
    };
    for (int i = 0; i < n; ++i) {
        args.push_back(parseStatementList());
        if (m_failed)
            return partial(nullptr);
        if (i < n - 1) {
            if (m_raising && !(kind() == tmseevalparser::to_operator && m_text.startsWith(',')))
                return partial(fail(engtext(et_syntaxerror) + m_text, m_text));
        } else if (m_raising && (kind() != tmseevalparser::to_operator || m_text != QLatin1String(")"))) {
            return partial(fail(engtext(et_parenthesis) + " )" + m_text, " ) " + m_text));
        }
        if (!advance(f))
            return partial(std::move(f));
    }
    return std::make_unique<CallNode>(id, std::move(args), m_tok);
}

EvalNodePtr Compiler::parseIif()
{
    auto node = std::make_unique<IifNode>();
    node->raising = m_raising;
    const QString iif = QStringLiteral("iif");
    if (m_raising && !isOp("("))
        return fail(engtext(et_parenthesis), QStringLiteral("("));
    EvalNodePtr f;
    if (!advance(f))
        return f;
    node->cond = parseStatementList();
    if (m_failed)
        return std::move(node->cond);
    node->condTok = m_tok;
    auto stop = [&](int stage, EvalNodePtr failure) -> EvalNodePtr {
        node->failStage = stage;
        node->fail = std::move(failure);
        return std::move(node);
    };
    if (m_raising && !isOp(","))
        return stop(0, fail(engtext(et_syntaxerror), iif));
    if (!advance(f))
        return stop(0, std::move(f));
    node->first = parseStatementList();
    if (m_failed)
        return node;
    if (m_raising && !isOp(","))
        return stop(1, fail(engtext(et_syntaxerror), iif));
    if (!advance(f))
        return stop(1, std::move(f));
    node->second = parseStatementList();
    if (m_failed)
        return node;
    if (m_raising && !isOp(")"))
        return stop(2, fail(engtext(et_parenthesis), QStringLiteral(")")));
    if (!advance(f))
        return stop(2, std::move(f));
    return node;
}

EvalNodePtr Compiler::parseGroup()
{
    if (!isOp("("))
        return parseLeaf();
    EvalNodePtr f;
    if (!advance(f))
        return f;
    EvalNodePtr list = parseStatementList();
    if (m_failed)
        return list;
    if (!isOp(")"))
        return seq(std::move(list), fail(engtext(et_parenthesis), QString()));
    if (!advance(f))
        return seq(std::move(list), std::move(f));
    return list;
}

EvalNodePtr Compiler::parseLeaf()
{
    EvalNodePtr node;
    switch (kind()) {
    case tmseevalparser::to_symbol: {
        const QString name = m_text.left(255);
        tevalidentifier *id = lookup(name.toLower());
        if (!id)
            return fail(engtext(et_unknownidentifier) + name, name);
        if (id->identkind == tevalidentifier::ik_function || id->identkind == tevalidentifier::ik_report)
            return parseCall(id);
        node = std::make_unique<ValueNode>(id, m_tok);
        break;
    }
    case tmseevalparser::to_string:
        node = std::make_unique<LiteralNode>(EvalValue::text(QString::fromUtf8(m_lex.tokenstring())));
        break;
    case tmseevalparser::to_widestring:
        node = std::make_unique<LiteralNode>(EvalValue::wideText(m_lex.tokenwidestring()));
        break;
    case tmseevalparser::to_integer:
        try {
            node = std::make_unique<LiteralNode>(EvalValue::integer(m_lex.tokenint()));
        } catch (...) {
            return failWith(std::current_exception());
        }
        break;
    case tmseevalparser::to_float:
        try {
            node = std::make_unique<LiteralNode>(EvalValue::real(m_lex.tokenfloat()));
        } catch (...) {
            return failWith(std::current_exception());
        }
        break;
    default: return fail(engtext(et_syntaxerror) + m_text, m_text);
    }
    EvalNodePtr f;
    if (!advance(f))
        return seq(std::move(node), std::move(f));
    return node;
}

}  // namespace

std::shared_ptr<EvalProgram> EvalProgram::compile(tkelvocustomevaluator *ev, const QString &text, bool raising)
{
    auto prog = std::make_shared<EvalProgram>();
    Compiler c(ev, raising, *prog);
    try {
        c.start(text.toUtf8());
    } catch (...) {
        prog->firsterror = std::current_exception();
        return prog;
    }
    if (c.firstBlank()) {
        prog->blank = true;
        return prog;
    }
    prog->root = c.parseStatementList();
    optimize(prog->root);
    return prog;
}

}  // namespace rules
