// What a screen reader reads of Quorbel through Qt's accessibility interfaces: for each control of
// the main window, the panel, the random dialog, the shift pop-up and the About box, its role,
// name, description and state; the order it is walked in; the events when a caption changes.
#include "program_env.h"

#include "paramdlg.h"
#include "quorbel_version.h"

#include <QAccessible>
#include <QAccessibleBridgePlugin>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>
#include <QtPlugin>

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testenv::panel;

// Both constants must differ from the dialogs' resource identifiers, because withDialog tests them
// before its switch on the identifier.
constexpr int kMainWindow = -1;  // "dialog" of a row: the main window, not a dialog
constexpr int kPanel = 0;        // the calculator panel

// One control: where it lives, how it is found (its identifier, or its place in the dialog's order
// when index >= 0; identifier 0 and no index is the dialog itself), and what it reads as. States
// are words that must hold, or must not with a leading '!'.
struct Row {
    // Selects the window to work on: one of the two constants above, or the resource identifier of
    // a dialog that withDialog has a case for.
    int dialog;
    int id;
    // When this is 0 or more it wins over `id`. It serves controls that the tables list with
    // identifier 0, such as the label and the group box of the random dialog.
    int index;
    QAccessible::Role role;
    const char *name;
    const char *description;
    // Words separated by blanks. An empty string checks no state at all; it does not say that
    // every state is off.
    const char *states;
};

// googletest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in Row's namespace. The description and states are left out: the failed expectation shows those
// itself.
std::ostream &operator<<(std::ostream &out, const Row &row) {
    return out << "dialog " << row.dialog << " control " << row.id << " #" << row.index << " \""
               << row.name << "\"";
}

QWidget *widgetOf(HWND hwnd) {
    // A handle with no record gives nullptr instead of a dereference.
    w32::Window *w = w32::lookup(hwnd);
    return w ? w->widget.data() : nullptr;
}

// Qt keeps one interface per live object and owns it, so callers must not delete the result, and
// two calls for one window give the same pointer. The tree and relation tests compare these
// pointers directly.
QAccessibleInterface *ifaceOf(HWND hwnd) {
    return QAccessible::queryAccessibleInterface(widgetOf(hwnd));
}

// Maps a word of a row to its bit in Qt's state. A new word in a table needs a line here.
bool stateHolds(const QAccessible::State &s, const std::string &word) {
    if (word == "focused") return s.focused;
    if (word == "focusable") return s.focusable;
    if (word == "checkable") return s.checkable;
    if (word == "checked") return s.checked;
    if (word == "default") return s.defaultButton;
    if (word == "disabled") return s.disabled;
    if (word == "modal") return s.modal;
    if (word == "readonly") return s.readOnly;
    // The failure has to be raised here: for a misspelt negated word the returned false is just
    // what the caller expects, so the row would pass unnoticed.
    ADD_FAILURE() << "no such state word: " << word;
    return false;
}

// Checks a row's words against one snapshot of the state. For "checkable !checked" it expects the
// bit `checkable` to be true, then strips the '!' and expects `checked` to be false. Words that
// are not listed are not checked.
void expectStates(QAccessibleInterface *iface, const char *states) {
    std::istringstream words(states);
    std::string word;
    QAccessible::State s = iface->state();
    while (words >> word) {
        bool negated = word[0] == '!';
        if (negated) word.erase(0, 1);
        EXPECT_EQ(stateHolds(s, word), !negated) << "state " << word;
    }
}

// Finds the window a row means, given the dialog that is open. The result is nullptr when an index
// lies past the last child or the record is missing, so the caller asserts on it before use.
HWND controlOf(HWND dialog, const Row &row) {
    // The sign is tested before the cast to size_t below; the -1 of rows found by identifier would
    // otherwise become a huge index.
    if (row.index >= 0) {
        w32::Window *d = w32::lookup(dialog);
        return d && size_t(row.index) < d->children.size() ? d->children[size_t(row.index)]->handle
                                                           : nullptr;
    }
    return row.id == 0 ? dialog : GetDlgItem(dialog, row.id);
}

// The fields as a row's captions expect them: ff in the first, the others empty, all in hex.
void setField(int id, const char *text) {
    // The text goes in first and the notification follows, so the panel's handler finds the new
    // text when it reads the field.
    testenv::setText(id, text);
    // A multi-line edit reports no EN_CHANGE for WM_SETTEXT: the panel is told as typing tells it.
    SendMessageA(panel(), WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), LPARAM(GetDlgItem(panel(), id)));
}

// The panel outlives a single test, so tests start from here rather than from what the one before
// left behind. ff is 255, which takes 8 bits, and an empty field counts 0 bits: these are the
// numbers in the captions kFirst, kSecond and kResult.
void resetFields() {
    // The base is set before the text: "ff" is a number only in hex, and choosing another base
    // converts what a field already holds.
    testenv::setAllBases(16);
    setField(IDC_EDIT_FIRST, "ff");
    setField(IDC_EDIT_SECOND, "");
    setField(IDC_EDIT_RESULT, "");
}

