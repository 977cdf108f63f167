// The editors behind edit windows: QLineEdit for single-line edits, with Qt's caret, selection,
// clipboard, undo and input methods; multi-line edits get the long-text editor.
#include "edit_view.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <limits>

namespace w32 {
namespace {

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
            QLatin1Char('\t') +
            QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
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
    if (options.multiLine) return makeLongEditView(options, parent);
    return std::make_unique<LineView>(options, parent);
}

}  // namespace w32
