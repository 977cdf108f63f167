// User input as Win32 messages: how Qt events are queued, remembered and replayed.
#pragma once

#include "window.h"

#include <QEvent>

#include <memory>
#include <optional>

namespace w32 {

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

// Blocks input to every top-level window except `modal` (and its own popups) while it is open.
void pushModal(Window *modalWindow);
void popModal(Window *modalWindow);

// The modal windows open now, innermost last (dialogs run by DialogBoxParamA).
const std::vector<Window *> &modalStack();

// A Qt input event kept for its message, and the widget it goes to when replayed.
struct StoredInput {
    std::unique_ptr<QEvent> event;
    QPointer<QWidget> target;
    Qt::KeyboardModifiers modifiers;
};

bool isInputMessage(UINT msg);
bool isKeyboardMessage(UINT msg);

// The queue side (message.cpp).
void postInput(const MSG &msg, std::shared_ptr<StoredInput> input);
void postCharFor(const MSG &keyMsg, UINT charMessage, WPARAM ch);

// Fetched input messages are remembered for a while, so that DefWindowProcA can replay them.
void rememberInput(const MSG &msg, std::shared_ptr<StoredInput> input);
std::shared_ptr<StoredInput> inputOf(const MSG &msg);

// The character TranslateMessage makes of a key-down message, if any (ANSI code).
std::optional<WPARAM> characterOf(const MSG &keyMsg);

// The message being dispatched now (the innermost DispatchMessageA).
const MSG &currentDispatch();
// Whether a window procedure or a widget's event handler is running: a dispatch or a replay is on
// the stack. When none is, nothing can still be using a widget that was given up.
bool insideHandler();
class DispatchScope {
public:
    explicit DispatchScope(const MSG &msg);
    ~DispatchScope();
    DispatchScope(const DispatchScope &) = delete;
    DispatchScope &operator=(const DispatchScope &) = delete;

private:
    MSG saved;
};

// While a message loop waits or a nested loop runs, nothing counts as being replayed.
class ReplayDepthReset {
public:
    ReplayDepthReset();
    ~ReplayDepthReset();
    ReplayDepthReset(const ReplayDepthReset &) = delete;
    ReplayDepthReset &operator=(const ReplayDepthReset &) = delete;

private:
    int saved;
};

// Delivers an event to a widget as a replay: the input filter lets it through instead of queueing
// it again.
bool deliverToWidget(QWidget *target, QEvent *event);

// While one lives the input filter leaves ShortcutOverride events to Qt, which sends one ahead of
// every key press that does not come from the window system: the layer's own key presses for Qt's
// widgets (the menu bar's keyboard mode) then arrive.
class ShortcutOverridesToQt {
public:
    ShortcutOverridesToQt();
    ~ShortcutOverridesToQt();
    ShortcutOverridesToQt(const ShortcutOverridesToQt &) = delete;
    ShortcutOverridesToQt &operator=(const ShortcutOverridesToQt &) = delete;
};

void installInputFilter();

}  // namespace w32
