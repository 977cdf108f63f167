// The long-text editor's behaviour: edits with their one-level undo, caret keys, the mouse, the
// clipboard and the X11 primary selection, painting of the visible rows, the caret's blink.
#include "long_edit_widget.h"

#include "ansi.h"
#include "window.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace w32 {

// Turns keys, mouse, input method and clipboard actions into caret moves, through moveCaret() or
// select(), and text changes, through edit(). edit() records the undo step, replaces the bytes in
// text_, invalidates layout_ from the changed line, then brings scroll bar, caret, screen reader
// and the `changed` callback up to date in that order. setContent() is the other way in: it
// replaces the whole text and forgets the undo step. Painting and hit testing ask layout_ for rows
// and put each byte in a cell advance_ wide, so the font must be measured before rows are laid
// out.
void installLongEditAccessibility();  // long_edit_access.cpp

namespace {

constexpr int kMargin = 2;  // between the frame and the text, px
// 2^40 columns, so wide that a line stays a single row when wrapping is off.
constexpr std::ptrdiff_t kUnwrappedColumns = std::ptrdiff_t(1) << 40;
constexpr size_t kSmallEdit = 4096;        // edits told to a screen reader in full
constexpr size_t kTrimAfter = 256 * 1024;  // give freed blocks back after this

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the bytes are plain: below 0x80 and no NUL, eight bytes at a time.
bool isPlainAscii(const char *p, size_t n) {
    // A NUL has no high bit, so the word test below would let it pass; it needs its own search.
    if (std::memchr(p, '\0', n)) return false;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        // memcpy may read from any address, where a cast pointer would need an aligned one.
        std::memcpy(&word, p + i, 8);
        // The mask keeps the top bit of each byte: among seven digits and one byte C4, C4 alone
        // makes the result non-zero.
        if (word & 0x8080808080808080ull) return false;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
    return true;
}

// Line breaks as the control keeps them: a lone LF becomes CR LF. Returns false (and leaves `out`
// alone) when the text needs no change, the usual case, found with one memchr pass.
bool normalizeBreaks(std::string_view in, std::string &out) {
    bool lone = false;
    for (size_t at = in.find('\n'); at != std::string_view::npos; at = in.find('\n', at + 1)) {
        // A LF at index 0 counts as lone, since only the text passed in is looked at.
        if (at == 0 || in[at - 1] != '\r') {
            lone = true;
            break;
        }
    }
    if (!lone) return false;
    out.clear();
    // Leaves room for one added CR per 16 bytes; a text with shorter lines makes the string grow
    // as it goes.
    out.reserve(in.size() + in.size() / 16);
    for (size_t i = 0; i < in.size(); ++i) {
        // "a\nb\r\n" becomes "a\r\nb\r\n": the second LF already has its CR. A CR without a LF
        // passes unchanged.
        if (in[i] == '\n' && (i == 0 || in[i - 1] != '\r')) out += '\r';
        out += in[i];
    }
    return true;
}

// The primary selection (X11) offered lazily: its bytes are read from the editor only when a
// client asks, so selecting costs nothing however long the selection is.
class PrimaryMime : public QMimeData {
public:
    explicit PrimaryMime(LongEdit *edit) : edit_(edit) {}
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString &mime) const override {
        return mime == QLatin1String("text/plain");
    }

protected:
    // Answers with the selection as it is at the moment of the request, not as it was when
    // offered. The editor may be gone by then, in which case the answer is empty. Whoever asks for
    // something other than a QString gets UTF-8 bytes.
    QVariant retrieveData(const QString &mime, QMetaType type) const override {
        if (!edit_ || mime != QLatin1String("text/plain")) return {};
        std::string bytes = edit_->selectedBytes();
        QString text = fromAnsi(bytes.data(), qsizetype(bytes.size()));
        if (type.id() == QMetaType::QString) return text;
        return text.toUtf8();
    }

private:
    QPointer<LongEdit> edit_;
};

}  // namespace

LongEdit::LongEdit(bool wrap, bool withScrollBar, QWidget *parent)
    : QAbstractScrollArea(parent), wrap_(wrap) {
    installLongEditAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setVerticalScrollBarPolicy(withScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // paintEvent() fills the exposed area itself, so an automatic fill would only paint the
    // background twice.
    viewport()->setAutoFillBackground(false);
    // The bar counts rows, not pixels: one step is one row.
    verticalScrollBar()->setSingleStep(1);
    // Must come before relayout(), which divides by advance_ and lineHeight_.
    updateMetrics();
    text_.assign({});
    relayout();
}

// ---- text --------------------------------------------------------------------------------------

void LongEdit::setContent(std::string_view ansi) {
    // `ansi` may come to view this string, so it has to live until the function returns.
    std::string converted;
    if (normalizeBreaks(ansi, converted)) ansi = converted;
    // Old and new text count together: 3000 bytes replaced by 2000 make 5000, over 4096, and the
    // event goes out without text.
    bool small = text_.size() + ansi.size() <= kSmallEdit;
    // Copied before assign() replaces it.
    std::string old = small ? text_.slice(0, text_.size()) : std::string();
    text_.assign(ansi);
    layout_.invalidateFrom(0);
    // The positions in the old step mean nothing in the new text.
    undo_ = UndoStep{};
    anchor_ = caret_ = 0;
    atRowEnd_ = false;
    goalColumn_ = -1;
    scrollX_ = 0;
    updateScrollBar();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(
            this, 0, small ? fromAnsi(old.data(), qsizetype(old.size())) : QString(),
            small ? fromAnsi(ansi.data(), qsizetype(ansi.size())) : QString());
        QAccessible::updateAccessibility(&event);
    }
    if (changed) changed();
}

