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
#include "shell/window_system/fixed_window.h"
#include "velmorix/version.h"

#include <QApplication>
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTimer>

#include <optional>

int main(int argc, char* argv[]) {
    // Before any system library beyond the few Windows always takes from its own folder.
    velmorix::searchSystemLibrariesInSystemFolderOnly();
    // Taken before start-up sets anything for the program itself: what the calculator gets.
    const QProcessEnvironment userEnvironment = QProcessEnvironment::systemEnvironment();
    // First, while the program has no other thread.
    velmorix::useUtf8CharacterType();

    const velmorix::DisplayFacts display = velmorix::readDisplayFacts(argc, argv);
    const velmorix::PlatformChoice platform = velmorix::choosePlatform(display);
    const bool refused = platform.verdict != velmorix::DisplayVerdict::Run;
    std::optional<velmorix::StartFailureGuard> startFailure(
        std::in_place, velmorix::refusalMessage(refused ? platform.verdict : platform.ifQtFails,
                                                display, argc > 0 ? argv[0] : nullptr));
    if (refused)
        startFailure->failNow();
    if (!platform.platform.empty())
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(platform.platform));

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

    velmorix::installAccessibleRoles();

    velmorix::Form1 form(userEnvironment);
    velmorix::keepOffTaskbar(form);
    velmorix::holdFixed(form);
    velmorix::moveToDefaultPosition(form);
    form.show();
    velmorix::askForFocus(form);
    startFailure.reset();
    // The icon follows as soon as the loop runs: decoding it first would hold back the window.
    QTimer::singleShot(0, &app, [] { QApplication::setWindowIcon(velmorix::applicationIcon()); });
    return QApplication::exec();
}
