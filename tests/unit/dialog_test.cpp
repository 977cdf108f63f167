// The dialog manager on the program's own templates: the template reader (sound and damaged
// bytes), dialog units, creation order, tab and group navigation, Enter / Escape / close box in a
// modal dialog, failures, and message boxes.
#include "dialog.h"
#include "dlgtemplate.h"
#include "input.h"
#include "layer.h"
#include "resource.h"

#include <gtest/gtest.h>
#include "layer_env.h"
#include "message_sequence.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

#include <cstdio>
#include <random>

using namespace w32;

namespace {

[[maybe_unused]] ::testing::Environment *const layerEnvironment =
    ::testing::AddGlobalTestEnvironment(new testenv::LayerEnvironment);

DialogTemplate loadTemplate(int id) {
    std::optional<QByteArray> bytes =
        findResource(programInstance(), MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(id));
    if (!bytes) {
        ADD_FAILURE() << "template " << id << " missing";
        return {};
    }
    std::optional<DialogTemplate> t = parseDialogTemplate(*bytes);
    if (!t) ADD_FAILURE() << "template " << id << " unreadable";
    return t ? *t : DialogTemplate{};
}

QByteArray templateBytes(int id) {
    return findResource(programInstance(), MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(id))
        .value_or(QByteArray());
}

// ---- a stand-in dialog procedure that records what reaches it -------------------------------------

struct Record {
    std::vector<UINT> messages;
    std::vector<std::pair<int, int>> commands;  // (id, notification)
    size_t childrenAtSetFont = 99;
    size_t childrenAtInit = 0;
    HWND initFocus = nullptr;
    bool visibleAtDestroy = false;
    // What the procedure does at WM_INITDIALOG, for the modal cases.
    std::function<void(HWND)> onInit;
    bool endOnOkCancel = true;
    HWND dialog = nullptr;
    bool modalAtCommand = false;  // the dialog was the innermost modal window at a WM_COMMAND
    std::vector<testenv::SeenMessage> sequence;  // every message, with its window and wParam
};
Record *record = nullptr;

INT_PTR CALLBACK recordingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (!record) return FALSE;
    record->messages.push_back(msg);
    record->sequence.push_back({dlg, msg, wParam});
    record->dialog = dlg;
    Window *w = lookup(dlg);
    switch (msg) {
    case WM_SETFONT: record->childrenAtSetFont = w ? w->children.size() : 0; return FALSE;
    case WM_INITDIALOG:
        record->childrenAtInit = w ? w->children.size() : 0;
        record->initFocus = reinterpret_cast<HWND>(wParam);
        if (record->onInit) record->onInit(dlg);
        return TRUE;
    case WM_COMMAND:
        record->commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        record->modalAtCommand = !modalStack().empty() && modalStack().back()->handle == dlg;
        if (record->endOnOkCancel && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
            EndDialog(dlg, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY: record->visibleAtDestroy = IsWindowVisible(dlg) != FALSE; return FALSE;
    default: return FALSE;
    }
}

bool saw(const Record &r, UINT msg) {
    return std::find(r.messages.begin(), r.messages.end(), msg) != r.messages.end();
}

class DialogTest : public testing::Test {
protected:
    void SetUp() override {
        record = &rec;
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXA wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = DefWindowProcA;
            wc.hInstance = programInstance();
            wc.lpszClassName = "DialogTestHost";
            RegisterClassExA(&wc);
            registered = true;
        }
        host = CreateWindowExA(0, "DialogTestHost", "host", WS_CAPTION | WS_SYSMENU, 0, 0, 800, 700,
                               nullptr, nullptr, programInstance(), nullptr);
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override {
        if (IsWindow(host)) DestroyWindow(host);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setIdleHook(nullptr);
        record = nullptr;
    }

    HWND createPanel() {
        HWND panel = CreateDialogParamA(programInstance(), MAKEINTRESOURCEA(IDD_PANEL), host,
                                        recordingProc, 0);
        EXPECT_NE(panel, nullptr);
        return panel;
    }

    // Shows the host and makes it active, so that focus changes are real.
    void activate(HWND top) {
        ShowWindow(top, SW_SHOWNORMAL);
        Window *w = lookup(top);
        ASSERT_TRUE(w && w->widget);
        w->widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->widget));
    }

    // Runs the loop with IsDialogMessageA(dialog) until `done` holds (or the time runs out).
    bool pumpUntil(HWND dialog, const std::function<bool()> &done, int milliseconds = 2000) {
        QElapsedTimer timer;
        timer.start();
        setIdleHook(
            [] { wakeLoop(); });  // an idle loop returns a WM_NULL, so the condition is seen
        runModalLoop(dialog, [&] { return done() || timer.elapsed() > milliseconds; });
        setIdleHook(nullptr);
        return done();
    }

    int idOf(HWND hwnd) { return hwnd ? GetDlgCtrlID(hwnd) : 0; }

    Record rec;
    HWND host = nullptr;
};

// ---- the template reader ----------------------------------------------------------------------------

struct TemplateCase {
    int id;
    DWORD style;
    DWORD exStyle;
    short cx, cy;
    size_t items;
    const char *face;
    const char *title;
};

