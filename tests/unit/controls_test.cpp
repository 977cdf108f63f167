// The built-in control classes (button, edit, static, msctls_updown32) through their messages, as
// the program uses them: controls made with CreateWindowExA inside a parent that logs WM_COMMAND.
// User input is synthesised as Qt events and goes through the message loop, as real input does.
#include "input.h"
#include "layer.h"
#include "win32_values.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleFactory>
#include <QStyleHints>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include "layer_env.h"
#include "message_sequence.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The initialiser runs before main, which is how the environment gets registered ahead of
// RUN_ALL_TESTS. GoogleTest takes ownership of the object, so nothing here deletes it; the pointer
// exists only to give the call a place to run.
[[maybe_unused]] ::testing::Environment *const layerEnvironment =
    ::testing::AddGlobalTestEnvironment(new testenv::LayerEnvironment);

constexpr UINT kSentinel = WM_USER + 77;

// What the parent saw: each WM_COMMAND, with the sender's check state at that moment.
struct Command {
    int id;
    int code;
    // Read while the notification is being handled, so it tells whether the button changed its
    // state before or after telling the parent. It only means something when the sender is a
    // button.
    LRESULT checkAtNotify;
};
// Namespace-scope because a window procedure is a plain function with no access to the fixture.
// SetUp empties both logs, and tests that do noisy preparation empty them again before the step
// they measure.
std::vector<Command> commands;
std::vector<testenv::SeenMessage> parentMessages;  // the parent's WM_COMMANDs, in order

// Logs each WM_COMMAND twice: decoded for checks by id and code, and raw for matching an ordered
// message sequence. Both logs grow together, so a test that clears one midway must clear the other
// too.
LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        HWND from = reinterpret_cast<HWND>(lParam);
        // The low word of wParam is the control's id and the high word the notification code, so
        // MAKEWPARAM(1001, EN_CHANGE) is stored as id 1001 and code EN_CHANGE. The BM_GETCHECK
        // goes back into the sender while it is still waiting for this notification to return.
        commands.push_back({LOWORD(wParam), HIWORD(wParam), SendMessageA(from, BM_GETCHECK, 0, 0)});
        parentMessages.push_back({hwnd, msg, wParam});
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Keeps arrival order, so comparing the result with a list checks the number of notifications as
// well as their sequence. A control that sent nothing gives an empty vector.
std::vector<int> codesFrom(int id) {
    std::vector<int> out;
    for (const Command &c : commands)
        if (c.id == id) out.push_back(c.code);
    return out;
}

// Gives each test a fresh visible parent window and empty logs. Tests create children with make(),
// drive them by messages or by synthetic Qt events, then look at the logs and the control's state.
// Input helpers that end in pump() have their effects in place on return; sendMouse() and
// sendKey() leave the pumping to the caller.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs once per test, but a window class name can be registered only once in a
        // process. The flag is set after the assertion, so a failed registration is tried again by
        // the next test.
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXA wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = parentProc;
            wc.lpszClassName = "ControlsTestParent";
            ASSERT_NE(RegisterClassExA(&wc), 0);
            registered = true;
        }
        // A popup without border or caption has its client area at its top left corner, so a
        // child's position can be worked out by subtracting this window's screen origin, as the
        // alignment test does.
        parent = CreateWindowExA(0, "ControlsTestParent", "parent", WS_POPUP | WS_VISIBLE, 0, 0,
                                 400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        // Cleared after the window exists, so that nothing logged by an earlier test or during
        // creation counts for this one.
        commands.clear();
        parentMessages.clear();
    }
    void TearDown() override {
        DestroyWindow(parent);
        // Qt carries out deleteLater() requests from an event loop, and none runs between two
        // tests. Flushing them here keeps widgets of a finished test from living on into the next
        // one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Adds WS_CHILD and WS_VISIBLE to the given style and passes the id in the menu parameter,
    // which is where Win32 takes a child's id from. Creation order matters to callers: radio
    // groups and the automatic buddy both depend on which control was made before which.
    HWND make(const char *cls, DWORD style, int id, const char *text = "",
              QRect r = {10, 10, 100, 20}, DWORD exStyle = 0) {
        return CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.x(), r.y(),
                               r.width(), r.height(), parent, reinterpret_cast<HMENU>(intptr_t(id)),
                               w32::programInstance(), nullptr);
    }

    // Dereferences the lookup without a check, so the handle must belong to a window that still
    // exists.
    static QWidget *widgetOf(HWND hwnd) { return w32::lookup(hwnd)->widget; }

    // Reads the text in the two steps a program uses and checks that they agree. For "12" the
    // length is 2, the buffer gets 3 bytes to leave room for the terminating zero, and the result
    // is cut back to the 2 bytes copied. Each use of this helper therefore also tests the reported
    // length.
    static std::string text(HWND hwnd) {
        int length = GetWindowTextLengthA(hwnd);
        std::string out(size_t(length) + 1, '\0');
        int got = GetWindowTextA(hwnd, out.data(), length + 1);
        EXPECT_EQ(got, length) << "the length must be exactly what WM_GETTEXT gives";
        out.resize(size_t(got));
        return out;
    }

    // Runs the loop until everything queued so far has been handled.
    void pump() { testenv::pumpQueued(); }

    static void sendMouse(QWidget *target, QEvent::Type type, QPoint at) {
        testenv::sendMouse(target, type, at);
    }
    // The point is in the target widget's own coordinates. Press and release are both sent before
    // the loop runs, so a test cannot look at the state between them; for that it must send the
    // events itself.
    void click(QWidget *target, QPoint at) {
        sendMouse(target, QEvent::MouseButtonPress, at);
        sendMouse(target, QEvent::MouseButtonRelease, at);
        pump();
    }
    // Qt replaces the second press of a double click with MouseButtonDblClick, so the sequence has
    // a single MouseButtonPress. A control that listens only for presses would miss the second
    // half.
    void doubleClick(QWidget *target, QPoint at) {
        sendMouse(target, QEvent::MouseButtonPress, at);
        sendMouse(target, QEvent::MouseButtonRelease, at);
        sendMouse(target, QEvent::MouseButtonDblClick, at);
        sendMouse(target, QEvent::MouseButtonRelease, at);
        pump();
    }
    // Delivers press and release straight to the widget, whatever has the focus, and does not
    // pump. A caller that depends on focus must set it first, and must pump before checking the
    // result.
    static void sendKey(QWidget *target, int key, Qt::KeyboardModifiers mods = {},
                        const QString &txt = {}) {
        QKeyEvent press(QEvent::KeyPress, key, mods, txt);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, txt);
        QApplication::sendEvent(target, &release);
    }
    // Qt's codes for Latin letters are those of the capitals, while the text keeps the letter as
    // typed: 'a' goes out as key 0x41 with the text "a". Any change of case seen afterwards is
    // thus the edit's own work. The loop runs once, after the last character.
    void type(HWND edit, const QString &chars) {
        SetFocus(edit);
        for (QChar c : chars) sendKey(widgetOf(edit), c.toUpper().unicode(), {}, QString(c));
        pump();
    }
    // For keys recognised by code and modifiers rather than by text: the event's text is left
    // empty, so Ctrl+V arrives here as Key_V with the control modifier and nothing to insert.
    void key(HWND target, int key, Qt::KeyboardModifiers mods = {}) {
        SetFocus(target);
        sendKey(widgetOf(target), key, mods);
        pump();
    }

    HWND parent = nullptr;
};

