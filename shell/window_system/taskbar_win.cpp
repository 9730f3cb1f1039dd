// SPDX-License-Identifier: MIT
#include "shell/window_system/taskbar.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

namespace velmorix {

void keepOffTaskbar(QWidget& window) {
    // Windows lists only unowned windows in the taskbar. Qt makes a window's transient
    // parent its owner (GWLP_HWNDPARENT) each time it shows the window, so a window that
    // has one is off the taskbar already; any other gets a hidden owner. The owner is a
    // child object of the form and goes with it.
    window.winId();
    QWindow* handle = window.windowHandle();
    if (handle->transientParent() != nullptr)
        return;
    auto* owner = new QWindow;
    static_cast<QObject*>(owner)->setParent(&window);
    owner->create();
    handle->setTransientParent(owner);
    // Qt counts a window with a transient parent as secondary: closing it would not end the
    // program. A main window still ends it when it closes.
    if (window.windowType() == Qt::Window && window.testAttribute(Qt::WA_QuitOnClose)) {
        QObject::connect(handle, &QWindow::visibleChanged, owner, [](bool visible) {
            if (!visible)
                QCoreApplication::quit();
        });
    }
}

// Windows activates a window's owner when the box over it closes, and a new window itself.
void askForFocus(QWidget&) {}

} // namespace velmorix
