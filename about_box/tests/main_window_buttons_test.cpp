// SPDX-License-Identifier: MIT
// The About and Calculator buttons of the main window, end to end: real clicks on Form1,
// a stand-in calculator on a PATH of our own, and the message box when there is none.
#include "main_window/form1.h"
#include "modal_dialog_probe.h"
#include "shell/fonts.h"
#include "shell/tests/message_box_watcher.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using velmorix::testing::MessageBoxWatcher;

namespace {

// A click through the window system, so that modality applies to it as to the mouse.
void clickOnScreen(QWidget* widget) {
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(window, widget->rect().center()));
}

} // namespace

class MainWindowButtonsTest : public QObject {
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
        const QString log = bin.filePath("starts.log");
        QFile script(bin.filePath("gnome-calculator"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$0 $*\" >> '" + log.toLocal8Bit() + "'\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", bin.path().toLocal8Bit());

        MessageBoxWatcher boxes;
        auto starts = [&log] {
            QFile file(log);
            return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
        };
        for (int click = 1; click <= 2; ++click) {
            clickOnScreen(button("Calc"));
            QTRY_COMPARE(starts(), click);
        }
        QTest::qWait(100);
        QCOMPARE(starts(), 2);
        QVERIFY(boxes.seen().empty());
    }

    void missingCalculatorShowsOneMessage() {
        qputenv("PATH", "");
        MessageBoxWatcher boxes;
        clickOnScreen(button("Calc"));
        QTRY_COMPARE(boxes.seen().size(), size_t(1));
        QTest::qWait(100);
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

QTEST_MAIN(MainWindowButtonsTest)
#include "main_window_buttons_test.moc"
