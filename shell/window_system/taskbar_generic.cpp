// SPDX-License-Identifier: MIT
// Wayland and off-screen: the compositor decides what its taskbar lists.
#include "shell/window_system/taskbar.h"

namespace velmorix {

void keepOffTaskbar(QWidget&) {}

void askForFocus(QWidget&) {}

} // namespace velmorix
