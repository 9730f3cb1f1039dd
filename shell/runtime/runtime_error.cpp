// SPDX-License-Identifier: MIT
#include "shell/runtime/runtime_error.h"

#include <new>
#include <stdexcept>

namespace velmorix {

// Turns error numbers and caught exceptions into the number and text the user is told. Each public
// way to build an error settles its text first, then goes through the one tagged constructor,
// which keeps it as UTF-8 in the std::runtime_error base. An exception is sorted by its type, and
// only a RuntimeError keeps its own text.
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
    // Reached only by a value outside the enumerators, such as one cast from an int.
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
        // Rethrowing lets the catch clauses below see the exception's type; error must not be
        // null.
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

} // namespace velmorix
