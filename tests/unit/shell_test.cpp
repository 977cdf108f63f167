// The shell, the panel's life and the pop-up's placement, for what a scenario cannot see: window
// geometry, the centring rule on given screens and the error report's text. The end of the main
// window, and the handles it frees, is shell_end_test's: it takes the shell away from later tests.
#include "program_env.h"

#include "paramdlg.h"
#include "quorbel_version.h"

#include <QClipboard>
#include <QMessageBox>

#include <string>

using testenv::panel;
using testenv::text;

namespace {

RECT windowRect(HWND w) {
    RECT r = {0, 0, 0, 0};
    GetWindowRect(w, &r);
    return r;
}

// ---- CenterWindow --------------------------------------------------------------------------------

LRESULT CALLBACK PlainWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(w, m, wp, lp);
}

HWND plainWindow(int width, int height) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = PlainWndProc;
        wc.hInstance = w32::programInstance();
        wc.lpszClassName = "QuorbelTestPlain";
        RegisterClassExA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "QuorbelTestPlain", "", WS_POPUP, 0, 0, width, height, nullptr,
                           nullptr, w32::programInstance(), nullptr);
}

struct CenterCase {
    QRect screen;
    std::optional<QRect> workArea;  // (left, top, width, height); none: the call fails
    int width, height;
    int x, y;
};

class Centring : public ::testing::TestWithParam<CenterCase> {};

TEST_P(Centring, UsesTheWorkAreasRightAndBottomEdgesOnly) {
    const CenterCase &c = GetParam();
    testenv::FakeScreen screen(c.screen, c.workArea, !c.workArea.has_value());
    HWND w = plainWindow(c.width, c.height);
    ASSERT_NE(w, nullptr);
    CenterWindow(w);
    RECT r = windowRect(w);
    EXPECT_EQ(r.left, c.x);
    EXPECT_EQ(r.top, c.y);
    EXPECT_EQ(r.right - r.left, c.width) << "the size stays";
    EXPECT_EQ(r.bottom - r.top, c.height);
    EXPECT_TRUE(IsWindowVisible(w));
    DestroyWindow(w);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Centring,
    ::testing::Values(
        // Work area (100, 0, 1920, 1040): its left edge is not taken into account.
        CenterCase{QRect(0, 0, 1920, 1080), QRect(100, 0, 1820, 1040), 700, 640, 610, 200},
        // Wider than the work area's right edge by 5 pixels: (-5) / 2 truncates toward zero.
        CenterCase{QRect(0, 0, 1920, 1080), QRect(100, 0, 1820, 1040), 1925, 640, -2, 200},
        CenterCase{QRect(0, 0, 800, 600), QRect(0, 0, 800, 600), 700, 607, 50, -3},
        // The work area cannot be had: the screen size stands in for it.
        CenterCase{QRect(0, 0, 1024, 768), std::nullopt, 700, 640, 162, 64},
        CenterCase{QRect(0, 0, 1280, 1024), QRect(0, 30, 1280, 994), 700, 640, 290, 192}));

// ---- The main window and the panel ---------------------------------------------------------------

TEST(Shell, MainWindowIsFixedSizeAroundThePanelPlusTwentyPixels) {
    HWND main = testenv::g_main;
    ASSERT_NE(main, nullptr);
    w32::Window *record = w32::fromHandle(main);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
              DWORD(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
    EXPECT_EQ(record->style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0u);

    // The non-client size (menu bar and frame) is taken while the window is still 0 by 0: the
    // client area is the panel's size and 20 pixels more of height.
    RECT client = {0, 0, 0, 0};
    GetClientRect(main, &client);
    RECT panelRect = windowRect(panel());
    EXPECT_EQ(client.right - client.left, panelRect.right - panelRect.left);
    EXPECT_EQ(client.bottom - client.top, panelRect.bottom - panelRect.top + 20);
    QPoint origin = w32::clientOrigin(record);
    EXPECT_EQ(panelRect.left, origin.x()) << "the panel sits at the client area's origin";
    EXPECT_EQ(panelRect.top, origin.y());
    EXPECT_TRUE(IsWindowVisible(panel()));
    EXPECT_STREQ(g_app.title, "Quorbel");
    EXPECT_STREQ(g_app.className, "QUORBELCLASS");
}

TEST(Shell, ShiftButtonsCarryTheArrowAtTheirRightSide) {
    ASSERT_NE(g_panel.arrowImages, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(g_panel.arrowImages), 1);
    for (int id : {IDC_FIRST_SHIFTN, IDC_SECOND_SHIFTN, IDC_RESULT_SHIFTN}) {
        BUTTON_IMAGELIST images = {};
        SendMessageA(GetDlgItem(panel(), id), BCM_GETIMAGELIST, 0, (LPARAM)&images);
        EXPECT_EQ(images.himl, g_panel.arrowImages) << id;
        EXPECT_EQ(images.uAlign, UINT(BUTTON_IMAGELIST_ALIGN_RIGHT)) << id;
        EXPECT_EQ(
            images.margin.left + images.margin.top + images.margin.right + images.margin.bottom, 0);
    }
}

TEST(Shell, PanelIgnoresIdentifiersOutsideItsTable) {
    SetDlgItemTextA(panel(), 1001, "12");
    SetDlgItemTextA(panel(), 1501, "sentinel");
    for (int id : {IDOK, IDCANCEL, 1000, 1004, 1041, 1100, 1117, 2018, 2029, 3005}) {
        EXPECT_EQ(SendMessageA(panel(), WM_COMMAND, MAKEWPARAM(id, 0), 0), FALSE) << id;
        EXPECT_EQ(text(panel(), 1001), "12") << id;
        EXPECT_EQ(text(panel(), 1501), "sentinel") << id;
    }
    // An edit box's other notifications do not recompute the caption.
    SendMessageA(panel(), WM_COMMAND, MAKEWPARAM(1001, EN_SETFOCUS), 0);
    EXPECT_EQ(text(panel(), 1501), "sentinel");
    SendMessageA(panel(), WM_COMMAND, MAKEWPARAM(1001, EN_CHANGE), 0);
    EXPECT_EQ(text(panel(), 1501), "first number (5 bits)");
}

TEST(Shell, ShiftPopUpOpensAtTheBottomLeftCornerOfItsButton) {
    for (int button : {IDC_FIRST_SHIFTN, IDC_SECOND_SHIFTN, IDC_RESULT_SHIFTN}) {
        RECT buttonRect = windowRect(GetDlgItem(panel(), button));
        RECT popup = {0, 0, 0, 0};
        int result = 0;
        testenv::whileModal([&] { result = AskShiftCount(panel(), button); },
                            [&] {
                                ASSERT_FALSE(w32::modalStack().empty());
                                HWND dialog = w32::modalStack().back()->handle;
                                popup = windowRect(dialog);
                                EndDialog(dialog, IDCANCEL);
                            });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(popup.left, buttonRect.left) << button;
        EXPECT_EQ(popup.top, buttonRect.bottom) << button;
        EXPECT_GT(popup.right - popup.left, 0);
    }
    EXPECT_EQ(ShiftSettings.count, 1) << "Cancel stored nothing";
}

TEST(Shell, AboutBoxNamesTheProgramsVersion) {
    std::string program;
    INT_PTR result = 0;
    testenv::whileModal(
        [&] {
            result = DialogBoxParamA(w32::programInstance(), MAKEINTRESOURCEA(IDD_ABOUT),
                                     testenv::g_main, AboutDlgProc, 0);
        },
        [&] {
            ASSERT_FALSE(w32::modalStack().empty());
            HWND dialog = w32::modalStack().back()->handle;
            program = text(dialog, IDC_ABOUT_PROGRAM);
            SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0);
        });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(program, "Quorbel " QUORBEL_VERSION "\nCalculator for integers of any size.");
}