// Runs `check` on the window a row names, opening the row's dialog around it if need be.
void withDialog(int dialog, const std::function<void(HWND)> &check) {
    // The main window and the panel are already open, so the check runs directly, without a modal
    // loop.
    if (dialog == kMainWindow) return check(testenv::g_main);
    if (dialog == kPanel) return check(panel());
    // Runs while the dialog's loop is going. The dialog was opened by a call that has not returned
    // yet, so its handle is taken from the top of the modal stack.
    auto inside = [&] {
        ASSERT_FALSE(w32::modalStack().empty());
        HWND open = w32::modalStack().back()->handle;
        check(open);
        // This ends the loop, and without it the opening call would never return. A failed ASSERT
        // inside `check` leaves only `check`, so control still arrives here. It comes last because
        // the window must exist during the check.
        EndDialog(open, IDCANCEL);
    };
    HINSTANCE instance = w32::programInstance();
    // The first callable blocks in its dialog until EndDialog, so the second cannot simply follow
    // it: whileModal takes both and runs the second while the dialog is open.
    testenv::whileModal(
        [&] {
            switch (dialog) {
            // This pop-up is opened through the program's own function, on behalf of the first
            // number's button; the two dialogs below are created from their templates with the
            // program's dialog procedures.
            case IDD_SHIFTCOUNT: AskShiftCount(panel(), IDC_FIRST_SHIFTN); break;
            case IDD_RANDOM:
                DialogBoxParamA(instance, MAKEINTRESOURCE(IDD_RANDOM), panel(), RandomDlgProc, 0);
                break;
            case IDD_ABOUT:
                DialogBoxParamA(instance, MAKEINTRESOURCE(IDD_ABOUT), testenv::g_main, AboutDlgProc,
                                0);
                break;
            // A row with an identifier that has no case opens nothing; the failure names it.
            default: ADD_FAILURE() << "no such dialog " << dialog;
            }
        },
        inside);
}

// Carries one Row per test. The four suites below share the one test body, so a new control needs
// a new row and no new code.
class Control : public ::testing::TestWithParam<Row> {};

// Finds the control inside its open window and compares role, name and description exactly, but
// the state only as far as the row lists it.
TEST_P(Control, ReadsAsItsRoleNameDescriptionAndState) {
    const Row &row = GetParam();
    // Has to come before withDialog: a row for the panel expects the bit counts that these field
    // contents produce.
    resetFields();
    withDialog(row.dialog, [&](HWND dialog) {
        HWND control = controlOf(dialog, row);
        // ASSERT returns from the lambda alone, which is enough here: the dialog is still closed
        // by withDialog, and nothing follows the call.
        ASSERT_NE(control, nullptr);
        QAccessibleInterface *iface = ifaceOf(control);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), row.role);
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), row.name);
        EXPECT_EQ(iface->text(QAccessible::Description).toStdString(), row.description);
        expectStates(iface, row.states);
    });
}

using R = QAccessible::Role;
// Short names for the roles that recur, so that a row fits on a line or two.
constexpr R kGroup = QAccessible::Grouping, kEdit = QAccessible::EditableText,
            kRadio = QAccessible::RadioButton, kPush = QAccessible::PushButton,
            kCheck = QAccessible::CheckBox, kText = QAccessible::StaticText;
// The captions after resetFields. They serve in two columns: as the name of a frame and its edit
// box, and as the description of the buttons inside that frame.
constexpr const char *kFirst = "first number (8 bits)", *kSecond = "second number (0 bits)",
                     *kResult = "result (0 bits)";

// Buttons of the same text occur in all three groups, so their names alone are ambiguous: "shift
// to n bits" is told apart by its description, which is the caption of the frame around it. Frames
// and edit boxes carry the caption as their name and have no description.
INSTANTIATE_TEST_SUITE_P(
    Panel, Control,
    ::testing::Values(
        Row{kMainWindow, 0, -1, QAccessible::Window, "Quorbel", "", "!modal"},
        Row{kPanel, 0, -1, QAccessible::Pane, "", "", ""},
        Row{kPanel, IDC_FRAME_FIRST, -1, kGroup, kFirst, "", "!focusable"},
        Row{kPanel, IDC_EDIT_FIRST, -1, kEdit, kFirst, "", "focusable"},
        Row{kPanel, IDC_FIRST_HEX, -1, kRadio, "hex", kFirst, "checkable checked focusable"},
        Row{kPanel, IDC_FIRST_DEC, -1, kRadio, "dec", kFirst, "checkable !checked"},
        Row{kPanel, IDC_FIRST_BIN, -1, kRadio, "bin", kFirst, "checkable !checked"},
        Row{kPanel, IDC_FIRST_LSHIFT1, -1, kPush, "lshift1", kFirst,
            "!checkable !default !disabled"},
        Row{kPanel, IDC_FIRST_ISPRIME, -1, kPush, "is prime", kFirst, "!default"},
        Row{kPanel, IDC_FIRST_SHIFTN, -1, kPush, "shift to n bits", kFirst, ""},
        Row{kPanel, IDC_FRAME_SECOND, -1, kGroup, kSecond, "", ""},
        Row{kPanel, IDC_EDIT_SECOND, -1, kEdit, kSecond, "", ""},
        Row{kPanel, IDC_SECOND_HEX, -1, kRadio, "hex", kSecond, "checked"},
        Row{kPanel, IDC_SECOND_RSHIFT1, -1, kPush, "rshift1", kSecond, ""},
        Row{kPanel, IDC_SECOND_SHIFTN, -1, kPush, "shift to n bits", kSecond, ""},
        Row{kPanel, IDC_FRAME_RESULT, -1, kGroup, kResult, "", ""},
        Row{kPanel, IDC_EDIT_RESULT, -1, kEdit, kResult, "", ""},
        Row{kPanel, IDC_RESULT_BIN, -1, kRadio, "bin", kResult, "!checked"},
        Row{kPanel, IDC_RESULT_ISPRIME, -1, kPush, "is prime", kResult, ""},
        Row{kPanel, IDC_RESULT_SHIFTN, -1, kPush, "shift to n bits", kResult, ""},
        Row{kPanel, IDC_OP_ADD, -1, kPush, "+", "", ""},  // the operations' group has no caption
        Row{kPanel, IDC_OP_SUB, -1, kPush, "\u2013", "", ""},
        Row{kPanel, IDC_OP_XOR, -1, kPush, "xor", "", ""},
        Row{kPanel, IDC_RANDOM, -1, kPush, "random", "", ""}));

// Indexes count from 0 in the dialog's order: label 0, edit box 1, spin box 2, check box 3, group
// 4. Inserting a control into the template before the group shifts that 4. The label names both
// the edit box and the spin box, and the group's caption describes its three radio buttons.
INSTANTIATE_TEST_SUITE_P(
    RandomDialog, Control,
    ::testing::Values(
        Row{IDD_RANDOM, 0, -1, QAccessible::Dialog, "Generate random number", "", "modal"},
        Row{IDD_RANDOM, 0, 0, kText, "Range bits:", "", "readonly !focusable"},
        Row{IDD_RANDOM, IDC_RANDOM_BITS, -1, kEdit, "Range bits:", "", "focused"},
        Row{IDD_RANDOM, IDC_RANDOM_UPDOWN, -1, QAccessible::SpinBox, "Range bits:", "", ""},
        Row{IDD_RANDOM, IDC_RANDOM_PRIME, -1, kCheck, "Prime number", "",
            "checkable !checked !focused"},
        Row{IDD_RANDOM, 0, 4, kGroup, "Generate as", "", ""},
        Row{IDD_RANDOM, IDC_RANDOM_TO_FIRST, -1, kRadio, "first number", "Generate as",
            "checkable checked"},
        Row{IDD_RANDOM, IDC_RANDOM_TO_SECOND, -1, kRadio, "second number", "Generate as",
            "!checked"},
        Row{IDD_RANDOM, IDC_RANDOM_TO_RESULT, -1, kRadio, "result", "Generate as", "!checked"},
        Row{IDD_RANDOM, IDOK, -1, kPush, "OK", "", "default"},
        Row{IDD_RANDOM, IDCANCEL, -1, kPush, "Cancel", "", "!default"}));

// The pop-up's count box has no label in its template: by the convention it stays unnamed.
INSTANTIATE_TEST_SUITE_P(
    ShiftPopUp, Control,
    ::testing::Values(Row{IDD_SHIFTCOUNT, 0, -1, QAccessible::Dialog, "", "", "modal"},
                      Row{IDD_SHIFTCOUNT, 0, 0, kText, "", "", ""},
                      Row{IDD_SHIFTCOUNT, IDC_SHIFT_COUNT, -1, kEdit, "", "", "focused"},
                      Row{IDD_SHIFTCOUNT, IDC_SHIFT_UPDOWN, -1, QAccessible::SpinBox, "", "", ""},
                      Row{IDD_SHIFTCOUNT, IDC_SHIFT_TORIGHT, -1, kCheck, "to right", "",
                          "checkable !checked"},
                      Row{IDD_SHIFTCOUNT, IDOK, -1, kPush, "OK", "", "default"},
                      Row{IDD_SHIFTCOUNT, IDCANCEL, -1, kPush, "Cancel", "", "!default"}));

// The version macro is joined to the neighbouring literals by the compiler, so the expected text
// follows the version without an edit here.
INSTANTIATE_TEST_SUITE_P(
    AboutBox, Control,
    ::testing::Values(
        Row{IDD_ABOUT, 0, -1, QAccessible::Dialog, "About", "", "modal"},
        Row{IDD_ABOUT, 0, 0, QAccessible::Graphic, "", "", ""},  // the icon, not its resource name
        Row{IDD_ABOUT, IDC_ABOUT_PROGRAM, -1, kText,
            "Quorbel " QUORBEL_VERSION "\nCalculator for integers of any size.", "", "readonly"},
        Row{IDD_ABOUT, IDOK, -1, kPush, "OK", "", "default focused"}));

// A message box is Qt's own and keeps Qt's reading: an alert named by its caption, its text a label.
TEST(MessageBox, VerdictReadsAsAnAlertWithItsText) {
    resetFields();
    // The results are copied into locals because the box and its interface are to be read only
    // while it is open. The starting values matter too: if an ASSERT leaves the lambda early,
    // NoRole and the empty strings make the checks at the end fail as well.
    QAccessible::Role role = QAccessible::NoRole;
    std::string name;
    std::vector<std::string> labels;
    // The click is sent, not posted, so it returns only after the message box it opens is closed;
    // the second callable does its work in between. The field holds ff, 255 = 3 * 5 * 17, hence
    // the verdict "composite".
    testenv::whileModal(
        [] { SendDlgItemMessageA(panel(), IDC_FIRST_ISPRIME, BM_CLICK, 0, 0); },
        [&] {
            const w32::MessageBoxState *box = w32::currentMessageBox();
            ASSERT_TRUE(box && box->box);
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box->box.data());
            ASSERT_NE(iface, nullptr);
            role = iface->role();
            name = iface->text(QAccessible::Name).toStdString();
            // Collects the direct children that read as static text. The comparison with a vector
            // of one element then also fails if a second label turns up.
            for (int i = 0; i < iface->childCount(); ++i)
                if (iface->child(i)->role() == QAccessible::StaticText)
                    labels.push_back(iface->child(i)->text(QAccessible::Name).toStdString());
            // Closing comes last, after all reading, because it lets the box's loop end.
            box->box->button(QMessageBox::Ok)->click();
        });
    EXPECT_EQ(role, QAccessible::AlertMessage);
    EXPECT_EQ(name, "Quorbel");
    EXPECT_EQ(labels, std::vector<std::string>{"Number is definitely composite"});
}

// ---- the tree -------------------------------------------------------------------------------------

// Every child names its parent, and the parent finds it at its place: a walker going up and down
// the tree meets the same objects.
void expectConsistent(QAccessibleInterface *iface, int depth = 0) {
    // Limits the recursion: the root is depth 0 and objects down to depth 7 are accepted, so a
    // tree that loops back on itself ends in a failure and not in a stack overflow.
    ASSERT_LT(depth, 8);
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        ASSERT_NE(child, nullptr) << i;
        // Compares addresses, not contents: a second interface made for the same object would fail
        // here.
        EXPECT_EQ(child->parent(), iface) << child->text(QAccessible::Name).toStdString();
        EXPECT_EQ(iface->indexOfChild(child), i) << child->text(QAccessible::Name).toStdString();
        expectConsistent(child, depth + 1);
    }
}

