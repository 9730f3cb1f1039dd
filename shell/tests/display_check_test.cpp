// SPDX-License-Identifier: MIT
// Whether the program finds a display to open its window on, from the environment alone.
#include "shell/display_check.h"

#include "test_support/environment.h"

#include <QByteArray>
#include <QTest>

#include <array>

namespace {

constexpr std::array<const char*, 3> kVariables{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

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

    void displayFromEnvironment_data() {
        // A null value means "not set at all"; an empty one is set but empty.
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<bool>("available");

        QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << false;
        QTest::newRow("both displays empty")
            << QByteArray("") << QByteArray("") << QByteArray() << false;
        QTest::newRow("X11") << QByteArray(":0") << QByteArray() << QByteArray() << true;
        QTest::newRow("Wayland") << QByteArray() << QByteArray("wayland-0") << QByteArray() << true;
        QTest::newRow("offscreen needs no display")
            << QByteArray() << QByteArray() << QByteArray("offscreen") << true;
    }

    void displayFromEnvironment() {
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, platform);
        QFETCH(bool, available);
        velmorix::testing::setOrUnset("DISPLAY", display);
        velmorix::testing::setOrUnset("WAYLAND_DISPLAY", wayland);
        velmorix::testing::setOrUnset("QT_QPA_PLATFORM", platform);
        QCOMPARE(velmorix::displayAvailable(), available);
    }

    void messageSaysHowToRunUnderXvfb() {
        const QString message =
            QString::fromStdString(velmorix::noDisplayMessage("/opt/v/velmorix"));
        QVERIFY(message.contains("xvfb-run -a /opt/v/velmorix"));
        QVERIFY(message.contains("DISPLAY"));
        QVERIFY(message.contains("Нет экрана"));
    }

private:
    std::array<QByteArray, kVariables.size()> saved_;
};

QTEST_APPLESS_MAIN(DisplayCheckTest)
#include "display_check_test.moc"
