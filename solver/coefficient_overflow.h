// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>

namespace velmorix {

// A coefficient, as typed, beyond the largest double. The solver only says what went
// wrong; what the user is told of it is the run-time layer's business.
class CoefficientOverflow : public std::overflow_error {
public:
    CoefficientOverflow() : std::overflow_error("coefficient beyond the largest double") {}
};

} // namespace velmorix
