// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace velmorix::testing {

// Runs `act` from inside a modal loop as soon as a modal dialog is up and active. If the
// dialog is still open two seconds after that, it is closed by force so that a broken
// test fails instead of hanging; forcedClose() then tells so.
class ModalDialogProbe {
public:
    explicit ModalDialogProbe(std::function<void(QDialog&)> act) : act_(std::move(act)) {
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] { tryAct(); });
        poll_.start();
    }

    bool acted() const { return acted_; }
    bool forcedClose() const { return forcedClose_; }

private:
    void tryAct() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || QApplication::activeWindow() != dialog)
            return;
        poll_.stop();
        acted_ = true;
        act_(*dialog);
        QTimer::singleShot(2000, dialog, [this, dialog] {
            forcedClose_ = true;
            dialog->done(QDialog::Rejected);
        });
    }

    std::function<void(QDialog&)> act_;
    QTimer poll_;
    bool acted_ = false;
    bool forcedClose_ = false;
};

} // namespace velmorix::testing
