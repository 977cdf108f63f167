// The dialog manager's keyboard interface: IsDialogMessageA (Tab, arrows, Enter, Escape,
// mnemonics) and the tab and group searches behind GetNextDlgTabItem and GetNextDlgGroupItem.
#include "dialog.h"
#include "ansi.h"
#include "input.h"
#include "menu.h"
#include "window.h"

#include <QApplication>
#include <QWidget>

namespace w32 {
namespace {

void collectControls(Window *parent, std::vector<Window *> &out) {
    for (Window *child : parent->children) {
        if (child->destroying) continue;
        if (child->exStyle & WS_EX_CONTROLPARENT)
            collectControls(child, out);
        else
            out.push_back(child);
    }
}

// Index in `list` of `w` or of its nearest ancestor there (a window inside a control); -1 if none.
int indexOf(const std::vector<Window *> &list, const Window *w) {
    for (; w; w = w->parent)
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == w) return int(i);
    return -1;
}

LRESULT dialogCode(Window *control, const MSG *msg) {
    return send(control, WM_GETDLGCODE, msg ? msg->wParam : 0, LPARAM(msg));
}

QChar upperOf(WPARAM ansiChar) {
    char c = char(ansiChar & 0xFF);
    QString s = fromAnsi(&c, 1);
    return s.isEmpty() ? QChar() : s.at(0).toUpper();
}

std::string textOf(Window *w) {
    char buffer[512];
    LRESULT n = send(w, WM_GETTEXT, sizeof buffer, LPARAM(buffer));
    if (n <= 0) return {};
    return std::string(buffer, size_t(std::min<LRESULT>(n, sizeof buffer - 1)));
}

// Only buttons and statics carry mnemonics; a static with SS_NOPREFIX shows '&' as it is.
bool takesMnemonic(Window *w, LRESULT code) {
    if (code & DLGC_STATIC) return !(isClass(w, "static") && (w->style & SS_NOPREFIX));
    return (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) !=
           0;
}

void sendCommand(Window *dlg, int id, Window *control) {
    send(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(control ? control->handle : nullptr));
}

// A letter typed (alone when the focus does not want characters, or with Alt) that matches a
// control's mnemonic acts on it; false when no control has it.
bool handleMnemonic(Window *dlg, Window *focus, WPARAM ch) {
    QChar key = upperOf(ch);
    if (key.isNull() || key.isSpace()) return false;
    std::vector<Window *> list = dialogControls(dlg);
    int n = int(list.size());
    int start = indexOf(list, focus);
    std::vector<std::pair<Window *, LRESULT>> matches;
    for (int i = 1; i <= n; ++i) {
        Window *c = list[size_t((start + i + n) % n)];
        if (!visibleWithin(dlg, c) || !enabledWithin(dlg, c)) continue;
        LRESULT code = dialogCode(c, nullptr);
        if (!takesMnemonic(c, code)) continue;
        if (mnemonicOf(fromAnsi(textOf(c).c_str())) == key) matches.emplace_back(c, code);
    }
    if (matches.empty()) return false;
    auto [match, code] = matches.front();
    if (code & DLGC_STATIC) {
        // A label's mnemonic is for the control that follows it.
        focusControl(dlg, nextTabItem(dlg, match, false));
    } else if (matches.size() > 1) {
        focusControl(dlg, match);  // repeated presses cycle through the controls sharing the key
    } else if (code & DLGC_DEFPUSHBUTTON) {
        sendCommand(dlg, match->id, match);
    } else if (code & DLGC_UNDEFPUSHBUTTON) {
        send(match, BM_CLICK, 0, 0);
    } else {
        HWND handle = match->handle;
        focusControl(dlg, match);
        if (Window *still = lookup(handle)) send(still, BM_CLICK, 0, 0);
    }
    return true;
}

// A multi-line edit answers DLGC_WANTALLKEYS, but without ES_WANTRETURN Enter belongs to the dialog.
// Ctrl+Enter puts a line break into it all the same.
bool wantsReturn(Window *focus, LRESULT code, const MSG &msg) {
    if (!(code & DLGC_WANTALLKEYS)) return false;
    bool ctrl = modifiersOf(msg) & Qt::ControlModifier;
    if (isClass(focus, "edit") && (focus->style & ES_MULTILINE) &&
        !(focus->style & ES_WANTRETURN) && !ctrl)
        return false;
    return true;
}

void pressEnter(Window *dlg, Window *focus, LRESULT code) {
    int id = IDOK;
    Window *button = nullptr;
    if (focus != dlg && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        // A focused push button is the default one while it has the focus.
        id = focus->id;
        button = focus;
    } else {
        LRESULT def = send(dlg, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID) id = short(LOWORD(def));
        button = dialogItem(dlg, id);
    }
    if (button && !enabledWithin(dlg, button)) {
        QApplication::beep();
        return;
    }
    sendCommand(dlg, id, button);
}

void moveInGroup(Window *dlg, Window *focus, bool previous) {
    Window *from = focus == dlg ? nullptr : focus;
    Window *target = nextGroupItem(dlg, from, previous);
    // Labels and frames inside a group are stepped over: they never take the focus.
    for (Window *first = target; target && (dialogCode(target, nullptr) & DLGC_STATIC);) {
        target = nextGroupItem(dlg, target, previous);
        if (target == first) return;
    }
    if (!target || target == from) return;
    HWND handle = target->handle;
    focusControl(dlg, target);
    Window *t = lookup(handle);
    if (t && isClass(t, "button") && (t->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
        send(t, BM_GETCHECK, 0, 0) != BST_CHECKED)
        send(t, BM_CLICK, 0, 0);
}

// The navigation keys; false hands the key to the focused control.
bool handleKeyDown(Window *dlg, Window *focus, const MSG &msg) {
    WPARAM vk = msg.wParam;
    if (vk != VK_TAB && vk != VK_RETURN && vk != VK_ESCAPE && vk != VK_LEFT && vk != VK_RIGHT &&
        vk != VK_UP && vk != VK_DOWN)
        return false;
    LRESULT code = focus == dlg ? 0 : dialogCode(focus, &msg);
    switch (vk) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB) return false;
        bool previous = (modifiersOf(msg) & Qt::ShiftModifier) != 0;
        Window *target = nextTabItem(dlg, focus == dlg ? nullptr : focus, previous);
        if (target) focusControl(dlg, target);
        return true;
    }
    case VK_RETURN:
        if (wantsReturn(focus, code, msg)) return false;
        pressEnter(dlg, focus, code);
        return true;
    case VK_ESCAPE:
        if (code & DLGC_WANTALLKEYS) return false;
        sendCommand(dlg, IDCANCEL, dialogItem(dlg, IDCANCEL));
        return true;
    default:
        if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) return false;
        moveInGroup(dlg, focus, vk == VK_LEFT || vk == VK_UP);
        return true;
    }
}

