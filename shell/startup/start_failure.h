// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <string>

namespace velmorix {

// The one way a failure to start ends the program: the program's own message, in Russian
// and English, and exit status 1, never Qt's abort and its core dump. Held from before
// the application object until the main window is shown.
//
// While it lives, a fatal error from Qt ends the program that way, after Qt's words.
// Qt reports two kinds of failure so:
// - no platform of the list could start (an X server gone, a compositor's socket left
//   behind, a platform name Qt does not know). Qt's warnings before the error say why each
//   failed; the error itself only tells to reinstall the program, and the message stands
//   in for it;
// - a plugin that has started gives up on its device: eglfs without a DRM device, linuxfb
//   without a framebuffer, the first time a window is created.
// Any other message goes where it went before.
class StartFailureGuard {
public:
    explicit StartFailureGuard(std::string message);
    ~StartFailureGuard();
    StartFailureGuard(const StartFailureGuard&) = delete;
    StartFailureGuard& operator=(const StartFailureGuard&) = delete;

    // Ends the program now, for a failure the program found itself before Qt tried.
    [[noreturn]] void failNow() const;

private:
    std::string message_;
    QtMessageHandler previous_;
};

} // namespace velmorix
