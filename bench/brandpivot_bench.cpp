// The per-customer pivot of the brand performance: 10,000 customers by 50
// products (one row per pair, as the sales statement returns them) put into
// the grid's cells, beside filling the same cells from a map of the pairs.
// Needs no server: build/bench/brandpivot_bench. The last line prints the
// pivot/map ratio of the wall time (aim: below 2), the two sides measured
// alternately; their cells are compared.
#include "reports/engine/brandperformance.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int kCustomers = 10000;
constexpr int kProducts = 50;

struct Data {
    QStringList customers, products;
    std::vector<reports::tpivotrow> rows;
};

const Data &data()
{
    static const Data d = [] {
        Data d;
        for (int c = 0; c < kCustomers; ++c)
            d.customers << QStringLiteral("C%1").arg(c, 6, 10, QLatin1Char('0'));
        for (int p = 0; p < kProducts; ++p)
            d.products << QStringLiteral("P%1").arg(p, 4, 10, QLatin1Char('0'));
        d.rows.reserve(size_t(kCustomers) * kProducts);
        // The statement's order: by customer, then product.
        for (int c = 0; c < kCustomers; ++c)
            for (int p = 0; p < kProducts; ++p)
                d.rows.push_back({d.customers[c], d.products[p], double((c + p) % 7)});
        return d;
    }();
    return d;
}

std::vector<double> pivot()
{
    const Data &d = data();
    return reports::pivotcells(d.customers, d.products, d.rows).cells;
}

// The same cells through a map keyed by the pair, then laid out in the
// customers' and products' order.
std::vector<double> mapfill()
{
    const Data &d = data();
    std::map<std::pair<QString, QString>, double> sums;
    for (const reports::tpivotrow &r : d.rows)
        sums[{r.customerid, r.productid}] += r.total;
    std::vector<double> cells(size_t(kCustomers) * kProducts, 0.0);
    for (int c = 0; c < kCustomers; ++c)
        for (int p = 0; p < kProducts; ++p) {
            const auto it = sums.find({d.customers[c], d.products[p]});
            if (it != sums.end())
                cells[size_t(c) * kProducts + size_t(p)] = it->second;
        }
    return cells;
}

void BM_Pivot(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pivot());
}
BENCHMARK(BM_Pivot)->Unit(benchmark::kMillisecond);

void BM_MapFill(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(mapfill());
}
BENCHMARK(BM_MapFill)->Unit(benchmark::kMillisecond);

double seconds(std::vector<double> (*f)(), std::vector<double> &out)
{
    const auto t0 = std::chrono::steady_clock::now();
    out = f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    double pivottime = 0, maptime = 0;
    std::vector<double> a, b;
    for (int i = 0; i < 6; ++i) {
        if (i % 2) {
            pivottime += seconds(pivot, a);
            maptime += seconds(mapfill, b);
        } else {
            maptime += seconds(mapfill, b);
            pivottime += seconds(pivot, a);
        }
    }
    if (a != b) {
        std::fprintf(stderr, "the pivot's cells differ from the map's\n");
        return 1;
    }
    std::printf("pivot/map wall time: %.2f\n", pivottime / maptime);
    benchmark::Shutdown();
    return 0;
}
