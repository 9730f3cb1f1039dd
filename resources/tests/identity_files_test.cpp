// SPDX-License-Identifier: MIT
// Reads the icon, the emblem and the theme PNGs back from their files, as Windows and
// the desktop would, and checks sizes and colour depths.
#include "resources/application_icon.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>

namespace {

// The macro must expand to a plain string literal, since QStringLiteral works on literals at
// compile time. Paths built from this name the files on disk; paths starting with ":/" name the
// copies built into the test program.
const QString kResources = QStringLiteral(VELMORIX_RESOURCES_DIR);

// A file that can't be opened gives an empty array, so callers check the size before they read at
// fixed offsets.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Reads byte by byte order of the file, whatever the machine's own, and at offsets that need not
// be aligned. There is no bounds check: `at` and the byte after it must lie inside `data`.
quint16 u16(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint16>(data.constData() + at);
}
quint32 u32(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint32>(data.constData() + at);
}

} // namespace

// A slot named with _data fills the table for the slot without that ending, which runs once per
// row and takes its values with QFETCH. Each slot opens its files anew, so the slots share no
// state and can run alone or in any order.
class IdentityFilesTest : public QObject {
    Q_OBJECT

private slots:
    void icoHoldsExactlyTwoImages() {
        const QByteArray ico = readAll(kResources + "/velmorix.ico");
        // A failed QVERIFY returns from the slot, so the reads below happen only when the six
        // header bytes are there.
        QVERIFY(ico.size() > 6);
        QCOMPARE(u16(ico, 0), quint16(0)); // reserved
        QCOMPARE(u16(ico, 2), quint16(1)); // 1 = icon, 2 = cursor
        QCOMPARE(u16(ico, 4), quint16(2));
    }