// Brings a position into the text and out of the middle of a line break: in "ab\r\ncd" position 3,
// between CR and LF, becomes 2. The caret and anchor set by select() and moveCaret() pass through
// here, so an edit at the caret does not split a break.
std::ptrdiff_t LongEdit::snap(std::ptrdiff_t pos) const {
    pos = std::clamp<std::ptrdiff_t>(pos, 0, text_.size());
    if (pos > 0 && pos < text_.size() && text_.at(pos) == '\n' && text_.at(pos - 1) == '\r') --pos;
    return pos;
}

// A negative position means the end of the text, so (0, -1) selects everything. The X11 primary
// selection is left alone; selections made by the user are offered there by a separate call to
// selectionChangedByUser().
void LongEdit::select(std::ptrdiff_t anchor, std::ptrdiff_t caret) {
    if (anchor < 0) anchor = text_.size();
    if (caret < 0) caret = text_.size();
    anchor_ = snap(anchor);
    caret_ = snap(caret);
    atRowEnd_ = false;
    goalColumn_ = -1;
    // record() joins nothing to a step of kind Other, so the next typed character starts a step of
    // its own.
    undo_.kind = EditKind::Other;
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
    notifyCaret();
}

// Does not look at readOnly_, so the program can change a read-only text; the user's own ways in
// (typing, cut, paste, undo) check it before they reach edit().
void LongEdit::replaceSelection(std::string_view ansi) {
    std::string converted;
    if (normalizeBreaks(ansi, converted)) ansi = converted;
    // The edit class types the characters it changes (ES_UPPERCASE, Ctrl+Enter) through here: one
    // character or a line break joins a run of typing, as a typed key does.
    bool typed = ansi.size() == 1 || ansi == "\r\n";
    edit(selectionStart(), selectionEnd() - selectionStart(), ansi,
         typed ? EditKind::Typing : EditKind::Other);
}

// Keeps the one undo step: at `pos`, `inserted` bytes stand where `removed` stood. It has to run
// before the text changes, because it reads the bytes that are about to go. An edit that does not
// continue the last step replaces it.
void LongEdit::record(std::ptrdiff_t pos, std::ptrdiff_t count, std::string_view with,
                      EditKind kind) {
    auto added = std::ptrdiff_t(with.size());
    UndoStep &u = undo_;
    if (u.valid && kind == u.kind) {
        // A run of typing, of Backspace or of Delete is one step.
        if (kind == EditKind::Typing && count == 0 && pos == u.pos + u.inserted) {
            // A character typed at 5 gives pos 5 and inserted 1; the next arrives at 6 = 5 + 1 and
            // makes inserted 2. If the first one replaced a selection, `removed` still holds it,
            // so one Undo brings it back.
            u.inserted += added;
            return;
        }
        if (kind == EditKind::Backspace && added == 0 && u.inserted == 0 && pos + count == u.pos) {
            // Backspace runs leftwards, so the new byte goes in front: after "abc" the first
            // removes "c" at 2, the second "b" at 1 (1 + 1 = 2), leaving "bc" at 1.
            u.removed.insert(0, text_.slice(pos, count));
            u.pos = pos;
            return;
        }
        if (kind == EditKind::Delete && added == 0 && u.inserted == 0 && pos == u.pos) {
            // Delete stays at one position while the text moves up to it, so its bytes are
            // appended.
            u.removed += text_.slice(pos, count);
            return;
        }
    }
    u = UndoStep{true, pos, text_.slice(pos, count), added, kind};
}

