// SPDX-License-Identifier: MIT
#pragma once

class QProcessEnvironment;

namespace velmorix {

// Starts the system calculator beside the program, with `environment`, without waiting
// for it. Throws RuntimeError when no calculator can be started.
void startCalculator(const QProcessEnvironment& environment);

} // namespace velmorix
