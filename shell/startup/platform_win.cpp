// SPDX-License-Identifier: MIT
// The session on Windows, where Qt has a platform of its own: nothing to look for.
#include "shell/startup/platform.h"

#include <QString>

namespace velmorix {

LocalSession::LocalSession(int argc, const char* const* argv) {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        platform = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
    if (const int value = platformArgument(argc, argv); value > 0) {
        platform = argv[value];
        platformOption = true;
    }
    nativePlatform = true;
}

bool LocalSession::xServerAnswers() const {
    return false;
}
bool LocalSession::waylandPluginInstalled() const {
    return false;
}
bool LocalSession::compositorListens() const {
    return false;
}
bool LocalSession::outputScaled() const {
    return false;
}

} // namespace velmorix
