// SPDX-License-Identifier: MIT
#pragma once

namespace velmorix {

// Where there is no D-Bus session bus (a virtual screen, a remote X session), tells
// libdbus so up front. Otherwise Qt's accessibility bridge asks for one as the window
// is built and libdbus forks the whole process to autolaunch a bus daemon: that costs
// more start-up time than everything else the window does, and a bus started that way
// has no screen reader on it. Call before the application object exists. Windows has no
// such bus, and there this does nothing.
void skipSessionBusAutolaunch();

} // namespace velmorix
