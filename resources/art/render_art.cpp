// SPDX-License-Identifier: MIT
// Renders the icon and the emblem into the folder given: velmorix.ico, the PNGs of
// the hicolor theme and emblem.bmp. Run through render_art.sh; the output is kept in git.
#include "ico_writer.h"
#include "icon_art.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    using namespace velmorix::art;

    QFile ico(out.filePath("velmorix.ico"));
    if (!ico.open(QIODevice::WriteOnly) ||
        ico.write(sixteenColourIcon({iconImage(32, false), iconImage(16, false)})) < 0)
        return 1;
    ico.close();

    out.mkpath("icons");
    for (int size : {16, 32, 48, 64, 128, 256}) {
        // The two smallest are the .ico's own pixels, so they stay crisp.
        const QImage image = iconImage(size, size > 32);
        if (!image.save(out.filePath(QString("icons/velmorix-%1.png").arg(size)), "PNG"))
            return 1;
    }
    return emblemImage().save(out.filePath("emblem.bmp"), "BMP") ? 0 : 1;
}
