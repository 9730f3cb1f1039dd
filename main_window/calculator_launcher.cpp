// SPDX-License-Identifier: MIT
#include "main_window/calculator_launcher.h"

#include "solver/runtime_error.h"

namespace velmorix {
void startCalculator() { throw RuntimeError(53, "Калькулятор не найден"); }
} // namespace velmorix
