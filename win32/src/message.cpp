// The thread's message queue: SendMessageA, PostMessageA, GetMessageA, TranslateMessage,
// DispatchMessageA, DefWindowProcA and the modal loop that dialogs and message boxes share.
#include "input.h"
#include "win32_values.h"
#include "ansi.h"
#include "gdi.h"
#include "menu.h"
#include "queue.h"
#include "timer.h"
#include "window.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QThread>

#include <cstring>
#include <deque>

namespace w32 {
namespace {

struct QueuedMessage {
    MSG msg{};
    std::shared_ptr<StoredInput> input;  // the Qt event behind an input message
};

struct Queue {
    std::deque<QueuedMessage> messages;
    bool quitPosted = false;
    int quitCode = 0;
    DWORD nextSerial = 1;
    std::function<void()> idleHook;
    bool inIdleHook = false;
};

Queue &queue() {
    static Queue q;
    return q;
}

void wakeDispatcher() {
    if (auto *dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread()))
        dispatcher->wakeUp();
}

// Input for a window that is disabled, or inside a disabled one, is dropped as it is read: a
// click queued before a modal dialog disabled its owner never reaches the owner.
bool reachesItsWindow(const MSG &msg) {
    Window *w = lookup(msg.hwnd);
    return w && isEnabledChain(w) && isEnabledChain(topLevelOf(w));
}

bool takeMessage(MSG *out) {
    Queue &q = queue();
    while (!q.messages.empty()) {
        QueuedMessage entry = std::move(q.messages.front());
        q.messages.pop_front();
        if (entry.input) {
            // Keyboard input goes to the window that has the focus when the message is read.
            if (isKeyboardMessage(entry.msg.message)) {
                if (QWidget *focus = QApplication::focusWidget(); focus && fromWidget(focus)) {
                    entry.input->target = focus;
                    entry.msg.hwnd = fromWidget(focus)->handle;
                }
            }
            if (!reachesItsWindow(entry.msg)) continue;
            rememberInput(entry.msg, entry.input);
            noteInputForMenu(entry.msg);
        }
        *out = entry.msg;
        return true;
    }
    return false;
}

// The system commands a window gets from its close box, system menu and menu keys. A disabled
// window takes none of them.
LRESULT systemCommand(Window *w, WPARAM command, LPARAM lParam) {
    if (w->style & WS_DISABLED) return 0;
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        // The system menu's Close, as the close box: a request the window may refuse.
        send(w, WM_CLOSE, 0, 0);
        break;
    case SC_KEYMENU:
        if (lParam) {
            char c = char(lParam & 0xFF);
            QString key = fromAnsi(&c, 1);
            if (!key.isEmpty()) openMenuByMnemonic(w, key.at(0));
        } else {
            activateMenuBar(w);
        }
        break;
    default: break;
    }
    return 0;
}

}  // namespace

bool post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool atFront) {
    if (hwnd && !fromHandle(hwnd)) return false;
    QueuedMessage entry;
    entry.msg = MSG{hwnd, msg, wParam, lParam, 0, {0, 0}};
    Queue &q = queue();
    entry.msg.time = q.nextSerial++;
    if (atFront)
        q.messages.push_front(std::move(entry));
    else
        q.messages.push_back(std::move(entry));
    wakeDispatcher();
    return true;
}

void postInput(const MSG &msg, std::shared_ptr<StoredInput> input) {
    QueuedMessage entry;
    entry.msg = msg;
    Queue &q = queue();
    entry.msg.time = q.nextSerial++;
    entry.input = std::move(input);
    q.messages.push_back(std::move(entry));
    wakeDispatcher();
}

void postCharFor(const MSG &keyMsg, UINT charMessage, WPARAM ch) {
    QueuedMessage entry;
    entry.msg = keyMsg;
    entry.msg.message = charMessage;
    entry.msg.wParam = ch;
    entry.input = inputOf(keyMsg);
    queue().messages.push_front(std::move(entry));
}

void wakeLoop() { post(nullptr, WM_NULL, 0, 0); }

void setIdleHook(std::function<void()> hook) { queue().idleHook = std::move(hook); }

