// SPDX-License-Identifier: MIT
#pragma once

namespace velmorix {

// Gives the program's windows the shape a screen reader expects over AT-SPI: the main
// window has the window role, a modal box carries the modal state, and nothing that shows
// the user nothing (the rectangles, a message box's empty icon) sits in the tree.
// Call once the application object exists, before the first window is built.
void installAccessibleRoles();

} // namespace velmorix
