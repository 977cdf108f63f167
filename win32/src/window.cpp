// Windows: handles, classes, creation and destruction, geometry, visibility and window text.
// A window is a record of the layer behind a checked handle; its widget only shows it.
#include "accessible.h"
#include "ansi.h"
#include "icons.h"
#include "menu.h"
#include "queue.h"
#include "timer.h"
#include "window.h"
#include "wm_frame.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>
#include <cstring>
#include <map>

namespace w32 {
namespace {

// Handles are never reused, so a stale handle can always be told from a live one.
std::map<HWND, std::unique_ptr<Window>> &windowTable() {
    static std::map<HWND, std::unique_ptr<Window>> table;
    return table;
}
uintptr_t nextHandleValue = 0x10010;

std::vector<std::unique_ptr<WindowClass>> &classTable() {
    static std::vector<std::unique_ptr<WindowClass>> classes;
    return classes;
}

bool sameName(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// The frame of a top-level window: the menu bar on top, the client area below. Qt's own Tab
// navigation is off (the dialog manager does it) and the close box becomes a posted WM_CLOSE.
class FrameWidget : public QWidget {
public:
    FrameWidget(Window &w, QWidget *owner) : QWidget(owner, Qt::Window), window(w) {}

    void layoutClient() {
        int top = 0;
        if (QMenuBar *bar = window.menuBar) {
            if (bar != watchedBar) {
                bar->installEventFilter(this);
                watchedBar = bar;
            }
            top = bar->heightForWidth(width());
            // The bar's height follows its font and style, which a desktop theme may give it only
            // when it is polished; a window of fixed size grows with it, so its client area keeps
            // the size the program gave it.
            if (barHeight >= 0 && top != barHeight && minimumHeight() == maximumHeight() &&
                !relayingOut) {
                relayingOut = true;
                setFixedHeight(std::max(0, height() + top - barHeight));
                relayingOut = false;
            }
            barHeight = top;
            bar->setGeometry(0, 0, width(), top);
        }
        if (window.client && window.client != this)
            window.client->setGeometry(0, top, width(), std::max(0, height() - top));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == watchedBar) {
            switch (event->type()) {
            case QEvent::Polish:
            case QEvent::FontChange:
            case QEvent::StyleChange:
            case QEvent::LayoutRequest:
            case QEvent::Show:
                if (!relayingOut) layoutClient();
                break;
            default: break;
            }
        }
        return false;
    }
    bool focusNextPrevChild(bool) override { return false; }
    void resizeEvent(QResizeEvent *) override { layoutClient(); }
    void closeEvent(QCloseEvent *event) override {
        event->ignore();
        // A disabled window's close box does nothing, as while a modal dialog it owns is open.
        if (lookup(window.handle) == &window && !(window.style & WS_DISABLED))
            post(window.handle, WM_CLOSE, 0, 0);
    }

private:
    Window &window;
    QPointer<QMenuBar> watchedBar;
    int barHeight = -1;  // the bar's height at the last layout
    bool relayingOut = false;
};

class ChildWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    bool focusNextPrevChild(bool) override { return false; }
};

// What the window manager is told of a top-level window, from its styles: an owned window (a
// dialog, a pop-up) is a dialog kept above its owner (WM_TRANSIENT_FOR, dialog type); a window
// without WS_CAPTION has no decoration at all; the title bar has the boxes the styles name and no
// others, so a modal frame with a system menu has its close box alone.
Qt::WindowFlags topLevelFlags(DWORD style, bool owned) {
    Qt::WindowFlags flags = (owned ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) != WS_CAPTION) return flags | Qt::FramelessWindowHint;
    flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

bool isTopLevel(const Window *w) { return !(w->style & WS_CHILD); }

// Windows draws a disabled control greyed, but a disabled dialog or top-level window keeps its
// look: only the input stops. So Qt's enabled state, which greys every child, follows WS_DISABLED
// on controls alone (the classes that make their own widget).
void showEnabledState(Window *w) {
    if (w->widget && w->cls && w->cls->makeWidget) w->widget->setEnabled(!(w->style & WS_DISABLED));
}

// The offscreen platform has no stacking of windows and complains about each raise().
void raiseWidget(QWidget *widget) {
    if (widget->isWindow() && QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    widget->raise();
}

// The window manager's frame around a top-level window: what Qt knows of it once the window is
// mapped, what the manager said it would be before that.
QMargins managerFrame(const Window *w) {
    QWidget *widget = w->widget;
    if (!isTopLevel(w) || !widget) return {};
    if (widget->isVisible()) {
        QRect outer = widget->frameGeometry(), inner = widget->geometry();
        if (outer != inner)
            return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                            outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    if (!w->expectedFrame) w->expectedFrame = requestFrameMargins(widget);
    return *w->expectedFrame;
}

QSize frameSize(const Window *w) {
    QMargins m = managerFrame(w);
    return {m.left() + m.right(), m.top() + m.bottom()};
}

// Puts the corner of a top-level window's frame at `corner`, screen coordinates: its widget, the
// client of the manager's frame, goes inside that frame.
void placeWindow(Window *w, QPoint corner) {
    QWidget *widget = w->widget;
    if (!widget) return;
    QMargins frame = managerFrame(w);
    widget->setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), widget->size()));
}

