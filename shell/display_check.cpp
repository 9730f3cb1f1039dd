// SPDX-License-Identifier: MIT
#include "shell/display_check.h"

#include <QtGlobal>

namespace velmorix {

bool displayAvailable() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // An explicit platform (offscreen, vnc, …) needs no display server.
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

std::string noDisplayMessage(const char* programPath) {
    const std::string path = programPath != nullptr ? programPath : "velmorix";
    return "Нет экрана для окна программы: не заданы ни DISPLAY, ни WAYLAND_DISPLAY.\n"
           "Запустите её в графическом сеансе или на виртуальном экране:\n"
           "  xvfb-run -a " +
           path +
           "\n"
           "No display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"
           "Start the program in a desktop session, or on a virtual screen:\n"
           "  xvfb-run -a " +
           path + "\n";
}

} // namespace velmorix
