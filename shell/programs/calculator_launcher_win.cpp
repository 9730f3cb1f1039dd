// SPDX-License-Identifier: MIT
#include "shell/programs/calculator_launcher.h"

#include "shell/programs/program_starter.h"
#include "shell/runtime/runtime_error.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>
#include <qt_windows.h>

namespace velmorix {

namespace {

// A folder as Windows names it; empty when it cannot.
QString folderFrom(UINT(WINAPI* query)(LPWSTR, UINT)) {
    wchar_t folder[MAX_PATH];
    const UINT length = query(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? QString::fromWCharArray(folder, int(length))
                                           : QString();
}

} // namespace

void startCalculator(const QProcessEnvironment& environment) {
    // CALC.EXE in the Windows folder, which is C:\WINDOWS on a standard install; where it is
    // missing, the calculator that Windows keeps in its system folder. Both folders come from
    // Windows itself: on a system installed elsewhere, C:\WINDOWS is an ordinary folder that
    // any user can create, and what is planted there is never started.
    const QString windowsFolder = folderFrom(GetWindowsDirectoryW);
    const QString inWindowsFolder = windowsFolder + QStringLiteral("\\CALC.EXE");
    if (!windowsFolder.isEmpty() && QFileInfo(inWindowsFolder).isFile()) {
        startProgram(inWindowsFolder, {}, environment);
        return;
    }
    const QString systemFolder = folderFrom(GetSystemDirectoryW);
    if (systemFolder.isEmpty())
        throw RuntimeError(ErrorNumber::FileNotFound, inWindowsFolder);
    startProgram(systemFolder + QStringLiteral("\\calc.exe"), {}, environment);
}

} // namespace velmorix
