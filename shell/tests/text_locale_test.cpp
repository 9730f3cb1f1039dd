// SPDX-License-Identifier: MIT
// The character type chosen before the application object exists is still UTF-8 once Qt
// has set the locale from the environment itself, and every other category is what the
// user's environment names.
#include "shell/startup/process.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view kChild = "--report-locale";

// What the child does in place of the tests: the program's start-up order, then a report.
int reportLocale(int argc, char* argv[]) {
    velmorix::useUtf8CharacterType();
    const QCoreApplication app(argc, argv);
    std::printf("%s %s %s\n", nl_langinfo(CODESET), std::setlocale(LC_NUMERIC, nullptr),
                std::setlocale(LC_MESSAGES, nullptr));
    return 0;
}

} // namespace

class TextLocaleTest : public QObject {
    Q_OBJECT

private slots:
    void characterTypeSurvivesTheApplicationObject_data() {
        QTest::addColumn<QStringList>("environment"); // the locale variables set, nothing else
        QTest::addColumn<QString>("report");          // codeset, LC_NUMERIC, LC_MESSAGES
        QTest::newRow("LC_ALL=C") << QStringList{"LC_ALL=C"} << "UTF-8 C C";
        QTest::newRow("LC_ALL=POSIX") << QStringList{"LC_ALL=POSIX"} << "UTF-8 C C";
        QTest::newRow("a locale that is not installed: C, in UTF-8")
            << QStringList{"LC_ALL=xx_XX.UTF-8"} << "UTF-8 C C";
        QTest::newRow("nothing set") << QStringList{} << "UTF-8 C C";
        QTest::newRow("only the character type changes")
            << QStringList{"LANG=C", "LC_NUMERIC=C.UTF-8"} << "UTF-8 C.UTF-8 C";
        QTest::newRow("already UTF-8") << QStringList{"LC_ALL=C.UTF-8"} << "UTF-8 C.UTF-8 C.UTF-8";
    }

    void characterTypeSurvivesTheApplicationObject() {
        QFETCH(QStringList, environment);
        QFETCH(QString, report);
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const QString& name : variables.keys())
            if (name == "LANG" || name == "LANGUAGE" || name.startsWith("LC_"))
                variables.remove(name);
        for (const QString& setting : environment)
            variables.insert(setting.section('=', 0, 0), setting.section('=', 1));
        QProcess child;
        child.setProcessEnvironment(variables);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kChild.data(), qsizetype(kChild.size()))});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed(), report);
    }
};

int main(int argc, char* argv[]) {
    if (argc == 2 && argv[1] == kChild)
        return reportLocale(argc, argv);
    QCoreApplication app(argc, argv);
    TextLocaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "text_locale_test.moc"
