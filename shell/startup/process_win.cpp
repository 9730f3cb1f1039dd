// SPDX-License-Identifier: MIT
// The process on Windows.
#include "shell/startup/process.h"

#include <QFont>
#include <QString>

#include <windows.h>

namespace velmorix {

QProcessEnvironment prepareProcess() {
    // Windows 8 and later have it; the program runs on Windows 10 and later only.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    return QProcessEnvironment::systemEnvironment();
}

void installFontSubstitutes() {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                              QStringLiteral("Microsoft Sans Serif"));
}

} // namespace velmorix
