// The multi-line edit's view: the edit class's interface on the long-text editor, with the ANSI
// text handed over as bytes.
#include "edit_view.h"
#include "ansi.h"
#include "window.h"
#include "long_edit_widget.h"

#include <QFrame>

#include <algorithm>
#include <cstring>
#include <limits>

namespace w32 {
namespace {

// Passes calls of the edit class on to one LongEdit and reports the editor's changes and pastes
// back through callbacks. Text given as QString is converted to or from single bytes on the way,
// while the ANSI calls hand the bytes over unconverted. Positions are byte offsets in both cases
// and go through untranslated.
class LongView : public EditView {
public:
    LongView(const EditOptions &options, QWidget *parent)
        : edit_(new LongEdit(options.wrap, options.verticalScrollBar, parent)) {
        if (options.sunken)
            edit_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        else if (options.border)
            edit_->setFrameStyle(QFrame::Box | QFrame::Plain);
        else
            edit_->setFrameStyle(QFrame::NoFrame);
        edit_->hideSelection = options.hideSelection;
        // onChanged is looked up at each change rather than captured now, so it may be set or
        // replaced after construction.
        edit_->changed = [this] {
            if (onChanged) onChanged();
        };
        // The byte filter wins when both are set; the QString filter costs a conversion of the
        // whole paste each way.
        edit_->pasteFilter = [this](std::string &bytes) {
            if (pasteFilterAnsi) {
                pasteFilterAnsi(bytes);
            } else if (pasteFilter) {
                bytes = toAnsi(pasteFilter(fromAnsi(bytes.data(), qsizetype(bytes.size()))));
            }
        };
    }
    // The lambdas set in the constructor hold `this`, so an editor that outlives the view must not
    // keep them. If the editor was deleted first, the QPointer is null and there is nothing to
    // detach.
    ~LongView() override {
        if (edit_) {
            edit_->changed = nullptr;
            edit_->pasteFilter = nullptr;
        }
    }

    QWidget *widget() const override { return edit_; }

    QString text() const override {
        const GapText &t = edit_->content();
        std::string bytes = t.slice(0, t.size());
        return fromAnsi(bytes.data(), qsizetype(bytes.size()));
    }
    void setText(const QString &text) override { edit_->setContent(toAnsi(text)); }
    int length() const override {
        return int(
            std::min<std::ptrdiff_t>(edit_->content().size(), std::numeric_limits<int>::max()));
    }

    void selection(int &start, int &end) const override {
        start = int(edit_->selectionStart());
        end = int(edit_->selectionEnd());
    }
    void setSelection(int anchor, int caret) override { edit_->select(anchor, caret); }
    void replaceSelection(const QString &text) override { edit_->replaceSelection(toAnsi(text)); }

    void setReadOnly(bool readOnly) override { edit_->setReadOnly(readOnly); }
    bool isReadOnly() const override { return edit_->isReadOnly(); }
    void cut() override { edit_->cut(); }
    void copy() override { edit_->copy(); }
    void paste() override { edit_->paste(); }
    void undo() override { edit_->undo(); }

    bool keepsAnsi() const override { return true; }
    size_t ansiLength() const override { return size_t(edit_->content().size()); }
    size_t copyAnsi(char *out, size_t capacity) const override {
        const GapText &t = edit_->content();
        // With 10 bytes held and a capacity of 4, 4 are copied and 4 returned; no terminating NUL
        // is added here.
        auto count = std::min<std::ptrdiff_t>(t.size(), std::ptrdiff_t(capacity));
        t.copyOut(0, count, out);
        return size_t(count);
    }
    void setAnsiText(std::string_view text) override { edit_->setContent(text); }
    void replaceSelectionAnsi(std::string_view text) override { edit_->replaceSelection(text); }

private:
    QPointer<LongEdit> edit_;
};

}  // namespace

std::unique_ptr<EditView> makeLongEditView(const EditOptions &options, QWidget *parent) {
    return std::make_unique<LongView>(options, parent);
}

}  // namespace w32
