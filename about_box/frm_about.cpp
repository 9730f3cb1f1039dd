// SPDX-License-Identifier: MIT
#include "about_box/frm_about.h"

#include "about_box/licence_credit.h"
#include "resources/application_icon.h"
#include "ui_frm_about.h"
#include "velmorix/version.h"

namespace velmorix {

FrmAbout::FrmAbout(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::frmAbout>()) {
    ui_->setupUi(this);
    // A fixed dialog frame with a caption and nothing else on the title bar (on Windows,
    // MSWindowsFixedSizeDialogHint leaves out the sizing frame).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The box always opens with its client area's corner at this point of the screen.
    // setGeometry places the client area (move would place the frame) and marks the
    // dialog as placed, so QDialog does not centre it.
    setGeometry(QRect(QPoint(156, 129), size()));
    setWindowIcon(applicationIcon());
    ui_->lblVersion->setText(QStringLiteral("Version ") + QString::fromUtf8(kVersion));
    // A screen reader reads a dialog's longer labels as it opens, not these two short ones.
    setAccessibleDescription(ui_->lblTitle->text() + QStringLiteral(", ") +
                             ui_->lblVersion->text());
    ui_->lblDescription->setText(ui_->lblDescription->text() + licenceCredit());
    ui_->cmdOK->setFocus();
    connect(ui_->cmdOK, &QPushButton::clicked, this, &FrmAbout::accept);
}

FrmAbout::~FrmAbout() = default;

void FrmAbout::reject() {
    ui_->cmdOK->click();
}

} // namespace velmorix
