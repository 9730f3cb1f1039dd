// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <string>

namespace velmorix {

// While it lives, a fatal error Qt reports ends the program with Qt's words, then
// `message`, and exit status 1, instead of Qt's abort and its core dump. Some platform
// plugins give up that way when their device cannot be opened: eglfs without a DRM
// device, linuxfb without a framebuffer, the first time a window is created. Held from
// before the application object until the main window is shown; any other message goes
// where it went before.
class StartFailureGuard {
public:
    explicit StartFailureGuard(std::string message);
    ~StartFailureGuard();
    StartFailureGuard(const StartFailureGuard&) = delete;
    StartFailureGuard& operator=(const StartFailureGuard&) = delete;

private:
    std::string message_;
    QtMessageHandler previous_;
};

} // namespace velmorix
