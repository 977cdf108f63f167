// The layer's own records and the internal calls its parts make of each other. Only win32/ sees
// this header; the program sees windows.h and commctrl.h alone.
//
// Who provides what:
//   window.cpp, message.cpp, input.cpp, entry.cpp  windows, classes, the queue, input, start-up
//   dialog.cpp, dlgtemplate.cpp, dlgnav.cpp         dialogs, templates, the dialog manager's keys
//   msgbox.cpp                                      message boxes
//   button.cpp, edit.cpp, static.cpp, updown.cpp    the built-in control classes
//   resources.cpp, icons.cpp, menu.cpp, gdi.cpp     the .res reader, strings, icons, menus, fonts
//   ansi.cpp                                        Windows-1252 text
//   system.cpp, crt.cpp                             last error, FormatMessageA, clock, metrics, C extras
//   accessible.cpp (accessible.h)                   what assistive technology reads of the windows
#pragma once

#include <windows.h>
#include <commctrl.h>
#include "win32_values.h"

#include <QByteArray>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QApplication;
class QMenuBar;
class QMessageBox;

namespace w32 {

struct Window;

// ---- ANSI text (Windows-1252) -------------------------------------------------------------------
QString fromAnsi(const char *text, qsizetype length = -1);
std::string toAnsi(const QString &text);

// The access key of a label or menu text: the character after a single '&' ("&&" is a literal
// ampersand), in upper case; null when there is none.
QChar mnemonicOf(const QString &text);

// ---- Window classes -------------------------------------------------------------------------------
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
    int id = 0;                        // control identifier of a child window
    Window *parent = nullptr;          // child windows only
    Window *owner = nullptr;           // top-level windows only
    std::vector<Window *> children;    // creation order: also the z-order and the dialog tab order
    WNDPROC proc = nullptr;
    std::string text;                  // window text kept by DefWindowProcA (controls keep their own)
    HFONT font = nullptr;              // from WM_SETFONT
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
        int templateId = 0;             // integer name of the template, 0 when named by text
        bool modal = false;
        bool ended = false;
        INT_PTR result = 0;
        LONG_PTR msgResult = 0;
        HFONT font = nullptr;           // the DS_SETFONT font, freed with the dialog
        int baseUnitX = 0, baseUnitY = 0;
        int defaultId = 0;              // DM_SETDEFID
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
QRect windowRect(const Window *w);       // as GetWindowRect: screen coordinates, non-client included
QPoint clientOrigin(const Window *w);    // screen position of the client area's top-left corner

// The frame the window manager will put around a top-level widget that it has not mapped yet, as
// it answers when asked (wm_frame.cpp); no margins where there is no such manager.
QMargins requestFrameMargins(QWidget *top);

// Enabled and visible state as Windows sees it (WS_DISABLED, WS_VISIBLE of the window and parents).
bool isEnabledChain(const Window *w);
bool isVisibleChain(const Window *w);

// The focus: the layer window whose widget has Qt's focus (or null).
Window *focusWindow();
void setFocusTo(Window *w);  // as SetFocus: WM_KILLFOCUS / WM_SETFOCUS are sent

// ---- The queue and input (message.cpp, input.cpp) ---------------------------------------------------
// Posts at the back, or at the front (as TranslateMessage does for WM_CHAR).
bool post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool atFront = false);
// Runs the default handling of an input message: the stored Qt event goes to its widget.
void replayInput(const MSG &msg);
// The Qt event behind a queued input message (null for messages that have none), and the keyboard
// modifiers that were down when it happened.
const QEvent *storedEvent(const MSG &msg);
Qt::KeyboardModifiers modifiersOf(const MSG &msg);

// Whether the Alt key was pressed and released with no other key or click in between, as the key-up
// of that Alt is read; the queue notes every input message it hands out.
void noteInputForMenu(const MSG &msg);
bool altReleasedAlone(const MSG &keyUp);
// A modal loop, as DialogBoxParamA and MessageBoxA run it: until finished() holds, fetch, offer the
// message to IsDialogMessageA(dialog) when dialog is set, else translate and dispatch. A WM_QUIT it
// takes is posted again for the outer loop; returns false then.
bool runModalLoop(HWND dialog, const std::function<bool()> &finished);
// Wakes a loop waiting in GetMessageA (posts WM_NULL to no window).
void wakeLoop();

// Window timers (timer.cpp), for the controls' own use: WM_TIMER with the timer's id in wParam,
// handed out by GetMessageA only when no other message waits. Setting a timer again restarts it;
// a window's timers end with the window.
void setTimer(HWND hwnd, UINT_PTR id, int milliseconds);
void killTimer(HWND hwnd, UINT_PTR id);
void killTimersOf(HWND hwnd);
bool takeTimerMessage(MSG *out);

// Blocks input to every top-level window except `modal` (and its own popups) while it is open.
void pushModal(Window *modalWindow);
void popModal(Window *modalWindow);

// The modal windows open now, innermost last (dialogs run by DialogBoxParamA).
const std::vector<Window *> &modalStack();