class TemplateShape : public testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateShape, ReadsHeaderFontAndItems) {
    const TemplateCase &c = GetParam();
    DialogTemplate t = loadTemplate(c.id);
    EXPECT_TRUE(t.extended);
    EXPECT_EQ(t.style, c.style);
    EXPECT_EQ(t.exStyle, c.exStyle);
    EXPECT_EQ(t.cx, c.cx);
    EXPECT_EQ(t.cy, c.cy);
    EXPECT_EQ(t.items.size(), c.items);
    EXPECT_TRUE(t.hasFont);
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.typeface, QString::fromLatin1(c.face));
    EXPECT_EQ(t.charset, 1);
    EXPECT_EQ(t.title, QString::fromLatin1(c.title));
    EXPECT_TRUE(t.menu.empty());
    EXPECT_TRUE(t.windowClass.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Program, TemplateShape,
    testing::Values(TemplateCase{IDD_ABOUT, 0x80C808C8, 0, 232, 88, 4, "Tahoma", "About"},
                    TemplateCase{IDD_PANEL, 0x40080040, 0x00010000, 343, 299, 37, "Tahoma", ""},
                    TemplateCase{IDD_SHIFTCOUNT, 0x80080048, 0, 65, 51, 6, "MS Shell Dlg", ""},
                    TemplateCase{IDD_RANDOM, 0x80C808C0, 0, 197, 83, 10, "Tahoma",
                                 "Generate random number"}));

TEST(TemplateReader, ReadsItemsOfEveryKind) {
    DialogTemplate about = loadTemplate(IDD_ABOUT);
    ASSERT_EQ(about.items.size(), 4u);
    // The icon static names its icon by ordinal, which CreateWindowExA gets as "#107".
    EXPECT_STRCASEEQ(about.items[0].className().c_str(), "static");
    EXPECT_TRUE(about.items[0].title.isOrdinal);
    EXPECT_EQ(about.items[0].title.ansiTitle(), "#107");
    EXPECT_EQ(int32_t(about.items[0].id), -1);
    EXPECT_EQ(about.items[3].id, DWORD(IDOK));
    EXPECT_EQ(about.items[3].style, 0x50030001u);
    EXPECT_EQ(about.items[3].x, 171);
    EXPECT_EQ(about.items[3].cy, 14);

    DialogTemplate panel = loadTemplate(IDD_PANEL);
    ASSERT_EQ(panel.items.size(), 37u);
    EXPECT_STRCASEEQ(panel.items[1].className().c_str(), "edit");
    EXPECT_EQ(panel.items[1].exStyle, DWORD(WS_EX_CLIENTEDGE));
    EXPECT_EQ(panel.items[18].title.ansiTitle(), "\x96");  // the en dash, in Windows-1252
    EXPECT_EQ(panel.items[36].id, 1040u);
    EXPECT_EQ(panel.items[36].title.ansiTitle(), "shift to n bits");

    DialogTemplate shift = loadTemplate(IDD_SHIFTCOUNT);
    ASSERT_EQ(shift.items.size(), 6u);
    EXPECT_EQ(shift.items[2].className(), "msctls_updown32");
    EXPECT_EQ(shift.items[2].style, 0x500000A6u);
}

// Every cut of a real template short of its last record fails cleanly; only trailing padding may go.
TEST(TemplateReader, TruncatedTemplatesFail) {
    for (int id : {IDD_ABOUT, IDD_PANEL, IDD_SHIFTCOUNT, IDD_RANDOM}) {
        QByteArray bytes = templateBytes(id);
        ASSERT_FALSE(bytes.isEmpty());
        qsizetype shortest = bytes.size();
        for (qsizetype n = bytes.size(); n >= 0 && parseDialogTemplate(bytes.left(n)); --n)
            shortest = n;
        EXPECT_GE(shortest, bytes.size() - 3) << "template " << id;
        for (qsizetype n = 0; n < shortest; ++n)
            EXPECT_FALSE(parseDialogTemplate(bytes.left(n)))
                << "template " << id << " cut at " << n;
    }
}

TEST(TemplateReader, DamagedHeadersFail) {
    QByteArray bytes = templateBytes(IDD_PANEL);
    ASSERT_GT(bytes.size(), 40);

    QByteArray version = bytes;
    version[0] = 2;  // only version 1 of DLGTEMPLATEEX exists
    EXPECT_FALSE(parseDialogTemplate(version));

    QByteArray count = bytes;
    count[16] = char(38);  // one item more than the bytes hold
    EXPECT_FALSE(parseDialogTemplate(count));

    QByteArray unterminated(64, '\0');
    unterminated[0] = 1;
    unterminated[2] = char(0xFF);
    unterminated[3] = char(0xFF);
    for (int i = 26; i < 64; ++i) unterminated[i] = 'A';  // a menu name without its NUL
    EXPECT_FALSE(parseDialogTemplate(unterminated));

    EXPECT_FALSE(parseDialogTemplate(QByteArray()));
    EXPECT_FALSE(parseDialogTemplate(QByteArray(3, '\0')));
}

// Random damage must never read out of bounds (the sanitizer build checks) nor hang.
TEST(TemplateReader, RandomDamageNeverCrashes) {
    std::mt19937 rng(testenv::testSeed("RandomDamageNeverCrashes"));
    QByteArray original = templateBytes(IDD_RANDOM);
    ASSERT_FALSE(original.isEmpty());
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = original;
        int flips = 1 + int(rng() % 8);
        for (int i = 0; i < flips; ++i) bytes[qsizetype(rng() % bytes.size())] = char(rng());
        bytes.truncate(qsizetype(rng() % (bytes.size() + 1)));
        // Whatever it reads must fit in the bytes: an item record takes at least 24 of them.
        if (auto t = parseDialogTemplate(bytes)) {
            EXPECT_LE(t->items.size() * 24, size_t(bytes.size()));
        }
    }
}

