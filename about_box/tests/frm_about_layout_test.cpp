// SPDX-License-Identifier: MIT
// The About box as built, against its layout table, with the font it really gets.
#include "about_box/frm_about.h"
#include "shell/startup/process.h"
#include "test_support/layout_font.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>

namespace {

const QString kDescriptionStart =
    QString::fromUtf8("Программа для вычисления действительных корней квадратных и линейных "
                      "уравнений") +
    QString(7, ' ') + QString::fromUtf8("(в последнем случае при ") + QChar(0x0430) +
    QString::fromUtf8("=0).") + QString(133, ' ');

// The widget's font at the size it is drawn in device pixels. Hinting makes text at twice
// the size a little wider than twice the text at one, so fitting at one proves nothing.
QFont deviceFont(const QWidget* widget) {
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * widget->devicePixelRatioF());
    return font;
}

QString captionOf(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    return widget->windowTitle();
}

} // namespace

class FrmAboutLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        velmorix::installFontSubstitutes();
        box_ = std::make_unique<velmorix::FrmAbout>();
        box_->show();
        QVERIFY(QTest::qWaitForWindowExposed(box_.get()));
    }
    void cleanupTestCase() { box_.reset(); }

    void control_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("blackText");

        const QString version = QStringLiteral("Version " VELMORIX_EXPECTED_VERSION);
        // Twips divided by 15; the window's own row is its client area on the screen.
        QTest::newRow("frmAbout") << "frmAbout"
                                  << "QDialog" << QRect(156, 129, 343, 216) << "About MyApp"
                                  << false;
        QTest::newRow("cmdOK") << "cmdOK"
                               << "QPushButton" << QRect(128, 168, 84, 23) << "OK" << false;
        QTest::newRow("picIcon") << "picIcon"
                                 << "QLabel" << QRect(8, 8, 54, 52) << "" << false;
        QTest::newRow("lblTitle") << "lblTitle"
                                  << "QLabel" << QRect(86, 16, 235, 16) << "Velmorix" << true;
        QTest::newRow("lblVersion") << "lblVersion"
                                    << "QLabel" << QRect(86, 40, 235, 15) << version << false;
        QTest::newRow("lblDescription") << "lblDescription"
                                        << "QLabel" << QRect(86, 75, 235, 70) << QString() << true;
    }

    void control() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(bool, blackText);

        QWidget* widget = name == box_->objectName() ? box_.get() : box_->findChild<QWidget*>(name);
        QVERIFY2(widget != nullptr, qPrintable(name));
        QVERIFY(widget->inherits(kind.toLatin1()));
        QCOMPARE(widget->geometry(), geometry);
        if (!caption.isNull())
            QCOMPARE(captionOf(widget), caption);
        if (blackText)
            for (auto group : {QPalette::Active, QPalette::Inactive})
                QCOMPARE(widget->palette().color(group, QPalette::WindowText), QColor(Qt::black));

        // Every control has the box's 8 pt font, drawn in the face its captions are
        // measured to fit in below.
        const QFontInfo font(widget->font());
        QCOMPARE(font.family(), QString(velmorix::testing::kLayoutFontInUse));
        QCOMPARE(font.pointSize(), 8);
        QVERIFY(!font.bold());
    }

    void singleLineCaptionFits_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("padding"); // room a push button's bevel takes
        QTest::newRow("cmdOK") << "cmdOK" << 8;
        QTest::newRow("lblTitle") << "lblTitle" << 0;
        QTest::newRow("lblVersion") << "lblVersion" << 0;
    }

    // The box as drawn: at the scale factor this run asks for, in device pixels.
    void drawnAtTheScaleAsked() {
        const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
        QCOMPARE(box_->devicePixelRatioF(), scale);
        const QPixmap drawn = box_->grab();
        QCOMPARE(drawn.devicePixelRatio(), scale);
        QCOMPARE(drawn.size(), (QSizeF(343, 216) * scale).toSize());
    }

    void singleLineCaptionFits() {
        QFETCH(QString, name);
        QFETCH(int, padding);
        const QWidget* widget = box_->findChild<QWidget*>(name);
        QVERIFY(widget != nullptr);
        const qreal scale = widget->devicePixelRatioF();
        const QFontMetricsF metrics(deviceFont(widget), widget);
        const qreal width = metrics.boundingRect(captionOf(widget)).width() + padding * scale;
        const qreal height = metrics.height() + padding / 2 * scale;
        QVERIFY2(width <= widget->width() * scale,
                 qPrintable(QString("%1 needs %2 device px").arg(name).arg(width)));
        QVERIFY2(height <= widget->height() * scale,
                 qPrintable(QString("%1 needs %2 device px").arg(name).arg(height)));
    }

    void descriptionKeepsItsBlanksAndCyrillicA() {
        const QString text = box_->findChild<QLabel*>("lblDescription")->text();
        QVERIFY(text.startsWith(kDescriptionStart));
        const QString credit = text.mid(kDescriptionStart.size());
        QVERIFY2(!credit.isEmpty() && !credit.front().isSpace() && !credit.back().isSpace(),
                 qPrintable(credit));
        QVERIFY(!credit.contains('\n'));
    }

    void descriptionWrapsAtWordsAndFits() {
        const auto* label = box_->findChild<QLabel*>("lblDescription");
        QVERIFY(label->wordWrap());
        QCOMPARE(label->textFormat(), Qt::PlainText); // keeps the runs of blanks as they are
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                 qPrintable(QString("needs %1 px").arg(label->heightForWidth(label->width()))));

        // Lay the caption out as the label is drawn, in device pixels, and look at where
        // the lines break.
        const QString text = label->text();
        const qreal scale = label->devicePixelRatioF();
        const qreal width = label->width() * scale;
        QTextLayout layout(text, deviceFont(label), label);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QList<int> lineStarts;
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lineStarts << line.textStart();
            height += line.height();
            const int end = line.textStart() + line.textLength();
            QVERIFY2(end == text.size() || text[end - 1].isSpace(), "a word was split");
            QVERIFY2(line.naturalTextWidth() <= width, "a line is too wide");
        }
        layout.endLayout();
        QVERIFY2(height <= label->height() * scale,
                 qPrintable(QString("needs %1 device px").arg(height)));
        // The long run of blanks puts the credit line at the start of a line of its own.
        QVERIFY(lineStarts.contains(int(kDescriptionStart.size())));
    }

    void windowIsAFixedDialog() {
        QCOMPARE(box_->minimumSize(), QSize(343, 216));
        QCOMPARE(box_->maximumSize(), QSize(343, 216));
        const Qt::WindowFlags flags = box_->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        for (Qt::WindowType absent :
             {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
              Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
            QVERIFY(!flags.testFlag(absent));
    }

    // The title bar's icon is the program's own picture: the committed files, pixel for
    // pixel, at one and at two device pixels a pixel, whatever scale this run draws at.
    void windowIconIsTheProgramsPicture_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<qreal>("ratio");
        for (int size : {16, 32})
            for (qreal ratio : {1.0, 2.0})
                QTest::addRow("%d px at ratio %g", size, ratio) << size << ratio;
    }

    void windowIconIsTheProgramsPicture() {
        QFETCH(int, size);
        QFETCH(qreal, ratio);
        // A box of its own for each row: Qt 6.8 hands the pixmap it drew for one ratio to a
        // later request of the same icon at another ratio.
        const velmorix::FrmAbout box;
        const QPixmap shown = box.windowIcon().pixmap(QSize(size, size), ratio);
        QVERIFY2(!shown.isNull(), "the box has no icon");
        QCOMPARE(shown.devicePixelRatio(), ratio);
        const int pixels = qRound(size * ratio);
        QImage expected(QString(":/expected/velmorix-%1.png").arg(pixels));
        QVERIFY2(!expected.isNull(), "no committed picture of that size");
        QImage image = shown.toImage();
        image.setDevicePixelRatio(1);
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));
    }

    void okIsDefaultAndTheOnlyFocusStop() {
        auto* ok = box_->findChild<QPushButton*>("cmdOK");
        QVERIFY(ok->isDefault());
        QCOMPARE(QApplication::focusWidget(), ok);
        for (QWidget* child : box_->findChildren<QWidget*>())
            if (child != ok)
                QCOMPARE(child->focusPolicy(), Qt::NoFocus);
    }

    void emblemShowsWholeInsideTheBorder() {
        const auto* picture = box_->findChild<QLabel*>("picIcon");
        QCOMPARE(picture->pixmap().size(), QSize(50, 48));
        QCOMPARE(picture->contentsRect(), QRect(2, 2, 50, 48));
    }

private:
    std::unique_ptr<velmorix::FrmAbout> box_;
};

QTEST_MAIN(FrmAboutLayoutTest)
#include "frm_about_layout_test.moc"
