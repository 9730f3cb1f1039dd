// SPDX-License-Identifier: MIT
// The layer every click goes through: what the user is told when a handler fails.
#include "shell/runtime/runtime.h"
#include "solver/coefficient_overflow.h"
#include "test_support/message_box_watcher.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <new>
#include <stdexcept>

using velmorix::testing::MessageBoxWatcher;

Q_DECLARE_METATYPE(std::function<void()>)
using Press = std::function<void(QAbstractButton*)>;
Q_DECLARE_METATYPE(Press)

namespace {

// A stand-in form: one button whose handler does whatever the test row says.
class Probe : public QWidget {
public:
    explicit Probe(std::function<void()> body) : body_(std::move(body)), button_(this) {
        velmorix::onClick(&button_, this, &Probe::handle);
    }
    QPushButton* button() { return &button_; }
    int runs() const { return runs_; }

private:
    void handle() {
        ++runs_;
        body_();
    }
    std::function<void()> body_;
    QPushButton button_;
    int runs_ = 0;
};

} // namespace

class ClickDispatchTest : public QObject {
    Q_OBJECT

private slots:
    void untrappedErrorIsReported_data() {
        QTest::addColumn<std::function<void()>>("handler");
        QTest::addColumn<QString>("report");

        QTest::newRow("overflow from the solver")
            << std::function<void()>([] { throw velmorix::CoefficientOverflow(); })
            << QString("Ошибка выполнения 6:\nПереполнение");
        QTest::newRow("any run-time error keeps its number and description")
            << std::function<void()>([] {
                   throw velmorix::RuntimeError(velmorix::ErrorNumber::FileNotFound, "calc");
               })
            << QString("Ошибка выполнения 53:\nФайл не найден: calc");
        QTest::newRow("out of memory") << std::function<void()>([] { throw std::bad_alloc(); })
                                       << QString("Ошибка выполнения 7:\nНедостаточно памяти");
        QTest::newRow("a fault of the program itself")
            << std::function<void()>([] { throw std::logic_error("broken invariant"); })
            << QString("Ошибка выполнения 51:\nВнутренняя ошибка");
        // Not derived from std::exception: still reported, never lost or let into Qt's loop.
        QTest::newRow("a thrown number") << std::function<void()>([] { throw 42; })
                                         << QString("Ошибка выполнения 51:\nВнутренняя ошибка");
        QTest::newRow("a thrown object of no exception class")
            << std::function<void()>([] { throw QString("no exception class"); })
            << QString("Ошибка выполнения 51:\nВнутренняя ошибка");
    }

    void untrappedErrorIsReported() {
        QFETCH(std::function<void()>, handler);
        QFETCH(QString, report);
        Probe form(handler);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        MessageBoxWatcher watcher;

        QTest::mouseClick(form.button(), Qt::LeftButton);

        QCOMPARE(watcher.seen().size(), 1u);
        QCOMPARE(watcher.seen()[0].title, QString("Velmorix"));
        QCOMPARE(watcher.seen()[0].text, report);
        QCOMPARE(watcher.seen()[0].buttons, QStringList{"OK"});

        // The program goes on: the same button works again and is reported again.
        QTest::mouseClick(form.button(), Qt::LeftButton);
        QCOMPARE(form.runs(), 2);
        QCOMPARE(watcher.seen().size(), 2u);
        QVERIFY(form.isVisible());
    }

    void handlerThatSucceedsShowsNothing() {
        bool ran = false;
        Probe form([&ran] { ran = true; });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        MessageBoxWatcher watcher;
        QTest::mouseClick(form.button(), Qt::LeftButton);
        QVERIFY(ran);
        QVERIFY(watcher.seen().empty());
    }

    // Every way a button can be pressed: Qt blocks the mouse and the keyboard of a window
    // behind a modal box, but a screen reader's press and a click from code reach the button.
    void noHandlerRunsBehindAModalBox_data() {
        QTest::addColumn<Press>("press");
        QTest::newRow("mouse event sent to the button")
            << Press([](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); });
        QTest::newRow("space bar sent to the button")
            << Press([](QAbstractButton* b) { QTest::keyClick(b, Qt::Key_Space); });
        QTest::newRow("screen reader's press action") << Press([](QAbstractButton* b) {
            QAccessible::queryAccessibleInterface(b)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
        });
        QTest::newRow("click() from code") << Press([](QAbstractButton* b) { b->click(); });
    }

    void noHandlerRunsBehindAModalBox() {
        QFETCH(Press, press);
        Probe form([] {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QDialog box;
        box.setWindowModality(Qt::ApplicationModal);
        // The press has been handled once the button reports its click: the dispatcher's
        // slot, connected first, has decided by then. A screen reader's press lands 100 ms
        // after the action, later still on a busy machine, so no fixed wait would do.
        QSignalSpy clicked(form.button(), &QAbstractButton::clicked);
        const QMetaObject::Connection handled =
            connect(form.button(), &QAbstractButton::clicked, &box, &QDialog::accept);
        QTimer::singleShot(0, &box, [&] { press(form.button()); });
        QTimer::singleShot(10000, &box, &QDialog::reject); // the press never arrived
        const int result = box.exec();
        disconnect(handled);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(form.runs(), 0);

        // Once the box is closed, the same press works.
        press(form.button());
        QTRY_COMPARE(form.runs(), 1);
    }

    void theModalBoxItselfTakesClicks() {
        Probe form([] {});
        form.setWindowModality(Qt::ApplicationModal);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.button()->click();
        QCOMPARE(form.runs(), 1);
    }

    void messageBoxHasPromptOneOkAndTheTitle() {
        MessageBoxWatcher watcher;
        velmorix::showMessage(nullptr, "Калькулятор не найден");
        QCOMPARE(watcher.seen().size(), 1u);
        QCOMPARE(watcher.seen()[0].title, QString("Velmorix"));
        QCOMPARE(watcher.seen()[0].text, QString("Калькулятор не найден"));
        QCOMPARE(watcher.seen()[0].buttons, QStringList{"OK"});
    }
};

QTEST_MAIN(ClickDispatchTest)
#include "click_dispatch_test.moc"