TEST(TemplateReader, ReadsTheClassicForm) {
    // DLGTEMPLATE: style, exStyle, 1 item, 10,20,30,40, no menu, no class, title "T", DS_SETFONT
    // with 9 points "A"; then one DWORD-aligned item: button "OK" with id 0xFFFF.
    auto word = [](QByteArray &b, unsigned v) {
        b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    };
    QByteArray b;
    word(b, DS_SETFONT | 0x0000);
    word(b, 0x8000);  // WS_POPUP in the high word
    word(b, 0);
    word(b, 0);
    word(b, 1);
    for (unsigned v : {10u, 20u, 30u, 40u}) word(b, v);
    word(b, 0);
    word(b, 0);
    word(b, 'T');
    word(b, 0);
    word(b, 9);
    word(b, 'A');
    word(b, 0);
    while (b.size() % 4) b.append('\0');
    word(b, 0x0000);
    word(b, 0x5001);  // style 0x50010000
    word(b, 0);
    word(b, 0);
    for (unsigned v : {1u, 2u, 3u, 4u}) word(b, v);
    word(b, 0xFFFF);  // id
    word(b, 0xFFFF);
    word(b, 0x0080);  // class: button
    word(b, 'O');
    word(b, 'K');
    word(b, 0);
    word(b, 0);  // no creation data

    std::optional<DialogTemplate> t = parseDialogTemplate(b);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->extended);
    EXPECT_EQ(t->style, DWORD(WS_POPUP | DS_SETFONT));
    EXPECT_EQ(t->title, QStringLiteral("T"));
    EXPECT_EQ(t->pointSize, 9);
    EXPECT_EQ(t->typeface, QStringLiteral("A"));
    ASSERT_EQ(t->items.size(), 1u);
    EXPECT_EQ(t->items[0].className(), "button");
    EXPECT_EQ(t->items[0].style, 0x50010000u);
    EXPECT_EQ(int32_t(t->items[0].id), -1);
    EXPECT_EQ(t->items[0].title.ansiTitle(), "OK");
    EXPECT_FALSE(parseDialogTemplate(b.left(b.size() - 2)));
}

// ---- dialog units ---------------------------------------------------------------------------------------

struct MulDivCase {
    int a, b, c, expected;
};
class MulDivRounding : public testing::TestWithParam<MulDivCase> {};
TEST_P(MulDivRounding, RoundsHalfAwayFromZero) {
    const MulDivCase &m = GetParam();
    EXPECT_EQ(mulDiv(m.a, m.b, m.c), m.expected) << m.a << "*" << m.b << "/" << m.c;
}
INSTANTIATE_TEST_SUITE_P(Cases, MulDivRounding,
                         testing::Values(MulDivCase{13, 6, 4, 20}, MulDivCase{23, 6, 4, 35},
                                         MulDivCase{-13, 6, 4, -20}, MulDivCase{13, -6, 4, -20},
                                         MulDivCase{7, 13, 8, 11}, MulDivCase{5, 13, 8, 8},
                                         MulDivCase{343, 7, 4, 600}, MulDivCase{1, 1, 0, -1},
                                         MulDivCase{0x40000000, 4, 1, -1}));

TEST(DialogUnits, RectanglesConvertEdgeByEdge) {
    // 13 + 23 dialog units at 6 pixels per 4: the edges land on 20 and 54, so the width is 34,
    // not the 35 that converting the width alone would give.
    RECT rc = dialogRectToPixels(13, 66, 23, 14, 6, 13);
    EXPECT_EQ(rc.left, 20);
    EXPECT_EQ(rc.right, 54);
    EXPECT_EQ(rc.top, 107);     // 66 * 13 / 8 = 107.25
    EXPECT_EQ(rc.bottom, 130);  // 80 * 13 / 8
}

// ---- creation ---------------------------------------------------------------------------------------------

