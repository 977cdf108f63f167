// Lifetimes and input order in the layer: windows destroyed by their own handlers or notifications,
// windows owned in chains, stale handles, and real input through the program's own loop.
#include "input.h"
#include "layer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <gtest/gtest.h>
#include "layer_env.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Drives windows through creation, input and destruction, and checks that a window hears of its
// end once and that handles kept after it fail. Test windows share one class whose procedure
// offers its messages to onMessage, so a test installs a lambda there to act in the middle of the
// layer's own work. Input is queued and has its effect only when a loop runs: pump(), or a loop
// written out in the test. The LayerPaths fixture compares the number of live windows before and
// after a test, which exposes windows left behind.
[[maybe_unused]] ::testing::Environment *const layerEnvironment =
    ::testing::AddGlobalTestEnvironment(new testenv::LayerEnvironment);

constexpr UINT kSentinel = WM_USER + 91;

// What a window of the test class does with a message before the default processing; set per test.
std::function<bool(HWND, UINT, WPARAM, LPARAM)> onMessage;

// A handler that returns true ends the processing with result 0; false, or no handler, leads to
// DefWindowProcA. The handlers in these tests return false, so that they watch or interfere
// without replacing the default processing.
LRESULT CALLBACK testProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (onMessage) {
        auto handler = onMessage;  // a handler may replace itself
        if (handler(hwnd, msg, wParam, lParam)) return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A window class can be registered only once per process, so the flag outlives the single test. If
// registration fails the flag stays false and the next test tries again.
void registerTestClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = testProc;
    wc.lpszClassName = "LayerPathsWindow";
    registered = RegisterClassExA(&wc) != 0;
    ASSERT_TRUE(registered);
}

// A dialog procedure that ends its dialog on OK and Cancel.
INT_PTR CALLBACK endingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // The button id becomes the result of the DialogBoxParamA call that opened the dialog.
        EndDialog(dlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

class LayerPaths : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestClass();
        onMessage = nullptr;
        // Counted afresh for each test and not taken as zero, because LayerShutdown leaves two
        // windows open for the rest of the run.
        windowsBefore = w32::liveWindowCount();
    }
    void TearDown() override {
        // First, because the handler captures locals of a test body that has already returned, and
        // destroying the leftovers sends more messages.
        onMessage = nullptr;
        // A handle may be gone already, through the test itself or with its owner earlier in this
        // loop.
        for (HWND h : made)
            if (IsWindow(h)) DestroyWindow(h);
        // Carries out widget deletions that Qt has only queued, so that none are left to run in
        // the next test.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(w32::liveWindowCount(), windowsBefore);
    }

    // A failed creation is only noted, as a fatal assertion cannot be used in a function that
    // returns a value. The handle goes into `made`, from which TearDown destroys whatever a test
    // leaves.
    HWND top(HWND owner = nullptr, DWORD style = WS_POPUP | WS_VISIBLE) {
        HWND h = CreateWindowExA(0, "LayerPathsWindow", "top", style, 0, 0, 300, 200, owner,
                                 nullptr, nullptr, nullptr);
        EXPECT_NE(h, nullptr);
        made.push_back(h);
        return h;
    }
    // Not added to `made`: a child goes with its parent. The id travels in the menu parameter, as
    // CreateWindowExA has it for child windows, and comes back in the low word of WM_COMMAND.
    HWND child(HWND parent, const char *cls = "LayerPathsWindow", DWORD style = 0, int id = 0,
               const char *text = "") {
        HWND h = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, 100, 24,
                                 parent, reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
        EXPECT_NE(h, nullptr);
        return h;
    }

    void pump() { testenv::pumpQueued(); }

    static void sendMouse(QWidget *target, QEvent::Type type, QPoint at) {
        testenv::sendMouse(target, type, at);
    }

    int windowsBefore = 0;
    std::vector<HWND> made;
};

// ---- destruction from inside ----------------------------------------------------------------------------

