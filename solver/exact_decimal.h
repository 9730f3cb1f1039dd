// SPDX-License-Identifier: MIT
#pragma once

#include <gmpxx.h>

#include <string_view>

namespace velmorix {

// mantissa · 10^exponent, held exactly; zero is always 0 · 10^0.
struct ExactDecimal {
    mpz_class mantissa;
    long exponent = 0;

    bool isZero() const { return mantissa == 0; }
    int sign() const { return sgn(mantissa); }
};

// The number a field's text starts with, exactly as written. Leading blanks are skipped;
// an optional sign (+, or a minus: -, −, or one of the dashes U+2010 to U+2013) and
// blanks after it; digits with "." or "," as the decimal separator, blanks between
// the digits before the separator, and an optional exponent (e or E, Latin or Cyrillic).
// Anything after the leading number is ignored; a text that does not start with one is 0.
// Throws CoefficientOverflow beyond the largest double; a nonzero number below the
// smallest positive double is 0.
ExactDecimal valueOfText(std::string_view text);

// 10^n, exactly.
mpz_class powerOfTen(unsigned long n);

// The double nearest to the value (ties to even), ±infinity beyond the double range.
double nearestDouble(const ExactDecimal& value);

} // namespace velmorix