// Sizes the widget of a top-level window (its menu bar and client area) so that, with the manager's
// frame, the window has the size Windows gives it. Without a sizing border it keeps that size.
void applyWindowSize(Window *w, QSize windowSize) {
    QWidget *widget = w->widget;
    if (!widget) return;
    bool fixed = !(w->style & WS_THICKFRAME);
    // The manager frames a window it may not resize without the sizing handles: it is asked about
    // the frame with the window's fixed size already in its hints.
    if (fixed && !w->expectedFrame && !widget->isVisible()) widget->setFixedSize(widget->size());
    QSize size = (windowSize - frameSize(w)).expandedTo(QSize(0, 0));
    if (w->menuBar)
        size.setHeight(std::max(size.height(), w->menuBar->heightForWidth(size.width())));
    if (fixed)
        widget->setFixedSize(size);
    else
        widget->resize(size);
    if (auto *frame = dynamic_cast<FrameWidget *>(widget)) frame->layoutClient();
}

void setWidgetVisible(Window *w, bool visible) {
    if (!w->widget) return;
    if (visible) {
        w->everShown = true;
        w->widget->show();
        if (isTopLevel(w)) {
            raiseWidget(w->widget);
            w->widget->activateWindow();
        }
    } else {
        w->widget->hide();
    }
}

void destroyTree(Window *w, std::vector<Window *> &order) {
    w->destroying = true;
    order.push_back(w);
    send(w, WM_DESTROY, 0, 0);
    // By handle: a WM_DESTROY handler may have destroyed a sibling already, freeing its record.
    std::vector<HWND> children;
    for (Window *child : w->children) children.push_back(child->handle);
    for (HWND handle : children)
        if (Window *child = lookup(handle); child && !child->destroying) destroyTree(child, order);
}

void releaseWindow(Window *w) {
    if (w->parent) {
        auto &siblings = w->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    }
    // Children still here are being destroyed by an outer DestroyWindow (one of them asked for this
    // window's end from its WM_DESTROY); they finish on their own and must not reach back to it.
    for (Window *child : w->children) child->parent = nullptr;
    if (QWidget *widget = w->widget) {
        widget->setProperty("w32.hwnd", QVariant());
        widget->hide();
        if (isTopLevel(w) || !w->parent || !w->parent->destroying) {
            widget->setParent(nullptr);
            widget->deleteLater();
        }
    }
    killTimersOf(w->handle);
    windowTable().erase(w->handle);
}

}  // namespace

// ---- classes ------------------------------------------------------------------------------------

void registerBuiltinClass(WindowClass cls) {
    if (WindowClass *existing = findClass(cls.name.c_str())) {
        *existing = std::move(cls);
        return;
    }
    classTable().push_back(std::make_unique<WindowClass>(std::move(cls)));
}

bool isClass(const Window *w, const char *name) {
    return w && w->cls && name && sameName(w->cls->name, name);
}

