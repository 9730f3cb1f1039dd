// SPDX-License-Identifier: MIT
// Loaded into the real program (LD_PRELOAD) by shipped_fonts.sh; the program itself is the
// one the user runs, unchanged. Once a window of the program is shown, writes one line per
// caption to the file named by VELMORIX_FONT_REPORT: the font the caption is really drawn
// in (family, pixel size, metrics) and the same for the face the layout tests measured
// the captions in, at the caption's own size:
//
//   window <tab> control <tab> family <tab> pixels <tab> height <tab> ascent <tab> advance
//          <tab> family <tab> pixels <tab> height <tab> ascent <tab> advance
//
// then "shown <tab> window". Nothing in the program is asked for or changed.
#include "test_support/layout_font.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace {

QString caption(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return {};
}

QStringList describe(const QFont& font, const QString& text) {
    const QFontInfo info(font);
    const QFontMetrics metrics(font);
    return {info.family(), QString::number(info.pixelSize()), QString::number(metrics.height()),
            QString::number(metrics.ascent()), QString::number(metrics.horizontalAdvance(text))};
}

void report(const QWidget* window) {
    QFile file(qEnvironmentVariable("VELMORIX_FONT_REPORT"));
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&file);
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        const QString text = caption(control);
        if (text.isEmpty() || !control->isVisible())
            continue;
        // The layout's face at the size and weight the caption asks for.
        QFont layout(QString::fromLatin1(velmorix::testing::kLayoutFontInUse));
        layout.setPointSizeF(control->font().pointSizeF());
        layout.setBold(control->font().bold());
        const QStringList fields = QStringList{window->objectName(), control->objectName()} +
                                   describe(control->font(), text) + describe(layout, text);
        out << fields.join(QLatin1Char('\t')) << '\n';
    }
    out << "shown\t" << window->objectName() << '\n';
}

// Reports each window once it has been laid out and shown.
class ShowWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow())
            QTimer::singleShot(0, widget, [widget] { report(widget); });
        return false;
    }
};

void watchWindows() {
    QCoreApplication::instance()->installEventFilter(new ShowWatcher(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchWindows)
