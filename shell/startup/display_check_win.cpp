// SPDX-License-Identifier: MIT
// The session on Windows, where Qt has a platform of its own.
#include "shell/startup/display_check.h"

#include <QString>
#include <QtGlobal>

namespace velmorix {

DisplayFacts readSessionFacts() {
    DisplayFacts facts;
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        facts.platform = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
    facts.nativePlatform = true;
    // Nothing here looks for X11 or Wayland.
    facts.xServerAnswers = [] { return false; };
    facts.waylandPlugin = [] { return false; };
    facts.waylandCompositor = [] { return false; };
    facts.waylandOutputScaled = [] { return false; };
    facts.xwaylandDrawsAtOutputScale = [] { return false; };
    return facts;
}

} // namespace velmorix