TEST_F(LayerPaths, DestroyingAnOwnerDestroysAChainOfOwnedWindows) {
    HWND main = top();
    HWND owned = top(main);
    HWND ownedByOwned = top(owned);
    std::vector<HWND> destroyed;
    onMessage = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_DESTROY) destroyed.push_back(hwnd);
        return false;
    };
    EXPECT_TRUE(DestroyWindow(main));
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(owned));
    EXPECT_FALSE(IsWindow(ownedByOwned));
    // Owned windows go before their owner, the innermost first; each once.
    EXPECT_EQ(destroyed, (std::vector<HWND>{ownedByOwned, owned, main}));
}

// Left open on purpose: the end of the layer (the environment's teardown, after every test)
// destroys the windows left, and destroying the owner takes the owned one with it.
TEST(LayerShutdown, OwnedWindowsLeftOpenAreDestroyedOnce) {
    // A plain TEST and not LayerPaths, whose TearDown would fail on windows left open. The class
    // therefore has to be registered here.
    registerTestClass();
    HWND owner = CreateWindowExA(0, "LayerPathsWindow", "owner", WS_POPUP, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(CreateWindowExA(0, "LayerPathsWindow", "owned", WS_POPUP, 0, 0, 50, 50, owner,
                              nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(LayerPaths, ChildDestroyedByASiblingsWmDestroy) {
    HWND parent = top();
    HWND first = child(parent);
    HWND second = child(parent);
    int destroys = 0;
    onMessage = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_DESTROY) {
            ++destroys;
            // Runs while the layer is still taking down the parent, so the second child vanishes
            // from under that walk.
            if (hwnd == first) DestroyWindow(second);
        }
        return false;
    };
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_FALSE(IsWindow(second));
    // Parent, first and second: a fourth would mean that the second child was destroyed both by
    // its sibling and by the parent.
    EXPECT_EQ(destroys, 3);
}

TEST_F(LayerPaths, ChildWhoseWmDestroyDestroysItsParent) {
    HWND parent = top();
    HWND inner = child(parent);
    HWND grandchild = child(inner);
    std::vector<HWND> destroyed, finished;
    onMessage = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_DESTROY) {
            destroyed.push_back(hwnd);
            // Starts the parent's destruction from inside that of its child. The parent's teardown
            // meets `inner` again, which is already on its way out and must not be notified twice;
            // then the outer call carries on with a window whose parent is gone.
            if (hwnd == inner) DestroyWindow(parent);
        }
        if (msg == WM_NCDESTROY) finished.push_back(hwnd);
        return false;
    };
    EXPECT_TRUE(DestroyWindow(inner));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(inner));
    EXPECT_FALSE(IsWindow(grandchild));
    // Each window hears of its end once.
    std::sort(destroyed.begin(), destroyed.end());
    // The order between the three is left open, so both lists are sorted; a window notified twice
    // would make its list longer than `all`.
    std::sort(finished.begin(), finished.end());
    std::vector<HWND> all{parent, inner, grandchild};
    std::sort(all.begin(), all.end());
    EXPECT_EQ(destroyed, all);
    EXPECT_EQ(finished, all);
}

TEST_F(LayerPaths, EditWhoseParentGoesOnEnUpdate) {
    HWND parent = top();
    HWND edit = child(parent, "edit", ES_AUTOHSCROLL, 7);
    onMessage = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
        // Here hwnd is the edit's parent, which receives the notification, so the edit dies inside
        // its own SetWindowTextA.
        if (msg == WM_COMMAND && HIWORD(wParam) == EN_UPDATE) DestroyWindow(hwnd);
        return false;
    };
    // The call still reports success, although the control it worked on no longer exists when it
    // returns.
    EXPECT_TRUE(SetWindowTextA(edit, "12"));
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_FALSE(IsWindow(parent));
}

