// SPDX-License-Identifier: MIT
// The desktop's own calculator, from its desktop entries; else one of the common ones on
// PATH, for calculators that ship no entry of the category Calculator (xcalc, galculator).
#include "shell/calculator/calculator.h"

#include "shell/runtime/runtime.h"
#include "shell/startup/private_module.h"

#include <QLibrary>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace velmorix {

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

// Without its module the desktop's entries go unread, as on a desktop that has none: the
// PATH search follows, and error 53 with its words when that finds nothing either.
bool startDesktopCalculator(const QProcessEnvironment& environment) {
    QLibrary module; // stays loaded: GLib's types cannot be unloaded
    const auto start = reinterpret_cast<decltype(&velmorixStartDesktopCalculator)>(loadPrivateEntry(
        module, VELMORIX_DESKTOP_ENTRIES_MODULE, "velmorixStartDesktopCalculator"));
    return start != nullptr && start(environment);
}

} // namespace

void startCalculator(const QProcessEnvironment& environment) {
    if (startDesktopCalculator(environment))
        return;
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
    // What was searched, then what to do about it, in words a student can act on.
    throw RuntimeError::described(
        ErrorNumber::FileNotFound,
        QStringLiteral("Калькулятор не найден: среди приложений рабочего стола калькулятора нет, "
                       "а в каталогах PATH нет ни одной из программ %1.\n\n"
                       "Установите калькулятор, например командой в терминале:\n"
                       "sudo apt install gnome-calculator")
            .arg(names.join(QStringLiteral(", "))));
}

} // namespace velmorix
