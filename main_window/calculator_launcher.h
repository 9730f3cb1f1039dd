// SPDX-License-Identifier: MIT
#pragma once

namespace velmorix {

// Starts the system calculator beside the program, without waiting for it.
// Throws RuntimeError when no calculator can be started.
void startCalculator();

} // namespace velmorix
