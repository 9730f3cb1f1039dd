// SPDX-License-Identifier: MIT
// The process on X11 and Wayland systems.
#include "shell/startup/process.h"

#include <QByteArray>
#include <QFileInfo>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <fontconfig/fontconfig.h>
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace velmorix {
namespace {

bool utf8CharacterType() {
    const std::string_view codeset = nl_langinfo(CODESET);
    return codeset == "UTF-8" || codeset == "utf8";
}

// The user's language in UTF-8 where it is installed, else C.UTF-8 (part of glibc).
bool switchCharacterTypeToUtf8() {
    std::string language = std::setlocale(LC_CTYPE, nullptr);
    language = language.substr(0, language.find_first_of(".@"));
    for (const std::string& name : {language + ".UTF-8", std::string("C.UTF-8")})
        if (std::setlocale(LC_CTYPE, name.c_str()) != nullptr)
            return true;
    return false;
}

// glibc names a locale whose categories differ "LC_CTYPE=C.UTF-8;LC_NUMERIC=C;...", and
// one whose categories agree by that one name.
void writeToEnvironment(const std::string& locale) {
    if (locale.find('=') == std::string::npos) {
        setenv("LC_ALL", locale.c_str(), 1);
        return;
    }
    unsetenv("LC_ALL");
    std::string_view parts = locale;
    while (!parts.empty()) {
        const std::string_view part = parts.substr(0, parts.find(';'));
        parts.remove_prefix(std::min(parts.size(), part.size() + 1));
        const std::size_t equals = part.find('=');
        if (equals != std::string_view::npos)
            setenv(std::string(part.substr(0, equals)).c_str(),
                   std::string(part.substr(equals + 1)).c_str(), 1);
    }
}

} // namespace

QProcessEnvironment prepareProcess() {
    QProcessEnvironment user = QProcessEnvironment::systemEnvironment();
    useUtf8CharacterType();
    skipSessionBusAutolaunch();
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    return user;
}

void useUtf8CharacterType() {
    // What the application object will set: the locale the environment names, or C for
    // every category when one of them names a locale that is not installed.
    std::setlocale(LC_ALL, "");
    if (utf8CharacterType() || !switchCharacterTypeToUtf8())
        return;
    writeToEnvironment(std::setlocale(LC_ALL, nullptr));
}

void skipSessionBusAutolaunch() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    // A systemd user session keeps its bus here and libdbus finds it without the variable.
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus")))
        return;
    // "disabled:" is GLib's word for "there is no session bus"; libdbus refuses it at once.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArrayLiteral("disabled:"));
}

void installFontSubstitutes() {
    // Liberation Sans (Debian's fonts-liberation2), metric-compatible with Arial. The
    // layout tests measure every caption in it and find that each fits its control.
    //
    // Named to fontconfig rather than to Qt's list of substitutes. For a family that no
    // installed font is called, Qt has fontconfig sort every font for a fallback, once for
    // each script the window writes in, and with a substitute of Qt's own it sorts them
    // all once more for each: a twentieth of all the work before the window shows. The
    // one sort left takes the alias and puts Liberation Sans first. Where a font of that
    // name is installed, Qt finds it in its own list and neither is asked.
    static constexpr char kAlias[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>MS Sans Serif</family>
    <accept><family>Liberation Sans</family></accept>
  </alias>
</fontconfig>)";
    FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kAlias),
                                   FcFalse);
}

int endProcess(int status) {
    // "wayland", or "wayland-egl" and the like where the user names a variant.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return status;
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace velmorix
