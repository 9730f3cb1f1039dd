// SPDX-License-Identifier: MIT
#include "shell/fixed_window.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <optional>

#if defined(VELMORIX_HAVE_XCB)
#include "shell/x11_window_manager.h"

#include <QGuiApplication>
#endif

namespace velmorix {
namespace {

constexpr Qt::WindowStates kUnwantedStates =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// Lives as a child of the window it holds. Qt's own events tell it about state and size;
// on X11 it also watches the properties the window manager and Qt write, because a
// manager can hide a window without Qt reporting it as minimized, and Qt rewrites
// _MOTIF_WM_HINTS whenever the window's flags change.
class FixedWindowHold final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit FixedWindowHold(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
#if defined(VELMORIX_HAVE_XCB)
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 != nullptr && x11->connection() != nullptr) {
            requests_.emplace(x11->connection());
            QCoreApplication::instance()->installNativeEventFilter(this);
        }
#endif
    }

    ~FixedWindowHold() override {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    FixedWindowHold(const FixedWindowHold&) = delete;
    FixedWindowHold& operator=(const FixedWindowHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Sent before the window is mapped, after Qt has written its own hints.
            askManager();
            break;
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

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
#if defined(VELMORIX_HAVE_XCB)
        if (requests_ && eventType == "xcb_generic_event_t" && window_.internalWinId() != 0) {
            const auto change =
                requests_->changeIn(*static_cast<xcb_generic_event_t*>(message), xcbWindow());
            if (change != x11::WindowManagerRequests::Change::None)
                scheduleRestore();
        }
#else
        Q_UNUSED(eventType);
        Q_UNUSED(message);
#endif
        return false;
    }

private:
    QSize fixedSize() const {
        return window_.maximumSize();
    }

    void askManager() const {
#if defined(VELMORIX_HAVE_XCB)
        if (requests_ && window_.internalWinId() != 0)
            requests_->askMoveOnly(xcbWindow());
#endif
    }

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
#if defined(VELMORIX_HAVE_XCB)
        if (requests_ && window_.internalWinId() != 0) {
            if (!requests_->asksMoveOnly(xcbWindow()))
                requests_->askMoveOnly(xcbWindow());
            requests_->undoMinimizeAndMaximize(xcbWindow());
        }
#endif
        if (window_.size() != fixedSize())
            window_.resize(fixedSize());
    }

#if defined(VELMORIX_HAVE_XCB)
    xcb_window_t xcbWindow() const {
        return static_cast<xcb_window_t>(window_.internalWinId());
    }
    std::optional<x11::WindowManagerRequests> requests_;
#endif
    QWidget& window_;
    bool restorePending_ = false;
};

} // namespace

void holdFixed(QWidget& window) {
    new FixedWindowHold(window);
}

} // namespace velmorix
