// SPDX-License-Identifier: MIT
#include "about_box/about_box.h"

#include "about_box/frm_about.h"
#include "shell/taskbar.h"

namespace velmorix {

void openAboutBox() {
    // Loaded afresh for every opening and discarded when OK closes it.
    FrmAbout dialog;
    keepOffTaskbar(dialog);
    dialog.exec();
}

} // namespace velmorix
