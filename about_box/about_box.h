// SPDX-License-Identifier: MIT
#pragma once

namespace velmorix {

// Shows the About box modally; returns once the user has closed it.
void openAboutBox();

} // namespace velmorix
