// SPDX-License-Identifier: MIT
#include "shell/startup/session_bus.h"

namespace velmorix {

// Windows: screen readers speak to Qt through UI Automation; there is no bus to look for.
void skipSessionBusAutolaunch() {}

} // namespace velmorix