// ---- Dialogs (dialog.cpp, msgbox.cpp) ------------------------------------------------------------
LRESULT defaultDialogProc(Window *dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The message box open now, if any (the innermost).
struct MessageBoxState {
    std::string text;
    std::string caption;
    UINT type = 0;
    QPointer<QMessageBox> box;
};
const MessageBoxState *currentMessageBox();

// ---- Resources (resources.cpp, icons.cpp, menu.cpp, gdi.cpp) -----------------------------------------
// A module's resources, read from the .res image embedded in the program.
HINSTANCE programInstance();
// A resource type or name as Windows takes it: an integer resource, or "#123" for the ordinal 123
// (digits only, up to 65535), or any other text as a name. "#" with anything else names nothing.
struct ResourceName {
    bool valid = false;
    bool isOrdinal = false;
    int ordinal = 0;
};
ResourceName parseResourceName(LPCSTR name);
// Finds a resource by type and name (integer or text, as Windows takes them); sets the resource
// finder's last error (1812, 1813 or 1814) when it is not there.
std::optional<QByteArray> findResource(HINSTANCE instance, LPCSTR type, LPCSTR name);
// Test hook: hides one resource from findResource, as if the script did not have it.
void hideResource(int type, int id);

struct IconRecord;   // behind HICON
QIcon iconOf(HICON icon);
QImage iconImage(HICON icon, int size);
QFont fontOf(HFONT font);  // the default GUI font for null
struct ImageListRecord;   // behind HIMAGELIST
QImage imageListImage(HIMAGELIST list, int index);

// The menu bar of a top-level window from a menu resource; its commands are posted to the window
// as WM_COMMAND(id, 0), as the menu loop does.
QMenuBar *buildMenuBar(Window *w, HINSTANCE instance, LPCSTR menuName);

// Live counts of handle objects, for tests that prove the program frees what it made.
struct LiveCounts {
    int fonts = 0;
    int icons = 0;
    int imageLists = 0;
    int windows = 0;
};
LiveCounts liveCounts();
int liveWindowCount();  // window.cpp

// ---- Resources, continued (resources.cpp, icons.cpp, menu.cpp, gdi.cpp) ------------------------------
// Test hook: makes every resource hidden by hideResource visible again.
void restoreHiddenResources();
// The size an icon handle stands for (32 x 32 from LoadIconA, the asked size from LoadImageA); empty
// for a bad handle.
QSize iconSize(HICON icon);
// The shape of a cursor from LoadCursorA; the arrow for anything else.
Qt::CursorShape cursorShapeOf(HCURSOR cursor);
// Opens the menu-bar popup of a top-level window whose title has this access key (Alt+letter);
// false when there is none.
bool openMenuByMnemonic(Window *w, QChar key);
// Makes the menu bar of a top-level window take the keyboard on its first title, as F10 and a lone
// Alt do (and leave it again when it has it); false when it has no visible bar.
bool activateMenuBar(Window *w);
// The font of a DS_SETFONT dialog template, as the dialog manager makes it: point size at 96 DPI,
// weight, italic and character set as the template gives them. Freed with DeleteObject.
HFONT createDialogFont(const QString &face, int pointSize, int weight, bool italic, int charset);
// The parts of liveCounts().
int liveFontCount();
int liveIconCount();   // resource icons only; stock icons and cursors belong to the system
int liveImageListCount();

// ---- System (system.cpp) ---------------------------------------------------------------------------
// Test hooks: the clock that GetSystemTimeAsFileTime reports, and the work area and screen size.
void setFixedSystemTime(std::optional<uint64_t> fileTime);
void setScreenOverride(std::optional<QRect> screen, std::optional<QRect> workArea, bool workAreaFails);

// ---- Built-in class registration (one per control file) -------------------------------------------
void registerButtonClass();
void registerEditClass();
void registerStaticClass();
void registerUpDownClass();
void registerDialogClass();

// ---- Controls helping each other (edit.cpp) ---------------------------------------------------------
// An up-down control with UDS_ARROWKEYS takes the Up and Down keys of its buddy edit: the hook sees
// each WM_KEYDOWN of the edit first and returns true when it used the key. An empty hook removes it;
// a window that is no edit control is left alone.
void setEditKeyHook(Window *edit, std::function<bool(WPARAM key)> hook);

// ---- Start-up (entry.cpp) --------------------------------------------------------------------------
// What start-up does before WinMain: the application with its look, the input filter and the
// built-in classes. Its end destroys the windows left and then the application. Tests use it to run
// the layer without WinMain.
class LayerStartup {
public:
    LayerStartup(int &argc, char **argv);
    ~LayerStartup();
    LayerStartup(const LayerStartup &) = delete;
    LayerStartup &operator=(const LayerStartup &) = delete;

private:
    std::unique_ptr<QApplication> app;
};
// Starts the layer and calls WinMain; returns its result.
int runProgram(int argc, char **argv);
// Called whenever a message loop finds its queue empty, before it waits (automation steps run here).
void setIdleHook(std::function<void()> hook);

}  // namespace w32
