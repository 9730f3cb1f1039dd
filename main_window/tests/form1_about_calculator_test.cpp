// SPDX-License-Identifier: MIT
// The About and Calculator buttons of the main window, end to end: real clicks on Form1,
// a stand-in calculator on a PATH of our own, and the message box when there is none.
#include "main_window/form1.h"
#include "shell/startup/process.h"
#include "test_support/click_on_screen.h"
#include "test_support/message_box_watcher.h"
#include "test_support/modal_dialog_probe.h"
#include "test_support/stand_in_program.h"
#include "test_support/started_programs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using velmorix::testing::clickOnScreen;
using velmorix::testing::MessageBoxWatcher;
using velmorix::testing::ModalDialogProbe;
using velmorix::testing::StartedPrograms;
using velmorix::testing::StartLog;

class Form1AboutCalculatorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { velmorix::installFontSubstitutes(); }

    void init() {
        savedPath_ = qgetenv("PATH");
        form_ = std::make_unique<velmorix::Form1>();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QTest::keyClicks(field("a"), "1");
        QTest::keyClicks(field("c"), "2");
    }

    void cleanup() {
        form_.reset();
        qputenv("PATH", savedPath_);
    }

    void aboutBoxHoldsOffTheMainWindow() {
        ModalDialogProbe probe([this](QDialog& box) {
            QCOMPARE(box.objectName(), QString("frmAbout"));
            clickOnScreen(button("Command4")); // Clear, if it got through
            clickOnScreen(button("Command3")); // EXIT, if it got through
            clickOnScreen(box.findChild<QPushButton*>("cmdOK"));
        });
        clickOnScreen(button("Command2"));
        QVERIFY(probe.acted());
        QVERIFY(!probe.forcedClose());
        QVERIFY(form_->isVisible());
        QCOMPARE(field("a")->text(), QString("1"));

        clickOnScreen(button("Command4")); // the main window answers again
        QCOMPARE(field("a")->text(), QString());
    }

    void eachCalculatorClickStartsOne() {
        QTemporaryDir bin;
        const StartLog log(bin.filePath("starts.log"));
        QVERIFY(log.installStandIn(bin.filePath("gnome-calculator")));
        qputenv("PATH", bin.path().toLocal8Bit());

        MessageBoxWatcher boxes;
        StartedPrograms programs;
        const QSignalSpy clicked(button("Calc"), &QAbstractButton::clicked);
        auto starts = [&log] { return int(log.starts().size()); };
        for (int click = 1; click <= 2; ++click) {
            clickOnScreen(button("Calc"));
            QTRY_COMPARE(starts(), click);
        }
        // Both clicks reached the button and its handler, and whatever they started has
        // ended, its line written: no start can still arrive.
        QCOMPARE(clicked.count(), 2);
        QVERIFY2(programs.allEnded(), "what was started is still running");
        QCOMPARE(starts(), 2);
        QVERIFY(boxes.seen().empty());
    }

    void missingCalculatorShowsOneMessage() {
        qputenv("PATH", "");
        MessageBoxWatcher boxes;
        StartedPrograms programs;
        const QSignalSpy clicked(button("Calc"), &QAbstractButton::clicked);
        clickOnScreen(button("Calc"));
        QTRY_COMPARE(boxes.seen().size(), size_t(1));
        // The click reached the handler, which has run to its end (the box is modal inside
        // it), and what it may have left queued has run too.
        QCOMPARE(clicked.count(), 1);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY2(programs.allEnded(), "something was started and is still running");
        QCOMPARE(boxes.seen().size(), size_t(1));
        const auto& box = boxes.seen().front();
        QCOMPARE(box.title, QString("Velmorix"));
        QVERIFY2(box.text.startsWith(QString::fromUtf8("Калькулятор не найден")),
                 qPrintable(box.text));
        QCOMPARE(box.buttons, QStringList{"OK"});
        // Afterwards everything is as it was.
        QCOMPARE(field("a")->text(), QString("1"));
        QCOMPARE(field("c")->text(), QString("2"));
        QVERIFY(form_->isVisible());
    }

private:
    QLineEdit* field(const char* name) const { return form_->findChild<QLineEdit*>(name); }
    QPushButton* button(const char* name) const { return form_->findChild<QPushButton*>(name); }

    std::unique_ptr<velmorix::Form1> form_;
    QByteArray savedPath_;
};

QTEST_MAIN(Form1AboutCalculatorTest)
#include "form1_about_calculator_test.moc"
