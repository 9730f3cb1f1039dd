// SPDX-License-Identifier: MIT
#include "shell/window_system/window_manager_hold.h"

#include "shell/window_system/x11_window_manager.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <utility>

namespace velmorix {

// Watches the properties the window manager and Qt write, because a manager can hide a
// window without Qt reporting it as minimized, and Qt rewrites _MOTIF_WM_HINTS whenever
// the window's flags change.
class WindowManagerHold::Native final : public QAbstractNativeEventFilter {
public:
    Native(QWidget& window, xcb_connection_t* connection, std::function<void()> changed)
        : window_(window), requests_(connection), changed_(std::move(changed)) {
        // From here on the application passes its native events to nativeEventFilter(), so
        // `changed` can run at any time until the destructor removes the filter.
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~Native() override {
        // The application object may already be gone when the window is destroyed, and then there
        // is nothing to deregister from.
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        // internalWinId() is 0 while the widget has no native window; winId() would create one as
        // a side effect.
        if (eventType == "xcb_generic_event_t" && window_.internalWinId() != 0) {
            const auto change =
                requests_.changeIn(*static_cast<xcb_generic_event_t*>(message), xcbWindow());
            if (change != x11::WindowManagerRequests::Change::None)
                changed_();
        }
        // False lets Qt go on to handle the event: this only observes.
        return false;
    }

    void askMoveOnly() const {
        if (window_.internalWinId() != 0)
            requests_.askMoveOnly(xcbWindow());
    }

    void undoManagerChanges() const {
        if (window_.internalWinId() == 0)
            return;
        // Writes the hints only where they are no longer in place, since a write is itself a
        // property change on the watched window and could set off another restore.
        if (!requests_.asksMoveOnly(xcbWindow()))
            requests_.askMoveOnly(xcbWindow());
        requests_.undoMinimizeAndMaximize(xcbWindow());
    }

private:
    // Asked for afresh on each use, because Qt can give a widget a new native window with another
    // id.
    xcb_window_t xcbWindow() const { return static_cast<xcb_window_t>(window_.internalWinId()); }

    QWidget& window_;
    x11::WindowManagerRequests requests_;
    std::function<void()> changed_;
};

WindowManagerHold::WindowManagerHold(QWidget& window, std::function<void()> changed) {
    // Offscreen and Wayland sessions have no X11 connection, and no manager to talk to.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Otherwise native_ stays null, and both public methods do nothing.
    if (x11 != nullptr && x11->connection() != nullptr)
        native_ = std::make_unique<Native>(window, x11->connection(), std::move(changed));
}

// Defaulted here rather than in the header because unique_ptr needs the complete Native to delete
// it.
WindowManagerHold::~WindowManagerHold() = default;

void WindowManagerHold::askMoveOnly() const {
    if (native_)
        native_->askMoveOnly();
}

void WindowManagerHold::undoManagerChanges() const {
    if (native_)
        native_->undoManagerChanges();
}

} // namespace velmorix
