// SPDX-License-Identifier: MIT
#include "shell/startup/library_search.h"

namespace velmorix {

// Linux: the program links only libraries from the system's own folders (no run path).
void searchSystemLibrariesInSystemFolderOnly() {}

} // namespace velmorix
