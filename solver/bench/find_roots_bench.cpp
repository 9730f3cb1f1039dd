// SPDX-License-Identifier: MIT
// How long one Solve takes, beside the plain double formula a naive solver would use, and
// how long the longest texts a field holds take to read and to solve.
#include "solver/exact_decimal.h"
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

// The longest texts a field holds are 32767 characters.
const std::string kLongFraction = "0," + std::string(32765, '7');
const std::string kLongInteger = std::string(308, '9') + "," + std::string(32458, '3');

const Coefficients& inputs(int index) {
    static const Coefficients table[] = {
        {"1", "-3", "2"},                                         // textbook
        {"1", "1,4", "0,49"},                                     // decimal double root
        {"5", "408.48", "79.87"},                                 // decimal
        {"1", "-1", "-1"},                                        // irrational
        {"1e-300", "1e300", "1"},                                 // extreme exponents
        {kLongFraction, "-3", "0," + std::string(32765, '1')},    // longest texts
        {std::string(308, '9'), std::string(308, '8'), "1e-300"}, // long and huge
        {kLongInteger, kLongInteger, "1e-300"},                   // longest huge texts
        {"4,9406564584124655e-324", kLongFraction, "-1,7e308"},   // longest beside the limits
    };
    return table[index];
}

const char* const kNames[] = {"textbook",      "decimal_double_root", "decimal",
                              "irrational",    "extreme_exponents",   "longest_texts",
                              "long_and_huge", "longest_huge_texts",  "longest_beside_limits"};
constexpr int kLastInput = 8;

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

// Reading one field's text alone: the longest texts a field holds.
void read(benchmark::State& state) {
    static const std::string texts[] = {"0," + std::string(32765, '3'), std::string(32767, ' '),
                                        std::string(32767, '7')};
    static const char* const names[] = {"longest_fraction", "longest_blanks",
                                        "longest_integer_overflow"};
    const std::string& text = texts[state.range(0)];
    state.SetLabel(names[state.range(0)]);
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(velmorix::valueOfText(text));
        } catch (const velmorix::CoefficientOverflow&) {
        }
    }
}

BENCHMARK(exact)->DenseRange(0, kLastInput)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainDouble)->DenseRange(0, kLastInput)->Unit(benchmark::kMicrosecond);
BENCHMARK(read)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