TEST_F(DialogTest, PanelIsBuiltInTemplateOrderWithItsFont) {
    LiveCounts before = liveCounts();
    HWND panel = createPanel();
    ASSERT_NE(panel, nullptr);
    Window *dlg = lookup(panel);
    ASSERT_TRUE(dlg && dlg->dialog);
    DialogTemplate t = loadTemplate(IDD_PANEL);

    // WM_SETFONT comes before any control, WM_INITDIALOG after all, with the first tab stop.
    EXPECT_TRUE(testenv::matchesSequence(
        rec.sequence,
        {{panel, WM_SETFONT, WPARAM(dlg->dialog->font)},
         {panel, WM_INITDIALOG, WPARAM(GetDlgItem(panel, IDC_EDIT_FIRST))}},
        [](const testenv::SeenMessage &m) {
            return m.message == WM_SETFONT || m.message == WM_INITDIALOG;
        }));
    EXPECT_EQ(rec.childrenAtSetFont, 0u);
    EXPECT_EQ(rec.childrenAtInit, 37u);
    EXPECT_EQ(rec.initFocus, GetDlgItem(panel, IDC_EDIT_FIRST));
    EXPECT_FALSE(saw(rec, WM_CREATE));
    EXPECT_EQ(HFONT(SendMessageA(panel, WM_GETFONT, 0, 0)), dlg->dialog->font);
    EXPECT_NE(dlg->dialog->font, nullptr);
    EXPECT_FALSE(IsWindowVisible(panel));  // no WS_VISIBLE in the template
    EXPECT_EQ(GetParent(panel), host);

    int bx = dlg->dialog->baseUnitX, by = dlg->dialog->baseUnitY;
    EXPECT_GT(bx, 0);
    EXPECT_GT(by, 0);
    RECT client{};
    GetClientRect(panel, &client);
    EXPECT_EQ(client.right, dluToPixelsX(343, bx));
    EXPECT_EQ(client.bottom, dluToPixelsY(299, by));

    RECT panelRect{};
    GetWindowRect(panel, &panelRect);
    ASSERT_EQ(dlg->children.size(), t.items.size());
    for (size_t i = 0; i < t.items.size(); ++i) {
        const DialogItemTemplate &item = t.items[i];
        Window *c = dlg->children[i];
        EXPECT_EQ(c->id, int32_t(item.id)) << i;
        EXPECT_EQ(c->style & ~DWORD(WS_VISIBLE), item.style & ~DWORD(WS_VISIBLE)) << i;
        EXPECT_TRUE(c->exStyle & WS_EX_NOPARENTNOTIFY) << i;
        EXPECT_EQ(c->font, dlg->dialog->font) << i;
        RECT expected{item.x, item.y, item.x + item.cx, item.y + item.cy};
        ASSERT_TRUE(MapDialogRect(panel, &expected));
        RECT actual{};
        GetWindowRect(c->handle, &actual);
        EXPECT_EQ(actual.left - panelRect.left, expected.left) << i;
        EXPECT_EQ(actual.top - panelRect.top, expected.top) << i;
        EXPECT_EQ(actual.right - panelRect.left, expected.right) << i;
        EXPECT_EQ(actual.bottom - panelRect.top, expected.bottom) << i;
    }

    // The dialog frees its DS_SETFONT font when it goes.
    DestroyWindow(host);
    EXPECT_TRUE(saw(rec, WM_DESTROY));
    EXPECT_EQ(liveCounts().fonts, before.fonts);
    EXPECT_FALSE(IsWindow(panel));
}

