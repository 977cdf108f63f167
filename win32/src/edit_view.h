// The editor behind an "edit" window. The class procedure works through this interface alone, so a
// faster editor for very long texts can take the place of the simple Qt ones without touching it.
// Texts and positions are Windows': line breaks are "\r\n" and count two characters.
#pragma once

#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace w32 {

class EditView {
public:
    virtual ~EditView() = default;

    virtual QWidget *widget() const = 0;

    virtual QString text() const = 0;
    // Replaces the whole text; empties the undo history and puts the caret at the start.
    virtual void setText(const QString &text) = 0;
    virtual int length() const = 0;

    virtual void selection(int &start, int &end) const = 0;
    // Selects from `anchor` to `caret` (either order); positions past the end mean the end.
    virtual void setSelection(int anchor, int caret) = 0;
    // Replaces the selection by `text`, leaving the caret after it, as typing or EM_REPLACESEL do.
    virtual void replaceSelection(const QString &text) = 0;

    virtual void setReadOnly(bool readOnly) = 0;
    virtual bool isReadOnly() const = 0;
    virtual void cut() = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
    virtual void undo() = 0;

    // Editors that keep the text as the ANSI bytes themselves say so and offer it without a
    // conversion; the QString calls above work on them too.
    virtual bool keepsAnsi() const { return false; }
    virtual size_t ansiLength() const { return 0; }
    // Copies the first min(length, capacity) bytes of the text to `out`; returns how many.
    virtual size_t copyAnsi(char *out, size_t capacity) const {
        (void)out;
        (void)capacity;
        return 0;
    }
    virtual void setAnsiText(std::string_view text) { (void)text; }
    virtual void replaceSelectionAnsi(std::string_view text) { (void)text; }

    // Called after every change of the text, whoever made it.
    std::function<void()> onChanged;
    // Applied to text the user pastes (case conversion, length limit); unset means "as it is".
    // An editor that keeps ANSI bytes uses pasteFilterAnsi when it is set, else pasteFilter.
    std::function<QString(const QString &)> pasteFilter;
    std::function<void(std::string &)> pasteFilterAnsi;
};

struct EditOptions {
    bool multiLine = false;
    bool wrap = true;  // multi-line without ES_AUTOHSCROLL: wraps at the widget's width
    bool verticalScrollBar = false;
    bool horizontalScrollBar = false;
    bool sunken = false;  // WS_EX_CLIENTEDGE
    bool border = false;  // WS_BORDER
    bool password = false;
    bool hideSelection = true;  // no ES_NOHIDESEL: the selection is not drawn while unfocused
    Qt::Alignment alignment = Qt::AlignLeft;
};

std::unique_ptr<EditView> makeEditView(const EditOptions &options, QWidget *parent);
// The multi-line editor, kept as ANSI bytes and laid out by arithmetic (long_edit_view.cpp).
std::unique_ptr<EditView> makeLongEditView(const EditOptions &options, QWidget *parent);

}  // namespace w32