// Replaces `count` bytes at `pos` by `with` and leaves the caret after them with nothing selected.
// Callers make sure that the range lies in the text and does not split a CR LF, and that `with`
// has its breaks normalized. An edit that removes and inserts nothing returns at once, without
// touching the undo step or calling `changed`.
void LongEdit::edit(std::ptrdiff_t pos, std::ptrdiff_t count, std::string_view with,
                    EditKind kind) {
    if (count == 0 && with.empty()) return;
    record(pos, count, with, kind);
    bool small = size_t(count) + with.size() <= kSmallEdit;
    std::string removed =
        small && QAccessible::isActive() ? text_.slice(pos, count) : std::string();
    // Looked up before the replacement. Text ahead of pos does not change, so the layout of
    // earlier lines can stay.
    std::ptrdiff_t line = text_.lineOf(pos);
    text_.replace(pos, count, with);
    // Needed before the scroll bar and caret are updated, as both read rows from the layout.
    layout_.invalidateFrom(line);
    anchor_ = caret_ = pos + std::ptrdiff_t(with.size());
    atRowEnd_ = false;
    goalColumn_ = -1;
    updateScrollBar();
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
    // -1 marks a large edit and differs from 0, which means that nothing was removed.
    notifyAccessibility(pos, small ? count : -1,
                        small ? std::string_view(removed) : std::string_view());
    // A small replacement is told as a removal followed by an insertion.
    if (QAccessible::isActive() && small && !with.empty()) {
        QAccessibleTextInsertEvent event(this, int(pos),
                                         fromAnsi(with.data(), qsizetype(with.size())));
        QAccessible::updateAccessibility(&event);
    }
    // Comes last, so that the handler finds text, caret and scroll bar already settled.
    if (changed) changed();
}

void LongEdit::notifyAccessibility(std::ptrdiff_t pos, std::ptrdiff_t removed,
                                   std::string_view removedText) {
    if (!QAccessible::isActive()) return;
    if (removed < 0) {
        // A large edit is announced without its text: a screen reader reads what it needs.
        QAccessibleTextUpdateEvent event(this, int(pos), QString(), QString());
        QAccessible::updateAccessibility(&event);
    } else if (removed > 0) {
        QAccessibleTextRemoveEvent event(
            this, int(pos), fromAnsi(removedText.data(), qsizetype(removedText.size())));
        QAccessible::updateAccessibility(&event);
    }
}

void LongEdit::notifyCaret() {
    if (!QAccessible::isActive()) return;
    if (anchor_ != caret_) {
        QAccessibleTextSelectionEvent event(this, int(selectionStart()), int(selectionEnd()));
        // The caret may be at either end of the selection, so it is told separately.
        event.setCursorPosition(int(caret_));
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextCursorEvent event(this, int(caret_));
        QAccessible::updateAccessibility(&event);
    }
}

void LongEdit::undo() {
    if (!undo_.valid || readOnly_) return;
    // Moved out first: edit() records over undo_, and the text it is given to insert is a view of
    // step.removed.
    UndoStep step = std::move(undo_);
    undo_ = UndoStep{};
    // Undo puts back what the step removed; the step that undoes it is the next Undo (a redo).
    std::string current = text_.slice(step.pos, step.inserted);
    edit(step.pos, step.inserted, step.removed, EditKind::Other);
    // Replaces what edit() recorded. After typing "12" at 5, Undo removes it and leaves a step
    // with removed "12" and inserted 0, so a second Undo types it back.
    undo_ = UndoStep{true, step.pos, std::move(current), std::ptrdiff_t(step.removed.size()),
                     EditKind::Other};
    // edit() left the caret after the restored text; moving the anchor to its start selects that
    // text.
    anchor_ = step.pos;
    selectionChangedByUser();
}

void LongEdit::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    viewport()->update();
}

// ---- clipboard ---------------------------------------------------------------------------------

std::string LongEdit::clipboardBytes(QClipboard::Mode mode) const {
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData(mode);
    if (!mime) return {};
    QByteArray bytes;
    if (mime->hasFormat(QStringLiteral("text/plain")))
        bytes = mime->data(QStringLiteral("text/plain"));
    // Used when the source offers text under another format only, or its plain text came back
    // empty.
    if (bytes.isEmpty() && mime->hasText()) bytes = mime->text().toUtf8();
    // Digits are the same bytes in UTF-8 and in the code page: they go in as they are.
    if (isPlainAscii(bytes.constData(), size_t(bytes.size())))
        return std::string(bytes.constData(), size_t(bytes.size()));
    QString text = QString::fromUtf8(bytes);
    // Text with a NUL is not plain, so it ends up here and is cut at the first one: "12", NUL,
    // "34" gives "12".
    qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0) text.truncate(nul);
    return toAnsi(text);
}