// Once the keyboard has been used in a window its controls show where the focus is (the focus
// rectangle), as Windows shows its keyboard cues; Qt's styles draw it for a window so marked.
void showKeyboardCues(Window *top) {
    QWidget *widget = top ? top->widget.data() : nullptr;
    if (!widget || widget->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    widget->setAttribute(Qt::WA_KeyboardFocusChange, true);
    widget->update();
    for (QWidget *child : widget->findChildren<QWidget *>()) child->update();
}

}  // namespace

std::vector<Window *> dialogControls(Window *dlg) {
    std::vector<Window *> out;
    if (dlg) collectControls(dlg, out);
    return out;
}

bool visibleWithin(const Window *dlg, const Window *control) {
    for (const Window *w = control; w && w != dlg; w = w->parent)
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

bool enabledWithin(const Window *dlg, const Window *control) {
    for (const Window *w = control; w && w != dlg; w = w->parent)
        if (w->style & WS_DISABLED) return false;
    return true;
}

Window *nextTabItem(Window *dlg, Window *from, bool previous) {
    std::vector<Window *> list = dialogControls(dlg);
    int n = int(list.size());
    if (n == 0) return nullptr;
    int start = indexOf(list, from);
    // Without a starting control the search starts beyond the end, so it finds the first (or last).
    if (start < 0) start = previous ? 0 : n - 1;
    for (int i = 1; i <= n; ++i) {
        int step = previous ? -i : i;
        Window *c = list[size_t(((start + step) % n + n) % n)];
        if ((c->style & WS_TABSTOP) && visibleWithin(dlg, c) && enabledWithin(dlg, c)) return c;
    }
    return nullptr;
}

Window *nextGroupItem(Window *dlg, Window *from, bool previous) {
    std::vector<Window *> list = dialogControls(dlg);
    int n = int(list.size());
    if (n == 0) return nullptr;
    int at = std::max(0, indexOf(list, from));
    // A group runs from a WS_GROUP control (or the first control) to the next WS_GROUP control.
    int first = at;
    while (first > 0 && !(list[size_t(first)]->style & WS_GROUP)) --first;
    int last = at;
    while (last + 1 < n && !(list[size_t(last + 1)]->style & WS_GROUP)) ++last;
    int size = last - first + 1;
    for (int i = 1; i <= size; ++i) {
        int offset = ((at - first + (previous ? -i : i)) % size + size) % size;
        Window *c = list[size_t(first + offset)];
        if (visibleWithin(dlg, c) && enabledWithin(dlg, c)) return c;
    }
    return nullptr;
}

void focusControl(Window *dlg, Window *control) {
    if (!control) return;
    HWND handle = control->handle;
    HWND dlgHandle = dlg ? dlg->handle : nullptr;
    setFocusTo(control);
    control = lookup(handle);
    if (!control) return;
    if (send(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) send(control, EM_SETSEL, 0, -1);
    if (Window *d = lookup(dlgHandle); d && d->dialog) d->dialog->savedFocus = handle;
}

}  // namespace w32

using namespace w32;

BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg) {
    if (!msg) return FALSE;
    Window *dlg = lookup(dialog);
    Window *target = lookup(msg->hwnd);
    if (!dlg || !target || !isDescendant(dlg, target)) return FALSE;

    bool done = false;
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)
        showKeyboardCues(topLevelOf(dlg));
    switch (msg->message) {
    case WM_KEYDOWN: done = handleKeyDown(dlg, target, *msg); break;
    case WM_CHAR: {
        LRESULT code = target == dlg ? 0 : dialogCode(target, msg);
        if (!(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) && msg->wParam >= 0x20)
            done = handleMnemonic(dlg, target, msg->wParam);
        break;
    }
    case WM_SYSCHAR:
        done = handleMnemonic(dlg, target, msg->wParam);
        if (!done) {
            // No control has the letter: it is the menu's, as Alt+letter is on any window.
            Window *top = topLevelOf(dlg);
            done = top && top->menuBar && openMenuByMnemonic(top, upperOf(msg->wParam));
        }
        break;
    default: break;
    }
    if (done) return TRUE;
    // Whatever the dialog manager does not take, it translates and dispatches itself.
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}

namespace {

// The shared part of the two searches: the handles checked as Windows checks them, a control
// outside the dialog (or the dialog itself) taken as no starting point.
HWND nextDialogItem(HWND dialog, HWND control, BOOL previous,
                    Window *(*search)(Window *, Window *, bool)) {
    Window *dlg = fromHandle(dialog);
    if (!dlg) return nullptr;
    Window *from = nullptr;
    if (control) {
        from = fromHandle(control);
        if (!from) return nullptr;
        if (from == dlg || !isDescendant(dlg, from)) from = nullptr;
    }
    Window *next = search(dlg, from, previous != FALSE);
    return next ? next->handle : nullptr;
}

}  // namespace

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    return nextDialogItem(dialog, control, previous, nextTabItem);
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    return nextDialogItem(dialog, control, previous, nextGroupItem);
}