// ---- buttons ---------------------------------------------------------------------------------------

// Six auto radio buttons in two WS_GROUP groups (ids 1-3 and 5-6), a push button (4) inside the
// first group; all start checked, then one is clicked.
struct RadioCase {
    int clicked;
    std::vector<LRESULT> expected;  // check state of ids 1, 2, 3, 5, 6 afterwards
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the same namespace as
// the type. Without it a failing case would be printed as raw bytes; the other case types below do
// the same.
void PrintTo(const RadioCase &c, std::ostream *os) { *os << "click " << c.clicked; }
class RadioGroup : public Controls, public ::testing::WithParamInterface<RadioCase> {};

// A group begins at a control with WS_GROUP and runs on to the next one that has it. Buttons 1 to
// 4 form the first group and 5 and 6 the second, and the push button in the middle must neither
// end the group nor be counted as a radio button.
TEST_P(RadioGroup, ClickUnchecksOnlyItsOwnGroup) {
    const DWORD radio = BS_AUTORADIOBUTTON;
    // Seven slots let a button's id serve as its index; slot 0 stays null and is not used.
    HWND b[7] = {};
    b[1] = make("button", radio | WS_GROUP, 1, "one");
    b[2] = make("button", radio, 2, "two");
    b[3] = make("button", radio, 3, "three");
    b[4] = make("button", BS_PUSHBUTTON, 4, "push");
    b[5] = make("button", radio | WS_GROUP, 5, "five");
    b[6] = make("button", radio, 6, "six");
    // Clicking could not produce several checked buttons in one group, but BM_SETCHECK touches
    // only the button it is sent to. Starting with all five checked makes each button that the
    // click clears stand out.
    for (int id : {1, 2, 3, 5, 6}) SendMessageA(b[id], BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(commands.empty()) << "BM_SETCHECK notifies nobody";
    for (int id : {1, 2, 3, 5, 6}) EXPECT_EQ(SendMessageA(b[id], BM_GETCHECK, 0, 0), BST_CHECKED);

    SendMessageA(b[GetParam().clicked], BM_CLICK, 0, 0);
    std::vector<LRESULT> states;
    for (int id : {1, 2, 3, 5, 6}) states.push_back(SendMessageA(b[id], BM_GETCHECK, 0, 0));
    EXPECT_EQ(states, GetParam().expected);
}

// The five values stand for ids 1, 2, 3, 5 and 6. Clicking 5 clears only 6, giving {1, 1, 1, 1,
// 0}; clicking 3 clears 1 and 2 but leaves both buttons beyond the second WS_GROUP checked, giving
// {0, 0, 1, 1, 1}.
INSTANTIATE_TEST_SUITE_P(Buttons, RadioGroup,
                         ::testing::Values(RadioCase{1, {1, 0, 0, 1, 1}},
                                           RadioCase{3, {0, 0, 1, 1, 1}},
                                           RadioCase{5, {1, 1, 1, 1, 0}},
                                           RadioCase{6, {1, 1, 1, 0, 1}}));

// BM_CLICK: the parent handles exactly one BN_CLICKED before the call returns, and already reads the
// new state; a group box never notifies.
struct ClickCase {
    const char *name;
    DWORD style;
    LRESULT initial;
    std::vector<LRESULT> statesAtNotify;  // one entry per expected BN_CLICKED
    LRESULT after;
};
void PrintTo(const ClickCase &c, std::ostream *os) { *os << c.name; }
class Click : public Controls, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(Click, NotifiesOnceBeforeReturningWithTheNewState) {
    const ClickCase &c = GetParam();
    HWND button = make("button", c.style, 7, "b");
    SendMessageA(button, BM_SETCHECK, WPARAM(c.initial), 0);
    // No pump() comes between this call and the checks, so a notification that was merely posted
    // instead of sent would be missing from the logs.
    SendMessageA(button, BM_CLICK, 0, 0);
    // Before BM_CLICK returns, the parent has had one BN_CLICKED (none from a group box).
    std::vector<testenv::ExpectedMessage> clicked;
    // The length of statesAtNotify doubles as the expected number of notifications. The group box
    // has an empty list, so its case demands that the parent saw no WM_COMMAND.
    for (size_t i = 0; i < c.statesAtNotify.size(); ++i)
        clicked.push_back({parent, WM_COMMAND, MAKEWPARAM(7, BN_CLICKED)});
    EXPECT_TRUE(testenv::matchesSequence(parentMessages, clicked));
    std::vector<LRESULT> seen;
    for (const Command &cmd : commands) {
        EXPECT_EQ(cmd.id, 7);
        EXPECT_EQ(cmd.code, BN_CLICKED);
        seen.push_back(cmd.checkAtNotify);
    }
    EXPECT_EQ(seen, c.statesAtNotify);
    EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), c.after);
}

