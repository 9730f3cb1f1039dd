// SPDX-License-Identifier: MIT
// Start-up: identity first, then the main window; the program ends when it is closed.
#include "main_window/form1.h"
#include "resources/application_icon.h"
#include "shell/startup/accessibility.h"
#include "shell/startup/display_check.h"
#include "shell/startup/fonts.h"
#include "shell/startup/library_search.h"
#include "shell/startup/session_bus.h"
#include "shell/startup/start_failure.h"
#include "shell/startup/text_locale.h"
#include "shell/window_system/default_position.h"
#include "shell/window_system/fixed_window.h"
#include "shell/window_system/taskbar.h"
#include "velmorix/version.h"

#include <QApplication>
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <string>

int main(int argc, char* argv[]) {
    // Before any system library beyond the few Windows always takes from its own folder.
    velmorix::searchSystemLibrariesInSystemFolderOnly();
    // Taken before start-up sets anything for the program itself: what the calculator gets.
    const QProcessEnvironment userEnvironment = QProcessEnvironment::systemEnvironment();
    velmorix::DisplayFacts display = velmorix::readDisplayFacts();
    const int platformArgument = velmorix::platformArgument(argc, argv);
    if (platformArgument > 0) {
        display.platform = argv[platformArgument];
        display.platformOption = true;
    }
    const velmorix::PlatformChoice platform = velmorix::choosePlatform(display);
    const char* const programPath = argc > 0 ? argv[0] : nullptr;
    if (platform.verdict != velmorix::DisplayVerdict::Run) {
        std::fputs(velmorix::refusalMessage(platform.verdict, display, programPath).c_str(),
                   stderr);
        return 1;
    }
    // The platforms for Qt go where Qt reads them; argv holds on to the list until the end.
    std::string platforms = platform.platform;
    if (platformArgument > 0 && !platforms.empty())
        argv[platformArgument] = platforms.data();
    else if (!platforms.empty())
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(platforms));
    QCoreApplication::setApplicationName(QString::fromUtf8(velmorix::kApplicationTitle));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(velmorix::kVersion));
    // Every window of the program paints with the raster engine. Probing for OpenGL at
    // start-up only costs time before the window appears.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    velmorix::skipSessionBusAutolaunch();
    // Should the platform fail all the same, the program says what it would have said above.
    const std::string failure = velmorix::refusalMessage(platform.onFallback, display, programPath);
    std::optional<velmorix::StartFailureGuard> startFailure(std::in_place, failure);
    QApplication app(argc, argv);
    if (velmorix::startedOnFallback(platform, QGuiApplication::platformName().toStdString())) {
        // Qt's own messages above say why each platform failed.
        std::fputs(failure.c_str(), stderr);
        return 1;
    }
    velmorix::useUtf8CharacterType();
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORIX_APP_ID));
    velmorix::installFontSubstitutes();

    velmorix::installAccessibleRoles();

    velmorix::Form1 form(userEnvironment);
    velmorix::keepOffTaskbar(form);
    velmorix::holdFixed(form);
    velmorix::moveToDefaultPosition(form);
    form.show();
    startFailure.reset();
    // The icon follows as soon as the loop runs: decoding it first would hold back the window.
    QTimer::singleShot(0, &app, [] { QApplication::setWindowIcon(velmorix::applicationIcon()); });
    return QApplication::exec();
}
