// SPDX-License-Identifier: MIT
// X11 and Wayland: the window manager or compositor places a new window.
#include "shell/window_system/default_position.h"

namespace velmorix {

void moveToDefaultPosition(QWidget&) {}

} // namespace velmorix
