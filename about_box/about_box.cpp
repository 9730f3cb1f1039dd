// SPDX-License-Identifier: MIT
#include "about_box/about_box.h"

#include "about_box/frm_about.h"
#include "shell/taskbar.h"

#include <QGuiApplication>

namespace velmorix {

void openAboutBox() {
    // Loaded afresh for every opening and discarded when OK closes it.
    FrmAbout dialog;
    // The offscreen platform has no taskbar, and no X connection to ask one with.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        keepOffTaskbar(dialog);
    dialog.exec();
}

} // namespace velmorix
