// SPDX-License-Identifier: MIT
// Loaded into the real program (LD_PRELOAD) where no input device can click for a test (a
// headless Weston has none): once the main window is shown, clicks its «О программе» button
// once, as a click on it does, and the About box opens. Nothing else in the program is
// asked for or changed.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class AboutOpener : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || widget == nullptr || !widget->isWindow() ||
            widget->objectName() != QLatin1String("Form1"))
            return false;
        if (auto* button = widget->findChild<QAbstractButton*>(QStringLiteral("Command2"))) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, button, &QAbstractButton::click);
        }
        return false;
    }
};

void watchWindows() {
    QCoreApplication::instance()->installEventFilter(new AboutOpener(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchWindows)
