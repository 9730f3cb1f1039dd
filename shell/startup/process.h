// SPDX-License-Identifier: MIT
#pragma once

#include <QProcessEnvironment>

namespace velmorix {

// Sets up the process before Qt starts, each step for a reason of its own:
// - Windows looks for the system libraries the program loads in the system folder only,
//   never in the program's own: a portable copy unpacked into Downloads must not pick up a
//   DLL of the same name that lies beside it. The libraries Windows does not take from the
//   system folder by itself are delay-loaded (windows/delay_load.cmake), so none is loaded
//   before this. Linux programs link only libraries from the system's own folders;
// - the C library's character type is UTF-8 (useUtf8CharacterType());
// - no D-Bus session bus is autolaunched where there is none (skipSessionBusAutolaunch());
// - Qt does not probe for OpenGL: every window of the program paints with the raster
//   engine, and the probe only costs time before the window appears.
// Call first in main(), while the program has no other thread. Returns the environment as
// the user gave it: what the programs the user starts from the window get.
QProcessEnvironment prepareProcess();

// The window layouts set their captions in "MS Sans Serif". Where that font is missing,
// a face in which every caption has been measured to fit stands in for it; without this,
// fontconfig would pick its default sans face (DejaVu Sans on Debian), which is wider.
// Call once the application object exists.
void installFontSubstitutes();

// What main() returns once the event loop is over and the window has closed. On native
// Wayland the process ends right here, with `status`, and leaves its connection to the
// compositor for the system to close: Qt's Wayland plugin (seen in 6.4 and 6.8) can hang
// for ever as it stops its two event-reading threads, when the last turn of the event
// loop has begun a read that neither thread then finishes. The program has nothing left
// to write or hand over by then. Elsewhere it returns `status`, and Qt shuts down as
// usual.
#ifdef Q_OS_WIN
inline int endProcess(int status) {
    return status;
}
#else
int endProcess(int status);
#endif

// Where there is no D-Bus session bus (a virtual screen, a remote X session), tells
// libdbus so up front. Otherwise Qt's accessibility bridge asks for one as the window
// is built and libdbus forks the whole process to autolaunch a bus daemon: that costs
// more start-up time than everything else the window does, and a bus started that way
// has no screen reader on it. Call before the application object exists. Screen readers
// reach Qt through UI Automation on Windows, where there is no bus to look for.
#ifdef Q_OS_WIN
inline void skipSessionBusAutolaunch() {}
#else
void skipSessionBusAutolaunch();

// Makes the C library's character type UTF-8 when the user's locale is not (LC_ALL=C, or
// a locale that is not installed), as Qt assumes everywhere. Xlib converts window titles
// for WM_NAME by the C library's locale: under plain C, Cyrillic titles would reach the
// window manager as Latin-1 of their UTF-8 bytes. Touches nothing but LC_CTYPE. (Qt
// speaks UTF-16 to Windows.)
//
// setlocale is not safe while other threads run. The application object sets the locale
// from the environment once more, so the result is written where it reads it: each
// category in its own variable.
void useUtf8CharacterType();
#endif

} // namespace velmorix
