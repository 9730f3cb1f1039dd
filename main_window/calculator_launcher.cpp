// SPDX-License-Identifier: MIT
#include "main_window/calculator_launcher.h"

#include "shell/program_starter.h"
#include "shell/runtime_error.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#if defined(Q_OS_WIN)
#include <qt_windows.h>
#else
#include <QStandardPaths>
#endif

namespace velmorix {

#if defined(Q_OS_WIN)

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

#else

namespace {

struct Calculator {
    const char* program;
    QStringList arguments; // fixed; nothing from outside the program goes in here
};

// The common desktop calculators, the most widespread first.
const Calculator kCalculators[] = {
    {"gnome-calculator", {}}, {"kcalc", {}},     {"galculator", {}},
    {"qalculate-gtk", {}},    {"mate-calc", {}}, {"xcalc", {QStringLiteral("-iconic")}},
};

} // namespace

void startCalculator(const QProcessEnvironment& environment) {
    QStringList names;
    for (const Calculator& calculator : kCalculators) {
        const QString name = QString::fromLatin1(calculator.program);
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty()) {
            startProgram(path, calculator.arguments, environment);
            return;
        }
        names << name;
    }
    throw RuntimeError::described(ErrorNumber::FileNotFound,
                                  QStringLiteral("Калькулятор не найден: ни одной из программ %1 "
                                                 "нет в каталогах PATH.")
                                      .arg(names.join(QStringLiteral(", "))));
}

#endif

} // namespace velmorix
