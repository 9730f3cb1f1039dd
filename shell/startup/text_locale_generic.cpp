// SPDX-License-Identifier: MIT
#include "shell/startup/text_locale.h"

#include <langinfo.h>

#include <clocale>
#include <string>
#include <string_view>

namespace velmorix {
namespace {

bool utf8CharacterType() {
    const std::string_view codeset = nl_langinfo(CODESET);
    return codeset == "UTF-8" || codeset == "utf8";
}

} // namespace

void useUtf8CharacterType() {
    if (utf8CharacterType())
        return;
    // The user's language in UTF-8 where it is installed, else C.UTF-8 (part of glibc).
    std::string language = std::setlocale(LC_CTYPE, nullptr);
    language = language.substr(0, language.find_first_of(".@"));
    for (const std::string& name : {language + ".UTF-8", std::string("C.UTF-8")})
        if (std::setlocale(LC_CTYPE, name.c_str()) != nullptr)
            return;
}

} // namespace velmorix
