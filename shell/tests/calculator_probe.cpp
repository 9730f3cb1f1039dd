// SPDX-License-Identifier: MIT
// Starts the calculator once, as the Calculator button does, with this process's own
// environment, and exits 0. When there is none it prints the error's number and
// description, tab-separated, and exits 1. A process of its own for each start, so that
// GIO reads the XDG folders a test has set up afresh.
#include "shell/programs/calculator_launcher.h"
#include "shell/runtime/runtime_error.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cstdio>

int main(int argc, char* argv[]) {
    const QCoreApplication application(argc, argv);
    try {
        velmorix::startCalculator(QProcessEnvironment::systemEnvironment());
    } catch (const velmorix::RuntimeError& error) {
        std::printf("%d\t%s\n", error.number(), error.description().c_str());
        return 1;
    }
    return 0;
}
