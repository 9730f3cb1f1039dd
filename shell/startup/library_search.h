// SPDX-License-Identifier: MIT
#pragma once

namespace velmorix {

// Has Windows look for the system libraries the program loads in the system folder only,
// never in the program's own folder: a portable copy unpacked into Downloads must not
// pick up a DLL of the same name that lies beside it. The libraries Windows does not
// load from the system folder by itself are delay-loaded (windows/delay_load.cmake), so
// none is loaded before this runs. Call first thing in main(). Elsewhere it does nothing.
void searchSystemLibrariesInSystemFolderOnly();

} // namespace velmorix
