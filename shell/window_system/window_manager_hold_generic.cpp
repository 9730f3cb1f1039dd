// SPDX-License-Identifier: MIT
// Wayland and off-screen: the compositor gives the program no say over the title bar.
#include "shell/window_system/window_manager_hold.h"

namespace velmorix {

class WindowManagerHold::Native {};

WindowManagerHold::WindowManagerHold(QWidget&, std::function<void()>) {}
WindowManagerHold::~WindowManagerHold() = default;
void WindowManagerHold::askMoveOnly() const {}
void WindowManagerHold::undoManagerChanges() const {}

} // namespace velmorix
