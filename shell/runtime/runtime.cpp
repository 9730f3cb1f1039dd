// SPDX-License-Identifier: MIT
#include "shell/runtime/runtime.h"

#include "shell/window_system/fixed_window.h"
#include "velmorix/version.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <exception>
#include <new>
#include <stdexcept>

namespace velmorix {

QString descriptionOf(ErrorNumber number) {
    switch (number) {
    case ErrorNumber::Overflow:
        return QStringLiteral("Переполнение");
    case ErrorNumber::OutOfMemory:
        return QStringLiteral("Недостаточно памяти");
    case ErrorNumber::InternalError:
        return QStringLiteral("Внутренняя ошибка");
    case ErrorNumber::FileNotFound:
        return QStringLiteral("Файл не найден");
    case ErrorNumber::CannotStart:
        return QStringLiteral("Не удаётся запустить программу");
    }
    return QStringLiteral("Внутренняя ошибка");
}

RuntimeError::RuntimeError(Exactly, ErrorNumber number, const std::string& description)
    : std::runtime_error(description), number_(number) {}

RuntimeError::RuntimeError(ErrorNumber number)
    : RuntimeError(Exactly{}, number, descriptionOf(number).toStdString()) {}

RuntimeError::RuntimeError(ErrorNumber number, const QString& subject)
    : RuntimeError(Exactly{}, number,
                   (descriptionOf(number) + QStringLiteral(": ") + subject).toStdString()) {}

RuntimeError RuntimeError::described(ErrorNumber number, const QString& description) {
    return {Exactly{}, number, description.toStdString()};
}

RuntimeError runtimeErrorOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const RuntimeError& e) {
        return e;
    } catch (const std::overflow_error&) {
        return RuntimeError(ErrorNumber::Overflow);
    } catch (const std::bad_alloc&) {
        return RuntimeError(ErrorNumber::OutOfMemory);
    } catch (...) {
        return RuntimeError(ErrorNumber::InternalError);
    }
}

void showMessage(QWidget* parent, const QString& prompt) {
    // The title comes from the build, not from QCoreApplication, so it holds even
    // before the identity has been set.
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), prompt,
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // As after the About box: the window below asks for the focus back (openbox).
    if (parent != nullptr)
        askForFocus(*parent);
}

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