// An automatic check box toggles before it notifies, so the parent reads 1 when starting from 0
// and 0 when starting from 1. A plain BS_CHECKBOX leaves the change to its parent and stays at 0.
// An automatic radio button that is already on still sends its click, although its state does not
// change.
INSTANTIATE_TEST_SUITE_P(Buttons, Click,
                         ::testing::Values(ClickCase{"push", BS_PUSHBUTTON, 0, {0}, 0},
                                           ClickCase{"defpush", BS_DEFPUSHBUTTON, 0, {0}, 0},
                                           ClickCase{"autocheckOn", BS_AUTOCHECKBOX, 0, {1}, 1},
                                           ClickCase{"autocheckOff", BS_AUTOCHECKBOX, 1, {0}, 0},
                                           ClickCase{"manualCheck", BS_CHECKBOX, 0, {0}, 0},
                                           ClickCase{"autoradio", BS_AUTORADIOBUTTON, 0, {1}, 1},
                                           ClickCase{
                                               "autoradioStaysOn", BS_AUTORADIOBUTTON, 1, {1}, 1},
                                           ClickCase{"groupbox", BS_GROUPBOX, 0, {}, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// A real double click: press, release, double-click press, release, through the loop.
struct DoubleClickCase {
    const char *name;
    DWORD style;
    std::vector<int> codes;
};
void PrintTo(const DoubleClickCase &c, std::ostream *os) { *os << c.name; }
class DoubleClick : public Controls, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClick, ReportsAsTheStyleSays) {
    HWND button = make("button", GetParam().style, 9, "b", {10, 10, 120, 24});
    doubleClick(widgetOf(button), {100, 12});  // far right of the label: the whole rectangle counts
    EXPECT_EQ(codesFrom(9), GetParam().codes);
}

// With BS_NOTIFY the second press is reported as BN_DOUBLECLICKED. A radio button sends nothing
// more on the last release, but a push button adds another BN_CLICKED there, hence three codes.
// Without BS_NOTIFY the second press is an ordinary one, so the gesture counts as two clicks.
INSTANTIATE_TEST_SUITE_P(
    Buttons, DoubleClick,
    ::testing::Values(DoubleClickCase{"radioNotify",
                                      BS_AUTORADIOBUTTON | BS_NOTIFY,
                                      {BN_CLICKED, BN_DOUBLECLICKED}},
                      DoubleClickCase{"radioPlain", BS_AUTORADIOBUTTON, {BN_CLICKED, BN_CLICKED}},
                      DoubleClickCase{"checkPlain", BS_AUTOCHECKBOX, {BN_CLICKED, BN_CLICKED}},
                      DoubleClickCase{"pushNotify",
                                      BS_PUSHBUTTON | BS_NOTIFY,
                                      {BN_CLICKED, BN_DOUBLECLICKED, BN_CLICKED}},
                      DoubleClickCase{"pushPlain", BS_PUSHBUTTON, {BN_CLICKED, BN_CLICKED}}),
    [](const auto &info) { return std::string(info.param.name); });

// An automatic check box reveals a double reaction in two ways: if both the press and the release
// of the key clicked it, there would be two codes and the box would end up unchecked again.
TEST_F(Controls, SpaceKeyClicksOnce) {
    HWND button = make("button", BS_AUTOCHECKBOX | WS_TABSTOP, 3, "c");
    SetFocus(button);
    sendKey(widgetOf(button), Qt::Key_Space, {}, " ");
    pump();
    EXPECT_EQ(codesFrom(3), std::vector<int>{BN_CLICKED});
    EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_CHECKED);
}

// A screen reader presses buttons outside any message dispatch; that is still one click.
TEST_F(Controls, AccessibilityPressClicksOnce) {
    HWND push = make("button", BS_PUSHBUTTON, 4, "p");
    HWND check = make("button", BS_AUTOCHECKBOX, 6, "c", {10, 40, 100, 20});
    for (HWND button : {push, check}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widgetOf(button));
        ASSERT_TRUE(iface && iface->actionInterface());
        // Calls the action on the widget's accessibility interface directly, so the click starts
        // in Qt code and not from a mouse or key event. The notification must still reach the
        // parent, and just once per button.
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    QTest::qWait(300);  // Qt may animate the press
    pump();
    EXPECT_EQ(codesFrom(4), std::vector<int>{BN_CLICKED});
    EXPECT_EQ(codesFrom(6), std::vector<int>{BN_CLICKED});
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(Controls, GroupBoxStaysBelowAndLetsClicksThrough) {
    // The push button covers x 20 to 80 and y 30 to 50, and the group box made after it covers
    // that whole area. Qt puts later siblings on top, so the group box has to be lowered for the
    // point (40, 40) to hit the button.
    HWND push = make("button", BS_PUSHBUTTON, 5, "p", {20, 30, 60, 20});
    HWND group = make("button", BS_GROUPBOX, -1, "group", {5, 5, 200, 100});
    QWidget *client = w32::lookup(parent)->client;
    EXPECT_EQ(client->childAt(40, 40), widgetOf(push));
    // With a focus policy of NoFocus, neither a click nor the Tab key can move the focus to the
    // frame.
    EXPECT_EQ(widgetOf(group)->focusPolicy(), Qt::NoFocus);
    click(widgetOf(push), {10, 10});
    EXPECT_EQ(codesFrom(5), std::vector<int>{BN_CLICKED});
    EXPECT_TRUE(codesFrom(-1).empty());
}

TEST_F(Controls, ImageListIsKeptAndReturned) {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 1, 0);
    ASSERT_NE(list, nullptr);
    HWND button = make("button", BS_PUSHBUTTON, 8, "shift to n bits", {10, 10, 120, 24});
    // The fields are the image list, the margins and the alignment, in that order. Reading them
    // back into a zeroed structure shows that the button kept the values it was given.
    BUTTON_IMAGELIST in{list, {0, 0, 0, 0}, BUTTON_IMAGELIST_ALIGN_RIGHT};
    EXPECT_EQ(SendMessageA(button, BCM_SETIMAGELIST, 0, LPARAM(&in)), TRUE);
    BUTTON_IMAGELIST out{};
    EXPECT_EQ(SendMessageA(button, BCM_GETIMAGELIST, 0, LPARAM(&out)), TRUE);
    EXPECT_EQ(out.himl, list);
    EXPECT_EQ(out.uAlign, UINT(BUTTON_IMAGELIST_ALIGN_RIGHT));
    // The test owns the image list and the button only holds its handle, so the button goes first;
    // in the other order it would be left for a moment with a handle to a destroyed list.
    DestroyWindow(button);
    ImageList_Destroy(list);
}

// ---- dialog codes ----------------------------------------------------------------------------------

struct DlgCodeCase {
    const char *name;
    const char *cls;
    DWORD style;
    LRESULT code;
};
void PrintTo(const DlgCodeCase &c, std::ostream *os) { *os << c.name; }
class DlgCode : public Controls, public ::testing::WithParamInterface<DlgCodeCase> {};

// With wParam and lParam both 0 this is the general question about the control's kind, not about
// one particular key. A dialog uses the answer to find its default button, to move among radio
// buttons and to decide whether the arrow keys belong to the control.
TEST_P(DlgCode, AnswersLikeWindows) {
    HWND control = make(GetParam().cls, GetParam().style, 1);
    EXPECT_EQ(SendMessageA(control, WM_GETDLGCODE, 0, 0), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    All, DlgCode,
    ::testing::Values(
        DlgCodeCase{"push", "button", BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        DlgCodeCase{"defpush", "button", BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        DlgCodeCase{"radio", "button", BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        DlgCodeCase{"check", "button", BS_AUTOCHECKBOX, DLGC_BUTTON},
        DlgCodeCase{"group", "button", BS_GROUPBOX, DLGC_STATIC},
        DlgCodeCase{"multiEdit", "edit", ES_MULTILINE,
                    DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
        DlgCodeCase{"lineEdit", "edit", ES_AUTOHSCROLL,
                    DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
        DlgCodeCase{"static", "static", SS_LEFT, DLGC_STATIC}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- edits -----------------------------------------------------------------------------------------

constexpr DWORD kPanelEdit = ES_MULTILINE | ES_UPPERCASE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP;
// The single-line counterpart of kPanelEdit, and it differs in two ways the tests rely on:
// WM_SETTEXT is reported to the parent, and with no case style typed letters stay as they are, so
// "9f" remains "9f" where the panel edit gives "9F".
constexpr DWORD kDialogEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

// SetText, ReplaceSel and PasteMessage are sent as window messages. Type, CtrlV, Backspace and
// Undo go through key events and the message loop.
enum class EditAction { SetText, ReplaceSel, Type, PasteMessage, CtrlV, Backspace, Undo };
struct ChangeCase {
    const char *name;
    DWORD style;
    EditAction action;
    int changes;  // EN_CHANGE notifications expected
    const char *after;
};
void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.name; }
class EnChange : public Controls, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(EnChange, OnlyTheUsersOwnEditsOfAMultiLineEditAreReported) {
    const ChangeCase &c = GetParam();
    HWND edit = make("edit", c.style, 1001, "", {10, 10, 200, 60}, WS_EX_CLIENTEDGE);
    SendMessageA(edit, WM_SETTEXT, 0, LPARAM("12"));
    // Puts the caret behind "12", so that inserted text is appended ("12x") and Backspace has the
    // "2" to remove.
    SendMessageA(edit, EM_SETSEL, 2, 2);
    QApplication::clipboard()->setText("ab");
    // A single-line edit reports the WM_SETTEXT used for preparation. Without emptying the logs
    // here, the lineSetText case would count two changes instead of one.
    commands.clear();
    parentMessages.clear();
    switch (c.action) {
    case EditAction::SetText: SendMessageA(edit, WM_SETTEXT, 0, LPARAM("34")); break;
    case EditAction::ReplaceSel: SendMessageA(edit, EM_REPLACESEL, TRUE, LPARAM("x")); break;
    case EditAction::Type: type(edit, "9f"); break;
    case EditAction::PasteMessage: SendMessageA(edit, WM_PASTE, 0, 0); break;
    case EditAction::CtrlV: key(edit, Qt::Key_V, Qt::ControlModifier); break;
    case EditAction::Backspace: key(edit, Qt::Key_Backspace); break;
    case EditAction::Undo:
        // A set text leaves nothing to undo, so a real edit has to come first. Its own reports are
        // dropped, which leaves only those of the undo, and the text returns from "127" to "12".
        type(edit, "7");
        commands.clear();
        parentMessages.clear();
        key(edit, Qt::Key_Z, Qt::ControlModifier);
        break;
    }
    EXPECT_EQ(int(std::count_if(
                  commands.begin(), commands.end(),
                  [](const Command &cmd) { return cmd.id == 1001 && cmd.code == EN_CHANGE; })),
              c.changes);
    // Each change is reported as EN_UPDATE, then EN_CHANGE.
    std::vector<testenv::ExpectedMessage> reports;
    // Two changes must appear as EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE. The count above would
    // not notice a swapped or missing EN_UPDATE.
    for (int i = 0; i < c.changes; ++i) {
        reports.push_back({parent, WM_COMMAND, MAKEWPARAM(1001, EN_UPDATE)});
        reports.push_back({parent, WM_COMMAND, MAKEWPARAM(1001, EN_CHANGE)});
    }
    EXPECT_TRUE(
        testenv::matchesSequence(parentMessages, reports, [](const testenv::SeenMessage &m) {
            // type() and key() set the focus first, which can bring other notifications from the
            // edit. The filter leaves those out, so that only the two change codes are matched.
            return HIWORD(m.wParam) == EN_UPDATE || HIWORD(m.wParam) == EN_CHANGE;
        }));
    EXPECT_EQ(text(edit), c.after);
}

// Typing reports each character, so "9f" makes two changes, while a paste of "ab" is a single
// change however long it is. The upper-case style works on typed and pasted text but not on text
// the program inserts, so EM_REPLACESEL leaves a small "x".
INSTANTIATE_TEST_SUITE_P(
    Edits, EnChange,
    ::testing::Values(ChangeCase{"multiSetText", kPanelEdit, EditAction::SetText, 0, "34"},
                      ChangeCase{"lineSetText", kDialogEdit, EditAction::SetText, 1, "34"},
                      ChangeCase{"multiReplaceSel", kPanelEdit, EditAction::ReplaceSel, 1, "12x"},
                      ChangeCase{"multiType", kPanelEdit, EditAction::Type, 2, "129F"},
                      ChangeCase{"lineType", kDialogEdit, EditAction::Type, 2, "129f"},
                      ChangeCase{"multiPasteMessage", kPanelEdit, EditAction::PasteMessage, 1,
                                 "12AB"},
                      ChangeCase{"multiCtrlV", kPanelEdit, EditAction::CtrlV, 1, "12AB"},
                      ChangeCase{"lineCtrlV", kDialogEdit, EditAction::CtrlV, 1, "12ab"},
                      ChangeCase{"multiBackspace", kPanelEdit, EditAction::Backspace, 1, "1"},
                      ChangeCase{"multiUndo", kPanelEdit, EditAction::Undo, 1, "12"}),
    [](const auto &info) { return std::string(info.param.name); });

struct TextCase {
    const char *name;
    DWORD style;
    std::string set;
    std::string read;
};
void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }
class TextRoundTrip : public Controls, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextRoundTrip, ReadsBackWithWindowsLineBreaksAndExactLength) {
    HWND edit = make("edit", GetParam().style, 1002, "", {10, 10, 200, 60});
    EXPECT_EQ(SendMessageA(edit, WM_SETTEXT, 0, LPARAM(GetParam().set.c_str())), TRUE);
    EXPECT_EQ(text(edit), GetParam().read);
    EXPECT_EQ(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0), LRESULT(GetParam().read.size()));
}

// A lone line feed is read back as CR LF, so the three bytes of "1\n2" become four and the
// reported length must be 4. In the ansi case the bytes 0xE9 and 0x80 must survive the way in and
// out unchanged. The long cases exceed the 32,767 characters at which a paste is cut, to show that
// a set text is not limited.
INSTANTIATE_TEST_SUITE_P(
    Edits, TextRoundTrip,
    ::testing::Values(
        TextCase{"crlf", kPanelEdit, "a\r\nb\r\n", "a\r\nb\r\n"},
        TextCase{"lf", kPanelEdit, "1\n2", "1\r\n2"},
        TextCase{"setTextNotUppercased", kPanelEdit, "ff", "ff"},
        TextCase{"ansi", kPanelEdit, "caf\xE9 \x80", "caf\xE9 \x80"},
        TextCase{"empty", kPanelEdit, "", ""}, TextCase{"line", kDialogEdit, "1,000", "1,000"},
        TextCase{"numberUnfiltered", kDialogEdit | ES_NUMBER, "x9", "x9"},
        TextCase{"long", kPanelEdit, std::string(100000, '7'), std::string(100000, '7')},
        TextCase{"longLine", kDialogEdit, std::string(40000, '5'), std::string(40000, '5')}),
    [](const auto &info) { return std::string(info.param.name); });

// A paste goes through the case style byte by byte; the letters' neighbours in ASCII ('@', '[', '`',
// '{') stay, and a code-page letter outside ASCII takes the Unicode rule.
struct PasteCaseCase {
    const char *name;
    DWORD style;
    QString clipboard;
    std::string after;
};
void PrintTo(const PasteCaseCase &c, std::ostream *os) { *os << c.name; }
class PasteCase : public Controls, public ::testing::WithParamInterface<PasteCaseCase> {};

TEST_P(PasteCase, FollowsTheCaseStyle) {
    HWND edit = make("edit", GetParam().style, 1001, "", {10, 10, 200, 60});
    QApplication::clipboard()->setText(GetParam().clipboard);
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(text(edit), GetParam().after);
}

// A slip of one at the edge of the letter range would show: '`' (0x60) less 0x20 is '@', and '{'
// (0x7B) less 0x20 is '['. Some literals are split because a hex escape takes in each hex digit
// that follows, so "\xE9a" would be read as one oversized character.
INSTANTIATE_TEST_SUITE_P(
    Edits, PasteCase,
    ::testing::Values(PasteCaseCase{"upperAscii", kPanelEdit, "@azAZ[`{09", "@AZAZ[`{09"},
                      PasteCaseCase{"lowerAscii", ES_MULTILINE | ES_LOWERCASE, "@azAZ[`{09",
                                    "@azaz[`{09"},
                      PasteCaseCase{"upperCodePage", kPanelEdit,
                                    QString::fromLatin1("f\xE9"
                                                        "a"),
                                    "F\xC9"
                                    "A"},
                      PasteCaseCase{"lowerCodePage", ES_MULTILINE | ES_LOWERCASE,
                                    QString::fromLatin1("F\xC9"
                                                        "A"),
                                    "f\xE9"
                                    "a"},
                      PasteCaseCase{"noCaseStyle", ES_MULTILINE, "aZ", "aZ"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Controls, GetTextTruncatesAndTerminates) {
    HWND edit = make("edit", kPanelEdit, 1003);
    SetWindowTextA(edit, "abcdef");
    // The size passed to WM_GETTEXT includes the terminating zero, so 4 bytes hold "abc" and the
    // answer is 3. Filling the buffer with 'x' means that the zero at its end must have been
    // written by the call.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(SendMessageA(edit, WM_GETTEXT, sizeof buffer, LPARAM(buffer)), 3);
    EXPECT_STREQ(buffer, "abc");
}

TEST_F(Controls, UppercaseAndNumberFilterTypingOnly) {
    HWND upper = make("edit", kPanelEdit, 1001, "", {10, 10, 200, 60});
    // 0xE9 is the small e with an acute accent and 0xC9 its capital, so the upper-case rule has to
    // reach beyond ASCII for typing as well as for pasting.
    type(upper, QString::fromLatin1("a1b\xE9"));
    EXPECT_EQ(text(upper), "A1B\xC9");
    QApplication::clipboard()->setText("cd");
    key(upper, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(upper), "A1B\xC9"
                           "CD");

    // ES_NUMBER drops the 'a' and the space as they are typed and leaves "123" with the caret
    // behind it, which is why the pasted "x" lands at the end.
    HWND digits = make("edit", kDialogEdit | ES_NUMBER, 1025, "", {10, 80, 100, 20});
    type(digits, "1a2 3");
    EXPECT_EQ(text(digits), "123");
    QApplication::clipboard()->setText("x");
    SendMessageA(digits, WM_PASTE, 0, 0);
    EXPECT_EQ(text(digits), "123x") << "pasting is not filtered";
}

TEST_F(Controls, SelectionCountsLineBreaksAsTwo) {
    HWND edit = make("edit", kPanelEdit, 1001);
    // Positions count bytes: a is 0, b is 1, CR is 2, LF is 3, c is 4 and d is 5. The whole text
    // therefore ends at 6, although it shows only four letters.
    SetWindowTextA(edit, "ab\r\ncd");
    SendMessageA(edit, EM_SETSEL, 0, -1);
    DWORD start = 99, end = 99;
    SendMessageA(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 6u);
    // Selects just the "c". Replacing it with "X\r\nY" leaves the first line break and the "d" in
    // place, which would fail if the control counted a break as one position.
    SendMessageA(edit, EM_SETSEL, 4, 5);
    // With both pointers null the answer is in the return value alone, start in the low word and
    // end in the high word. That form is good only for positions that fit in 16 bits.
    EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELONG(4, 5));
    SendMessageA(edit, EM_REPLACESEL, TRUE, LPARAM("X\r\nY"));
    EXPECT_EQ(text(edit), "ab\r\nX\r\nYd");
}

TEST_F(Controls, LimitAppliesToTypingNotToSetText) {
    HWND edit = make("edit", kDialogEdit, 1003);
    SendMessageA(edit, EM_LIMITTEXT, 3, 0);
    // The limit of 3 lets "123" in and drops the last two characters one by one. The same limit is
    // still in force when the program sets six characters below.
    type(edit, "12345");
    EXPECT_EQ(text(edit), "123");
    SetWindowTextA(edit, "123456");
    EXPECT_EQ(text(edit), "123456");
}

// Until EM_LIMITTEXT says otherwise a paste is cut at 32,767 characters, as on Windows; a limit of 0
// lifts it. Text set by the program is never cut.
TEST_F(Controls, DefaultLimitCutsAPasteUntilLifted) {
    const std::string digits(40000, '7');
    HWND edit = make("edit", kPanelEdit, 1001, "", {10, 10, 200, 60}, WS_EX_CLIENTEDGE);
    QApplication::clipboard()->setText(QString::fromStdString(digits));
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(GetWindowTextLengthA(edit), 32767);
    SendMessageA(edit, EM_LIMITTEXT, 0, 0);
    // The edit still holds the 32,767 characters of the first paste. Without emptying it the
    // second paste would be added to them, and the length would not be 40,000.
    SetWindowTextA(edit, "");
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(GetWindowTextLengthA(edit), 40000);
    SendMessageA(edit, EM_LIMITTEXT, 5, 0);
    SetWindowTextA(edit, digits.c_str());
    EXPECT_EQ(GetWindowTextLengthA(edit), 40000);
}

// Whether any pixel of the widget's picture has the colour the selection is drawn in.
bool showsColour(QWidget *widget, QColor colour) {
    // The widget is rendered afresh for each call, so the picture reflects its present state. The
    // comparison below is exact: it finds the selection because its background is filled with the
    // plain palette colour, and a blended shade would not count.
    QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

// Without ES_NOHIDESEL an edit shows its selection only while it has the focus; the selection
// itself stays.
TEST_F(Controls, SelectionIsHiddenWithoutTheFocus) {
    HWND edit = make("edit", kPanelEdit, 1001, "", {10, 10, 200, 60});
    HWND other = make("button", BS_PUSHBUTTON | WS_TABSTOP, 7, "x", {10, 80, 50, 20});
    SetWindowTextA(edit, "123456789");
    // Qt gives a widget real focus only while its window is active, so without waiting here the
    // edit might be drawn as unfocused from the start and the first check would fail.
    widgetOf(parent)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widgetOf(parent)));
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    pump();
    QWidget *widget = widgetOf(edit);
    // Taken from the active colour group, in which a focused edit draws its selection. The same
    // colour is searched for again after the focus has moved, so both checks look for the same
    // thing.
    QColor highlight = widget->palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_TRUE(showsColour(widget, highlight));
    SetFocus(other);
    pump();
    EXPECT_FALSE(showsColour(widget, highlight));
    EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELONG(0, 9));
}

// The different pictures a widget shows over `ms` milliseconds, looked at every 10 ms.
std::vector<QImage> picturesOver(QWidget *widget, int ms) {
    std::vector<QImage> seen;
    for (int waited = 0; waited < ms; waited += 10) {
        // qWait() runs the event loop while it waits, so the blink timer can fire between two
        // pictures. A plain sleep would show the same picture each time.
        QTest::qWait(10);
        QImage picture = widget->grab().toImage();
        // A picture is kept only the first time it appears. However often the caret blinks, the
        // result has one entry with it and one without, and a widget that does not change gives
        // exactly one.
        if (std::find(seen.begin(), seen.end(), picture) == seen.end()) seen.push_back(picture);
    }
    return seen;
}

// The caret blinks while the edit has the focus, at the desktop's rate; while another control has
// the focus the edit shows what it showed with the caret off.
TEST_F(Controls, CaretBlinksOnlyWithTheFocus) {
    // The saved value is read by the member initialiser, before the constructor body sets the new
    // one. The destructor puts it back even when an ASSERT leaves the test early, so later tests
    // keep the usual rate.
    struct FlashTime {
        int saved = QGuiApplication::styleHints()->cursorFlashTime();
        FlashTime() { QGuiApplication::styleHints()->setCursorFlashTime(100); }
        ~FlashTime() { QGuiApplication::styleHints()->setCursorFlashTime(saved); }
    } fast;
    HWND edit = make("edit", kPanelEdit, 1001, "123", {10, 10, 200, 60});
    HWND other = make("button", BS_PUSHBUTTON | WS_TABSTOP, 7, "x", {10, 80, 50, 20});
    widgetOf(parent)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widgetOf(parent)));
    SetFocus(edit);
    pump();
    // A flash time of 100 ms means about 50 ms on and 50 ms off. Looking every 10 ms for 400 ms
    // covers roughly four cycles with several looks in each half, so neither state should be
    // missed.
    std::vector<QImage> focused = picturesOver(widgetOf(edit), 400);
    ASSERT_EQ(focused.size(), 2u);  // the caret on, and off
    // The caret is drawn in the text's colour: the picture with fewer such pixels has it off.
    QColor ink = widgetOf(edit)->palette().color(QPalette::Active, QPalette::Text);
    auto inked = [&](const QImage &picture) {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) n += picture.pixelColor(x, y) == ink;
        return n;
    };
    // Refers into the vector and does not copy, so focused must outlive it. Both indexes are valid
    // because of the size assertion above.
    const QImage &caretOff = inked(focused[0]) < inked(focused[1]) ? focused[0] : focused[1];
    SetFocus(other);
    pump();
    std::vector<QImage> unfocused = picturesOver(widgetOf(edit), 400);
    // A caret that went on blinking would give two pictures here. One that stopped while visible
    // would give one, which is why the comparison with the caret-off picture is needed as well.
    ASSERT_EQ(unfocused.size(), 1u);
    EXPECT_TRUE(unfocused[0] == caretOff);
}

// Windows keeps one undo step: Undo takes the last edit back and Undo again redoes it; a set text
// leaves nothing to undo.
TEST_F(Controls, MultiLineUndoIsOneLevelAndUndoAgainRedoes) {
    HWND edit = make("edit", kPanelEdit, 1001, "", {10, 10, 200, 60});
    SetWindowTextA(edit, "12");
    SendMessageA(edit, EM_SETSEL, 2, 2);
    type(edit, "34");
    SendMessageA(edit, EM_SETSEL, 0, 1);
    SendMessageA(edit, EM_REPLACESEL, TRUE, LPARAM("x"));
    EXPECT_EQ(text(edit), "x234");
    // The steps are "12", then "1234" by typing, then "x234" by replacing the "1". The first undo
    // gives "1234"; with a deeper history the second would go on back through the typing, but here
    // it brings "x234" back. Ctrl+Z then toggles the same single step.
    SendMessageA(edit, WM_UNDO, 0, 0);
    EXPECT_EQ(text(edit), "1234");
    SendMessageA(edit, WM_UNDO, 0, 0);
    EXPECT_EQ(text(edit), "x234");
    key(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(edit), "1234");
    SetWindowTextA(edit, "5");
    SendMessageA(edit, WM_UNDO, 0, 0);
    EXPECT_EQ(text(edit), "5");
}

// A CR LF is one character for the caret: a selection never ends inside it, and Backspace and
// Delete take both bytes. Alt+letter and unknown Ctrl chords type nothing.
TEST_F(Controls, MultiLineKeysTreatCrLfAsOneAndSomeChordsTypeNothing) {
    HWND edit = make("edit", kPanelEdit, 1001, "", {10, 10, 200, 60});
    SetWindowTextA(edit, "ab\r\ncd");
    // Position 3 lies between the CR at 2 and the LF at 3, so the caret is moved back to 2, in
    // front of the pair.
    SendMessageA(edit, EM_SETSEL, 3, 3);
    EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELONG(2, 2));
    // Position 4 is just behind the LF. Backspace there must remove both bytes; taking only one
    // would leave a stray CR and not "abcd".
    SendMessageA(edit, EM_SETSEL, 4, 4);
    key(edit, Qt::Key_Backspace);
    EXPECT_EQ(text(edit), "abcd");
    SetWindowTextA(edit, "ab\r\ncd");
    SendMessageA(edit, EM_SETSEL, 2, 2);
    key(edit, Qt::Key_Delete);
    EXPECT_EQ(text(edit), "abcd");
    SetFocus(edit);
    // Both events carry text, as real ones can: "x" for Alt+X, and for Ctrl+Q the control
    // character 17, which is 0x51 less 0x40. An edit that inserted whatever text an event brings
    // would fail here.
    sendKey(widgetOf(edit), Qt::Key_X, Qt::AltModifier, "x");
    sendKey(widgetOf(edit), Qt::Key_Q, Qt::ControlModifier, QString(QChar(char16_t(17))));
    pump();
    EXPECT_EQ(text(edit), "abcd");
}

