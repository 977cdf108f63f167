// The random session: choosing each action from what the active window offers, carrying it out
// with the automation library's hands, and the verdicts (invariants, hangs, crashes, exit code).
#include "session.h"

#include "automation.h"
#include "invariants.h"
#include "layer.h"
#include "prng.h"
#include "scenario.h"
#include "texts.h"
#include "watchdog.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace monkey {
namespace {

using automation::ActiveWindow;
using automation::Outcome;
using scenario::KeyChord;

// ---- The record of the last actions ---------------------------------------------------------------
// Kept in fixed buffers so that a crash handler can print them without allocating.

constexpr int kKept = 30;
// A longer description is cut to 239 characters and a NUL by snprintf in record.
constexpr size_t kEntryBytes = 240;

// A ring: the action with zero-based number i lies in slot i % kKept, so the 31st action
// overwrites the first. The count goes on growing and serves as the number of the action, the
// clock of the session and the test for its end.
struct ActionLog {
    char entries[kKept][kEntryBytes] = {};
    long count = 0;  // actions taken
    uint64_t seed = 0;
    std::mutex mutex;  // between the program's thread and the watchdog's
} g_log;

// write may take only part of the text, so it's repeated for the rest. On an error it gives up, as
// there is nowhere left to report it.
void writeAll(const char *text) {
    size_t n = std::strlen(text);
    while (n > 0) {
        ssize_t w = ::write(2, text, n);
        if (w <= 0) return;
        text += w;
        n -= size_t(w);
    }
}

// Prints the seed, the count and the last actions with write(2) alone: safe in a signal handler.
void printLastActions() {
    // Takes no lock: a crash may come while record holds the mutex on this same thread, and
    // waiting for it would then never end. A caller on another thread locks first.
    char line[128];
    std::snprintf(line, sizeof line, "  seed %llu, %ld actions taken; the last ones:\n",
                  (unsigned long long)g_log.seed, g_log.count);
    writeAll(line);
    // With 35 actions taken and 30 kept, this starts at index 5, and the list shows actions 6 to
    // 35.
    long first = std::max(0L, g_log.count - kKept);
    for (long i = first; i < g_log.count; ++i) {
        std::snprintf(line, sizeof line, "  %6ld  ", i + 1);
        writeAll(line);
        writeAll(g_log.entries[i % kKept]);
        writeAll("\n");
    }
    std::snprintf(line, sizeof line,
                  "  replay: quorbel_monkey --seed %llu --actions %ld --verbose\n",
                  (unsigned long long)g_log.seed, g_log.count);
    writeAll(line);
}

// Runs on the program's thread before the action itself. The slot is filled before the count goes
// up, so the count covers only written entries, and the number printed in verbose mode is the one
// printLastActions shows for the same action.
void record(const std::string &action, bool verbose) {
    std::lock_guard lock(g_log.mutex);
    char *entry = g_log.entries[g_log.count % kKept];
    std::snprintf(entry, kEntryBytes, "%s", action.c_str());
    ++g_log.count;
    if (verbose) {
        // The time since the previous action began: what that action cost, program and all.
        static auto previous = std::chrono::steady_clock::now();
        auto now = std::chrono::steady_clock::now();
        // The static clock starts at the first verbose action, which therefore shows about 0 ms;
        // the figure on a line belongs to the action on the line before it.
        long ms =
            long(std::chrono::duration_cast<std::chrono::milliseconds>(now - previous).count());
        previous = now;
        std::printf("%6ld  %s   [+%ld ms]\n", g_log.count, action.c_str(), ms);
    }
}

// Ends the process at once, so callers need no path for going on. _Exit runs no destructors or
// exit handlers and flushes no streams, hence the flushes first; they also put the buffered
// message ahead of what printLastActions sends straight to descriptor 2.
[[noreturn]] void fault(const std::string &what, const std::string &details) {
    std::fflush(stdout);
    std::fprintf(stderr, "quorbel_monkey: FAULT: %s\n", what.c_str());
    if (!details.empty()) std::fprintf(stderr, "  %s\n", details.c_str());
    std::fflush(stderr);
    printLastActions();
    std::_Exit(1);
}

#if !defined(__SANITIZE_ADDRESS__)
void onCrashSignal(int sig) {
    writeAll("quorbel_monkey: FAULT: the program crashed (");
    writeAll(strsignal(sig));
    writeAll(")\n");
    printLastActions();
    // With the default action restored, the signal raised again ends the process as that crash
    // would have without the handler, so the parent still sees the signal.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}
#endif

// A sanitizer report ends the process through its own handler; the session's record follows it.
void installCrashReport() {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback([] {
        writeAll("quorbel_monkey: FAULT: a sanitizer report (above)\n");
        printLastActions();
    });
#else
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, onCrashSignal);
#endif
}

// The watchdog's report, for when the program's thread no longer comes back to its idle turn. That
// thread may still be running, so the log is locked while it's printed.
void reportHang(const std::string &where, int seconds) {
    std::fprintf(stderr, "quorbel_monkey: FAULT: a hang: no idle turn for %d s after %s\n", seconds,
                 where.c_str());
    std::fflush(stderr);
    {
        std::lock_guard lock(g_log.mutex);
        printLastActions();
    }
    std::_Exit(1);
}

// ---- What the active window offers -----------------------------------------------------------------

std::string lower(std::string s) {
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be.
    for (char &c : s) c = char(std::tolower((unsigned char)c));
    return s;
}

struct Control {
    int id;
    std::string kind;  // "edit", "button", "static", "msctls_updown32", ...
    DWORD style;
};

// The handle must still lead to this very window, which rules out one that has left the handle
// table; the remaining tests ask for a window that's shown, enabled and backed by a visible
// widget.
bool reachable(const w32::Window *w) {
    return w && w32::lookup(w->handle) == w && !w->destroying && w32::isVisibleChain(w) &&
           w32::isEnabledChain(w) && w->widget && w->widget->isVisible();
}

// The controls of `parent` a user can reach, each identifier once (IDC_STATIC ones are left out).
std::vector<Control> controlsOf(w32::Window *parent) {
    std::vector<Control> out;
    for (w32::Window *c : parent->children) {
        // Leaves identifiers 1 to 0xFFFE. IDC_STATIC is dropped both as -1 and as its 16-bit form
        // 0xFFFF.
        if (!reachable(c) || c->id <= 0 || c->id >= 0xFFFF) continue;
        // Frames only label: a click on one lands on what lies inside it.
        if (c->cls && lower(c->cls->name) == "button" && (c->style & 0xF) == BS_GROUPBOX) continue;
        // Actions name a control by its identifier alone, so a second one with the same number
        // could not be told from the first.
        if (std::any_of(out.begin(), out.end(), [&](const Control &o) { return o.id == c->id; }))
            continue;
        out.push_back({c->id, c->cls ? lower(c->cls->name) : std::string(), c->style});
    }
    return out;
}

// Kinds are stored in lower case, so the name given must be in lower case as well.
std::vector<int> idsOfKind(const std::vector<Control> &controls, const char *kind) {
    std::vector<int> ids;
    for (const Control &c : controls)
        if (c.kind == kind) ids.push_back(c.id);
    return ids;
}

KeyChord chord(const std::string &name, bool ctrl = false, bool shift = false, bool alt = false) {
    KeyChord k;
    k.name = name;
    k.ctrl = ctrl;
    k.shift = shift;
    k.alt = alt;
    return k;
}

std::string chordText(const KeyChord &k) {
    std::string s;
    if (k.ctrl) s += "Ctrl+";
    if (k.alt) s += "Alt+";
    if (k.shift) s += "Shift+";
    return s + k.name;
}

// A key a user presses in a window: navigation, editing, clipboard, mnemonics, characters.
KeyChord randomKey(Prng &rng) {
    static const std::vector<std::string> kNamed = {
        "Tab", "Enter",  "Escape",   "Space",  "Up",        "Down",   "Left", "Right", "Home",
        "End", "PageUp", "PageDown", "Insert", "Backspace", "Delete", "F1",   "F10"};
    static const std::vector<std::string> kChars = {"0", "1", "7", "9", "A", "B", "F",
                                                    "X", "Z", "-", "+", " ", "/", "?"};
    // The weights add up to 100, so each is a percentage: 30 named keys, 8 Shift+Tab, 18 with
    // Ctrl, 14 with Shift, 10 with Alt and 20 characters. Changing a weight, a list or the order
    // of draws changes what an old seed replays.
    switch (rng.weighted({30, 8, 18, 14, 10, 20})) {
    case 0: return chord(rng.pick(kNamed));
    case 1: return chord("Tab", false, true);
    case 2:
        // pick returns a reference into this temporary list, which lives until the end of the full
        // expression; chord has copied the name by then.
        return chord(rng.pick(std::vector<std::string>{"A", "C", "V", "X", "Z", "Home", "End",
                                                       "Enter", "Tab"}),
                     true);
    case 3:
        return chord(
            rng.pick(std::vector<std::string>{"Left", "Right", "Home", "End", "Up", "Down"}), false,
            true);
    case 4:
        // F and H stand twice, which gives each 2 chances in 11 against 1 for the others.
        return chord(rng.pick(std::vector<std::string>{"F", "H", "F", "H", "X", "A", "/", "?", "P",
                                                       "O", "C"}),
                     false, false, true);
    default: break;
    }
    KeyChord k = chord(rng.pick(kChars));
    // The space is tested first, so it uses up no draw for Shift.
    if (k.name != " " && rng.percent(20)) k.shift = true;
    if (k.name == " ") k.name = "Space";
    return k;
}

// One random session, driven from the program's idle hook. Each idle turn judges the state that
// the last action left, then carries out at most one new action and returns, so that the program
// can take the input before the next turn. Every choice comes from rng_, so the order of draws is
// part of what a seed means. verdict is called once the program has ended.
class Session {
public:
    explicit Session(const SessionOptions &o)
        : options_(o), rng_(o.seed), watchdog_("the start", o.timeoutSeconds, reportHang) {}

