// SPDX-License-Identifier: MIT
#pragma once

#include <gmpxx.h>

#include <string>

namespace velmorix {

// A number rounded to a few significant digits: ±0.d₁d₂… · 10^(exponent + 1),
// that is d₁ stands at the place of 10^exponent.
struct RoundedDecimal {
    bool negative = false;
    std::string digits; // no trailing zeros; "0" for zero
    long exponent = 0;
};

// (u + s·√w) / v · 10^e with integers u, w ≥ 0, v ≠ 0 and s = ±1: every root of a
// quadratic with decimal coefficients, and every quotient of two decimals, is one.
// Held exactly, so it can be rounded exactly.
class QuadraticSurd {
public:
    QuadraticSurd(mpz_class u, int s, mpz_class w, mpz_class v, long e);

    int sign() const;
    QuadraticSurd negated() const;

    // Correctly rounded, ties away from zero.
    RoundedDecimal round(int significantDigits) const;

private:
    // floor(|this| · 10^scale + (half ? 1/2 : 0)) for a positive value.
    mpz_class floorScaled(long scale, bool half) const;
    long estimatedLeadingExponent() const;

    mpz_class u_;
    int s_;
    mpz_class w_;
    mpz_class v_;
    long e_;
};

} // namespace velmorix
