// SPDX-License-Identifier: MIT
#include "solver/value_text.h"

#include <gtest/gtest.h>

namespace velmorix {
namespace {

// Checks the texts written into the fields in two separate steps, both through textOfValue. The
// first table passes decimals that are already rounded and fixes the layout alone: comma, plain or
// exponent form, filled zeros. The second passes exact surds, so the digits must first be rounded
// to 15 places, and its cases sit on or beside ties, carries and cancellations.
struct FormatCase {
    const char* name;
    RoundedDecimal value;
    std::string text;
};

void PrintTo(const FormatCase& row, std::ostream* os) {
    *os << row.name;
}

class TextOfRounded : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TextOfRounded, WritesTheFieldText) {
    EXPECT_EQ(textOfValue(GetParam().value), GetParam().text);
}

// The exponent belongs to the first digit: "15" with 3 is 1.5 · 10³ = 1500. Exponents from -4 to
// 14 give the plain form, and -5 and 15 are the first on either side to switch to E, whose
// exponent has at least two digits.
INSTANTIATE_TEST_SUITE_P(
    Forms, TextOfRounded,
    ::testing::Values(FormatCase{"Zero", {false, "0", 0}, "0"},
                      FormatCase{"NegativeInteger", {true, "2", 0}, "-2"},
                      FormatCase{"IntegerWithZerosToFill", {false, "15", 3}, "1500"},
                      FormatCase{"DecimalComma", {true, "225", 0}, "-2,25"},
                      FormatCase{"SmallestPlain", {false, "1", -4}, "0,0001"},
                      FormatCase{"BelowPlainRange", {false, "9999", -5}, "9,999E-05"},
                      FormatCase{"NegativeSmall", {true, "225", -7}, "-2,25E-07"},
                      FormatCase{"LargestPlain", {false, "999999999999999", 14}, "999999999999999"},
                      FormatCase{"AbovePlainRange", {false, "15", 20}, "1,5E+20"},
                      FormatCase{"PowerOfTen", {false, "1", 15}, "1E+15"},
                      FormatCase{"ThreeDigitExponent", {true, "1", -200}, "-1E-200"},
                      FormatCase{"BeyondDoubles", {false, "123", 4000}, "1,23E+4000"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RoundCase {
    const char* name;
    QuadraticSurd value;
    std::string text;
};

void PrintTo(const RoundCase& row, std::ostream* os) {
    *os << row.name;
}

class TextOfSurd : public ::testing::TestWithParam<RoundCase> {};

// In the near cancellation √(10^18 - 4) is about 10^9 - 2 · 10^-9, so half the difference from
// 10^9 is 1E-09; plain double arithmetic would lose it. In the carry case the 16 digits
// 9999999999999995 are a tie that rounds up through all the nines to 1E+16. The negative tie grows
// in magnitude, from ...3445 to ...345.
TEST_P(TextOfSurd, RoundsCorrectlyTiesAwayFromZero) {
    EXPECT_EQ(textOfValue(GetParam().value), GetParam().text);
}

// (u + s·√w) / v · 10^e
INSTANTIATE_TEST_SUITE_P(
    Values, TextOfSurd,
    ::testing::Values(
        RoundCase{"TwoThirds", {2, 1, 0, 3, 0}, "0,666666666666667"},
        RoundCase{"MinusTwoThirds", {2, 1, 0, -3, 0}, "-0,666666666666667"},
        RoundCase{"OneSeventhTiny", {1, 1, 0, 7, -300}, "1,42857142857143E-301"},
        RoundCase{
            "TieRoundsUp", {mpz_class("1234567890123455"), 1, 0, 1, -16}, "0,123456789012346"},
        RoundCase{"NegativeTieRoundsDown",
                  {mpz_class("-1234567890123445"), 1, 0, 1, -16},
                  "-0,123456789012345"},
        RoundCase{
            "JustBelowTie", {mpz_class("12345678901234549"), 1, 0, 1, -17}, "0,123456789012345"},
        RoundCase{"NinesCarryIntoNextDecade", {mpz_class("9999999999999995"), 1, 0, 1, 0}, "1E+16"},
        RoundCase{"SquareRootOfTwo", {0, 1, 2, 1, 0}, "1,4142135623731"},
        RoundCase{"MinusSquareRootOfTwo", {0, -1, 2, 1, 0}, "-1,4142135623731"},
        RoundCase{
            "NearCancellation", {1000000000, -1, mpz_class("999999999999999996"), 2, 0}, "1E-09"},
        RoundCase{"ExactCancellationIsZero", {3, -1, 9, 5, 0}, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmorix
