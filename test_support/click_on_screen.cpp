// SPDX-License-Identifier: MIT
#include "test_support/click_on_screen.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace velmorix::testing {

// Left-clicks the top-level QWindow at the widget's centre, mapped to window coordinates;
// windowHandle() is null until the native window exists.
void clickOnScreen(QWidget* widget) {
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(window, widget->rect().center()));
}

} // namespace velmorix::testing
