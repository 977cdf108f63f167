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

// ---- units of text ---------------------------------------------------------------------------
// A screen reader asks for the character, word or line at the caret on every caret move. Qt's
// own answers convert the whole text and search it each time; these read the unit they answer
// with and no more, whatever the length of the number.

// How far a word reaches either side of its offset. A row without wrapping is its whole line, so
// the bound is a byte count rather than the row: no one listens to thousands of digits as one
// word, and no question reads more than twice this.
constexpr std::ptrdiff_t kWordReach = 4096;

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A CR LF is one character, as the caret steps over it and as Qt's reading by graphemes has it.
TextSpan characterAround(const GapText &text, std::ptrdiff_t pos) {
    std::ptrdiff_t size = text.size();
    if (pos >= size) return {size, size};
    if (text.at(pos) == '\r' && pos + 1 < size && text.at(pos + 1) == '\n') return {pos, pos + 2};
    if (text.at(pos) == '\n' && pos > 0 && text.at(pos - 1) == '\r') return {pos - 1, pos + 1};
    return {pos, pos + 1};
}

// The run of white space, or of anything else, that holds the byte at `pos`; digits have no
// words, so a number is one run, cut at kWordReach.
TextSpan wordAround(const GapText &text, std::ptrdiff_t pos) {
    std::ptrdiff_t size = text.size();
    if (pos >= size) return {size, size};
    bool white = isWhiteSpace(text.at(pos));
    std::ptrdiff_t start = pos, end = pos + 1;
    std::ptrdiff_t first = std::max<std::ptrdiff_t>(0, pos - kWordReach);
    std::ptrdiff_t last = std::min(size, pos + kWordReach);
    while (start > first && isWhiteSpace(text.at(start - 1)) == white) --start;
    while (end < last && isWhiteSpace(text.at(end)) == white) ++end;
    return {start, end};
}

// A line or a paragraph is read with the break that ends it, as Qt's own reading has it.
std::ptrdiff_t throughBreak(const GapText &text, std::ptrdiff_t end) {
    std::ptrdiff_t line = text.lineOf(end);
    bool lineEnds = end == text.lineEnd(line) && line + 1 < text.lineCount();
    return lineEnds ? text.lineStart(line + 1) : end;
}

TextSpan logicalLineAround(const GapText &text, std::ptrdiff_t pos) {
    std::ptrdiff_t line = text.lineOf(pos);
    return {text.lineStart(line), throughBreak(text, text.lineEnd(line))};
}

// A screen reader's line is a row as the editor shows it, wrapped.
TextSpan shownLineAround(const LongEdit &edit, std::ptrdiff_t pos) {
    TextSpan row = edit.rowAround(pos);
    return {row.start, throughBreak(edit.content(), row.end)};
}

TextSpan unitAround(const LongEdit &edit, QAccessible::TextBoundaryType boundary,
                    std::ptrdiff_t pos) {
    const GapText &text = edit.content();
    switch (boundary) {
    case QAccessible::CharBoundary: return characterAround(text, pos);
    case QAccessible::WordBoundary: return wordAround(text, pos);
    case QAccessible::LineBoundary: return shownLineAround(edit, pos);
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary: return logicalLineAround(text, pos);
    case QAccessible::NoBoundary: break;
    }
    return {0, text.size()};
}

// Units tile the text, except words cut at their reach: the one before or after such a piece
// continues it without overlapping it.
TextSpan unitBefore(const LongEdit &edit, QAccessible::TextBoundaryType boundary,
                    std::ptrdiff_t pos) {
    TextSpan at = unitAround(edit, boundary, pos);
    if (boundary == QAccessible::NoBoundary || at.start == 0) return {0, 0};
    TextSpan before = unitAround(edit, boundary, at.start - 1);
    before.end = std::min(before.end, at.start);
    return before;
}

TextSpan unitAfter(const LongEdit &edit, QAccessible::TextBoundaryType boundary,
                   std::ptrdiff_t pos) {
    std::ptrdiff_t size = edit.content().size();
    TextSpan at = unitAround(edit, boundary, pos);
    if (boundary == QAccessible::NoBoundary || at.end >= size) return {size, size};
    TextSpan after = unitAround(edit, boundary, at.end);
    after.start = std::max(after.start, at.end);
    return after;
}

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
    // Where there is no unit (at the end, before the first, after the last) the answer is empty
    // at that edge of the text, where Qt's own reading answers -1 for both: a screen reader may
    // take the offsets it gets for positions.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                         int *end) const override {
        return answer(unitAround(*edit(), boundary, position(offset)), start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                             int *end) const override {
        return answer(unitBefore(*edit(), boundary, position(offset)), start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                            int *end) const override {
        return answer(unitAfter(*edit(), boundary, position(offset)), start, end);
    }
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
    // An offset of -1 is the end of the text, as Qt and AT-SPI have it.
    std::ptrdiff_t position(int offset) const {
        return offset == -1 ? characterCount() : clamp(offset);
    }
    QString answer(TextSpan span, int *start, int *end) const {
        *start = int(span.start);
        *end = int(span.end);
        return text(*start, *end);
    }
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
