// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace velmorix {

// What the session offers to open a window on. Read before the application object
// exists: Qt gives up with a fatal error when none of the platforms it is given can start.
struct DisplayFacts {
    std::optional<std::string> display;        // DISPLAY
    std::optional<std::string> waylandDisplay; // WAYLAND_DISPLAY
    // The platforms the user named: Qt's -platform option, else QT_QPA_PLATFORM.
    std::optional<std::string> platform;
    // `platform` came from Qt's -platform option, which stands over QT_QPA_PLATFORM.
    bool platformOption = false;
    // Qt has a platform of its own here (Windows, macOS): no display to look for.
    bool nativePlatform = false;
    // Looks that cost time, taken only for a platform the program is about to use.
    std::function<bool()> xServerAnswers;      // an X server accepts a connection at DISPLAY
    std::function<bool()> waylandPlugin;       // Qt's Wayland platform plugin is installed
    std::function<bool()> waylandCompositor;   // a compositor's socket is where Wayland looks
    std::function<bool()> waylandOutputScaled; // the compositor draws an output at scale 2 or more
    // An X server answers at DISPLAY on which X11 programs draw at that output's scale
    // themselves, and the compositor shows them unstretched (xwayland_scale.h).
    std::function<bool()> xwaylandDrawsAtOutputScale;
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
    // What went wrong should Qt fail to start all the same.
    DisplayVerdict ifQtFails = DisplayVerdict::NoPlatformStarts;
};

// The one place that decides the platform. What the user named stands, unless none of it
// can start. Otherwise native Wayland where the compositor scales its output, as only
// there the program draws at that scale (through XWayland the compositor would stretch a
// window drawn at scale 1), unless the desktop has X11 programs draw at that scale
// themselves, unstretched (GNOME at a whole scale, Plasma's "Apply scaling themselves");
// else X11 wherever an X server answers, XWayland included, as only there can the program
// keep its windows off the taskbar, place the About box and keep title-bar buttons away;
// else native Wayland.
PlatformChoice choosePlatform(const DisplayFacts& facts);

// The facts of this process's session, with the looks bound to its environment. Qt's
// -platform option in argv stands over QT_QPA_PLATFORM, as it does for Qt.
DisplayFacts readDisplayFacts(int argc, const char* const* argv);

// The same from the environment alone; one file for each kind of system.
DisplayFacts readSessionFacts();

// Where Qt's -platform option (or --platform) gives the platforms: the index in argv of
// the value Qt takes, the last one given; 0 when there is none.
int platformArgument(int argc, const char* const* argv);

// The compositor at WAYLAND_DISPLAY draws an output at scale 2 or more. The entry point of
// the program's own Wayland module (Linux), which readSessionFacts() loads for the asking.
extern "C" bool velmorixWaylandOutputScaled();

// What to tell the user when the verdict is not Run, in Russian and in English.
std::string refusalMessage(DisplayVerdict verdict, const DisplayFacts& facts,
                           const char* programPath);

} // namespace velmorix
