// SPDX-License-Identifier: MIT
// Which platform the program starts on, or why it cannot start, from the session alone.
#include "shell/display_check.h"

#include "test_support/environment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

using velmorix::DisplayFacts;
using velmorix::DisplayVerdict;

Q_DECLARE_METATYPE(DisplayFacts)
Q_DECLARE_METATYPE(DisplayVerdict)

namespace {

constexpr std::array<const char*, 5> kVariables{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                                "XDG_RUNTIME_DIR", "QT_PLUGIN_PATH"};

const std::optional<std::string> unset;

DisplayFacts facts(std::optional<std::string> display, std::optional<std::string> wayland,
                   std::optional<std::string> platform, bool plugin = true, bool socket = true) {
    return {std::move(display), std::move(wayland), std::move(platform), plugin, socket};
}

// A listening Unix socket, as a compositor makes one.
class Socket {
public:
    explicit Socket(const QString& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        std::memcpy(address.sun_path, name.constData(),
                    std::min(sizeof address.sun_path - 1, std::size_t(name.size())));
        bound_ =
            fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Socket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    bool bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

} // namespace

class DisplayCheckTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        for (std::size_t i = 0; i < kVariables.size(); ++i)
            saved_[i] = qgetenv(kVariables[i]);
    }

    void cleanupTestCase() {
        for (std::size_t i = 0; i < kVariables.size(); ++i)
            velmorix::testing::setOrUnset(kVariables[i], saved_[i]);
    }

    void choosePlatform_data() {
        QTest::addColumn<DisplayFacts>("facts");
        QTest::addColumn<DisplayVerdict>("verdict");
        QTest::addColumn<QString>("platform"); // the one the program sets; empty: none

        const auto run = DisplayVerdict::Run;
        QTest::newRow("nothing set")
            << facts(unset, unset, unset) << DisplayVerdict::NoDisplay << "";
        QTest::newRow("both displays empty")
            << facts("", "", unset) << DisplayVerdict::NoDisplay << "";
        QTest::newRow("empty platform counts as unset, as in Qt")
            << facts(unset, unset, "") << DisplayVerdict::NoDisplay << "";
        QTest::newRow("X11") << facts(":0", unset, unset) << run << "xcb";
        QTest::newRow("Plasma on Wayland with XWayland: X11")
            << facts(":0", "wayland-0", unset) << run << "xcb";
        QTest::newRow("XWayland, Wayland plugin missing: X11")
            << facts(":0", "wayland-0", unset, false, false) << run << "xcb";
        QTest::newRow("Wayland alone: native")
            << facts(unset, "wayland-0", unset) << run << "wayland";
        QTest::newRow("Wayland alone, empty DISPLAY: native")
            << facts("", "wayland-0", unset) << run << "wayland";
        QTest::newRow("Wayland alone without the plugin")
            << facts(unset, "wayland-0", unset, false, true) << DisplayVerdict::NoWaylandPlugin
            << "";
        QTest::newRow("Wayland alone, no compositor there")
            << facts(unset, "wayland-9", unset, true, false) << DisplayVerdict::NoWaylandCompositor
            << "";
        QTest::newRow("user's wayland with DISPLAY stands")
            << facts(":0", "wayland-0", "wayland") << run << "";
        QTest::newRow("user's offscreen needs no display")
            << facts(unset, unset, "offscreen") << run << "";
        QTest::newRow("user's xcb with DISPLAY") << facts(":0", unset, "xcb") << run << "";
        QTest::newRow("user's xcb without DISPLAY")
            << facts(unset, unset, "xcb") << DisplayVerdict::NoX11Display << "";
        QTest::newRow("user's xcb with options, Wayland only")
            << facts(unset, "wayland-0", "xcb:foo=1") << DisplayVerdict::NoX11Display << "";
        QTest::newRow("user's list with a fallback past xcb")
            << facts(unset, "wayland-0", "xcb;wayland") << run << "";
    }

    void choosePlatform() {
        QFETCH(DisplayFacts, facts);
        QFETCH(DisplayVerdict, verdict);
        QFETCH(QString, platform);
        const velmorix::PlatformChoice choice = velmorix::choosePlatform(facts);
        QCOMPARE(choice.verdict, verdict);
        QCOMPARE(QString::fromStdString(choice.platform), platform);
    }

    void factsFromTheEnvironment() {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const Socket compositor(runtime.filePath("wayland-test"));
        QVERIFY(compositor.bound());
        qunsetenv("DISPLAY");
        qunsetenv("QT_QPA_PLATFORM");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());

        qputenv("WAYLAND_DISPLAY", "wayland-test");
        QVERIFY(velmorix::readDisplayFacts().waylandSocket);
        qputenv("WAYLAND_DISPLAY", runtime.filePath("wayland-test").toLocal8Bit());
        QVERIFY(velmorix::readDisplayFacts().waylandSocket);
        qputenv("WAYLAND_DISPLAY", "wayland-none");
        QVERIFY(!velmorix::readDisplayFacts().waylandSocket);
        qputenv("WAYLAND_DISPLAY", runtime.path().toLocal8Bit()); // a folder, not a socket
        QVERIFY(!velmorix::readDisplayFacts().waylandSocket);

        // A plugin folder of one's own counts, as it does for Qt.
        QTemporaryDir plugins;
        QVERIFY(QDir(plugins.path()).mkpath("platforms"));
        QFile plugin(plugins.filePath("platforms/libqwayland-generic.so"));
        QVERIFY(plugin.open(QIODevice::WriteOnly));
        plugin.close();
        qputenv("QT_PLUGIN_PATH", plugins.path().toLocal8Bit());
        QVERIFY(velmorix::readDisplayFacts().waylandPlugin);

        qputenv("DISPLAY", ":7");
        const DisplayFacts x11 = velmorix::readDisplayFacts();
        QCOMPARE(x11.display, std::optional<std::string>(":7"));
        QCOMPARE(x11.platform, unset);
    }

    void messagesSayWhatToDo_data() {
        QTest::addColumn<DisplayVerdict>("verdict");
        QTest::addColumn<QStringList>("phrases");
        QTest::newRow("no display")
            << DisplayVerdict::NoDisplay
            << QStringList{"Нет экрана", "No display", "xvfb-run -a /opt/v/velmorix"};
        QTest::newRow("xcb without DISPLAY")
            << DisplayVerdict::NoX11Display
            << QStringList{"QT_QPA_PLATFORM=xcb требует", "QT_QPA_PLATFORM=xcb asks",
                           "xvfb-run -a /opt/v/velmorix"};
        QTest::newRow("no Wayland plugin")
            << DisplayVerdict::NoWaylandPlugin
            << QStringList{"модуля Wayland", "qt6-wayland", "XWayland"};
        QTest::newRow("no compositor")
            << DisplayVerdict::NoWaylandCompositor
            << QStringList{"WAYLAND_DISPLAY=wayland-9: такого", "WAYLAND_DISPLAY=wayland-9: no"};
    }

    void messagesSayWhatToDo() {
        QFETCH(DisplayVerdict, verdict);
        QFETCH(QStringList, phrases);
        const QString message = QString::fromStdString(
            velmorix::refusalMessage(verdict, facts(unset, "wayland-9", "xcb"), "/opt/v/velmorix"));
        for (const QString& phrase : phrases)
            QVERIFY2(message.contains(phrase), qPrintable(message));
    }

private:
    std::array<QByteArray, kVariables.size()> saved_;
};

QTEST_APPLESS_MAIN(DisplayCheckTest)
#include "display_check_test.moc"
