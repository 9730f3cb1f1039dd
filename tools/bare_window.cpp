// SPDX-License-Identifier: MIT
// A bare Qt window with as many controls as the main window and nothing else, started
// with the two settings the program makes before Qt starts (no OpenGL probe, no session
// bus autolaunch): the floor that scripts/measure-startup.sh measures the program against.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[]) {
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(402, 244);
    for (int i = 0; i < 3; ++i)
        (new QFrame(&window))->setGeometry(8 + 130 * i, 180, 120, 50);
    for (int i = 0; i < 6; ++i)
        (new QLabel(QStringLiteral("label"), &window))->setGeometry(8, 8 + 28 * i, 60, 20);
    for (int i = 0; i < 5; ++i) {
        (new QLineEdit(&window))->setGeometry(80, 8 + 28 * i, 100, 20);
        (new QPushButton(QStringLiteral("button"), &window))->setGeometry(200, 8 + 28 * i, 100, 24);
    }
    window.show();
    return QApplication::exec();
}