void LongEdit::copy() {
    // Without a selection the clipboard keeps what it has.
    if (anchor_ == caret_) return;
    std::string bytes = selectedBytes();
    auto *mime = new QMimeData;
    if (isPlainAscii(bytes.data(), bytes.size()))
        mime->setData(QStringLiteral("text/plain"),
                      QByteArray(bytes.data(), qsizetype(bytes.size())));
    else
        mime->setText(fromAnsi(bytes.data(), qsizetype(bytes.size())));
    // The clipboard takes ownership of the data.
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

void LongEdit::cut() {
    if (readOnly_ || anchor_ == caret_) return;
    // The copy comes first, since the edit removes the bytes it reads.
    copy();
    edit(selectionStart(), selectionEnd() - selectionStart(), {}, EditKind::Other);
}

void LongEdit::paste(QClipboard::Mode mode) {
    if (readOnly_) return;
    std::string bytes = clipboardBytes(mode);
    if (bytes.empty() && anchor_ == caret_) return;
    std::string converted;
    if (normalizeBreaks(bytes, converted)) bytes.swap(converted);
    // The filter runs after normalizeBreaks(), so it sees breaks as CR LF; what it leaves in
    // `bytes` is inserted as it is.
    if (pasteFilter) pasteFilter(bytes);
    bool large = bytes.size() >= kTrimAfter;
    edit(selectionStart(), selectionEnd() - selectionStart(), bytes, EditKind::Other);
    // glibc keeps the freed copies of a large paste; they go back to the system.
    if (large) {
        // Swapping with an empty string really frees the buffer, which clear() would keep; it has
        // to happen before malloc_trim(0) can return the memory.
        std::string().swap(bytes);
        malloc_trim(0);
    }
}

void LongEdit::selectAll() {
    select(0, text_.size());
    selectionChangedByUser();
}

// Offers the selection as the X11 primary selection, or withdraws it when nothing is selected.
// Does nothing where the platform has no such selection.
void LongEdit::selectionChangedByUser() {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) return;
    bool ours = primary_ && clipboard->ownsSelection() &&
                clipboard->mimeData(QClipboard::Selection) == primary_;
    if (anchor_ == caret_) {
        // Cleared only while it is still this editor's, so a selection made in another program
        // survives a caret move here.
        if (ours) clipboard->clear(QClipboard::Selection);
        primary_ = nullptr;
        return;
    }
    if (ours) return;  // it reads the selection when asked
    auto *mime = new PrimaryMime(this);
    // The clipboard owns the object from here on; primary_ is kept to recognize it later.
    clipboard->setMimeData(mime, QClipboard::Selection);
    primary_ = mime;
}

// ---- caret movement ----------------------------------------------------------------------------

std::ptrdiff_t LongEdit::stepLeft(std::ptrdiff_t pos) const {
    // In "a\r\nb" the step from 3 goes to 1, over both bytes of the break.
    if (pos >= 2 && text_.at(pos - 1) == '\n' && text_.at(pos - 2) == '\r') return pos - 2;
    return std::max<std::ptrdiff_t>(0, pos - 1);
}

std::ptrdiff_t LongEdit::stepRight(std::ptrdiff_t pos) const {
    if (pos + 1 < text_.size() && text_.at(pos) == '\r' && text_.at(pos + 1) == '\n')
        return pos + 2;
    return std::min(text_.size(), pos + 1);
}

// Ctrl+Left: from the start of a line it steps over the break to the line before; elsewhere it
// skips the blanks to its left, then the run before them. In "12 345" it goes from 6 to 3, then to
// 0.
std::ptrdiff_t LongEdit::wordLeft(std::ptrdiff_t pos) const {
    std::ptrdiff_t start = text_.lineStart(text_.lineOf(pos));
    if (pos <= start) return stepLeft(pos);
    // Without blanks the line is one run, so its start is the answer with no scan, however long
    // the line.
    if (!text_.hasBlanks()) return start;
    while (pos > start && isBlank(text_.at(pos - 1))) --pos;
    return text_.findBlankBackward(pos, start);
}

// Ctrl+Right lands on the start of the next run, not on the end of this one: in "12 345" it goes
// from 0 to 2, then over the blank to 3. At the end of a line it steps over the break.
std::ptrdiff_t LongEdit::wordRight(std::ptrdiff_t pos) const {
    std::ptrdiff_t end = text_.lineEnd(text_.lineOf(pos));
    if (pos >= end) return stepRight(pos);
    if (!text_.hasBlanks()) return end;
    pos = text_.findBlankForward(pos, end);
    while (pos < end && isBlank(text_.at(pos))) ++pos;
    return pos;
}

// Without `extend` the anchor follows and the selection is dropped. `atRowEnd` settles a wrapped
// position that is both the end of one row and the start of the next: true shows the caret on the
// upper row.
void LongEdit::moveCaret(std::ptrdiff_t pos, bool extend, bool atRowEnd) {
    // Read before the anchor moves: a selection that was just dropped must also be withdrawn from
    // the primary selection.
    bool hadSelection = anchor_ != caret_;
    caret_ = snap(pos);
    if (!extend) anchor_ = caret_;
    atRowEnd_ = atRowEnd;
    undo_.kind = EditKind::Other;  // typing after a move starts a new undo step
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
    if (extend || hadSelection) selectionChangedByUser();
    notifyCaret();
}

void LongEdit::moveByRows(std::ptrdiff_t rows, bool extend) {
    TextPlace at = layout_.place(caret_, atRowEnd_);
    if (goalColumn_ < 0) goalColumn_ = at.column;
    std::ptrdiff_t goal = goalColumn_;
    // Moving past the first or last row stops there, so a page down near the end goes to the last
    // row.
    std::ptrdiff_t row = std::clamp<std::ptrdiff_t>(at.row + rows, 0, layout_.rowCount() - 1);
    bool end = false;
    std::ptrdiff_t pos = layout_.position(row, goal, &end);
    moveCaret(pos, extend, end);
    goalColumn_ = goal;
}