    void idle();
    int verdict(int exitCode);

private:
    void act();
    void actOnMenu();
    void actOnMessageBox();
    void actOnDialog(w32::Window *dialog);
    void actOnPanel(w32::Window *panel);
    void endTurn();
    bool guardDialog(w32::Window *dialog);
    bool guardFields(w32::Window *panel);
    void closeProgram();
    void checkOneModal();

    // Carries out one action: its description goes to the record first, so a crash inside it
    // names it; a refusal (nothing there to act on) is counted, not a fault.
    template <class F>
    void perform(const std::string &what, F &&action) {
        // Also moves g_log.count on, and the clock set at the end of this function is computed
        // from it.
        record(what, options_.verbose);
        Outcome o = action();
        if (!o.ok) {
            ++refused_;
            if (options_.verbose) std::printf("        refused: %s\n", o.found.c_str());
        }
        // The clock the program reads moves on with every action, the same way in every replay.
        automation::setSystemTime(0x01DC000000000000ull + uint64_t(g_log.count) * 10000000ull);
    }
    void count(const char *kind) {
        // A plain search is enough for the handful of kinds; a new kind is appended with a count
        // of 1.
        for (auto &k : kinds_)
            if (k.first == kind) {
                ++k.second;
                return;
            }
        kinds_.emplace_back(kind, 1);
    }