// The program's window goes in the click's own BN_CLICKED, and the handler then waits in a loop of
// its own (as a message box does) while the button's mouse handler is still running.
TEST_F(LayerPaths, ButtonWhoseClickDestroysItsWindowThenWaits) {
    HWND parent = top();
    HWND button = child(parent, "button", BS_PUSHBUTTON, 5, "Go");
    int clicks = 0;
    onMessage = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
        if (msg == WM_COMMAND && LOWORD(wParam) == 5 && HIWORD(wParam) == BN_CLICKED) {
            ++clicks;
            DestroyWindow(hwnd);
            // The nested loop gives pending work for the destroyed window a chance to run before
            // the click has unwound.
            pump();
        }
        return false;
    };
    // Fetched while the button lives, and used only before the loop runs: both mouse events are
    // just queued here, and pump() turns them into the click.
    QWidget *widget = w32::lookup(button)->widget;
    sendMouse(widget, QEvent::MouseButtonPress, QPoint(5, 5));
    sendMouse(widget, QEvent::MouseButtonRelease, QPoint(5, 5));
    pump();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(IsWindow(parent));
}

// ---- stale handles ------------------------------------------------------------------------------------

// Every call that takes a window fails on a destroyed one, and the control messages that take a
// font, an icon or an image list answer a freed one without crashing.
TEST_F(LayerPaths, StaleHandlesFailEverywhere) {
    HWND gone = top();
    HWND goneChild = child(gone, "edit", 0, 3);
    DestroyWindow(gone);
    for (HWND h : {gone, goneChild}) {
        RECT rc{};
        // Not empty, so that the empty string checked further down must have been written by one
        // of the failed text calls.
        char buffer[8] = "x";
        MSG msg{h, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
        EXPECT_FALSE(IsWindow(h));
        EXPECT_FALSE(IsWindowVisible(h));
        EXPECT_FALSE(IsWindowEnabled(h));
        EXPECT_FALSE(EnableWindow(h, FALSE));
        EXPECT_EQ(GetParent(h), nullptr);
        EXPECT_EQ(SetFocus(h), nullptr);
        EXPECT_EQ(GetDlgCtrlID(h), 0);
        EXPECT_EQ(SendMessageA(h, WM_SETTEXT, 0, LPARAM("a")), 0);
        EXPECT_FALSE(PostMessageA(h, WM_USER, 0, 0));
        EXPECT_EQ(DispatchMessageA(&msg), 0);
        EXPECT_FALSE(IsDialogMessageA(h, &msg));
        EXPECT_FALSE(SetWindowPos(h, nullptr, 0, 0, 1, 1, 0));
        EXPECT_FALSE(GetWindowRect(h, &rc));
        EXPECT_FALSE(GetClientRect(h, &rc));
        EXPECT_FALSE(ShowWindow(h, SW_SHOW));
        EXPECT_FALSE(UpdateWindow(h));
        EXPECT_EQ(GetWindowTextA(h, buffer, sizeof buffer), 0);
        EXPECT_EQ(GetWindowTextLengthA(h), 0);
        EXPECT_FALSE(SetWindowTextA(h, "a"));
        EXPECT_FALSE(DestroyWindow(h));
        // Reads the error of the DestroyWindow just above, so no other call may come between.
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
        EXPECT_FALSE(EndDialog(h, 1));
        // Id 3 is that of the destroyed edit, the one a lookup through a stale parent might still
        // find.
        EXPECT_EQ(GetDlgItem(h, 3), nullptr);
        EXPECT_EQ(GetDlgItemTextA(h, 3, buffer, sizeof buffer), 0u);
        EXPECT_STREQ(buffer, "");
        EXPECT_FALSE(SetDlgItemTextA(h, 3, "a"));
        EXPECT_EQ(SendDlgItemMessageA(h, 3, WM_GETTEXTLENGTH, 0, 0), 0);
        EXPECT_EQ(IsDlgButtonChecked(h, 3), 0u);
        EXPECT_EQ(GetNextDlgTabItem(h, nullptr, FALSE), nullptr);
        EXPECT_EQ(GetNextDlgGroupItem(h, nullptr, FALSE), nullptr);
        EXPECT_FALSE(MapDialogRect(h, &rc));
        EXPECT_EQ(MessageBoxA(h, "t", "c", MB_OK), 0);
        // 0 is the answer to an owner that is no window; DialogBoxParamA reports other failures as
        // -1.
        EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(503), h, endingProc, 0), 0);
        EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(503), h, endingProc, 0), nullptr);
        EXPECT_EQ(
            CreateWindowExA(0, "edit", "", WS_CHILD, 0, 0, 1, 1, h, nullptr, nullptr, nullptr),
            nullptr);
        // Win32 answers a bad window handle with -1, not 0, which is why the message loops here
        // test for > 0 and not for nonzero.
        EXPECT_EQ(GetMessageA(&msg, h, 0, 0), -1);
    }

    // Freed objects handed to live controls.
    HWND parent = top();
    HWND button = child(parent, "button", BS_PUSHBUTTON, 4);
    HWND icon = child(parent, "static", SS_ICON, 5);
    HWND edit = child(parent, "edit", 0, 6);
    LOGFONTA lf{};
    lf.lfHeight = -12;
    HFONT font = CreateFontIndirectA(&lf);
    DeleteObject(font);
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    ImageList_Destroy(list);
    HICON freed = static_cast<HICON>(
        LoadImageA(w32::programInstance(), MAKEINTRESOURCEA(107), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(freed, nullptr);
    DestroyIcon(freed);
    EXPECT_FALSE(DestroyIcon(freed));
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, freed), -1);
    // Results are not checked here: a control may keep or refuse the freed handle, provided the
    // painting below copes with either.
    for (HWND h : {button, icon, edit}) SendMessageA(h, WM_SETFONT, WPARAM(font), TRUE);
    BUTTON_IMAGELIST info{};
    info.himl = list;
    SendMessageA(button, BCM_SETIMAGELIST, 0, LPARAM(&info));
    SendMessageA(icon, STM_SETICON, WPARAM(freed), 0);
    QWidget *frame = w32::lookup(parent)->widget;
    frame->grab();  // paints every control with what it was given
    EXPECT_TRUE(IsWindow(button));
}

