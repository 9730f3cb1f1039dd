// SPDX-License-Identifier: MIT
// When the program tells libdbus that there is no session bus, and when it leaves it be.
#include "shell/startup/process.h"

#include "test_support/environment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Runs the start-up step against four combinations of session bus address and runtime directory,
// and compares the address variable it leaves behind. Both inputs are environment variables shared
// by the whole process, so their values are saved before the first row and put back after the
// last. Two temporary directories, one holding a file named "bus" and one empty, last as long as
// the test object and serve every row.
class SessionBusTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing, so the restore can tell them apart.
        savedAddress_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        QVERIFY(withBus_.isValid() && withoutBus_.isValid());
        QFile bus(withBus_.filePath("bus"));
        QVERIFY(bus.open(QIODevice::WriteOnly)); // stands for the bus's socket
    }

    void cleanupTestCase() {
        velmorix::testing::setOrUnset("DBUS_SESSION_BUS_ADDRESS", savedAddress_);
        velmorix::testing::setOrUnset("XDG_RUNTIME_DIR", savedRuntime_);
    }

    void autolaunchSkipped_data() {
        // A null value means "not set".
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QByteArray>("runtimeDir");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray withBus = QFile::encodeName(withBus_.path());
        const QByteArray withoutBus = QFile::encodeName(withoutBus_.path());
        // The runtime directory has no bus here, so only the given address can account for the
        // unchanged result.
        QTest::newRow("address given") << QByteArray("unix:path=/run/user/1000/bus") << withoutBus
                                       << QByteArray("unix:path=/run/user/1000/bus");
        QTest::newRow("user session's bus in the runtime dir")
            << QByteArray() << withBus << QByteArray();
        QTest::newRow("runtime dir without a bus")
            << QByteArray() << withoutBus << QByteArray("disabled:");
        // An empty address counts as none: "" goes in and "disabled:" comes out.
        QTest::newRow("no runtime dir, empty address")
            << QByteArray("") << QByteArray() << QByteArray("disabled:");
    }

    void autolaunchSkipped() {
        QFETCH(QByteArray, address);
        QFETCH(QByteArray, runtimeDir);
        QFETCH(QByteArray, expected);
        // Each row sets or clears both variables before the call, so nothing carries over from the
        // row before or from the user's session.
        velmorix::testing::setOrUnset("DBUS_SESSION_BUS_ADDRESS", address);
        velmorix::testing::setOrUnset("XDG_RUNTIME_DIR", runtimeDir);
        velmorix::skipSessionBusAutolaunch();
        // QByteArray compares null and empty as equal, so a null expectation matches an unset or
        // an empty variable.
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), expected);
    }

private:
    QByteArray savedAddress_;
    QByteArray savedRuntime_;
    QTemporaryDir withBus_;
    QTemporaryDir withoutBus_;
};

QTEST_APPLESS_MAIN(SessionBusTest)
#include "session_bus_test.moc"
