// SPDX-License-Identifier: MIT
#include "shell/startup/accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QVariant>
#include <QWidget>

#include <utility>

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

// Qt's own interface for a line edit, but for one answer: its text is one run of
// attributes from the first character to the last. Qt reports an empty run at every
// offset, and Orca, which builds the line it reads from the runs, drops the last letter.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* field)
        : QAccessibleWidget(field, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QString text(QAccessible::Text t) const override {
        QString str;
        if (t == QAccessible::Value)
            str = shownText();
        if (str.isEmpty())
            str = QAccessibleWidget::text(t);
        if (str.isEmpty() && t == QAccessible::Description)
            str = field()->placeholderText();
        return str;
    }

    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        field()->setText(text);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = field()->isReadOnly();
        state.passwordEdit = field()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !field()->hasSelectedText())
            return;
        *startOffset = field()->selectionStart();
        *endOffset = field()->selectionEnd();
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0)
            field()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0)
            field()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        if (startOffset > endOffset)
            return {};
        return shownText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(field()->text().size()); }
    QRect characterRect(int offset) const override {
        const QString shown = shownText();
        if (offset < 0 || offset >= shown.size())
            return {};
        // Measured from the cursor, which Qt places where the text is scrolled to.
        const QFontMetrics metrics(field()->font());
        const QRect cursor = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = cursor.x() + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(field()->cursorPosition()));
        const QRect rect(x, cursor.y(), metrics.horizontalAdvance(shown.mid(offset, 1)),
                         metrics.height());
        return QRect(field()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        field()->setCursorPosition(endIndex);
        field()->setCursorPosition(startIndex);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        // The whole text is one run, with no attributes of its own.
        const int length = characterCount();
        if (offset < 0 || offset > length) {
            *startOffset = *endOffset = -1;
            return {};
        }
        *startOffset = 0;
        *endOffset = length;
        return {};
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override {
        return QAccessibleTextInterface::textBeforeOffset(atCursor(offset), boundaryType,
                                                          startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override {
        return QAccessibleTextInterface::textAfterOffset(atCursor(offset), boundaryType,
                                                         startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override {
        return QAccessibleTextInterface::textAtOffset(atCursor(offset), boundaryType, startOffset,
                                                      endOffset);
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override {
        field()->setText(field()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override {
        field()->setText(field()->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        field()->setText(field()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }
    // The program's fields all show their text; a hidden one would be read as stars.
    QString shownText() const {
        const QLineEdit* edit = field();
        switch (edit->echoMode()) {
        case QLineEdit::Normal:
            return edit->text();
        case QLineEdit::NoEcho:
            return {};
        default:
            return QString(edit->text().size(), QLatin1Char('*'));
        }
    }
    // AT-SPI asks for "the cursor" as offset -2.
    int atCursor(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

// Before a field is first shown, its cursor has never been reported. Qt reports that first
// position as a move when the field takes the focus, and sends it before the focus itself;
// Orca 43 takes the move for the focus change and leaves the field unannounced. Reported
// now, while nobody is listening, that first position is no move later.
class CaretSettler : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish)
            if (auto* field = qobject_cast<QLineEdit*>(watched))
                field->setCursorPosition(field->cursorPosition());
        return QObject::eventFilter(watched, event);
    }
};

QAccessibleInterface* windowInterface(const QString& className, QObject* object) {
    // Asked once per class up the hierarchy; answer for the object's own class only.
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto* field = qobject_cast<QLineEdit*>(widget); field != nullptr && !widget->isWindow())
        return new LineEditAccessible(field);
    if (!widget->isWindow())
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

#if !defined(VELMORIX_HAS_ACCESSIBLE_ANNOUNCEMENT) && !defined(Q_OS_WIN)
// Where Qt has no announcement for AT-SPI: a notification that shows, which Orca reads as it
// appears. It is no widget, and no child in the window's tree, so nothing of it is on the
// screen; it is there for the reader alone, until the next one takes its place.
class NotificationAccessible : public QAccessibleObject {
public:
    NotificationAccessible(QObject* notice, QString message)
        : QAccessibleObject(notice), message(std::move(message)) {}

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? message : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QString message;
};

constexpr auto kNoticeName = "velmorix-announcement";
#endif

} // namespace

void installAccessibleRoles() {
    // Qt asks the factory installed last first, so this one comes before its own.
    QAccessible::installFactory(windowInterface);
    qApp->installEventFilter(new CaretSettler(qApp));
}

void announce(QWidget* window, const QString& text) {
    if (!QAccessible::isActive() || window == nullptr || text.isEmpty())
        return;
#if defined(VELMORIX_HAS_ACCESSIBLE_ANNOUNCEMENT)
    QAccessibleAnnouncementEvent event(window, text);
    QAccessible::updateAccessibility(&event);
#elif !defined(Q_OS_WIN)
    // A new object for every announcement: a reader that cached the last one's name would
    // read that again.
    delete window->findChild<QObject*>(QLatin1String(kNoticeName), Qt::FindDirectChildrenOnly);
    auto* notice = new QObject(window);
    notice->setObjectName(QLatin1String(kNoticeName));
    auto* notification = new NotificationAccessible(notice, text);
    QAccessible::registerAccessibleInterface(notification);
    QAccessibleEvent event(notification, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
#endif
}

} // namespace velmorix
