// SPDX-License-Identifier: MIT
#include "shell/startup/library_search.h"

#include <windows.h>

namespace velmorix {

void searchSystemLibrariesInSystemFolderOnly() {
    // Windows 8 and later have it; the program runs on Windows 10 and later only.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

} // namespace velmorix
