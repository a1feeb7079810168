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

// Flat code of a subtree made of numbers, plain variables, + - * /,
// negation, comparisons, and/or/not of comparisons and iif: a postfix
// program over doubles, each value with its kind (a 32-bit or 64-bit
// integer held exactly as a double, a double, or a truth value), iif as
// jumps. It gives exactly what the operators would give; whatever it does
// not cover at evaluation time (a variable holding another kind or an
// integer beyond 2^53, an integer result beyond 2^53, a getter) goes to the
// tree instead. It runs through a kind plan made for the variables' kinds
// (FlatPlan), or through the typed loop that follows each value's kind.
// The codes, in order:
// PushK, PushV;
// below op top, top op constant, top op variable: Add..DivV, Eq..LtV;
// Neg, Not, And, Or; JumpIfFalse (pops the truth value on top), Jump;
// the integer arithmetic of a kind plan (see FlatPlan), the double code plus
// the integers' own rules (exact within 2^53, no signed zero): AddI..NegI;
// the same where the plan knows every integer stays within 32 bits
// (FlatPlan::safe), with no range check, only a 64-bit operand's width:
// AddU..MulVU; End closes a plan's code. A plan's hot code (FlatPlan::hot)
// starts with the reads of its variables, ReadR..ReadLM, then SafeJump to
// the unchecked code, and ends with the end of its result's kind, EndB..EndI.
#define EVAL_FLAT_CODES(X)                                                                                         \
    X(PushK) X(PushV)                                                                                              \
    X(Add) X(Sub) X(Mul) X(Div) X(AddK) X(SubK) X(MulK) X(DivK) X(AddV) X(SubV) X(MulV) X(DivV)                   \
    X(Eq) X(Ne) X(Ge) X(Le) X(Gt) X(Lt) X(EqK) X(NeK) X(GeK) X(LeK) X(GtK) X(LtK)                                 \
    X(EqV) X(NeV) X(GeV) X(LeV) X(GtV) X(LtV)                                                                      \
    X(Neg) X(Not) X(And) X(Or) X(JumpIfFalse) X(Jump)                                                              \
    X(AddI) X(SubI) X(MulI) X(AddKI) X(SubKI) X(MulKI) X(AddVI) X(SubVI) X(MulVI) X(NegI)                         \
    X(AddU) X(SubU) X(MulU) X(AddKU) X(SubKU) X(MulKU) X(AddVU) X(SubVU) X(MulVU)                                 \
    X(End) X(ReadR) X(ReadI) X(ReadL) X(ReadIM) X(ReadLM) X(SafeJump) X(EndB) X(EndR) X(EndI)
struct EvalFlatCode {
#define EVAL_FLAT_CODE(c) c,
    enum Code : uint8_t { EVAL_FLAT_CODES(EVAL_FLAT_CODE) };
#undef EVAL_FLAT_CODE
    // Kinds of a number; or-ing two gives the kind of their sum or product
    // (before the range of the result is looked at).
    enum Kind : uint8_t { Int32 = 0, Int64 = 1, Real = 3 };
    struct Instr {
        Code code;
        Kind kind;  // of the constant k
        int index;  // variable, or jump target
        double k;
        // Fused by fuse(): a variable pushed first (load), and for a
        // comparison the jump of a following JumpIfFalse (target).
        bool load = false;
        int src = 0;
        int target = -1;
    };
    // What an instruction of a kind plan tells of the result's width:
    // kWide32, its integer result leaving 32 bits makes the result 64-bit;
    // kWide64, a 64-bit operand of it reaches the result.
    static constexpr uint8_t kWide32 = 1, kWide64 = 2;
    std::vector<Instr> code;
    std::vector<tidenvariable *> vars;
    int depth = 0, maxDepth = 0, ops = 0;

    void constant(double k, Kind kind)
    {
        code.push_back({PushK, kind, 0, k, false, 0, -1});
        grow(1);
    }
    void variable(tidenvariable *v)
    {
        int i = 0;
        while (i < int(vars.size()) && vars[size_t(i)] != v)
            ++i;
        if (i == int(vars.size()))
            vars.push_back(v);
        code.push_back({PushV, Real, i, 0, false, 0, -1});
        grow(1);
    }
    // A binary operation (first of its group: Add, Eq, And/Or as is);
    // `rightStart` is where the right operand's code began. A right operand
    // that is a single constant or variable is folded into the operation.
    void binary(Code c, size_t rightStart)
    {
        ++ops;
        grow(-1);
        const bool foldable = c != And && c != Or && code.size() == rightStart + 1
                              && (code.back().code == PushK || code.back().code == PushV);
        if (foldable) {
            Instr &last = code.back();
            const bool arith = c <= Div;
            if (last.code == PushK)
                last.code = Code(c + (arith ? AddK - Add : EqK - Eq));
            else
                last.code = Code(c + (arith ? AddV - Add : EqV - Eq));
            return;
        }
        code.push_back({c, Real, 0, 0, false, 0, -1});
    }
    void unary(Code c)
    {
        ++ops;
        code.push_back({c, Real, 0, 0, false, 0, -1});
    }
    size_t jump(Code c)
    {
        ++ops;
        if (c == JumpIfFalse)
            grow(-1);
        code.push_back({c, Real, 0, 0, false, 0, -1});
        return code.size() - 1;
    }
    void land(size_t jumpAt) { code[jumpAt].index = int(code.size()); }
    static bool isCompare(Code c) { return c >= Eq && c <= LtV; }
    // Fewer steps: a variable pushed just before an operation is loaded by
    // that operation, and a comparison followed by JumpIfFalse jumps
    // itself; never across a jump target.
    void fuse()
    {
        const size_t n = code.size();
        std::vector<bool> target(n + 1, false);
        for (const Instr &in : code)
            if (in.code == Jump || in.code == JumpIfFalse)
                target[size_t(in.index)] = true;
        std::vector<Instr> out;
        std::vector<int> at(n + 1, 0);
        for (size_t i = 0; i < n;) {
            Instr in = code[i];
            at[i] = int(out.size());
            size_t used = 1;
            if (in.code == PushV && i + 1 < n && !target[i + 1] && code[i + 1].code != PushK && code[i + 1].code != PushV
                && code[i + 1].code != Jump && code[i + 1].code != JumpIfFalse) {
                const int src = in.index;
                in = code[i + 1];
                in.load = true;
                in.src = src;
                at[i + 1] = at[i];
                used = 2;
            }
            if (isCompare(in.code) && i + used < n && !target[i + used] && code[i + used].code == JumpIfFalse) {
                in.target = code[i + used].index;  // remapped below
                at[i + used] = at[i];
                ++used;
            }
            out.push_back(in);
            i += used;
        }
        at[n] = int(out.size());
        for (Instr &in : out) {
            if (in.code == Jump || in.code == JumpIfFalse)
                in.index = at[size_t(in.index)];
            if (in.target >= 0)
                in.target = at[size_t(in.target)];
        }
        code = std::move(out);
    }
    void grow(int d)
    {
        depth += d;
        maxDepth = std::max(maxDepth, depth);
    }
};

