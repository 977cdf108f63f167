// Windows and window classes: the layer's record behind every HWND, its lookup, geometry, state
// and focus (window.cpp).
#pragma once

#include <windows.h>
#include "win32_values.h"

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenuBar;

namespace w32 {

struct Window;

// What a class gives its windows. Built-in classes (button, edit, static, msctls_updown32 and the
// dialog class "#32770") also make the widget that shows a window; program classes get a plain one.
struct WindowClass {
    std::string name;  // compared without regard to case, as Windows does
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCSTR menuName = nullptr;  // an integer resource or a copy kept in menuNameText
    std::string menuNameText;
    // Makes the widget of a new window of this class, inside parentWidget (null for top-level).
    // Without it (program classes, dialogs) a window gets a standard widget: for a top-level window
    // a frame (the class menu's bar, the client area below, Qt's own Tab navigation off, the close
    // box posting WM_CLOSE); for a child window a plain container.
    std::function<QWidget *(Window &, QWidget *parentWidget)> makeWidget;
};

// Whether a window is of the class with this name (compared as Windows compares class names,
// without regard to case).
bool isClass(const Window *w, const char *name);

void registerBuiltinClass(WindowClass cls);
WindowClass *findClass(const char *name);

// Per-control state kept by a built-in class.
struct ControlState {
    virtual ~ControlState() = default;
};

// ---- Windows --------------------------------------------------------------------------------------
struct Window {
    HWND handle = nullptr;
    WindowClass *cls = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;                      // control identifier of a child window
    Window *parent = nullptr;        // child windows only
    Window *owner = nullptr;         // top-level windows only
    std::vector<Window *> children;  // creation order: also the z-order and the dialog tab order
    WNDPROC proc = nullptr;
    std::string text;      // window text kept by DefWindowProcA (controls keep their own)
    HFONT font = nullptr;  // from WM_SETFONT
    HMENU menu = nullptr;

    // The widget that shows the window. For a top-level window it is the frame with the menu bar;
    // children are placed in `client`, which for a child window is the widget itself.
    QPointer<QWidget> widget;
    QPointer<QWidget> client;
    QMenuBar *menuBar = nullptr;

    std::unique_ptr<ControlState> control;  // state of a built-in control class

    // Dialogs (dialog.cpp): set when the window was made from a dialog template.
    struct Dialog {
        DLGPROC proc = nullptr;
        int templateId = 0;  // integer name of the template, 0 when named by text
        bool modal = false;
        bool ended = false;
        INT_PTR result = 0;
        LONG_PTR msgResult = 0;
        HFONT font = nullptr;  // the DS_SETFONT font, freed with the dialog
        int baseUnitX = 0, baseUnitY = 0;
        int defaultId = 0;  // DM_SETDEFID
        HWND savedFocus = nullptr;
    };
    std::unique_ptr<Dialog> dialog;

    bool destroying = false;
    bool everShown = false;
    // The window manager's frame of a top-level window, as it said it would be before mapping it.
    mutable std::optional<QMargins> expectedFrame;
};

// A live window for a handle; null (last error 1400) for a null, stale or foreign handle.
Window *fromHandle(HWND hwnd);
// Like fromHandle but leaves the last error alone.
Window *lookup(HWND hwnd);
// The nearest layer window that shows `object`, never crossing a Qt window boundary.
Window *fromWidget(const QObject *object);
Window *topLevelOf(Window *w);
bool isDescendant(const Window *ancestor, const Window *w);
std::vector<Window *> topLevelWindows();

// Sends (calls the window procedure at once); the result is the procedure's.
LRESULT send(Window *w, UINT msg, WPARAM wParam, LPARAM lParam);
// WM_COMMAND(MAKEWPARAM(id, code), hwnd) sent to the parent of a control.
void notifyParent(Window *control, WORD code);

// Geometry, in pixels. Top-level windows use screen coordinates, children their parent's client.
QRect windowRect(const Window *w);     // as GetWindowRect: screen coordinates, non-client included
QPoint clientOrigin(const Window *w);  // screen position of the client area's top-left corner

// Enabled and visible state as Windows sees it (WS_DISABLED, WS_VISIBLE of the window and parents).
bool isEnabledChain(const Window *w);
bool isVisibleChain(const Window *w);

// The focus: the layer window whose widget has Qt's focus (or null).
Window *focusWindow();
void setFocusTo(Window *w);  // as SetFocus: WM_KILLFOCUS / WM_SETFOCUS are sent

}  // namespace w32
