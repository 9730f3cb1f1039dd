// SPDX-License-Identifier: MIT
#pragma once

#include <QLibrary>

namespace velmorix {

// The program keeps the code that needs a large system library only now and then (GIO for
// the desktop's calculators, libwayland-client for the compositor's scale) in modules of
// its own, opened when first used, so that a start loads neither. Linux only.
//
// Opens `fileName` in `library` from the program's private library folder, found from the
// program's own file: lib/velmorix beside its bin folder where it is installed, its own
// folder in the build tree. Returns the entry point `symbol`, or nullptr when the module or
// the entry cannot be loaded, the reason written to stderr.
QFunctionPointer loadPrivateEntry(QLibrary& library, const char* fileName, const char* symbol);

} // namespace velmorix