TEST(Tree, PanelIsWalkedInTheDialogsOrderWithEachBoxAfterItsFrame) {
    resetFields();
    QAccessibleInterface *iface = ifaceOf(panel());
    ASSERT_NE(iface, nullptr);
    w32::Window *record = w32::lookup(panel());
    // The counts are asserted first so that the loop cannot index past the records, and so that an
    // additional child that Qt inserts by itself is noticed.
    ASSERT_EQ(iface->childCount(), int(record->children.size()));
    for (int i = 0; i < iface->childCount(); ++i)
        EXPECT_EQ(iface->child(i)->object(), record->children[size_t(i)]->widget.data()) << i;
    // The first two children show the order in the test's name: the frame of the first number,
    // then the edit box that belongs to it.
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name).toStdString(), "first number (8 bits)");
    EXPECT_EQ(iface->child(1)->role(), QAccessible::EditableText);
    // Goes from the main window down, so it covers the links above the panel as well as those
    // below it.
    expectConsistent(ifaceOf(testenv::g_main));
}

TEST(Tree, MainWindowHoldsItsMenuBarAndTheClientAreaWithThePanel) {
    QAccessibleInterface *main = ifaceOf(testenv::g_main);
    ASSERT_NE(main, nullptr);
    std::vector<QAccessible::Role> roles;
    QAccessibleInterface *client = nullptr;
    // The client area is found by its role and not by its position, so the test does not depend on
    // whether the menu bar comes before it.
    for (int i = 0; i < main->childCount(); ++i) {
        roles.push_back(main->child(i)->role());
        if (main->child(i)->role() == QAccessible::Client) client = main->child(i);
    }
    EXPECT_NE(std::find(roles.begin(), roles.end(), QAccessible::MenuBar), roles.end());
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(client->childCount(), 1);
    // Holds because Qt hands out one interface per object; the panel reached through the tree and
    // through its handle must be the same pointer.
    EXPECT_EQ(client->child(0), ifaceOf(panel()));
}

TEST(Tree, RandomDialogIsWalkedInItsOrder) {
    withDialog(IDD_RANDOM, [](HWND dialog) {
        QAccessibleInterface *frame = ifaceOf(dialog);
        ASSERT_NE(frame, nullptr);
        expectConsistent(frame);
        QAccessibleInterface *client = nullptr;
        // The dialog's own interface stands for the whole window; its controls are children of the
        // client area inside, so that has to be found first.
        for (int i = 0; i < frame->childCount(); ++i)
            if (frame->child(i)->role() == QAccessible::Client) client = frame->child(i);
        ASSERT_NE(client, nullptr);
        std::vector<std::string> names;
        for (int i = 0; i < client->childCount(); ++i)
            names.push_back(client->child(i)->text(QAccessible::Name).toStdString());
        // "Range bits:" comes three times: the label itself, then the edit box and the spin box
        // that take their name from it.
        EXPECT_EQ(names, (std::vector<std::string>{"Range bits:", "Range bits:", "Range bits:",
                                                   "Prime number", "Generate as", "first number",
                                                   "second number", "result", "OK", "Cancel"}));
    });
}

// ---- reading by units --------------------------------------------------------------------------

// A unit of text as a screen reader gets it: its offsets and its text.
struct Unit {
    // Offsets are half open: `end` is the first offset after the unit, so [3, 5) covers characters
    // 3 and 4, and an empty unit has equal offsets.
    int start;
    int end;
    std::string text;
    // Compares both offsets and the text, so a right text reported at a wrong place is still a
    // failure.
    bool operator==(const Unit &) const = default;
};

// Writes line breaks and tabs as escapes, so that a failure message stays on one line and a lone
// \r can be told from \r\n. Other characters pass unchanged.
std::string visible(const std::string &text) {
    std::string out;
    for (char c : text)
        out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string(1, c);
    return out;
}

std::ostream &operator<<(std::ostream &out, const Unit &unit) {
    return out << "[" << unit.start << ", " << unit.end << ") \"" << visible(unit.text) << "\"";
}

// Selects among the interface's three calls: textBeforeOffset, textAtOffset and textAfterOffset.
enum class Side { Before, At, After };
using Boundary = QAccessible::TextBoundaryType;

const char *nameOf(Side side) {
    return side == Side::Before ? "before" : side == Side::At ? "at" : "after";
}

// The switch has no default, so a compiler that checks enumerations can point out a new boundary
// without a name; "?" is left for values outside the enumeration.
const char *nameOf(Boundary boundary) {
    switch (boundary) {
    case QAccessible::CharBoundary: return "char";
    case QAccessible::WordBoundary: return "word";
    case QAccessible::SentenceBoundary: return "sentence";
    case QAccessible::ParagraphBoundary: return "paragraph";
    case QAccessible::LineBoundary: return "line";
    case QAccessible::NoBoundary: return "none";
    }
    return "?";
}

// The first field's reading with `text` in it.
QAccessibleTextInterface *fieldHolding(const std::string &text) {
    // Sets the text without the EN_CHANGE that setField sends: these tests look at the field's
    // text and not at the captions. The returned pointer belongs to the field's interface and must
    // not be deleted.
    testenv::setText(IDC_EDIT_FIRST, text);
    QAccessibleInterface *iface = ifaceOf(GetDlgItem(panel(), IDC_EDIT_FIRST));
    return iface ? iface->textInterface() : nullptr;
}

