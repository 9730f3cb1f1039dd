// SPDX-License-Identifier: MIT
#include "exact_check.h"
#include "solver/root_finder.h"

#include <gtest/gtest.h>

#include <random>

namespace velmorix {
namespace {

using test::isRoundedRoot;
using test::rationalOf;

// Checks findRoots in two ways. A table of equations fixes the exact texts, kind and radicand that
// one call has to return. The later tests work from the coefficients alone: they compute the
// discriminant as a rational, derive the expected kind from it and let isRoundedRoot judge each
// shown root, so they need no expected texts and can run on random equations. Coefficients beyond
// the double range are tested apart, since findRoots throws for them.
struct Equation {
    const char* name;
    std::string a, b, c;
    RootKind kind;
    std::optional<std::string> x1, x2;
    std::optional<double> radicand = std::nullopt;
};

void PrintTo(const Equation& row, std::ostream* os) {
    *os << row.name;
}

class Solve : public ::testing::TestWithParam<Equation> {};

TEST_P(Solve, WritesWhatTheEquationCallsFor) {
    const Equation& e = GetParam();
    const FieldUpdate u = findRoots(e.a, e.b, e.c);
    EXPECT_EQ(u.kind, e.kind);
    if (e.kind == RootKind::NeedCoefficients) {
        EXPECT_EQ(u.a, std::string(kPromptA));
        EXPECT_EQ(u.b, std::string(kPromptB));
    } else {
        EXPECT_FALSE(u.a || u.b) << "only the prompts write into a and b";
    }
    // An empty optional in the row demands that the field stays unwritten; it does not mean that
    // the text is ignored.
    EXPECT_EQ(u.x1, e.x1);
    EXPECT_EQ(u.x2, e.x2);
    // Rows without a radicand leave its value open; whether there is one at all is still checked
    // below against the kind.
    if (e.radicand) {
        EXPECT_EQ(u.radicand, e.radicand);
    }
    EXPECT_EQ(u.radicand.has_value(),
              e.kind == RootKind::NoRealRoots || e.kind == RootKind::TwoRoots);
}

// The rows need std::string here, as a string_view does not convert implicitly to
// std::optional<std::string>. In a linear row the root stands in x1 and this text in x2.
const std::string one(kOneRoot), none(kNoRoots);

// x1 takes the plus sign of the formula, not the larger root: -x² + 4 gives 4 / -2 = -2 first. The
// rows with radicand 0.0 need exact decimals, as in 1.4² - 4 · 0.49 = 1.96 - 1.96, since 1.4 and
// 0.49 have no exact double. A radicand of 1e400 rounds to infinity while the roots are still
// shown in full. In the tie row b/1 = 0.1234567890123455 has 16 digits, and the final 5 rounds the
// 15th digit up to 6. Trailing zeros are dropped, so √2 shows 14 digits.
INSTANTIATE_TEST_SUITE_P(
    Equations, Solve,
    ::testing::Values(
        Equation{"AllFieldsEmpty", "", "", "", RootKind::NeedCoefficients, {}, {}},
        Equation{"PromptsStillStanding",
                 "Введите а",
                 "Введите b",
                 "",
                 RootKind::NeedCoefficients,
                 {},
                 {}},
        Equation{"ZeroZeroAndWordsInC", "0", "0", "abc", RootKind::NeedCoefficients, {}, {}},
        Equation{
            "ZeroZeroLeavesHugeCUnread", "0", "0", "1e400", RootKind::NeedCoefficients, {}, {}},
        Equation{"Linear_2x_plus_4_with_a_empty", "", "2", "4", RootKind::Linear, "-2", one},
        Equation{"Linear_5x_eq_0_is_zero_not_minus_zero", "0", "5", "0", RootKind::Linear, "0",
                 one},
        Equation{"Linear_3x_minus_1", "0", "3", "-1", RootKind::Linear, "0,333333333333333", one},
        Equation{"Linear_0_1x_plus_0_3", "0", "0,1", "0,3", RootKind::Linear, "-3", one},
        Equation{"x2_minus_3x_plus_2", "1", "-3", "2", RootKind::TwoRoots, "2", "1", 1.0},
        Equation{"minus_x2_plus_4_x1_takes_plus_root", "-1", "0", "4", RootKind::TwoRoots, "-2",
                 "2", 16.0},
        Equation{"x_plus_1_squared", "1", "2", "1", RootKind::TwoRoots, "-1", "-1", 0.0},
        Equation{"x2_plus_1_has_no_real_roots", "1", "0", "1", RootKind::NoRealRoots, none, none,
                 -4.0},
        Equation{"digit_then_letters_counts_as_3", "3abc", "0", "-27", RootKind::TwoRoots, "3",
                 "-3"},
        Equation{"x_plus_0_7_squared", "1", "1.4", "0.49", RootKind::TwoRoots, "-0,7", "-0,7", 0.0},
        Equation{"x_minus_0_35_squared", "1", "-0.7", "0.1225", RootKind::TwoRoots, "0,35", "0,35",
                 0.0},
        Equation{"two_times_x_plus_49_9_squared", "2", "199.6", "4980.02", RootKind::TwoRoots,
                 "-49,9", "-49,9", 0.0},
        Equation{"x_plus_0_1_squared", "1", "0.2", "0.01", RootKind::TwoRoots, "-0,1", "-0,1", 0.0},
        Equation{"5x2_plus_408_48x_plus_79_87", "5", "408.48", "79.87", RootKind::TwoRoots,
                 "-0,196", "-81,5"},
        Equation{"x2_plus_1e9x_plus_1", "1", "1e9", "1", RootKind::TwoRoots, "-1E-09",
                 "-1000000000"},
        Equation{"x2_plus_1e200x_plus_1_beyond_double_radicand", "1", "1e200", "1",
                 RootKind::TwoRoots, "-1E-200", "-1E+200", HUGE_VAL},
        Equation{"roots_beyond_the_doubles", "1e-300", "1e300", "1", RootKind::TwoRoots, "-1E-300",
                 "-1E+600"},
        Equation{"x2_minus_2", "1", "0", "-2", RootKind::TwoRoots, "1,4142135623731",
                 "-1,4142135623731", 8.0},
        Equation{"golden_ratio", "1", "-1", "-1", RootKind::TwoRoots, "1,61803398874989",
                 "-0,618033988749895"},
        Equation{"decimal_commas_1_5_x_minus_1_squared", "1,5", "-3", "1,5", RootKind::TwoRoots,
                 "1", "1"},
        Equation{"grouped_million_x2_minus_1", "1 000 000", "0", "-1", RootKind::TwoRoots, "0,001",
                 "-0,001"},
        Equation{"c_below_the_doubles_counts_as_zero", "1", "0", "-1e-600", RootKind::TwoRoots, "0",
                 "0"},
        Equation{"minus_then_no_break_space", "1", "-\u00A05", "6", RootKind::TwoRoots, "3", "2",
                 1.0},
        Equation{"en_dash_as_minus", "1", "\u20133", "2", RootKind::TwoRoots, "2", "1", 1.0},
        Equation{"cyrillic_exponent", "1", "0", "-1\u041512", RootKind::TwoRoots, "1000000",
                 "-1000000"},
        Equation{"thin_space_groups_x2_minus_1", "1\u2009000\u2009000", "0", "-1",
                 RootKind::TwoRoots, "0,001", "-0,001"},
        Equation{"largest_double_root_shown_rounded_up", "1", "-1,7976931348623157e308", "0",
                 RootKind::TwoRoots, "1,79769313486232E+308", "0", HUGE_VAL},
        Equation{"tie_rounds_away_from_zero", "-1", "0.1234567890123455", "0", RootKind::TwoRoots,
                 "0", "0,123456789012346"}),
    [](const auto& info) { return std::string(info.param.name); });

// One coefficient out of range is enough, whichever it is. With a empty and b = 2 the equation is
// linear and c is still read, unlike the 0, 0, 1e400 row above, where c is never looked at. The
// last case fails because rounding to 15 digits lifted the largest double above itself.
TEST(SolveOverflow, CoefficientBeyondTheDoublesRaisesOverflow) {
    for (const auto& [a, b, c] : {std::array<std::string, 3>{"1e400", "1", "1"},
                                  std::array<std::string, 3>{"1", "-1e309", "1"},
                                  std::array<std::string, 3>{"1", "1", "1e400"},
                                  std::array<std::string, 3>{"", "2", "1e400"},
                                  // the largest root shown, typed back
                                  std::array<std::string, 3>{"1", "1,79769313486232E+308", "1"}}) {
        EXPECT_THROW(findRoots(a, b, c), CoefficientOverflow) << a << ", " << b << ", " << c;
    }
}

// Each shown root is checked against the polynomial in exact rational arithmetic.
void expectRoundedRoots(const std::string& a, const std::string& b, const std::string& c) {
    SCOPED_TRACE(a + " x² + " + b + " x + " + c);
    // These come from the test's own parser, so the texts passed in must keep to its plain form: a
    // point, no blanks and an ASCII exponent.
    const mpq_class qa = rationalOf(a), qb = rationalOf(b), qc = rationalOf(c);
    const FieldUpdate u = findRoots(a, b, c);
    if (qa == 0) {
        // ASSERT leaves this helper at once, so x1 is not read as a root when the kind is wrong.
        // With a = 0 the caller has to pass a nonzero b, or there is no linear equation to check.
        ASSERT_EQ(u.kind, RootKind::Linear);
        EXPECT_TRUE(isRoundedRoot(qa, qb, qc, 1, *u.x1));
        return;
    }
    const mpq_class d = qb * qb - 4 * qa * qc;
    // d = 0 counts as TwoRoots; both texts are then checked against the same double root.
    ASSERT_EQ(u.kind, d < 0 ? RootKind::NoRealRoots : RootKind::TwoRoots);
    if (d >= 0) {
        EXPECT_TRUE(isRoundedRoot(qa, qb, qc, +1, *u.x1));
        EXPECT_TRUE(isRoundedRoot(qa, qb, qc, -1, *u.x2));
    }
}

// Near-equal roots, cancellation and extreme scales. In the fourth equation the roots are about 1
// ± 3.16e-15, so 15 digits show 1 and 0,999999999999997. In the seventh, b² is 1e-400, far below
// what a double can hold.
TEST(RootsAgainstThePolynomial, HardEquations) {
    expectRoundedRoots("1", "1.4", "0.49");
    expectRoundedRoots("5", "408.48", "79.87");
    expectRoundedRoots("1", "-2.0000000000000002", "1.0000000000000002"); // roots 1 and 1+2e-16
    expectRoundedRoots("1", "-2", "0.99999999999999999999999999999");     // roots 1 ± 1e-14.5
    expectRoundedRoots("1e-300", "1e300", "1");
    expectRoundedRoots("1", "1e9", "1");
    expectRoundedRoots("3", "-1e-200", "-7e-301");
    expectRoundedRoots("-7.77", "0.000123", "1e100");
    expectRoundedRoots("0", "3", "-1");
    expectRoundedRoots("0", "-7e-300", "2e300");
}

// Up to 17 random digits with an exponent, such as "-00420e-7". Leading zeros are allowed, and the
// digits may all be zero.
std::string randomDecimal(std::mt19937_64& rng, int maxExponent) {
    std::uniform_int_distribution<int> digitCount(1, 17), digit(0, 9),
        exponent(-maxExponent, maxExponent);
    std::string text = rng() % 2 ? "-" : "";
    const int n = digitCount(rng);
    for (int i = 0; i < n; ++i)
        text += static_cast<char>('0' + digit(rng));
    return text + "e" + std::to_string(exponent(rng));
}

// The longest texts a field holds (32767 characters); how long they take is measured by
// find_roots_bench.
TEST(RootsAgainstThePolynomial, LongestFieldTexts) {
    const std::string longFraction = "0." + std::string(32765, '7');
    // 308 nines, the point and 32458 threes fill the 32767 characters and stay just under 1e308,
    // so the coefficient does not overflow.
    const std::string longInteger = std::string(308, '9') + "." + std::string(32458, '3');
    expectRoundedRoots(longFraction, "-3", "0." + std::string(32765, '1'));
    expectRoundedRoots(longInteger, longInteger, "1e-300");
    expectRoundedRoots("4.9406564584124655e-324", longFraction, "-1.7e308");
}

TEST(RootsAgainstThePolynomial, RandomDecimalCoefficients) {
    // The fixed seed repeats the same equations with one toolchain. The standard leaves the
    // distributions' algorithm and the order in which the arguments below are evaluated open, so
    // another toolchain may draw others.
    std::mt19937_64 rng(20261217);
    for (int i = 0; i < 3000; ++i) {
        // Seventeen digits with exponent 290 stay below 1e307, so no coefficient overflows. Each
        // multiple of 50 is also a multiple of 10, so the linear equations use the wide range.
        const int range = i % 10 == 0 ? 290 : 12;
        const std::string a = i % 50 == 0 ? "0" : randomDecimal(rng, range);
        expectRoundedRoots(a, randomDecimal(rng, range), randomDecimal(rng, range));
    }
}

TEST(RootsAgainstThePolynomial, RandomEquationsWithDecimalRoots) {
    // a(x − r)(x − s) with short decimal roots: exact roots, often exactly on a rounding tie.
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<long long> mantissa(-99999999999999999, 99999999999999999);
    std::uniform_int_distribution<int> exponent(-20, 5);
    for (int i = 0; i < 2000; ++i) {
        const mpq_class a = rationalOf(std::to_string(mantissa(rng) / 1000000000000 + 1));
        const mpq_class r =
            rationalOf(std::to_string(mantissa(rng)) + "e" + std::to_string(exponent(rng)));
        // Every fourth equation gets a double root, which makes the discriminant exactly 0.
        const mpq_class s =
            i % 4 == 0 ? r : rationalOf(std::to_string(mantissa(rng) / 100) + "e-15");
        // Multiplies by ten until the denominator is gone: 1/40 goes to 1/4, 5/2 and 25 in three
        // steps and is written "25e-3". A denominator with a prime factor other than 2 or 5 would
        // loop forever, so q may only be built from decimals by sums and products.
        auto decimal = [](mpq_class q) { // q has a power of ten as denominator
            long places = 0;
            while (q.get_den() != 1) {
                q *= 10;
                ++places;
            }
            return q.get_num().get_str() + "e-" + std::to_string(places);
        };
        // Expanding a(x - r)(x - s) gives b = -a(r + s) and c = a·r·s, all exact.
        expectRoundedRoots(decimal(a), decimal(-a * (r + s)), decimal(a * r * s));
    }
}

} // namespace
} // namespace velmorix
