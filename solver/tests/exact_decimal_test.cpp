// SPDX-License-Identifier: MIT
#include "exact_check.h"
#include "solver/exact_decimal.h"
#include "solver/runtime_error.h"
#include "timing.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace velmorix {
namespace {

using test::rationalOf;

mpq_class exactValue(const ExactDecimal& d) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(d.exponent)));
    mpq_class q = d.exponent < 0 ? mpq_class(d.mantissa, p) : mpq_class(d.mantissa * p);
    q.canonicalize();
    return q;
}

struct TextCase {
    const char* name;
    std::string text;
    std::string value; // plain decimal the text stands for
};

void PrintTo(const TextCase& row, std::ostream* os) {
    *os << row.name;
}

class ValueOfText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ValueOfText, ReadsTheLeadingNumberExactly) {
    const TextCase& c = GetParam();
    EXPECT_EQ(exactValue(valueOfText(c.text)), rationalOf(c.value)) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ValueOfText,
    ::testing::Values(TextCase{"Empty", "", "0"}, TextCase{"Integer", "42", "42"},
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
                      TextCase{"Exponent", "1.5e3", "1500"},
                      TextCase{"NegativeExponent", "25E-3", "0.025"},
                      TextCase{"ExponentWithoutDigitsIgnored", "1e", "1"},
                      TextCase{"SignedExponentWithoutDigitsIgnored", "2e+", "2"},
                      TextCase{"TrailingLettersIgnored", "3abc", "3"},
                      TextCase{"SecondSeparatorEndsIt", "1,5,3", "1.5"},
                      TextCase{"PromptForA", "Введите а", "0"},
                      TextCase{"PromptForB", "Введите b", "0"}, TextCase{"Infinity", "inf", "0"},
                      TextCase{"NaN", "nan", "0"}, TextCase{"HexPrefixIsJustZero", "0x10", "0"},
                      TextCase{"LoneSign", "-", "0"}, TextCase{"LoneSeparator", ",", "0"},
                      TextCase{"SignThenBlank", "- 5", "0"}, TextCase{"NegativeZero", "-0", "0"},
                      TextCase{"LargestDouble", "1.7976931348623157e308", "1.7976931348623157e308"},
                      TextCase{"BelowSmallestDoubleIsZero", "2e-324", "0"},
                      TextCase{"JustBelowSmallestDoubleIsZero", "4.9406564584124654e-324", "0"},
                      TextCase{"JustAboveSmallestDoubleKept", "4.9406564584124655e-324",
                               "4.9406564584124655e-324"},
                      TextCase{"FarBelowIsZero", "1e-99999999999999999999", "0"},
                      TextCase{"ZeroWithHugeExponent", "0e99999999999", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueOfTextOverflow, BeyondTheLargestDoubleRaisesOverflow) {
    for (const char* text : {"1e400", "-1e309", "1.7976931348623159e308", "1e99999999999999999999",
                             "180000000000000000000000000000000000000000000000000000000000000000"
                             "0000000000000000000000000000000000000000000000000000000000000000000"
                             "0000000000000000000000000000000000000000000000000000000000000000000"
                             "0000000000000000000000000000000000000000000000000000000000000000000"
                             "00000000000000000000000000000000000000000000"}) {
        try {
            valueOfText(text);
            ADD_FAILURE() << text << " did not overflow";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.number(), 6);
            EXPECT_EQ(error.description(), "Переполнение");
        }
    }
}

TEST(ValueOfTextLimits, LongestFieldTextIsReadQuickly) {
    const std::string digits(32767, '7');
    const std::string fraction = "0," + std::string(32765, '3');
    EXPECT_THROW(valueOfText(digits), RuntimeError);
    EXPECT_FALSE(valueOfText(fraction).isZero());
    EXPECT_TRUE(valueOfText(std::string(32767, ' ')).isZero());
    if (!test::kSanitized) {
        EXPECT_LT(test::fastestOf(3, [&] { valueOfText(fraction); }),
                  std::chrono::milliseconds(50));
    }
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

TEST_P(NearestDouble, RoundsToNearestEven) {
    const NearestCase& c = GetParam();
    const double got = nearestDouble(valueOfText(c.text));
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(std::signbit(got), std::signbit(c.expected));
}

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
