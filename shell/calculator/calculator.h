// SPDX-License-Identifier: MIT
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QProcess;

namespace velmorix {

// Starts the system calculator beside the program, with `environment`, without waiting
// for it. Throws RuntimeError when no calculator can be started. On Windows: CALC.EXE in
// the Windows folder, else calc.exe in the system folder. Elsewhere: the desktop's own
// calculator from its desktop entries, else one of the common ones on PATH.
void startCalculator(const QProcessEnvironment& environment);

// Starts the program at `path` with exactly `arguments` and returns at once, without
// waiting for it. No shell is involved: nothing in the path or the arguments is
// expanded or split. On Windows the program's window opens minimized with the focus
// (SW_SHOWMINIMIZED); elsewhere the program decides, so callers pass its own option.
// The program gets exactly `environment`, nothing of this process's own.
// Throws RuntimeError: 53 when there is no such file, 75 when it cannot be started.
void startProgram(const QString& path, const QStringList& arguments,
                  const QProcessEnvironment& environment);

// What startProgram asks of Windows beyond Qt's own start: the window minimized with the
// focus, and the command line Windows' own shell writes (calculator_win.cpp). Nothing
// elsewhere.
#ifdef Q_OS_WIN
void prepareDetachedStart(QProcess& process);
#else
inline void prepareDetachedStart(QProcess&) {}
#endif

#ifndef Q_OS_WIN
// Starts the calculator the desktop knows of, as the desktop starts it: a desktop entry
// of the category Calculator from the XDG data folders (Flatpak's exports among them
// where the session lists them), the current desktop's own first. Its Exec line runs
// with no files or URLs, and the program gets `environment`. Entries that cannot start
// are passed over. False when none could be started. In the program's own GIO module
// (desktop_entries_unix.cpp), which startCalculator loads when the Calculator button is
// first pressed: GIO (with libmount, libselinux and libblkid) is more than all of
// start-up needs.
extern "C" bool velmorixStartDesktopCalculator(const QProcessEnvironment& environment);
#endif

} // namespace velmorix