// A screen reader reads the multi-line edit as editable text: its name, its text, caret and
// selection, in the positions the program uses.
TEST_F(Controls, MultiLineEditIsAccessibleText) {
    HWND edit = make("edit", kPanelEdit, 1001, "", {10, 10, 200, 60});
    SetWindowTextA(edit, "ab\r\ncaf\xE9");
    widgetOf(edit)->setAccessibleName("first number");
    // Selects from the "b" to just behind the "c", across the line break. The start comes back as
    // 1, and the end as 5 is also the cursor position, so both interfaces count CR LF as two.
    SendMessageA(edit, EM_SETSEL, 1, 5);
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(widgetOf(edit));
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::EditableText);
    EXPECT_EQ(access->text(QAccessible::Name), "first number");
    EXPECT_EQ(access->text(QAccessible::Value), QString::fromUtf8("ab\r\ncaf\u00e9"));
    EXPECT_TRUE(access->state().multiLine);
    EXPECT_TRUE(access->state().editable);
    QAccessibleTextInterface *textAccess = access->textInterface();
    ASSERT_NE(textAccess, nullptr);
    // Two letters, CR, LF and the four characters of the last word make 8. The end of a range is
    // exclusive, so text(4, 8) below gives the last word whole.
    EXPECT_EQ(textAccess->characterCount(), 8);
    EXPECT_EQ(textAccess->cursorPosition(), 5);
    int start = -1, end = -1;
    textAccess->selection(0, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 5);
    EXPECT_EQ(textAccess->text(4, 8), QString::fromUtf8("caf\u00e9"));
    // Moving the cursor through the accessibility interface also drops the selection, and the
    // program sees both through EM_GETSEL: start and end are now 2.
    textAccess->setCursorPosition(2);
    EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELONG(2, 2));
    ASSERT_NE(access->editableTextInterface(), nullptr);
    access->editableTextInterface()->insertText(0, "9");
    EXPECT_EQ(text(edit), "9ab\r\ncaf\xE9");
}