bool runModalLoop(HWND dialog, const std::function<bool()> &finished) {
    ReplayDepthReset nested;  // input of a loop opened inside a replay is queued again
    while (!finished()) {
        MSG msg;
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(int(msg.wParam));
            return false;
        }
        if (got < 0) return false;
        if (dialog && lookup(dialog) && IsDialogMessageA(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

}  // namespace w32

using namespace w32;

LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *w = fromHandle(hwnd);
    if (!w) return 0;
    return send(w, msg, wParam, lParam);
}

BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return post(hwnd, msg, wParam, lParam) ? TRUE : FALSE;
}

void WINAPI PostQuitMessage(int exitCode) {
    Queue &q = queue();
    q.quitPosted = true;
    q.quitCode = exitCode;
    wakeDispatcher();
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT, UINT) {
    if (!msg || (hwnd && !fromHandle(hwnd))) {
        if (!msg) SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    Queue &q = queue();
    ReplayDepthReset waiting;  // nothing is being replayed while the loop waits
    for (;;) {
        // The widgets of destroyed windows wait for deleteLater, which Qt carries out only in an event
        // loop of its own; this loop is the program's, so it frees them once no handler can hold one.
        if (!insideHandler()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (takeMessage(msg)) return TRUE;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (takeMessage(msg)) return TRUE;
        if (q.quitPosted) {
            // WM_QUIT is a flag: it is read only when nothing else is waiting.
            q.quitPosted = false;
            *msg = MSG{nullptr, WM_QUIT, WPARAM(q.quitCode), 0, 0, {0, 0}};
            return FALSE;
        }
        if (takeTimerMessage(msg)) return TRUE;
        if (q.idleHook && !q.inIdleHook) {
            q.inIdleHook = true;
            q.idleHook();
            q.inIdleHook = false;
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

BOOL WINAPI TranslateMessage(const MSG *msg) {
    if (!msg) return FALSE;
    bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool keyMessage = keyDown || msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
    if (!keyMessage) return FALSE;
    if (keyDown) {
        if (auto ch = characterOf(*msg))
            postCharFor(*msg, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, *ch);
    }
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG *msg) {
    if (!msg || !msg->hwnd) return 0;
    Window *w = fromHandle(msg->hwnd);
    if (!w) return 0;
    DispatchScope scope(*msg);
    return send(w, msg->message, msg->wParam, msg->lParam);
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *w = fromHandle(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: return systemCommand(w, wParam, lParam);
    case WM_SETTEXT: {
        w->text = lParam ? reinterpret_cast<const char *>(lParam) : "";
        if (w->widget && !(w->style & WS_CHILD))
            w->widget->setWindowTitle(fromAnsi(w->text.c_str()));
        return TRUE;
    }
    case WM_GETTEXT: {
        if (!lParam || wParam == 0) return 0;
        size_t n = std::min(w->text.size(), size_t(wParam) - 1);
        std::memcpy(reinterpret_cast<char *>(lParam), w->text.data(), n);
        reinterpret_cast<char *>(lParam)[n] = '\0';
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_SETFONT:
        // The font a window draws its text in; a true lParam redraws it at once.
        w->font = reinterpret_cast<HFONT>(wParam);
        if (w->widget) {
            w->widget->setFont(fontOf(w->font));
            if (LOWORD(lParam)) w->widget->update();
        }
        return 0;
    case WM_GETFONT: return LRESULT(w->font);
    case WM_SYSCHAR:
        // Alt+letter opens the menu-bar popup with that access key.
        if (Window *top = topLevelOf(w))
            send(top, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam & 0xFF));
        return 0;
    case WM_SYSKEYDOWN:
        // A system key types nothing: the control under the focus never sees it.
        if (wParam == VK_F4 && (modifiersOf(currentDispatch()) & Qt::AltModifier)) {
            if (Window *top = topLevelOf(w); top && !(top->style & WS_DISABLED))
                post(top->handle, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_SYSKEYUP:
        if ((wParam == VK_MENU && altReleasedAlone(currentDispatch())) ||
            (wParam == VK_F10 && !(modifiersOf(currentDispatch()) & Qt::AltModifier))) {
            if (Window *top = topLevelOf(w)) send(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    default:
        if (isInputMessage(msg)) {
            const MSG &current = currentDispatch();
            if (current.hwnd == hwnd && current.message == msg) replayInput(current);
        }
        return 0;
    }
}
