// SPDX-License-Identifier: MIT
#pragma once

#include "solver/coefficient_overflow.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmorix {

// Texts are UTF-8 throughout the solver.
inline constexpr std::string_view kPromptA = "Введите а"; // ends in the Cyrillic а
inline constexpr std::string_view kPromptB = "Введите b"; // ends in the Latin b
inline constexpr std::string_view kOneRoot = "Один корень";
inline constexpr std::string_view kNoRoots = "Нет корней";

enum class RootKind { NeedCoefficients, Linear, NoRealRoots, TwoRoots };

// What one Solve writes into the fields; an absent text leaves its field as it is.
// Field c is never written.
struct FieldUpdate {
    RootKind kind = RootKind::NeedCoefficients;
    std::optional<std::string> a;
    std::optional<std::string> b;
    std::optional<std::string> x1;
    std::optional<std::string> x2;
    // b² - 4ac of the coefficients as typed, rounded to the nearest double.
    std::optional<double> radicand;
};

// Solves a·x² + b·x + c = 0 for the coefficients exactly as typed.
// Throws CoefficientOverflow when a coefficient is beyond the double range;
// nothing has been decided then.
FieldUpdate findRoots(std::string_view aText, std::string_view bText, std::string_view cText);

} // namespace velmorix
