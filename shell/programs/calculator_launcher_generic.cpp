// SPDX-License-Identifier: MIT
// The desktop's own calculator, from its desktop entries; else one of the common ones on
// PATH, for calculators that ship no entry of the category Calculator (xcalc, galculator).
#include "shell/programs/calculator_launcher.h"

#include "shell/programs/desktop_calculator.h"
#include "shell/programs/program_starter.h"
#include "shell/runtime/runtime_error.h"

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
    throw RuntimeError::described(ErrorNumber::FileNotFound,
                                  QStringLiteral("Калькулятор не найден: среди приложений рабочего "
                                                 "стола нет калькулятора, и ни одной из программ "
                                                 "%1 нет в каталогах PATH.")
                                      .arg(names.join(QStringLiteral(", "))));
}

} // namespace velmorix
