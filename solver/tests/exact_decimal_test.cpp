// SPDX-License-Identifier: MIT
#include "exact_check.h"
#include "solver/coefficient_overflow.h"
#include "solver/exact_decimal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace velmorix {
namespace {

using test::rationalOf;

// Checks how a field's text becomes an exact decimal and how that decimal becomes a double. Each
// text goes through valueOfText, and the mantissa and power of ten it returns are turned into a
// GMP rational, to be compared with what rationalOf reads from a plain spelling of the same
// number. The comparison is exact, so a value that had passed through a double on the way would
// fail. The nearestDouble tests then check rounding, signs and both ends of the double range.
mpq_class exactValue(const ExactDecimal& d) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(d.exponent)));
    mpq_class q = d.exponent < 0 ? mpq_class(d.mantissa, p) : mpq_class(d.mantissa * p);
    // GMP compares rationals correctly only in lowest terms, and mpq_class(d.mantissa, p) is not
    // reduced by itself: "25E-3" may arrive as 25/1000 and has to become 1/40.
    q.canonicalize();
    return q;
}

struct TextCase {
    const char* name;
    std::string text;
    std::string value; // plain decimal the text stands for
};

// googletest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// TextCase. A failing case is then reported by its name.
void PrintTo(const TextCase& row, std::ostream* os) {
    *os << row.name;
}

class ValueOfText : public ::testing::TestWithParam<TextCase> {};

