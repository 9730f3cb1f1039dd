// SPDX-License-Identifier: MIT
// Starts the calculator once, as the Calculator button does, with this process's own
// environment, and exits 0. When there is none it prints the error's number and
// description, tab-separated, and exits 1. A process of its own for each start, so that
// GIO reads the XDG folders a test has set up afresh.
// Before Qt's headers, whose `signals` keyword would rename a field of GIO's D-Bus types.
#include <gio/gio.h>

#include "shell/calculator/calculator.h"
#include "shell/runtime/runtime.h"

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
    // GIO hands a D-Bus activation to its worker thread and returns: wait until that has
    // gone out, or this short-lived process would take it along when it exits. Only on a
    // bus the test named: GIO would start one of its own for the asking otherwise.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return 0;
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
    }
    return 0;
}
