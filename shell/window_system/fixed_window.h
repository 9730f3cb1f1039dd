// SPDX-License-Identifier: MIT
#pragma once

#include <QtGui/qtguiglobal.h>

class QWidget;

namespace velmorix {

// Shows the program's main window as it opens on every platform: off the taskbar, held to
// its fixed size, at the place the platform gives a new window, and with the focus.
void showFixedWindow(QWidget& window);

// Holds a top-level window of fixed size (minimum = maximum) to its layout whatever the
// window manager does. It asks for a title bar without buttons on a window that can only
// be moved; where a manager minimizes, maximizes, resizes or fills the screen with it
// anyway, the window comes back on the next pass of the event loop, so that it is never
// lost and never changes size. Call before the window is first shown; the hold lasts as
// long as the window.
void holdFixed(QWidget& window);

// Keeps a top-level window out of the taskbar by the platform's own means. Qt::Tool
// would do it too, but it changes the window's look and keeps the program alive after
// the window closes. Call before the window is first shown, and after setting any transient
// parent: on Windows that parent owns the window, which keeps it off the taskbar already.
// Wayland and off screen: the compositor decides what its taskbar lists.
#if defined(Q_OS_WIN) || QT_CONFIG(xcb)
void keepOffTaskbar(QWidget& window);
#else
inline void keepOffTaskbar(QWidget&) {}
#endif

// Some window managers (openbox) give the keyboard focus to no window off the taskbar,
// neither when it opens nor when a box over it closes; asked, they do. Asks the manager
// for the focus of `window`'s top-level window, where an X11 manager runs; elsewhere the
// window system gives it by itself (Windows activates a window's owner when the box over
// it closes, and a new window itself), and without a manager nobody would ask.
#if QT_CONFIG(xcb)
void askForFocus(QWidget& window);
#else
inline void askForFocus(QWidget&) {}
#endif

} // namespace velmorix