// What the field answers; with `qtDefault`, what Qt's own implementation answers over its text.
Unit read(QAccessibleTextInterface *reading, Side side, Boundary boundary, int offset,
          bool qtDefault = false) {
    using Base = QAccessibleTextInterface;
    // -2 marks an offset that the call did not write. It differs from the -1 with which Qt reports
    // that there is no unit, so the two cases cannot be mixed up in a failure.
    int start = -2, end = -2;
    QString text;
    // Naming the base class in a call switches off virtual dispatch, so with `qtDefault` Qt's
    // algorithm runs on the very same object, and the two answers can be compared for one text.
    switch (side) {
    case Side::Before:
        text = qtDefault ? reading->Base::textBeforeOffset(offset, boundary, &start, &end)
                         : reading->textBeforeOffset(offset, boundary, &start, &end);
        break;
    case Side::At:
        text = qtDefault ? reading->Base::textAtOffset(offset, boundary, &start, &end)
                         : reading->textAtOffset(offset, boundary, &start, &end);
        break;
    case Side::After:
        text = qtDefault ? reading->Base::textAfterOffset(offset, boundary, &start, &end)
                         : reading->textAfterOffset(offset, boundary, &start, &end);
        break;
    }
    return {start, end, text.toStdString()};
}

// Short texts, each row narrower than the field: characters, lines and paragraphs read as Qt's own
// implementation reads them, at, before and after every offset. Where Qt has no unit it answers
// -1 for both offsets; the field answers an empty unit at that edge of the text instead.
struct ShortText {
    // Also becomes the last part of the test's name, so it has to be unique in the suite and made
    // of letters, digits or underscores.
    const char *name;
    const char *text;
};

// Prints the name and not the text, which may be empty or contain line breaks.
std::ostream &operator<<(std::ostream &out, const ShortText &text) { return out << text.name; }

class ReadsAsQtDoes : public ::testing::TestWithParam<ShortText> {};

TEST_P(ReadsAsQtDoes, CharactersLinesAndParagraphsAtBeforeAndAfterEveryOffset) {
    const std::string text = GetParam().text;
    QAccessibleTextInterface *reading = fieldHolding(text);
    ASSERT_NE(reading, nullptr);
    // Both sides count a \r\n as two characters, so offsets in the std::string are offsets in the
    // field. This needs ASCII texts: a character of several UTF-8 bytes would make the two counts
    // differ.
    ASSERT_EQ(reading->characterCount(), int(text.size()));
    const int length = int(text.size());
    // The offset runs up to and including `length`, the caret's place after the last character.
    // The empty text is therefore tested as well, at offset 0.
    for (Boundary boundary :
         {QAccessible::CharBoundary, QAccessible::LineBoundary, QAccessible::ParagraphBoundary})
        for (Side side : {Side::Before, Side::At, Side::After})
            for (int offset = 0; offset <= length; ++offset) {
                Unit expected = read(reading, side, boundary, offset, true);
                // For a text of length 1 such as "7", a missing unit is expected as [0, 0) before
                // an offset and as [1, 1) at or after it.
                if (expected.start == -1)
                    expected = side == Side::Before ? Unit{0, 0, ""} : Unit{length, length, ""};
                EXPECT_EQ(read(reading, side, boundary, offset), expected)
                    << nameOf(boundary) << " " << nameOf(side) << " " << offset;
            }
}

// The texts cover the edges: nothing at all, no break, an empty line in the middle, breaks at the
// very start and end, and a \r that is not part of a \r\n. The lambda takes the test's name from
// the row.
INSTANTIATE_TEST_SUITE_P(Texts, ReadsAsQtDoes,
                         ::testing::Values(ShortText{"empty", ""}, ShortText{"oneDigit", "7"},
                                           ShortText{"blankLineBetween", "12 34\r\n\r\n5 6"},
                                           ShortText{"breaksAtBothEnds", "\r\nAB\tC\r\n"},
                                           ShortText{"loneCrBeforeABreak", "1\r\r\n2"}),
                         [](const auto &info) { return std::string(info.param.name); });

// What Qt's own reading cannot give or gives otherwise: words as runs of white space or not,
// sentences as lines, offsets out of range, and the whole text.
struct UnitCase {
    // The text is put into the field anew for each case, so cases do not depend on one another.
    const char *text;
    Boundary boundary;
    Side side;
    int offset;
    Unit expected;
};

std::ostream &operator<<(std::ostream &out, const UnitCase &c) {
    return out << nameOf(c.boundary) << " " << nameOf(c.side) << " " << c.offset << " in \""
               << visible(c.text) << "\"";
}

class ReadsByUnit : public ::testing::TestWithParam<UnitCase> {};

// The expected units are written out by hand, since Qt's own answer cannot serve as the measure
// here.
TEST_P(ReadsByUnit, AnswersTheUnitAroundTheOffset) {
    const UnitCase &c = GetParam();
    QAccessibleTextInterface *reading = fieldHolding(c.text);
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(read(reading, c.side, c.boundary, c.offset), c.expected);
}

// Offsets in this text: "12" at 0, a blank at 2, "34" at 3, the breaks at 5 and 7, "5" at 9, a
// blank at 10, "6" at 11; the length is 12. The lines are thus [0, 7), [7, 9) and [9, 12), each
// with its break.
constexpr const char *kLines = "12 34\r\n\r\n5 6";
constexpr Boundary kChar = QAccessible::CharBoundary, kWord = QAccessible::WordBoundary,
                   kSentence = QAccessible::SentenceBoundary, kLine = QAccessible::LineBoundary,
                   kWhole = QAccessible::NoBoundary;