// ---- real input through the loop ---------------------------------------------------------------------

std::string textOf(HWND hwnd) {
    char buffer[256] = {};
    GetWindowTextA(hwnd, buffer, sizeof buffer);
    return buffer;
}

// A right click on the middle of `edit`; `use` gets the menu that opens (and may trigger one of its
// items), and the menu is closed after. The menu may run a loop of its own (the single-line edit's
// does), so it is answered from a timer. False when no menu opened.
bool withContextMenu(HWND edit, const std::function<void(QMenu *)> &use) {
    QWidget *widget = w32::lookup(edit)->widget;
    QWidget *frame = widget->window();
    bool opened = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) return;
        opened = true;
        // Stopped before `use`, which may run a loop and let the timer fire again. A stopped timer
        // is also the sign for the wait below that the menu was found.
        timer.stop();
        use(menu);
        menu->close();
    });
    timer.start(10);
    // The click goes to the top-level window, with the edit's centre mapped into its coordinates,
    // so it takes the way of real input and finds the control by position.
    QTest::mouseClick(frame->windowHandle(), Qt::RightButton, {},
                      widget->mapTo(frame, widget->rect().center()));
    // At most 100 turns of about 10 ms or more, so roughly a second; then the click counts as
    // having opened nothing.
    for (int i = 0; i < 100 && timer.isActive(); ++i) {
        testenv::pumpQueued();
        QTest::qWait(10);
    }
    testenv::pumpQueued();
    return opened;
}

QAction *menuItem(QMenu *menu, const char *text) {
    // Labels are compared whole, with the ampersand of the access key: "&Undo" matches and "Undo"
    // does not.
    for (QAction *action : menu->actions())
        if (action->text() == QLatin1String(text)) return action;
    return nullptr;
}

// The right button on an edit opens its own menu once the loop has handled the click; its Paste
// goes through the control's rules (ES_UPPERCASE) as Ctrl+V does.
class ContextMenuPaste : public LayerPaths, public ::testing::WithParamInterface<DWORD> {};

