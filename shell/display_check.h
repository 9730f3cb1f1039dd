// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace velmorix {

// What the session offers to open a window on. Read before the application object
// exists, because Qt aborts when the platform it picks cannot start.
struct DisplayFacts {
    std::optional<std::string> display;        // DISPLAY
    std::optional<std::string> waylandDisplay; // WAYLAND_DISPLAY
    std::optional<std::string> platform;       // QT_QPA_PLATFORM, as the user set it
    bool waylandPlugin = false;                // Qt's Wayland platform plugin is installed
    bool waylandSocket = false;                // WAYLAND_DISPLAY names a socket that exists
};

enum class DisplayVerdict {
    Run,                 // start, on `platform` when one is given
    NoDisplay,           // neither X11 nor Wayland
    NoX11Display,        // QT_QPA_PLATFORM asks for X11, but DISPLAY is not set
    NoWaylandPlugin,     // Wayland alone, and Qt cannot speak it here
    NoWaylandCompositor, // Wayland alone, and no compositor listens where it says
};

struct PlatformChoice {
    DisplayVerdict verdict = DisplayVerdict::Run;
    // The Qt platform the program picks for itself; empty leaves Qt's own choice (or the
    // user's QT_QPA_PLATFORM) in force.
    std::string platform;
};

// X11 wherever there is an X display, XWayland included: only there can the program keep
// its windows off the taskbar, place the About box and keep title-bar buttons away. Native
// Wayland when it is the only display. What the user asked for in QT_QPA_PLATFORM stands.
PlatformChoice choosePlatform(const DisplayFacts& facts);

// The facts of this process's session. On systems without X11 or Wayland, facts that
// let choosePlatform run with the platform's own choice.
DisplayFacts readDisplayFacts();

// What to tell the user when the verdict is not Run, in Russian and in English.
std::string refusalMessage(DisplayVerdict verdict, const DisplayFacts& facts,
                           const char* programPath);

} // namespace velmorix
