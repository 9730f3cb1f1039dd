// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace velmorix {

// Holds a top-level window of fixed size (minimum = maximum) to its layout whatever the
// window manager does. It asks for a title bar without buttons on a window that can only
// be moved; where a manager minimizes, maximizes, resizes or fills the screen with it
// anyway, the window comes back on the next pass of the event loop, so that it is never
// lost and never changes size. Call before the window is first shown; the hold lasts as
// long as the window.
void holdFixed(QWidget& window);

} // namespace velmorix