// Two cases traced: the word at 6 lies in the white space from 5 to 9, so both breaks form one
// unit. The line before 99 is first clamped to 12, which belongs to the last line [9, 12), so the
// answer is the blank line [7, 9).
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadsByUnit,
    ::testing::Values(
        UnitCase{kLines, kWord, Side::At, 3, {3, 5, "34"}},
        UnitCase{kLines, kWord, Side::At, 2, {2, 3, " "}},
        UnitCase{kLines, kWord, Side::At, 6, {5, 9, "\r\n\r\n"}},  // breaks are white space
        UnitCase{kLines, kWord, Side::Before, 9, {5, 9, "\r\n\r\n"}},
        UnitCase{kLines, kWord, Side::After, 1, {2, 3, " "}},
        UnitCase{kLines, kWord, Side::At, 12, {12, 12, ""}},
        UnitCase{kLines, kWord, Side::Before, 12, {11, 12, "6"}},
        UnitCase{"1 22\t333", kWord, Side::After, 3, {4, 5, "\t"}},
        UnitCase{kLines, kSentence, Side::At, 8, {7, 9, "\r\n"}},
        UnitCase{kLines, kSentence, Side::After, 1, {7, 9, "\r\n"}},
        UnitCase{kLines, kChar, Side::At, 99, {12, 12, ""}},  // out of range: clamped
        UnitCase{kLines, kChar, Side::At, -5, {0, 1, "1"}},
        UnitCase{kLines, kChar, Side::At, -1, {12, 12, ""}},  // -1: the end
        UnitCase{kLines, kChar, Side::Before, -1, {11, 12, "6"}},
        UnitCase{kLines, kLine, Side::Before, 99, {7, 9, "\r\n"}},
        UnitCase{kLines, kWhole, Side::At, 4, {0, 12, kLines}},
        UnitCase{kLines, kWhole, Side::Before, 4, {0, 0, ""}},
        UnitCase{kLines, kWhole, Side::After, 4, {12, 12, ""}}));

// A million digits in one line: a character is one digit, a line one wrapped row as the field shows
// it, a word a bounded piece; none of them is the whole number.
TEST(Reading, LongNumberIsReadARowAtATime) {
    std::string digits(1000000, '0');
    // Digits that cycle through all ten values (0, 7, 4, 1, ...) and not one repeated digit: a
    // piece taken from a neighbouring offset then has a different text.
    for (size_t i = 0; i < digits.size(); ++i) digits[i] = char('0' + i * 7 % 10);
    QAccessibleTextInterface *reading = fieldHolding(digits);
    ASSERT_NE(reading, nullptr);
    ASSERT_EQ(reading->characterCount(), int(digits.size()));
    // The row's width in characters, from where the field draws them.
    int columns = 1;
    // Counts characters until one is drawn lower than the first, which is where the second row
    // begins. The limit of 1000 ends the loop if the text is never wrapped.
    while (columns < 1000 &&
           reading->characterRect(columns).top() == reading->characterRect(0).top())
        ++columns;
    // A count at either limit means that the measurement failed, and the arithmetic below would
    // then prove nothing.
    ASSERT_GT(columns, 10);
    ASSERT_LT(columns, 1000);
    // Builds the expected unit from the original string, so that offsets and text are checked
    // together.
    auto piece = [&](int start, int end) {
        return Unit{start, end, digits.substr(size_t(start), size_t(end - start))};
    };
    // Rounds down to the start of the row. With 60 columns, 500003 % 60 is 23, so the row would
    // start at 499980. The offset is far from both ends, so there are full rows before and after
    // it.
    const int at = 500003, row = at - at % columns, length = int(digits.size());
    EXPECT_EQ(read(reading, Side::At, kChar, at), piece(at, at + 1));
    EXPECT_EQ(read(reading, Side::After, kChar, at), piece(at + 1, at + 2));
    EXPECT_EQ(read(reading, Side::At, kLine, at), piece(row, row + columns));
    EXPECT_EQ(read(reading, Side::Before, kLine, at), piece(row - columns, row));
    EXPECT_EQ(read(reading, Side::After, kLine, at), piece(row + columns, row + 2 * columns));
    // At the end of the text the last row is expected, not an empty unit. The 1 is taken off
    // before the remainder so that a full last row works: with 50 columns, 999999 % 50 is 49 and
    // the row starts at 999950, where length % columns would give 0 and an empty row.
    EXPECT_EQ(read(reading, Side::At, kLine, length),
              piece(length - (length - 1) % columns - 1, length));
    // Where a piece is cut is left open. The checks ask that it contains the offset, is shorter
    // than 10000 characters and matches the string at the offsets it reports.
    Unit word = read(reading, Side::At, kWord, at);
    EXPECT_LE(word.start, at);
    EXPECT_GT(word.end, at);
    EXPECT_LT(word.end - word.start, 10000);
    EXPECT_EQ(word, piece(word.start, word.end));
    // The piece after continues the number where this one stops.
    EXPECT_EQ(read(reading, Side::After, kWord, at).start, word.end);
    // Together with the check above this shows that the pieces meet without gap or overlap, so a
    // reader stepping by words misses no digit.
    EXPECT_EQ(read(reading, Side::Before, kWord, at).end, word.start);
}

// ---- what follows a caption ---------------------------------------------------------------------

struct Seen {
    // Used for comparison and never dereferenced, so an entry does no harm after its object is
    // gone.
    QObject *object;
    QAccessible::Event type;
};
// Filled by writeDown and searched by sawEvent; the Events fixture empties it before each of its
// tests.
std::vector<Seen> seen;
// Is true only between the fixture's SetUp and TearDown, so events from the other tests do not
// pile up in the list.
bool listening = false;

}  // namespace

// Both routes end here: the bridge below when running offscreen, and the update handler that the
// fixture installs on other platforms. Object and type are copied out because the event itself is
// valid only during the call.
void writeDown(QAccessibleEvent *event) {
    if (listening) seen.push_back({event->object(), event->type()});
}

// Offscreen, where no screen reader can be, Qt hands every accessibility event to the bridges it
// finds among its plugins: this one, linked into the test, writes them down.
class EventListener : public QAccessibleBridge {
public:
    // Pure virtual in Qt's class, so it has to be defined; this listener has no use for the root
    // object.
    void setRootObject(QAccessibleInterface *) override {}
    void notifyAccessibilityUpdate(QAccessibleEvent *event) override { writeDown(event); }
};

class EventListenerPlugin : public QAccessibleBridgePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "accessibility_bridge.json")
public:
    // Qt keeps its bridges to the end and never frees them.
    QAccessibleBridge *create(const QString &) override {
        // A static object fits that ownership: it is created at the first request and outlives the
        // application object.
        static EventListener listener;
        return &listener;
    }
};

