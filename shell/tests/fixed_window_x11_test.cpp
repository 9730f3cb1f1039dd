// SPDX-License-Identifier: MIT
// A fixed window on X11 under a real window manager (run by under_window_manager.sh): a
// window the program hides or closes while it is minimized stays off the screen, though
// the hold has already set out to bring it back. Only the X server can tell: Qt's own view
// of the window says hidden either way.
#include "shell/window_system/fixed_window.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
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

// The atoms in the window's _NET_WM_STATE on the server, by name.
QStringList netWmState(const QWidget& window) {
    xcb_connection_t* c = connection();
    const auto intern = [c](const char* name) {
        auto* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    };
    auto* reply =
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, static_cast<xcb_window_t>(window.winId()),
                                                intern("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
                               nullptr);
    QStringList names;
    const auto* atoms =
        reply != nullptr ? static_cast<const xcb_atom_t*>(xcb_get_property_value(reply)) : nullptr;
    for (int i = 0; reply != nullptr && i < xcb_get_property_value_length(reply) / 4; ++i) {
        auto* name = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr);
        if (name != nullptr)
            names << QString::fromLatin1(xcb_get_atom_name_name(name),
                                         xcb_get_atom_name_name_length(name));
        std::free(name);
    }
    std::free(reply);
    return names;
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

    // The main window as the program shows it: off the taskbar, with the focus, and held.
    void shownAsTheMainWindow() {
        QWidget window;
        window.setFixedSize(402, 244);
        velmorix::showFixedWindow(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        QVERIFY(managerHasCaughtUp(window));
        const QStringList states = netWmState(window);
        QVERIFY2(states.contains("_NET_WM_STATE_SKIP_TASKBAR"),
                 qPrintable("in the taskbar: _NET_WM_STATE = " + states.join(' ')));
        QTRY_VERIFY_WITH_TIMEOUT(window.isActiveWindow(), 30000);

        window.setWindowState(Qt::WindowMinimized);
        QTRY_COMPARE_WITH_TIMEOUT(window.windowState(), Qt::WindowNoState, 30000);
        // The manager has iconified the window by now; the hold maps it back when it sees so.
        QVERIFY(managerHasCaughtUp(window));
        QTRY_VERIFY2_WITH_TIMEOUT(mappedOnTheServer(window),
                                  "the minimized window did not come back", 30000);
    }
};

QTEST_MAIN(FixedWindowX11Test)
#include "fixed_window_x11_test.moc"
