// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace velmorix {

// Shows the About box modally over the owner's window; returns once the user has closed
// it. The owner keeps the box above it and out of the taskbar.
void openAboutBox(QWidget* owner = nullptr);

} // namespace velmorix
