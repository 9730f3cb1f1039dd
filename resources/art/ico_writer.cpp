// SPDX-License-Identifier: MIT
#include "ico_writer.h"

#include <QBuffer>
#include <QDataStream>
#include <stdexcept>

namespace velmorix::art {

// Builds an .ico file in memory. Each image first becomes a complete 4-bit DIB, and only then is
// the directory written, because its entries need the finished sizes and offsets. The colour table
// and the pixel lookup both draw on the same palette list, so a stored index names the colour at
// that place in the table. An opaque colour missing from the list throws std::invalid_argument,
// and the caller gets no partial file.
QList<QRgb> windowsSixteenColours() {
    return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
            0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
}

namespace {

// Rows of a DIB are padded to whole 32-bit words.
int stride(int width, int bitsPerPixel) {
    // A 16-pixel row takes 8 bytes at 4 bits per pixel; at 1 bit its 2 bytes are padded to 4.
    return (width * bitsPerPixel + 31) / 32 * 4;
}

int paletteIndex(QRgb pixel) {
    const QList<QRgb> palette = windowsSixteenColours();
    // Palette entries carry no alpha, so it is masked off before the search: opaque red 0xFFFF0000
    // becomes 0xFF0000, index 9.
    const int index = palette.indexOf(pixel & 0xFFFFFF);
    if (index < 0)
        throw std::invalid_argument("icon pixel outside the sixteen colours");
    return index;
}

QByteArray bitmapOf(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    const int colourStride = stride(w, 4);
    const int maskStride = stride(w, 1);

    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // BITMAPINFOHEADER; the height counts the colour bitmap and the mask together.
    out << quint32(40) << qint32(w) << qint32(2 * h) << quint16(1) << quint16(4) << quint32(0)
        << quint32((colourStride + maskStride) * h) << qint32(0) << qint32(0) << quint32(16)
        << quint32(0);
    for (const QRgb colour : windowsSixteenColours())
        out << quint8(qBlue(colour)) << quint8(qGreen(colour)) << quint8(qRed(colour)) << quint8(0);

    // Both planes start at zero, and the loop only ORs bits in. A transparent pixel thus keeps
    // colour 0, black, which together with its mask bit leaves the background unchanged.
    QByteArray colours(colourStride * h, '\0');
    QByteArray mask(maskStride * h, '\0');
    for (int y = 0; y < h; ++y) {
        const int row = h - 1 - y; // bottom-up
        for (int x = 0; x < w; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) < 128) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second
                // byte.
                mask[row * maskStride + x / 8] =
                    char(mask[row * maskStride + x / 8] | (0x80 >> (x % 8)));
                continue;
            }
            const int index = paletteIndex(pixel);
            char& byte = colours[row * colourStride + x / 2];
            // Even columns fill the high half of the byte: red (9) followed by white (15) gives
            // 0x9F.
            byte = char(byte | (x % 2 == 0 ? index << 4 : index));
        }
    }
    out.writeRawData(colours.constData(), int(colours.size()));
    out.writeRawData(mask.constData(), int(mask.size()));
    return data;
}

} // namespace

QByteArray sixteenColourIcon(const QList<QImage>& images) {
    QList<QByteArray> bitmaps;
    for (const QImage& image : images)
        bitmaps.append(bitmapOf(image));

    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(images.size()); // ICONDIR: type 1 is an icon
    // Image data follows the 6-byte header and the 16-byte entries. With two images the first
    // starts at 38; a 32 x 32 one takes 744 bytes, so the second starts at 782.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        out << quint8(images[i].width()) << quint8(images[i].height()) << quint8(16) << quint8(0)
            << quint16(1) << quint16(4) << quint32(bitmaps[i].size()) << offset;
        offset += quint32(bitmaps[i].size());
    }
    // The bitmaps must follow in directory order with no gaps, or the offsets above would point
    // elsewhere.
    for (const QByteArray& bitmap : bitmaps)
        out.writeRawData(bitmap.constData(), int(bitmap.size()));
    return file;
}

} // namespace velmorix::art
