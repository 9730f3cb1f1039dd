// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmAbout;
}

namespace velmorix {

// The About box: the program's emblem, title, version and what it does, and OK.
// It holds no state; every opening builds a new one (see openAboutBox).
class FrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit FrmAbout(QWidget* parent = nullptr);
    ~FrmAbout() override;

    // OK is the Cancel button too: Esc, and a close request from the window manager,
    // press it instead of rejecting the dialog behind its back.
    void reject() override;

private:
    std::unique_ptr<Ui::frmAbout> ui_;
};

} // namespace velmorix