// With ES_NOHIDESEL the selection stays drawn while another control has the focus.
TEST_F(Controls, NoHideSelKeepsTheSelectionShownWithoutTheFocus) {
    HWND edit = make("edit", kPanelEdit | ES_NOHIDESEL, 1001, "12345678", {10, 10, 200, 60});
    HWND other = make("button", BS_PUSHBUTTON | WS_TABSTOP, 7, "x", {10, 80, 50, 20});
    widgetOf(parent)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widgetOf(parent)));
    // The edit is not given the focus at any point in this test, so the selection has to be drawn
    // from the style alone and not as a remainder of an earlier focused state.
    SendMessageA(edit, EM_SETSEL, 0, 4);
    SetFocus(other);
    pump();
    QWidget *widget = widgetOf(edit);
    EXPECT_TRUE(
        showsColour(widget, widget->palette().color(QPalette::Active, QPalette::Highlight)));
}

// ---- statics -----------------------------------------------------------------------------------------

TEST_F(Controls, IconStaticLoadsItsIconAndTakesItsSize) {
    // "#107" names the icon resource by its number. The 5 by 5 size asked for does not last: the
    // control grows to the system's icon size, which the checks below read from GetSystemMetrics.
    HWND icon = make("static", SS_ICON, -1, "#107", {30, 40, 5, 5});
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(SendMessageA(icon, STM_GETICON, 0, 0), 0);
    RECT r{};
    GetWindowRect(icon, &r);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYICON));
    // The name follows the resource loader's rule: "#" and digits only.
    HWND bad = make("static", SS_ICON, -1, "#107x", {30, 40, 5, 5});
    // A name that cannot be resolved does not make the creation fail; the window exists and only
    // has no icon.
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(SendMessageA(bad, STM_GETICON, 0, 0), 0);
}

