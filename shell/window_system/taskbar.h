// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace velmorix {

// Keeps a top-level window out of the taskbar by the platform's own means. Qt::Tool
// would do it too, but it changes the window's look and keeps the program alive after
// the window closes. Call before the window is first shown, and after setting any transient
// parent: on Windows that parent owns the window, which keeps it off the taskbar already.
void keepOffTaskbar(QWidget& window);

// Some window managers (openbox) give the keyboard focus to no window off the taskbar,
// neither when it opens nor when a box over it closes; asked, they do. Asks the manager
// for the focus of `window`'s top-level window, where an X11 manager runs; elsewhere the
// window system gives it by itself, and without a manager nobody would ask.
void askForFocus(QWidget& window);

} // namespace velmorix
