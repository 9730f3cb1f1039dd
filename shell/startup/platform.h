// SPDX-License-Identifier: MIT
// The platform the program starts on, or the program's own words on why it cannot start.
#pragma once

#include "shell/startup/xwayland_scale.h"

#include <QtGlobal>

#include <optional>
#include <string>

namespace velmorix {

// What the session offers to open a window on, read before the application object exists:
// Qt gives up with a fatal error when none of the platforms it is given can start.
class Session {
public:
    virtual ~Session() = default;

    std::optional<std::string> display;        // DISPLAY
    std::optional<std::string> waylandDisplay; // WAYLAND_DISPLAY
    // The platforms the user named: Qt's -platform option, else QT_QPA_PLATFORM.
    std::optional<std::string> platform;
    // `platform` came from Qt's -platform option, which stands over QT_QPA_PLATFORM.
    bool platformOption = false;
    // Qt has a platform of its own here (Windows): no display to look for.
    bool nativePlatform = false;

    // Looks that cost time, taken only for a platform the program is about to use.
    virtual bool xServerAnswers() const = 0;         // an X server accepts a connection at DISPLAY
    virtual bool waylandPluginInstalled() const = 0; // Qt's Wayland platform plugin
    virtual bool compositorListens() const = 0;      // a socket is where Wayland looks for one
    virtual bool outputScaled() const = 0; // the compositor draws an output at scale 2 or more
    // An X server answers at DISPLAY on which X11 programs draw at that output's scale
    // themselves, and the compositor shows them unstretched (xwayland_scale.h).
    virtual bool xwaylandDrawsAtOutputScale() const = 0;
};

// This process's session, the looks bound to its environment (platform_unix.cpp). Qt's
// -platform option in argv stands over QT_QPA_PLATFORM, as it does for Qt.
class LocalSession final : public Session {
public:
    explicit LocalSession(int argc = 0, const char* const* argv = nullptr);
#ifdef Q_OS_WIN
    // Qt has a platform of its own here, and nothing looks for X11 or Wayland.
    bool xServerAnswers() const override {
        return false;
    }
    bool waylandPluginInstalled() const override {
        return false;
    }
    bool compositorListens() const override {
        return false;
    }
    bool outputScaled() const override {
        return false;
    }
    bool xwaylandDrawsAtOutputScale() const override {
        return false;
    }
#else
    bool xServerAnswers() const override;
    bool waylandPluginInstalled() const override;
    bool compositorListens() const override;
    bool outputScaled() const override;
    bool xwaylandDrawsAtOutputScale() const override;

private:
    // The compositor's output at the largest scale (scale 1 where none is scaled or no
    // compositor answers), asked once for both looks above.
    const WaylandOutputPixels& largestOutput() const;
    mutable std::optional<WaylandOutputPixels> largestOutput_;
#endif
};

enum class DisplayVerdict {
    Run,                 // start, on `platform` when one is given
    NoDisplay,           // neither X11 nor Wayland
    NoX11Display,        // QT_QPA_PLATFORM asks for X11, but DISPLAY is not set
    X11Unreachable,      // no X server answers at DISPLAY
    NoWaylandPlugin,     // Wayland alone, and Qt cannot speak it here
    NoWaylandCompositor, // Wayland alone, and no compositor listens where it says
    NoPlatformStarts,    // none of the platforms in QT_QPA_PLATFORM can start
};

struct PlatformChoice {
    // Run: hand over to Qt. Anything else: no platform can start, and the program says why
    // before Qt tries one.
    DisplayVerdict verdict = DisplayVerdict::Run;
    // What the program sets QT_QPA_PLATFORM to; empty leaves the user's choice, or Qt's
    // own, in force.
    std::string platform;
};

// The program's own decisions; the rest is Qt's. What the user named stands, unless none
// of it can start. Otherwise native Wayland where the compositor scales its output, as
// only there the program draws at that scale (through XWayland the compositor would
// stretch a window drawn at scale 1), unless the desktop has X11 programs draw at that
// scale themselves, unstretched (GNOME at a whole scale, Plasma's "Apply scaling
// themselves"); else X11 wherever an X server answers, XWayland included, as only there
// can the program keep its windows off the taskbar, place the About box and keep
// title-bar buttons away; else native Wayland.
PlatformChoice choosePlatform(const Session& session);

// Why the start failed when Qt gives up all the same on what the choice handed it.
DisplayVerdict whyQtFailed(const PlatformChoice& choice);

// Where Qt's -platform option (or --platform) gives the platforms: the index in argv of
// the value Qt takes, the last one given; 0 when there is none.
int platformArgument(int argc, const char* const* argv);

// What to tell the user when the verdict is not Run, in Russian and in English.
std::string refusalMessage(DisplayVerdict verdict, const Session& session, const char* programPath);

// The one way a failure to start ends the program: the program's own message, in Russian
// and English, and exit status 1, never Qt's abort and its core dump. Held from before
// the application object until the main window is shown.
//
// While it is held, a fatal error from Qt ends the program that way, after Qt's words.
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

    // Start-up is over: from here on Qt's fatal errors abort as they always do.
    void release();

private:
    std::string message_;
    QtMessageHandler previous_;
    bool held_ = true;
};

// Chooses the platform for this process and hands it to Qt, or ends the program with its
// own message when no display can start. The guard it returns gives the same kind of
// message should Qt fail all the same. Call before the application object exists.
[[nodiscard]] StartFailureGuard startOnThisDisplay(int argc, char* argv[]);

} // namespace velmorix
