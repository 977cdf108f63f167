// What a screen reader sees of the long-text editor: an editable, multi-line text with its caret and
// selection, through Qt's accessible text interfaces. Offsets are byte offsets: one ANSI byte is one
// character.
#include "long_edit_widget.h"

#include "ansi.h"
#include "window.h"

#include <QAccessibleWidget>

#include <algorithm>

namespace w32 {
namespace {

class LongEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit LongEditAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !edit()->isReadOnly();
        s.readOnly = edit()->isReadOnly();
        s.multiLine = true;
        s.selectableText = true;
        s.focusable = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && !widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        if (t == QAccessible::Value) return text(0, characterCount());
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString &text) override {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        replaceText(0, characterCount(), text);
    }

    // ---- text --------------------------------------------------------------------------------
    void selection(int index, int *start, int *end) const override {
        *start = *end = 0;
        if (index != 0 || edit()->anchor() == edit()->caret()) return;
        *start = int(edit()->selectionStart());
        *end = int(edit()->selectionEnd());
    }
    int selectionCount() const override { return edit()->anchor() == edit()->caret() ? 0 : 1; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) edit()->select(edit()->caret(), edit()->caret());
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0) edit()->select(clamp(start), clamp(end));
    }
    int cursorPosition() const override { return int(edit()->caret()); }
    void setCursorPosition(int position) override {
        edit()->select(clamp(position), clamp(position));
    }
    QString text(int start, int end) const override {
        start = clamp(start);
        end = std::max(start, clamp(end));
        std::string bytes = edit()->content().slice(start, end - start);
        return fromAnsi(bytes.data(), qsizetype(bytes.size()));
    }
    int characterCount() const override { return int(edit()->content().size()); }
    QRect characterRect(int offset) const override {
        QRect r = edit()->characterRect(clamp(offset));
        return QRect(edit()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint &point) const override {
        return int(edit()->positionAt(edit()->viewport()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int start, int) override { edit()->select(clamp(start), clamp(start)); }
    QString attributes(int offset, int *start, int *end) const override {
        *start = offset;
        *end = offset;
        return {};
    }

    // ---- editing -----------------------------------------------------------------------------
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString &text) override {
        if (edit()->isReadOnly()) return;
        edit()->select(clamp(start), clamp(end));
        edit()->replaceSelection(toAnsi(text));
    }

private:
    LongEdit *edit() const { return static_cast<LongEdit *>(widget()); }
    int clamp(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

QAccessibleInterface *longEditFactory(const QString &className, QObject *object) {
    if (className == QLatin1String("w32::LongEdit") && object && object->isWidgetType())
        return new LongEditAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

}  // namespace

void installLongEditAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(longEditFactory);
}

}  // namespace w32
