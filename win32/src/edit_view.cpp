// The simple editors behind edit windows: QPlainTextEdit for multi-line edits, QLineEdit for
// single-line ones. Both keep Qt's caret, selection, clipboard, undo and input methods.
#include "edit_view.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <limits>

namespace w32 {
namespace {

constexpr QChar kParagraph(0x2029);
constexpr QChar kLineBreak(0x2028);

// Windows text to editor text: CR LF (or a lone LF) becomes the editor's line break.
QString toEditorText(const QString &text) {
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return out;
}

// ---- multi-line --------------------------------------------------------------------------------

class PlainWidget : public QPlainTextEdit {
public:
    explicit PlainWidget(QWidget *parent) : QPlainTextEdit(parent) {}
    std::function<QString(const QString &)> *pasteFilter = nullptr;

protected:
    void insertFromMimeData(const QMimeData *source) override {
        if (pasteFilter && *pasteFilter && source->hasText()) {
            QMimeData filtered;
            filtered.setText((*pasteFilter)(source->text()));
            QPlainTextEdit::insertFromMimeData(&filtered);
            return;
        }
        QPlainTextEdit::insertFromMimeData(source);
    }

    // A Win32 edit has no text drag and drop: a press inside the selection only moves the caret.
    // Dropping the selection first also keeps Qt from starting a drag, a nested loop, in a replay.
    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier)) {
            QTextCursor cursor = textCursor();
            if (cursor.hasSelection()) {
                int at = cursorForPosition(event->position().toPoint()).position();
                if (at >= cursor.selectionStart() && at <= cursor.selectionEnd()) {
                    cursor.clearSelection();
                    setTextCursor(cursor);
                }
            }
        }
        QPlainTextEdit::mousePressEvent(event);
    }
};

class PlainView : public EditView {
public:
    PlainView(const EditOptions &options, QWidget *parent) : edit_(new PlainWidget(parent)) {
        edit_->pasteFilter = &pasteFilter;
        edit_->setAcceptDrops(false);
        edit_->setTabChangesFocus(true);
        edit_->setUndoRedoEnabled(true);
        edit_->document()->setDocumentMargin(2);
        if (options.wrap) {
            edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            // Word wrapping is quadratic on a long run of digits; numbers break anywhere anyway.
            edit_->setWordWrapMode(QTextOption::WrapAnywhere);
        } else {
            edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
        }
        edit_->setVerticalScrollBarPolicy(options.verticalScrollBar ? Qt::ScrollBarAlwaysOn
                                                                    : Qt::ScrollBarAlwaysOff);
        edit_->setHorizontalScrollBarPolicy(options.horizontalScrollBar && !options.wrap
                                                ? Qt::ScrollBarAlwaysOn
                                                : Qt::ScrollBarAlwaysOff);
        if (options.sunken) edit_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        else if (options.border) edit_->setFrameStyle(QFrame::Box | QFrame::Plain);
        else edit_->setFrameStyle(QFrame::NoFrame);
        if (options.hideSelection) {
            // The editor draws its selection in the inactive colours while it lacks the focus;
            // those are the unselected ones here, so the selection is kept but not shown.
            QPalette palette = edit_->palette();
            palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Inactive, QPalette::Base));
            palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Inactive, QPalette::Text));
            edit_->setPalette(palette);
        }
        QTextOption option = edit_->document()->defaultTextOption();
        option.setAlignment(options.alignment);
        edit_->document()->setDefaultTextOption(option);
        connection_ = QObject::connect(edit_->document(), &QTextDocument::contentsChanged,
                                       edit_.data(), [this] {
                                           if (onChanged) onChanged();
                                       });
    }
    ~PlainView() override {
        QObject::disconnect(connection_);
        if (edit_) edit_->pasteFilter = nullptr;
    }

    QWidget *widget() const override { return edit_; }

    QString text() const override {
        QString raw = edit_->document()->toRawText();
        QString out;
        out.reserve(raw.size() + edit_->document()->blockCount() * 2);
        for (QChar c : raw) {
            if (c == kParagraph || c == kLineBreak) out += QLatin1String("\r\n");
            else out += c;
        }
        return out;
    }

    void setText(const QString &text) override { edit_->setPlainText(toEditorText(text)); }

    int length() const override {
        const QTextDocument *doc = edit_->document();
        return doc->characterCount() - 1 + (doc->blockCount() - 1);
    }

    void selection(int &start, int &end) const override {
        QTextCursor cursor = edit_->textCursor();
        start = toWindows(cursor.selectionStart());
        end = toWindows(cursor.selectionEnd());
    }

    void setSelection(int anchor, int caret) override {
        QTextCursor cursor = edit_->textCursor();
        cursor.setPosition(fromWindows(anchor));
        cursor.setPosition(fromWindows(caret), QTextCursor::KeepAnchor);
        edit_->setTextCursor(cursor);
    }

    void replaceSelection(const QString &text) override {
        QTextCursor cursor = edit_->textCursor();
        cursor.insertText(toEditorText(text));
        edit_->setTextCursor(cursor);
        edit_->ensureCursorVisible();
    }

    void setReadOnly(bool readOnly) override { edit_->setReadOnly(readOnly); }
    bool isReadOnly() const override { return edit_->isReadOnly(); }
    void cut() override { edit_->cut(); }
    void copy() override { edit_->copy(); }
    void paste() override { edit_->paste(); }
    void undo() override { edit_->undo(); }

