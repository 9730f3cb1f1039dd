// SPDX-License-Identifier: MIT
#include "shell/runtime/click_dispatch.h"

#include "shell/runtime/message_box.h"
#include "shell/runtime/runtime_error.h"

#include <QApplication>
#include <QString>

#include <exception>

namespace velmorix {
namespace {

void report(QWidget* form, const RuntimeError& error) {
    showMessage(form, QStringLiteral("Ошибка выполнения %1:\n%2")
                          .arg(error.number())
                          .arg(QString::fromStdString(error.description())));
}

} // namespace

void runHandler(QWidget* form, const std::function<void()>& handler) noexcept {
    try {
        try {
            handler();
        } catch (...) {
            // Whatever the handler let through, a standard exception or not, is reported
            // as a run-time error (runtimeErrorOf says which).
            report(form, runtimeErrorOf(std::current_exception()));
        }
    } catch (...) {
        // Only the report itself can fail here (no memory for a message box): the click
        // is lost, but the program goes on rather than dying inside the event loop.
    }
}

bool formTakesInput(const QWidget* form) {
    const QWidget* modal = QApplication::activeModalWidget();
    return modal == nullptr || modal == form->window() || modal->isAncestorOf(form);
}

} // namespace velmorix
