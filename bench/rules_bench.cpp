// The same arithmetic rule evaluated by the expression evaluator (compiled
// once, evaluated many times with changing variables) and by muparser.
// Run by hand: build/bench/rules_bench; the last line prints the ratio.
#include "reporting/rules/kelvoevaluator.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// A price rule: quantity times price, less a discount, plus tax.
const char *const kRule = "(qty * price - qty * price * disc / 100) * (1 + tax / 100) - 2.5";

// The rule on our evaluator, its variables declared once.
struct OurRule {
    rules::tkelvoevaluator ev;
    rules::tidenvariable *qty;
    OurRule()
    {
        qty = ev.addvariable("qty", rules::EvalValue::real(0));
        ev.addvariable("price", rules::EvalValue::real(12.5));
        ev.addvariable("disc", rules::EvalValue::real(10));
        ev.addvariable("tax", rules::EvalValue::real(11));
        ev.setexpression(kRule);
    }
    // Variables set through the identifier that addvariable returned.
    double run(double q)
    {
        qty->setvalue(rules::EvalValue::real(q));
        ev.evaluate();
        return ev.evalresult().rawDouble();
    }
    // Variables set by name, as most business-rule holders do.
    double runByName(const QString &name, double q)
    {
        ev.setvariable(name, rules::EvalValue::real(q));
        ev.evaluate();
        return ev.evalresult().rawDouble();
    }
};

struct MuRule {
    double qty = 0, price = 12.5, disc = 10, tax = 11;
    mu::Parser p;
    MuRule()
    {
        p.DefineVar("qty", &qty);
        p.DefineVar("price", &price);
        p.DefineVar("disc", &disc);
        p.DefineVar("tax", &tax);
        p.SetExpr(kRule);
    }
    double run(double q)
    {
        qty = q;
        return p.Eval();
    }
};

void BM_Evaluator(benchmark::State &state)
{
    OurRule rule;
    double q = 0, sum = 0;
    for (auto _ : state)
        sum += rule.run(q++);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Evaluator);

void BM_EvaluatorSetVariable(benchmark::State &state)
{
    OurRule rule;
    const QString name = QStringLiteral("qty");
    double q = 0, sum = 0;
    for (auto _ : state)
        sum += rule.runByName(name, q++);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EvaluatorSetVariable);

void BM_MuParser(benchmark::State &state)
{
    MuRule rule;
    double q = 0, sum = 0;
    for (auto _ : state)
        sum += rule.run(q++);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_MuParser);

template<typename F>
double nsPerCall(F &&f, int n)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        f(i);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / n;
}

void printRatio()
{
    OurRule ours;
    MuRule theirs;
    double a = 0, b = 0;
    // Alternating rounds, the best of each, so that a busy machine does not
    // favour either side.
    const int n = 400000;
    double ourNs = 1e30, theirNs = 1e30;
    for (int round = 0; round < 5; ++round) {
        ourNs = std::min(ourNs, nsPerCall([&](int i) { a += ours.run(i); }, n));
        theirNs = std::min(theirNs, nsPerCall([&](int i) { b += theirs.run(i); }, n));
    }
    std::printf("evaluator %.1f ns, muparser %.1f ns per evaluation; evaluator/muparser time ratio %.2f (results %s)\n",
                ourNs, theirNs, ourNs / theirNs, a == b ? "equal" : "DIFFER");
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatio();
    return 0;
}