WindowClass *findClass(const char *name) {
    if (!name) return nullptr;
    for (auto &cls : classTable())
        if (sameName(cls->name, name)) return cls.get();
    return nullptr;
}

static QWidget *makeStandardWidget(Window &w, QWidget *parentWidget) {
    if (w.style & WS_CHILD) {
        auto *child = new ChildWidget(parentWidget);
        w.client = child;
        return child;
    }
    auto *frame = new FrameWidget(w, parentWidget);
    frame->setWindowFlags(topLevelFlags(w.style, w.owner != nullptr));
    auto *client = new ChildWidget(frame);
    w.client = client;
    return frame;
}

// ---- lookup ---------------------------------------------------------------------------------------

Window *lookup(HWND hwnd) {
    auto &table = windowTable();
    auto it = table.find(hwnd);
    if (it == table.end() || !it->second) return nullptr;
    return it->second.get();
}

Window *fromHandle(HWND hwnd) {
    Window *w = lookup(hwnd);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

Window *fromWidget(const QObject *object) {
    for (const QObject *o = object; o; o = o->parent()) {
        QVariant handle = o->property("w32.hwnd");
        if (handle.isValid()) return lookup(reinterpret_cast<HWND>(handle.value<quintptr>()));
        if (o->isWidgetType() && static_cast<const QWidget *>(o)->isWindow()) return nullptr;
    }
    return nullptr;
}

Window *topLevelOf(Window *w) {
    while (w && w->parent) w = w->parent;
    return w;
}

bool isDescendant(const Window *ancestor, const Window *w) {
    for (; w; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

std::vector<Window *> topLevelWindows() {
    std::vector<Window *> result;
    for (auto &[handle, w] : windowTable())
        if (w && !w->parent && !w->destroying) result.push_back(w.get());
    return result;
}

int liveWindowCount() { return int(windowTable().size()); }

// ---- geometry and state ---------------------------------------------------------------------------

QRect windowRect(const Window *w) {
    if (!w->widget) return {};
    if (isTopLevel(w)) {
        return w->widget->geometry().marginsAdded(managerFrame(w));
    }
    QRect r = w->widget->geometry();
    QWidget *parentWidget = w->widget->parentWidget();
    if (parentWidget) r.moveTopLeft(parentWidget->mapToGlobal(r.topLeft()));
    return r;
}

QPoint clientOrigin(const Window *w) {
    QWidget *client = w->client ? w->client.data() : w->widget.data();
    if (!client) return {};
    return client->mapToGlobal(QPoint(0, 0));
}

bool isEnabledChain(const Window *w) {
    for (; w; w = w->parent)
        if (w->style & WS_DISABLED) return false;
    return true;
}

bool isVisibleChain(const Window *w) {
    for (; w; w = w->parent)
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

Window *focusWindow() {
    QWidget *focus = QApplication::focusWidget();
    return focus ? fromWidget(focus) : nullptr;
}

void setFocusTo(Window *w) {
    Window *old = focusWindow();
    if (old == w) return;
    if (old) send(old, WM_KILLFOCUS, WPARAM(w ? w->handle : nullptr), 0);
    if (w && w->widget) {
        QWidget *target = w->widget;
        if (QWidget *proxy = target->focusProxy()) target = proxy;
        if (Window *top = topLevelOf(w); top && top->widget) top->widget->activateWindow();
        target->setFocus(Qt::OtherFocusReason);
        send(w, WM_SETFOCUS, WPARAM(old ? old->handle : nullptr), 0);
    }
}

LRESULT send(Window *w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!w || !w->proc) return 0;
    return w->proc(w->handle, msg, wParam, lParam);
}

void notifyParent(Window *control, WORD code) {
    if (!control || !control->parent) return;
    send(control->parent, WM_COMMAND, MAKEWPARAM(control->id, code), LPARAM(control->handle));
}

}  // namespace w32

using namespace w32;

// ---- the calls ------------------------------------------------------------------------------------

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA *wc) {
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA) || !wc->lpszClassName || !wc->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (findClass(wc->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_unique<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->instance = wc->hInstance;
    cls->icon = wc->hIcon;
    cls->iconSmall = wc->hIconSm;
    cls->cursor = wc->hCursor;
    cls->background = wc->hbrBackground;
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) {
        cls->menuNameText = wc->lpszMenuName;
        cls->menuName = nullptr;
    } else {
        cls->menuName = wc->lpszMenuName;
    }
    classTable().push_back(std::move(cls));
    return ATOM(0xC000 + classTable().size());
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parentHandle, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    WindowClass *cls = IS_INTRESOURCE(className) ? nullptr : findClass(className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    Window *parent = nullptr;
    if (parentHandle) {
        parent = fromHandle(parentHandle);
        if (!parent) return nullptr;
    }
    if ((style & WS_CHILD) && !parent) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }

    auto record = std::make_unique<Window>();
    Window *w = record.get();
    w->handle = reinterpret_cast<HWND>(nextHandleValue);
    nextHandleValue += 4;
    w->cls = cls;
    w->proc = cls->proc;
    w->style = style;
    w->exStyle = exStyle;
    if (windowName) w->text = windowName;
    if (style & WS_CHILD) {
        w->parent = parent;
        w->id = int(intptr_t(menu));
        parent->children.push_back(w);
    } else {
        w->owner = parent ? topLevelOf(parent) : nullptr;
    }
    windowTable()[w->handle] = std::move(record);

    QWidget *parentWidget = nullptr;
    if (w->parent)
        parentWidget = w->parent->client ? w->parent->client.data() : w->parent->widget.data();
    else if (w->owner)
        parentWidget = w->owner->widget;
    QWidget *widget =
        cls->makeWidget ? cls->makeWidget(*w, parentWidget) : makeStandardWidget(*w, parentWidget);
    w->widget = widget;
    if (!w->client) w->client = widget;
    widget->setProperty("w32.hwnd", QVariant::fromValue(quintptr(w->handle)));
    if (!(style & WS_CHILD)) {
        widget->setWindowTitle(fromAnsi(w->text.c_str()));
        LPCSTR menuName = cls->menuNameText.empty() ? cls->menuName : cls->menuNameText.c_str();
        if (!menu && menuName)
            w->menuBar = buildMenuBar(w, cls->instance ? cls->instance : instance, menuName);
        if (w->menuBar) w->menuBar->setParent(widget);
        if (cls->icon) widget->setWindowIcon(iconOf(cls->iconSmall ? cls->iconSmall : cls->icon));
    }
    showEnabledState(w);

    if (style & WS_CHILD) {
        widget->setGeometry(x, y, std::max(0, width), std::max(0, height));
    } else {
        applyWindowSize(w, QSize(width, height));
        placeWindow(w, QPoint(x, y));
    }

    CREATESTRUCTA cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parentHandle;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = LONG(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    HWND handle = w->handle;
    if (!send(w, WM_NCCREATE, 0, LPARAM(&cs)) || send(w, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        // As on Windows, a refused creation destroys the window before CreateWindowExA returns.
        DWORD error = GetLastError();
        if (lookup(handle)) DestroyWindow(handle);
        SetLastError(error);
        return nullptr;
    }
    if (!lookup(handle)) return nullptr;
    accessibleWindowCreated(w);
    setWidgetVisible(w, (w->style & WS_VISIBLE) != 0);
    return handle;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
    Window *w = fromHandle(hwnd);
    if (!w) return FALSE;
    if (w->destroying) return TRUE;
    // Owned windows go first, as on Windows. By handle: destroying one also destroys the windows it
    // owns, which may be further on in the list.
    std::vector<HWND> owned;
    for (Window *other : topLevelWindows())
        if (other->owner == w) owned.push_back(other->handle);
    for (HWND handle : owned)
        if (lookup(handle)) DestroyWindow(handle);
    if (w->widget) w->widget->hide();
    std::vector<Window *> order;
    destroyTree(w, order);
    for (auto it = order.rbegin(); it != order.rend(); ++it) send(*it, WM_NCDESTROY, 0, 0);
    for (auto it = order.rbegin(); it != order.rend(); ++it) releaseWindow(*it);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) {
    Window *w = lookup(hwnd);
    return w != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND hwnd) {
    Window *w = fromHandle(hwnd);
    return w && isVisibleChain(w);
}

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
    Window *w = fromHandle(hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
    Window *w = fromHandle(hwnd);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable)
        w->style &= ~DWORD(WS_DISABLED);
    else
        w->style |= WS_DISABLED;
    showEnabledState(w);
    if (bool(wasDisabled) == bool(!enable)) return wasDisabled;
    send(w, WM_ENABLE, WPARAM(enable), 0);
    return wasDisabled;
}

HWND WINAPI GetParent(HWND hwnd) {
    Window *w = fromHandle(hwnd);
    if (!w) return nullptr;
    if (w->parent) return w->parent->handle;
    return w->owner ? w->owner->handle : nullptr;
}

HWND WINAPI GetFocus(void) {
    Window *w = focusWindow();
    return w ? w->handle : nullptr;
}

HWND WINAPI SetFocus(HWND hwnd) {
    HWND old = GetFocus();
    if (!hwnd) {
        if (QWidget *focus = QApplication::focusWidget()) focus->clearFocus();
        return old;
    }
    Window *w = fromHandle(hwnd);
    if (!w) return nullptr;
    setFocusTo(w);
    return old;
}

int WINAPI GetDlgCtrlID(HWND hwnd) {
    Window *w = fromHandle(hwnd);
    return w && w->parent ? w->id : 0;
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window *w = fromHandle(hwnd);
    if (!w || !w->widget) return FALSE;
    QWidget *widget = w->widget;
    if (!(flags & SWP_NOSIZE)) {
        if (isTopLevel(w)) {
            applyWindowSize(w, QSize(cx, cy));
        } else {
            widget->resize(std::max(0, cx), std::max(0, cy));
        }
    }
    if (!(flags & SWP_NOMOVE)) {
        if (isTopLevel(w))
            placeWindow(w, QPoint(x, y));
        else
            widget->move(x, y);
    }
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST)
            raiseWidget(widget);
        else if (insertAfter == HWND_BOTTOM)
            widget->lower();
    }
    if (flags & SWP_SHOWWINDOW) {
        w->style |= WS_VISIBLE;
        setWidgetVisible(w, true);
    } else if (flags & SWP_HIDEWINDOW) {
        w->style &= ~DWORD(WS_VISIBLE);
        setWidgetVisible(w, false);
    }
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
    Window *w = fromHandle(hwnd);
    if (!w || !rect) return FALSE;
    QRect r = windowRect(w);
    *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
    Window *w = fromHandle(hwnd);
    if (!w || !rect) return FALSE;
    QWidget *client = w->client ? w->client.data() : w->widget.data();
    QSize size = client ? client->size() : QSize();
    *rect = RECT{0, 0, size.width(), size.height()};
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND hwnd, int cmdShow) {
    Window *w = fromHandle(hwnd);
    if (!w) return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
    if (cmdShow == SW_HIDE) {
        w->style &= ~DWORD(WS_VISIBLE);
        setWidgetVisible(w, false);
        return wasVisible;
    }
    w->style |= WS_VISIBLE;
    setWidgetVisible(w, true);
    // Children that were marked visible before their parent was shown appear with it.
    if (w->widget &&
        (cmdShow == SW_MINIMIZE || cmdShow == SW_SHOWMINIMIZED || cmdShow == SW_SHOWMINNOACTIVE))
        w->widget->showMinimized();
    return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
    Window *w = fromHandle(hwnd);
    if (!w) return FALSE;
    if (w->widget) w->widget->update();
    return TRUE;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR text, int maxCount) {
    Window *w = fromHandle(hwnd);
    if (!w || !text || maxCount <= 0) return 0;
    return int(send(w, WM_GETTEXT, WPARAM(maxCount), LPARAM(text)));
}

int WINAPI GetWindowTextLengthA(HWND hwnd) {
    Window *w = fromHandle(hwnd);
    if (!w) return 0;
    return int(send(w, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
    Window *w = fromHandle(hwnd);
    if (!w) return FALSE;
    return BOOL(send(w, WM_SETTEXT, 0, LPARAM(text ? text : "")));
}
