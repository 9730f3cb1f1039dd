// SPDX-License-Identifier: MIT
#include "shell/click_dispatch.h"

#include "shell/message_box.h"
#include "solver/runtime_error.h"

#include <QString>

#include <exception>
#include <new>

namespace velmorix {
namespace {

// Numbers and wording follow the classic run time's table, so that an error reads
// the same whichever layer raised it.
constexpr int kOutOfMemory = 7;
constexpr int kInternalError = 51;

void report(QWidget* form, int number, const QString& description) {
    showMessage(form, QStringLiteral("Ошибка выполнения %1:\n%2").arg(number).arg(description));
}

} // namespace

void runHandler(QWidget* form, const std::function<void()>& handler) noexcept {
    try {
        try {
            handler();
        } catch (const RuntimeError& e) {
            report(form, e.number(), QString::fromStdString(e.description()));
        } catch (const std::bad_alloc&) {
            report(form, kOutOfMemory, QStringLiteral("Недостаточно памяти"));
        } catch (const std::exception&) {
            report(form, kInternalError, QStringLiteral("Внутренняя ошибка"));
        }
    } catch (...) {
        // The report itself failed (no memory for a message box): the click is lost,
        // but the program goes on rather than dying inside the event loop.
    }
}

} // namespace velmorix
