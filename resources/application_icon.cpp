// SPDX-License-Identifier: MIT
#include "resources/application_icon.h"

#include <QImageReader>
#include <QPixmap>

namespace velmorix {

QIcon applicationIcon() {
    // The 16 and 32 pixel PNGs hold the very pixels of velmorix.ico's two images; as PNGs
    // they load without an image plugin, which keeps start-up short. Read as PNG and nothing
    // else: a file whose format is found out from its contents is shown to every image
    // plugin first, which loads them all (and libjpeg). Launchers take the larger sizes from
    // the installed icon theme.
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QImageReader reader(QStringLiteral(":/velmorix/icons/velmorix-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

} // namespace velmorix
