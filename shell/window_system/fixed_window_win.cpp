// SPDX-License-Identifier: MIT
// The taskbar's owner and the default place of a new window, by Windows' own means.
#include "shell/window_system/fixed_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <windows.h>

namespace velmorix {
namespace {

// The screen Qt sees for a monitor. Qt keeps each screen's top-left corner in device
// pixels and scales only from there, so the corners match.
QScreen* screenOf(HMONITOR monitor, const QWidget& window) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info)) {
        const QPoint corner(info.rcMonitor.left, info.rcMonitor.top);
        for (QScreen* screen : QGuiApplication::screens())
            if (screen->geometry().topLeft() == corner)
                return screen;
    }
    return window.screen();
}

} // namespace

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

void moveToDefaultPosition(QWidget& window) {
    // Windows gives out its default place only to a window created with CW_USEDEFAULT,
    // which Qt never passes. A hidden window of the same kind asks for it; being the
    // program's first such window, it also receives a position from STARTUPINFO.
    HWND probe =
        CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED | WS_CAPTION, CW_USEDEFAULT, 0,
                        CW_USEDEFAULT, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (probe == nullptr)
        return; // Qt's own placement stands
    RECT frame{};
    const bool placed = GetWindowRect(probe, &frame) != 0;
    // Where the window opens decides its DPI: the monitor's, under per-monitor awareness.
    const UINT dpi = GetDpiForWindow(probe);
    HMONITOR monitor = MonitorFromWindow(probe, MONITOR_DEFAULTTONEAREST);
    DestroyWindow(probe);
    QScreen* screen = screenOf(monitor, window);
    if (!placed || dpi == 0 || screen == nullptr)
        return;
    // Windows gives the frame's place; Qt places a top-level window by its client area,
    // the one measure that means the same to both. The frame around the client area is
    // the one the form's own styles give at that DPI.
    const auto form = reinterpret_cast<HWND>(window.winId());
    RECT border{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&border, DWORD(GetWindowLongPtrW(form, GWL_STYLE)), FALSE,
                             DWORD(GetWindowLongPtrW(form, GWL_EXSTYLE)), dpi);
    // Windows speaks in device pixels, QWidget in device-independent ones, which Qt scales
    // from the corner of each screen by that screen's own ratio.
    const QPoint corner = screen->geometry().topLeft();
    const qreal ratio = screen->devicePixelRatio();
    const QPoint client(corner.x() + qRound((frame.left - border.left - corner.x()) / ratio),
                        corner.y() + qRound((frame.top - border.top - corner.y()) / ratio));
    window.setGeometry(QRect(client, window.size()));
}

} // namespace velmorix