namespace {

constexpr int kFlatStack = 32;
constexpr double kExact = 9007199254740992.0;  // 2^53: integers doubles hold exactly

using FK = EvalFlatCode::Kind;
using FC = EvalFlatCode::Code;

void optimize(EvalNodePtr &slot);

// x op y for op one of Add..Div, with kinds as the operators give them;
// false: the result is an integer beyond 2^53 (the tree decides).
template<int op>
inline bool flatArith(double x, FK xk, double y, FK yk, double &r, FK &rk)
{
    if constexpr (op == 3) {
        // Any division by zero gives the 32-bit integer 0; else a double.
        if (y == 0) {
            r = 0;
            rk = EvalFlatCode::Int32;
        } else {
            r = x / y;
            rk = EvalFlatCode::Real;
        }
        return true;
    } else {
        r = op == 0 ? x + y : op == 1 ? x - y : x * y;
        rk = FK(xk | yk);
        if (rk == EvalFlatCode::Real)
            return true;
        if (!(r > -kExact && r < kExact))
            return false;
        if constexpr (op == 2)
            r += 0.0;  // an integer 0 has no sign: 0 * -5 is 0, not -0
        if (rk == EvalFlatCode::Int32 && !(r >= -2147483648.0 && r <= 2147483647.0))
            rk = EvalFlatCode::Int64;
        return true;
    }
}

template<int op>
inline double flatCompare(double x, double y)
{
    // A NaN compares unordered: only "<>" holds.
    if constexpr (op == 0)
        return x == y;
    else if constexpr (op == 1)
        return !(x == y);
    else if constexpr (op == 2)
        return x >= y;
    else if constexpr (op == 3)
        return x <= y;
    else if constexpr (op == 4)
        return x > y;
    else
        return x < y;
}

// A kind plan: the flat code for one mix of variable kinds. With the kinds
// known, the kind of every value on the stack is known before the code runs
// (a double, an integer or a truth value), so the plan runs as double code
// whose integer operations keep the integers' rules. Only whether an
// integer result is 32-bit or 64-bit depends on the values: the operations
// that reach the result say so as they run (PlanInstr::wide). Branches of an
// iif that give different kinds leave the mix without a plan; the typed
// loop runs it.
struct PlanInstr {
    // The code times two, plus one when a variable is pushed first (load):
    // the load variant of each operation falls through into its body.
    uint16_t op;
    uint8_t wide;  // EvalFlatCode::kWide32 / kWide64
    int index;     // variable, or jump target
    int src;       // the variable loaded
    int target;    // the fused jump of a comparison, or -1
    double k;
};

class FlatNode;

// A plan of a rule's most common shapes run as a function of its own,
// without the plan's code: one double operation or comparison of a
// variable with a constant or a variable (v.qty >= 100, v.price * 0.9),
// two in a row (v.qty * v.price + 1), or an iif of such (iif(v.qty > 10,
// v.price * 0.9, v.price)). Only plans without integer operations and with
// a double or truth result have one, so every value is a double exactly as
// the plan's code computes it. The variables are read as the plan's reads
// do; whatever the kernel does not cover when it runs (another kind, a
// getter, an integer beyond 2^53, a division by zero) goes to the plan's
// code.
struct FlatKernel {
    // Add..Div, then Eq..Lt (the order of the flat codes)
    enum Op : uint8_t { Add, Sub, Mul, Div, Eq, Ne, Ge, Le, Gt, Lt };
    using Run = bool (*)(const FlatNode &, const FlatKernel &, tkelvocustomevaluator *, EvalValue &);
    Run run = nullptr;
    tidenvariable *a = nullptr;
    tidenvariable *b = nullptr;  // the right operand, or none for k
    EvalKind akind = EvalKind::Double, bkind = EvalKind::Double;
    double k = 0;
    // The two other shapes work over slots (the plan's variables, read at
    // each run, then the constants): (x op y) op z, and iif(x cmp y, one,
    // other) where a branch is a value or one operation of a variable.
    static constexpr int kVars = 4, kSlots = 8;
    uint8_t vars = 0;
    tidenvariable *var[kVars] = {};
    EvalKind kind[kVars] = {};
    mutable double slot[kSlots] = {};
    uint8_t x = 0, y = 0, z = 0;
    struct Branch {
        uint8_t x = 0, y = 0;
        Op op = Add;
        bool single = true;  // slot x alone
    };
    Branch branch[2];
    // Integer code without jumps, run on 64-bit integers while every
    // integer variable is within the plan's safe magnitude (each value then
    // stays within 32 bits, as the plan's unchecked code knows): steps on
    // the slots of islot (the variables, then the constants).
    enum IntOp : uint8_t { IPush, IAdd, ISub, IMul, IAddS, ISubS, IMulS, INeg, IEnd };
    struct IntStep {
        IntOp op;
        uint8_t slot;  // the operand of IPush and I...S
    };
    static constexpr int kIntSteps = 16, kIntDepth = 8;
    uint8_t steps = 0;
    IntStep step[kIntSteps];
    mutable int64_t islot[kSlots] = {};
    mutable int64_t istack[kIntDepth] = {};
    int64_t safe = 0;
    // The kind of the result: 64-bit where a 64-bit variable reaches it.
    EvalKind intkind = EvalKind::Integer;
    uint8_t first = 0;  // the slot the code starts with (its first push)
};

struct FlatPlan {
    // Two bits per variable (kSig...); all ones never occurs.
    uint64_t sig = ~uint64_t(0);
    bool usable = false;
    enum Result : uint8_t { Real, Integer, Truth } result = Real;
    std::vector<PlanInstr> code;  // ends with an End
    // While no integer variable is larger than safe (in magnitude), every
    // integer the code computes stays within 32 bits: `fast` runs then, the
    // same code without the range checks. Negative: never.
    double safe = -1;
    std::vector<PlanInstr> fast;
    // What runs: the variables' reads, a jump to the unchecked code where
    // safe allows it, the checked code, then the unchecked one.
    std::vector<PlanInstr> hot;
    FlatKernel kernel;  // run is none where the plan has no kernel
};

void buildKernel(FlatPlan &plan, const std::vector<tidenvariable *> &vars);

constexpr uint64_t kSigReal = 0, kSigInt32 = 1, kSigInt64 = 2;

FC intCode(FC c)
{
    switch (c) {
    case FC::Add: return FC::AddI;
    case FC::Sub: return FC::SubI;
    case FC::Mul: return FC::MulI;
    case FC::AddK: return FC::AddKI;
    case FC::SubK: return FC::SubKI;
    case FC::MulK: return FC::MulKI;
    case FC::AddV: return FC::AddVI;
    case FC::SubV: return FC::SubVI;
    case FC::MulV: return FC::MulVI;
    default: return FC::NegI;
    }
}

// Walks the code once with the kinds of sig, as the stack would hold them,
// joining the two ways into the end of each iif; false if they differ.
bool buildPlan(const EvalFlatCode &flat, uint64_t sig, FlatPlan &plan)
{
    enum Cls : uint8_t { R, I, B };
    // An integer value in the code: a variable or constant read (leaf), or
    // an integer operation and the values it is made of (the first `left`
    // of them the left operand's, the rest the right one's).
    struct Node {
        int pc;
        bool leaf;
        bool wide64;
        std::vector<int> operands;
        size_t left = 0;
        bool var = false;  // a leaf: a variable, else the constant k
        double k = 0;
    };
    // A stack entry: its kind and, for an integer, the values it may be
    // (more than one after the end of an iif).
    struct Entry {
        Cls cls;
        std::vector<int> nodes;
    };
    const std::vector<EvalFlatCode::Instr> &code = flat.code;
    const size_t n = code.size();
    std::vector<Node> nodes;
    std::vector<std::vector<Entry>> pending(n + 1);
    std::vector<bool> hasPending(n + 1, false), intOp(n, false);
    std::vector<Entry> st;
    bool dead = false, ok = true;

    auto leaf = [&](int pc, Cls cls, bool wide64, bool var, double k) {
        Entry e{cls, {}};
        if (cls == I) {
            nodes.push_back({pc, true, wide64, {}, 0, var, k});
            e.nodes.push_back(int(nodes.size()) - 1);
        }
        return e;
    };
    auto varLeaf = [&](int pc, int i) {
        const uint64_t k = (sig >> (2 * i)) & 3;
        return leaf(pc, k == kSigReal ? R : I, k == kSigInt64, true, 0);
    };
    auto constLeaf = [&](int pc, const EvalFlatCode::Instr &in) {
        return leaf(pc, in.kind == EvalFlatCode::Real ? R : I, in.kind == EvalFlatCode::Int64, false, in.k);
    };
    auto pop = [&] {
        Entry e = std::move(st.back());
        st.pop_back();
        return e;
    };
    auto merge = [&](size_t at) {
        if (!hasPending[at]) {
            pending[at] = st;
            hasPending[at] = true;
            return;
        }
        std::vector<Entry> &p = pending[at];
        if (p.size() != st.size()) {
            ok = false;
            return;
        }
        for (size_t i = 0; i < st.size(); ++i) {
            if (p[i].cls != st[i].cls) {
                ok = false;
                return;
            }
            p[i].nodes.insert(p[i].nodes.end(), st[i].nodes.begin(), st[i].nodes.end());
        }
    };
    auto arith = [&](int pc, Entry a, const Entry &b) {
        if (a.cls != I || b.cls != I) {
            st.push_back({R, {}});
            return;
        }
        intOp[size_t(pc)] = true;
        const size_t left = a.nodes.size();
        Node node{pc, false, false, std::move(a.nodes)};
        node.operands.insert(node.operands.end(), b.nodes.begin(), b.nodes.end());
        node.left = left;
        nodes.push_back(std::move(node));
        st.push_back({I, {int(nodes.size()) - 1}});
    };

    for (size_t pc = 0; pc < n && ok; ++pc) {
        if (hasPending[pc]) {
            if (!dead)
                merge(pc);
            st = std::move(pending[pc]);
            hasPending[pc] = false;
            dead = false;
        }
        if (dead || !ok)
            continue;
        const EvalFlatCode::Instr &in = code[pc];
        const int ipc = int(pc);
        if (in.load)
            st.push_back(varLeaf(ipc, in.src));
        switch (in.code) {
        case FC::PushK: st.push_back(constLeaf(ipc, in)); break;
        case FC::PushV: st.push_back(varLeaf(ipc, in.index)); break;
        case FC::Add: case FC::Sub: case FC::Mul: {
            Entry b = pop();
            Entry a = pop();
            arith(ipc, std::move(a), b);
            break;
        }
        case FC::AddK: case FC::SubK: case FC::MulK: arith(ipc, pop(), constLeaf(ipc, in)); break;
        case FC::AddV: case FC::SubV: case FC::MulV: arith(ipc, pop(), varLeaf(ipc, in.index)); break;
        case FC::Div:
            pop();
            st.back() = {R, {}};
            break;
        case FC::DivK: case FC::DivV: st.back() = {R, {}}; break;
        case FC::Eq: case FC::Ne: case FC::Ge: case FC::Le: case FC::Gt: case FC::Lt: case FC::And: case FC::Or:
            pop();
            st.back() = {B, {}};
            break;
        case FC::EqK: case FC::NeK: case FC::GeK: case FC::LeK: case FC::GtK: case FC::LtK:
        case FC::EqV: case FC::NeV: case FC::GeV: case FC::LeV: case FC::GtV: case FC::LtV:
        case FC::Not:
            st.back() = {B, {}};
            break;
        case FC::Neg:
            if (st.back().cls == I) {
                intOp[pc] = true;
                nodes.push_back({ipc, false, false, std::move(st.back().nodes)});
                nodes.back().left = nodes.back().operands.size();
                st.back().nodes = {int(nodes.size()) - 1};
            }
            break;
        case FC::JumpIfFalse:
            pop();
            merge(size_t(in.index));
            break;
        case FC::Jump:
            merge(size_t(in.index));
            dead = true;
            break;
        default: ok = false; break;  // plan codes never stand in the flat code
        }
        if (ok && !dead && in.target >= 0) {
            pop();
            merge(size_t(in.target));
        }
    }
    if (ok && hasPending[n]) {
        if (!dead)
            merge(n);
        st = std::move(pending[n]);
        dead = false;
    }
    if (!ok || dead || st.size() != 1)
        return false;

    // The integer values that reach the result decide its width.
    std::vector<bool> reaches(nodes.size(), false);
    std::vector<int> work = st.back().nodes;
    while (!work.empty()) {
        const int id = work.back();
        work.pop_back();
        if (reaches[size_t(id)])
            continue;
        reaches[size_t(id)] = true;
        for (int o : nodes[size_t(id)].operands)
            work.push_back(o);
    }
    plan.code.resize(n + 1);
    for (size_t pc = 0; pc < n; ++pc) {
        const EvalFlatCode::Instr &in = code[pc];
        FC c = intOp[pc] ? intCode(in.code) : in.code;
        if (c == FC::Jump && size_t(in.index) == n)
            c = FC::End;  // the end of an iif's first branch is the end
        plan.code[pc] = {uint16_t(int(c) * 2 + (in.load ? 1 : 0)), 0, in.index, in.src, in.target, in.k};
    }
    plan.code[n] = {uint16_t(int(FC::End) * 2), 0, 0, 0, -1, 0};
    for (size_t id = 0; id < nodes.size(); ++id) {
        if (!reaches[id])
            continue;
        const Node &node = nodes[id];
        PlanInstr &in = plan.code[size_t(node.pc)];
        if (node.leaf) {
            if (node.wide64)
                in.wide |= EvalFlatCode::kWide64;
        } else if (in.op / 2 != int(FC::NegI)) {
            in.wide |= EvalFlatCode::kWide32;  // a negation keeps the width
        }
    }
    plan.result = st.back().cls == B ? FlatPlan::Truth : st.back().cls == I ? FlatPlan::Integer : FlatPlan::Real;
    plan.usable = true;

    // The largest magnitude of the integer variables under which no integer
    // operation can leave 32 bits: the magnitude of each value bounded from
    // its operands' (a sum's by the sum of theirs, a product's by the
    // product), every bound an integer held exactly.
    bool anyIntOp = false;
    for (const Node &node : nodes)
        anyIntOp = anyIntOp || !node.leaf;
    if (!anyIntOp)
        return true;
    std::vector<double> bound(nodes.size());
    auto within = [&](double m) {
        for (size_t id = 0; id < nodes.size(); ++id) {
            const Node &node = nodes[id];
            if (node.leaf) {
                bound[id] = node.var ? m : std::fabs(node.k);
                continue;
            }
            double a = 0, b = 0;
            for (size_t i = 0; i < node.operands.size(); ++i)
                (i < node.left ? a : b) = std::max(i < node.left ? a : b, bound[size_t(node.operands[i])]);
            const FC c = code[size_t(node.pc)].code;
            const bool mul = c == FC::Mul || c == FC::MulK || c == FC::MulV;
            bound[id] = c == FC::Neg ? a : mul ? a * b : a + b;
            if (!(bound[id] <= 2147483647.0))
                return false;
        }
        return true;
    };
    if (!within(0))
        return true;
    double lo = 0, hi = 2147483648.0;  // within(lo), not within(hi)
    while (hi - lo > 1) {
        const double mid = std::floor((lo + hi) / 2);
        (within(mid) ? lo : hi) = mid;
    }
    plan.safe = lo;
    plan.fast = plan.code;
    for (PlanInstr &in : plan.fast) {
        const int c = in.op / 2;
        if (c >= int(FC::AddI) && c <= int(FC::MulVI)) {
            in.op = uint16_t((c - int(FC::AddI) + int(FC::AddU)) * 2 + (in.op & 1));
            in.wide &= EvalFlatCode::kWide64;
        }
    }
    return true;
}

// The hot code of a usable plan over nv variables (see FlatPlan::hot).
void buildHot(FlatPlan &plan, size_t nv)
{
    const bool unchecked = plan.safe >= 0;
    const FC end = plan.result == FlatPlan::Truth ? FC::EndB : plan.result == FlatPlan::Integer ? FC::EndI : FC::EndR;
    std::vector<PlanInstr> &hot = plan.hot;
    hot.clear();
    for (size_t i = 0; i < nv; ++i) {
        const uint64_t k = (plan.sig >> (2 * i)) & 3;
        const FC read = k == kSigReal ? FC::ReadR
                        : k == kSigInt32 ? (unchecked ? FC::ReadIM : FC::ReadI)
                                         : (unchecked ? FC::ReadLM : FC::ReadL);
        hot.push_back({uint16_t(int(read) * 2), 0, int(i), 0, -1, 0});
    }
    const size_t checkedAt = hot.size() + (unchecked ? 1 : 0);
    const size_t fastAt = checkedAt + plan.code.size();
    if (unchecked)
        hot.push_back({uint16_t(int(FC::SafeJump) * 2), 0, 0, 0, int(fastAt), plan.safe});
    auto append = [&hot, end](const std::vector<PlanInstr> &code, size_t at) {
        for (PlanInstr in : code) {
            const FC c = FC(in.op / 2);
            if (c == FC::Jump || c == FC::JumpIfFalse)
                in.index += int(at);
            if (in.target >= 0)
                in.target += int(at);
            if (c == FC::End)
                in.op = uint16_t(int(end) * 2 + (in.op & 1));
            hot.push_back(in);
        }
    };
    append(plan.code, checkedAt);
    if (unchecked)
        append(plan.fast, fastAt);
}

class FlatNode final : public EvalNode
{
public:
    FlatNode(EvalFlatCode code, EvalFlatClass cls, EvalNodePtr tree)
        : m_code(std::move(code)), m_bool(cls == FlatBool), m_tree(std::move(tree)) {}

