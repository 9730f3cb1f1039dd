// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace velmorix {

// Puts a top-level window where the platform puts a new window of its own accord. On
// Windows that is the next place of the system's cascade, or the place the starting
// program asked for (STARTUPINFO), with the frame of the DPI of the monitor it opens on;
// Qt would centre the window instead. Elsewhere the window manager or compositor places
// the window, and this does nothing. Call before the window is first shown.
void moveToDefaultPosition(QWidget& window);

} // namespace velmorix