// ---- Long numbers fit the edit boxes -------------------------------------------------------------
// Windows lets a user type or paste only 32,767 characters into an edit box until EM_LIMITTEXT
// raises that; a longer number would be cut without a word. This layer starts without a limit, so
// a second panel gets the platform's default imposed on its edit boxes before its own
// initialisation runs.

INT_PTR CALLBACK PanelWithDefaultLimit(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        for (int id : {IDC_EDIT_FIRST, IDC_EDIT_SECOND, IDC_EDIT_RESULT})
            SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, 32767, 0);
    return PanelDlgProc(dialog, message, wParam, lParam);
}

// The second panel's life writes the panel record; the first panel's record comes back whatever
// the test's outcome.
struct KeepPanelState {
    const PanelState saved = g_panel;
    ~KeepPanelState() { g_panel = saved; }
};

TEST(Shell, PanelEditBoxesTakeNumbersLongerThanTheDefaultLimit) {
    KeepPanelState first;
    HWND second = CreateDialogParamA(w32::programInstance(), MAKEINTRESOURCE(IDD_PANEL),
                                     testenv::g_main, PanelWithDefaultLimit, 0);
    ASSERT_NE(second, nullptr);
    const std::string digits(100000, '7');
    QApplication::clipboard()->setText(QString::fromStdString(digits));
    for (int id : {IDC_EDIT_FIRST, IDC_EDIT_SECOND, IDC_EDIT_RESULT}) {
        SendDlgItemMessageA(second, id, WM_PASTE, 0, 0);
        EXPECT_EQ(GetWindowTextLengthA(GetDlgItem(second, id)), 100000) << id;
    }
    EXPECT_EQ(text(second, IDC_FRAME_FIRST), "first number (399999 bits)")
        << "7 and 99999 hex digits";
    DestroyWindow(second);
}

// ---- The error report ----------------------------------------------------------------------------

struct ShownBox {
    std::string text, caption;
    UINT type = 0;
    int count = 0;
};

ShownBox reportFor(DWORD code, const char *function) {
    ShownBox shown;
    testenv::IdleHook answerBox([&] {
        const w32::MessageBoxState *box = w32::currentMessageBox();
        if (!box) return;
        shown.text = box->text;
        shown.caption = box->caption;
        shown.type = box->type;
        ++shown.count;
        if (box->box) box->box->done(0);
    });
    SetLastError(code);
    ReportLastError(nullptr, function);
    return shown;
}

TEST(Shell, ReportLastErrorShowsTheSystemsTextForTheCode) {
    ShownBox shown = reportFor(ERROR_RESOURCE_NAME_NOT_FOUND, "CreateDialogParam");
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(shown.text, "CreateDialogParam failed with error 1814: The specified resource name "
                          "cannot be found in the image file.\r\n");
    EXPECT_EQ(shown.caption, "Error");
    EXPECT_EQ(shown.type, UINT(MB_OK | MB_ICONERROR));
}

TEST(Shell, ReportLastErrorWithoutASystemText) {
    ShownBox shown = reportFor(4000000000u, "Something");
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(shown.text, "Something failed with error -294967296: unknown error");
}

}  // namespace