TEST_P(ContextMenuPaste, PastesUpperCase) {
    HWND parent = top();
    HWND edit =
        CreateWindowExA(WS_EX_CLIENTEDGE, "edit", "", WS_CHILD | WS_VISIBLE | GetParam(), 10, 10,
                        200, 60, parent, reinterpret_cast<HMENU>(intptr_t(9)), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w32::lookup(parent)->widget));
    QApplication::clipboard()->setText("ab1");
    SetFocus(edit);
    int changes = 0;
    onMessage = [&](HWND, UINT msg, WPARAM wParam, LPARAM) {
        if (msg == WM_COMMAND && LOWORD(wParam) == 9 && HIWORD(wParam) == EN_CHANGE) ++changes;
        return false;
    };
    bool pasted = false;
    bool opened = withContextMenu(edit, [&](QMenu *menu) {
        // Matched by the beginning of the label, so that text behind it, such as a shortcut, does
        // no harm. A disabled item is passed over and leaves `pasted` false.
        for (QAction *action : menu->actions())
            if (action->text().startsWith(QLatin1String("&Paste")) && action->isEnabled()) {
                action->trigger();
                pasted = true;
            }
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(pasted) << "no context menu with Paste";
    EXPECT_EQ(textOf(edit), "AB1");
    // The three characters arrive as one edit: the parent hears one EN_CHANGE, not one for each
    // character.
    EXPECT_EQ(changes, 1);
}

INSTANTIATE_TEST_SUITE_P(Edits, ContextMenuPaste,
                         ::testing::Values(DWORD(ES_MULTILINE | ES_UPPERCASE | ES_AUTOVSCROLL |
                                                 WS_VSCROLL),
                                           DWORD(ES_UPPERCASE | ES_AUTOHSCROLL)));

// The multi-line edit's menu, as Windows has it: Undo, Cut, Copy, Paste, Delete, Select All, each
// offered only when it would do something, and each doing it.
struct MenuCase {
    const char *name;
    const char *text;  // set, then `typed` typed at the end, then the selection made
    const char *typed;
    // Character positions with the end left out: 1 and 3 in "12345" select "23". Equal values
    // place a caret, so 2 and 2 with "9" pasted give "129345".
    int selStart, selEnd;
    const char *clipboard;              // null: the clipboard holds nothing
    std::vector<const char *> offered;  // the items enabled, in the menu's order
    const char *chosen;                 // the item triggered; null for none
    const char *textAfter;
    const char *clipboardAfter;
};
void PrintTo(const MenuCase &c, std::ostream *os) { *os << c.name; }

class ContextMenuItems : public LayerPaths, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(ContextMenuItems, OfferWhatWouldActAndAct) {
    const MenuCase &c = GetParam();
    HWND parent = top();
    HWND edit =
        CreateWindowExA(WS_EX_CLIENTEDGE, "edit", "",
                        WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 10, 10,
                        200, 60, parent, reinterpret_cast<HMENU>(intptr_t(9)), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w32::lookup(parent)->widget));
    SetWindowTextA(edit, c.text);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, WPARAM(-1), 0);
    // Typed as WM_CHAR because this is what Undo takes back: "12" with "34" typed returns to "12",
    // both characters at once. Cases that only set the text expect no Undo item.
    for (const char *ch = c.typed; *ch; ++ch) SendMessageA(edit, WM_CHAR, WPARAM(*ch), 0);
    SendMessageA(edit, EM_SETSEL, WPARAM(c.selStart), LPARAM(c.selEnd));
    // An emptied clipboard removes Paste from the expected list; without the clear, text left by
    // an earlier case would offer it.
    if (c.clipboard)
        QApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
    else
        QApplication::clipboard()->clear();
    std::vector<std::string> offered;
    ASSERT_TRUE(withContextMenu(edit, [&](QMenu *menu) {
        // The enabled items are collected before one is triggered, as acting changes the selection
        // or the clipboard and with them what is offered.
        for (QAction *action : menu->actions())
            if (!action->isSeparator() && action->isEnabled())
                offered.push_back(action->text().toStdString());
        if (!c.chosen) return;
        QAction *chosen = menuItem(menu, c.chosen);
        // Inside a lambda the fatal assertion returns only from the lambda, so withContextMenu
        // still closes the menu.
        ASSERT_NE(chosen, nullptr) << c.chosen;
        chosen->trigger();
    }));
    EXPECT_EQ(offered, std::vector<std::string>(c.offered.begin(), c.offered.end()));
    EXPECT_EQ(textOf(edit), c.textAfter);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.clipboardAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ContextMenuItems,
    ::testing::Values(MenuCase{"EmptyOffersNothing", "", "", 0, 0, nullptr, {}, nullptr, "", ""},
                      MenuCase{"CaretOnlyOffersPasteAndSelectAll",
                               "12345",
                               "",
                               2,
                               2,
                               "9",
                               {"&Paste", "Select &All"},
                               "&Paste",
                               "129345",
                               "9"},
                      MenuCase{"SelectionOffersCutCopyDelete",
                               "12345",
                               "",
                               1,
                               3,
                               "9",
                               {"Cu&t", "&Copy", "&Paste", "&Delete", "Select &All"},
                               "&Delete",
                               "145",
                               "9"},
                      MenuCase{"CutTakesTheSelectionToTheClipboard",
                               "12345",
                               "",
                               1,
                               3,
                               nullptr,
                               {"Cu&t", "&Copy", "&Delete", "Select &All"},
                               "Cu&t",
                               "145",
                               "23"},
                      MenuCase{"CopyLeavesTheText",
                               "12345",
                               "",
                               1,
                               3,
                               nullptr,
                               {"Cu&t", "&Copy", "&Delete", "Select &All"},
                               "&Copy",
                               "12345",
                               "23"},
                      MenuCase{"AllSelectedNeedsNoSelectAll",
                               "12345",
                               "",
                               0,
                               5,
                               nullptr,
                               {"Cu&t", "&Copy", "&Delete"},
                               nullptr,
                               "12345",
                               ""},
                      MenuCase{"UndoTakesBackTheLastEdit",
                               "12",
                               "34",
                               4,
                               4,
                               nullptr,
                               {"&Undo", "Select &All"},
                               "&Undo",
                               "12",
                               ""}),
    [](const auto &info) { return std::string(info.param.name); });

