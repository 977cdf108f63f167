// The dialog class "#32770" and dialogs made from templates: CreateDialogParamA, DialogBoxParamA,
// EndDialog, the dialog procedure's default processing and the dialog-item calls.
#include "dialog.h"
#include "win32_values.h"
#include "dlgtemplate.h"
#include "ansi.h"
#include "gdi.h"
#include "input.h"
#include "queue.h"
#include "resources.h"
#include "window.h"

#include <QApplication>
#include <QFontMetrics>

#include <algorithm>

namespace w32 {
namespace {

constexpr LPCSTR kDialogClass = "#32770";

// Messages whose result is what the dialog procedure returns; for the others a procedure that
// handled the message leaves its result in DWLP_MSGRESULT.
bool returnsDirectly(UINT msg) { return msg == WM_INITDIALOG; }

LRESULT CALLBACK dialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *w = lookup(hwnd);
    if (!w) return 0;
    if (w->dialog && w->dialog->proc) {
        w->dialog->msgResult = 0;
        INT_PTR handled = w->dialog->proc(hwnd, msg, wParam, lParam);
        w = lookup(hwnd);  // the procedure may have destroyed its dialog
        if (handled) {
            if (returnsDirectly(msg)) return handled;
            return w && w->dialog ? w->dialog->msgResult : 0;
        }
        if (!w) return 0;
    }
    return defaultDialogProc(w, msg, wParam, lParam);
}

bool isPushButtonStyle(const Window *w) {
    if (!isClass(w, "button")) return false;
    DWORD type = w->style & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

void restyleButton(Window *button, DWORD type) {
    if (!button || !isPushButtonStyle(button)) return;
    DWORD style = (button->style & 0xFFFF & ~DWORD(BS_TYPEMASK)) | type;
    send(button, BM_SETSTYLE, WPARAM(style), TRUE);
}

// The default push button by the controls' own answers, for a dialog that was never given one
// with DM_SETDEFID.
int findDefaultButton(Window *dlg) {
    for (Window *c : dialogControls(dlg))
        if (send(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) return c->id;
    return 0;
}

// The dialog font of a DS_SETFONT template. With DS_SHELLFONT, "MS Shell Dlg" stands for the
// shell's font, Tahoma; without it the name stays a substitute for the font mapper to resolve. The
// weight is always FW_NORMAL, as the template format defines.
HFONT makeTemplateFont(const DialogTemplate &t) {
    QString face = t.typeface;
    if ((t.style & DS_SHELLFONT) == DS_SHELLFONT &&
        (face.compare(QLatin1String("MS Shell Dlg"), Qt::CaseInsensitive) == 0 ||
         face.compare(QLatin1String("MS Shell Dlg 2"), Qt::CaseInsensitive) == 0))
        face = QStringLiteral("Tahoma");
    return createDialogFont(face, t.pointSize, FW_NORMAL, t.italic, t.charset);
}

// Base units as the dialog manager measures them: the width of the 52 letters divided by 52,
// rounded to nearest (not the font's average width), and the character height.
void measureBaseUnits(HFONT font, int &baseX, int &baseY) {
    QFontMetrics metrics(fontOf(font));
    int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX = std::max(1, (width + 26) / 52);
    baseY = std::max(1, metrics.height());
}

RECT workArea() {
    RECT area{};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0))
        area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return area;
}

// Frames a top-level dialog around its client size: the template gives the client area.
void growToFrame(HWND hwnd, int clientWidth, int clientHeight) {
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    int extraX = (window.right - window.left) - client.right;
    int extraY = (window.bottom - window.top) - client.bottom;
    if (extraX > 0 || extraY > 0)
        SetWindowPos(hwnd, nullptr, 0, 0, clientWidth + std::max(0, extraX),
                     clientHeight + std::max(0, extraY),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void centreInWorkArea(HWND hwnd) {
    RECT area = workArea();
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int x = std::max<int>(area.left, area.left + (area.right - area.left - w) / 2);
    int y = std::max<int>(area.top, area.top + (area.bottom - area.top - h) / 2);
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Creates the controls of the template in order; false when one fails and the template does not
// allow that (DS_NOFAILCREATE).
bool createControls(HWND hwnd, const DialogTemplate &t, HINSTANCE instance, HFONT font) {
    for (const DialogItemTemplate &item : t.items) {
        Window *dlg = lookup(hwnd);
        if (!dlg || !dlg->dialog) return false;
        std::string className = item.className();
        RECT rc = dialogRectToPixels(item.x, item.y, item.cx, item.cy, dlg->dialog->baseUnitX,
                                     dlg->dialog->baseUnitY);
        std::string title = item.title.ansiTitle();
        // The control sees its creation data as Windows passes it: the size WORD, then the bytes.
        QByteArray creation;
        if (!item.creationData.isEmpty()) {
            WORD size = WORD(item.creationData.size());
            creation.append(char(size & 0xFF)).append(char(size >> 8)).append(item.creationData);
        }
        HWND control =
            className.empty()
                ? nullptr
                : CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, className.c_str(),
                                  title.c_str(), item.style | WS_CHILD, rc.left, rc.top,
                                  rc.right - rc.left, rc.bottom - rc.top, hwnd,
                                  reinterpret_cast<HMENU>(intptr_t(int32_t(item.id))), instance,
                                  creation.isEmpty() ? nullptr : creation.data());
        if (!control) {
            if (className.empty()) SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            if (t.style & DS_NOFAILCREATE) continue;
            return false;
        }
        if (font) SendMessageA(control, WM_SETFONT, WPARAM(font), FALSE);
    }
    return lookup(hwnd) != nullptr;
}

// The creation sequence of CreateDialogParamA and DialogBoxParamA. A modal dialog is left hidden
// for DialogBoxParamA to show; a modeless one is shown when its template says WS_VISIBLE.
HWND createDialog(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param,
                  bool modal) {
    if (!instance) instance = programInstance();
    std::optional<QByteArray> bytes = findResource(instance, RT_DIALOG, name);
    if (!bytes) return nullptr;  // findResource has set the last error
    std::optional<DialogTemplate> parsed = parseDialogTemplate(*bytes);
    if (!parsed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const DialogTemplate &t = *parsed;

    DWORD style = t.style & ~DWORD(WS_VISIBLE);
    DWORD exStyle = t.exStyle;
    if (modal) style = (style & ~DWORD(WS_CHILD)) | WS_POPUP;  // modal dialogs are never children
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTEXTHELP) exStyle |= WS_EX_CONTEXTHELP;
    if (style & DS_SYSMODAL) exStyle |= WS_EX_TOPMOST;
    if (style & DS_CONTROL) {
        style &= ~DWORD(WS_CAPTION | WS_SYSMENU);
        exStyle |= WS_EX_CONTROLPARENT;
    }

    HFONT font = t.hasFont ? makeTemplateFont(t) : nullptr;
    int baseX = 0, baseY = 0;
    measureBaseUnits(font, baseX, baseY);
    RECT rc = dialogRectToPixels(t.x, t.y, t.cx, t.cy, baseX, baseY);
    int width = rc.right - rc.left, height = rc.bottom - rc.top;
    int x = rc.left, y = rc.top;
    Window *parentWindow = parent ? lookup(parent) : nullptr;
    if (!(style & WS_CHILD) && !(style & DS_ABSALIGN) && parentWindow) {
        // Without DS_ABSALIGN a top-level dialog is placed relative to its owner's client area.
        QPoint origin = clientOrigin(topLevelOf(parentWindow));
        x += origin.x();
        y += origin.y();
    }

    std::string title = toAnsi(t.title);
    std::string className = kDialogClass;
    if (!t.windowClass.isOrdinal && !t.windowClass.text.isEmpty())
        className = toAnsi(t.windowClass.text);
    HWND hwnd = CreateWindowExA(exStyle, className.c_str(), title.c_str(), style, x, y, width,
                                height, parent, nullptr, instance, nullptr);
    Window *dlg = hwnd ? lookup(hwnd) : nullptr;
    if (!dlg) {
        if (font) {
            DWORD error = GetLastError();
            DeleteObject(font);
            SetLastError(error);
        }
        return nullptr;
    }
    dlg->dialog = std::make_unique<Window::Dialog>();
    dlg->dialog->proc = proc;
    dlg->dialog->templateId = IS_INTRESOURCE(name) ? int(uintptr_t(name)) : 0;
    dlg->dialog->modal = modal;
    dlg->dialog->font = font;
    dlg->dialog->baseUnitX = baseX;
    dlg->dialog->baseUnitY = baseY;

    if (!(style & WS_CHILD)) {
        growToFrame(hwnd, width, height);
        if (style & DS_CENTER) centreInWorkArea(hwnd);
    }
    if (font) SendMessageA(hwnd, WM_SETFONT, WPARAM(font), FALSE);

    if (!createControls(hwnd, t, instance, font)) {
        DWORD error = GetLastError();
        if (lookup(hwnd)) DestroyWindow(hwnd);
        SetLastError(error);
        return nullptr;
    }

    dlg = lookup(hwnd);
    Window *first = nextTabItem(dlg, nullptr, false);
    if (!first && !dlg->children.empty()) first = dlg->children.front();
    HWND firstHandle = first ? first->handle : nullptr;
    LRESULT setDefaultFocus = send(dlg, WM_INITDIALOG, WPARAM(firstHandle), param);
    dlg = lookup(hwnd);
    if (!dlg) return nullptr;             // the procedure destroyed its dialog
    if (dlg->dialog->ended) return hwnd;  // EndDialog inside WM_INITDIALOG: never shown or focused

    if (setDefaultFocus) {
        Window *target = lookup(firstHandle);
        // If the procedure disabled or hid that control meanwhile, the next tab stop gets the focus.
        if (target && isDescendant(dlg, target) &&
            (!enabledWithin(dlg, target) || !visibleWithin(dlg, target)))
            target = nextTabItem(dlg, target, false);
        if (target && isDescendant(dlg, target)) focusControl(dlg, target);
    }
    if (!modal && (t.style & WS_VISIBLE)) ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
}

// Shows a dialog run by DialogBoxParamA. Qt is told it is modal for its owner's window, so the
// window manager keeps it above the owner and Qt sends the owner no input while it is up.
void showModal(Window *dlg) {
    if (dlg->widget && dlg->owner) dlg->widget->setWindowModality(Qt::WindowModal);
    ShowWindow(dlg->handle, SW_SHOWNORMAL);
}

}  // namespace

// ---- the dialog class -------------------------------------------------------------------------------

void registerDialogClass() {
    WindowClass cls;
    cls.name = kDialogClass;
    cls.proc = dialogClassProc;
    // No makeWidget of its own: the standard widget is the plain container a dialog needs (a frame
    // whose close box posts WM_CLOSE for WS_POPUP dialogs, a child widget for WS_CHILD ones).
    registerBuiltinClass(std::move(cls));
}

LRESULT defaultDialogProc(Window *dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!dlg) return 0;
    HWND hwnd = dlg->handle;
    Window::Dialog *state = dlg->dialog.get();
    switch (msg) {
    case WM_INITDIALOG: return 0;
    case WM_CLOSE: {
        // The close box means Cancel; a disabled Cancel button refuses it.
        Window *cancel = dialogItem(dlg, IDCANCEL);
        if (cancel && (cancel->style & WS_DISABLED)) {
            QApplication::beep();
            return 0;
        }
        post(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
             LPARAM(cancel ? cancel->handle : nullptr));
        return 0;
    }
    case DM_GETDEFID: {
        int id = state && state->defaultId ? state->defaultId : findDefaultButton(dlg);
        return id ? LRESULT(MAKELONG(id, DC_HASDEFID)) : 0;
    }
    case DM_SETDEFID: {
        if (!state) return FALSE;
        int oldId = state->defaultId ? state->defaultId : findDefaultButton(dlg);
        int newId = int(wParam);
        state->defaultId = newId;
        if (oldId != newId) restyleButton(dialogItem(dlg, oldId), BS_PUSHBUTTON);
        restyleButton(dialogItem(dlg, newId), BS_DEFPUSHBUTTON);
        return TRUE;
    }
    case WM_SETFOCUS: {
        Window *target = state ? lookup(state->savedFocus) : nullptr;
        if (!target || !isDescendant(dlg, target) || target == dlg)
            target = nextTabItem(dlg, nullptr, false);
        if (target) focusControl(dlg, target);
        return 0;
    }
    case WM_NEXTDLGCTL: {
        Window *target = nullptr;
        if (LOWORD(lParam)) {
            target = lookup(reinterpret_cast<HWND>(wParam));
        } else {
            Window *focus = focusWindow();
            Window *from = focus && focus != dlg && isDescendant(dlg, focus) ? focus : nullptr;
            target = nextTabItem(dlg, from, wParam != 0);
        }
        if (target && target != dlg && isDescendant(dlg, target)) focusControl(dlg, target);
        return 0;
    }
    case WM_NCDESTROY:
        if (state && state->font) {
            if (dlg->font == state->font) dlg->font = nullptr;
            DeleteObject(state->font);
            state->font = nullptr;
        }
        break;
    default: break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

Window *dialogItem(Window *dlg, int id) {
    if (!dlg) return nullptr;
    for (Window *child : dlg->children)
        if (child->id == id && !child->destroying) return child;
    return nullptr;
}

}  // namespace w32

using namespace w32;

// ---- the calls ------------------------------------------------------------------------------------

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent,
                               DLGPROC dialogProc, LPARAM initParam) {
    return createDialog(instance, templateName, parent, dialogProc, initParam, false);
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent,
                               DLGPROC dialogProc, LPARAM initParam) {
    Window *owner = nullptr;
    if (parent) {
        Window *p = fromHandle(parent);
        if (!p) return 0;  // an invalid parent gives 0, not -1, for compatibility
        owner = topLevelOf(p);
    }
    HWND ownerHandle = owner ? owner->handle : nullptr;
    HWND hwnd = createDialog(instance, templateName, ownerHandle, dialogProc, initParam, true);
    if (!hwnd) return -1;

    Window *dlg = lookup(hwnd);
    bool disabledOwner = false;
    if (dlg && !dlg->dialog->ended) {
        // The owner is disabled for the dialog's life: no input, no close box, until it ends. It is
        // enabled again only if this dialog was the one that disabled it.
        disabledOwner = ownerHandle && !EnableWindow(ownerHandle, FALSE);
        pushModal(dlg);
        showModal(dlg);
        runModalLoop(hwnd, [hwnd] {
            Window *d = lookup(hwnd);
            return !d || d->destroying || !d->dialog || d->dialog->ended;
        });
        popModal(dlg);
    }
    dlg = lookup(hwnd);
    INT_PTR result = dlg && dlg->dialog ? dlg->dialog->result : 0;
    // The owner is enabled and takes the activation back before the dialog goes, as on Windows.
    if (disabledOwner && lookup(ownerHandle)) EnableWindow(ownerHandle, TRUE);
    if (Window *o = lookup(ownerHandle); o && o->widget) o->widget->activateWindow();
    if (dlg && !dlg->destroying) DestroyWindow(hwnd);
    return result;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    Window *w = fromHandle(dialog);
    if (!w) return FALSE;
    if (!w->dialog) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    w->dialog->ended = true;
    w->dialog->result = result;
    // The loop may be waiting for a message when EndDialog comes from a sent one.
    wakeLoop();
    return TRUE;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
    Window *dlg = fromHandle(dialog);
    if (!dlg) return nullptr;
    Window *item = dialogItem(dlg, id);
    if (!item) {
        SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
        return nullptr;
    }
    return item->handle;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount) {
    if (text && maxCount > 0) text[0] = '\0';
    HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    return UINT(GetWindowTextA(item, text, maxCount));
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    return BOOL(SendMessageA(item, WM_SETTEXT, 0, LPARAM(text ? text : "")));
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    return SendMessageA(item, msg, wParam, lParam);
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
    return UINT(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
    Window *dlg = fromHandle(dialog);
    if (!dlg) return FALSE;
    if (!dlg->dialog || !rect) {
        SetLastError(dlg->dialog ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    int bx = dlg->dialog->baseUnitX, by = dlg->dialog->baseUnitY;
    rect->left = dluToPixelsX(rect->left, bx);
    rect->right = dluToPixelsX(rect->right, bx);
    rect->top = dluToPixelsY(rect->top, by);
    rect->bottom = dluToPixelsY(rect->bottom, by);
    return TRUE;
}
