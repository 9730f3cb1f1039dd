// SPDX-License-Identifier: MIT
// Test helper: answers every message box the code under test opens, the way a user
// would (a click on OK), and remembers what each one showed.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <vector>

namespace velmorix::testing {

struct SeenMessageBox {
    QString title;
    QString text;
    QStringList buttons;
};

class MessageBoxWatcher : public QObject {
public:
    MessageBoxWatcher() {
        // The box runs its own event loop, so a timer is the way to reach it.
        poll_.setInterval(5);
        connect(&poll_, &QTimer::timeout, this, &MessageBoxWatcher::answer);
        poll_.start();
    }

    const std::vector<SeenMessageBox>& seen() const { return seen_; }

private:
    void answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        SeenMessageBox record{box->windowTitle(), box->text(), {}};
        for (QAbstractButton* button : box->buttons())
            record.buttons << button->text();
        seen_.push_back(record);
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            box->reject(); // not a box of ours: close it so the test can go on
    }

    QTimer poll_;
    std::vector<SeenMessageBox> seen_;
};

} // namespace velmorix::testing
