// SPDX-License-Identifier: MIT
#include "shell/calculator/calculator.h"

#include "shell/runtime/runtime.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <qt_windows.h>

#include <cwchar>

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

void prepareDetachedStart(QProcess& process) {
    // Windows' own shell quotes a program's path whatever it holds; Qt quotes it only where
    // it has a blank, and leaves a quoted one as it is.
    process.setProgram(QLatin1Char('"') + QDir::toNativeSeparators(process.program()) +
                       QLatin1Char('"'));
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* start) {
        start->startupInfo->wShowWindow = SW_SHOWMINIMIZED; // minimized, and it takes the focus
        // Nothing of this program's own goes with it: Qt would hand on its standard handles
        // and every handle it lets be inherited.
        start->startupInfo->dwFlags = STARTF_USESHOWWINDOW;
        start->inheritHandles = false;
        // Qt writes a blank after the program's path even where no argument follows it.
        wchar_t* end = start->arguments + std::wcslen(start->arguments);
        while (end != start->arguments && end[-1] == L' ')
            *--end = L'\0';
    });
}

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
