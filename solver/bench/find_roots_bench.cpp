// SPDX-License-Identifier: MIT
// How long one Solve takes, beside the plain double formula a naive solver would use.
#include "solver/root_finder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Coefficients {
    std::string a, b, c;
};

const Coefficients& inputs(int index) {
    static const Coefficients table[] = {
        {"1", "-3", "2"},         // textbook
        {"1", "1,4", "0,49"},     // decimal double root
        {"5", "408.48", "79.87"}, // decimal
        {"1", "-1", "-1"},        // irrational
        {"1e-300", "1e300", "1"}, // extreme exponents
        {"0," + std::string(32765, '7'), "-3", "0," + std::string(32765, '1')}, // longest texts
        {std::string(308, '9'), std::string(308, '8'), "1e-300"},               // long and huge
    };
    return table[index];
}

const char* const kNames[] = {"textbook",     "decimal_double_root", "decimal",
                              "irrational",   "extreme_exponents",   "longest_texts",
                              "long_and_huge"};

void exact(benchmark::State& state) {
    const Coefficients& in = inputs(static_cast<int>(state.range(0)));
    state.SetLabel(kNames[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(velmorix::findRoots(in.a, in.b, in.c));
}

// The textbook formula in doubles, formatted to 15 digits: the cost of a solver that is
// fast and often wrong.
void plainDouble(benchmark::State& state) {
    const Coefficients& in = inputs(static_cast<int>(state.range(0)));
    state.SetLabel(kNames[state.range(0)]);
    for (auto _ : state) {
        const double a = std::strtod(in.a.c_str(), nullptr);
        const double b = std::strtod(in.b.c_str(), nullptr);
        const double c = std::strtod(in.c.c_str(), nullptr);
        const double d = b * b - a * 4 * c;
        char x1[32] = "", x2[32] = "";
        if (d >= 0) {
            const double r = std::sqrt(d);
            std::snprintf(x1, sizeof x1, "%.15g", (-b + r) / (a + a));
            std::snprintf(x2, sizeof x2, "%.15g", (-b - r) / (a + a));
        }
        benchmark::DoNotOptimize(x1);
        benchmark::DoNotOptimize(x2);
    }
}

BENCHMARK(exact)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainDouble)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
