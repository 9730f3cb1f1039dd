// SPDX-License-Identifier: MIT
// Every caption of the main window and the About box stands out from what is drawn behind
// it by at least 4.5 : 1 (WCAG AA), in a light and in a dark colour scheme. A caption's
// pixels are found by drawing its control twice, with and without its text: where the two
// differ, the text was drawn over the ground that the second one shows.
#include "about_box/frm_about.h"
#include "main_window/form1.h"
#include "shell/startup/process.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QStyleHints>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

constexpr double kMinimumContrast = 4.5;

// Relative luminance of an sRGB colour, as WCAG 2 defines it.
double luminance(QRgb rgb) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

double contrast(QRgb one, QRgb other) {
    const double a = luminance(one), b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// What a dark desktop hands a program that cannot ask Qt for a dark scheme: light text on
// dark grounds, every role a caption may be drawn in.
QPalette darkPalette() {
    QPalette palette;
    const QColor ground(0x30, 0x30, 0x30), base(0x1e, 0x1e, 0x1e), text(0xf0, 0xf0, 0xf0);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, ground);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, ground);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::Light, QColor(0x50, 0x50, 0x50));
        palette.setColor(group, QPalette::Midlight, QColor(0x44, 0x44, 0x44));
        palette.setColor(group, QPalette::Mid, QColor(0x28, 0x28, 0x28));
        palette.setColor(group, QPalette::Dark, QColor(0x18, 0x18, 0x18));
        palette.setColor(group, QPalette::Shadow, Qt::black);
        palette.setColor(group, QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return palette;
}

QString captionOf(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return qobject_cast<const QLabel*>(widget)->text();
}

void setCaption(QWidget* widget, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else
        qobject_cast<QLabel*>(widget)->setText(text);
}

// The control's part of its window as the window draws it.
QImage drawn(QWidget* control) {
    QWidget* window = control->window();
    const QRect rect(control->mapTo(window, QPoint(0, 0)), control->size());
    return window->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
}

struct Measure {
    double contrast = 0; // of the caption's most distinct pixel against its ground
    int textPixels = 0;
};

Measure measure(QWidget* control) {
    const QString caption = captionOf(control);
    const QImage withText = drawn(control);
    setCaption(control, QString());
    const QImage ground = drawn(control);
    setCaption(control, caption);
    Measure result;
    for (int y = 0; y < withText.height(); ++y)
        for (int x = 0; x < withText.width(); ++x) {
            const QRgb text = withText.pixel(x, y), behind = ground.pixel(x, y);
            if (text == behind)
                continue;
            ++result.textPixels;
            result.contrast = std::max(result.contrast, contrast(text, behind));
        }
    return result;
}

// Each captioned label and button of `window`, shown as the user sees it.
void checkCaptions(QWidget* window, const char* scheme) {
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    if (const QString folder = qEnvironmentVariable("VELMORIX_CONTRAST_SHOTS"); !folder.isEmpty())
        window->grab().save(QDir(folder).filePath(
            QString("%1-%2.png").arg(window->objectName(), QString::fromLatin1(scheme))));
    int checked = 0;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!qobject_cast<QLabel*>(control) && !qobject_cast<QAbstractButton*>(control))
            continue;
        if (captionOf(control).trimmed().isEmpty())
            continue; // the emblem
        const Measure m = measure(control);
        const QString where =
            QString("%1 in %2, %3 scheme: contrast %4 : 1 over %5 pixels")
                .arg(control->objectName(), window->objectName(), QString::fromLatin1(scheme))
                .arg(m.contrast, 0, 'f', 2)
                .arg(m.textPixels);
        QVERIFY2(m.textPixels > 0, qPrintable(where + " (nothing drawn)"));
        QVERIFY2(m.contrast >= kMinimumContrast, qPrintable(where));
        ++checked;
    }
    QVERIFY2(checked > 0, "no caption found");
}

void checkBothWindows(const char* scheme) {
    velmorix::Form1 form;
    checkCaptions(&form, scheme);
    if (QTest::currentTestFailed())
        return;
    velmorix::FrmAbout about;
    checkCaptions(&about, scheme);
}

} // namespace

class CaptionContrastTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { velmorix::installFontSubstitutes(); }

    // The platform's own palette, light on every platform the tests run on.
    void lightScheme() {
        QVERIFY2(luminance(QApplication::palette().color(QPalette::Window).rgb()) > 0.5,
                 "the platform's palette is not a light one");
        checkBothWindows("light");
    }

#ifdef VELMORIX_HAS_COLOR_SCHEME_REQUEST
    // Qt asked for the dark scheme, as a desktop set to dark asks for it. Only a platform
    // theme that knows a dark scheme can honour the request (Windows, GTK, KDE); the bare
    // platforms of the tests keep theirs, and the dark palette below stands in for it.
    void darkScheme() {
        QGuiApplication::styleHints()->setColorScheme(Qt::ColorScheme::Dark);
        QCoreApplication::processEvents();
        if (QGuiApplication::styleHints()->colorScheme() != Qt::ColorScheme::Dark) {
            // Where the run promises a dark desktop (VELMORIX_DARK_SCHEME=required), its
            // absence is a fault of its own.
            QVERIFY2(qEnvironmentVariable("VELMORIX_DARK_SCHEME") != "required",
                     "the desktop is set to dark, but Qt's scheme is not dark");
            QSKIP("this platform's theme has no dark scheme to give");
        }
        checkBothWindows("dark");
        QGuiApplication::styleHints()->unsetColorScheme();
    }
#endif

    // The scheme the desktop hands the program, untouched: run on a desktop set to dark
    // (VELMORIX_DARK_SCHEME=required), with the style that desktop gives. Qt must have seen
    // the dark desktop: in its colour scheme where Qt has one, else in the palette it hands.
    void desktopScheme() {
        if (qEnvironmentVariable("VELMORIX_DARK_SCHEME") != "required")
            QSKIP("for runs on a desktop set to dark; lightScheme covers the light one");
#ifdef VELMORIX_HAS_COLOR_SCHEME_REQUEST
        QVERIFY2(QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark,
                 "the desktop is set to dark, but Qt's scheme is not dark");
#else
        QVERIFY2(luminance(QApplication::palette().color(QPalette::Window).rgb()) < 0.5,
                 "the desktop is set to dark, but Qt's palette is not a dark one");
#endif
        checkBothWindows(qPrintable("desktop-" + QApplication::style()->name()));
    }

    // A dark palette, as a dark desktop hands it to Qt where no scheme can be asked for.
    void darkPalette() {
        QApplication::setPalette(::darkPalette());
        checkBothWindows("dark-palette");
    }
};

QTEST_MAIN(CaptionContrastTest)
#include "caption_contrast_test.moc"
