// SPDX-License-Identifier: MIT
#pragma once

#include "solver/quadratic_surd.h"

#include <string>

namespace velmorix {

inline constexpr int kShownDigits = 15;

// A value as a result field shows it: correctly rounded to 15 significant digits,
// trailing zeros dropped, a decimal comma, "-" before negatives and never a negative zero;
// plain from 1E-04 up to below 1E+15, otherwise as 1,5E+20 or -2,25E-07.
std::string textOfValue(const QuadraticSurd& value);
std::string textOfValue(const RoundedDecimal& value);

} // namespace velmorix