TEST_F(Controls, StaticTextRoundTrips) {
    // The text comes back with both ampersands, so how the label is drawn has no influence on what
    // WM_GETTEXT gives.
    HWND label = make("static", SS_LEFT | SS_NOPREFIX, -1, "Range && bits:");
    EXPECT_EQ(text(label), "Range && bits:");
    SetWindowTextA(label, "x");
    EXPECT_EQ(text(label), "x");
}

// ---- up-down ---------------------------------------------------------------------------------------

class UpDown : public Controls {
protected:
    // The edit must exist before it can be attached, and the range follows once the pair is
    // joined. Giving the up-down a position and size far from the edit's lets the alignment test
    // tell which values came from the buddy. Tests set a starting position themselves.
    void makePair(DWORD upDownStyle) {
        buddy = make("edit", kDialogEdit, 1025, "", {50, 10, 80, 20});
        updown = make(UPDOWN_CLASSA, upDownStyle, 1020, "", {200, 0, 16, 30});
        SendMessageA(updown, UDM_SETBUDDY, WPARAM(buddy), 0);
        SendMessageA(updown, UDM_SETRANGE32, 16, 65535);
    }
    // The error flag is written through the pointer in lParam, and the position is the return
    // value. With UDS_SETBUDDYINT this is more than a plain read, because the buddy's text is
    // evaluated again.
    LRESULT pos(BOOL *error = nullptr) {
        return SendMessageA(updown, UDM_GETPOS32, 0, LPARAM(error));
    }
    HWND buddy = nullptr;
    HWND updown = nullptr;
};

