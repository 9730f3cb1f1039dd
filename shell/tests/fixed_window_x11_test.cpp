// SPDX-License-Identifier: MIT
// A fixed window on X11 under a real window manager (run by under_window_manager.sh): a
// window the program hides or closes while it is minimized stays off the screen, though
// the hold has already set out to bring it back. Only the X server can tell: Qt's own view
// of the window says hidden either way.
#include "shell/window_system/fixed_window.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

Q_DECLARE_METATYPE(std::function<void(QWidget&)>)

namespace {

using Hide = std::function<void(QWidget&)>;

xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// What the server says, whatever Qt believes: a window the manager has put on the
// screen is mapped.
bool mappedOnTheServer(const QWidget& window) {
    xcb_connection_t* c = connection();
    auto* reply = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(window.winId())), nullptr);
    const bool mapped = reply != nullptr && reply->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(reply);
    return mapped;
}

// Everything this program has sent is with the server (a round trip), and the manager has
// dealt with it (window_manager_ping).
bool managerHasCaughtUp(const QWidget& window) {
    xcb_connection_t* c = connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return QProcess::execute(qEnvironmentVariable("WINDOW_MANAGER_PING"),
                             {QString::number(window.winId())}) == 0;
}

} // namespace

class FixedWindowX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (connection() == nullptr)
            QSKIP("needs Qt's X11 platform");
        QVERIFY2(!qEnvironmentVariable("WINDOW_MANAGER_PING").isEmpty(),
                 "WINDOW_MANAGER_PING names no round-trip tool");
    }

    void aWindowHiddenWhileMinimizedStaysHidden_data() {
        QTest::addColumn<Hide>("hide");
        QTest::newRow("hidden") << Hide([](QWidget& w) { w.hide(); });
        QTest::newRow("closed") << Hide([](QWidget& w) { w.close(); });
    }

    void aWindowHiddenWhileMinimizedStaysHidden() {
        QFETCH(Hide, hide);
        QWidget window;
        window.setFixedSize(402, 244);
        velmorix::holdFixed(window);
        window.show();
        // The manager may still be starting up on a loaded machine: time enough for that.
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        QVERIFY(managerHasCaughtUp(window));

        // Minimizing sets the hold on its way to bring the window back on the next pass of
        // the event loop; the program hides it before that pass.
        window.setWindowState(Qt::WindowMinimized);
        hide(window);

        // The hold's pass was queued before anything queued now, so once this has run, it
        // has run too; then the manager gets to deal with whatever it sent.
        bool passed = false;
        QMetaObject::invokeMethod(
            &window, [&passed] { passed = true; }, Qt::QueuedConnection);
        QVERIFY(QTest::qWaitFor([&passed] { return passed; }, 30000));
        QVERIFY(managerHasCaughtUp(window));

        QVERIFY(!window.isVisible());
        QVERIFY2(!mappedOnTheServer(window), "a window the program hid is on the screen again");
    }
};

QTEST_MAIN(FixedWindowX11Test)
#include "fixed_window_x11_test.moc"
