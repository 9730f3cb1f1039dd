// SPDX-License-Identifier: MIT
// Starting a program: arguments arrive exactly as given, and failures are run-time errors.
#include "shell/program_starter.h"
#include "solver/runtime_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class ProgramStarterTest : public QObject {
    Q_OBJECT

private slots:
    void argumentsArriveUntouched_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("an option") << QStringList{"-iconic"};
        QTest::newRow("blanks and quotes") << QStringList{"two words", "it's \"quoted\""};
        QTest::newRow("what a shell would expand")
            << QStringList{"$HOME", "*", "`id`", "a;b", "$(touch injected)", "~"};
    }

    void argumentsArriveUntouched() {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = dir.filePath("recorder");
        const QString log = dir.filePath("log");
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ncd \"$(dirname \"$0\")\"\n"
                     "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > log.tmp\n"
                     "mv log.tmp log\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        velmorix::startProgram(program, arguments);

        QTRY_VERIFY(QFile::exists(log));
        QFile recorded(log);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        QStringList received = QString::fromUtf8(recorded.readAll()).split('\n');
        received.removeLast(); // after the last newline
        QCOMPARE(received, arguments);
        QVERIFY(!QFile::exists(dir.filePath("injected")));
    }

    void failures_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("number");
        QTest::newRow("no such file") << "missing" << 53;
        QTest::newRow("a folder") << "folder" << 53;
        QTest::newRow("a file that cannot run") << "plain.txt" << 75;
    }

    void failures() {
        QFETCH(QString, file);
        QFETCH(int, number);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QFile plain(dir.filePath("plain.txt"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString path = dir.filePath(file);
        try {
            velmorix::startProgram(path);
            QFAIL("started what cannot run");
        } catch (const velmorix::RuntimeError& error) {
            QCOMPARE(error.number(), number);
            QVERIFY2(QString::fromStdString(error.description()).contains(path),
                     error.description().c_str());
        }
    }
};

QTEST_GUILESS_MAIN(ProgramStarterTest)
#include "program_starter_test.moc"
