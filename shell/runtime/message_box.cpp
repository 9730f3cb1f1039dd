// SPDX-License-Identifier: MIT
#include "shell/runtime/message_box.h"

#include "shell/window_system/taskbar.h"
#include "velmorix/version.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace velmorix {

void showMessage(QWidget* parent, const QString& prompt) {
    // The title comes from the build, not from QCoreApplication, so it holds even
    // before the identity has been set.
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), prompt,
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // As after the About box: the window below asks for the focus back (openbox).
    if (parent != nullptr)
        askForFocus(*parent);
}

} // namespace velmorix
