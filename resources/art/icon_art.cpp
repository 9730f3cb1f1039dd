// SPDX-License-Identifier: MIT
#include "icon_art.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace velmorix::art {

namespace {

// The drawing is laid out on a 32-unit grid and scaled to the size asked for.
constexpr double kGrid = 32.0;
constexpr double kAxisY = 20.0;
constexpr double kVertexX = 16.0;
constexpr double kVertexY = 27.0;
constexpr double kRootOffset = 7.0; // roots at 9 and 23

// t is the distance from the vertex in root offsets. At x = 9, t is -1 and y is 27 - 7 = 20, on
// the axis; at x = 16, y is 27. Since y grows downwards, the curve opens upwards on screen.
double parabolaY(double x) {
    const double t = (x - kVertexX) / kRootOffset;
    return kVertexY - (kVertexY - kAxisY) * t * t;
}

QPainterPath parabola() {
    QPainterPath path;
    path.moveTo(4.5, parabolaY(4.5));
    // Steps of 0.5 are exact in binary, so the last point is exactly 27.5, the mirror image of 4.5
    // about the vertex.
    for (double x = 5.0; x <= 27.5; x += 0.5)
        path.lineTo(x, parabolaY(x));
    return path;
}

} // namespace

QImage iconImage(int size, bool smooth) {
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it must be filled before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    // With anti-aliasing off no blended shades arise, which the palette lookup of the .ico writer
    // would reject.
    p.setRenderHint(QPainter::Antialiasing, smooth);
    const double unit = size / kGrid;
    if (smooth) {
        // The smooth tile is laid out in grid units, so scaling comes first; the other branch
        // scales only after its frame is drawn in device pixels.
        p.scale(unit, unit);
        p.setPen(QPen(QColor(QRgb(0x000080)), 1.5));
        p.setBrush(QColor(QRgb(0xFFFFFF)));
        p.drawRoundedRect(QRectF(1, 1, 30, 30), 4, 4);
    } else {
        // Drawn pixel by pixel: a one-pixel frame whose corner pixels are left out.
        p.fillRect(0, 0, size, size, QColor(QRgb(0x000080)));
        p.fillRect(1, 1, size - 2, size - 2, QColor(QRgb(0xFFFFFF)));
        // Source mode overwrites the pixels. Under SourceOver a transparent fill would change
        // nothing and the corners would stay navy.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            p.fillRect(QRect(corner, QSize(1, 1)), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.scale(unit, unit);
    }
    // Thin lines stay one pixel wide at the small sizes.
    const double hairline = smooth ? 1.0 : 1.0 / unit;

    // Later strokes cover earlier ones: the vertical axis, the horizontal axis, the curve, then
    // the root marks on top.
    p.setPen(QPen(QColor(QRgb(0x808080)), hairline));
    p.drawLine(QPointF(kVertexX, 5), QPointF(kVertexX, 28));
    p.setPen(QPen(QColor(QRgb(0x000000)), smooth ? 1.5 : hairline));
    p.drawLine(QPointF(4, kAxisY), QPointF(28, kAxisY));

    // Pen widths are in grid units, so dividing by unit gives device pixels: at size 16, unit is
    // 0.5 and a width of 2 units is one pixel. From 32 up the unsmoothed curve is two pixels wide.
    p.setPen(QPen(QColor(QRgb(0xFF0000)), smooth ? 2.5 : (size >= 32 ? 2.0 : 1.0) / unit,
                  Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(parabola());

    // Without this the red pen would outline the blue marks.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(QRgb(0x0000FF)));
    const double r = smooth ? 2.2 : 1.5;
    for (double x : {kVertexX - kRootOffset, kVertexX + kRootOffset})
        p.drawEllipse(QPointF(x, kAxisY), r, r);
    p.end();
    return image;
}

QImage emblemImage() {
    QImage image(50, 48, QImage::Format_RGB888);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // If this font is not installed, Qt substitutes another and the letter changes shape.
    QFont font("Liberation Serif");
    font.setBold(true);
    font.setPixelSize(52);
    QPainterPath letter;
    // The text origin is the baseline, so the outline lies mostly above y = 0 until the
    // translation moves it to the middle of the image.
    letter.addText(0, 0, font, "V");
    // Centre the glyph's own outline, not its advance box.
    const QRectF box = letter.boundingRect();
    p.translate(QPointF(25, 24) - box.center());
    p.fillPath(letter, Qt::white);
    p.end();
    return image;
}

} // namespace velmorix::art
