// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace velmorix::testing {

// Clicks the middle of `widget` through the window system, as the user's mouse delivers
// it: unlike a click sent to the widget itself, it is subject to modality.
void clickOnScreen(QWidget* widget);

} // namespace velmorix::testing