    void eval(EvalRun &run, EvalValue &out) const override
    {
        if (!evalFast(run.ev, out))
            m_tree->eval(run, out);
    }
    // The hot plan's kernel where it has one, else its code (tryEval).
    bool evalFast(tkelvocustomevaluator *ev, EvalValue &out) const
    {
        if (const FlatKernel *k = m_kernel)
            return k->run(*this, *k, ev, out);
        return tryEval(ev, out);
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

    // Writes the result into out and returns true, or leaves out alone and
    // returns false when the tree has to decide.
    //
    // The plan of the last mix of kinds runs at once: its code reads the
    // variables itself, each read checking that the variable still holds
    // the kind the plan was made for (and no getter). When one does not,
    // the mix is looked at anew and the plan for it chosen.
    bool tryEval(tkelvocustomevaluator *ev, EvalValue &out) const
    {
        const FlatPlan *plan = m_hot;
        if (!plan) {
            switch (choosePlan()) {
            case Choice::Tree: return false;
            case Choice::Typed: return readTyped(ev, out);
            case Choice::Plan: plan = m_hot; break;
            }
        }
        tidenvariable *const *const vars = m_code.vars.data();
        double vv[kFlatStack];
        double most = 0;  // the largest magnitude of an integer variable
        // The plan's code runs here, not in a function of its own: every
        // number a double, the integer codes keeping the integers' rules;
        // wide tells whether an integer result has become 64-bit. Its end
        // writes the result, of the plan's kind, into out (the value and
        // its width never leave the registers). A division by zero or an
        // integer beyond 2^53 goes to the typed loop, out untouched.
        const PlanInstr *code = plan->hot.data();
        bool wide = false;
        // Threaded: each operation jumps straight to the next one's body
        // through the table, indexed by PlanInstr::op, in the order of the codes.
#define PLAN_LABELS(c) &&L_##c##_0, &&L_##c##_1,
        static const void *const kLabels[] = {EVAL_FLAT_CODES(PLAN_LABELS)};
#undef PLAN_LABELS
        double vals[kFlatStack + 1];
        int sp = 0;
        double acc = 0;
        const PlanInstr *pc = code;
        auto noteWide = [&wide](uint8_t w, double v) {
            if ((w & EvalFlatCode::kWide64)
                || ((w & EvalFlatCode::kWide32) && !(v >= -2147483648.0 && v <= 2147483647.0)))
                wide = true;
        };
#define PLAN_GO goto *kLabels[pc->op]
#define PLAN_NEXT                                                                                                  \
    ++pc;                                                                                                          \
    PLAN_GO
// Both variants of a code: the load variant pushes its variable first.
#define PLAN_CASE(c)                                                                                               \
    L_##c##_1:                                                                                                     \
        vals[sp++] = acc;                                                                                          \
        acc = vv[pc->src];                                                                                         \
    L_##c##_0:
// A comparison followed by its jump-if-false.
#define PLAN_JUMP                                                                                                  \
    if (pc->target >= 0) {                                                                                         \
        const bool c = acc != 0;                                                                                   \
        acc = vals[--sp];                                                                                          \
        if (!c) {                                                                                                  \
            pc = code + pc->target;                                                                                \
            PLAN_GO;                                                                                               \
        }                                                                                                          \
    }
#define PLAN_INT(expr)                                                                                             \
    {                                                                                                              \
        const double r = (expr);                                                                                   \
        if (!(r > -kExact && r < kExact))                                                                          \
            goto typed;                                                                                          \
        acc = r;                                                                                                   \
        if (pc->wide)                                                                                              \
            noteWide(pc->wide, acc);                                                                               \
    }
#define PLAN_UNCHECKED(expr)                                                                                       \
    acc = (expr);                                                                                                  \
    if (pc->wide)                                                                                                  \
        wide = true;
        PLAN_GO;
        PLAN_CASE(PushK)
            vals[sp++] = acc;
            acc = pc->k;
            if (pc->wide)
                wide = true;
            PLAN_NEXT;
        PLAN_CASE(PushV)
            vals[sp++] = acc;
            acc = vv[pc->index];
            if (pc->wide)
                wide = true;
            PLAN_NEXT;
        PLAN_CASE(Add) --sp; acc = vals[sp] + acc; PLAN_NEXT;
        PLAN_CASE(Sub) --sp; acc = vals[sp] - acc; PLAN_NEXT;
        PLAN_CASE(Mul) --sp; acc = vals[sp] * acc; PLAN_NEXT;
        PLAN_CASE(Div)
            --sp;
            if (acc == 0)
                goto typed;
            acc = vals[sp] / acc;
            PLAN_NEXT;
        PLAN_CASE(AddK) acc += pc->k; PLAN_NEXT;
        PLAN_CASE(SubK) acc -= pc->k; PLAN_NEXT;
        PLAN_CASE(MulK) acc *= pc->k; PLAN_NEXT;
        PLAN_CASE(DivK)
            if (pc->k == 0)
                goto typed;
            acc /= pc->k;
            PLAN_NEXT;
        PLAN_CASE(AddV) acc += vv[pc->index]; PLAN_NEXT;
        PLAN_CASE(SubV) acc -= vv[pc->index]; PLAN_NEXT;
        PLAN_CASE(MulV) acc *= vv[pc->index]; PLAN_NEXT;
        PLAN_CASE(DivV)
            if (vv[pc->index] == 0)
                goto typed;
            acc /= vv[pc->index];
            PLAN_NEXT;
        PLAN_CASE(Eq) --sp; acc = flatCompare<0>(vals[sp], acc); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(Ne) --sp; acc = flatCompare<1>(vals[sp], acc); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(Ge) --sp; acc = flatCompare<2>(vals[sp], acc); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(Le) --sp; acc = flatCompare<3>(vals[sp], acc); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(Gt) --sp; acc = flatCompare<4>(vals[sp], acc); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(Lt) --sp; acc = flatCompare<5>(vals[sp], acc); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(EqK) acc = flatCompare<0>(acc, pc->k); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(NeK) acc = flatCompare<1>(acc, pc->k); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(GeK) acc = flatCompare<2>(acc, pc->k); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(LeK) acc = flatCompare<3>(acc, pc->k); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(GtK) acc = flatCompare<4>(acc, pc->k); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(LtK) acc = flatCompare<5>(acc, pc->k); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(EqV) acc = flatCompare<0>(acc, vv[pc->index]); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(NeV) acc = flatCompare<1>(acc, vv[pc->index]); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(GeV) acc = flatCompare<2>(acc, vv[pc->index]); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(LeV) acc = flatCompare<3>(acc, vv[pc->index]); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(GtV) acc = flatCompare<4>(acc, vv[pc->index]); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(LtV) acc = flatCompare<5>(acc, vv[pc->index]); PLAN_JUMP PLAN_NEXT;
        PLAN_CASE(Neg) acc = -acc; PLAN_NEXT;
        PLAN_CASE(Not) acc = acc == 0; PLAN_NEXT;
        PLAN_CASE(And) --sp; acc = vals[sp] != 0 && acc != 0; PLAN_NEXT;
        PLAN_CASE(Or) --sp; acc = vals[sp] != 0 || acc != 0; PLAN_NEXT;
        PLAN_CASE(JumpIfFalse) {
            const bool c = acc != 0;
            acc = vals[--sp];
            if (!c) {
                pc = code + pc->index;
                PLAN_GO;
            }
            PLAN_NEXT;
        }
        PLAN_CASE(Jump) pc = code + pc->index; PLAN_GO;
        PLAN_CASE(AddI) --sp; PLAN_INT(vals[sp] + acc) PLAN_NEXT;
        PLAN_CASE(SubI) --sp; PLAN_INT(vals[sp] - acc) PLAN_NEXT;
        PLAN_CASE(MulI) --sp; PLAN_INT(vals[sp] * acc + 0.0) PLAN_NEXT;  // an integer 0 has no sign
        PLAN_CASE(AddKI) PLAN_INT(acc + pc->k) PLAN_NEXT;
        PLAN_CASE(SubKI) PLAN_INT(acc - pc->k) PLAN_NEXT;
        PLAN_CASE(MulKI) PLAN_INT(acc * pc->k + 0.0) PLAN_NEXT;
        PLAN_CASE(AddVI) PLAN_INT(acc + vv[pc->index]) PLAN_NEXT;
        PLAN_CASE(SubVI) PLAN_INT(acc - vv[pc->index]) PLAN_NEXT;
        PLAN_CASE(MulVI) PLAN_INT(acc * vv[pc->index] + 0.0) PLAN_NEXT;
        PLAN_CASE(NegI)
            acc = 0.0 - acc;
            if (pc->wide)
                wide = true;
            PLAN_NEXT;
        PLAN_CASE(AddU) --sp; PLAN_UNCHECKED(vals[sp] + acc) PLAN_NEXT;
        PLAN_CASE(SubU) --sp; PLAN_UNCHECKED(vals[sp] - acc) PLAN_NEXT;
        PLAN_CASE(MulU) --sp; PLAN_UNCHECKED(vals[sp] * acc + 0.0) PLAN_NEXT;
        PLAN_CASE(AddKU) PLAN_UNCHECKED(acc + pc->k) PLAN_NEXT;
        PLAN_CASE(SubKU) PLAN_UNCHECKED(acc - pc->k) PLAN_NEXT;
        PLAN_CASE(MulKU) PLAN_UNCHECKED(acc * pc->k + 0.0) PLAN_NEXT;
        PLAN_CASE(AddVU) PLAN_UNCHECKED(acc + vv[pc->index]) PLAN_NEXT;
        PLAN_CASE(SubVU) PLAN_UNCHECKED(acc - vv[pc->index]) PLAN_NEXT;
        PLAN_CASE(MulVU) PLAN_UNCHECKED(acc * vv[pc->index] + 0.0) PLAN_NEXT;
        PLAN_CASE(End) return true;  // never reached: the hot code ends with its own kind's end
        // The variables' reads at the start of the hot code: the kind the
        // plan was made for, no getter; an integer's magnitude is noted
        // where the code has an unchecked variant (the ...M reads).
#define PLAN_READ(kindcode)                                                                                        \
    tidenvariable *const v = vars[pc->index];                                                                      \
    if (v->ongetvalue || v->value.kind() != (kindcode))                                                            \
        goto miss;                                                                                                 \
    v->evaluator = ev;
        PLAN_CASE(ReadR) {
            PLAN_READ(EvalKind::Double)
            vv[pc->index] = v->value.rawDouble();
            PLAN_NEXT;
        }
        PLAN_CASE(ReadI) {
            PLAN_READ(EvalKind::Integer)
            vv[pc->index] = double(v->value.rawInt());
            PLAN_NEXT;
        }
        PLAN_CASE(ReadL) {
            PLAN_READ(EvalKind::Int64)
            const int64_t x = v->value.rawInt();
            if (!(x > -int64_t(kExact) && x < int64_t(kExact)))
                goto miss;
            vv[pc->index] = double(x);
            PLAN_NEXT;
        }
        PLAN_CASE(ReadIM) {
            PLAN_READ(EvalKind::Integer)
            vv[pc->index] = double(v->value.rawInt());
            most = std::max(most, std::fabs(vv[pc->index]));
            PLAN_NEXT;
        }
        PLAN_CASE(ReadLM) {
            PLAN_READ(EvalKind::Int64)
            const int64_t x = v->value.rawInt();
            if (!(x > -int64_t(kExact) && x < int64_t(kExact)))
                goto miss;
            vv[pc->index] = double(x);
            most = std::max(most, std::fabs(vv[pc->index]));
            PLAN_NEXT;
        }
#undef PLAN_READ
        // Every integer variable small enough: the code without range checks.
        PLAN_CASE(SafeJump)
            if (most <= pc->k) {
                pc = code + pc->target;
                PLAN_GO;
            }
            PLAN_NEXT;
        PLAN_CASE(EndB) out.setBool(acc != 0); return true;
        PLAN_CASE(EndR) out.setReal(acc); return true;
        PLAN_CASE(EndI) out.setInt64(int64_t(acc), wide ? EvalKind::Int64 : EvalKind::Integer); return true;
#undef PLAN_GO
#undef PLAN_NEXT
#undef PLAN_CASE
#undef PLAN_JUMP
#undef PLAN_INT
#undef PLAN_UNCHECKED
    typed:
        return tryTyped(vv, plan->sig, out);
    miss:
        // Another mix of kinds (or a getter, or an integer beyond 2^53).
        switch (choosePlan()) {
        case Choice::Tree: return false;
        case Choice::Typed: return readTyped(ev, out);
        case Choice::Plan: break;
        }
        plan = m_hot;
        code = plan->hot.data();
        most = 0;
        wide = false;
        pc = code;
        goto *kLabels[pc->op];
    }

private:
    enum class Choice : uint8_t { Tree, Typed, Plan };
    // The kinds the variables hold now: the plan for them becomes the hot
    // one (Plan), or there is none for the mix (Typed), or the tree decides
    // (a getter, another kind, an integer beyond 2^53).
    [[gnu::noinline]] Choice choosePlan() const
    {
        setHot(nullptr);
        uint64_t sig = 0;
        for (size_t i = 0; i < m_code.vars.size(); ++i) {
            const tidenvariable *v = m_code.vars[i];
            if (v->ongetvalue)
                return Choice::Tree;
            const EvalValue &x = v->value;
            switch (x.kind()) {
            case EvalKind::Double: break;
            case EvalKind::Int64:
                if (!(x.rawInt() > -int64_t(kExact) && x.rawInt() < int64_t(kExact)))
                    return Choice::Tree;
                sig |= kSigInt64 << (2 * i);
                break;
            case EvalKind::Integer: sig |= kSigInt32 << (2 * i); break;
            default: return Choice::Tree;
            }
        }
        const FlatPlan &plan = planFor(sig);
        if (!plan.usable) {
            m_typedSig = sig;
            return Choice::Typed;
        }
        setHot(&plan);
        return Choice::Plan;
    }

    void setHot(const FlatPlan *plan) const
    {
        m_hot = plan;
        m_kernel = plan && plan->kernel.run ? &plan->kernel : nullptr;
    }

    // A mix without a plan: the variables read as they are, then the typed
    // loop (choosePlan found them all readable).
    [[gnu::noinline]] bool readTyped(tkelvocustomevaluator *ev, EvalValue &out) const
    {
        double vv[kFlatStack];
        for (size_t i = 0; i < m_code.vars.size(); ++i) {
            tidenvariable *v = m_code.vars[i];
            v->evaluator = ev;
            vv[i] = v->value.kind() == EvalKind::Double ? v->value.rawDouble() : double(v->value.rawInt());
        }
        return tryTyped(vv, m_typedSig, out);
    }

    // A division by zero (its result is an integer 0) or a mix without a
    // plan: the typed loop, which follows every value's kind.
    [[gnu::noinline]] bool tryTyped(const double *vv, uint64_t sig, EvalValue &out) const
    {
        FK vk[kFlatStack];
        for (size_t i = 0; i < m_code.vars.size(); ++i) {
            const uint64_t k = (sig >> (2 * i)) & 3;
            vk[i] = k == kSigReal ? EvalFlatCode::Real : k == kSigInt32 ? EvalFlatCode::Int32 : EvalFlatCode::Int64;
        }
        double r;
        FK rk = EvalFlatCode::Real;
        if (!runTyped(vv, vk, r, rk))
            return false;
        if (m_bool)
            out.setBool(r != 0);
        else if (rk == EvalFlatCode::Real)
            out.setReal(r);
        else
            out.setInt64(int64_t(r), rk == EvalFlatCode::Int32 ? EvalKind::Integer : EvalKind::Int64);
        return true;
    }

    // The plan for a mix of kinds; the last two mixes are kept (a document
    // line's rule sees the same kinds line after line).
    [[gnu::noinline]] const FlatPlan &planFor(uint64_t sig) const
    {
        if (m_plans[0].sig == sig)
            return m_plans[0];
        if (m_plans[1].sig == sig)
            return m_plans[1];
        FlatPlan &slot = m_plans[m_nextPlan];
        m_nextPlan ^= 1;
        if (m_hot == &slot)
            setHot(nullptr);
        slot = FlatPlan();
        slot.sig = sig;
        if (!buildPlan(m_code, sig, slot)) {
            slot.code.clear();
            slot.usable = false;
        } else {
            buildHot(slot, m_code.vars.size());
            buildKernel(slot, m_code.vars);
        }
        return slot;
    }

    // The typed loop: the top of the stack stays in acc (ak its kind);
    // vals holds what lies below.
    bool runTyped(const double *vv, const FK *vk, double &result, FK &resultKind) const
    {
        double vals[kFlatStack + 1];
        FK kinds[kFlatStack + 1];
        int sp = 0;
        double acc = 0;
        FK ak = EvalFlatCode::Real;
        const EvalFlatCode::Instr *const code = m_code.code.data();
        const int n = int(m_code.code.size());
        for (int pc = 0; pc < n; ++pc) {
            const EvalFlatCode::Instr &in = code[pc];
            if (in.load) {
                vals[sp] = acc;
                kinds[sp] = ak, ak = vk[in.src];
                ++sp;
                acc = vv[in.src];
            }
#define FLAT_ARITH(opn, ...)                                                                                      \
    {                                                                                                             \
        double r;                                                                                                 \
        FK rk;                                                                                                    \
        if (!flatArith<opn>(__VA_ARGS__, r, rk))                                                                  \
            return false;                                                                                         \
        acc = r, ak = rk;                                                                                         \
    }
            switch (in.code) {
            case FC::PushK:
                vals[sp] = acc;
                kinds[sp] = ak, ak = in.kind;
                ++sp;
                acc = in.k;
                break;
            case FC::PushV:
                vals[sp] = acc;
                kinds[sp] = ak, ak = vk[in.index];
                ++sp;
                acc = vv[in.index];
                break;
            case FC::Add: --sp; FLAT_ARITH(0, vals[sp], kinds[sp], acc, ak) break;
            case FC::Sub: --sp; FLAT_ARITH(1, vals[sp], kinds[sp], acc, ak) break;
            case FC::Mul: --sp; FLAT_ARITH(2, vals[sp], kinds[sp], acc, ak) break;
            case FC::Div: --sp; FLAT_ARITH(3, vals[sp], kinds[sp], acc, ak) break;
            case FC::AddK: FLAT_ARITH(0, acc, ak, in.k, in.kind) break;
            case FC::SubK: FLAT_ARITH(1, acc, ak, in.k, in.kind) break;
            case FC::MulK: FLAT_ARITH(2, acc, ak, in.k, in.kind) break;
            case FC::DivK: FLAT_ARITH(3, acc, ak, in.k, in.kind) break;
            case FC::AddV: FLAT_ARITH(0, acc, ak, vv[in.index], vk[in.index]) break;
            case FC::SubV: FLAT_ARITH(1, acc, ak, vv[in.index], vk[in.index]) break;
            case FC::MulV: FLAT_ARITH(2, acc, ak, vv[in.index], vk[in.index]) break;
            case FC::DivV: FLAT_ARITH(3, acc, ak, vv[in.index], vk[in.index]) break;
            case FC::Eq: --sp; acc = flatCompare<0>(vals[sp], acc); break;
            case FC::Ne: --sp; acc = flatCompare<1>(vals[sp], acc); break;
            case FC::Ge: --sp; acc = flatCompare<2>(vals[sp], acc); break;
            case FC::Le: --sp; acc = flatCompare<3>(vals[sp], acc); break;
            case FC::Gt: --sp; acc = flatCompare<4>(vals[sp], acc); break;
            case FC::Lt: --sp; acc = flatCompare<5>(vals[sp], acc); break;
            case FC::EqK: acc = flatCompare<0>(acc, in.k); break;
            case FC::NeK: acc = flatCompare<1>(acc, in.k); break;
            case FC::GeK: acc = flatCompare<2>(acc, in.k); break;
            case FC::LeK: acc = flatCompare<3>(acc, in.k); break;
            case FC::GtK: acc = flatCompare<4>(acc, in.k); break;
            case FC::LtK: acc = flatCompare<5>(acc, in.k); break;
            case FC::EqV: acc = flatCompare<0>(acc, vv[in.index]); break;
            case FC::NeV: acc = flatCompare<1>(acc, vv[in.index]); break;
            case FC::GeV: acc = flatCompare<2>(acc, vv[in.index]); break;
            case FC::LeV: acc = flatCompare<3>(acc, vv[in.index]); break;
            case FC::GtV: acc = flatCompare<4>(acc, vv[in.index]); break;
            case FC::LtV: acc = flatCompare<5>(acc, vv[in.index]); break;
            case FC::Neg:
                // An integer 0 negated stays 0 (no sign); the kind stays.
                acc = ak == EvalFlatCode::Real ? -acc : 0.0 - acc;
                break;
            case FC::Not: acc = acc == 0; break;
            case FC::And: --sp; acc = vals[sp] != 0 && acc != 0; break;
            case FC::Or: --sp; acc = vals[sp] != 0 || acc != 0; break;
            case FC::JumpIfFalse: {
                const bool c = acc != 0;
                --sp;
                acc = vals[sp];
                ak = kinds[sp];
                if (!c)
                    pc = in.index - 1;
                break;
            }
            case FC::Jump: pc = in.index - 1; break;
            default: return false;  // plan codes never stand in the flat code
            }
            if (in.target >= 0) {
                // the JumpIfFalse fused into a comparison
                const bool c = acc != 0;
                --sp;
                acc = vals[sp];
                ak = kinds[sp];
                if (!c)
                    pc = in.target - 1;
            }
#undef FLAT_ARITH
        }
        result = acc;
        resultKind = ak;
        return true;
    }

    EvalFlatCode m_code;
    bool m_bool;
    EvalNodePtr m_tree;
    mutable FlatPlan m_plans[2];
    mutable int m_nextPlan = 0;
    // The plan tryEval starts with (the last mix's), and the mix readTyped
    // runs with.
    mutable const FlatPlan *m_hot = nullptr;
    mutable const FlatKernel *m_kernel = nullptr;  // m_hot's, where it has one
    mutable uint64_t m_typedSig = 0;
};

// ---------------------------------------------------------------- kernels

// Reads a variable that must hold kind K (no getter, an integer within
// 2^53) as a double.
template<EvalKind K>
inline bool kernelRead(tidenvariable *v, tkelvocustomevaluator *ev, double &x)
{
    if (v->ongetvalue || v->value.kind() != K)
        return false;
    if constexpr (K == EvalKind::Double) {
        x = v->value.rawDouble();
    } else {
        const int64_t i = v->value.rawInt();
        if constexpr (K == EvalKind::Int64)
            if (!(i > -int64_t(kExact) && i < int64_t(kExact)))
                return false;
        x = double(i);
    }
    v->evaluator = ev;
    return true;
}

inline bool kernelReadAny(tidenvariable *v, EvalKind kind, tkelvocustomevaluator *ev, double &x)
{
    switch (kind) {
    case EvalKind::Double: return kernelRead<EvalKind::Double>(v, ev, x);
    case EvalKind::Int64: return kernelRead<EvalKind::Int64>(v, ev, x);
    default: return kernelRead<EvalKind::Integer>(v, ev, x);
    }
}

// x op y into out as the plan's code gives it; false for a division by
// zero (its result is an integer).
template<int op>
inline bool kernelResult(double x, double y, EvalValue &out)
{
    if constexpr (op == FlatKernel::Add)
        out.setReal(x + y);
    else if constexpr (op == FlatKernel::Sub)
        out.setReal(x - y);
    else if constexpr (op == FlatKernel::Mul)
        out.setReal(x * y);
    else if constexpr (op == FlatKernel::Div) {
        if (y == 0)
            return false;
        out.setReal(x / y);
    } else {
        out.setBool(flatCompare<op - FlatKernel::Eq>(x, y) != 0);
    }
    return true;
}

// A variable of kind K op the constant.
template<int op, EvalKind K>
bool kernelConstant(const FlatNode &node, const FlatKernel &k, tkelvocustomevaluator *ev, EvalValue &out)
{
    double x;
    if (kernelRead<K>(k.a, ev, x) && kernelResult<op>(x, k.k, out))
        return true;
    return node.tryEval(ev, out);
}

// A variable op a variable.
template<int op>
bool kernelVariable(const FlatNode &node, const FlatKernel &k, tkelvocustomevaluator *ev, EvalValue &out)
{
    double x, y;
    if (kernelReadAny(k.a, k.akind, ev, x) && kernelReadAny(k.b, k.bkind, ev, y) && kernelResult<op>(x, y, out))
        return true;
    return node.tryEval(ev, out);
}

template<int op>
FlatKernel::Run kernelFor(bool constant, EvalKind kind)
{
    if (!constant)
        return kernelVariable<op>;
    switch (kind) {
    case EvalKind::Double: return kernelConstant<op, EvalKind::Double>;
    case EvalKind::Int64: return kernelConstant<op, EvalKind::Int64>;
    default: return kernelConstant<op, EvalKind::Integer>;
    }
}

inline bool kernelReadSlots(const FlatKernel &k, tkelvocustomevaluator *ev)
{
    for (int i = 0; i < k.vars; ++i)
        if (!kernelReadAny(k.var[i], k.kind[i], ev, k.slot[i]))
            return false;
    return true;
}

// x op y for an arithmetic op (Add..Div); false for a division by zero.
template<int op>
inline bool kernelArith(double x, double y, double &r)
{
    if constexpr (op == FlatKernel::Add)
        r = x + y;
    else if constexpr (op == FlatKernel::Sub)
        r = x - y;
    else if constexpr (op == FlatKernel::Mul)
        r = x * y;
    else {
        if (y == 0)
            return false;
        r = x / y;
    }
    return true;
}

// (x op1 y) op2 z.
template<int op1, int op2>
bool kernelChain(const FlatNode &node, const FlatKernel &k, tkelvocustomevaluator *ev, EvalValue &out)
{
    double r;
    if (kernelReadSlots(k, ev) && kernelArith<op1>(k.slot[k.x], k.slot[k.y], r)
        && kernelResult<op2>(r, k.slot[k.z], out))
        return true;
    return node.tryEval(ev, out);
}

// iif(x cmp y, one, other).
template<int cmp>
bool kernelIif(const FlatNode &node, const FlatKernel &k, tkelvocustomevaluator *ev, EvalValue &out)
{
    if (kernelReadSlots(k, ev)) {
        const FlatKernel::Branch &b = k.branch[flatCompare<cmp - FlatKernel::Eq>(k.slot[k.x], k.slot[k.y]) != 0 ? 0 : 1];
        double r = k.slot[b.x];
        bool ok = true;
        if (!b.single) {
            const double y = k.slot[b.y];
            switch (b.op) {
            case FlatKernel::Add: r += y; break;
            case FlatKernel::Sub: r -= y; break;
            case FlatKernel::Mul: r *= y; break;
            default: ok = kernelArith<FlatKernel::Div>(r, y, r); break;
            }
        }
        if (ok) {
            out.setReal(r);
            return true;
        }
    }
    return node.tryEval(ev, out);
}

template<int op1>
FlatKernel::Run chainFor(int op2)
{
    static const FlatKernel::Run kRuns[] = {
        kernelChain<op1, FlatKernel::Add>, kernelChain<op1, FlatKernel::Sub>, kernelChain<op1, FlatKernel::Mul>,
        kernelChain<op1, FlatKernel::Div>, kernelChain<op1, FlatKernel::Eq>,  kernelChain<op1, FlatKernel::Ne>,
        kernelChain<op1, FlatKernel::Ge>,  kernelChain<op1, FlatKernel::Le>,  kernelChain<op1, FlatKernel::Gt>,
        kernelChain<op1, FlatKernel::Lt>,
    };
    return kRuns[op2];
}

// The two shapes over slots (see FlatKernel::slot); false for any other
// code.
bool buildSlotKernel(FlatPlan &plan, const std::vector<tidenvariable *> &vars)
{
    FlatKernel &k = plan.kernel;
    const std::vector<PlanInstr> &code = plan.code;
    if (vars.size() > size_t(FlatKernel::kVars))
        return false;
    k.vars = uint8_t(vars.size());
    for (size_t i = 0; i < vars.size(); ++i) {
        k.var[i] = vars[i];
        const uint64_t sk = (plan.sig >> (2 * i)) & 3;
        k.kind[i] = sk == kSigReal ? EvalKind::Double : sk == kSigInt32 ? EvalKind::Integer : EvalKind::Int64;
    }
    int used = k.vars;
    bool room = true;
    auto constant = [&](double v) -> uint8_t {
        if (used >= FlatKernel::kSlots) {
            room = false;
            return 0;
        }
        k.slot[used] = v;
        return uint8_t(used++);
    };
    // An operation on a variable loaded first (load) or on what comes
    // before: its op and the slot of its right operand.
    auto operation = [&](const PlanInstr &in, bool load, int &op, uint8_t &right) {
        const FC c = FC(in.op / 2);
        const bool withK = (c >= FC::AddK && c <= FC::DivK) || (c >= FC::EqK && c <= FC::LtK);
        const bool withV = (c >= FC::AddV && c <= FC::DivV) || (c >= FC::EqV && c <= FC::LtV);
        if ((!withK && !withV) || bool(in.op & 1) != load)
            return false;
        right = withK ? constant(in.k) : uint8_t(in.index);
        const bool compare = c >= FC::EqK;
        op = compare ? int(FlatKernel::Eq) + int(c) - (withK ? int(FC::EqK) : int(FC::EqV))
                     : int(c) - (withK ? int(FC::AddK) : int(FC::AddV));
        return room;
    };
    auto isEnd = [&code](size_t i) { return FC(code[i].op / 2) == FC::End; };
    if (code.size() == 3 && isEnd(2) && code[0].target < 0 && code[1].target < 0) {
        int op1, op2;
        if (!operation(code[0], true, op1, k.y) || op1 >= FlatKernel::Eq || !operation(code[1], false, op2, k.z))
            return false;
        k.x = uint8_t(code[0].src);
        using R = FlatKernel::Run (*)(int);
        static const R kChains[] = {chainFor<FlatKernel::Add>, chainFor<FlatKernel::Sub>, chainFor<FlatKernel::Mul>,
                                    chainFor<FlatKernel::Div>};
        k.run = kChains[op1](op2);
        return true;
    }
    if (code.size() == 5 && plan.result == FlatPlan::Real && code[0].target == 3 && isEnd(2) && isEnd(4)
        && code[1].target < 0 && code[3].target < 0) {
        int cmp;
        if (!operation(code[0], true, cmp, k.y) || cmp < FlatKernel::Eq)
            return false;
        k.x = uint8_t(code[0].src);
        for (int i = 0; i < 2; ++i) {
            const PlanInstr &in = code[i == 0 ? 1 : 3];
            FlatKernel::Branch &b = k.branch[i];
            const FC c = FC(in.op / 2);
            if (c == FC::PushK || c == FC::PushV) {
                b.x = c == FC::PushK ? constant(in.k) : uint8_t(in.index);
                b.single = true;
            } else {
                int op;
                if (!operation(in, true, op, b.y) || op >= FlatKernel::Eq)
                    return false;
                b.x = uint8_t(in.src);
                b.op = FlatKernel::Op(op);
                b.single = false;
            }
            if (!room)
                return false;
        }
        static const FlatKernel::Run kIifs[] = {kernelIif<FlatKernel::Eq>, kernelIif<FlatKernel::Ne>,
                                                kernelIif<FlatKernel::Ge>, kernelIif<FlatKernel::Le>,
                                                kernelIif<FlatKernel::Gt>, kernelIif<FlatKernel::Lt>};
        k.run = kIifs[cmp - FlatKernel::Eq];
        return true;
    }
    return false;
}

// NV variables (0: as many as the kernel has).
template<int NV>
bool kernelInteger(const FlatNode &node, const FlatKernel &k, tkelvocustomevaluator *ev, EvalValue &out)
{
    const int nv = NV > 0 ? NV : k.vars;
    for (int i = 0; i < nv; ++i) {
        tidenvariable *const v = k.var[i];
        if (v->ongetvalue || v->value.kind() != k.kind[i])
            return node.tryEval(ev, out);
        const int64_t x = v->value.rawInt();
        // -safe <= x <= safe, in one unsigned comparison
        if (uint64_t(x) + uint64_t(k.safe) > uint64_t(k.safe) * 2)
            return node.tryEval(ev, out);
        k.islot[i] = x;
        v->evaluator = ev;
    }
    // Threaded, in the order of FlatKernel::IntOp; the steps end with IEnd.
    static const void *const kOps[] = {&&push, &&add, &&sub, &&mul, &&adds, &&subs, &&muls, &&neg, &&end};
    int64_t *const st = k.istack;
    int sp = 0;
    const int64_t *const slot = k.islot;
    int64_t acc = slot[k.first];
    const FlatKernel::IntStep *s = k.step;
#define INT_NEXT                                                                                                   \
    ++s;                                                                                                           \
    goto *kOps[s->op]
    goto *kOps[s->op];
push:
    st[sp++] = acc;
    acc = slot[s->slot];
    INT_NEXT;
add:
    acc = st[--sp] + acc;
    INT_NEXT;
sub:
    acc = st[--sp] - acc;
    INT_NEXT;
mul:
    acc = st[--sp] * acc;
    INT_NEXT;
adds:
    acc += slot[s->slot];
    INT_NEXT;
subs:
    acc -= slot[s->slot];
    INT_NEXT;
muls:
    acc *= slot[s->slot];
    INT_NEXT;
neg:
    acc = -acc;
    INT_NEXT;
end:
#undef INT_NEXT
    out.setInt64(acc, k.intkind);
    return true;
}

// The integer kernel of a plan with an integer result and unchecked code
// without jumps; false for any other plan.
bool buildIntKernel(FlatPlan &plan, const std::vector<tidenvariable *> &vars)
{
    FlatKernel &k = plan.kernel;
    if (plan.result != FlatPlan::Integer || plan.safe < 0 || vars.size() > size_t(FlatKernel::kVars))
        return false;
    k.vars = uint8_t(vars.size());
    for (size_t i = 0; i < vars.size(); ++i) {
        k.var[i] = vars[i];
        const uint64_t sk = (plan.sig >> (2 * i)) & 3;
        if (sk == kSigReal)
            return false;
        k.kind[i] = sk == kSigInt32 ? EvalKind::Integer : EvalKind::Int64;
    }
    k.safe = int64_t(plan.safe);
    int used = k.vars, depth = 0;
    auto add = [&k](FlatKernel::IntOp op, int slot) {
        if (k.steps >= FlatKernel::kIntSteps)
            return false;
        k.step[k.steps++] = {op, uint8_t(slot)};
        return true;
    };
    auto constant = [&](double v) -> int {
        if (used >= FlatKernel::kSlots)
            return -1;
        k.islot[used] = int64_t(v);
        return used++;
    };
    for (const PlanInstr &in : plan.fast) {
        const FC c = FC(in.op / 2);
        if (c == FC::End)
            break;
        if (in.target >= 0)
            return false;
        if (in.wide)
            k.intkind = EvalKind::Int64;
        if ((in.op & 1) && (!add(FlatKernel::IPush, in.src) || ++depth > FlatKernel::kIntDepth - 1))
            return false;
        bool ok;
        switch (c) {
        case FC::PushK: {
            const int at = constant(in.k);
            ok = at >= 0 && add(FlatKernel::IPush, at) && ++depth <= FlatKernel::kIntDepth - 1;
            break;
        }
        case FC::PushV: ok = add(FlatKernel::IPush, in.index) && ++depth <= FlatKernel::kIntDepth - 1; break;
        case FC::AddU: ok = add(FlatKernel::IAdd, 0); --depth; break;
        case FC::SubU: ok = add(FlatKernel::ISub, 0); --depth; break;
        case FC::MulU: ok = add(FlatKernel::IMul, 0); --depth; break;
        case FC::AddKU: case FC::SubKU: case FC::MulKU: {
            const int at = constant(in.k);
            ok = at >= 0
                 && add(c == FC::AddKU ? FlatKernel::IAddS : c == FC::SubKU ? FlatKernel::ISubS : FlatKernel::IMulS, at);
            break;
        }
        case FC::AddVU: case FC::SubVU: case FC::MulVU:
            ok = add(c == FC::AddVU ? FlatKernel::IAddS : c == FC::SubVU ? FlatKernel::ISubS : FlatKernel::IMulS,
                     in.index);
            break;
        case FC::NegI: ok = add(FlatKernel::INeg, 0); break;
        default: ok = false; break;  // jumps, comparisons, checked or double code
        }
        if (!ok)
            return false;
    }
    if (!add(FlatKernel::IEnd, 0))
        return false;
    // The first push starts the code: nothing lies below it.
    if (k.step[0].op != FlatKernel::IPush)
        return false;
    k.first = k.step[0].slot;
    std::copy(k.step + 1, k.step + k.steps, k.step);
    --k.steps;
    k.run = k.vars == 1 ? kernelInteger<1> : k.vars == 2 ? kernelInteger<2> : kernelInteger<0>;
    return true;
}

// The kernel of a plan whose code is one operation of a variable with a
// constant or a variable, one of the two shapes over slots, or integer
// code without jumps (see FlatKernel); none for any other code.
void buildKernel(FlatPlan &plan, const std::vector<tidenvariable *> &vars)
{
    FlatKernel &k = plan.kernel;
    k = FlatKernel();
    const std::vector<PlanInstr> &code = plan.code;
    if (buildIntKernel(plan, vars))
        return;
    k = FlatKernel();
    if (plan.result != FlatPlan::Integer && plan.safe < 0 && buildSlotKernel(plan, vars))
        return;
    k = FlatKernel();
    if (plan.result == FlatPlan::Integer || code.size() != 2 || FC(code[1].op / 2) != FC::End || !(code[0].op & 1)
        || code[0].target >= 0 || code[0].src != 0)
        return;
    const FC c = FC(code[0].op / 2);
    const bool withK = (c >= FC::AddK && c <= FC::DivK) || (c >= FC::EqK && c <= FC::LtK);
    const bool withV = (c >= FC::AddV && c <= FC::DivV) || (c >= FC::EqV && c <= FC::LtV);
    if (!withK && !withV)
        return;
    if (vars.size() != (withK || code[0].index == 0 ? 1u : 2u) || (withV && code[0].index > 1))
        return;
    auto kindOf = [&plan](int i) {
        const uint64_t sk = (plan.sig >> (2 * i)) & 3;
        return sk == kSigReal ? EvalKind::Double : sk == kSigInt32 ? EvalKind::Integer : EvalKind::Int64;
    };
    k.a = vars[0];
    k.akind = kindOf(0);
    if (withV) {
        k.b = vars[size_t(code[0].index)];
        k.bkind = kindOf(code[0].index);
    }
    k.k = code[0].k;
    const bool compare = c >= FC::EqK;
    const int op = compare ? int(FlatKernel::Eq) + int(c) - (withK ? int(FC::EqK) : int(FC::EqV))
                           : int(c) - (withK ? int(FC::AddK) : int(FC::AddV));
    using R = FlatKernel::Run (*)(bool, EvalKind);
    static const R kFor[] = {
        kernelFor<FlatKernel::Add>, kernelFor<FlatKernel::Sub>, kernelFor<FlatKernel::Mul>, kernelFor<FlatKernel::Div>,
        kernelFor<FlatKernel::Eq>,  kernelFor<FlatKernel::Ne>,  kernelFor<FlatKernel::Ge>,  kernelFor<FlatKernel::Le>,
        kernelFor<FlatKernel::Gt>,  kernelFor<FlatKernel::Lt>,
    };
    k.run = kFor[op](withK, k.akind);
}

void optimize(EvalNodePtr &slot)
{
    if (!slot)
        return;
    EvalFlatCode c;
    const EvalFlatClass cls = slot->emitFlat(c);
    if (cls != FlatNone && c.ops > 0 && !c.vars.empty() && c.maxDepth <= kFlatStack
        && c.vars.size() <= size_t(kFlatStack)) {
        c.fuse();
        slot = std::make_unique<FlatNode>(std::move(c), cls, std::move(slot));
        return;
    }
    slot->optimizeChildren();
}

// The flat code of a binary operation of the language, or None.
EvalFlatClass emitBinary(EvalFlatCode &c, BinOp op, EvalFlatClass left, const EvalNode &right)
{
    using C = EvalFlatCode;
    if (left == FlatNone)
        return FlatNone;
    const size_t start = c.code.size();
    const EvalFlatClass rc = right.emitFlat(c);
    if (rc == FlatNone)
        return FlatNone;
    switch (op) {
    case BinOp::Or:
    case BinOp::And:
        if (left != FlatBool || rc != FlatBool)
            return FlatNone;
        c.binary(op == BinOp::And ? C::And : C::Or, start);
        return FlatBool;
    case BinOp::Add: case BinOp::Sub: case BinOp::Mul: case BinOp::Div:
        if (left != FlatNum || rc != FlatNum)
            return FlatNone;
        c.binary(C::Code(C::Add + (int(op) - int(BinOp::Add))), start);
        return FlatNum;
    default:  // comparisons: Eq Ne Ge Le Gt Lt in this order in both
        if (left != FlatNum || rc != FlatNum)
            return FlatNone;
        c.binary(C::Code(C::Eq + (int(op) - int(BinOp::Eq))), start);
        return FlatBool;
    }
}

class LiteralNode final : public EvalNode
{
public:
    explicit LiteralNode(EvalValue v) : m_value(std::move(v)) {}
    void eval(EvalRun &, EvalValue &out) const override { out = m_value; }
    void check(EvalRun &) const override {}
    bool isLiteral() const override { return true; }
    const EvalValue &value() const { return m_value; }
    EvalFlatClass emitFlat(EvalFlatCode &c) const override
    {
        const int64_t i = m_value.rawInt();
        if (m_value.kind() == EvalKind::Double)
            c.constant(m_value.rawDouble(), EvalFlatCode::Real);
        else if (m_value.kind() == EvalKind::Int64 && i > -(1LL << 53) && i < (1LL << 53))
            c.constant(double(i), EvalFlatCode::Int64);
        else if (m_value.kind() == EvalKind::Integer && i > -(1LL << 53) && i < (1LL << 53))
            c.constant(double(i), EvalFlatCode::Int32);
        else
            return FlatNone;
        return FlatNum;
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
    EvalFlatClass emitFlat(EvalFlatCode &c) const override
    {
        if (!m_var)
            return FlatNone;
        c.variable(m_var);
        return FlatNum;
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
    EvalFlatClass emitFlat(EvalFlatCode &c) const override
    {
        const EvalFlatClass cls = m_child->emitFlat(c);
        if (cls != (m_op == Neg ? FlatNum : FlatBool))
            return FlatNone;
        c.unary(m_op == Neg ? EvalFlatCode::Neg : EvalFlatCode::Not);
        return cls;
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
    EvalFlatClass emitFlat(EvalFlatCode &c) const override { return emitBinary(c, op, m_l->emitFlat(c), *m_r); }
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
    EvalFlatClass emitFlat(EvalFlatCode &c) const override
    {
        EvalFlatClass cls = m_first->emitFlat(c);
        for (const Step &s : m_steps)
            cls = emitBinary(c, s.op, cls, *s.operand);
        return cls;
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
    // cond, jump to the second branch when false, the first, jump past
    // the second, the second. Both branches must give the same class.
    EvalFlatClass emitFlat(EvalFlatCode &c) const override
    {
        if (failStage != 3 || !first || !second || cond->emitFlat(c) != FlatBool)
            return FlatNone;
        const size_t toSecond = c.jump(EvalFlatCode::JumpIfFalse);
        const EvalFlatClass a = first->emitFlat(c);
        if (a == FlatNone)
            return FlatNone;
        const size_t toEnd = c.jump(EvalFlatCode::Jump);
        c.land(toSecond);
        c.grow(-1);  // the second branch starts where the first did
        if (second->emitFlat(c) != a)
            return FlatNone;
        c.land(toEnd);
        return a;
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
    prog->flat = dynamic_cast<FlatNode *>(prog->root.get()) != nullptr;
    return prog;
}

bool evalflat(const EvalProgram &program, tkelvocustomevaluator *ev, EvalValue &out)
{
    return static_cast<const FlatNode *>(program.root.get())->evalFast(ev, out);
}

}  // namespace rules
