// SPDX-License-Identifier: MIT
#include "about_box/about_box.h"

#include "about_box/frm_about.h"
#include "shell/window_system/fixed_window.h"

#include <QWindow>

namespace velmorix {

void openAboutBox(QWidget* owner) {
    // Loaded afresh for every opening and discarded when OK closes it.
    FrmAbout dialog;
    // Transient for the main window, not for Qt's hidden group leader: managers keep the
    // box above its owner, and some (mutter) list a modal dialog without an owner in the
    // taskbar whatever it asks. On Windows the main window becomes its owner, which keeps
    // it off the taskbar. The box has no parent widget, so it keeps its own font.
    if (QWindow* ownerWindow = owner != nullptr ? owner->window()->windowHandle() : nullptr) {
        dialog.winId();
        dialog.windowHandle()->setTransientParent(ownerWindow);
    }
    keepOffTaskbar(dialog);
    holdFixed(dialog);
    dialog.exec();
    // The owner asks for the focus back (openbox), and its button that opened the box has it.
    if (owner != nullptr)
        askForFocus(*owner);
}

} // namespace velmorix
