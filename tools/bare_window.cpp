// SPDX-License-Identifier: MIT
// A bare Qt window that looks like the main window and does nothing else: the same
// controls, captions and fonts, built in plain code, started with the two settings the
// program makes before Qt starts (no OpenGL probe, no session bus autolaunch). It is the
// floor that scripts/measure-startup.sh measures the program against: what the program
// adds is everything beyond what Qt needs to put this window on the screen.
#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace {

QFont boldFont(int pointSize) {
    QFont font(QStringLiteral("Liberation Sans"), pointSize);
    font.setBold(true);
    return font;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Решение квадратных уравнений"));
    window.setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    window.setFixedSize(402, 244);
    for (int i = 0; i < 3; ++i) {
        auto* frame = new QFrame(&window);
        frame->setFrameShape(QFrame::Box);
        frame->setGeometry(8 + 130 * i, 184, 120, 49);
    }
    auto* intro =
        new QLabel(QStringLiteral("Программа решает квадратные уравнения вида "
                                  "             [ax^2+bx+c]. Введите параметры a, b и c."),
                   &window);
    intro->setWordWrap(true);
    intro->setFont(boldFont(8));
    intro->setGeometry(40, 8, 321, 33);
    const char* const captions[] = {"a", "b", "c", "x1", "x2"};
    for (int i = 0; i < 5; ++i) {
        (new QLabel(QString::fromUtf8(captions[i]), &window))->setGeometry(48, 64 + 28 * i, 17, 17);
        (new QLineEdit(&window))->setGeometry(72, 64 + 28 * i, 73, 19);
    }
    const struct {
        const char* caption;
        int pointSize; // 0: the window's font
    } buttons[] = {
        {"Решить!", 12}, {"Очистить", 8}, {"EXIT", 13}, {"О программе", 0}, {"Калькулятор", 0}};
    int left = 16;
    for (const auto& button : buttons) {
        auto* push = new QPushButton(QString::fromUtf8(button.caption), &window);
        if (button.pointSize != 0)
            push->setFont(boldFont(button.pointSize));
        push->setGeometry(left, 192, 72, 33);
        left += 76;
    }
    window.show();
    return QApplication::exec();
}
