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

void startCalculator(const QProcessEnvironment& environment) {
    // The program's calculator path; where nothing is there, the calculator that Windows
    // keeps in its system folder.
    QString path = QStringLiteral("C:\\WINDOWS\\CALC.EXE");
    if (!QFileInfo::exists(path)) {
        wchar_t folder[MAX_PATH];
        const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            throw RuntimeError(ErrorNumber::FileNotFound, path);
        path = QString::fromWCharArray(folder, int(length)) + QStringLiteral("\\calc.exe");
    }
    startProgram(path, {}, environment);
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
