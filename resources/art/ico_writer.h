// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>

namespace velmorix::art {

// The sixteen colours of the Windows 4-bit palette: the eight dark ones, light grey, then
// dark grey and the seven bright ones, in the order an icon's palette lists them.
QList<QRgb> windowsSixteenColours();

// Packs square images into one .ico file, each stored as a 4-bit bitmap with the
// sixteen colours above and a 1-bit transparency mask. Every opaque pixel must be
// one of the sixteen colours exactly; pixels with alpha below 128 become transparent.
QByteArray sixteenColourIcon(const QList<QImage>& images);

} // namespace velmorix::art
