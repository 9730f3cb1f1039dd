// SPDX-License-Identifier: MIT
#include "resources/application_icon.h"

namespace velmorix {

QIcon applicationIcon() {
    // The 16 and 32 pixel PNGs hold the very pixels of velmorix.ico's two images; as PNGs
    // they load without an image plugin, which keeps start-up short. Launchers take the
    // larger sizes from the installed icon theme.
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/velmorix/icons/velmorix-%1.png").arg(size),
                     QSize(size, size));
    return icon;
}

} // namespace velmorix
