// SPDX-License-Identifier: MIT
#pragma once

class QString;
class QWidget;

namespace velmorix {

// Gives the program's windows the shape a screen reader expects over AT-SPI: the main
// window has the window role, a modal box carries the modal state, and nothing that shows
// the user nothing (the rectangles, a message box's empty icon) sits in the tree.
// Text fields are read whole, and announced with their label the first time they take
// the focus too. Call once the application object exists, before the first window is built.
void installAccessibleRoles();

// Says `text` to a screen reader without moving the focus, on behalf of `window`: the
// results of a command that wrote into fields the user is not in. Nothing shows on the
// screen; without a screen reader it does nothing at all.
void announce(QWidget* window, const QString& text);

} // namespace velmorix
