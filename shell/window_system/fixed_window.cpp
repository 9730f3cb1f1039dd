// SPDX-License-Identifier: MIT
#include "shell/window_system/fixed_window.h"

#include <QEvent>
#include <QWidget>

namespace velmorix {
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
