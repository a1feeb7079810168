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

// Variables set through the identifier addvariable returned.
void BM_Evaluator(benchmark::State &state)
{
    rules::tkelvoevaluator ev;
    rules::tidenvariable *qty = ev.addvariable("qty", rules::EvalValue::real(0));
    ev.addvariable("price", rules::EvalValue::real(12.5));
    ev.addvariable("disc", rules::EvalValue::real(10));
    ev.addvariable("tax", rules::EvalValue::real(11));
    ev.setexpression(kRule);
    double q = 0, sum = 0;
    for (auto _ : state) {
        qty->setvalue(rules::EvalValue::real(q));
        ev.evaluate();
        sum += ev.evalresult().rawDouble();
        q += 1;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Evaluator);

// Variables set by name, as the business-rule holders do.
void BM_EvaluatorSetVariable(benchmark::State &state)
{
    rules::tkelvoevaluator ev;
    ev.addvariable("qty", rules::EvalValue::real(0));
    ev.addvariable("price", rules::EvalValue::real(12.5));
    ev.addvariable("disc", rules::EvalValue::real(10));
    ev.addvariable("tax", rules::EvalValue::real(11));
    ev.setexpression(kRule);
    double q = 0, sum = 0;
    for (auto _ : state) {
        ev.setvariable("qty", rules::EvalValue::real(q));
        ev.evaluate();
        sum += ev.evalresult().rawDouble();
        q += 1;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EvaluatorSetVariable);

void BM_MuParser(benchmark::State &state)
{
    double qty = 0, price = 12.5, disc = 10, tax = 11;
    mu::Parser p;
    p.DefineVar("qty", &qty);
    p.DefineVar("price", &price);
    p.DefineVar("disc", &disc);
    p.DefineVar("tax", &tax);
    p.SetExpr(kRule);
    double sum = 0;
    for (auto _ : state) {
        sum += p.Eval();
        qty += 1;
    }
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
    rules::tkelvoevaluator ev;
    rules::tidenvariable *var = ev.addvariable("qty", rules::EvalValue::real(0));
    ev.addvariable("price", rules::EvalValue::real(12.5));
    ev.addvariable("disc", rules::EvalValue::real(10));
    ev.addvariable("tax", rules::EvalValue::real(11));
    ev.setexpression(kRule);
    double qty = 0, price = 12.5, disc = 10, tax = 11, a = 0, b = 0;
    mu::Parser p;
    p.DefineVar("qty", &qty);
    p.DefineVar("price", &price);
    p.DefineVar("disc", &disc);
    p.DefineVar("tax", &tax);
    p.SetExpr(kRule);
    // Alternating rounds, the best of each, so that a busy machine does not
    // favour either side.
    const int n = 400000;
    double ours = 1e30, theirs = 1e30;
    for (int round = 0; round < 5; ++round) {
        ours = std::min(ours, nsPerCall([&](int i) {
            var->setvalue(rules::EvalValue::real(i));
            ev.evaluate();
            a += ev.evalresult().rawDouble();
        }, n));
        theirs = std::min(theirs, nsPerCall([&](int i) {
            qty = i;
            b += p.Eval();
        }, n));
    }
    std::printf("evaluator %.1f ns, muparser %.1f ns per evaluation; evaluator/muparser time ratio %.2f (results %s)\n",
                ours, theirs, ours / theirs, a == b ? "equal" : "DIFFER");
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