// Registers the plugin as a static one. The macro refers by name to a function that moc generates
// for the class in the .moc included at the end, so class and import stand outside the unnamed
// namespaces.
Q_IMPORT_PLUGIN(EventListenerPlugin)

namespace {

// True if at least one such event came for the window; order and repetitions do not count.
bool sawEvent(HWND hwnd, QAccessible::Event type) {
    QObject *object = widgetOf(hwnd);
    return std::any_of(seen.begin(), seen.end(),
                       [&](const Seen &s) { return s.object == object && s.type == type; });
}

class Events : public ::testing::Test {
protected:
    // Under X, events leave through the AT-SPI bridge alone, and only once it is on (a screen
    // reader, or QT_LINUX_ACCESSIBILITY_ALWAYS_ON with an accessibility bus); while it is on, Qt
    // passes each event to the update handler first, which here writes it down.
    void SetUp() override {
        if (!offscreen()) {
            QDeadlineTimer deadline(5000);
            // Accessibility is switched on by a message that arrives through the event loop, so
            // the wait has to process events. It does so in slices of up to 50 ms and gives up
            // after 5 seconds.
            while (!QAccessible::isActive() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            // A failed ASSERT in SetUp keeps the test's body from running, so the cause is
            // reported once and not as a series of missing events.
            ASSERT_TRUE(QAccessible::isActive())
                << "accessibility never came on: run this test with an accessibility bus and "
                   "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, as tests/xvfb/run_on_xvfb does";
            // Keeps the handler that was installed before, so that TearDown can put it back.
            previous_ = QAccessible::installUpdateHandler(writeDown);
        }
        // The order matters: the reset changes captions and may cause events of its own, so
        // recording starts after it, with an empty list.
        resetFields();
        seen.clear();
        listening = true;
    }
    void TearDown() override {
        // Stops the recording before anything else is undone.
        listening = false;
        if (!offscreen()) QAccessible::installUpdateHandler(previous_);
    }

private:
    static bool offscreen() {
        return QGuiApplication::platformName() == QLatin1String("offscreen");
    }
    QAccessible::UpdateHandler previous_ = nullptr;
};

// 1ff is 511 and takes 9 bits, one more than ff, so the caption changes. The events must reach the
// frame, the edit box named after it and the buttons described by it.
TEST_F(Events, NewBitCountRenamesTheFrameAndItsBoxAndRedescribesItsButtons) {
    setField(IDC_EDIT_FIRST, "1ff");
    // Asserted first: had the caption stayed the same, there would be no reason for any event.
    ASSERT_EQ(testenv::text(panel(), IDC_FRAME_FIRST), "first number (9 bits)");
    EXPECT_TRUE(sawEvent(GetDlgItem(panel(), IDC_FRAME_FIRST), QAccessible::NameChanged));
    EXPECT_TRUE(sawEvent(GetDlgItem(panel(), IDC_EDIT_FIRST), QAccessible::NameChanged));
    for (int id : {IDC_FIRST_HEX, IDC_FIRST_LSHIFT1, IDC_FIRST_SHIFTN})
        EXPECT_TRUE(sawEvent(GetDlgItem(panel(), id), QAccessible::DescriptionChanged)) << id;
    // The second number's caption did not change, so its buttons must stay silent.
    EXPECT_FALSE(
        sawEvent(GetDlgItem(panel(), IDC_SECOND_LSHIFT1), QAccessible::DescriptionChanged));
    // An event says only that something changed, so the name and the description are queried again
    // here and must already give the new text.
    EXPECT_EQ(ifaceOf(GetDlgItem(panel(), IDC_EDIT_FIRST))->text(QAccessible::Name).toStdString(),
              "first number (9 bits)");
    EXPECT_EQ(ifaceOf(GetDlgItem(panel(), IDC_FIRST_LSHIFT1))
                  ->text(QAccessible::Description)
                  .toStdString(),
              "first number (9 bits)");
}

TEST_F(Events, SameCaptionAgainIsNoChange) {
    // fe is 254: the value is new but the caption comes out the same, and a screen reader should
    // not be made to repeat it.
    setField(IDC_EDIT_FIRST, "fe");  // still 8 bits
    EXPECT_FALSE(sawEvent(GetDlgItem(panel(), IDC_FRAME_FIRST), QAccessible::NameChanged));
    EXPECT_FALSE(sawEvent(GetDlgItem(panel(), IDC_EDIT_FIRST), QAccessible::NameChanged));
}

TEST_F(Events, RenamedButtonAnnouncesItsName) {
    HWND random = GetDlgItem(panel(), IDC_RANDOM);
    SetWindowTextA(random, "&draw");
    EXPECT_TRUE(sawEvent(random, QAccessible::NameChanged));
    EXPECT_EQ(ifaceOf(random)->text(QAccessible::Name).toStdString(), "draw");
    // The panel is shared with the other tests, and the Panel suite expects this button to be
    // called "random".
    SetWindowTextA(random, "random");
}

// ---- state and actions ------------------------------------------------------------------------------

TEST(State, DisabledButtonReadsDisabledAndIgnoresItsAction) {
    resetFields();
    HWND lshift = GetDlgItem(panel(), IDC_FIRST_LSHIFT1);
    EnableWindow(lshift, FALSE);
    EXPECT_TRUE(ifaceOf(lshift)->state().disabled);
    ifaceOf(lshift)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Runs whatever the action may have queued. Without this the field would be unchanged simply
    // because nothing had been handled yet, and the next check would prove nothing.
    testenv::pumpQueued();
    EXPECT_EQ(testenv::text(panel(), IDC_EDIT_FIRST), "ff");
    // Enabled again for the tests that follow; this also shows that the state is read anew and not
    // remembered.
    EnableWindow(lshift, TRUE);
    EXPECT_FALSE(ifaceOf(lshift)->state().disabled);
}

TEST(State, PressAndToggleActClickTheControlsThroughTheLoop) {
    resetFields();
    HWND lshift = GetDlgItem(panel(), IDC_FIRST_LSHIFT1);
    QAccessibleActionInterface *press = ifaceOf(lshift)->actionInterface();
    ASSERT_NE(press, nullptr);
    EXPECT_TRUE(press->actionNames().contains(QAccessibleActionInterface::pressAction()));
    press->doAction(QAccessibleActionInterface::pressAction());
    // The click goes through the message loop, so the result is there only after pumping. Shifting
    // ff left by one doubles 255 to 510, which is 1fe in hex.
    testenv::pumpQueued();
    EXPECT_EQ(testenv::text(panel(), IDC_EDIT_FIRST), "1fe");

    HWND dec = GetDlgItem(panel(), IDC_FIRST_DEC);
    QAccessibleActionInterface *toggle = ifaceOf(dec)->actionInterface();
    EXPECT_TRUE(toggle->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // Builds on the value left by the press above: 1fe shown in decimal is 510. Choosing dec must
    // also clear hex, as the two belong to one group of radio buttons.
    toggle->doAction(QAccessibleActionInterface::toggleAction());
    testenv::pumpQueued();
    EXPECT_EQ(testenv::text(panel(), IDC_EDIT_FIRST), "510");
    EXPECT_TRUE(ifaceOf(dec)->state().checked);
    EXPECT_FALSE(ifaceOf(GetDlgItem(panel(), IDC_FIRST_HEX))->state().checked);
}

TEST(State, SpinBoxValueIsThePositionWithinTheRange) {
    withDialog(IDD_RANDOM, [](HWND dialog) {
        QAccessibleInterface *spin = ifaceOf(GetDlgItem(dialog, IDC_RANDOM_UPDOWN));
        ASSERT_NE(spin, nullptr);
        QAccessibleValueInterface *value = spin->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->currentValue().toInt(), RandomSettings.rangeBits);
        EXPECT_EQ(value->minimumValue().toInt(), 16);
        EXPECT_EQ(value->maximumValue().toInt(), 65535);
        // Sets the position through accessibility and then looks at both sides: the edit box shows
        // it with a thousands separator, "1,024", while the spin box's value reads as plain
        // digits.
        value->setCurrentValue(1024);
        EXPECT_EQ(testenv::text(dialog, IDC_RANDOM_BITS), "1,024");
        EXPECT_EQ(spin->text(QAccessible::Value).toStdString(), "1024");
        // The spin box must name the edit box as the one thing it controls, so that a reader can
        // tell that the two belong together.
        auto controlled = spin->relations(QAccessible::Controlled);
        ASSERT_EQ(controlled.size(), 1);
        EXPECT_EQ(controlled[0].first, ifaceOf(GetDlgItem(dialog, IDC_RANDOM_BITS)));
    });
}

// ---- the label rule, on windows of the test's own ----------------------------------------------------

// An edit's label: the nearest text before it, passing over hidden windows, empty texts and frames,
// and never across another control. Captions lose their access-key '&'.
struct LabelCase {
    // Listed in the order of creation, which is the order the label rule goes by; the entry next
    // to the end is the nearest to the edit. Entries left out of an initializer are nullptr as
    // well.
    const char *before[3];  // the siblings made before the edit: "class:style:text", nullptr ends
    const char *name;
};

class Label : public ::testing::TestWithParam<LabelCase> {};

TEST_P(Label, EditIsNamedByTheTextBeforeIt) {
    // A window class can be registered once per process, while this body runs for every case,
    // hence the static flag.
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "LabelHost";
        registered = RegisterClassExA(&wc) != 0;
    }
    HWND host = CreateWindowExA(0, "LabelHost", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    for (const char *spec : GetParam().before) {
        if (!spec) break;
        std::string s(spec);
        // Splits at the first two colons only, so the text may contain more:
        // "static:10000000:&Name:" gives the class "static", the style 10000000 and the text
        // "&Name:".
        size_t a = s.find(':'), b = s.find(':', a + 1);
        // The style is read as hexadecimal. WS_CHILD is added here and visibility is not, so a row
        // can describe a hidden window.
        DWORD style = WS_CHILD | DWORD(std::stoul(s.substr(a + 1, b - a - 1), nullptr, 16));
        // Every sibling gets the same rectangle, which encloses the edit made below. Position
        // therefore does not tell the candidates apart; the order in which they are made does.
        CreateWindowExA(0, s.substr(0, a).c_str(), s.substr(b + 1).c_str(), style, 0, 0, 200, 150,
                        host, nullptr, nullptr, nullptr);
    }
    HWND edit = CreateWindowExA(0, "edit", "", WS_CHILD | WS_VISIBLE, 10, 20, 100, 20, host,
                                nullptr, nullptr, nullptr);
    EXPECT_EQ(ifaceOf(edit)->text(QAccessible::Name).toStdString(), GetParam().name);
    // Takes the children with it, so the next case begins with a host of its own.
    DestroyWindow(host);
}

// The first case drops the access-key mark, "&Name:" to "Name:", and the group's "&&" stands for
// one literal '&'. With the button "OK" in between, the search stops there: the name stays empty
// although "Size" comes before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Label,
    ::testing::Values(
        LabelCase{{"static:10000000:&Name:", nullptr}, "Name:"},
        LabelCase{{"static:10000080:a&b", nullptr}, "a&b"},  // SS_NOPREFIX
        LabelCase{{"static:10000000:Size", "static:10000000:", nullptr},
                  "Size"},  // empty text passed
        LabelCase{{"static:10000000:Size", "static:00000000:hidden", nullptr}, "Size"},
        LabelCase{{"static:10000000:Size", "static:10000007:", nullptr}, "Size"},  // a frame passed
        LabelCase{{"button:10000007:Group && more", nullptr}, "Group & more"},     // it sits inside
        LabelCase{{"static:10000000:Size", "button:10000000:OK", nullptr},
                  ""},  // a control between
        LabelCase{{nullptr}, ""}));

}  // namespace

#include "accessibility_test.moc"
