// SPDX-License-Identifier: MIT
// Start-up: identity first, then the main window; the program ends when it is closed.
#include "main_window/form1.h"
#include "resources/application_icon.h"
#include "shell/startup/accessibility.h"
#include "shell/startup/platform.h"
#include "shell/startup/process.h"
#include "shell/window_system/fixed_window.h"
#include "velmorix/version.h"

#include <QApplication>
#include <QProcessEnvironment>
#include <QString>
#include <QTimer>

int main(int argc, char* argv[]) {
    const QProcessEnvironment userEnvironment = velmorix::prepareProcess();
    velmorix::StartFailureGuard startUp = velmorix::startOnThisDisplay(argc, argv);

    QCoreApplication::setApplicationName(QString::fromUtf8(velmorix::kApplicationTitle));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(velmorix::kVersion));
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORIX_APP_ID));
    velmorix::installFontSubstitutes();
    velmorix::installAccessibleRoles();

    velmorix::Form1 form(userEnvironment);
    velmorix::showFixedWindow(form);
    startUp.release();
    // The icon follows as soon as the loop runs: decoding it first would hold back the window.
    QTimer::singleShot(0, &app, [] { QApplication::setWindowIcon(velmorix::applicationIcon()); });
    return velmorix::endProcess(QApplication::exec());
}
