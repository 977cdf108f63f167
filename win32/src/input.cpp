// The application-wide input filter: Qt's input on the program's windows becomes queued Win32
// messages, so that it passes through the program's own message loop (and IsDialogMessageA) before
// the widget sees it again as a replay.
#include "input.h"
#include "ansi.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <deque>
#include <optional>

namespace w32 {
namespace {

int replayDepth = 0;
int overridesToQt = 0;  // ShortcutOverridesToQt scopes open
int handlerDepth =
    0;  // dispatches and replays on the stack; unlike replayDepth never reset by a loop
MSG dispatching{};
std::vector<Window *> modals;

// Fetched input, kept by serial (MSG::time) for the replay of a message read a little earlier.
std::deque<std::pair<DWORD, std::shared_ptr<StoredInput>>> &remembered() {
    static std::deque<std::pair<DWORD, std::shared_ptr<StoredInput>>> list;
    return list;
}

WPARAM virtualKey(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return WPARAM('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return WPARAM('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return WPARAM(0x70 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return WPARAM(key & 0xFFFF);
    }
}

// Keys with Alt down, Alt itself and F10 are system keys: they reach the window as WM_SYSKEYDOWN,
// which no control types from; the menu bar and the dialog manager's mnemonics use them.
bool isSystemKey(const QKeyEvent *key, WPARAM vk) {
    return (key->modifiers() & Qt::AltModifier) || vk == VK_MENU ||
           (vk == VK_F10 && !(key->modifiers() & Qt::ControlModifier));
}

bool isInMenuBar(const Window *w, const QObject *object) {
    if (!w->menuBar) return false;
    for (const QObject *o = object; o; o = o->parent())
        if (o == w->menuBar) return true;
    return false;
}

// Input for a window behind an open modal dialog is dropped, as Windows drops it for a disabled owner.
bool blockedByModal(Window *w) {
    if (modals.empty()) return false;
    Window *top = topLevelOf(w);
    Window *modal = modals.back();
    for (Window *t = top; t; t = t->owner)
        if (t == modal) return false;
    return true;
}

LPARAM clientPoint(Window *w, QWidget *receiver, QPointF local) {
    QPoint global = receiver->mapToGlobal(local.toPoint());
    QPoint p = global - clientOrigin(w);
    return MAKELPARAM(p.x(), p.y());
}

UINT mouseMessage(const QMouseEvent *e, bool nonClient) {
    int base;
    switch (e->button()) {
    case Qt::LeftButton: base = WM_LBUTTONDOWN; break;
    case Qt::RightButton: base = WM_RBUTTONDOWN; break;
    case Qt::MiddleButton: base = WM_MBUTTONDOWN; break;
    default: base = WM_LBUTTONDOWN; break;
    }
    UINT msg;
    switch (e->type()) {
    case QEvent::MouseButtonPress: msg = UINT(base); break;
    case QEvent::MouseButtonRelease: msg = UINT(base + 1); break;
    case QEvent::MouseButtonDblClick: msg = UINT(base + 2); break;
    default: msg = WM_MOUSEMOVE; break;
    }
    if (nonClient) msg = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    return msg;
}

class InputFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Keys reach the window as key presses: Qt's shortcuts never fire in the program's windows.
            if (fromWidget(object) && overridesToQt == 0) {
                event->accept();
                return true;
            }
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::InputMethod: return queueInput(object, event);
        default: return false;
        }
    }

private:
    // Qt raises its context-menu event on the right button's press; Windows makes WM_CONTEXTMENU
    // of the release. A mouse one is held back until the release is queued, and then follows it.
    struct HeldMessage {
        MSG msg;
        std::shared_ptr<StoredInput> input;
    };
    std::optional<HeldMessage> heldContextMenu;
    bool rightButtonDown = false;

    static bool isRightButton(const QEvent *event) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            return static_cast<const QMouseEvent *>(event)->button() == Qt::RightButton;
        default: return false;
        }
    }

    void post(const MSG &msg, std::shared_ptr<StoredInput> input, const QEvent *event) {
        bool release = event->type() == QEvent::MouseButtonRelease;
        if (isRightButton(event) && !release) {
            heldContextMenu.reset();  // its release never came
            rightButtonDown = true;
        }
        if (event->type() == QEvent::ContextMenu && rightButtonDown &&
            static_cast<const QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse) {
            heldContextMenu = HeldMessage{msg, std::move(input)};
            return;
        }
        postInput(msg, std::move(input));
        if (isRightButton(event) && release) {
            rightButtonDown = false;
            if (heldContextMenu) postInput(heldContextMenu->msg, std::move(heldContextMenu->input));
            heldContextMenu.reset();
        }
    }

    bool queueInput(QObject *object, QEvent *event) {
        if (replayDepth > 0 || !object->isWidgetType()) return false;
        if (QApplication::activePopupWidget()) return false;  // an open menu owns the input
        Window *w = fromWidget(object);
        if (!w) return false;
        if (blockedByModal(w)) return true;
        auto *receiver = static_cast<QWidget *>(object);
        MSG msg{w->handle, WM_NULL, 0, 0, 0, {0, 0}};
        auto input = std::make_shared<StoredInput>();
        input->target = receiver;
        input->modifiers = QApplication::keyboardModifiers();
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto *key = static_cast<QKeyEvent *>(event);
            bool press = event->type() == QEvent::KeyPress;
            msg.wParam = virtualKey(key->key());
            msg.message = isSystemKey(key, msg.wParam) ? (press ? WM_SYSKEYDOWN : WM_SYSKEYUP)
                                                       : (press ? WM_KEYDOWN : WM_KEYUP);
            msg.lParam = LPARAM(key->isAutoRepeat() ? 0x40000000 : 0) | 1;
            input->modifiers = key->modifiers();
            break;
        }
        case QEvent::Wheel: {
            auto *wheel = static_cast<QWheelEvent *>(event);
            msg.message = WM_MOUSEWHEEL;
            msg.wParam = MAKEWPARAM(0, WORD(short(wheel->angleDelta().y())));
            QPoint global = receiver->mapToGlobal(wheel->position().toPoint());
            msg.lParam = MAKELPARAM(global.x(), global.y());
            break;
        }
        case QEvent::ContextMenu: {
            auto *menu = static_cast<QContextMenuEvent *>(event);
            msg.message = WM_CONTEXTMENU;
            msg.wParam = WPARAM(w->handle);
            msg.lParam = MAKELPARAM(menu->globalPos().x(), menu->globalPos().y());
            break;
        }
        case QEvent::InputMethod: msg.message = WM_IME_CHAR; break;
        default: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            bool nonClient = isInMenuBar(w, object);
            msg.message = mouseMessage(mouse, nonClient);
            msg.lParam = clientPoint(w, receiver, mouse->position());
            break;
        }
        }
        QPoint cursor = QCursor::pos();
        msg.pt = POINT{cursor.x(), cursor.y()};
        input->event.reset(event->clone());
        post(msg, std::move(input), event);
        return true;
    }
};

}  // namespace