TEST_F(DialogTest, DialogItemCallsGoThroughTheControls) {
    HWND panel = createPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(SetDlgItemTextA(panel, IDC_EDIT_SECOND, "12AB"));
    char buffer[8];
    EXPECT_EQ(GetDlgItemTextA(panel, IDC_EDIT_SECOND, buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "12AB");
    EXPECT_EQ(GetDlgItemTextA(panel, IDC_EDIT_SECOND, buffer, 3), 2u);  // cut to fit, terminated
    EXPECT_STREQ(buffer, "12");

    EXPECT_EQ(IsDlgButtonChecked(panel, IDC_FIRST_DEC), UINT(BST_UNCHECKED));
    SendDlgItemMessageA(panel, IDC_FIRST_DEC, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(IsDlgButtonChecked(panel, IDC_FIRST_DEC), UINT(BST_CHECKED));

    SetLastError(0);
    EXPECT_EQ(GetDlgItem(panel, 4242), nullptr);
    EXPECT_EQ(GetLastError(), 1421u);  // ERROR_CONTROL_ID_NOT_FOUND
    buffer[0] = 'x';
    EXPECT_EQ(GetDlgItemTextA(panel, 4242, buffer, sizeof buffer), 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_FALSE(SetDlgItemTextA(panel, 4242, "x"));
    EXPECT_EQ(SendDlgItemMessageA(panel, 4242, WM_GETTEXTLENGTH, 0, 0), 0);

    HWND stale = reinterpret_cast<HWND>(uintptr_t(0xDEAD0));
    SetLastError(0);
    EXPECT_EQ(GetDlgItem(stale, IDOK), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    RECT rc{1, 1, 2, 2};
    EXPECT_FALSE(MapDialogRect(host, &rc));  // not a dialog
    EXPECT_FALSE(MapDialogRect(stale, &rc));
}

TEST_F(DialogTest, MissingTemplateFailsWithTheFinderError) {
    SetLastError(0);
    EXPECT_EQ(CreateDialogParamA(programInstance(), MAKEINTRESOURCEA(9999), host, recordingProc, 0),
              nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    SetLastError(0);
    EXPECT_EQ(DialogBoxParamA(programInstance(), MAKEINTRESOURCEA(9999), host, recordingProc, 0),
              -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_TRUE(rec.messages.empty());

    // An invalid parent gives 0, as Windows does for compatibility.
    HWND stale = reinterpret_cast<HWND>(uintptr_t(0xDEAD0));
    EXPECT_EQ(
        DialogBoxParamA(programInstance(), MAKEINTRESOURCEA(IDD_RANDOM), stale, recordingProc, 0),
        0);
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(DialogTest, CentredDialogSitsInTheMiddleOfTheWorkArea) {
    setScreenOverride(QRect(0, 0, 1024, 768), QRect(100, 40, 800, 600), false);
    HWND dlg =
        CreateDialogParamA(programInstance(), MAKEINTRESOURCEA(IDD_RANDOM), host, recordingProc, 0);
    setScreenOverride(std::nullopt, std::nullopt, false);
    ASSERT_NE(dlg, nullptr);
    RECT rc{}, client{};
    GetWindowRect(dlg, &rc);
    GetClientRect(dlg, &client);
    Window *w = lookup(dlg);
    ASSERT_TRUE(w && w->dialog);
    // The template's size is the client area; the frame comes on top of it.
    EXPECT_EQ(client.right, dluToPixelsX(197, w->dialog->baseUnitX));
    EXPECT_EQ(client.bottom, dluToPixelsY(83, w->dialog->baseUnitY));
    int width = rc.right - rc.left, height = rc.bottom - rc.top;
    EXPECT_EQ(rc.left, 100 + (800 - width) / 2);
    EXPECT_EQ(rc.top, 40 + (600 - height) / 2);
    EXPECT_EQ(GetParent(dlg),
              host);  // a top-level dialog is owned by the parent's top-level window
    // The template has no WS_VISIBLE: CreateDialogParamA leaves it hidden; focus went to the first
    // tab stop, the edit, since the procedure returned TRUE.
    EXPECT_FALSE(IsWindowVisible(dlg));
    EXPECT_EQ(rec.initFocus, GetDlgItem(dlg, IDC_RANDOM_BITS));
    DestroyWindow(dlg);
}

// ---- navigation -------------------------------------------------------------------------------------------

const std::vector<int> kPanelTabOrder = {1001, 1029, 1030, 1031, 1002, 1032, 1033, 1034,
                                         2010, 2011, 2012, 2013, 2014, 2015, 2016, 2017,
                                         2030, 1003, 1035, 1036, 1037, 1038, 1039, 1040};

TEST_F(DialogTest, TabOrderFollowsTheTemplateAndWraps) {
    HWND panel = createPanel();
    ASSERT_NE(panel, nullptr);
    std::vector<int> forward;
    HWND at = nullptr;
    for (size_t i = 0; i < kPanelTabOrder.size() + 1; ++i) {
        at = GetNextDlgTabItem(panel, at, FALSE);
        forward.push_back(idOf(at));
    }
    std::vector<int> expected = kPanelTabOrder;
    expected.push_back(kPanelTabOrder.front());
    EXPECT_EQ(forward, expected);

    std::vector<int> backward;
    at = GetDlgItem(panel, IDC_EDIT_FIRST);
    for (size_t i = 0; i < kPanelTabOrder.size(); ++i) {
        at = GetNextDlgTabItem(panel, at, TRUE);
        backward.push_back(idOf(at));
    }
    expected.assign(kPanelTabOrder.rbegin(), kPanelTabOrder.rend());
    EXPECT_EQ(backward, expected);

    // Disabled and hidden controls are stepped over.
    EnableWindow(GetDlgItem(panel, 1030), FALSE);
    ShowWindow(GetDlgItem(panel, 1031), SW_HIDE);
    EXPECT_EQ(idOf(GetNextDlgTabItem(panel, GetDlgItem(panel, 1029), FALSE)), 1002);

    // A window that holds the panel (WS_EX_CONTROLPARENT) is searched through it, once it shows.
    EXPECT_EQ(GetNextDlgTabItem(host, nullptr, FALSE), nullptr);
    ShowWindow(panel, SW_SHOWNORMAL);
    EXPECT_EQ(idOf(GetNextDlgTabItem(host, nullptr, FALSE)), 1001);
}

TEST_F(DialogTest, GroupsRunFromOneWsGroupToTheNext) {
    HWND panel = createPanel();
    ASSERT_NE(panel, nullptr);
    // The first field's group: 1116 (WS_GROUP) up to the second field's 1216.
    std::vector<int> forward;
    HWND at = GetDlgItem(panel, IDC_FIRST_HEX);
    for (int i = 0; i < 8; ++i) {
        at = GetNextDlgGroupItem(panel, at, FALSE);
        forward.push_back(idOf(at));
    }
    EXPECT_EQ(forward, (std::vector<int>{1110, 1102, 1029, 1030, 1031, 1502, 1002, 1116}));
    EXPECT_EQ(idOf(GetNextDlgGroupItem(panel, GetDlgItem(panel, IDC_FIRST_HEX), TRUE)), 1002);
    EXPECT_EQ(idOf(GetNextDlgGroupItem(panel, GetDlgItem(panel, IDC_FIRST_DEC), TRUE)), 1116);
}

TEST_F(DialogTest, TabKeysThroughTheLoopMoveTheFocusAndSelectEditText) {
    HWND panel = createPanel();
    ASSERT_NE(panel, nullptr);
    SetWindowPos(panel, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    activate(host);
    SetDlgItemTextA(panel, IDC_EDIT_SECOND, "ABC");
    SetFocus(GetDlgItem(panel, IDC_FIRST_ISPRIME));
    ASSERT_EQ(idOf(GetFocus()), IDC_FIRST_ISPRIME);

    // Real key events: the input filter queues them, IsDialogMessageA moves the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(pumpUntil(panel, [&] { return idOf(GetFocus()) == IDC_EDIT_SECOND; }));
    DWORD start = 9, end = 9;
    SendMessageA(GetFocus(), EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(pumpUntil(panel, [&] { return idOf(GetFocus()) == IDC_FIRST_ISPRIME; }));

    // Without IsDialogMessageA in the loop Tab does not navigate.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(pumpUntil(
        nullptr, [&] { return idOf(GetFocus()) != IDC_FIRST_ISPRIME; }, 300));
}

// A focused button shows its focus rectangle only once the keyboard has been used in the window.
TEST_F(DialogTest, FocusRectangleAppearsOnceTheKeyboardIsUsed) {
    HWND panel = createPanel();
    ASSERT_NE(panel, nullptr);
    SetWindowPos(panel, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    activate(host);
    HWND button = GetDlgItem(panel, IDC_FIRST_ISPRIME);
    SetFocus(button);
    QImage quiet = lookup(button)->widget->grab().toImage();
    EXPECT_FALSE(lookup(host)->widget->testAttribute(Qt::WA_KeyboardFocusChange));

    // Tab away and back: the same button, with the same focus, now drawn with the rectangle.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(pumpUntil(panel, [&] { return GetFocus() != button; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(pumpUntil(panel, [&] { return GetFocus() == button; }));
    EXPECT_NE(lookup(button)->widget->grab().toImage(), quiet);
}

TEST_F(DialogTest, DialogMessagesAreDispatchedOthersLeftAlone) {
    HWND panel = createPanel();
    ASSERT_NE(panel, nullptr);
    rec.messages.clear();
    MSG own{panel, WM_USER + 7, 0, 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(panel, &own));
    EXPECT_TRUE(saw(rec, WM_USER + 7));

    MSG other{host, WM_USER + 8, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(IsDialogMessageA(panel, &other));
    MSG none{nullptr, WM_NULL, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(IsDialogMessageA(panel, &none));
    EXPECT_FALSE(IsDialogMessageA(panel, nullptr));
    EXPECT_FALSE(saw(rec, WM_USER + 8));

    // Enter in a multi-line edit without ES_WANTRETURN is the dialog's: IDOK, as there is no
    // default button; Escape is IDCANCEL. Both are sent at once.
    rec.endOnOkCancel = false;
    rec.commands.clear();
    MSG enter{GetDlgItem(panel, IDC_EDIT_FIRST), WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(panel, &enter));
    MSG escape{GetDlgItem(panel, IDC_EDIT_FIRST), WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(panel, &escape));
    // Enter on a focused push button is that button's command.
    MSG onButton{GetDlgItem(panel, IDC_OP_ADD), WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(panel, &onButton));
    EXPECT_EQ(rec.commands,
              (std::vector<std::pair<int, int>>{
                  {IDOK, BN_CLICKED}, {IDCANCEL, BN_CLICKED}, {IDC_OP_ADD, BN_CLICKED}}));
}

TEST_F(DialogTest, ArrowsMoveWithinTheGroupAndClickAutoRadios) {
    HWND dlg =
        CreateDialogParamA(programInstance(), MAKEINTRESOURCEA(IDD_RANDOM), host, recordingProc, 0);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOWNORMAL);
    activate(dlg);
    rec.endOnOkCancel = false;
    SendDlgItemMessageA(dlg, IDC_RANDOM_TO_FIRST, BM_SETCHECK, BST_CHECKED, 0);
    SetFocus(GetDlgItem(dlg, IDC_RANDOM_TO_FIRST));
    rec.commands.clear();

    MSG right{GetFocus(), WM_KEYDOWN, VK_RIGHT, 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(dlg, &right));
    EXPECT_EQ(idOf(GetFocus()), IDC_RANDOM_TO_SECOND);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RANDOM_TO_SECOND), UINT(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RANDOM_TO_FIRST), UINT(BST_UNCHECKED));
    EXPECT_EQ(rec.commands, (std::vector<std::pair<int, int>>{{IDC_RANDOM_TO_SECOND, BN_CLICKED}}));

    MSG left{GetFocus(), WM_KEYDOWN, VK_LEFT, 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(dlg, &left));
    EXPECT_EQ(idOf(GetFocus()), IDC_RANDOM_TO_FIRST);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RANDOM_TO_FIRST), UINT(BST_CHECKED));

    // The group box before the radios is a frame: Left steps over it to the check box.
    MSG again{GetFocus(), WM_KEYDOWN, VK_LEFT, 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(dlg, &again));
    EXPECT_EQ(idOf(GetFocus()), IDC_RANDOM_PRIME);
    DestroyWindow(dlg);
}

TEST_F(DialogTest, MnemonicsClickButtonsAndLabelsFocusTheirControl) {
    HWND dlg =
        CreateDialogParamA(programInstance(), MAKEINTRESOURCEA(IDD_RANDOM), host, recordingProc, 0);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOWNORMAL);
    activate(dlg);
    rec.endOnOkCancel = false;
    SetWindowTextA(GetDlgItem(dlg, IDC_RANDOM_PRIME), "&Prime number");
    SetWindowTextA(GetDlgItem(dlg, IDCANCEL), "Ca&ncel");
    SetWindowTextA(GetDlgItem(dlg, IDC_RANDOM_TO_FIRST), "f&irst &&more");
    SetFocus(GetDlgItem(dlg, IDOK));
    rec.commands.clear();

    // Alt+P on the check box: it takes the focus and is clicked.
    MSG altP{GetFocus(), WM_SYSCHAR, 'p', 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(dlg, &altP));
    EXPECT_EQ(idOf(GetFocus()), IDC_RANDOM_PRIME);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RANDOM_PRIME), UINT(BST_CHECKED));
    // A plain letter counts too when the focused control takes no characters; "&&" is no mnemonic.
    MSG n{GetFocus(), WM_CHAR, 'N', 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(dlg, &n));
    MSG m{GetFocus(), WM_SYSCHAR, 'm', 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(dlg, &m));
    EXPECT_EQ(rec.commands, (std::vector<std::pair<int, int>>{{IDC_RANDOM_PRIME, BN_CLICKED},
                                                              {IDCANCEL, BN_CLICKED}}));

    // A label's mnemonic moves the focus to the tab stop after it.
    SetWindowTextA(GetDlgItem(dlg, IDC_STATIC), "&Range bits:");
    MSG altR{GetFocus(), WM_SYSCHAR, 'r', 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(dlg, &altR));
    EXPECT_EQ(idOf(GetFocus()), IDC_RANDOM_BITS);
    // In the edit, letters are text, not mnemonics.
    rec.commands.clear();
    MSG typed{GetFocus(), WM_CHAR, 'p', 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(dlg, &typed));
    EXPECT_EQ(idOf(GetFocus()), IDC_RANDOM_BITS);
    EXPECT_TRUE(rec.commands.empty() || rec.commands.front().first == IDC_RANDOM_BITS);
    DestroyWindow(dlg);
}

// ---- modal dialogs -------------------------------------------------------------------------------------

struct ModalCase {
    const char *name;
    UINT message;  // what the procedure posts at WM_INITDIALOG
    int target;    // the control it goes to, 0 for the dialog
    WPARAM wParam;
    INT_PTR expected;
};

class ModalEnd : public DialogTest, public testing::WithParamInterface<ModalCase> {};

TEST_P(ModalEnd, EndsWithTheCommandOfTheKey) {
    const ModalCase &c = GetParam();
    rec.onInit = [&](HWND dlg) {
        HWND to = c.target ? GetDlgItem(dlg, c.target) : dlg;
        PostMessageA(to, c.message, c.wParam, 1);
    };
    INT_PTR result =
        DialogBoxParamA(programInstance(), MAKEINTRESOURCEA(IDD_RANDOM), host, recordingProc, 0);
    EXPECT_EQ(result, c.expected);
    EXPECT_TRUE(rec.modalAtCommand);    // the command came while the dialog ran modally
    EXPECT_TRUE(saw(rec, WM_DESTROY));  // destroyed before DialogBoxParamA returned
    EXPECT_FALSE(IsWindow(rec.dialog));
    EXPECT_TRUE(modalStack().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ModalEnd,
    testing::Values(ModalCase{"EnterInEdit", WM_KEYDOWN, IDC_RANDOM_BITS, VK_RETURN, IDOK},
                    ModalCase{"EscapeInEdit", WM_KEYDOWN, IDC_RANDOM_BITS, VK_ESCAPE, IDCANCEL},
                    ModalCase{"EnterOnCancel", WM_KEYDOWN, IDCANCEL, VK_RETURN, IDCANCEL},
                    ModalCase{"EnterOnCheckBox", WM_KEYDOWN, IDC_RANDOM_PRIME, VK_RETURN, IDOK},
                    ModalCase{"CloseBox", WM_CLOSE, 0, 0, IDCANCEL},
                    ModalCase{"ClickOk", BM_CLICK, IDOK, 0, IDOK}),
    [](const testing::TestParamInfo<ModalCase> &info) { return std::string(info.param.name); });

TEST_F(DialogTest, ModalDialogIsShownOverItsBlockedOwner) {
    bool checked = false;
    rec.onInit = [&](HWND dlg) { PostMessageA(dlg, WM_USER + 1, 0, 0); };
    setIdleHook([&] {
        if (checked || modalStack().empty()) return;
        checked = true;
        Window *dlg = modalStack().back();
        EXPECT_TRUE(IsWindowVisible(dlg->handle));
        EXPECT_EQ(GetParent(dlg->handle), host);  // owned by the top-level window of the parent
        EXPECT_TRUE(dlg->dialog && dlg->dialog->modal);
        // The owner is disabled, but not greyed: Windows disables it without changing its look.
        EXPECT_FALSE(IsWindowEnabled(host));
        EXPECT_TRUE(lookup(host)->widget->isEnabled());
        EndDialog(dlg->handle, 77);
    });
    // The panel, a child of the host, as parent: the owner is its top-level window.
    HWND panel = createPanel();
    INT_PTR result =
        DialogBoxParamA(programInstance(), MAKEINTRESOURCEA(IDD_RANDOM), panel, recordingProc, 0);
    setIdleHook(nullptr);
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, 77);
    EXPECT_TRUE(IsWindowEnabled(host));
}

// The close box of a disabled owner does nothing: the owner and its dialog stay.
TEST_F(DialogTest, OwnersCloseBoxIsDeadWhileItsDialogIsOpen) {
    int turn = 0;
    bool ownerStayed = false;
    setIdleHook([&] {
        if (modalStack().empty()) return;
        Window *dlg = modalStack().back();
        if (turn++ == 0) {
            QCloseEvent close;
            QApplication::sendEvent(lookup(host)->widget, &close);
            return;
        }
        ownerStayed = IsWindow(host) && IsWindow(dlg->handle);
        EndDialog(dlg->handle, IDCANCEL);
    });
    activate(host);
    INT_PTR result =
        DialogBoxParamA(programInstance(), MAKEINTRESOURCEA(IDD_ABOUT), host, recordingProc, 0);
    setIdleHook(nullptr);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(ownerStayed);
    testenv::pumpQueued();
    EXPECT_TRUE(IsWindow(host));
}

TEST_F(DialogTest, EndDialogDuringInitNeverShowsTheDialog) {
    rec.onInit = [](HWND dlg) { EndDialog(dlg, 42); };
    INT_PTR result =
        DialogBoxParamA(programInstance(), MAKEINTRESOURCEA(IDD_ABOUT), host, recordingProc, 0);
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(saw(rec, WM_DESTROY));
    EXPECT_FALSE(rec.visibleAtDestroy);
    EXPECT_FALSE(EndDialog(host, 1));  // not a dialog
}

// A desktop theme may give the menu bar a larger font once the window exists: the bar grows to
// show its items (no overflow chevron) and the fixed-size window with it, keeping its client area.
TEST_F(DialogTest, MenuBarFollowsItsFontAndTheClientAreaKeepsItsSize) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = programInstance();
    wc.lpszClassName = "DialogTestMenuHost";
    wc.lpszMenuName = MAKEINTRESOURCEA(IDM_MAIN);
    RegisterClassExA(&wc);
    HWND top = CreateWindowExA(0, "DialogTestMenuHost", "menu", WS_CAPTION | WS_SYSMENU, 0, 0, 300,
                               200, nullptr, nullptr, programInstance(), nullptr);
    ASSERT_NE(top, nullptr);
    ShowWindow(top, SW_SHOWNORMAL);
    RECT before{};
    GetClientRect(top, &before);
    QMenuBar *bar = lookup(top)->menuBar;
    ASSERT_NE(bar, nullptr);
    QFont big = bar->font();
    big.setPointSize(big.pointSize() * 2);
    bar->setFont(big);
    // On a display the window manager resizes the window in its own time.
    RECT after{};
    QApplication::processEvents();
    bool settled = QTest::qWaitFor(
        [&] {
            GetClientRect(top, &after);
            return after.bottom == before.bottom &&
                   bar->height() >= bar->heightForWidth(bar->width());
        },
        2000);
    EXPECT_TRUE(settled)
        << "the bar took the height its font needs and the client area kept its own";
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(after.right, before.right);
    EXPECT_GE(bar->height(), bar->heightForWidth(bar->width()));
    for (QAction *title : bar->actions())
        EXPECT_FALSE(bar->actionGeometry(title).isEmpty()) << "every title shows";
    DestroyWindow(top);
}

// ---- message boxes ---------------------------------------------------------------------------------------

struct BoxCase {
    const char *name;
    UINT type;
    Qt::Key key;                            // pressed first (Qt::Key_unknown: none)
    QMessageBox::StandardButton thenClick;  // clicked if the box is still open after the key
    int expected;
};

class MessageBoxResult : public testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxResult, ReturnsTheButtonChosen) {
    const BoxCase &c = GetParam();
    int step = 0;
    bool stillOpenAfterKey = false;
    setIdleHook([&] {
        const MessageBoxState *box = currentMessageBox();
        if (!box || !box->box) return;
        if (step == 0) {
            step = 1;
            if (c.key != Qt::Key_unknown) QTest::keyClick(box->box.data(), c.key);
        } else if (step == 1) {
            step = 2;
            stillOpenAfterKey = true;
            if (QAbstractButton *b = box->box->button(c.thenClick)) b->click();
        }
    });
    int result = MessageBoxA(nullptr, "text", "caption", c.type);
    setIdleHook(nullptr);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(stillOpenAfterKey, c.thenClick != QMessageBox::NoButton);
    EXPECT_EQ(currentMessageBox(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Types, MessageBoxResult,
    testing::Values(BoxCase{"OkEscape", MB_OK, Qt::Key_Escape, QMessageBox::NoButton, IDOK},
                    BoxCase{"OkCancelEscape", MB_OKCANCEL, Qt::Key_Escape, QMessageBox::NoButton,
                            IDCANCEL},
                    BoxCase{"OkCancelClickOk", MB_OKCANCEL, Qt::Key_unknown, QMessageBox::Ok, IDOK},
                    BoxCase{"YesNoEscapeIgnored", MB_YESNO, Qt::Key_Escape, QMessageBox::No, IDNO},
                    BoxCase{"YesNoClickYes", MB_YESNO | MB_ICONQUESTION, Qt::Key_unknown,
                            QMessageBox::Yes, IDYES}),
    [](const testing::TestParamInfo<BoxCase> &info) { return std::string(info.param.name); });

TEST(MessageBox, NullCaptionIsErrorAndTheTextIsPlain) {
    std::string caption, text;
    QString shown, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    setIdleHook([&] {
        const MessageBoxState *box = currentMessageBox();
        if (!box || !box->box) return;
        caption = box->caption;
        text = box->text;
        shown = box->box->text();
        title = box->box->windowTitle();
        icon = box->box->icon();
        box->box->button(QMessageBox::Ok)->click();
    });
    int result = MessageBoxA(nullptr, "a <b>\r\nsecond", nullptr, MB_OK | MB_ICONERROR);
    setIdleHook(nullptr);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(title, QStringLiteral("Error"));
    EXPECT_EQ(text, "a <b>\r\nsecond");
    EXPECT_EQ(shown, QStringLiteral("a <b>\nsecond"));
    EXPECT_EQ(icon, QMessageBox::Critical);

    // An invalid owner makes the call fail before any box is shown.
    EXPECT_EQ(MessageBoxA(reinterpret_cast<HWND>(uintptr_t(0xDEAD0)), "x", "y", MB_OK), 0);
}

}  // namespace
