// SPDX-License-Identifier: MIT
#include "shell/startup/start_failure.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace velmorix {
namespace {

// Qt calls its message handler as a bare function, from any thread: the guard's state has
// to be where that function can reach it, for as long as the guard lives.
std::atomic<const std::string*> guardMessage{nullptr};
std::atomic<QtMessageHandler> forwardTo{nullptr};

[[noreturn]] void endWith(const std::string& message) {
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
    // Nothing half-built may be torn down: the application object may be in the middle of
    // its constructor.
    std::_Exit(1);
}

// The application object is being built, and no platform has started: Qt's fatal error
// can only say that none of them could.
bool noPlatformStarted() {
    return QCoreApplication::instance() != nullptr && QGuiApplication::platformName().isEmpty();
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const std::string* message = guardMessage.load();
    if (type == QtFatalMsg && message != nullptr) {
        if (!noPlatformStarted())
            std::fprintf(stderr, "%s\n",
                         qFormatLogMessage(type, context, text).toLocal8Bit().constData());
        endWith(*message);
    }
    if (const QtMessageHandler next = forwardTo.load())
        next(type, context, text);
}

} // namespace

StartFailureGuard::StartFailureGuard(std::string message) : message_(std::move(message)) {
    guardMessage.store(&message_);
    // Qt hands back its own handler when no other was installed.
    previous_ = qInstallMessageHandler(handleMessage);
    forwardTo.store(previous_);
}

StartFailureGuard::~StartFailureGuard() {
    qInstallMessageHandler(previous_);
    guardMessage.store(nullptr);
}

void StartFailureGuard::failNow() const {
    endWith(message_);
}

} // namespace velmorix
