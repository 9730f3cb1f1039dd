// SPDX-License-Identifier: MIT
// Where Qt reaches the accessibility bus through libdbus: X11 and Wayland sessions.
#include "shell/startup/session_bus.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

namespace velmorix {

void skipSessionBusAutolaunch() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    // A systemd user session keeps its bus here and libdbus finds it without the variable.
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus")))
        return;
    // "disabled:" is GLib's word for "there is no session bus"; libdbus refuses it at once.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArrayLiteral("disabled:"));
}

} // namespace velmorix
