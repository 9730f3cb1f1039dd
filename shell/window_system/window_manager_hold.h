// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace velmorix {

// The part of holding a fixed window that speaks to the window manager itself, where the
// platform has one the program can talk to (X11). Elsewhere it does nothing, and Qt's own
// events are all the hold goes by.
class WindowManagerHold {
public:
    // `changed` runs whenever the manager, or Qt, rewrites what the window asks for or
    // the state the manager keeps it in.
    WindowManagerHold(QWidget& window, std::function<void()> changed);
    ~WindowManagerHold();
    WindowManagerHold(const WindowManagerHold&) = delete;
    WindowManagerHold& operator=(const WindowManagerHold&) = delete;

    // Asks for a title bar without buttons on a window that can only be moved.
    void askMoveOnly() const;
    // Asks for that again where it was overwritten, and undoes what the manager did.
    void undoManagerChanges() const;

private:
    class Native;
    std::unique_ptr<Native> native_;
};

} // namespace velmorix
