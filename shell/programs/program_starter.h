// SPDX-License-Identifier: MIT
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace velmorix {

// Starts the program at `path` with exactly `arguments` and returns at once, without
// waiting for it. No shell is involved: nothing in the path or the arguments is
// expanded or split. On Windows the program's window opens minimized with the focus
// (SW_SHOWMINIMIZED); elsewhere the program decides, so callers pass its own option.
// The program gets exactly `environment`, nothing of this process's own.
// Throws RuntimeError (53 when there is no such file) when it cannot be started.
void startProgram(const QString& path, const QStringList& arguments,
                  const QProcessEnvironment& environment);

} // namespace velmorix