struct SetPosCase {
    DWORD style;
    int set;
    int stored;
    const char *shown;
};
void PrintTo(const SetPosCase &c, std::ostream *os) {
    *os << "set " << c.set << " style " << c.style;
}
class UpDownSetPos : public UpDown, public ::testing::WithParamInterface<SetPosCase> {};

TEST_P(UpDownSetPos, ClampsAndWritesTheBuddy) {
    makePair(UDS_SETBUDDYINT | GetParam().style);
    // Gives the next call a known old position to return. It also writes the buddy, which sends
    // notifications, so the log is emptied before the step under test.
    SendMessageA(updown, UDM_SETPOS32, 0, 100);
    parentMessages.clear();
    EXPECT_EQ(SendMessageA(updown, UDM_SETPOS32, 0, GetParam().set), 100)
        << "returns the old position";
    // The buddy's new text comes with WM_SETTEXT, which a single-line edit reports to the parent.
    EXPECT_TRUE(testenv::matchesSequence(parentMessages,
                                         {{parent, WM_COMMAND, MAKEWPARAM(1025, EN_UPDATE)},
                                          {parent, WM_COMMAND, MAKEWPARAM(1025, EN_CHANGE)}}));
    EXPECT_EQ(text(buddy), GetParam().shown);
    // Starts as TRUE so that the FALSE checked below must have been written by the control.
    BOOL error = TRUE;
    EXPECT_EQ(pos(&error), GetParam().stored);
    EXPECT_FALSE(error);
}

// Values outside 16 to 65535 are moved to the nearer end: 70000 is stored as 65535, and 3 and -5
// as 16. The buddy shows the stored value and not the one asked for, with a thousands separator
// unless UDS_NOTHOUSANDS is set.
INSTANTIATE_TEST_SUITE_P(UpDown, UpDownSetPos,
                         ::testing::Values(SetPosCase{0, 256, 256, "256"},
                                           SetPosCase{0, 1000, 1000, "1,000"},
                                           SetPosCase{0, 65535, 65535, "65,535"},
                                           SetPosCase{UDS_NOTHOUSANDS, 65535, 65535, "65535"},
                                           SetPosCase{0, 70000, 65535, "65,535"},
                                           SetPosCase{0, 3, 16, "16"},
                                           SetPosCase{0, -5, 16, "16"}));

struct ReadCase {
    const char *text;
    BOOL error;
    int result;  // the last valid position (300) on error
};
void PrintTo(const ReadCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }
class UpDownRead : public UpDown, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(UpDownRead, RereadsTheBuddyText) {
    makePair(UDS_SETBUDDYINT);
    // Makes 300 the last valid position, the value each unreadable text must fall back to. The
    // text is then changed directly, without telling the up-down, so the right answer can only
    // come from reading the buddy again.
    SendMessageA(updown, UDM_SETPOS32, 0, 300);
    SetWindowTextA(buddy, GetParam().text);
    // 77 is neither TRUE nor FALSE, so a flag the control left alone would fail in both kinds of
    // case.
    BOOL error = 77;
    EXPECT_EQ(pos(&error), GetParam().result);
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(pos(), GetParam().result) << "a null error pointer is allowed";
}