// A Tab and the keys typed right behind it, all queued before the loop runs: the keys go to the
// control that has the focus when they are read, the one the Tab moved to.
TEST_F(LayerPaths, KeysTypedBehindATabReachTheNewFocus) {
    HWND dlg = top();
    HWND first = child(dlg, "edit", WS_TABSTOP | ES_AUTOHSCROLL, 1);
    HWND second =
        CreateWindowExA(0, "edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 10, 50,
                        100, 24, dlg, reinterpret_cast<HMENU>(intptr_t(2)), nullptr, nullptr);
    QWidget *frame = w32::lookup(dlg)->widget;
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    SetFocus(first);
    QWindow *window = frame->windowHandle();
    // Tab moves from first to second, 1 and 2 land there, the next Tab wraps round to first, and 3
    // lands there: first ends with "3", second with "12". If the receiver were fixed when the keys
    // are queued, the digits would all go to first.
    for (auto [key, text] : {std::pair{Qt::Key_Tab, "\t"},
                             {Qt::Key_1, "1"},
                             {Qt::Key_2, "2"},
                             {Qt::Key_Tab, "\t"},
                             {Qt::Key_3, "3"}}) {
        QTest::sendKeyEvent(QTest::Press, window, key, QString::fromLatin1(text), {});
        QTest::sendKeyEvent(QTest::Release, window, key, QString::fromLatin1(text), {});
    }
    // Queued behind the keys, so reading it means that they have all been handled.
    PostMessageA(nullptr, kSentinel, 0, 0);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == kSentinel && !msg.hwnd) break;
        // This call does the Tab moves. A message it handled must not be dispatched as well, or
        // the control would see the key a second time. pumpQueued() has no such step, which is why
        // the loop is written out here.
        if (IsDialogMessageA(dlg, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(textOf(first), "3");
    EXPECT_EQ(textOf(second), "12");
    EXPECT_EQ(GetFocus(), first);
}

// A modal dialog, or a message box, opened by a real click on a button, answered by real input: the
// click's replay is still running while the dialog's loop reads the answer.
enum class Answer { Escape, Enter, CloseBox, ClickCancel };
struct OpenedCase {
    const char *name;
    bool messageBox;
    Answer answer;
    // What the blocking call returns: the id of a button, even when Escape or the close box gave
    // the answer.
    INT_PTR expected;
};
class OpenedFromAClick : public LayerPaths, public ::testing::WithParamInterface<OpenedCase> {};

TEST_P(OpenedFromAClick, AnswersReachTheDialog) {
    const OpenedCase &c = GetParam();
    HWND main = top(nullptr, WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    HWND button = child(main, "button", BS_PUSHBUTTON, 5, "Open");
    std::vector<INT_PTR> results;
    // MessageBoxA and DialogBoxParamA return only once they are answered, so `results` stays empty
    // while the window is open, and the loop at the end of the test goes on until then.
    onMessage = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
        if (msg == WM_COMMAND && LOWORD(wParam) == 5 && HIWORD(wParam) == BN_CLICKED)
            results.push_back(c.messageBox ? MessageBoxA(hwnd, "text", "caption", MB_OKCANCEL)
                                           : DialogBoxParamA(nullptr, MAKEINTRESOURCEA(503), hwnd,
                                                             endingProc, 0));
        return false;
    };
    QWidget *frame = w32::lookup(main)->widget;
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    bool answered = false;
    QElapsedTimer clock;
    clock.start();
    // The dialog's own loop has control once it is open, so the answer comes from the hook, which
    // runs in nested loops too.
    w32::setIdleHook([&] {
        QWidget *target = testenv::innermostModal();
        w32::wakeLoop();  // the loop below looks at its condition after every idle turn
        if (!target || answered) return;
        if (!testenv::hasKeyboard(target)) {
            // A window that never gets the keyboard is closed, so that the test fails, not hangs.
            if (clock.elapsed() > 5000) target->close();
            return;
        }
        // Set before the input is sent, since that may run further idle turns, which would answer
        // again.
        answered = true;
        QWindow *window = target->windowHandle();
        switch (c.answer) {
        case Answer::Escape: QTest::keyClick(window, Qt::Key_Escape); break;
        case Answer::Enter: QTest::keyClick(window, Qt::Key_Return); break;
        case Answer::CloseBox: target->close(); break;
        case Answer::ClickCancel: {
            // The button is looked up through modalStack(), which innermostModal() consults apart
            // from message boxes, so the table pairs this answer only with the dialog.
            HWND cancel = GetDlgItem(w32::modalStack().back()->handle, IDCANCEL);
            QWidget *cancelWidget = w32::lookup(cancel)->widget;
            QTest::mouseClick(window, Qt::LeftButton, {},
                              cancelWidget->mapTo(target, cancelWidget->rect().center()));
            break;
        }
        }
    });
    QWidget *widget = w32::lookup(button)->widget;
    QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(frame, widget->rect().center()));
    MSG msg;
    // The limit of 10 seconds is longer than the 5 after which the hook closes the window, so a
    // forced close can still bring its result before the loop gives up.
    while (results.empty() && clock.elapsed() < 10000 && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // The hook refers to locals of this test and must be gone before they are.
    w32::setIdleHook(nullptr);
    EXPECT_TRUE(answered);
    // Comparing the whole vector also catches a click that opened the window twice.
    EXPECT_EQ(results, std::vector<INT_PTR>{c.expected});
    EXPECT_TRUE(w32::modalStack().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OpenedFromAClick,
    ::testing::Values(OpenedCase{"DialogEscape", false, Answer::Escape, IDCANCEL},
                      OpenedCase{"DialogEnter", false, Answer::Enter, IDOK},
                      OpenedCase{"DialogCloseBox", false, Answer::CloseBox, IDCANCEL},
                      OpenedCase{"DialogClickCancel", false, Answer::ClickCancel, IDCANCEL},
                      OpenedCase{"BoxEscape", true, Answer::Escape, IDCANCEL},
                      OpenedCase{"BoxEnter", true, Answer::Enter, IDOK},
                      OpenedCase{"BoxCloseBox", true, Answer::CloseBox, IDCANCEL}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
