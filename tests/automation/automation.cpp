// The simulated user's hands and eyes: window-system input on the program's windows, and the
// readings (window text, check state, focus, dialogs, message boxes) that checks compare.
#include "automation.h"

#include "layer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <algorithm>

namespace automation {
namespace {

using scenario::quote;
using w32::Window;

// ---- Finding windows ----------------------------------------------------------------------------

bool alive(const Window *w) { return w && w32::lookup(w->handle) == w && !w->destroying; }

// Searches the direct children before going deeper, so with a repeated identifier the control
// nearest to the parent wins. Windows being destroyed are skipped along with everything beneath
// them. Returns null when nothing matches.
Window *findControl(Window *parent, int id) {
    for (Window *c : parent->children)
        if (alive(c) && c->id == id) return c;
    for (Window *c : parent->children)
        if (alive(c))
            if (Window *d = findControl(c, id)) return d;
    return nullptr;
}

// Builds the name from the inside out by walking up the parents, giving for instance "control 1001
// of the panel". Null is accepted, so callers can pass the result of a failed lookup.
std::string describeWindow(const Window *w) {
    if (!w) return "no window";
    // Tested before WS_CHILD because the panel is both a dialog and a child window; the other
    // order would name it as a control.
    if (w->dialog) {
        if (w->dialog->templateId == 501 && (w->style & WS_CHILD)) return "the panel";
        return "dialog " + std::to_string(w->dialog->templateId);
    }
    if (w->style & WS_CHILD) {
        std::string s = "control " + std::to_string(w->id);
        if (w->parent) s += " of " + describeWindow(w->parent);
        return s;
    }
    return "the main window";
}

std::string controlName(int id, const ActiveWindow &active) {
    return "control " + std::to_string(id) + " of " + describe(active);
}

// The control `id` of the active window; with `acting`, one a user can reach: visible and enabled.
Outcome control(int id, bool acting, Window *&out) {
    // Cleared first, so every failure below leaves the caller with null rather than an old
    // pointer.
    out = nullptr;
    ActiveWindow active = activeWindow();
    if (active.kind == ActiveWindow::Kind::None)
        return Outcome::failure("control " + std::to_string(id), "no window is open");
    // With a message box open, the controls behind it count as out of reach even for plain
    // readings, so a check has to answer the box first.
    if (active.kind == ActiveWindow::Kind::MessageBox)
        return Outcome::failure("control " + std::to_string(id),
                                "a message box is open: " + quote(active.box->text));
    Window *c = findControl(active.window, id);
    if (!c)
        return Outcome::failure(controlName(id, active),
                                "no control " + std::to_string(id) + " in " + describe(active));
    // The expect functions pass false here and can read hidden or disabled controls; those that
    // click or type pass true.
    if (acting) {
        if (!w32::isVisibleChain(c) || !c->widget || !c->widget->isVisible())
            return Outcome::failure("a visible " + controlName(id, active), "it is hidden");
        if (!w32::isEnabledChain(c))
            return Outcome::failure("an enabled " + controlName(id, active), "it is disabled");
        // clickAt and keyStroke deliver their input to the QWindow of the top-level widget, so a
        // control without one could not receive any.
        if (!c->widget->window()->windowHandle())
            return Outcome::failure(controlName(id, active) + " on the screen",
                                    "its window has no native window");
    }
    out = c;
    return Outcome::success();
}

// ---- Window-system input ----------------------------------------------------------------------------

// The clock of synthesised input, in milliseconds: separate clicks lie far apart, the two clicks of
// a double click close together, as the double-click detection of the GUI layer measures them.
int inputClock = 0;

void mouseEvent(QWindow *window, QPointF local, Qt::MouseButtons state, Qt::MouseButton button,
                QEvent::Type type) {
    // Each event gets its own, later time stamp, so no two of them share one.
    ++inputClock;
    QPointF global = window->mapToGlobal(local);
    qt_handleMouseEvent(window, local, global, state, button, type, Qt::NoModifier, inputClock);
}

// Moves to `local` of the top-level widget `top` and clicks (twice for a double click).
void clickAt(QWidget *top, QPoint local, bool twice) {
    // A click can run program code that destroys the window, such as a button that ends its
    // dialog. The QPointer then turns null and the remaining events are dropped.
    QPointer<QWindow> window = top->windowHandle();
    // From a clock of 0, the move is stamped 1001, the press 1002 and the release 1003; a double
    // click adds 1004 and 1005, and the clock ends at 2005. The next click then presses at 3007,
    // about two seconds after the last press, too late to pass for a double click.
    inputClock += 1000;
    mouseEvent(window, local, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
    for (int i = 0; i < (twice ? 2 : 1) && window; ++i) {
        // The state argument gives the buttons held after the event: the left one for a press,
        // none for a release.
        mouseEvent(window, local, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        if (window)
            mouseEvent(window, local, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    }
    inputClock += 1000;
}

// Clicks at the centre of widget `target`, a part of the widget of `owner` (or that widget).
// Fails when something else lies on top of that point, as it would take the user's click.
Outcome clickWidget(QWidget *target, Window *owner, bool twice, const std::string &what) {
    QWidget *top = target->window();
    // The click goes to the top-level window, so the centre is converted to that window's
    // coordinates.
    QPoint local = target->mapTo(top, target->rect().center());
    // A null owner skips the covering test. The message box buttons are clicked that way, being
    // plain Qt widgets without a Window of their own.
    if (owner) {
        QWidget *hit = top->childAt(local);
        // childAt yields null where no child lies at the point, and then the top-level widget
        // itself takes the click.
        Window *hitWindow = w32::fromWidget(hit ? hit : top);
        // A hit on a window inside the owner still counts as a hit on the owner.
        if (hitWindow != owner && !w32::isDescendant(owner, hitWindow))
            return Outcome::failure("a click on " + what,
                                    "its centre is covered by " + describeWindow(hitWindow));
    }
    clickAt(top, local, twice);
    return Outcome::success();
}

void keyEvent(QWindow *window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
              const QString &text) {
    qt_handleKeyEvent(window, type, key, mods, text);
}

// One key with its modifiers pressed before it and released after it, as a keyboard sends them.
void keyStroke(QWindow *w, int key, Qt::KeyboardModifiers mods, const QString &text) {
    // Pairs a modifier flag with the key that produces it. The order of the table is the order of
    // pressing, and the releases run through it backwards.
    struct Mod {
        Qt::KeyboardModifier flag;
        int key;
    };
    static const Mod kMods[] = {{Qt::ControlModifier, Qt::Key_Control},
                                {Qt::AltModifier, Qt::Key_Alt},
                                {Qt::ShiftModifier, Qt::Key_Shift}};
    QPointer<QWindow> window = w;
    // The modifiers already down, as reported with each modifier key. For Ctrl+Shift+X, Control
    // goes down with none held and Shift with Ctrl held; X carries both; then Shift goes up with
    // both still reported and Control with Ctrl alone.
    Qt::KeyboardModifiers held;
    for (const Mod &m : kMods)
        if ((mods & m.flag) && window) {
            keyEvent(window, QEvent::KeyPress, m.key, held, {});
            held |= m.flag;
        }
    // The window is tested again before each event, because the press alone may close it, as
    // Escape can do in a dialog.
    if (window) keyEvent(window, QEvent::KeyPress, key, mods, text);
    if (window) keyEvent(window, QEvent::KeyRelease, key, mods, text);
    // Starts at 2, the last index of kMods; a longer table needs a higher start, or its last keys
    // would stay pressed.
    for (int i = 2; i >= 0; --i)
        if ((mods & kMods[i].flag) && window) {
            keyEvent(window, QEvent::KeyRelease, kMods[i].key, held, {});
            held &= ~Qt::KeyboardModifiers(kMods[i].flag);
        }
}

// One key press in Qt's terms, filled by keySpec from a named chord or by keyForCharacter from a
// character, and sent by keyStroke.
struct KeySpec {
    int key = 0;
    Qt::KeyboardModifiers mods;
    QString text;  // what the key types, as the WM_CHAR that Windows makes of it
};

// Translates a chord's name in three steps: the table of named keys, then F followed by a number,
// then a single character. A name that fits none of them, the empty one included, gives nullopt,
// which the callers report as a failure.
std::optional<KeySpec> keySpec(const scenario::KeyChord &chord) {
    struct Named {
        const char *name;
        int key;
        const char *text;
    };
    // Keys with an empty text only act and type no character.
    static const Named kNamed[] = {
        {"Tab", Qt::Key_Tab, "\t"},
        {"Enter", Qt::Key_Return, "\r"},
        {"Escape", Qt::Key_Escape, "\x1b"},
        {"Space", Qt::Key_Space, " "},
        {"Up", Qt::Key_Up, ""},
        {"Down", Qt::Key_Down, ""},
        {"Left", Qt::Key_Left, ""},
        {"Right", Qt::Key_Right, ""},
        {"Home", Qt::Key_Home, ""},
        {"End", Qt::Key_End, ""},
        {"PageUp", Qt::Key_PageUp, ""},
        {"PageDown", Qt::Key_PageDown, ""},
        {"Insert", Qt::Key_Insert, ""},
        {"Backspace", Qt::Key_Backspace, "\b"},
        {"Delete", Qt::Key_Delete, ""},
        {"Alt", Qt::Key_Alt, ""},
    };
    KeySpec spec;
    if (chord.ctrl) spec.mods |= Qt::ControlModifier;
    if (chord.alt) spec.mods |= Qt::AltModifier;
    if (chord.shift) spec.mods |= Qt::ShiftModifier;
    for (const Named &n : kNamed) {
        if (chord.name == n.name) {
            spec.key = n.key;
            // Shift+Tab arrives as Qt's back-tab key, as a real keyboard's does.
            if (spec.key == Qt::Key_Tab && chord.shift) spec.key = Qt::Key_Backtab;
            // With Ctrl held, Enter is the one named key that keeps its text; Ctrl+Tab or
            // Ctrl+Space carry none.
            if (!chord.ctrl || spec.key == Qt::Key_Return) spec.text = QString::fromLatin1(n.text);
            return spec;
        }
    }
    if (chord.name.size() >= 2 && chord.name[0] == 'F') {
        // The function keys have consecutive codes in Qt, so F5 becomes Key_F1 + 5 - 1, which is
        // Key_F5.
        spec.key = Qt::Key_F1 + std::stoi(chord.name.substr(1)) - 1;
        return spec;
    }
    if (chord.name.size() != 1) return std::nullopt;
    char c = chord.name[0];
    spec.key =
        c;  // Qt's codes of letters, digits and ASCII symbols are their upper-case characters
    // Ctrl with a letter types the control character of its place in the alphabet: Ctrl+A gives 1
    // and Ctrl+V gives 22. Without Ctrl, the name "A" types "a", and "A" only with Shift.
    if (c >= 'A' && c <= 'Z') {
        if (chord.ctrl)
            spec.text = QChar(char16_t(c - 'A' + 1));
        else
            spec.text = QChar(char16_t(chord.shift ? c : c - 'A' + 'a'));
    } else if (!chord.ctrl) {
        spec.text = QChar(char16_t(c));
    }
    return spec;
}

// The key that types one character on a US keyboard, with Shift where that keyboard needs it.
KeySpec keyForCharacter(QChar ch) {
    KeySpec spec;
    // The character itself is the default text. Line ends replace it, while a character with no
    // known key still arrives through it.
    spec.text = ch;
    char16_t u = ch.unicode();
    // Either line-end character is typed as Enter, whose text is a carriage return.
    if (u == '\n' || u == '\r') {
        spec.key = Qt::Key_Return;
        spec.text = QStringLiteral("\r");
    } else if (u == '\t') {
        spec.key = Qt::Key_Tab;
    } else if (u == '\b') {
        spec.key = Qt::Key_Backspace;
    } else if (u == 0x1B) {
        spec.key = Qt::Key_Escape;
    } else if (u == ' ') {
        spec.key = Qt::Key_Space;
    } else if (u >= 'a' && u <= 'z') {
        // Both cases of a letter share one key code, so "b" and "B" are both Key_A + 1; the Shift
        // modifier and the text tell them apart.
        spec.key = Qt::Key_A + (u - 'a');
    } else if (u >= 'A' && u <= 'Z') {
        spec.key = Qt::Key_A + (u - 'A');
        spec.mods = Qt::ShiftModifier;
    } else if (u < 0x80) {
        // For the remaining ASCII characters Qt's key code equals the character code. The list
        // below holds the symbols that need Shift on a US keyboard, so "+" gets it and "-" does
        // not.
        spec.key = u;
        if (QByteArrayView("~!@#$%^&*()_+{}|:\"<>?").contains(char(u)))
            spec.mods = Qt::ShiftModifier;
    } else if (u >= 0xA0 && u <= 0xFF) {
        // Qt names the Latin-1 letter keys by their capitals. Where the capital lies outside
        // Latin-1, as for U+00FF with its capital at U+0178, the character keeps its own code.
        spec.key = ch.toUpper().unicode() <= 0xFF ? ch.toUpper().unicode() : u;
        if (ch.isUpper()) spec.mods = Qt::ShiftModifier;
    } else {
        spec.key = Qt::Key_unknown;
    }
    return spec;
}

// Gives the native window of the top-level widget that holds the control, not one of the control's
// own. Keys sent there go to whichever widget has the focus, so the typing functions click their
// control first.
QWindow *windowOf(Window *w) {
    if (!w || !w->widget) return nullptr;
    return w->widget->window()->windowHandle();
}

// ---- Readings -----------------------------------------------------------------------------------

std::string windowText(Window *w) {
    // Reads through the window API. GetWindowTextA also writes a terminating zero, hence the extra
    // byte: a text of 2 characters needs a buffer of 3 and is then cut back to the 2 that were
    // copied. Negative results count as 0.
    int length = GetWindowTextLengthA(w->handle);
    std::string text(size_t(std::max(length, 0)) + 1, '\0');
    int got = GetWindowTextA(w->handle, text.data(), int(text.size()));
    text.resize(size_t(std::max(got, 0)));
    return text;
}

// The type also holds the button flags, so only its icon bits are compared: MB_YESNO |
// MB_ICONERROR gives "error".
std::string iconName(UINT type) {
    switch (type & MB_ICONMASK) {
    case 0: return "none";
    case MB_ICONERROR: return "error";
    case MB_ICONQUESTION: return "question";
    case MB_ICONWARNING: return "warning";
    case MB_ICONINFORMATION: return "information";
    default: return "unknown";
    }
}

std::string describeBox(const w32::MessageBoxState &box) {
    return "message box " + quote(box.text) + " caption " + quote(box.caption) + " icon " +
           iconName(box.type);
}

// Where two texts part, for reports on long numbers.
std::string firstDifference(const std::string &a, const std::string &b) {
    // Two short texts can be compared by eye in the report, so nothing is added for them.
    if (a.size() < 40 && b.size() < 40) return {};
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    // The length is that of b, the text found; callers pass the expected one first. Positions
    // count from 1. If b has 50 characters and merely lacks the 51st of a, the report says 50
    // characters and a first difference at character 51.
    return " (" + std::to_string(b.size()) + " characters; first difference at character " +
           std::to_string(i + 1) + ")";
}

// The open popup of the menu-bar title the last openMenu clicked.
QPointer<QMenu> pendingPopup;

QAction *menuTitle(Window *main, const QString &title) {
    // The text has to match exactly, including any "&" that marks a mnemonic. An entry of the bar
    // without a menu is not taken for a title.
    for (QAction *a : main->menuBar->actions())
        if (a->text() == title && a->menu()) return a;
    return nullptr;
}

// Used in failure reports to show what could have been chosen. Hidden and disabled items are
// listed too, unlike in popupMenuItems; only separators are left out.
std::string menuTexts(const QList<QAction *> &actions) {
    std::string out;
    for (QAction *a : actions) {
        if (a->isSeparator()) continue;
        if (!out.empty()) out += ", ";
        out += quote(w32::toAnsi(a->text()));
    }
    return out.empty() ? "no items" : out;
}

// Success means only that the close event was sent. Whether the window really goes away has to be
// checked afterwards.
Outcome closeWidget(QWidget *top) {
    // The close box, as the window system reports it: the layer posts WM_CLOSE for it.
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::sendEvent(top, &event);
    return Outcome::success();
}

}  // namespace

// ---- Windows ----------------------------------------------------------------------------------------

Window *panelWindow() {
    // The panel is recognised as a live dialog with template 501 directly below a top-level
    // window; deeper levels are not searched.
    for (Window *top : w32::topLevelWindows()) {
        if (!alive(top)) continue;
        for (Window *c : top->children)
            if (alive(c) && c->dialog && c->dialog->templateId == 501) return c;
    }
    return nullptr;
}

// The window holding the panel comes first. Failing that, the first live top-level window with a
// menu bar is taken, so the main window is also found while no panel exists.
Window *mainWindow() {
    if (Window *panel = panelWindow()) return w32::topLevelOf(panel);
    for (Window *top : w32::topLevelWindows())
        if (alive(top) && top->menuBar) return top;
    return nullptr;
}

// Decides which window the user is dealing with, in order of what blocks what: an open message
// box, then the innermost modal dialog, then the panel. The identifiers 1002 and 1003 occur both
// on the panel and in the shift-count pop-up, so control() depends on this choice to search the
// right window.
ActiveWindow activeWindow() {
    ActiveWindow active;
    if (const w32::MessageBoxState *box = w32::currentMessageBox()) {
        active.kind = ActiveWindow::Kind::MessageBox;
        active.box = box;
        return active;
    }
    const auto &stack = w32::modalStack();
    // Walks from the most recently opened dialog outwards and passes over those already being
    // destroyed, so a dialog that is closing does not hide the one beneath it.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (alive(*it)) {
            active.kind = ActiveWindow::Kind::Dialog;
            active.window = *it;
            return active;
        }
    }
    if (Window *panel = panelWindow()) {
        active.kind = ActiveWindow::Kind::Panel;
        active.window = panel;
    }
    return active;
}

// A modal window that did not come from a dialog template is shown as dialog 0.
std::string describe(const ActiveWindow &active) {
    switch (active.kind) {
    case ActiveWindow::Kind::MessageBox: return describeBox(*active.box);
    case ActiveWindow::Kind::Dialog:
        return "dialog " +
               std::to_string(active.window->dialog ? active.window->dialog->templateId : 0);
    case ActiveWindow::Kind::Panel: return "the panel";
    case ActiveWindow::Kind::None: break;
    }
    return "no window";
}

// Only reports the window and activates nothing. Returns null when no window is open or the one
// found is not visible yet.
QWindow *windowToBeActive() {
    ActiveWindow active = activeWindow();
    QWidget *widget = nullptr;
    if (active.kind == ActiveWindow::Kind::MessageBox)
        widget = active.box->box;
    else if (active.window)
        widget = active.window->widget;
    if (!widget || !widget->isVisible()) return nullptr;
    return widget->window()->windowHandle();
}

// An empty string means that no message box is open.
std::string openMessageBoxText() {
    const w32::MessageBoxState *box = w32::currentMessageBox();
    return box ? describeBox(*box) : std::string();
}

// ---- Acting -----------------------------------------------------------------------------------------

Outcome click(int id, bool twice) {
    Window *c = nullptr;
    // control() has checked that the button is visible, enabled and on a native window, which
    // clickWidget relies on.
    if (Outcome o = control(id, true, c); !o.ok) return o;
    return clickWidget(c->widget, c, twice, describeWindow(c));
}

Outcome typeInto(int id, const std::string &ansi) {
    Window *c = nullptr;
    if (Outcome o = control(id, true, c); !o.ok) return o;
    // The click gives the control the focus, without which the keys would go elsewhere.
    if (Outcome o = clickWidget(c->widget, c, false, describeWindow(c)); !o.ok) return o;
    QPointer<QWindow> window = windowOf(c);
    // The click may leave the caret in the middle of existing text. Ctrl+End moves it to the end,
    // so the new characters are appended.
    keyStroke(window, Qt::Key_End, Qt::ControlModifier, {});
    QString text = w32::fromAnsi(ansi.data(), qsizetype(ansi.size()));
    for (qsizetype i = 0; i < text.size() && window; ++i) {
        // Only the carriage return is skipped; the line feed after it then becomes the Enter. "A",
        // CR, LF, "B" is thus typed as A, Enter, B.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;  // CR LF is one Enter
        KeySpec spec = keyForCharacter(text[i]);
        keyStroke(window, spec.key, spec.mods, spec.text);
    }
    return Outcome::success();
}

// Replaces the whole content of the control, where typeInto adds to it. The clipboard keeps the
// pasted text afterwards.
Outcome pasteInto(int id, const std::string &ansi) {
    Window *c = nullptr;
    if (Outcome o = control(id, true, c); !o.ok) return o;
    QGuiApplication::clipboard()->setText(w32::fromAnsi(ansi.data(), qsizetype(ansi.size())));
    if (Outcome o = clickWidget(c->widget, c, false, describeWindow(c)); !o.ok) return o;
    QPointer<QWindow> window = windowOf(c);
    // Select all, then paste over the selection. 1 and 22 are the control characters that keySpec
    // would also give for Ctrl+A and Ctrl+V.
    keyStroke(window, Qt::Key_A, Qt::ControlModifier, QString(QChar(char16_t(1))));
    keyStroke(window, Qt::Key_V, Qt::ControlModifier, QString(QChar(char16_t(22))));
    return Outcome::success();
}

Outcome clearControl(int id) {
    Window *c = nullptr;
    if (Outcome o = control(id, true, c); !o.ok) return o;
    if (Outcome o = clickWidget(c->widget, c, false, describeWindow(c)); !o.ok) return o;
    QPointer<QWindow> window = windowOf(c);
    // Delete removes the selection made here; without it only the character after the caret would
    // go.
    keyStroke(window, Qt::Key_A, Qt::ControlModifier, QString(QChar(char16_t(1))));
    keyStroke(window, Qt::Key_Delete, Qt::NoModifier, {});
    return Outcome::success();
}

// Clicks nothing first, so the key goes to whatever has the focus in the active window. Message
// boxes are refused here and have pressKeyOnMessageBox instead.
Outcome pressKey(const scenario::KeyChord &chord) {
    ActiveWindow active = activeWindow();
    if (active.kind == ActiveWindow::Kind::None)
        return Outcome::failure("a window to type into", "no window is open");
    if (active.kind == ActiveWindow::Kind::MessageBox)
        return Outcome::failure("a key for " + describe(active),
                                "message boxes are answered by expect message");
    auto spec = keySpec(chord);
    QWindow *window = windowOf(active.window);
    if (!spec || !window)
        return Outcome::failure("a key for " + describe(active),
                                "no key or no window to press it on");
    keyStroke(window, spec->key, spec->mods, spec->text);
    return Outcome::success();
}

Outcome openMenu(const std::string &title) {
    // Forgets the popup of an earlier call, so that after a failure here chooseMenuItem cannot act
    // on an old menu.
    pendingPopup.clear();
    Window *main = mainWindow();
    std::string what = "menu " + quote(title) + " of the main window";
    if (!main || !main->menuBar || !main->widget)
        return Outcome::failure(what, "no main window with a menu bar");
    ActiveWindow active = activeWindow();
    // Any other kind means that a message box or modal dialog is in front, or that there is no
    // panel.
    if (active.kind != ActiveWindow::Kind::Panel)
        return Outcome::failure(what, "the main window is blocked by " + describe(active));
    if (!main->menuBar->isVisible()) return Outcome::failure(what, "the menu bar is hidden");
    QAction *action = menuTitle(main, w32::fromAnsi(title.data(), qsizetype(title.size())));
    if (!action)
        return Outcome::failure(what, "the menu bar has " + menuTexts(main->menuBar->actions()));
    if (!action->isVisible() || !action->isEnabled())
        return Outcome::failure(what, "the menu is disabled or hidden");
    QWidget *top = main->widget->window();
    // actionGeometry is relative to the menu bar, while clickAt expects coordinates of the
    // top-level widget.
    QPoint local = main->menuBar->mapTo(top, main->menuBar->actionGeometry(action).center());
    // Notes which popup should appear, without proof that it does; chooseMenuItem checks that it
    // is open.
    pendingPopup = action->menu();
    clickAt(top, local, false);
    return Outcome::success();
}

Outcome chooseMenuItem(const std::string &title, const std::string &item) {
    std::string what = "item " + quote(item) + " of menu " + quote(title);
    // Taken and cleared at once, so every choice needs its own openMenu before it.
    QMenu *popup = pendingPopup;
    pendingPopup.clear();
    // The popup has to be the one currently on top; a menu that was closed or replaced since the
    // click does not count.
    if (!popup || QApplication::activePopupWidget() != popup || !popup->isVisible())
        return Outcome::failure(what, "the popup of menu " + quote(title) + " did not open");
    const QString wanted = w32::fromAnsi(item.data(), qsizetype(item.size()));
    for (QAction *a : popup->actions()) {
        if (a->isSeparator() || a->text() != wanted) continue;
        if (!a->isVisible() || !a->isEnabled())
            return Outcome::failure(what, "the item is disabled or hidden");
        if (a->menu()) return Outcome::failure(what, "the item opens a submenu");
        // A popup menu is a top-level widget of its own, so the item's rectangle needs no
        // conversion.
        clickAt(popup, popup->actionGeometry(a).center(), false);
        return Outcome::success();
    }
    // The item names are collected first, then the popup is closed so that it does not catch the
    // input of later steps.
    std::string items = menuTexts(popup->actions());
    popup->hide();
    return Outcome::failure(what, "the menu has " + items);
}

Outcome closeActive() {
    ActiveWindow active = activeWindow();
    switch (active.kind) {
    case ActiveWindow::Kind::None:
        return Outcome::failure("a window to close", "no window is open");
    case ActiveWindow::Kind::MessageBox:
        return Outcome::failure("a window to close",
                                "message boxes are answered by expect message");
    case ActiveWindow::Kind::Dialog:
        if (!active.window->widget)
            return Outcome::failure("the close box of " + describe(active), "it has no widget");
        return closeWidget(active.window->widget->window());
    // The panel is a child without a close box, so closing it means closing the main window around
    // it.
    case ActiveWindow::Kind::Panel: break;
    }
    return closeMainWindow();
}

Outcome closeMainWindow() {
    Window *main = mainWindow();
    if (!main || !main->widget)
        return Outcome::failure("the close box of the main window", "there is no main window");
    // Without a system menu the title bar offers no close box, so a user could not close the
    // window this way.
    if (!(main->style & WS_SYSMENU))
        return Outcome::failure("the close box of the main window", "it has no close box");
    return closeWidget(main->widget->window());
}

Outcome screenshot(const std::string &utf8Path) {
    QWidget *top = nullptr;
    ActiveWindow active = activeWindow();
    if (active.kind == ActiveWindow::Kind::MessageBox)
        top = active.box->box.data();
    else if (active.window && active.window->widget)
        top = active.window->widget->window();
    if (!top) return Outcome::failure("a window to take a picture of", describe(active));
    // A relative path is taken from the current directory. Missing folders are created; if that
    // fails, it shows when the image cannot be saved.
    QString path = QDir::current().absoluteFilePath(QString::fromStdString(utf8Path));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // grab() renders the widget itself rather than copying the screen, so windows lying over it do
    // not appear in the picture.
    QImage image = top->grab().toImage();
    if (image.isNull() || !image.save(path, "PNG"))
        return Outcome::failure("a picture of " + describe(active) + " in " + path.toStdString(),
                                "it could not be written");
    return Outcome::success();
}

// GenerateRandomNumber seeds its generator with the low 32 bits of the system time. Where it sees
// this clock, an equal value gives an equal draw for the same size and prime choice.
void setSystemTime(uint64_t fileTime) { w32::setFixedSystemTime(fileTime); }

// ---- Acting beyond the scenario steps ---------------------------------------------------------------

Outcome clickPart(int id, double fx, double fy, bool twice) {
    Window *c = nullptr;
    if (Outcome o = control(id, true, c); !o.ok) return o;
    QWidget *target = c->widget;
    QWidget *top = target->window();
    QRect r = target->rect();
    // Maps fractions from 0 to 1 to pixels inside the control, clamping values outside that range.
    // With a width of 101, 0.5 gives offset 50 and 1.0 gives 100, the last column; multiplying by
    // the full width would land one pixel outside.
    QPoint inside(r.left() + int(std::clamp(fx, 0.0, 1.0) * (r.width() - 1)),
                  r.top() + int(std::clamp(fy, 0.0, 1.0) * (r.height() - 1)));
    QPoint local = target->mapTo(top, inside);
    QWidget *hit = top->childAt(local);
    Window *hitWindow = w32::fromWidget(hit ? hit : top);
    // The same covering rule as in clickWidget, applied to the chosen point instead of the centre.
    if (hitWindow != c && !w32::isDescendant(c, hitWindow))
        return Outcome::failure("a click on " + describeWindow(c),
                                "that point is covered by " + describeWindow(hitWindow));
    clickAt(top, local, twice);
    return Outcome::success();
}

void setClipboardText(const std::string &ansi) {
    QGuiApplication::clipboard()->setText(w32::fromAnsi(ansi.data(), qsizetype(ansi.size())));
}

namespace {

// Returns the box only once it is visible and has a native window, as the input functions need;
// before that it counts as not open.
QMessageBox *openBoxWidget() {
    const w32::MessageBoxState *box = w32::currentMessageBox();
    QMessageBox *widget = box ? box->box.data() : nullptr;
    return widget && widget->isVisible() && widget->windowHandle() ? widget : nullptr;
}

// Other kinds of popup, such as the list of a combo box, fail the cast and count as no menu.
QMenu *openPopup() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

}  // namespace

Outcome clickMessageBoxButton() {
    QMessageBox *widget = openBoxWidget();
    if (!widget) return Outcome::failure("a message box on the screen", describe(activeWindow()));
    // Prefers the default button, the one Enter would press, and falls back on the first in the
    // box's list.
    QAbstractButton *button = widget->defaultButton();
    if (!button && !widget->buttons().isEmpty()) button = widget->buttons().first();
    if (!button) return Outcome::failure("a button on the message box", "the box has none");
    return clickWidget(button, nullptr, false, "the message box's button");
}

Outcome pressKeyOnMessageBox(const scenario::KeyChord &chord) {
    QMessageBox *widget = openBoxWidget();
    auto spec = keySpec(chord);
    if (!widget || !spec)
        return Outcome::failure("a key on a message box", describe(activeWindow()));
    // The keys go straight to the box's own window, since the box is not reached through
    // control().
    keyStroke(widget->windowHandle(), spec->key, spec->mods, spec->text);
    return Outcome::success();
}

Outcome closeMessageBox() {
    QMessageBox *widget = openBoxWidget();
    if (!widget)
        return Outcome::failure("the close box of a message box", describe(activeWindow()));
    return closeWidget(widget);
}

bool popupMenuOpen() { return openPopup() != nullptr; }

// Lists what a user could choose right now. An empty list can mean either no open menu or one
// without a usable item; popupMenuOpen tells the two apart.
std::vector<std::string> popupMenuItems() {
    std::vector<std::string> items;
    if (QMenu *popup = openPopup())
        for (QAction *a : popup->actions())
            if (!a->isSeparator() && a->isVisible() && a->isEnabled())
                items.push_back(w32::toAnsi(a->text()));
    return items;
}

// Empty when no menu is open or no item is highlighted.
std::string popupMenuHighlighted() {
    QMenu *popup = openPopup();
    QAction *a = popup ? popup->activeAction() : nullptr;
    return a ? w32::toAnsi(a->text()) : std::string();
}

// Works on whichever menu is open, however it was opened, and needs no openMenu before it. Unlike
// chooseMenuItem, it leaves the menu open when the item is not found.
Outcome choosePopupMenuItem(const std::string &item) {
    QMenu *popup = openPopup();
    if (!popup)
        return Outcome::failure("item " + quote(item) + " of an open menu", "no menu is open");
    const QString wanted = w32::fromAnsi(item.data(), qsizetype(item.size()));
    for (QAction *a : popup->actions())
        if (!a->isSeparator() && a->isVisible() && a->isEnabled() && a->text() == wanted) {
            clickAt(popup, popup->actionGeometry(a).center(), false);
            return Outcome::success();
        }
    return Outcome::failure("item " + quote(item) + " of the open menu",
                            "the menu has " + menuTexts(popup->actions()));
}

// ---- Checking -----------------------------------------------------------------------------------------

Outcome expectText(int id, const std::string &ansi) {
    Window *c = nullptr;
    if (Outcome o = control(id, false, c); !o.ok) return o;
    std::string text = windowText(c);
    if (text == ansi) return Outcome::success();
    return Outcome::failure(quote(ansi), quote(text) + firstDifference(ansi, text));
}

Outcome expectTextMatch(int id, const std::string &pattern) {
    Window *c = nullptr;
    if (Outcome o = control(id, false, c); !o.ok) return o;
    // Anchoring makes the pattern cover the whole text: "[0-9]+" matches "12" but not "12 bits".
    QRegularExpression re(QRegularExpression::anchoredPattern(
        w32::fromAnsi(pattern.data(), qsizetype(pattern.size()))));
    std::string text = windowText(c);
    if (re.match(w32::fromAnsi(text.data(), qsizetype(text.size()))).hasMatch())
        return Outcome::success();
    return Outcome::failure("a text matching " + quote(pattern), quote(text));
}

Outcome expectCheck(int id, bool checked) {
    Window *c = nullptr;
    if (Outcome o = control(id, false, c); !o.ok) return o;
    // Asks the control itself for its state, so an indeterminate box matches neither expectation.
    LRESULT state = SendMessageA(c->handle, BM_GETCHECK, 0, 0);
    if (state == (checked ? BST_CHECKED : BST_UNCHECKED)) return Outcome::success();
    auto name = [](LRESULT s) {
        return s == BST_CHECKED         ? std::string("checked")
               : s == BST_UNCHECKED     ? std::string("unchecked")
               : s == BST_INDETERMINATE ? std::string("indeterminate")
                                        : "state " + std::to_string(s);
    };
    return Outcome::failure(name(checked ? BST_CHECKED : BST_UNCHECKED), name(state));
}

Outcome expectFocus(int id) {
    Window *c = nullptr;
    if (Outcome o = control(id, false, c); !o.ok) return o;
    HWND focus = GetFocus();
    if (focus == c->handle) return Outcome::success();
    return Outcome::failure("the focus on " + describeWindow(c),
                            "the focus is on " + describeWindow(w32::lookup(focus)));
}

// The panel does not pass here although it comes from template 501, because activeWindow gives it
// a kind of its own; expectPanel checks for it.
Outcome expectDialog(int templateId) {
    ActiveWindow active = activeWindow();
    if (active.kind == ActiveWindow::Kind::Dialog && active.window->dialog &&
        active.window->dialog->templateId == templateId)
        return Outcome::success();
    return Outcome::failure("dialog " + std::to_string(templateId), describe(active));
}

Outcome expectPanel() {
    ActiveWindow active = activeWindow();
    if (active.kind == ActiveWindow::Kind::Panel) return Outcome::success();
    return Outcome::failure("the panel", describe(active));
}

// Checks the message box and, when everything fits, also answers it by clicking its button. Each
// call therefore uses up one box, and a box that does not match stays open.
Outcome expectMessage(const std::string &ansi, const std::optional<std::string> &caption,
                      scenario::Icon icon) {
    const w32::MessageBoxState *box = w32::currentMessageBox();
    // The expected description names only the parts that are checked: no caption when none was
    // given, no icon for Unchecked.
    std::string expected = "message box " + quote(ansi);
    if (caption) expected += " caption " + quote(*caption);
    switch (icon) {
    case scenario::Icon::Unchecked: break;
    case scenario::Icon::None: expected += " icon none"; break;
    case scenario::Icon::Information: expected += " icon information"; break;
    case scenario::Icon::Error: expected += " icon error"; break;
    }
    if (!box) return Outcome::failure(expected, describe(activeWindow()));
    bool iconOk = true;
    switch (icon) {
    case scenario::Icon::Unchecked: break;
    // None demands that no icon bit is set, whereas Unchecked accepts any icon.
    case scenario::Icon::None: iconOk = (box->type & MB_ICONMASK) == 0; break;
    case scenario::Icon::Information:
        iconOk = (box->type & MB_ICONMASK) == MB_ICONINFORMATION;
        break;
    case scenario::Icon::Error: iconOk = (box->type & MB_ICONMASK) == MB_ICONERROR; break;
    }
    if (box->text != ansi || (caption && box->caption != *caption) || !iconOk)
        return Outcome::failure(expected, describeBox(*box) + firstDifference(ansi, box->text));
    QMessageBox *widget = box->box.data();
    if (!widget || !widget->isVisible() || !widget->windowHandle())
        return Outcome::failure(expected + " on the screen", "the box is not shown");
    // Prefers OK, then the default button, then the first one, so a box without an OK button can
    // still be answered.
    QAbstractButton *ok = widget->button(QMessageBox::Ok);
    if (!ok) ok = widget->defaultButton();
    if (!ok && !widget->buttons().isEmpty()) ok = widget->buttons().first();
    if (!ok) return Outcome::failure(expected + " with an OK button", "the box has no button");
    return clickWidget(ok, nullptr, false, "the OK button");
}

}  // namespace automation