// Blanks around the number and a thousands separator are accepted, trailing letters are not.
// Unlike UDM_SETPOS32, reading does not clamp: "15" and "70000" are numbers outside the range and
// count as errors. The last text is too big for 32 bits and must not wrap round into a valid
// value.
INSTANTIATE_TEST_SUITE_P(UpDown, UpDownRead,
                         ::testing::Values(ReadCase{"1,234", FALSE, 1234},
                                           ReadCase{" 77 ", FALSE, 77},
                                           ReadCase{"65535", FALSE, 65535},
                                           ReadCase{"16", FALSE, 16}, ReadCase{"abc", TRUE, 300},
                                           ReadCase{"", TRUE, 300}, ReadCase{"12a", TRUE, 300},
                                           ReadCase{"70000", TRUE, 300}, ReadCase{"15", TRUE, 300},
                                           ReadCase{"99999999999999", TRUE, 300}));

TEST_F(UpDown, SetRangeKeepsThePosition) {
    makePair(UDS_SETBUDDYINT);
    SendMessageA(updown, UDM_SETPOS32, 0, 500);
    // The new range no longer contains 500, yet neither the position nor the buddy's text moves.
    // The last check proves this for the stored value, since setting 50 returns 500 as the old
    // position.
    SendMessageA(updown, UDM_SETRANGE32, 1, 100);
    int lo = 0, hi = 0;
    SendMessageA(updown, UDM_GETRANGE32, WPARAM(&lo), LPARAM(&hi));
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 100);
    EXPECT_EQ(text(buddy), "500");
    EXPECT_EQ(SendMessageA(updown, UDM_SETPOS32, 0, 50), 500);
}

TEST_F(UpDown, AlignRightTakesTheBuddysEdgeOnce) {
    makePair(UDS_ALIGNRIGHT);
    RECT b{}, u{}, parentRect{};
    GetWindowRect(parent, &parentRect);
    GetWindowRect(buddy, &b);
    GetWindowRect(updown, &u);
    // GetWindowRect gives screen coordinates, so the parent's origin is taken off to compare with
    // the positions used at creation.
    POINT origin{parentRect.left, parentRect.top};
    EXPECT_EQ(QRect(b.left - origin.x, b.top - origin.y, b.right - b.left, b.bottom - b.top),
              QRect(50, 10, 64, 20));
    // The buddy was 80 wide and gives up 16 at its right edge, which leaves 64. The up-down moves
    // to 50 + 64 = 114 and takes the buddy's top and height, dropping the 200, 0 and 30 it was
    // created with.
    EXPECT_EQ(QRect(u.left - origin.x, u.top - origin.y, u.right - u.left, u.bottom - u.top),
              QRect(114, 10, 16, 20));
    // Returns the previous buddy, which is the same window. If the space were taken again the edit
    // would shrink to 48.
    EXPECT_EQ(SendMessageA(updown, UDM_SETBUDDY, WPARAM(buddy), 0), LRESULT(buddy));
    RECT again{};
    GetWindowRect(buddy, &again);
    EXPECT_EQ(again.right - again.left, 64) << "attaching the same buddy again changes nothing";
    EXPECT_EQ(SendMessageA(updown, UDM_GETBUDDY, 0, 0), LRESULT(buddy));
}

TEST_F(UpDown, AutoBuddyIsTheWindowCreatedJustBefore) {
    // Made first, so that there is another sibling to choose from. An up-down that took the first
    // child instead of the latest would attach itself to this label.
    make("static", SS_LEFT, -1, "Range bits:", {5, 10, 40, 20});
    HWND edit = make("edit", kDialogEdit | ES_NUMBER, 1025, "", {50, 10, 80, 20});
    HWND ud = make(UPDOWN_CLASSA, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS,
                   1020, "", {120, 10, 16, 20});
    EXPECT_EQ(SendMessageA(ud, UDM_GETBUDDY, 0, 0), LRESULT(edit));
    RECT b{};
    GetWindowRect(edit, &b);
    EXPECT_EQ(b.right - b.left, 64);
}

TEST_F(UpDown, ArrowsStepOnceAndStopAtTheEnds) {
    makePair(UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS);
    // Two steps below the upper end: the first click gives 65534, the second 65535, and the
    // remaining two must change nothing.
    SendMessageA(updown, UDM_SETPOS32, 0, 65533);
    QWidget *arrows = widgetOf(updown);
    // The upper half of the control is the up arrow and the lower half the down arrow; both points
    // lie a few pixels inside their edge, in the middle of the width.
    const QPoint up(arrows->width() / 2, 2), down(arrows->width() / 2, arrows->height() - 3);
    click(arrows, up);
    EXPECT_EQ(text(buddy), "65534");
    for (int i = 0; i < 3; ++i) click(arrows, up);
    EXPECT_EQ(pos(), 65535);
    DWORD start = 9, end = 9;
    SendMessageA(buddy, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u) << "the buddy's text is selected after a click";

    // The up-down still stands at 65535 from the clicks above. Stepping down to 19 shows that the
    // buddy's text counts and not the position stored earlier.
    SetWindowTextA(buddy, "20");
    click(arrows, down);
    EXPECT_EQ(text(buddy), "19") << "a step starts from the buddy's text";
    // With UDS_ARROWKEYS the keys work while the focus is in the buddy. From 19 the four presses
    // give 18, 17, 16 and again 16, the lower end of the range.
    key(buddy, Qt::Key_Down);
    key(buddy, Qt::Key_Down);
    key(buddy, Qt::Key_Down);
    key(buddy, Qt::Key_Down);
    EXPECT_EQ(text(buddy), "16");
    key(buddy, Qt::Key_Up);
    EXPECT_EQ(pos(), 17);
}

TEST_F(UpDown, AHeldArrowRepeatsWhileThePointerIsOnIt) {
    makePair(UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS);
    SendMessageA(updown, UDM_SETPOS32, 0, 100);
    QWidget *arrows = widgetOf(updown);
    const QPoint up(arrows->width() / 2, 2), away(-30, -30);
    // Only the press is sent; the release follows at the end of the test. In between the button
    // counts as held, which click() could not show.
    testenv::sendMouse(arrows, QEvent::MouseButtonPress, up);
    pump();
    EXPECT_EQ(pos(), 101) << "the press steps at once";
    testenv::pumpFor(1000);
    int held = pos();
    // The bounds are wide because the timing depends on the machine: after the immediate step to
    // 101, one second must bring at least two repeats and at most eight.
    EXPECT_GE(held, 103) << "held for a second, the step repeats";
    EXPECT_LE(held, 101 + 8) << "one at a time, after a delay, then no faster than every 100 ms";

    // The point lies outside the control while the button is still down. The 400 ms wait that
    // follows is long enough for several repeats, so an unchanged position means that they have
    // stopped.
    testenv::sendMouse(arrows, QEvent::MouseMove, away);
    testenv::pumpFor(400);
    EXPECT_EQ(pos(), held) << "off the arrow, the repeat pauses";
    testenv::sendMouse(arrows, QEvent::MouseMove, up);
    testenv::pumpFor(400);
    int resumed = pos();
    EXPECT_GT(resumed, held) << "back on it, it goes on";

    // The pointer is still on the arrow here, so it is the release alone that must end the
    // repeating.
    testenv::sendMouse(arrows, QEvent::MouseButtonRelease, up);
    testenv::pumpFor(400);
    EXPECT_EQ(pos(), resumed) << "released, it stops";
}

}  // namespace