    void icoImage_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("size");
        QTest::newRow("32 x 32") << 0 << 32;
        QTest::newRow("16 x 16") << 1 << 16;
    }

    void icoImage() {
        QFETCH(int, entry);
        QFETCH(int, size);
        const QByteArray ico = readAll(kResources + "/velmorix.ico");
        // The directory follows the 6-byte header with 16 bytes per image: entry 1 starts at 22
        // and ends before 38.
        const qsizetype dir = 6 + 16 * entry;
        QVERIFY(ico.size() >= dir + 16);
        QCOMPARE(int(quint8(ico[dir])), size);
        QCOMPARE(int(quint8(ico[dir + 1])), size);
        QCOMPARE(int(quint8(ico[dir + 2])), 16); // colours in the palette
        QCOMPARE(u16(ico, dir + 6), quint16(4)); // bits per pixel
        const quint32 bytes = u32(ico, dir + 8);
        const quint32 offset = u32(ico, dir + 12);
        QVERIFY(offset + bytes <= quint32(ico.size()));

        // The bitmap itself must agree with its directory entry.
        QCOMPARE(u32(ico, offset), quint32(40)); // BITMAPINFOHEADER
        QCOMPARE(qint32(u32(ico, offset + 4)), size);
        QCOMPARE(qint32(u32(ico, offset + 8)), 2 * size); // colours and mask
        QCOMPARE(u16(ico, offset + 14), quint16(4));
        QCOMPARE(u32(ico, offset + 16), quint32(0)); // uncompressed
        // Rows of both bitmaps are padded to whole groups of 4 bytes. At size 16 a colour row
        // takes 8 bytes, and a mask row needs 2 but takes 4.
        const quint32 colourRow = (size * 4 + 31) / 32 * 4;
        const quint32 maskRow = (size + 31) / 32 * 4;
        // Header, palette of 16 four-byte colours, then both bitmaps: 104 + (16 + 4) * 32 = 744
        // bytes for the larger image, 104 + (8 + 4) * 16 = 296 for the smaller.
        QCOMPARE(bytes, 40 + 16 * 4 + (colourRow + maskRow) * size);
    }

    void icoDecodesToTheSameSizes() {
        QImageReader reader(kResources + "/velmorix.ico");
        QList<QSize> sizes;
        do {
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
            sizes << image.size();
        } while (reader.jumpToNextImage());
        // The order counts too: the larger image comes first, as in the directory.
        QCOMPARE(sizes, (QList<QSize>{{32, 32}, {16, 16}}));
    }

    void themePng_data() {
        QTest::addColumn<int>("size");
        for (int size : {16, 32, 48, 64, 128, 256})
            QTest::addRow("%dx%d", size, size) << size;
    }

    void themePng() {
        QFETCH(int, size);
        const QImage image(kResources + QString("/icons/velmorix-%1.png").arg(size));
        // An image that failed to load is null and has size 0 x 0, so a missing file fails here.
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel()); // rounded corners show the desktop behind
    }

    void emblemIsTwentyFourBitWhiteOnBlack() {
        const QByteArray bmp = readAll(kResources + "/emblem.bmp");
        QVERIFY(bmp.size() > 54);
        QCOMPARE(bmp.left(2), QByteArray("BM"));
        // The file header takes 14 bytes, so width, height and depth stand at 4, 8 and 14 within
        // the bitmap header after it. The height is signed; a bitmap stored top row first has a
        // negative one and would fail.
        QCOMPARE(qint32(u32(bmp, 18)), 50);
        QCOMPARE(qint32(u32(bmp, 22)), 48);
        QCOMPARE(u16(bmp, 28), quint16(24));

        const QImage image(kResources + "/emblem.bmp");
        int white = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                QVERIFY2(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel),
                         "the emblem has no colour but grey");
                // Adds 1 for a pure white pixel only; the greys let through above don't count
                // towards the letter.
                white += pixel == qRgb(255, 255, 255);
            }
        QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(49, 47), qRgb(0, 0, 0));
        QVERIFY2(white > 150, "the letter is drawn in solid white");
    }

    void applicationIconOffersEverySize() {
        const QIcon icon = velmorix::applicationIcon();
        const QList<QSize> sizes = icon.availableSizes();
        for (int size : {16, 32, 48, 64})
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
        // The small sizes are the .ico's own pixels, unscaled.
        QImageReader reader(kResources + "/velmorix.ico");
        for (int size : {32, 16}) {
            QVERIFY(reader.jumpToImage(size == 32 ? 0 : 1));
            // Images of different formats compare as unequal even when they look the same, so both
            // are brought to one format first.
            QCOMPARE(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                     reader.read().convertToFormat(QImage::Format_ARGB32));
        }
    }

    // The software centre's data states each screenshot's size; it is the committed picture's.
    void screenshotSizeAsAppStreamStates_data() {
        QTest::addColumn<QString>("picture");
        QTest::newRow("main window") << "main-window.png";
        QTest::newRow("About box") << "about-box.png";
    }

    void screenshotSizeAsAppStreamStates() {
        QFETCH(QString, picture);
        QFile metainfo(QStringLiteral(VELMORIX_METAINFO_FILE));
        QVERIFY2(metainfo.open(QIODevice::ReadOnly), qPrintable(metainfo.fileName()));
        QXmlStreamReader xml(&metainfo);
        QSize stated;
        while (!xml.atEnd()) {
            // Reading the attributes has to come before readElementText, which moves the reader on
            // to the closing tag.
            if (xml.readNext() != QXmlStreamReader::StartElement ||
                xml.name() != QLatin1String("image"))
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            const QSize size(attributes.value("width").toInt(), attributes.value("height").toInt());
            // The slash makes the whole file name match, not just its ending. If several elements
            // name the picture, the last one's size is kept.
            if (xml.readElementText().endsWith("/" + picture))
                stated = size;
        }
        // The loop also ends on malformed XML, so this tells a broken file from one that lacks the
        // picture.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY2(stated.isValid(), qPrintable("no <image> of " + picture));
        QImageReader reader(QStringLiteral(VELMORIX_SCREENSHOTS_DIR) + "/" + picture);
        QCOMPARE(stated, reader.size());
    }

    void emblemIsBuiltIn() { QCOMPARE(QImage(":/velmorix/emblem.bmp").size(), QSize(50, 48)); }
};

// Makes the application object before the slots run; the pixmaps behind the icon need one.
QTEST_MAIN(IdentityFilesTest)
#include "identity_files_test.moc"
