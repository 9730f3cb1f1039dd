// SPDX-License-Identifier: MIT
#pragma once

class QProcessEnvironment;

namespace velmorix {

// Starts the calculator the desktop knows of, as the desktop starts it: a desktop entry
// of the category Calculator from the XDG data folders (Flatpak's exports among them
// where the session lists them), the current desktop's own first. Its Exec line runs
// with no files or URLs, and the program gets `environment`. Entries that cannot start
// are passed over. False when none could be started.
bool startDesktopCalculator(const QProcessEnvironment& environment);

// The same, in the program's own GIO module, which startDesktopCalculator() loads when the
// Calculator button is first pressed: GIO (with libmount, libselinux and libblkid) is more
// than all of start-up needs.
extern "C" bool velmorixStartDesktopCalculator(const QProcessEnvironment& environment);

} // namespace velmorix
