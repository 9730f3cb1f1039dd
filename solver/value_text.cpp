// SPDX-License-Identifier: MIT
#include "solver/value_text.h"

#include <cstdlib>

namespace velmorix {

// Rounds a surd to decimal digits, then lays those out as text; the exponent, the first digit's
// power of ten, decides between plain and E notation.
std::string textOfValue(const QuadraticSurd& value) {
    return textOfValue(value.round(kShownDigits));
}

std::string textOfValue(const RoundedDecimal& value) {
    const std::string& d = value.digits;
    // Returns before the sign is read, so a zero marked negative gets no minus.
    if (d == "0")
        return "0";
    const long k = value.exponent;
    std::string text = value.negative ? "-" : "";

    if (k >= -4 && k < kShownDigits) {
        if (k < 0) {
            // Digits 25 with exponent -3 need two zeros after the comma: 0,0025.
            text += "0," + std::string(static_cast<std::size_t>(-k - 1), '0') + d;
        } else {
            const auto whole = static_cast<std::size_t>(k + 1);
            // Digits 15 with exponent 3 fill four places: 1500.
            if (d.size() <= whole)
                text += d + std::string(whole - d.size(), '0');
            else
                text += d.substr(0, whole) + "," + d.substr(whole);
        }
        return text;
    }

    text += d.substr(0, 1);
    if (d.size() > 1) {
        text += ',';
        text.append(d, 1);
    }
    const std::string power = std::to_string(std::labs(k));
    text += (k < 0 ? "E-" : "E+") + std::string(power.size() < 2 ? 1 : 0, '0') + power;
    return text;
}

} // namespace velmorix
