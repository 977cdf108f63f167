// The "edit" class: single-line and multi-line edit controls. The Win32 rules live here (what is
// reported with EN_CHANGE, ES_UPPERCASE / ES_NUMBER filtering, CR LF text); the editor that shows
// the text sits behind EditView.
#include "ansi.h"
#include "gdi.h"
#include "window.h"
#include "win32_values.h"
#include "edit_view.h"
#include "input.h"

#include <QWidget>

#include <algorithm>
#include <cstring>
#include <limits>

namespace w32 {
namespace {

constexpr int kNoLimit = std::numeric_limits<int>::max();
// What an edit takes from typing and pasting until EM_LIMITTEXT says otherwise, as on Windows.
constexpr int kDefaultLimit = 32767;

struct EditState : ControlState {
    std::unique_ptr<EditView> view;
    std::string ansi;  // the text as WM_GETTEXT gives it, while ansiValid holds
    bool ansiValid = false;
    int depth = 0;               // nesting of the class procedure on this window
    bool changePending = false;  // a user change seen inside the procedure, not yet reported
    int quiet = 0;  // > 0 while the class itself changes the text (it reports on its own)
    int limit = kDefaultLimit;            // EM_LIMITTEXT, for typing and pasting only; 0 lifts it
    std::function<bool(WPARAM)> keyHook;  // setEditKeyHook
};

EditState *stateOf(Window *w) { return dynamic_cast<EditState *>(w->control.get()); }

bool isMultiLine(const Window *w) { return w->style & ES_MULTILINE; }

QString applyCase(const Window *w, const QString &text) {
    if (w->style & ES_UPPERCASE) return text.toUpper();
    if (w->style & ES_LOWERCASE) return text.toLower();
    return text;
}

// ES_UPPERCASE / ES_LOWERCASE on ANSI bytes: ASCII in place, anything else through the QString rule.
// Both loops have no early exit, so the compiler vectorises them: a pasted 10^7-digit number costs
// a fraction of an instruction per byte here.
void applyCaseAnsi(const Window *w, std::string &text) {
    if (!(w->style & (ES_UPPERCASE | ES_LOWERCASE))) return;
    unsigned char seen = 0;
    for (char c : text) seen |= static_cast<unsigned char>(c);
    if (seen & 0x80) {
        text = toAnsi(applyCase(w, fromAnsi(text.data(), qsizetype(text.size()))));
        return;
    }
    const unsigned char first = (w->style & ES_UPPERCASE) ? 'a' : 'A';
    const unsigned char flip = 'a' - 'A';
    for (char &c : text) {
        auto u = static_cast<unsigned char>(c);
        c = static_cast<char>(u ^ (static_cast<unsigned char>(u - first) < 26 ? flip : 0));
    }
}

const std::string &ansiText(EditState *state) {
    if (!state->ansiValid) {
        state->ansi = toAnsi(state->view->text());
        state->ansiValid = true;
    }
    return state->ansi;
}

// How many characters typing or pasting may still add, the selection being replaced.
int room(EditState *state) {
    if (state->limit == kNoLimit) return kNoLimit;
    int start = 0, end = 0;
    state->view->selection(start, end);
    return std::max(0, state->limit - (state->view->length() - (end - start)));
}

void reportChange(Window *w) {
    HWND handle = w->handle;  // the EN_UPDATE handler may destroy the edit
    notifyParent(w, EN_UPDATE);
    if (Window *still = lookup(handle)) notifyParent(still, EN_CHANGE);
}

// Runs for every change of the editor's text. Changes made inside the class procedure are reported
// when it returns, once per message, as Windows reports them after handling the message; others
// (an accessibility client, a menu of the editor's own) at once.
void onTextChanged(Window *w) {
    EditState *state = stateOf(w);
    if (!state || w->destroying) return;
    state->ansiValid = false;
    if (state->quiet > 0) return;
    if (state->depth > 0)
        state->changePending = true;
    else
        reportChange(w);
}

QWidget *makeEditWidget(Window &w, QWidget *parentWidget) {
    EditOptions options;
    options.multiLine = w.style & ES_MULTILINE;
    options.wrap = !(w.style & ES_AUTOHSCROLL);
    options.verticalScrollBar = w.style & WS_VSCROLL;
    options.horizontalScrollBar = w.style & WS_HSCROLL;
    options.sunken = w.exStyle & WS_EX_CLIENTEDGE;
    options.border = w.style & WS_BORDER;
    options.password = !options.multiLine && (w.style & ES_PASSWORD);
    options.hideSelection = !(w.style & ES_NOHIDESEL);
    if (w.style & ES_CENTER)
        options.alignment = Qt::AlignHCenter;
    else if (w.style & ES_RIGHT)
        options.alignment = Qt::AlignRight;

    auto state = std::make_unique<EditState>();
    state->view = makeEditView(options, parentWidget);
    EditView *view = state->view.get();
    QWidget *widget = view->widget();
    widget->setFont(fontOf(w.font));
    if (view->keepsAnsi())
        view->setAnsiText(w.text);
    else
        view->setText(fromAnsi(w.text.c_str()));
    view->setReadOnly(w.style & ES_READONLY);
    // The view lives in the window's state, so the window outlives both callbacks.
    Window *self = &w;
    EditState *raw = state.get();
    view->onChanged = [self] { onTextChanged(self); };
    view->pasteFilter = [raw, self](const QString &text) {
        // Clipboard text is a C string on Windows: it ends at the first NUL.
        qsizetype nul = text.indexOf(QChar(0));
        QString out = applyCase(self, nul < 0 ? text : text.left(nul));
        int space = room(raw);
        if (out.size() > space) out.truncate(space);
        return out;
    };
    view->pasteFilterAnsi = [raw, self](std::string &text) {
        applyCaseAnsi(self, text);
        size_t space = size_t(room(raw));
        if (text.size() > space) text.resize(space);
    };
    w.control = std::move(state);
    return widget;
}

// A character to insert as typed, after the style's filters; empty when it is refused.
QString filterTyped(Window *w, EditState *state, char ansi) {
    if ((w->style & ES_NUMBER) && !(ansi >= '0' && ansi <= '9')) return {};
    if (room(state) < 1) return {};
    return applyCase(w, fromAnsi(&ansi, 1));
}

LRESULT onChar(Window *w, EditState *state, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto code = static_cast<unsigned char>(wParam & 0xFF);
    // Control characters (Backspace, Ctrl+letters, Enter, Tab) act through the editor's own keys.
    if (code < 0x20 || code == 0x7F) return DefWindowProcA(hwnd, msg, wParam, lParam);
    if (state->view->isReadOnly()) return 0;
    char ansi = static_cast<char>(code);
    QString typed = filterTyped(w, state, ansi);
    if (typed.isEmpty()) return 0;
    const MSG &current = currentDispatch();
    bool dispatched = current.hwnd == hwnd && current.message == msg && current.wParam == wParam;
    const QEvent *event = dispatched ? storedEvent(current) : nullptr;
    // The stored key goes in unchanged when it brings exactly this character; otherwise (a changed
    // case, a WM_CHAR the program sent itself) the character is typed here.
    if (event && typed == fromAnsi(&ansi, 1)) return DefWindowProcA(hwnd, msg, wParam, lParam);
    state->view->replaceSelection(typed);
    return 0;
}

// In a multi-line edit of a dialog Enter and Tab belong to the dialog; Ctrl+Enter and Ctrl+Tab
// put a line break and a tab into the text. The key-down inserts them: no character follows a
// control chord here.
bool insertsControlChord(const Window *w, WPARAM key) {
    if (!isMultiLine(w) || !(modifiersOf(currentDispatch()) & Qt::ControlModifier)) return false;
    return key == VK_RETURN || key == VK_TAB;
}

void typeControlChord(EditState *state, WPARAM key) {
    QString text = key == VK_RETURN ? QStringLiteral("\r\n") : QStringLiteral("\t");
    if (state->view->isReadOnly() || room(state) < int(text.size())) return;
    state->view->replaceSelection(text);
}

LRESULT copyText(const std::string &text, WPARAM size, LPARAM buffer) {
    char *out = reinterpret_cast<char *>(buffer);
    if (!out || size == 0) return 0;
    size_t count = std::min<size_t>(text.size(), size - 1);
    std::memcpy(out, text.data(), count);
    out[count] = '\0';
    return static_cast<LRESULT>(count);
}

LRESULT handle(Window *w, EditState *state, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    EditView *view = state->view.get();
    switch (msg) {
    case WM_SETTEXT: {
        // Text set by the program is taken as it is: no case conversion, no ES_NUMBER filter, no
        // limit. Only a single-line edit reports it, as Windows does.
        const char *text = reinterpret_cast<const char *>(lParam);
        ++state->quiet;
        if (view->keepsAnsi())
            view->setAnsiText(text ? text : "");
        else
            view->setText(fromAnsi(text ? text : ""));
        --state->quiet;
        if (!isMultiLine(w)) reportChange(w);
        return TRUE;
    }
    case WM_GETTEXT:
        if (view->keepsAnsi()) {
            char *out = reinterpret_cast<char *>(lParam);
            if (!out || wParam == 0) return 0;
            size_t count = view->copyAnsi(out, size_t(wParam) - 1);
            out[count] = '\0';
            return static_cast<LRESULT>(count);
        }
        return copyText(ansiText(state), wParam, lParam);
    case WM_GETTEXTLENGTH:
        if (view->keepsAnsi()) return static_cast<LRESULT>(view->ansiLength());
        return static_cast<LRESULT>(ansiText(state).size());
    case WM_SETFONT: {
        // A new font relays the text out, which the editor may report as a change: it is none.
        ++state->quiet;
        LRESULT result = DefWindowProcA(hwnd, msg, wParam, lParam);
        --state->quiet;
        return result;
    }
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        auto *pending = reinterpret_cast<const MSG *>(lParam);
        bool ctrl = pending && (modifiersOf(*pending) & Qt::ControlModifier);
        if (pending && isMultiLine(w) && pending->message == WM_KEYDOWN) {
            if (pending->wParam == VK_RETURN && ((w->style & ES_WANTRETURN) || ctrl))
                code |= DLGC_WANTALLKEYS;
            if (pending->wParam == VK_TAB && ctrl) code |= DLGC_WANTTAB;
        }
        return code;
    }
    case WM_CHAR: return onChar(w, state, hwnd, msg, wParam, lParam);
    case WM_KEYDOWN:
        if (state->keyHook) {
            auto hook = state->keyHook;  // the hook may replace itself
            if (hook(wParam)) return 0;
        }
        if (insertsControlChord(w, wParam)) {
            typeControlChord(state, wParam);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SETFOCUS:
        DefWindowProcA(hwnd, msg, wParam, lParam);
        if (Window *still = lookup(hwnd)) notifyParent(still, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        DefWindowProcA(hwnd, msg, wParam, lParam);
        if (Window *still = lookup(hwnd)) notifyParent(still, EN_KILLFOCUS);
        return 0;
    case EM_GETSEL: {
        int start = 0, end = 0;
        view->selection(start, end);
        if (wParam) *reinterpret_cast<DWORD *>(wParam) = static_cast<DWORD>(start);
        if (lParam) *reinterpret_cast<DWORD *>(lParam) = static_cast<DWORD>(end);
        if (start > 0xFFFF || end > 0xFFFF) return -1;
        return MAKELONG(start, end);
    }
    case EM_SETSEL: {
        auto start = static_cast<int>(static_cast<LONG>(wParam));
        auto end = static_cast<int>(static_cast<LONG>(lParam));
        if (start == -1) {
            // Drops the selection, leaving the caret where it is.
            int from = 0, to = 0;
            view->selection(from, to);
            view->setSelection(to, to);
        } else {
            view->setSelection(start, end < 0 ? kNoLimit : end);
        }
        return 0;
    }
    case EM_REPLACESEL: {
        const char *text = reinterpret_cast<const char *>(lParam);
        if (view->keepsAnsi())
            view->replaceSelectionAnsi(text ? text : "");
        else
            view->replaceSelection(fromAnsi(text ? text : ""));
        return 0;
    }
    case EM_LIMITTEXT:
        state->limit =
            wParam == 0 ? kNoLimit : static_cast<int>(std::min<WPARAM>(wParam, kNoLimit));
        return 0;
    case EM_SETREADONLY:
        view->setReadOnly(wParam != 0);
        w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
        return TRUE;
    case WM_CUT:
        if (!view->isReadOnly()) view->cut();
        return 0;
    case WM_COPY: view->copy(); return 0;
    case WM_PASTE:
        if (!view->isReadOnly()) view->paste();
        return 0;
    case WM_CLEAR:
        if (!view->isReadOnly()) view->replaceSelection(QString());
        return 0;
    case WM_UNDO:
        if (!view->isReadOnly()) view->undo();
        return TRUE;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *w = lookup(hwnd);
    EditState *state = w ? stateOf(w) : nullptr;
    if (!state || !state->view || !state->view->widget())
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    ++state->depth;
    LRESULT result = handle(w, state, hwnd, msg, wParam, lParam);
    // The window may be gone now (a handler of its notifications destroyed it).
    w = lookup(hwnd);
    state = w ? stateOf(w) : nullptr;
    if (state) {
        --state->depth;
        if (state->changePending) {
            state->changePending = false;
            reportChange(w);
        }
    }
    return result;
}

}  // namespace

void setEditKeyHook(Window *edit, std::function<bool(WPARAM key)> hook) {
    if (EditState *state = edit ? stateOf(edit) : nullptr) state->keyHook = std::move(hook);
}

void registerEditClass() {
    WindowClass cls;
    cls.name = "edit";
    cls.style = CS_DBLCLKS;
    cls.proc = editProc;
    cls.cursor = nullptr;
    cls.makeWidget = makeEditWidget;
    registerBuiltinClass(std::move(cls));
}

}  // namespace w32
