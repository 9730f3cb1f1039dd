// SPDX-License-Identifier: MIT
// Checks a shown root against the equation itself, with plain rational arithmetic,
// so that the tests do not lean on the solver's own way of rounding.
#pragma once

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <string>

namespace velmorix::test {

// "-1.25e-3" → -1/800. Accepts what the tests write: sign, digits, one ".", exponent.
mpq_class rationalOf(const std::string& decimal);

// A shown result ("-1,5E+20", "0,35") as an exact rational, and half a unit of its last digit.
struct ShownValue {
    mpq_class value;
    mpq_class halfUnit;
};
ShownValue parseShown(const std::string& text);

// Whether `shown` is the root of a·x² + b·x + c (a ≠ 0 or b ≠ 0) on the side of
// `rootSign` (+1: (-b + √d)/2a, -1: (-b - √d)/2a, ignored for a linear equation),
// correctly rounded to 15 significant digits with ties away from zero.
::testing::AssertionResult isRoundedRoot(const mpq_class& a, const mpq_class& b, const mpq_class& c,
                                         int rootSign, const std::string& shown);

} // namespace velmorix::test
