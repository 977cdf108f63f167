// Acting on the running program as a user would, and reading what its windows show. Input is made
// as window-system mouse and keyboard events (QWindowSystemInterface, as the platform plug-in makes
// them), so it meets Qt's modality, hit testing and focus handling and then the layer's input filter,
// which queues it for the program's own message loop. Call these only from the loop's idle hook.
#pragma once

#include "scenario.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QWindow;

namespace w32 {
struct Window;
struct MessageBoxState;
}  // namespace w32

namespace automation {

// What a step met: held (ok), or what it expected and what it found instead.
struct Outcome {
    bool ok = true;
    std::string expected;
    std::string found;
    static Outcome success() { return {}; }
    static Outcome failure(std::string expected, std::string found) {
        return {false, std::move(expected), std::move(found)};
    }
};

// The window a step addresses: the open message box, else the innermost modal dialog, else the
// calculator panel (the child dialog of the main window made from template 501).
struct ActiveWindow {
    enum class Kind { None, MessageBox, Dialog, Panel };
    Kind kind = Kind::None;
    w32::Window *window = nullptr;              // the dialog or the panel
    const w32::MessageBoxState *box = nullptr;  // the message box
};
ActiveWindow activeWindow();
// "the panel", "dialog 105", "message box \"...\"", "no window".
std::string describe(const ActiveWindow &active);
w32::Window *panelWindow();
w32::Window *mainWindow();
// The text of the message box open now, for reports; empty when none is.
std::string openMessageBoxText();
// The window that should have the keyboard now (the message box, the innermost dialog or the main
// window), null while it is not shown.
QWindow *windowToBeActive();

// ---- Acting ------------------------------------------------------------------------------------
Outcome click(int id, bool twice);
Outcome typeInto(int id, const std::string &ansi);
Outcome pasteInto(int id, const std::string &ansi);
Outcome clearControl(int id);
Outcome pressKey(const scenario::KeyChord &key);
// A menu is chosen in two idle turns: the title is clicked, and once its popup is open the item.
Outcome openMenu(const std::string &title);
Outcome chooseMenuItem(const std::string &title, const std::string &item);
// The close box of the active window; closeMainWindow the main window's, whatever is open.
Outcome closeActive();
Outcome closeMainWindow();
Outcome screenshot(const std::string &utf8Path);
void setSystemTime(uint64_t fileTime);

// ---- Acting beyond the scenario steps, for random sessions ----------------------------------------
// A click (or double click) at a point of control `id`, given as fractions of its width and height:
// (0.5, 0.5) is its centre, (0.5, 0.25) the upper arrow of an up-down control.
Outcome clickPart(int id, double fx, double fy, bool twice);
// Puts text on the clipboard, as copying it in another program would.
void setClipboardText(const std::string &ansi);
// The open message box's first button clicked, a key pressed on the box, or its close box.
Outcome clickMessageBoxButton();
Outcome pressKeyOnMessageBox(const scenario::KeyChord &key);
Outcome closeMessageBox();
// The menu popup open now (from the menu bar, by a click or Alt with a letter): whether there is
// one, the texts of its items that can be chosen (ANSI, `&` included), the highlighted one (empty
// when none is), and a click on one of them.
bool popupMenuOpen();
std::vector<std::string> popupMenuItems();
std::string popupMenuHighlighted();
Outcome choosePopupMenuItem(const std::string &item);

// ---- Checking ----------------------------------------------------------------------------------
Outcome expectText(int id, const std::string &ansi);
Outcome expectTextMatch(int id, const std::string &pattern);
Outcome expectCheck(int id, bool checked);
Outcome expectFocus(int id);
Outcome expectDialog(int templateId);
Outcome expectPanel();
// Compares the open message box and, when it holds, presses the box's OK button.
Outcome expectMessage(const std::string &ansi, const std::optional<std::string> &caption,
                      scenario::Icon icon);

}  // namespace automation
