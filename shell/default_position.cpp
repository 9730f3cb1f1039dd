// SPDX-License-Identifier: MIT
#include "shell/default_position.h"

#include <QWidget>

#if defined(Q_OS_WIN)
#include <QPoint>
#include <QRect>
#include <QScreen>

#include <windows.h>
#endif

namespace velmorix {

#if defined(Q_OS_WIN)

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
    DestroyWindow(probe);
    if (!placed)
        return;
    // Windows gives the frame's place; Qt places a top-level window by its client area,
    // the one measure that means the same to both. The frame around the client area is
    // the one the form's own styles give.
    const auto form = reinterpret_cast<HWND>(window.winId());
    RECT border{0, 0, 0, 0};
    AdjustWindowRectEx(&border, DWORD(GetWindowLongPtrW(form, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongPtrW(form, GWL_EXSTYLE)));
    // Windows speaks in device pixels, QWidget in device-independent ones.
    const qreal ratio = window.screen() != nullptr ? window.screen()->devicePixelRatio() : 1.0;
    const QPoint client(qRound((frame.left - border.left) / ratio),
                        qRound((frame.top - border.top) / ratio));
    window.setGeometry(QRect(client, window.size()));
}

#else

void moveToDefaultPosition(QWidget&) {}

#endif

} // namespace velmorix