// No tolerance is allowed: "1.4" has to be 7/5 itself, which no double equals.
TEST_P(ValueOfText, ReadsTheLeadingNumberExactly) {
    const TextCase& c = GetParam();
    EXPECT_EQ(exactValue(valueOfText(c.text)), rationalOf(c.value)) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ValueOfText,
    ::testing::Values(
        TextCase{"Empty", "", "0"}, TextCase{"Integer", "42", "42"},
        TextCase{"FourteenTenthsNotTheNearestDouble", "1.4", "1.4"},
        TextCase{"DecimalComma", "1,5", "1.5"},
        TextCase{"NegativeWithMinusSign", "\u22122,25", "-2.25"},
        TextCase{"HyphenMinus", "-3", "-3"}, TextCase{"PlusSign", "+7", "7"},
        TextCase{"LeadingBlanks", " \t\u00A04", "4"},
        TextCase{"GroupedThousands", "1 000 000", "1000000"},
        TextCase{"GroupedWithNoBreakSpace", "12\u00A0345,5", "12345.5"},
        TextCase{"BlanksAfterTheNumberEndIt", "12 ", "12"},
        TextCase{"BlanksAfterSeparatorEndIt", "0,5 5", "0.5"},
        TextCase{"NoWholePart", ".25", "0.25"}, TextCase{"NoFractionPart", "5.", "5"},
        TextCase{"Exponent", "1.5e3", "1500"}, TextCase{"NegativeExponent", "25E-3", "0.025"},
        TextCase{"ExponentWithoutDigitsIgnored", "1e", "1"},
        TextCase{"SignedExponentWithoutDigitsIgnored", "2e+", "2"},
        TextCase{"TrailingLettersIgnored", "3abc", "3"},
        TextCase{"SecondSeparatorEndsIt", "1,5,3", "1.5"}, TextCase{"PromptForA", "Введите а", "0"},
        TextCase{"PromptForB", "Введите b", "0"}, TextCase{"Infinity", "inf", "0"},
        TextCase{"NaN", "nan", "0"}, TextCase{"HexPrefixIsJustZero", "0x10", "0"},
        TextCase{"LoneSign", "-", "0"}, TextCase{"LoneSeparator", ",", "0"},
        TextCase{"NegativeZero", "-0", "0"},
        // As Russian users type, or a word processor rewrites, what they type.
        TextCase{"SignThenBlank", "- 5", "-5"}, TextCase{"MinusSignThenBlank", "\u2212 5", "-5"},
        TextCase{"MinusThenNoBreakSpace", "-\u00A04", "-4"},
        TextCase{"MinusThenNarrowNoBreakSpace", "-\u202F4", "-4"},
        TextCase{"MinusThenThinAndFigureSpaces", "-\u2009\u20074", "-4"},
        TextCase{"PlusThenBlank", "+ 7", "7"},
        TextCase{"SignThenBlankThenGroups", "\u2212 1 000,5", "-1000.5"},
        TextCase{"SignThenBlanksOnly", "-  ", "0"}, TextCase{"SignThenBlankThenWord", "- x5", "0"},
        TextCase{"CyrillicSmallExponent", "1\u04355", "100000"},
        TextCase{"CyrillicCapitalExponent", "1\u04155", "100000"},
        TextCase{"CyrillicExponentSigned", "25\u0415-3", "0.025"},
        TextCase{"CyrillicExponentWithoutDigitsIgnored", "2\u0435\u0434", "2"},
        TextCase{"GroupedWithThinSpace", "1\u2009000\u2009000", "1000000"},
        TextCase{"GroupedWithFigureSpace", "12\u2007345,5", "12345.5"},
        TextCase{"GroupedWithNarrowNoBreakSpace", "7\u202F000", "7000"},
        TextCase{"LeadingThinAndFigureSpaces", "\u2009\u20075", "5"},
        TextCase{"HyphenAsMinus", "\u20103", "-3"},
        TextCase{"NonBreakingHyphenAsMinus", "\u20113", "-3"},
        TextCase{"FigureDashAsMinus", "\u20123", "-3"},
        TextCase{"EnDashAsMinus", "\u20132,5", "-2.5"},
        TextCase{"EnDashInExponent", "1e\u20133", "0.001"},
        TextCase{"EmDashIsNoSign", "\u20143", "0"},
        TextCase{"BlankInsideExponentEndsIt", "1e 3", "1"},
        TextCase{"LargestDouble", "1.7976931348623157e308", "1.7976931348623157e308"},
        TextCase{"BelowSmallestDoubleIsZero", "2e-324", "0"},
        TextCase{"JustBelowSmallestDoubleIsZero", "4.9406564584124654e-324", "0"},
        TextCase{"JustAboveSmallestDoubleKept", "4.9406564584124655e-324",
                 "4.9406564584124655e-324"},
        TextCase{"FarBelowIsZero", "1e-99999999999999999999", "0"},
        TextCase{"ZeroWithHugeExponent", "0e99999999999", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit is the largest double itself, about 1.79769313486231571e308. The exponent of twenty
// nines does not fit a 64-bit integer and still has to count as huge. The adjacent literals at the
// end join into one integer without an exponent, whose size comes from its digit count alone.
TEST(ValueOfTextOverflow, BeyondTheLargestDoubleRaisesOverflow) {
    // 1,79769313486232E+308 is how the largest double is shown: rounded up, above it.
    for (const char* text : {"1e400", "-1e309", "1.7976931348623159e308", "1,79769313486232E+308",
                             "1\u0435400", "\u2013 1e309", "1e99999999999999999999",
                             "180000000000000000000000000000000000000000000000000000000000000000"
                             "0000000000000000000000000000000000000000000000000000000000000000000"
                             "0000000000000000000000000000000000000000000000000000000000000000000"
                             "0000000000000000000000000000000000000000000000000000000000000000000"
                             "00000000000000000000000000000000000000000000"}) {
        EXPECT_THROW(valueOfText(text), CoefficientOverflow) << text;
    }
}

// The longest texts a field holds (32767 characters); how long they take is measured by
// find_roots_bench.
TEST(ValueOfTextLimits, LongestFieldTexts) {
    const std::string digits(32767, '7');
    // Two characters for "0," and 32765 digits make up the full 32767.
    const std::string fraction = "0," + std::string(32765, '3');
    EXPECT_THROW(valueOfText(digits), CoefficientOverflow);
    EXPECT_EQ(exactValue(valueOfText(fraction)), rationalOf("0." + std::string(32765, '3')));
    EXPECT_TRUE(valueOfText(std::string(32767, ' ')).isZero());
}

struct NearestCase {
    const char* name;
    std::string text;
    double expected;
};

void PrintTo(const NearestCase& row, std::ostream* os) {
    *os << row.name;
}

class NearestDouble : public ::testing::TestWithParam<NearestCase> {};

// 0.0 and -0.0 compare equal, so the sign is checked separately.
TEST_P(NearestDouble, RoundsToNearestEven) {
    const NearestCase& c = GetParam();
    const double got = nearestDouble(valueOfText(c.text));
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(std::signbit(got), std::signbit(c.expected));
}

// 9007199254740993 is 2^53 + 1, halfway between the doubles 2^53 and 2^53 + 2; the tie goes to the
// even significand, 2^53.
INSTANTIATE_TEST_SUITE_P(
    Values, NearestDouble,
    ::testing::Values(NearestCase{"Zero", "0", 0.0}, NearestCase{"Tenth", "0.1", 0.1},
                      NearestCase{"Negative", "-1.4", -1.4},
                      NearestCase{"HalfwayTiesToEven", "9007199254740993", 9007199254740992.0},
                      NearestCase{"Largest", "1.7976931348623157e308", DBL_MAX},
                      NearestCase{"Subnormal", "1e-310", 1e-310},
                      NearestCase{"SmallestSubnormal", "4.9406564584124655e-324",
                                  4.9406564584124654e-324}),
    [](const auto& info) { return std::string(info.param.name); });

// The decimals are built directly because valueOfText throws or returns zero for such magnitudes.
// 3e-324 is more than half the smallest double, about 2.47e-324, so it rounds up to that double,
// while -1e-400 becomes zero and keeps its minus sign.
TEST(NearestDoubleRange, BeyondTheDoublesGoesToInfinityOrZero) {
    EXPECT_EQ(nearestDouble({mpz_class(1), 400}), HUGE_VAL);
    EXPECT_EQ(nearestDouble({mpz_class(-4), 600}), -HUGE_VAL);
    EXPECT_EQ(nearestDouble({mpz_class(3), -324}), 4.9406564584124654e-324);
    const double tiny = nearestDouble({mpz_class(-1), -400});
    EXPECT_EQ(tiny, 0.0);
    EXPECT_TRUE(std::signbit(tiny));
}

} // namespace
} // namespace velmorix
