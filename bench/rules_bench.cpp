// Rule shapes evaluated by the expression evaluator (compiled once,
// evaluated many times with changing variables) and by muparser.
// Run by hand: build/bench/rules_bench; the last lines print, per shape, the
// evaluator/muparser ratio of wall and CPU time, measured in interleaved
// slices so that a busy machine weighs on both sides alike; --shape=NAME
// prints that shape's line alone.
#include "reporting/rules/kelvoevaluator.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// A rule shape: our text, muparser's text, and how the variable is set.
struct Shape {
    const char *name;
    const char *ours;
    const char *theirs;
    bool integerqty;  // qty is an integer variable (document quantities)
    bool byname;      // qty set by name, as the document lines do
};

const Shape kShapes[] = {
    {"arith", "(v.qty * v.price - v.qty * v.price * v.disc / 100) * (1 + v.tax / 100) - 2.5",
     "(qty * price - qty * price * disc / 100) * (1 + tax / 100) - 2.5", false, false},
    {"arith-by-name", "(v.qty * v.price - v.qty * v.price * v.disc / 100) * (1 + v.tax / 100) - 2.5",
     "(qty * price - qty * price * disc / 100) * (1 + tax / 100) - 2.5", false, true},
    {"integer", "v.qty * 3 + v.qty * v.qty - 7", "qty * 3 + qty * qty - 7", true, true},
    {"integer-price", "v.qty * v.price + 1", "qty * price + 1", true, true},
    {"compare", "v.qty >= 100", "qty >= 100", true, true},
    {"iif", "iif(v.qty > 10, v.price * 0.9, v.price)", "qty > 10 ? price * 0.9 : price", false, true},
    {"iif-integer", "iif(v.qty > 10, v.qty * v.price * 0.9, v.qty * v.price)",
     "qty > 10 ? qty * price * 0.9 : qty * price", true, true},
};

// The rule on our evaluator, its variables declared once.
struct OurRule {
    rules::tkelvoevaluator ev;
    rules::tidenvariable *qty;
    const QString qtyname = QStringLiteral("qty");
    const Shape &shape;
    explicit OurRule(const Shape &s) : shape(s)
    {
        qty = ev.addvariable("qty", rules::EvalValue::real(0));
        ev.addvariable("price", rules::EvalValue::real(12.5));
        ev.addvariable("disc", rules::EvalValue::real(10));
        ev.addvariable("tax", rules::EvalValue::real(11));
        ev.setexpression(QString::fromLatin1(s.ours));
    }
    double run(int i)
    {
        const rules::EvalValue v =
            shape.integerqty ? rules::EvalValue::integer(i % 1000) : rules::EvalValue::real(double(i % 1000));
        if (shape.byname)
            ev.setvariable(qtyname, v);
        else
            qty->setvalue(v);
        ev.evaluate();
        const rules::EvalValue &r = ev.evalresult();
        if (r.isBoolean())
            return r.rawBool() ? 1 : 0;
        return r.toDouble();
    }
};

struct MuRule {
    double qty = 0, price = 12.5, disc = 10, tax = 11;
    mu::Parser p;
    explicit MuRule(const Shape &s)
    {
        p.DefineVar("qty", &qty);
        p.DefineVar("price", &price);
        p.DefineVar("disc", &disc);
        p.DefineVar("tax", &tax);
        p.SetExpr(s.theirs);
    }
    double run(int i)
    {
        qty = double(i % 1000);
        return p.Eval();
    }
};

void BM_Evaluator(benchmark::State &state)
{
    OurRule rule(kShapes[state.range(0)]);
    int i = 0;
    double sum = 0;
    for (auto _ : state)
        sum += rule.run(i++);
    benchmark::DoNotOptimize(sum);
    state.SetLabel(kShapes[state.range(0)].name);
}
BENCHMARK(BM_Evaluator)->DenseRange(0, int(std::size(kShapes)) - 1);

void BM_MuParser(benchmark::State &state)
{
    MuRule rule(kShapes[state.range(0)]);
    int i = 0;
    double sum = 0;
    for (auto _ : state)
        sum += rule.run(i++);
    benchmark::DoNotOptimize(sum);
    state.SetLabel(kShapes[state.range(0)].name);
}
BENCHMARK(BM_MuParser)->DenseRange(0, int(std::size(kShapes)) - 1);

double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

double wallNow()
{
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Slices of n calls, the two sides alternating slice by slice; every result
// is kept and compared afterwards. Returns the summed wall and CPU times.
void printRatio(const Shape &s)
{
    OurRule ours(s);
    MuRule theirs(s);
    const int slice = 2000, slices = 200;
    std::vector<double> a(slice), b(slice);
    double ourWall = 0, ourCpu = 0, theirWall = 0, theirCpu = 0;
    long mismatches = 0;
    for (int k = 0; k < slices; ++k) {
        const int base = k * slice;
        // Which side goes first alternates too.
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (k % 2 == 0);
            const double w0 = wallNow(), c0 = cpuNow();
            if (oursNow)
                for (int i = 0; i < slice; ++i)
                    a[size_t(i)] = ours.run(base + i);
            else
                for (int i = 0; i < slice; ++i)
                    b[size_t(i)] = theirs.run(base + i);
            const double w = wallNow() - w0, c = cpuNow() - c0;
            (oursNow ? ourWall : theirWall) += w;
            (oursNow ? ourCpu : theirCpu) += c;
        }
        for (int i = 0; i < slice; ++i)
            if (!(std::fabs(a[size_t(i)] - b[size_t(i)]) <= 1e-9 * std::max(1.0, std::fabs(b[size_t(i)]))))
                ++mismatches;
    }
    const double n = double(slice) * slices;
    std::printf("%-14s evaluator %6.1f ns (cpu %6.1f), muparser %6.1f ns (cpu %6.1f); ratio wall %.2f cpu %.2f; "
                "results %s\n",
                s.name, ourWall / n, ourCpu / n, theirWall / n, theirCpu / n, ourWall / theirWall, ourCpu / theirCpu,
                mismatches ? "DIFFER" : "equal");
    if (mismatches)
        std::printf("%-14s %ld of %.0f results differ\n", s.name, mismatches, n);
}

}  // namespace

int main(int argc, char **argv)
{
    // --shape=NAME prints the ratio of that shape only (to profile one)
    const char *only = nullptr;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--shape=", 8) == 0) {
            only = argv[i] + 8;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const Shape &s : kShapes)
        if (!only || std::strcmp(only, s.name) == 0)
            printRatio(s);
    return 0;
}
