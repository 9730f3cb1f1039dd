// SPDX-License-Identifier: MIT
#pragma once

class QString;
class QWidget;

namespace velmorix {

// A message with one OK button and the application title in its title bar.
// Modal; returns when the user has dismissed it.
void showMessage(QWidget* parent, const QString& prompt);

} // namespace velmorix
