// The multi-line editor for very long texts: a scroll area that keeps the ANSI bytes in a gap
// buffer, lays rows out by arithmetic with the font's fixed pitch and paints only visible rows.
// It behaves as a Windows multi-line edit does: its keys, mouse, one-level undo, clipboard and
// context menu; the edit class's rules (filters, limits, notifications) stay with the class.
#pragma once

#include "gap_text.h"
#include "text_layout.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QClipboard>
#include <QPointer>

#include <functional>
#include <string>
#include <string_view>

class QMimeData;

namespace w32 {

class LongEdit : public QAbstractScrollArea {
    Q_OBJECT

public:
    LongEdit(bool wrap, bool withScrollBar, QWidget *parent);

    const GapText &content() const { return text_; }
    std::ptrdiff_t caret() const { return caret_; }
    std::ptrdiff_t anchor() const { return anchor_; }
    std::ptrdiff_t selectionStart() const { return std::min(anchor_, caret_); }
    std::ptrdiff_t selectionEnd() const { return std::max(anchor_, caret_); }
    std::string selectedBytes() const {
        return text_.slice(selectionStart(), selectionEnd() - selectionStart());
    }

    // Replaces the whole text: no undo, the caret at the start.
    void setContent(std::string_view ansi);
    // Positions past the end mean the end; one inside a CR LF means the one before it.
    void select(std::ptrdiff_t anchor, std::ptrdiff_t caret);
    // Replaces the selection as typing or EM_REPLACESEL do; undoable.
    void replaceSelection(std::string_view ansi);

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    bool canUndo() const { return undo_.valid; }
    void cut();
    void copy();
    void paste(QClipboard::Mode mode = QClipboard::Clipboard);
    void undo();
    void selectAll();

    bool hideSelection = true;
    std::function<void()> changed;                   // after every change of the text
    std::function<void(std::string &)> pasteFilter;  // applied to pasted bytes

    // Geometry for tests and accessibility: the caret's rectangle, the position under a point of
    // the viewport.
    QRect caretRect() const;
    std::ptrdiff_t positionAt(QPointF point, bool *atRowEnd = nullptr) const;
    QRect characterRect(std::ptrdiff_t pos) const;
    // The visible characters of the row holding `pos` (at a line's end, its last row).
    TextSpan rowAround(std::ptrdiff_t pos) const { return layout_.rowAround(pos); }
    std::ptrdiff_t topRow() const;
    std::ptrdiff_t visibleRows() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    enum class EditKind { Typing, Backspace, Delete, Other };
    struct UndoStep {
        bool valid = false;
        std::ptrdiff_t pos = 0;
        std::string removed;          // what the edit took away
        std::ptrdiff_t inserted = 0;  // how many bytes it put at pos
        EditKind kind = EditKind::Other;
    };

    void edit(std::ptrdiff_t pos, std::ptrdiff_t count, std::string_view with, EditKind kind);
    void record(std::ptrdiff_t pos, std::ptrdiff_t count, std::string_view with, EditKind kind);
    void moveCaret(std::ptrdiff_t pos, bool extend, bool atRowEnd = false);
    void moveByRows(std::ptrdiff_t rows, bool extend);
    std::ptrdiff_t snap(std::ptrdiff_t pos) const;
    std::ptrdiff_t stepLeft(std::ptrdiff_t pos) const;
    std::ptrdiff_t stepRight(std::ptrdiff_t pos) const;
    std::ptrdiff_t wordLeft(std::ptrdiff_t pos) const;
    std::ptrdiff_t wordRight(std::ptrdiff_t pos) const;
    void deleteBackward();
    void deleteForward();
    void insertTyped(std::string_view ansi);
    void updateMetrics();
    void relayout();
    void updateScrollBar();
    void ensureCaretVisible();
    void restartBlink();
    void selectionChangedByUser();
    bool selectionShown() const;
    std::string clipboardBytes(QClipboard::Mode mode) const;
    // A removal told to a screen reader; `removed` < 0 for a large edit, told without its text.
    void notifyAccessibility(std::ptrdiff_t pos, std::ptrdiff_t removed,
                             std::string_view removedText);
    void notifyCaret();

    GapText text_;
    TextLayout layout_{text_};
    std::ptrdiff_t anchor_ = 0;
    std::ptrdiff_t caret_ = 0;
    bool atRowEnd_ = false;           // the caret shows at the end of the upper of two rows
    std::ptrdiff_t goalColumn_ = -1;  // Up / Down keep the column they started from
    bool readOnly_ = false;
    bool wrap_ = true;
    bool dragging_ = false;
    UndoStep undo_;

    double advance_ = 8;
    int lineHeight_ = 16;
    int ascent_ = 12;
    bool fixedPitch_ = true;
    double scrollX_ = 0;  // without wrapping: how far the rows are scrolled to the left, in pixels

    QBasicTimer blink_;
    bool caretOn_ = true;
    QPointer<QMimeData> primary_;  // the primary selection we offer, while we own it
};

}  // namespace w32
