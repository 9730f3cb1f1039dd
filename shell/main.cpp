// SPDX-License-Identifier: MIT
// Start-up: identity first, then the main window; the program ends when it is closed.
#include "main_window/form1.h"
#include "resources/application_icon.h"
#include "shell/display_check.h"
#include "shell/fonts.h"
#include "shell/session_bus.h"
#include "shell/taskbar.h"
#include "velmorix/version.h"

#include <QApplication>
#include <QString>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (!velmorix::displayAvailable()) {
        std::fputs(velmorix::noDisplayMessage(argc > 0 ? argv[0] : nullptr).c_str(), stderr);
        return 1;
    }
    QCoreApplication::setApplicationName(QString::fromUtf8(velmorix::kApplicationTitle));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(velmorix::kVersion));
    // Every window of the program paints with the raster engine. Probing for OpenGL at
    // start-up only costs time before the window appears.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    velmorix::skipSessionBusAutolaunch();
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORIX_APP_ID));
    velmorix::installFontSubstitutes();

    velmorix::Form1 form;
    velmorix::keepOffTaskbar(form);
    form.show();
    // The icon follows as soon as the loop runs: decoding it first would hold back the window.
    QTimer::singleShot(0, &app, [] { QApplication::setWindowIcon(velmorix::applicationIcon()); });
    return QApplication::exec();
}