bool isInputMessage(UINT msg) {
    return (msg >= WM_KEYDOWN && msg <= WM_SYSCHAR) ||
           (msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL) ||
           (msg >= WM_NCMOUSEMOVE && msg <= WM_NCLBUTTONDBLCLK) || msg == WM_CONTEXTMENU ||
           msg == WM_IME_CHAR;
}

bool isKeyboardMessage(UINT msg) {
    return (msg >= WM_KEYDOWN && msg <= WM_SYSCHAR) || msg == WM_IME_CHAR;
}

void rememberInput(const MSG &msg, std::shared_ptr<StoredInput> input) {
    auto &list = remembered();
    list.emplace_back(msg.time, std::move(input));
    while (list.size() > 256) list.pop_front();
}

std::shared_ptr<StoredInput> inputOf(const MSG &msg) {
    for (auto &[serial, input] : remembered())
        if (serial == msg.time) return input;
    return nullptr;
}

const QEvent *storedEvent(const MSG &msg) {
    auto input = inputOf(msg);
    return input ? input->event.get() : nullptr;
}

Qt::KeyboardModifiers modifiersOf(const MSG &msg) {
    auto input = inputOf(msg);
    return input ? input->modifiers : Qt::NoModifier;
}

std::optional<WPARAM> characterOf(const MSG &keyMsg) {
    auto input = inputOf(keyMsg);
    if (!input || !input->event || input->event->type() != QEvent::KeyPress) return std::nullopt;
    auto *key = static_cast<QKeyEvent *>(input->event.get());
    QString text = key->text();
    if (text.isEmpty()) return std::nullopt;
    std::string ansi = toAnsi(text.left(1));
    if (ansi.empty()) return std::nullopt;
    return WPARAM(static_cast<unsigned char>(ansi[0]));
}

const MSG &currentDispatch() { return dispatching; }

DispatchScope::DispatchScope(const MSG &msg) : saved(dispatching) {
    dispatching = msg;
    ++handlerDepth;
}
DispatchScope::~DispatchScope() {
    dispatching = saved;
    --handlerDepth;
}

bool insideHandler() { return handlerDepth > 0; }

ReplayDepthReset::ReplayDepthReset() : saved(replayDepth) { replayDepth = 0; }
ReplayDepthReset::~ReplayDepthReset() { replayDepth = saved; }

bool deliverToWidget(QWidget *target, QEvent *event) {
    if (!target || !event) return false;
    ++replayDepth;
    ++handlerDepth;
    bool result = QApplication::sendEvent(target, event);
    --handlerDepth;
    --replayDepth;
    return result;
}

// Printable text goes in with the WM_CHAR that TranslateMessage made of the key; keys that insert
// nothing act on their WM_KEYDOWN. A loop that drops the WM_CHAR keeps the text out, as on Windows.
static bool insertsText(const QKeyEvent *key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    QString text = key->text();
    return !text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F;
}

void replayInput(const MSG &msg) {
    auto input = inputOf(msg);
    if (!input || !input->event || !input->target) return;
    QEvent *event = input->event.get();
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        bool isChar = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
        if (isChar != insertsText(key)) return;
    }
    std::unique_ptr<QEvent> copy(event->clone());
    deliverToWidget(input->target, copy.get());
}

namespace {
bool altAlone = false;  // an Alt key-down was the last key or button pressed
}

void noteInputForMenu(const MSG &msg) {
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The key repeat of a held Alt keeps it alone; any other key spoils it.
        altAlone = msg.wParam == VK_MENU && (altAlone || !(msg.lParam & 0x40000000));
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN: altAlone = false; break;
    default: break;
    }
}

bool altReleasedAlone(const MSG &keyUp) {
    bool alone = altAlone && keyUp.wParam == VK_MENU;
    altAlone = false;
    return alone;
}

void pushModal(Window *modalWindow) { modals.push_back(modalWindow); }

void popModal(Window *modalWindow) {
    modals.erase(std::remove(modals.begin(), modals.end(), modalWindow), modals.end());
}

const std::vector<Window *> &modalStack() { return modals; }

ShortcutOverridesToQt::ShortcutOverridesToQt() { ++overridesToQt; }
ShortcutOverridesToQt::~ShortcutOverridesToQt() { --overridesToQt; }

void installInputFilter() {
    // Per application: a program run again in the same process (a benchmark) gets a new one.
    static QPointer<InputFilter> filter;
    if (!filter) {
        filter = new InputFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

}  // namespace w32
