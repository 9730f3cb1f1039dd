// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace velmorix {

// The program's icon: the two 16-colour images of velmorix.ico (32 x 32, 16 x 16)
// and larger renderings of the same picture for big and high-density screens.
// Set it for every window with QApplication::setWindowIcon(velmorix::applicationIcon()).
QIcon applicationIcon();

} // namespace velmorix