void LongEdit::deleteBackward() {
    if (anchor_ != caret_) {
        edit(selectionStart(), selectionEnd() - selectionStart(), {}, EditKind::Other);
    } else if (caret_ > 0) {
        // At a line break this takes CR and LF together, as stepLeft() treats them as one.
        std::ptrdiff_t from = stepLeft(caret_);
        edit(from, caret_ - from, {}, EditKind::Backspace);
    }
}

void LongEdit::deleteForward() {
    if (anchor_ != caret_) {
        edit(selectionStart(), selectionEnd() - selectionStart(), {}, EditKind::Other);
    } else if (caret_ < text_.size()) {
        edit(caret_, stepRight(caret_) - caret_, {}, EditKind::Delete);
    }
}

void LongEdit::insertTyped(std::string_view ansi) {
    if (readOnly_ || ansi.empty()) return;
    edit(selectionStart(), selectionEnd() - selectionStart(), ansi, EditKind::Typing);
}

// ---- keys and mouse ----------------------------------------------------------------------------

void LongEdit::keyPressEvent(QKeyEvent *event) {
    Qt::KeyboardModifiers mods = event->modifiers();
    bool ctrl = mods & Qt::ControlModifier;
    bool shift = mods & Qt::ShiftModifier;
    // Alt+key belongs to the menus; it never edits.
    if (mods & Qt::AltModifier) {
        event->ignore();
        return;
    }
    event->accept();
    switch (event->key()) {
    case Qt::Key_Left:
        // With a selection, a plain arrow only drops it and goes to its edge: selecting 3 to 7 and
        // pressing Left gives 3, Right gives 7.
        if (!shift && !ctrl && anchor_ != caret_)
            moveCaret(selectionStart(), false);
        else
            moveCaret(ctrl ? wordLeft(caret_) : stepLeft(caret_), shift);
        return;
    case Qt::Key_Right:
        if (!shift && !ctrl && anchor_ != caret_)
            moveCaret(selectionEnd(), false);
        else
            moveCaret(ctrl ? wordRight(caret_) : stepRight(caret_), shift);
        return;
    case Qt::Key_Up:
        if (ctrl)
            event->ignore();
        else
            moveByRows(-1, shift);
        return;
    case Qt::Key_Down:
        if (ctrl)
            event->ignore();
        else
            moveByRows(1, shift);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        std::ptrdiff_t page = event->key() == Qt::Key_PageUp ? -visibleRows() : visibleRows();
        QScrollBar *bar = verticalScrollBar();
        // The view scrolls by a page before the caret does, so the caret keeps its height in the
        // window except near the ends of the text.
        bar->setValue(int(std::clamp<std::ptrdiff_t>(topRow() + page, 0, bar->maximum())));
        moveByRows(page, shift);
        return;
    }
    case Qt::Key_Home:
        if (ctrl)
            moveCaret(0, shift);
        else
            moveCaret(layout_.rowStart(layout_.place(caret_, atRowEnd_).row), shift);
        return;
    case Qt::Key_End:
        if (ctrl) {
            moveCaret(text_.size(), shift);
        } else {
            std::ptrdiff_t row = layout_.place(caret_, atRowEnd_).row;
            // `true` keeps the caret at the end of this row; without it a wrapped row would show
            // it at the start of the next.
            moveCaret(layout_.rowStart(row) + layout_.rowLength(row), shift, true);
        }
        return;
    case Qt::Key_Backspace:
        if (!readOnly_) deleteBackward();
        return;
    case Qt::Key_Delete:
        if (shift)
            cut();
        else if (!readOnly_)
            deleteForward();
        return;
    case Qt::Key_Insert:
        if (shift && !ctrl)
            paste();
        else if (ctrl && !shift)
            copy();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl+Enter is the edit class's to handle.
        if (ctrl || readOnly_)
            event->ignore();
        else
            insertTyped("\r\n");
        return;
    case Qt::Key_Tab:
    // Ignored, so that Tab is left to the parent, which may move the focus, and is not typed.
    case Qt::Key_Backtab: event->ignore(); return;
    default: break;
    }
    if (ctrl) {
        switch (event->key()) {
        case Qt::Key_A: selectAll(); return;
        case Qt::Key_C: copy(); return;
        case Qt::Key_X: cut(); return;
        case Qt::Key_V: paste(); return;
        case Qt::Key_Z: undo(); return;
        default: event->ignore(); return;
        }
    }
    QString typed = event->text();
    // Keys without text and control characters are not typed; they go on to the parent, as does
    // all typing in a read-only editor.
    if (typed.isEmpty() || typed.at(0).unicode() < 0x20 || typed.at(0).unicode() == 0x7F ||
        readOnly_) {
        event->ignore();
        return;
    }
    insertTyped(toAnsi(typed));
}

