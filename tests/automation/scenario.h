// Scenario files: the parsed form of a file of steps, and the parser that reports the first line it
// cannot read. Running the steps is runner.h's business; this part never touches a window.
//
// The file language, steps, keys and set-up lines are written down in tests/scenarios/README.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

enum class Op {
    // Steps that act.
    Type,         // id, text
    Paste,        // id, text
    Clear,        // id
    Key,          // key
    Click,        // id
    DoubleClick,  // id
    Menu,         // text (popup title), item
    Close,
    SystemTime,  // number
    Screenshot,  // text: the file's path (UTF-8, as written)
    // Steps that check.
    ExpectText,       // id, text
    ExpectTextMatch,  // id, text: a regular expression, matched against the whole text
    ExpectChecked,    // id
    ExpectUnchecked,  // id
    ExpectFocus,      // id
    ExpectDialog,     // number: the template
    ExpectPanel,
    ExpectMessage,  // text, and caption / icon when given
    ExpectExit,     // number: the exit code, compared as 32 bits
};

// The icon word of `expect message`.
enum class Icon { Unchecked, None, Information, Error };

// A key and the modifiers held with it. `name` is canonical: "Tab", "Enter", "Escape", "Space",
// "Up", "Down", "Left", "Right", "Home", "End", "PageUp", "PageDown", "Insert", "Backspace",
// "Delete", "F1".."F12", or one printable ASCII character (letters in upper case).
struct KeyChord {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    std::string name;
    bool operator==(const KeyChord &) const = default;
};

struct Step {
    Op op = Op::ExpectPanel;
    int line = 0;        // 1-based line in the file
    std::string source;  // the step as written, without comment or outer spaces
    int id = 0;          // control identifier
    std::string text;    // ANSI (Windows-1252) bytes, except for Screenshot
    std::string item;    // the menu item, ANSI
    KeyChord key;
    uint64_t number = 0;
    std::optional<std::string> caption;  // expect message: the caption to compare, ANSI
    Icon icon = Icon::Unchecked;         // expect message: the icon to compare
};

struct HiddenResource {
    int type = 0;
    int id = 0;
    bool operator==(const HiddenResource &) const = default;
};

// What is arranged before the program starts.
struct Setup {
    std::vector<HiddenResource> hiddenResources;
    std::optional<std::pair<int, int>> screen;  // width, height
    std::optional<std::vector<int>> workArea;   // left, top, right, bottom
    bool workAreaFails = false;
};

struct Scenario {
    Setup setup;
    std::vector<Step> steps;
};

struct ParseError {
    int line = 0;
    std::string reason;
};

// Parses a whole file (UTF-8). On failure `error` tells the first line that cannot be read.
bool parse(std::string_view content, Scenario &out, ParseError &error);

// One line alone, as parse() reads it: a step, a set-up line (into `setup`), or nothing (blank or
// comment; then `step` is left unset). For tests and tools.
bool parseLine(std::string_view line, int lineNumber, std::optional<Step> &step, Setup &setup,
               std::string &reason);

// TYPE of a hide-resource line or option: a number or a resource type name; nullopt if neither.
std::optional<int> resourceType(std::string_view word);

// A byte string as a scenario string literal, for reports: quotes and escapes added, bytes of 0x80
// and above shown as their Windows-1252 character in UTF-8; long texts are shortened in the middle.
std::string quote(std::string_view ansi, size_t maxLength = 160);

}  // namespace scenario
