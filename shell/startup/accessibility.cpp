// SPDX-License-Identifier: MIT
#include "shell/startup/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QFrame>
#include <QMessageBox>
#include <QWidget>

namespace velmorix {
namespace {

// A bare QFrame only draws a line, and a hidden widget is not there for the user: a
// screen reader would read either as an empty, unnamed object.
bool showsNothing(const QWidget* widget) {
    return widget->isHidden() || (widget->metaObject() == &QFrame::staticMetaObject &&
                                  widget->accessibleName().isEmpty());
}

// A top-level window whose children are the controls the user can see.
class WindowAccessible : public QAccessibleWidget {
public:
    WindowAccessible(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) {}

    int childCount() const override { return static_cast<int>(children().size()); }

    QAccessibleInterface* child(int index) const override {
        const QWidgetList shown = children();
        return index >= 0 && index < shown.size()
                   ? QAccessible::queryAccessibleInterface(shown[index])
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr || !child->object() || !child->object()->isWidgetType())
            return -1;
        return static_cast<int>(children().indexOf(static_cast<QWidget*>(child->object())));
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // While it is open nothing else of the program takes input; say so.
        state.modal = widget()->isModal();
        return state;
    }

private:
    QWidgetList children() const {
        QWidgetList shown;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child != nullptr && !child->isWindow() && !showsNothing(child))
                shown << child;
        }
        return shown;
    }
};

QAccessibleInterface* windowInterface(const QString& className, QObject* object) {
    // Asked once per class up the hierarchy; answer for the object's own class only.
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || !widget->isWindow() ||
        className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (qobject_cast<QMessageBox*>(widget) != nullptr)
        return new WindowAccessible(widget, QAccessible::AlertMessage);
    if (qobject_cast<QDialog*>(widget) != nullptr)
        return new WindowAccessible(widget, QAccessible::Dialog);
    // Qt calls a plain QWidget a "client" area (AT-SPI "filler") even when it is a window.
    if (widget->metaObject()->superClass() == &QWidget::staticMetaObject)
        return new WindowAccessible(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibleRoles() {
    // Qt asks the factory installed last first, so this one comes before its own.
    QAccessible::installFactory(windowInterface);
}

} // namespace velmorix
