// SPDX-License-Identifier: MIT
// A fixed window comes back from whatever state it is pushed into, on the next pass of the
// event loop. Sizes forced on it by a window manager, and the X11 side, are checked under
// real managers by window_manager_test.sh.
#include "shell/window_system/fixed_window.h"

#include <QTest>
#include <QWidget>

#include <utility>

namespace {

class FixedWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Each state, with the window held and shown by hand and as the program shows its
    // main window.
    void comesBack_data() {
        QTest::addColumn<Qt::WindowState>("state");
        QTest::addColumn<bool>("asMainWindow");
        const std::pair<const char*, Qt::WindowState> states[] = {
            {"minimized", Qt::WindowMinimized},
            {"maximized", Qt::WindowMaximized},
            {"full screen", Qt::WindowFullScreen}};
        for (const auto& [name, state] : states) {
            QTest::addRow("%s", name) << state << false;
            QTest::addRow("%s, shown by showFixedWindow", name) << state << true;
        }
    }

    void comesBack() {
        QFETCH(Qt::WindowState, state);
        QFETCH(bool, asMainWindow);
        QWidget window;
        window.setFixedSize(402, 244);
        if (asMainWindow) {
            velmorix::showFixedWindow(window);
        } else {
            velmorix::holdFixed(window);
            window.show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        window.setWindowState(state);
        QTRY_COMPARE(window.windowState(), Qt::WindowNoState);
        QTRY_COMPARE(window.size(), QSize(402, 244));
        QVERIFY(window.isVisible());
    }

    void leavesAHiddenWindowHidden() {
        QWidget window;
        window.setFixedSize(402, 244);
        velmorix::holdFixed(window);
        window.show();
        window.setWindowState(Qt::WindowMinimized);
        window.hide();
        QTest::qWait(50);
        QVERIFY(!window.isVisible());
    }
};

} // namespace

QTEST_MAIN(FixedWindowTest)
#include "fixed_window_test.moc"