void LongEdit::mousePressEvent(QMouseEvent *event) {
    bool end = false;
    std::ptrdiff_t pos = positionAt(event->position(), &end);
    if (event->button() == Qt::LeftButton) {
        goalColumn_ = -1;
        dragging_ = true;
        moveCaret(pos, event->modifiers() & Qt::ShiftModifier, end);
    } else if (event->button() == Qt::MiddleButton && !readOnly_ &&
               QGuiApplication::clipboard()->supportsSelection()) {
        // The primary selection is read before the caret moves, which may give it up.
        std::string bytes = clipboardBytes(QClipboard::Selection);
        moveCaret(pos, false, end);
        std::string converted;
        if (normalizeBreaks(bytes, converted)) bytes.swap(converted);
        if (pasteFilter) pasteFilter(bytes);
        edit(caret_, 0, bytes, EditKind::Other);
    }
    event->accept();
}

void LongEdit::mouseMoveEvent(QMouseEvent *event) {
    // Checks the button as well, since its release may have gone elsewhere and left dragging_ set.
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    bool end = false;
    std::ptrdiff_t pos = positionAt(event->position(), &end);
    if (pos != caret_) moveCaret(pos, true, end);
}

void LongEdit::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
}

void LongEdit::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    // The run between blanks; a number has none, so the run is its line.
    std::ptrdiff_t pos = positionAt(event->position());
    std::ptrdiff_t line = text_.lineOf(pos);
    std::ptrdiff_t start = text_.lineStart(line), end = text_.lineEnd(line);
    bool blanks = text_.hasBlanks();
    std::ptrdiff_t from = blanks ? text_.findBlankBackward(pos, start) : start;
    std::ptrdiff_t to = blanks ? text_.findBlankForward(pos, end) : end;
    if (from == to && to < end) ++to;  // on a blank: that blank
    // The anchor is set directly, as moveCaret() with `extend` keeps it and selects up to `to`.
    anchor_ = from;
    moveCaret(to, true);
    dragging_ = false;
}

void LongEdit::contextMenuEvent(QContextMenuEvent *event) {
    QMenu menu(this);
    bool selected = anchor_ != caret_;
    QAction *undoAction = menu.addAction(tr("&Undo"), this, [this] { undo(); });
    undoAction->setEnabled(canUndo() && !readOnly_);
    menu.addSeparator();
    menu.addAction(tr("Cu&t"), this, [this] { cut(); })->setEnabled(selected && !readOnly_);
    menu.addAction(tr("&Copy"), this, [this] { copy(); })->setEnabled(selected);
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    menu.addAction(tr("&Paste"), this, [this] { paste(); })
        ->setEnabled(!readOnly_ && clip && clip->hasText());
    menu.addAction(tr("&Delete"), this,
                   [this] {
                       if (!readOnly_ && anchor_ != caret_)
                           edit(selectionStart(), selectionEnd() - selectionStart(), {},
                                EditKind::Other);
                   })
        ->setEnabled(selected && !readOnly_);
    menu.addSeparator();
    menu.addAction(tr("Select &All"), this, [this] { selectAll(); })
        ->setEnabled(text_.size() > 0 && selectionEnd() - selectionStart() < text_.size());
    menu.exec(event->globalPos());
    event->accept();
}

void LongEdit::inputMethodEvent(QInputMethodEvent *event) {
    // Text still being composed is not shown; what is committed goes in as typing, and
    // insertTyped() drops it when read-only.
    if (!event->commitString().isEmpty()) insertTyped(toAnsi(event->commitString()));
    event->accept();
}

QVariant LongEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Input methods see a window of the text around the caret, never the whole of it.
    constexpr std::ptrdiff_t kAround = 256;
    // With the caret at 1000 the window starts at 744 and the caret is at 256 in it; with the
    // caret at 100 it starts at 0. Cursor, anchor and surrounding text must all count from this
    // same start.
    std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, caret_ - kAround);
    switch (query) {
    case Qt::ImEnabled: return !readOnly_;
    case Qt::ImHints:
        return int(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText | Qt::ImhLatinOnly);
    case Qt::ImCursorRectangle: return caretRect();
    case Qt::ImCursorPosition: return int(caret_ - from);
    case Qt::ImAnchorPosition:
        // An anchor outside the window is moved to its edge: caret 1000 and anchor 100 give 744 -
        // 744 = 0.
        return int(std::clamp<std::ptrdiff_t>(anchor_, from, caret_ + kAround) - from);
    case Qt::ImSurroundingText: {
        std::string bytes = text_.slice(from, std::min(text_.size(), caret_ + kAround) - from);
        return fromAnsi(bytes.data(), qsizetype(bytes.size()));
    }
    case Qt::ImCurrentSelection: {
        // A longer selection is reported as empty rather than copied.
        if (selectionEnd() - selectionStart() > kAround) return QString();
        std::string bytes = selectedBytes();
        return fromAnsi(bytes.data(), qsizetype(bytes.size()));
    }
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void LongEdit::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void LongEdit::focusOutEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    caretOn_ = false;
    viewport()->update();
}