private:
    // Editor positions count one character per line break; Windows counts CR and LF.
    int toWindows(int position) const {
        return position + edit_->document()->findBlock(position).blockNumber();
    }
    int fromWindows(int position) const {
        if (position < 0) position = std::numeric_limits<int>::max();
        int windowsStart = 0;
        for (QTextBlock block = edit_->document()->begin(); block.isValid(); block = block.next()) {
            int chars = block.length() - 1;
            if (position - windowsStart <= chars) return block.position() + (position - windowsStart);
            if (!block.next().isValid()) return block.position() + chars;
            if (position - windowsStart < chars + 2) return block.position() + chars;  // inside CR LF
            windowsStart += chars + 2;
        }
        return 0;
    }

    QPointer<PlainWidget> edit_;
    QMetaObject::Connection connection_;
};

// ---- single-line ---------------------------------------------------------------------------------

class LineWidget : public QLineEdit {
public:
    explicit LineWidget(QWidget *parent) : QLineEdit(parent) {}
    std::function<QString(const QString &)> *pasteFilter = nullptr;

    void pasteFiltered() {
        if (isReadOnly()) return;
        if (!pasteFilter || !*pasteFilter) {
            QLineEdit::paste();
            return;
        }
        QString clip = QGuiApplication::clipboard()->text();
        if (clip.isEmpty() && !hasSelectedText()) return;
        insert((*pasteFilter)(clip));
    }

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (event == QKeySequence::Paste) {
            pasteFiltered();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent *event) override {
        std::unique_ptr<QMenu> menu(createStandardContextMenu());
        if (!menu) return;
        // The standard menu names its actions only by text; the paste action's ends in its
        // shortcut. Where none is shown, Qt's own paste stays (unfiltered).
        const QString shortcut =
            QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction *action : menu->actions()) {
            if (action->text().endsWith(shortcut)) {
                QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
                QObject::connect(action, &QAction::triggered, this, [this] { pasteFiltered(); });
            }
        }
        menu->exec(event->globalPos());
    }
};

class LineView : public EditView {
public:
    LineView(const EditOptions &options, QWidget *parent) : edit_(new LineWidget(parent)) {
        edit_->pasteFilter = &pasteFilter;
        // The Win32 limit of the control (EM_LIMITTEXT) is kept by the edit class, for typing and
        // pasting only; Qt's own maximum would also cut text set by the program.
        edit_->setMaxLength(std::numeric_limits<int>::max());
        edit_->setDragEnabled(false);
        edit_->setAcceptDrops(false);
        edit_->setFrame(options.sunken || options.border);
        edit_->setAlignment(options.alignment | Qt::AlignVCenter);
        if (options.password) edit_->setEchoMode(QLineEdit::Password);
        connection_ = QObject::connect(edit_.data(), &QLineEdit::textChanged, edit_.data(), [this] {
            if (onChanged) onChanged();
        });
    }
    ~LineView() override {
        QObject::disconnect(connection_);
        if (edit_) edit_->pasteFilter = nullptr;
    }

    QWidget *widget() const override { return edit_; }
    QString text() const override { return edit_->text(); }
    void setText(const QString &text) override {
        edit_->setText(text);
        edit_->setCursorPosition(0);
    }
    int length() const override { return int(edit_->text().size()); }

    void selection(int &start, int &end) const override {
        if (edit_->hasSelectedText()) {
            start = edit_->selectionStart();
            end = edit_->selectionEnd();
        } else {
            start = end = edit_->cursorPosition();
        }
    }

    void setSelection(int anchor, int caret) override {
        int length = this->length();
        if (anchor < 0 || anchor > length) anchor = length;
        if (caret < 0 || caret > length) caret = length;
        edit_->setSelection(anchor, caret - anchor);
    }

    void replaceSelection(const QString &text) override { edit_->insert(text); }
    void setReadOnly(bool readOnly) override { edit_->setReadOnly(readOnly); }
    bool isReadOnly() const override { return edit_->isReadOnly(); }
    void cut() override { edit_->cut(); }
    void copy() override { edit_->copy(); }
    void paste() override { edit_->pasteFiltered(); }
    void undo() override { edit_->undo(); }

private:
    QPointer<LineWidget> edit_;
    QMetaObject::Connection connection_;
};

}  // namespace

std::unique_ptr<EditView> makeEditView(const EditOptions &options, QWidget *parent) {
    if (options.multiLine) return std::make_unique<PlainView>(options, parent);
    return std::make_unique<LineView>(options, parent);
}

}  // namespace w32
