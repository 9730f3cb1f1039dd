// SPDX-License-Identifier: MIT
#include "resources/application_icon.h"

namespace velmorix {

QIcon applicationIcon() {
    // QIcon reads every image an .ico holds; the PNGs are only for sizes above 32.
    QIcon icon(QStringLiteral(":/velmorix/velmorix.ico"));
    for (int size : {48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/velmorix/icons/velmorix-%1.png").arg(size),
                     QSize(size, size));
    return icon;
}

} // namespace velmorix