    SessionOptions options_;
    Prng rng_;
    automation::Watchdog watchdog_;
    bool ending_ = false;     // every action was taken: the session closes the program
    bool exitAsked_ = false;  // the session chose to close the program
    long endTurns_ = 0;
    long emptyTurns_ = 0;  // idle turns with no window to act on, in a row
    long refused_ = 0;
    long repairs_ = 0;          // pastes in a row that the random dialog's guard needed
    int clickedId_ = 0;         // the panel's control the last action clicked once, if any
    PanelReading beforeClick_;  // the fields just before that click
    std::vector<std::pair<std::string, long>> kinds_;
};

// Checks come before the next action, so a fault is found while the action that led to it is still
// the last in the record. checkFields goes first: it makes sure that exactly one radix button of
// each field is checked, which checkClick relies on when it reads the radixes.
void Session::idle() {
    w32::Window *panel = automation::panelWindow();
    if (options_.checks && panel) {
        std::string wrong = checkFields(panel->handle);
        if (!wrong.empty()) fault("the window does not tell what a field holds", wrong);
        if (clickedId_ != 0) wrong = checkClick(beforeClick_, panel->handle, clickedId_);
        if (!wrong.empty()) fault("a click gave the wrong number", wrong);
    }
    // Cleared whether or not the click was checked, so that a click is never judged against a
    // later state.
    clickedId_ = 0;
    if (options_.oneModal) checkOneModal();
    if (ending_)
        endTurn();
    else if (g_log.count >= options_.actions) {
        // The closing phase begins in this same turn, and no further random action is taken once
        // the limit is reached.
        ending_ = true;
        endTurn();
    } else {
        act();
    }
    // Reports that the loop is alive. The text is what reportHang names if no further turn
    // follows.
    watchdog_.progress("action " + std::to_string(g_log.count));
    w32::wakeLoop();
}

// Nothing in the program opens a dialog or a message box from another one: two open at once mean
// that input reached a window that its dialog should have disabled (a double click's second click).
void Session::checkOneModal() {
    std::string open;
    int count = 0;
    for (w32::Window *w : w32::modalStack())
        if (w32::lookup(w->handle) == w && !w->destroying) {
            // The one expression counts the window and chooses the separator: no comma before the
            // first.
            open += (count++ ? ", dialog " : "dialog ") +
                    std::to_string(w->dialog ? w->dialog->templateId : 0);
        }
    if (const w32::MessageBoxState *box = w32::currentMessageBox()) {
        open += (count++ ? ", " : "") + std::string("message box ") + scenario::quote(box->text);
    }
    if (count > 1) fault("more than one dialog or message box is open", open);
}

void Session::act() {
    // An open menu comes first, because ActiveWindow has no kind for it and would name the window
    // beneath.
    if (automation::popupMenuOpen()) return actOnMenu();
    ActiveWindow active = automation::activeWindow();
    if (active.kind != ActiveWindow::Kind::None) emptyTurns_ = 0;
    switch (active.kind) {
    case ActiveWindow::Kind::MessageBox: return actOnMessageBox();
    case ActiveWindow::Kind::Dialog: return actOnDialog(active.window);
    case ActiveWindow::Kind::Panel: return actOnPanel(active.window);
    case ActiveWindow::Kind::None: break;
    }
    // Turns without a window take no action and so don't move the action count; this limit ends a
    // session that would otherwise idle for ever. Any window found resets the count, so short gaps
    // between windows are allowed.
    if (++emptyTurns_ > 1000) fault("the program waits for input with no window open", {});
}

// Asks the program to close in one of three ways. The menu way only opens the File menu here;
// exitAsked_ then lets actOnMenu choose the exit item in a later turn. The flag is never cleared,
// so if the attempt has no effect, because a dialog is open for instance, actOnPanel tries again.
void Session::closeProgram() {
    exitAsked_ = true;
    switch (rng_.below(3)) {
    case 0:
        count("close box");
        perform("close the main window", [] { return automation::closeMainWindow(); });
        break;
    case 1:
        count("key");
        perform("key Alt+F4", [] { return automation::pressKey(chord("F4", false, false, true)); });
        break;
    default:
        count("menu");
        perform("menu \"&File\"", [] { return automation::openMenu("&File"); });
        break;
    }
}

void Session::actOnMenu() {
    std::vector<std::string> items = automation::popupMenuItems();
    const std::string exitItem = "E&xit";
    bool mayExit = ending_ || exitAsked_;
    // Without a decision to close, the exit item is taken out of the choice, so a session doesn't
    // end early by a chance pick.
    if (!mayExit) items.erase(std::remove(items.begin(), items.end(), exitItem), items.end());
    if (mayExit && std::find(items.begin(), items.end(), exitItem) != items.end()) {
        count("menu item");
        perform("choose \"E&xit\"", [&] { return automation::choosePopupMenuItem(exitItem); });
        return;
    }
    switch (rng_.weighted({45, 40, 15})) {
    case 0:
        // With nothing left to choose, a key is pressed instead.
        if (!items.empty()) {
            std::string item = rng_.pick(items);
            count("menu item");
            perform("choose " + scenario::quote(item),
                    [&] { return automation::choosePopupMenuItem(item); });
            return;
        }
        [[fallthrough]];
    case 1: {
        KeyChord k = chord(rng_.pick(std::vector<std::string>{"Up", "Down", "Down", "Left", "Right",
                                                              "Escape", "Enter", "A"}));
        // Enter would choose the highlighted exit item and get round the filter above, so it
        // becomes Escape.
        if (k.name == "Enter" && automation::popupMenuHighlighted() == exitItem && !mayExit)
            k.name = "Escape";
        if (k.name == "A")
            k.alt = true;  // the About item's mnemonic, or Alt alone in the other menu
        count("menu key");
        perform("key " + chordText(k), [&] { return automation::pressKey(k); });
        return;
    }
    default: {
        // A click outside the menu, on one of the panel's controls, while the popup is open. If
        // the panel offers none, the Escape after the switch is used.
        w32::Window *panel = automation::panelWindow();
        std::vector<Control> controls = panel ? controlsOf(panel) : std::vector<Control>{};
        if (controls.empty()) break;
        int id = rng_.pick(controls).id;
        count("click");
        perform("click " + std::to_string(id), [&] { return automation::click(id, false); });
        return;
    }
    }
    count("menu key");
    perform("key Escape", [] { return automation::pressKey(chord("Escape")); });
}

void Session::actOnMessageBox() {
    count("message box");
    // Percentages again: 55 for the button, 15 Enter, 10 Space, 8 Escape, 5 the close box and 7
    // for a random key, which may well leave the box open for the next turn.
    switch (rng_.weighted({55, 15, 10, 8, 5, 7})) {
    case 0:
        perform("answer: click its button", [] { return automation::clickMessageBoxButton(); });
        return;
    case 1:
        perform("answer: key Enter",
                [] { return automation::pressKeyOnMessageBox(chord("Enter")); });
        return;
    case 2:
        perform("answer: key Space",
                [] { return automation::pressKeyOnMessageBox(chord("Space")); });
        return;
    case 3:
        perform("answer: key Escape",
                [] { return automation::pressKeyOnMessageBox(chord("Escape")); });
        return;
    case 4: perform("answer: its close box", [] { return automation::closeMessageBox(); }); return;
    default: {
        KeyChord k = randomKey(rng_);
        if (k.alt && k.name == "F4") k.alt = false;
        perform("key on the box " + chordText(k),
                [&] { return automation::pressKeyOnMessageBox(k); });
        return;
    }
    }
}

// The random dialog's bit count with "Prime number" checked is kept to sizes whose next prime takes
// well under a second: a 65535-bit prime search is the user's choice of a long wait, not a fault.
constexpr long kPrimeBitsLimit = 1024;

// Returns true when it used up the turn with a repair. With the prime box checked, 1024 bits pass,
// while 1025 are replaced by a pasted count from 16 to 1024 before any other action can confirm
// the dialog. Dialogs other than template 503 are left alone.
bool Session::guardDialog(w32::Window *dialog) {
    if (!dialog->dialog || dialog->dialog->templateId != 503) return false;
    HWND h = dialog->handle;
    bool prime = SendMessageA(GetDlgItem(h, 1021), BM_GETCHECK, 0, 0) == BST_CHECKED;
    long bits = long(SendMessageA(GetDlgItem(h, 1020), UDM_GETPOS32, 0, 0));
    if (!prime || bits <= kPrimeBitsLimit) {
        // Only repairs in a row count, so a paste that worked starts the count afresh.
        repairs_ = 0;
        return false;
    }
    // A user whose typing changes nothing is stuck: the dialog is there but takes no input.
    if (++repairs_ > 8)
        fault("the random-number dialog takes no input",
              "8 pastes into its bit count (" + std::to_string(bits) +
                  ", \"Prime number\" checked) changed nothing");
    std::string text = std::to_string(rng_.between(16, kPrimeBitsLimit));
    count("paste");
    perform("paste 1025 " + scenario::quote(text),
            [&] { return automation::pasteInto(1025, text); });
    return true;
}

void Session::actOnDialog(w32::Window *dialog) {
    // Must come before every other choice: a random Enter or click could otherwise start the long
    // search.
    if (guardDialog(dialog)) return;
    if (rng_.oneIn(options_.exitOneIn)) return closeProgram();
    std::vector<Control> controls = controlsOf(dialog);
    std::vector<int> edits = idsOfKind(controls, "edit");
    const bool isRandom = dialog->dialog && dialog->dialog->templateId == 503;
    // These weights add up to 90, so clicks have 29 chances in 90 and keys 40. Cases 0 and 1 share
    // one body, as do 2 and 3.
    switch (rng_.weighted({25, 4, 12, 6, 40, 3})) {
    case 0:
    case 1: {
        if (controls.empty()) break;
        const Control &c = rng_.pick(controls);
        bool twice = false;
        double fx = 0.5, fy = 0.5;
        // The centre of an up-down control is the border between its arrows, so the click goes to
        // the middle of the upper or the lower half.
        if (c.kind == "msctls_updown32")
            fy = rng_.percent(50) ? 0.25 : 0.75;
        else if (c.kind == "edit")
            fx = rng_.fraction();
        twice = rng_.percent(12);
        count(twice ? "double click" : "click");
        perform(std::string(twice ? "dblclick " : "click ") + std::to_string(c.id) +
                    (fy != 0.5 ? (fy < 0.5 ? " (upper arrow)" : " (lower arrow)") : ""),
                [&] { return automation::clickPart(c.id, fx, fy, twice); });
        return;
    }
    case 2:
    case 3: {
        if (edits.empty()) break;
        int id = rng_.pick(edits);
        // Texts for the dialogs' count boxes hold no Enter or Tab: a bit count typed and confirmed in
        // one action would slip past the guard on prime sizes.
        std::string text = rng_.percent(75) ? countText(rng_, isRandom ? 4096 : 300)
                                            : numberText(rng_, TextRules{40, 10, false, false});
        bool typed = rng_.percent(65);
        count(typed ? "type" : "paste");
        perform(std::string(typed ? "type " : "paste ") + std::to_string(id) + " " +
                    scenario::quote(text, 80),
                [&] {
                    return typed ? automation::typeInto(id, text) : automation::pasteInto(id, text);
                });
        return;
    }
    case 4: {
        KeyChord k = randomKey(rng_);
        count("key");
        perform("key " + chordText(k), [&] { return automation::pressKey(k); });
        return;
    }
    default:
        count("close box");
        perform("close the dialog", [] { return automation::closeActive(); });
        return;
    }
    // Reached when the chosen action had no control to act on; the turn still takes an action, so
    // the session moves on.
    count("key");
    perform("key Escape", [] { return automation::pressKey(chord("Escape")); });
}

// Pastes and typing add up over a session, so a field above the limit is emptied before anything
// else is done to it. One field is handled in each turn; another that is too long waits for the
// next.
bool Session::guardFields(w32::Window *panel) {
    for (int id = 1001; id <= 1003; ++id) {
        HWND edit = GetDlgItem(panel->handle, id);
        if (size_t(GetWindowTextLengthA(edit)) <= options_.fieldLimit) continue;
        count("clear");
        perform("clear " + std::to_string(id) + " (it has grown too long)",
                [&] { return automation::clearControl(id); });
        return true;
    }
    return false;
}

void Session::actOnPanel(w32::Window *panel) {
    // Once closing has been asked for, no random draw is made here and each panel turn tries to
    // close again.
    if (exitAsked_ || rng_.oneIn(options_.exitOneIn)) return closeProgram();
    if (guardFields(panel)) return;
    std::vector<Control> controls = controlsOf(panel);
    std::vector<int> edits = idsOfKind(controls, "edit");
    // The weights add up to 100: 35 clicks, 14 typing, 8 pasting, 3 filling the clipboard, 2
    // clearing, 30 keys and 8 menus.
    switch (rng_.weighted({30, 5, 14, 8, 3, 2, 30, 8})) {
    case 0:
    case 1: {
        if (controls.empty()) break;
        const Control &c = rng_.pick(controls);
        bool twice = rng_.percent(15);
        // An edit field is clicked anywhere, to set the caret at different places; other controls
        // are clicked between 30 and 70 percent of their width, at half height.
        double fx = c.kind == "edit" ? rng_.fraction() : 0.3 + 0.4 * rng_.fraction();
        double fy = c.kind == "edit" ? rng_.fraction() : 0.5;
        // Its outcome is judged at the next idle turn, once the program has taken the click.
        if (!twice && options_.checks) {
            // The reading is taken before the click is made, as checkClick needs the operands and
            // radixes that the click acted on. The identifier may belong to a control that
            // checkClick has no rule for, in which case it reports nothing.
            clickedId_ = c.id;
            beforeClick_ = readPanel(panel->handle);
        }
        count(twice ? "double click" : "click");
        perform(std::string(twice ? "dblclick " : "click ") + std::to_string(c.id),
                [&] { return automation::clickPart(c.id, fx, fy, twice); });
        return;
    }
    case 2: {
        if (edits.empty()) break;
        int id = rng_.pick(edits);
        // The last flag is off for typed text; only texts for the clipboard or a paste follow
        // options_.nul.
        std::string text = numberText(rng_, TextRules{options_.maxTyped, 3, true, false});
        count("type");
        perform("type " + std::to_string(id) + " " + scenario::quote(text, 80),
                [&] { return automation::typeInto(id, text); });
        return;
    }
    case 3: {
        if (edits.empty()) break;
        int id = rng_.pick(edits);
        std::string text = numberText(rng_, TextRules{options_.maxText, 10, true, options_.nul});
        count("paste");
        perform("paste " + std::to_string(id) + " " + scenario::quote(text, 80),
                [&] { return automation::pasteInto(id, text); });
        return;
    }
    case 4: {
        std::string text = numberText(rng_, TextRules{options_.maxText, 10, true, options_.nul});
        count("clipboard");
        // Only fills the clipboard. A later Ctrl+V from randomKey can bring the text into a field.
        // The call gives no Outcome, so success is returned for it.
        perform("clipboard " + scenario::quote(text, 80), [&] {
            automation::setClipboardText(text);
            return Outcome::success();
        });
        return;
    }
    case 5: {
        if (edits.empty()) break;
        int id = rng_.pick(edits);
        count("clear");
        perform("clear " + std::to_string(id), [&] { return automation::clearControl(id); });
        return;
    }
    case 6: {
        KeyChord k = randomKey(rng_);
        count("key");
        perform("key " + chordText(k), [&] { return automation::pressKey(k); });
        return;
    }
    default: {
        std::string title = rng_.percent(70) ? "&File" : "&Help";
        count("menu");
        if (rng_.percent(60)) {
            perform("menu " + scenario::quote(title), [&] { return automation::openMenu(title); });
        } else {
            // Opens the same menu as the click would, but through its mnemonic, Alt+F or Alt+H.
            KeyChord k = chord(title == "&File" ? "F" : "H", false, false, true);
            perform("key " + chordText(k), [&] { return automation::pressKey(k); });
        }
        return;
    }
    }
    count("key");
    perform("key Tab", [] { return automation::pressKey(chord("Tab")); });
}

// Every action was taken: menus and message boxes are closed, dialogs cancelled, then the program.
void Session::endTurn() {
    // Counts all closing turns, those without a window included, so a program that keeps opening
    // something can't hold the session for ever.
    if (++endTurns_ > 200) fault("the session could not close the program in 200 actions", {});
    if (automation::popupMenuOpen()) {
        // If closing was asked for, the open menu may be the File menu that closeProgram opened,
        // so actOnMenu gets the chance to choose the exit item; Escape would undo that step.
        if (exitAsked_) return actOnMenu();
        count("menu key");
        perform("key Escape", [] { return automation::pressKey(chord("Escape")); });
        return;
    }
    ActiveWindow active = automation::activeWindow();
    switch (active.kind) {
    case ActiveWindow::Kind::MessageBox:
        count("message box");
        perform("answer: click its button", [] { return automation::clickMessageBoxButton(); });
        return;
    case ActiveWindow::Kind::Dialog:
        count("close box");
        if (rng_.percent(50))
            perform("key Escape", [] { return automation::pressKey(chord("Escape")); });
        else
            perform("close the dialog", [] { return automation::closeActive(); });
        return;
    case ActiveWindow::Kind::Panel:
        // A panel still present after 100 closing turns means that the requests to close have no
        // effect. Earlier turns may simply have been spent on dialogs, boxes or the steps of the
        // menu.
        if (endTurns_ > 100)
            fault("the program still runs after the session closed its main window", {});
        return closeProgram();
    case ActiveWindow::Kind::None: break;
    }
    if (++emptyTurns_ > 1000) fault("the program waits for input with no window open", {});
}

// Runs after the program's loop has ended. fault doesn't return, so the summary is printed for
// exit code 0 only, and ending_ tells a session that ran its full length from one that a random
// action closed.
int Session::verdict(int exitCode) {
    if (exitCode != 0)
        fault("the program ended with exit code " + std::to_string(exitCode),
              "a normal end gives exit code 0");
    std::printf(
        "quorbel_monkey: seed %llu: %ld actions, no fault; the program %s with exit code 0\n",
        (unsigned long long)options_.seed, g_log.count,
        ending_ ? "was closed at the end" : "was closed by a random action");
    std::printf("  actions:");
    // Sorted by name, as the kinds were stored in the order of their first use.
    std::sort(kinds_.begin(), kinds_.end());
    for (const auto &[kind, n] : kinds_) std::printf(" %s %ld,", kind.c_str(), n);
    std::printf(" refused %ld (nothing there to act on)\n", refused_);
    return 0;
}

}  // namespace

// The seed and the crash report are set before the program starts, so that a crash during its
// start is reported with the seed.
int runSession(const SessionOptions &options, int argc, char **argv) {
    g_log.seed = options.seed;
    installCrashReport();
    // A fixed starting time, in the 100 ns units of a FILETIME. perform moves it on by 10,000,000
    // units, one second, for each action, so a replay reads the same times.
    automation::setSystemTime(0x01DC000000000000ull);
    Session session(options);
    // The hook refers to the local session, so it's taken out again below, before the session goes
    // out of scope.
    w32::setIdleHook([&session] { session.idle(); });
    int exitCode = w32::runProgram(argc, argv);
    w32::setIdleHook({});
    return session.verdict(exitCode);
}

}  // namespace monkey