void LongEdit::timerEvent(QTimerEvent *event) {
    if (event->timerId() != blink_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    caretOn_ = !caretOn_;
    // Repaints the caret alone, with a pixel to spare on either side, not the whole text.
    viewport()->update(caretRect().adjusted(-1, 0, 1, 0));
}

// Shows the caret at once and starts a fresh interval, so it stays visible while it moves or text
// is typed.
void LongEdit::restartBlink() {
    caretOn_ = true;
    // The flash time covers on and off together: 1000 ms means a change every 500 ms. At 0 the
    // timer stops and the caret stays lit.
    int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

// ---- geometry and painting ---------------------------------------------------------------------

void LongEdit::updateMetrics() {
    QFontMetricsF metrics(font());
    fixedPitch_ = QFontInfo(font()).fixedPitch();
    advance_ = metrics.horizontalAdvance(QLatin1Char('0'));
    // A proportional font is laid out in equal cells too, as wide as the widest of these letters
    // and '0'.
    if (!fixedPitch_) {
        for (char c : {'W', 'M', 'm', 'w'})
            advance_ = std::max(advance_, metrics.horizontalAdvance(QLatin1Char(c)));
    }
    // advance_ is a divisor in relayout(), positionAt() and paintEvent().
    if (advance_ <= 0) advance_ = 1;
    QFontMetrics whole(font());
    lineHeight_ = std::max(1, whole.lineSpacing());
    ascent_ = whole.ascent();
}

void LongEdit::relayout() {
    // A hidden scroll area has not laid out its viewport yet: its size comes from the frame.
    int width = viewport()->width();
    if (!isVisible()) {
        width = contentsRect().width();
        if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
            width -= verticalScrollBar()->sizeHint().width();
    }
    // A width of 204 px and cells of 8 px give (204 - 4) / 8 = 25 columns. The line below keeps at
    // least one, even when the width is smaller than the margins.
    std::ptrdiff_t columns =
        wrap_ ? std::ptrdiff_t(std::floor((width - 2 * kMargin) / advance_)) : kUnwrappedColumns;
    layout_.setColumns(std::max<std::ptrdiff_t>(1, columns));
    updateScrollBar();
    ensureCaretVisible();
    viewport()->update();
}

std::ptrdiff_t LongEdit::visibleRows() const {
    int height = isVisible() ? viewport()->height() : contentsRect().height();
    // Counts whole rows: 100 px high with rows of 16 px gives 98 / 16 = 6. At least 1, so that a
    // page always moves the caret.
    return std::max(1, (height - kMargin) / lineHeight_);
}

std::ptrdiff_t LongEdit::topRow() const { return verticalScrollBar()->value(); }

void LongEdit::updateScrollBar() {
    QScrollBar *bar = verticalScrollBar();
    std::ptrdiff_t rows = layout_.rowCount(), visible = visibleRows();
    // The last value puts the last row at the bottom: 100 rows with 6 visible give 0 to 94. The
    // limit is there because the bar holds an int.
    bar->setRange(
        0, int(std::min<std::ptrdiff_t>(std::max<std::ptrdiff_t>(0, rows - visible), INT32_MAX)));
    bar->setPageStep(int(visible));
}

// Scrolls no further than needed: going down to row 20 with 6 visible makes row 15 the top one.
void LongEdit::ensureCaretVisible() {
    TextPlace at = layout_.place(caret_, atRowEnd_);
    std::ptrdiff_t top = topRow(), visible = visibleRows();
    if (at.row < top)
        verticalScrollBar()->setValue(int(at.row));
    else if (at.row >= top + visible)
        verticalScrollBar()->setValue(int(at.row - visible + 1));
    if (!wrap_) {
        double x = double(at.column) * advance_;
        // Sideways the view jumps by part of its width, so it does not scroll at every key. With
        // 300 px of room, a caret at x 900 sets scrollX_ to 700 and stands 200 px in.
        double room = std::max(1, viewport()->width() - 2 * kMargin);
        if (x < scrollX_)
            scrollX_ = std::max(0.0, x - room / 3);
        else if (x > scrollX_ + room)
            scrollX_ = x - room * 2 / 3;
    }
}

// The bar's values are rows, so the offsets given here are not pixels to shift the picture by; the
// whole view is repainted.
void LongEdit::scrollContentsBy(int, int) { viewport()->update(); }

void LongEdit::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void LongEdit::changeEvent(QEvent *event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The columns are computed from the new advance_, so the metrics come first.
        updateMetrics();
        relayout();
    }
}

bool LongEdit::selectionShown() const {
    return anchor_ != caret_ && (hasFocus() || !hideSelection);
}

std::ptrdiff_t LongEdit::positionAt(QPointF point, bool *atRowEnd) const {
    std::ptrdiff_t row = topRow() + std::ptrdiff_t(std::floor((point.y() - kMargin) / lineHeight_));
    // Rounds to the nearer gap between characters, while the row is rounded down: with 8 px cells
    // x 13 gives 11 / 8, gap 1, and x 15 gives 13 / 8, gap 2.
    std::ptrdiff_t column =
        std::ptrdiff_t(std::lround((point.x() - kMargin + scrollX_) / advance_));
    return layout_.position(row, column, atRowEnd);
}

QRect LongEdit::characterRect(std::ptrdiff_t pos) const {
    TextPlace at = layout_.place(pos, false);
    double x = kMargin + double(at.column) * advance_ - scrollX_;
    int y = kMargin + int(at.row - topRow()) * lineHeight_;
    return QRect(int(std::floor(x)), y, std::max(1, int(std::ceil(advance_))), lineHeight_);
}

QRect LongEdit::caretRect() const {
    TextPlace at = layout_.place(caret_, atRowEnd_);
    double x = kMargin + double(at.column) * advance_ - scrollX_;
    int y = kMargin + int(at.row - topRow()) * lineHeight_;
    return QRect(int(std::floor(x)), y, 1, lineHeight_);
}

void LongEdit::showEvent(QShowEvent *event) {
    QAbstractScrollArea::showEvent(event);
    // Until now the size was taken from the frame; once shown, the viewport's own size counts.
    relayout();
}

void LongEdit::paintEvent(QPaintEvent *event) {
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.fillRect(exposed, palette().color(group, QPalette::Base));
    painter.setFont(font());

    std::ptrdiff_t rows = layout_.rowCount(), top = topRow();
    std::ptrdiff_t first = std::max(0, (exposed.top() - kMargin) / lineHeight_);
    std::ptrdiff_t last = std::max(0, (exposed.bottom() - kMargin) / lineHeight_);
    bool shown = selectionShown();
    std::ptrdiff_t selStart = selectionStart(), selEnd = selectionEnd();
    // Only the columns in view are drawn (a row without wrapping may be the whole text).
    auto firstColumn = std::ptrdiff_t(std::floor(scrollX_ / advance_));
    // One column more than fits, because the first may be partly scrolled out on the left.
    auto lastColumn = firstColumn + std::ptrdiff_t(std::ceil(viewport()->width() / advance_)) + 1;
    std::string bytes;
    std::ptrdiff_t rowFrom = 0;  // the column of bytes[0]
    const QColor text = palette().color(group, QPalette::Text);
    const QColor highlight = palette().color(group, QPalette::Highlight);
    const QColor highlighted = palette().color(group, QPalette::HighlightedText);

    auto drawRun = [&](std::ptrdiff_t from, std::ptrdiff_t to, int y, const QColor &color) {
        if (from >= to) return;
        QString run = fromAnsi(bytes.data() + from, qsizetype(to - from));
        painter.setPen(color);
        double x = kMargin + double(from + rowFrom) * advance_ - scrollX_;
        if (fixedPitch_) {
            painter.drawText(QPointF(x, y + ascent_), run);
        } else {
            // Each character is drawn in its own cell, since the font's own spacing would drift
            // away from the caret and the selection.
            for (qsizetype i = 0; i < run.size(); ++i)
                painter.drawText(QPointF(x + double(i) * advance_, y + ascent_), QString(run[i]));
        }
    };

    for (std::ptrdiff_t i = first; i <= last && top + i < rows; ++i) {
        std::ptrdiff_t row = top + i;
        std::ptrdiff_t start = layout_.rowStart(row), length = layout_.rowLength(row);
        // A row that ends left of the view gives from == to, so no bytes are read for it.
        std::ptrdiff_t from = std::min(firstColumn, length), to = std::min(lastColumn, length);
        rowFrom = from;
        bytes.resize(size_t(to - from));
        text_.copyOut(start + from, to - from, bytes.data());
        // Control characters are drawn as spaces, one cell each, in this copy only; the text keeps
        // them.
        for (char &c : bytes)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        int y = kMargin + int(i) * lineHeight_;
        // The selection as indexes into `bytes`: for a row of 50 starting at 100 with all of it in
        // view, a selection from 120 to 400 gives a = 20 and b = 50.
        std::ptrdiff_t a = std::clamp(selStart - start - from, std::ptrdiff_t(0), to - from);
        std::ptrdiff_t b = std::clamp(selEnd - start - from, std::ptrdiff_t(0), to - from);
        if (shown && a < b) {
            double x = kMargin + double(from + a) * advance_ - scrollX_;
            painter.fillRect(QRectF(x, y, double(b - a) * advance_, lineHeight_), highlight);
        } else {
            // With no selection to show in this row the first two runs are empty and the third
            // draws all of it.
            a = b = 0;
        }
        drawRun(0, a, y, text);
        drawRun(a, b, y, highlighted);
        drawRun(b, to - from, y, text);
    }
    if (hasFocus() && caretOn_) painter.fillRect(caretRect(), text);
}

}  // namespace w32
