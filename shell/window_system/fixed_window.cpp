// SPDX-License-Identifier: MIT
#include "shell/window_system/fixed_window.h"

#include <QEvent>
#include <QWidget>

#include <functional>

namespace velmorix {

// What the platform files (fixed_window_win.cpp, fixed_window_x11.cpp) do for this file
// alone.

// Puts a top-level window where the platform puts a new window of its own accord. On
// Windows that is the next place of the system's cascade, or the place the starting
// program asked for (STARTUPINFO), with the frame of the DPI of the monitor it opens on;
// Qt would centre the window instead. Elsewhere the window manager or compositor places
// the window, and this does nothing. Call before the window is first shown.
#if defined(Q_OS_WIN)
void moveToDefaultPosition(QWidget& window);
#else
inline void moveToDefaultPosition(QWidget&) {}
#endif

// The window manager's side of holdFixed, over Qt's own X11 connection: asks for the
// move-only title bar each time the window is shown, and calls `changed` whenever the
// manager, or Qt, rewrites what the window asks for or the state the manager keeps it
// in. Returns what asks again where that was overwritten and undoes what the manager did;
// nothing where there is no manager to talk to (Wayland, off screen, Windows), and there
// Qt's own events are all the hold goes by.
#if QT_CONFIG(xcb)
std::function<void()> holdAgainstWindowManager(QWidget& window, std::function<void()> changed);
#else
inline std::function<void()> holdAgainstWindowManager(QWidget&, std::function<void()>) {
    return {};
}
#endif

namespace {

constexpr Qt::WindowStates kUnwantedStates =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// Lives as a child of the window it holds. Qt's own events tell it about state and size;
// where the platform lets the program talk to the window manager, the manager's side of
// the hold reports what the manager and Qt write to the window.
class FixedWindowHold final : public QObject {
public:
    explicit FixedWindowHold(QWidget& window)
        : QObject(&window), window_(window),
          undoManagerChanges_(holdAgainstWindowManager(window, [this] { scheduleRestore(); })) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return false;
        switch (event->type()) {
        case QEvent::WindowStateChange:
            if (window_.windowState() & kUnwantedStates)
                scheduleRestore();
            break;
        case QEvent::Resize:
            if (window_.size() != fixedSize())
                scheduleRestore();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QSize fixedSize() const { return window_.maximumSize(); }

    void scheduleRestore() {
        if (restorePending_)
            return;
        restorePending_ = true;
        QMetaObject::invokeMethod(this, &FixedWindowHold::restore, Qt::QueuedConnection);
    }

    void restore() {
        restorePending_ = false;
        if (!window_.isVisible())
            return; // the program hid or closed it itself
        if (window_.windowState() & kUnwantedStates)
            window_.setWindowState(window_.windowState() & ~kUnwantedStates);
        if (undoManagerChanges_)
            undoManagerChanges_();
        if (window_.size() != fixedSize())
            window_.resize(fixedSize());
    }

    QWidget& window_;
    bool restorePending_ = false;
    std::function<void()> undoManagerChanges_;
};

} // namespace

void holdFixed(QWidget& window) {
    new FixedWindowHold(window);
}

void showFixedWindow(QWidget& window) {
    keepOffTaskbar(window);
    holdFixed(window);
    moveToDefaultPosition(window);
    window.show();
    askForFocus(window);
}

} // namespace velmorix
