// The scenario parser: lines to steps, strings to the ANSI bytes a user's typing would give the
// program, and the first unreadable line with its reason.
#include "scenario.h"

#include "layer.h"

#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace scenario {
namespace {

// Longer strings are refused: a scenario that wants more is a mistake, not a test.
constexpr size_t kMaxStringBytes = size_t(1) << 26;

// The flag keeps a quoted "*" or "caption" apart from the bare word, since both have the same text
// once the quotes are gone.
struct Token {
    bool isString = false;
    std::string text;  // a word as written, or the bytes of a string after its escapes
};

// Line ends need no mention here, because parse() cuts them off before a line is split.
bool isSpace(char c) { return c == ' ' || c == '\t'; }

// Returns -1 for a character that is not a hexadecimal digit, which readString uses to refuse a
// short or malformed \x escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// UTF-8 text of the file as Windows-1252 bytes; false when it is not UTF-8 or has a character that
// the code page lacks (the program could never be given it).
bool appendAnsi(std::string_view utf8, std::string &out, std::string &reason) {
    // Empty pieces are common: two escapes in a row have no plain text between them.
    if (utf8.empty()) return true;
    // Stateless makes a sequence cut off at the end of the text an error, instead of being held
    // back for a next call that does not come.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    if (decoder.hasError()) {
        reason = "the string is not valid UTF-8";
        return false;
    }
    // Converts to ANSI and back and compares: a character that the code page lacks does not
    // survive the round trip.
    std::string ansi = w32::toAnsi(text);
    QString back = w32::fromAnsi(ansi.data(), qsizetype(ansi.size()));
    if (back != text) {
        // Looks for the first position that differs, so that the reason can name the character by
        // its code.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (i >= back.size() || back[i] != text[i]) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", unsigned(text[i].unicode()));
                reason = std::string("character ") + code + " is not in Windows-1252";
                return false;
            }
        }
    }
    // Appended only after the checks, so a refused piece leaves the string as it was.
    out += ansi;
    return true;
}

// Reads the string that starts at line[pos] == '"'; pos ends after the closing quote.
bool readString(std::string_view line, size_t &pos, std::string &out, std::string &reason) {
    ++pos;
    size_t chunk = pos;  // start of the plain text not yet converted
    for (;;) {
        if (pos >= line.size()) {
            reason = "the string has no closing quote";
            return false;
        }
        char c = line[pos];
        // Plain text is converted piece by piece between escapes, because it is UTF-8 while an
        // escape yields a finished byte: é in the file (C3 A9) and \xE9 both end up as the byte
        // E9. Scanning bytes is sound, since neither a quote nor a backslash can occur inside a
        // multi-byte UTF-8 character.
        if (c == '"' || c == '\\') {
            if (!appendAnsi(line.substr(chunk, pos - chunk), out, reason)) return false;
            if (c == '"') {
                ++pos;
                return true;
            }
            // A backslash as the last character of the line has nothing to escape, and reading
            // line[pos + 1] would run past the end.
            if (pos + 1 >= line.size()) {
                reason = "the string has no closing quote";
                return false;
            }
            char e = line[pos + 1];
            // Moves past the backslash and the character after it; the \x case then finds its two
            // digits at pos.
            pos += 2;
            switch (e) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // Both digits are bounds-checked, as the line may end right after the x.
                int hi = pos < line.size() ? hexValue(line[pos]) : -1;
                int lo = pos + 1 < line.size() ? hexValue(line[pos + 1]) : -1;
                if (hi < 0 || lo < 0) {
                    reason = "\\x needs two hexadecimal digits";
                    return false;
                }
                // \x41 gives 4 * 16 + 1 = 65, the letter A. The byte goes straight to the output
                // without passing through appendAnsi, so any value from 00 to FF can be written.
                out += char(hi * 16 + lo);
                pos += 2;
                break;
            }
            default:
                // Any other escaped character stands for itself, backslash included, so that a
                // regular expression keeps its own escapes.
                out += '\\';
                // Steps back onto the escaped character and starts the next plain piece there, so
                // that a multi-byte character is converted whole. With \d the output gets the
                // backslash now and the d along with the text that follows.
                pos -= 1;
                chunk = pos;
                continue;
            }
            // The next plain piece begins after the escape; otherwise its source characters would
            // be copied as well.
            chunk = pos;
            continue;
        }
        ++pos;
    }
}

// Splits a line into words and strings; stops at a comment. `end` is where the step's text ends.
bool tokenize(std::string_view line, std::vector<Token> &tokens, size_t &end, std::string &reason) {
    size_t pos = 0;
    end = 0;
    while (pos < line.size()) {
        char c = line[pos];
        if (isSpace(c)) {
            ++pos;
            continue;
        }
        // Reached only between tokens, so a # inside a string is ordinary text.
        if (c == '#') break;
        Token token;
        if (c == '"') {
            token.isString = true;
            if (!readString(line, pos, token.text, reason)) return false;
            // Keeps "a"b from being read as two tokens. It also means that the * of a repeat needs
            // a space before it.
            if (pos < line.size() && !isSpace(line[pos]) && line[pos] != '#') {
                reason = "a space must follow the closing quote";
                return false;
            }
        } else {
            size_t start = pos;
            // A # ends a word even without a space before it: Tab#note is the word Tab and a
            // comment.
            while (pos < line.size() && !isSpace(line[pos]) && line[pos] != '#') {
                // A quote here most likely means a forgotten space, as in text"abc", so it is
                // refused rather than made part of the word.
                if (line[pos] == '"') {
                    reason = "a quote inside the word \"" +
                             std::string(line.substr(start, pos - start)) + "\"";
                    return false;
                }
                ++pos;
            }
            token.text = std::string(line.substr(start, pos - start));
        }
        tokens.push_back(std::move(token));
        // Set only after a complete token, so trailing spaces and a comment stay outside the
        // step's text.
        end = pos;
    }
    return true;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for bytes above 7F.
    for (char &c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// N: decimal, or hexadecimal after 0x.
std::optional<uint64_t> number(std::string_view word) {
    int base = 10;
    // A bare 0x fails the size test, stays decimal and is refused at the x. 0x1F loses its prefix
    // and is read in base 16 as 31.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        word.remove_prefix(2);
    }
    if (word.empty()) return std::nullopt;
    uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    // ec reports a value beyond 64 bits or no digits at all; the pointer test refuses leftovers,
    // as in 12a.
    if (ec != std::errc() || ptr != word.data() + word.size()) return std::nullopt;
    if (word[0] == '+' || word[0] == '-') return std::nullopt;
    return value;
}

// Walks over the tokens of one step, producing the reasons of its errors.
class Reader {
public:
    // Both arguments are kept by reference and must outlive the reader. The reason is written only
    // through fail().
    Reader(const std::vector<Token> &tokens, std::string &reason)
        : tokens(tokens), reason(reason) {}

    bool atEnd() const { return index >= tokens.size(); }
    const Token *peek() const { return atEnd() ? nullptr : &tokens[index]; }
    // A string with the same text does not match, so a quoted "*" is not taken for the repeat
    // sign.
    bool peekWord(std::string_view word) const {
        const Token *t = peek();
        return t && !t->isString && t->text == word;
    }

    // The parameter named what is the wording for the error message. As in the other readers of a
    // single token, index moves only on success, so the offending token is still the current one
    // when a message describes it.
    bool word(std::string &out, const char *what) {
        const Token *t = peek();
        if (!t || t->isString)
            return fail(std::string("expected ") + what + ", found " + describe(t));
        out = t->text;
        ++index;
        return true;
    }

    bool id(int &out) {
        const Token *t = peek();
        if (t && !t->isString) {
            // The comma expression consumes the token, stores the value and returns true in one
            // statement. The names are matched with their case.
            if (t->text == "IDOK") return ++index, out = 1, true;
            if (t->text == "IDCANCEL") return ++index, out = 2, true;
            // Tests for digits first because number() would also accept hexadecimal, which a
            // control ID does not allow.
            bool digits =
                !t->text.empty() && std::all_of(t->text.begin(), t->text.end(),
                                                [](char c) { return c >= '0' && c <= '9'; });
            auto value = digits ? number(t->text) : std::nullopt;
            if (value && *value <= 0xFFFF) return ++index, out = int(*value), true;
            // Only a number that fits 64 bits gets this message; a longer run of digits ends in
            // the general one below.
            if (value) return fail("control ID " + t->text + " is larger than 65535");
        }
        return fail("expected a control ID (decimal, IDOK or IDCANCEL), found " + describe(t));
    }

    // With max a caller states the range of its field, such as 0xFFFF for a dialog template, so
    // that the later narrowing cast loses nothing.
    bool num(uint64_t &out, uint64_t max = std::numeric_limits<uint64_t>::max()) {
        const Token *t = peek();
        auto value = t && !t->isString ? number(t->text) : std::nullopt;
        if (!value)
            return fail("expected a number (decimal, or hexadecimal with 0x), found " +
                        describe(t));
        if (*value > max) return fail("the number " + t->text + " is too large here");
        out = *value;
        ++index;
        return true;
    }

    bool integer(int &out, bool allowNegative) {
        const Token *t = peek();
        if (t && !t->isString && allowNegative && t->text.size() > 1 && t->text[0] == '-') {
            // Reads the digits after the minus sign and negates them: -8 is read as 8 and stored
            // as -8. The limit is the largest int, so the negation cannot overflow; the smallest
            // int itself is refused. A malformed negative falls through to num(), which produces
            // the error.
            auto value = number(std::string_view(t->text).substr(1));
            if (value && *value <= uint64_t(std::numeric_limits<int>::max())) {
                out = -int(*value);
                ++index;
                return true;
            }
        }
        uint64_t value = 0;
        if (!num(value, uint64_t(std::numeric_limits<int>::max()))) return false;
        out = int(value);
        return true;
    }

    // STRING, or STRING * N.
    bool string(std::string &out) {
        const Token *t = peek();
        if (!t || !t->isString) return fail("expected a string in quotes, found " + describe(t));
        ++index;
        // Copied rather than moved, since the reader has only const access to the tokens.
        out = t->text;
        if (peekWord("*")) {
            ++index;
            uint64_t count = 0;
            if (!num(count)) return false;
            // Divides instead of multiplying, because size times count could wrap around. With the
            // limit of 67108864, ten bytes may be repeated 6710886 times; one more makes the
            // quotient 9 and is refused. The zero test guards the division, and a count of 0 gives
            // an empty string.
            if (count != 0 && out.size() > kMaxStringBytes / count)
                return fail("the repeated string is too long");
            // Moves the text aside so that the output can be rebuilt from empty; "ab" * 3 becomes
            // ababab.
            std::string once = std::move(out);
            out.clear();
            out.reserve(once.size() * count);
            for (uint64_t i = 0; i < count; ++i) out += once;
        }
        if (out.size() > kMaxStringBytes) return fail("the string is too long");
        return true;
    }

    // Called last by the steps with a fixed form, so that surplus words are reported instead of
    // being silently ignored.
    bool end() {
        if (atEnd()) return true;
        return fail("unexpected " + describe(peek()) + " after the step");
    }

    // Returns false so that a caller can record the reason and leave in one return statement.
    bool fail(std::string why) {
        reason = std::move(why);
        return false;
    }

private:
    // Accepts the null that peek() gives at the end of the line. A string is not echoed, as it may
    // be very long or hold unprintable bytes.
    static std::string describe(const Token *t) {
        if (!t) return "the end of the line";
        if (t->isString) return "a string";
        return "\"" + t->text + "\"";
    }

    const std::vector<Token> &tokens;
    std::string &reason;
    // The first token not yet consumed.
    size_t index = 0;
};

// Cuts the key off the end first and then reads what is left as modifiers. This order is needed
// because + is both the separator and a key of its own. The result is written only when the whole
// chord is valid.
bool keyChord(const std::string &word, KeyChord &out, std::string &reason) {
    std::vector<std::string> parts;
    std::string rest = word;
    std::string keyPart;
    if (rest == "+") {
        keyPart = "+";
        rest.clear();
    } else if (rest.size() >= 2 && rest.compare(rest.size() - 2, 2, "++") == 0) {
        keyPart = "+";
        // Ctrl++ becomes the key + with Ctrl left over, the separator having been removed along
        // with the key.
        rest.erase(rest.size() - 2);
        // Only the word ++ gets here: a separator and a key with no modifier in front.
        if (rest.empty()) {
            reason = "empty modifier in \"" + word + "\"";
            return false;
        }
    } else {
        size_t plus = rest.rfind('+');
        // Ctrl+Shift+A splits at the last plus into the key A and the modifiers Ctrl+Shift;
        // without a plus the whole word is the key.
        keyPart = plus == std::string::npos ? rest : rest.substr(plus + 1);
        rest = plus == std::string::npos ? std::string() : rest.substr(0, plus);
        if (keyPart.empty()) {
            reason = "no key in \"" + word + "\"";
            return false;
        }
    }
    KeyChord chord;
    size_t start = 0;
    // The <= lets the loop look at the empty part after a trailing plus. In Ctrl++A the modifiers
    // are Ctrl+, so the second pass finds an empty name and refuses it.
    while (!rest.empty() && start <= rest.size()) {
        size_t plus = rest.find('+', start);
        std::string mod =
            lower(rest.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        // Points at the matching flag, so the checks for an unknown and for a repeated modifier
        // are written once for all three.
        bool *flag = mod == "ctrl"    ? &chord.ctrl
                     : mod == "shift" ? &chord.shift
                     : mod == "alt"   ? &chord.alt
                                      : nullptr;
        if (!flag) {
            reason = "unknown modifier \"" + mod + "\" in \"" + word + "\" (Ctrl, Shift or Alt)";
            return false;
        }
        // Names were lowered before, so Ctrl+ctrl+A also counts as a repeat.
        if (*flag) {
            reason = "modifier \"" + mod + "\" given twice in \"" + word + "\"";
            return false;
        }
        *flag = true;
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    static const char *const kNames[] = {
        "Tab",    "Enter", "Escape", "Space",  "Up",       "Down",   "Left",
        "Right",  "Home",  "End",    "PageUp", "PageDown", "Insert", "Backspace",
        "Delete", "Alt",   "F1",     "F2",     "F3",       "F4",     "F5",
        "F6",     "F7",    "F8",     "F9",     "F10",      "F11",    "F12"};
    std::string key = lower(keyPart);
    for (const char *name : kNames) {
        if (lower(name) == key) {
            // Stores the spelling of the table, not the user's: pageup becomes PageUp, and later
            // code can compare names exactly.
            chord.name = name;
            out = chord;
            return true;
        }
    }
    // One printable ASCII character other than space, which has to be written as Space. Letters go
    // to upper case, so Ctrl+a and Ctrl+A give equal chords; Shift is set only when it is written.
    if (keyPart.size() == 1 && keyPart[0] > 0x20 && keyPart[0] < 0x7F) {
        chord.name = std::string(1, char(std::toupper(static_cast<unsigned char>(keyPart[0]))));
        out = chord;
        return true;
    }
    reason = "unknown key \"" + keyPart + "\"";
    return false;
}

// The word after expect selects the operation and which fields of the step are filled. On failure
// the step may be partly filled, which is harmless because readLine then drops it.
bool parseExpect(Reader &r, Step &step) {
    std::string what;
    if (!r.word(what,
                "what to expect (text, checked, unchecked, focus, dialog, panel, message or exit)"))
        return false;
    if (what == "text") {
        if (!r.id(step.id)) return false;
        step.op = Op::ExpectText;
        if (r.peekWord("~")) {
            // Only consumes the ~; the variable is free for reuse because its word has already
            // been acted on.
            r.word(what, "~");
            step.op = Op::ExpectTextMatch;
        }
        if (!r.string(step.text) || !r.end()) return false;
        if (step.op == Op::ExpectTextMatch) {
            // Compiled here just to check it, so that a bad pattern is reported with its line
            // before the program starts. The bytes are decoded first because the expression works
            // on Unicode text.
            QRegularExpression re(w32::fromAnsi(step.text.data(), qsizetype(step.text.size())));
            if (!re.isValid())
                return r.fail("bad regular expression: " + re.errorString().toStdString());
        }
        return true;
    }
    if (what == "checked" || what == "unchecked" || what == "focus") {
        step.op = what == "checked"     ? Op::ExpectChecked
                  : what == "unchecked" ? Op::ExpectUnchecked
                                        : Op::ExpectFocus;
        return r.id(step.id) && r.end();
    }
    if (what == "dialog") {
        step.op = Op::ExpectDialog;
        return r.num(step.number, 0xFFFF) && r.end();
    }
    if (what == "panel") {
        step.op = Op::ExpectPanel;
        return r.end();
    }
    if (what == "exit") {
        step.op = Op::ExpectExit;
        // Exit codes are unsigned here: -1 is not accepted and has to be written as 0xFFFFFFFF.
        return r.num(step.number, 0xFFFFFFFFu) && r.end();
    }
    if (what == "message") {
        step.op = Op::ExpectMessage;
        if (!r.string(step.text)) return false;
        // Caption and icon are optional and may come in either order, once each. The loop runs to
        // the end of the line, so end() is not needed.
        while (!r.atEnd()) {
            std::string option;
            if (!r.word(option, "caption or icon")) return false;
            if (option == "caption") {
                // The optional tells a missing caption from an empty one: caption "" is stored and
                // counts as given.
                if (step.caption) return r.fail("caption given twice");
                std::string caption;
                if (!r.string(caption)) return false;
                step.caption = std::move(caption);
            } else if (option == "icon") {
                // Unchecked doubles as the mark for no icon given so far, whereas the word none
                // sets None, an expectation of its own.
                if (step.icon != Icon::Unchecked) return r.fail("icon given twice");
                std::string icon;
                if (!r.word(icon, "information, error or none")) return false;
                if (icon == "information")
                    step.icon = Icon::Information;
                else if (icon == "error")
                    step.icon = Icon::Error;
                else if (icon == "none")
                    step.icon = Icon::None;
                else
                    return r.fail("unknown icon \"" + icon + "\" (information, error or none)");
            } else {
                return r.fail("unexpected \"" + option + "\" after the message (caption or icon)");
            }
        }
        return true;
    }
    return r.fail("unknown expectation \"" + what + "\"");
}

// Expects a name that isSetupWord has accepted: whatever is not one of the first two is read as
// workarea.
bool parseSetup(const std::string &name, Reader &r, Setup &setup) {
    if (name == "hide-resource") {
        std::string type;
        if (!r.word(type, "a resource type")) return false;
        auto t = resourceType(type);
        if (!t) return r.fail("unknown resource type \"" + type + "\"");
        uint64_t id = 0;
        if (!r.num(id, 0xFFFF) || !r.end()) return false;
        // Appended, so several such lines add up, while a second screen line replaces the first.
        setup.hiddenResources.push_back({*t, int(id)});
        return true;
    }
    if (name == "screen") {
        int w = 0, h = 0;
        if (!r.integer(w, false) || !r.integer(h, false) || !r.end()) return false;
        // integer() has refused negatives already, so only zero is left to rule out.
        if (w == 0 || h == 0) return r.fail("the screen needs a width and a height above 0");
        setup.screen = std::make_pair(w, h);
        return true;
    }
    // workarea
    if (r.peekWord("fails")) {
        std::string fails;
        r.word(fails, "fails");
        setup.workAreaFails = true;
        return r.end();
    }
    // The four edges may be negative. They are collected locally and stored only once all are read
    // and nothing follows them.
    std::vector<int> rect(4);
    for (int &v : rect)
        if (!r.integer(v, true)) return false;
    if (!r.end()) return false;
    setup.workArea = rect;
    return true;
}

// Must list the same words that parseSetup handles, since that function does not check the name
// itself.
bool isSetupWord(const std::string &word) {
    return word == "hide-resource" || word == "screen" || word == "workarea";
}

}  // namespace

std::optional<int> resourceType(std::string_view word) {
    // Zero from the lookup means that the word is not a known name; it is then tried as a number
    // from 1 to 65535.
    if (int named = w32::resourceTypeNamed(word)) return named;
    auto value = number(word);
    if (value && *value > 0 && *value <= 0xFFFF) return int(*value);
    return std::nullopt;
}

namespace {

// Reads one line with three good outcomes: a step, a set-up line (wasSetup is true and step stays
// unset), or nothing for a blank line or comment. A false return means that reason says what is
// wrong.
bool readLine(std::string_view line, int lineNumber, std::optional<Step> &step, Setup &setup,
              bool &wasSetup, std::string &reason) {
    // Clears what a previous line may have left, as the caller may pass the same variable again.
    step.reset();
    wasSetup = false;
    std::vector<Token> tokens;
    size_t end = 0;
    if (!tokenize(line, tokens, end, reason)) return false;
    if (tokens.empty()) return true;
    if (tokens[0].isString) {
        reason = "a line starts with the step's name, not a string";
        return false;
    }
    Reader r(tokens, reason);
    std::string name;
    // The result can be ignored, because the token is known to exist and not to be a string.
    r.word(name, "a step");
    if (isSetupWord(name)) {
        wasSetup = true;
        return parseSetup(name, r, setup);
    }

    Step s;
    s.line = lineNumber;
    size_t begin = 0;
    while (begin < end && isSpace(line[begin])) ++begin;
    // Leading blanks are skipped here and tokenize() found the end, so "  click 5  # note" is kept
    // as "click 5".
    s.source = std::string(line.substr(begin, end - begin));
    bool ok;
    if (name == "type" || name == "paste") {
        s.op = name == "type" ? Op::Type : Op::Paste;
        // The && chain reads the tokens from left to right and stops at the first failure, which
        // keeps the reason of that one.
        ok = r.id(s.id) && r.string(s.text) && r.end();
    } else if (name == "clear" || name == "click" || name == "dblclick") {
        s.op = name == "clear" ? Op::Clear : name == "click" ? Op::Click : Op::DoubleClick;
        ok = r.id(s.id) && r.end();
    } else if (name == "key") {
        std::string keys;
        // keyChord writes to the same reason string as the reader, so its message reaches the
        // caller unchanged.
        ok = r.word(keys, "a key (Tab, Enter, Ctrl+A, ...)") && keyChord(keys, s.key, reason) &&
             r.end();
        s.op = Op::Key;
    } else if (name == "menu") {
        s.op = Op::Menu;
        ok = r.string(s.text) && r.string(s.item) && r.end();
    } else if (name == "close") {
        s.op = Op::Close;
        ok = r.end();
    } else if (name == "systemtime") {
        s.op = Op::SystemTime;
        ok = r.num(s.number) && r.end();
    } else if (name == "screenshot") {
        s.op = Op::Screenshot;
        std::string ansi;
        ok = r.string(ansi) && r.end();
        // Tested only after a good read, so that an earlier error is not replaced.
        if (ok && ansi.empty()) ok = r.fail("the screenshot's path is empty");
        // A path is kept as the file wrote it: back from ANSI to UTF-8.
        if (ok) s.text = w32::fromAnsi(ansi.data(), qsizetype(ansi.size())).toStdString();
    } else if (name == "expect") {
        ok = parseExpect(r, s);
    } else {
        ok = r.fail("unknown step \"" + name + "\"");
    }
    if (!ok) return false;
    // Handed over only when the whole line is valid; a failed line leaves the caller's step unset.
    step = std::move(s);
    return true;
}

}  // namespace

bool parseLine(std::string_view line, int lineNumber, std::optional<Step> &step, Setup &setup,
               std::string &reason) {
    bool wasSetup = false;
    // wasSetup is dropped, so the rule that set-up precedes the steps is not applied here; only
    // parse() sees the order of lines.
    return readLine(line, lineNumber, step, setup, wasSetup, reason);
}

bool parse(std::string_view content, Scenario &out, ParseError &error) {
    // Starts from an empty scenario. After a failure it still holds what was read before the bad
    // line, so only a true result makes it usable.
    out = Scenario{};
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);  // a byte-order mark
    int lineNumber = 0;
    size_t pos = 0;
    // With <= the empty text after a final newline counts as one more line, which is blank and
    // adds nothing. Empty content is a valid scenario without steps.
    while (pos <= content.size()) {
        size_t newline = content.find('\n', pos);
        std::string_view line = content.substr(
            pos, newline == std::string_view::npos ? std::string_view::npos : newline - pos);
        // Accepts files with Windows line ends; a carriage return left in place would become part
        // of the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNumber;
        std::optional<Step> step;
        bool wasSetup = false;
        std::string reason;
        if (!readLine(line, lineNumber, step, out.setup, wasSetup, reason)) {
            error = {lineNumber, reason};
            return false;
        }
        // Set-up takes effect before the program starts, so a later one would be a lie.
        if (wasSetup && !out.steps.empty()) {
            error = {
                lineNumber,
                "set-up lines (hide-resource, screen, workarea) must come before the first step"};
            return false;
        }
        if (step) out.steps.push_back(std::move(*step));
        if (newline == std::string_view::npos) break;
        pos = newline + 1;
    }
    return true;
}

std::string quote(std::string_view ansi, size_t maxLength) {
    // Takes an unsigned char so that bytes from 80 up compare as 128 to 255 rather than as
    // negative numbers.
    auto one = [](std::string &out, unsigned char c) {
        switch (c) {
        case '\\': out += "\\\\"; return;
        case '"': out += "\\\""; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
        }
        // Other control characters become two-digit escapes that readString understands: the byte
        // 1B is shown as \x1B.
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else if (c < 0x80) {
            out += char(c);
        } else {
            // The code page has one byte per character, so each byte can be converted alone,
            // without its neighbours.
            char byte = char(c);
            out += w32::fromAnsi(&byte, 1).toStdString();
        }
    };
    std::string out = "\"";
    if (ansi.size() <= maxLength) {
        for (unsigned char c : ansi) one(out, c);
        return out + "\"";
    }
    // Two thirds of the limit go to the start and the rest to the end: 160 gives 160 * 2 / 3 = 106
    // and 54. The limit counts input bytes, so escapes can make the result longer.
    size_t head = maxLength * 2 / 3, tail = maxLength - head;
    for (unsigned char c : ansi.substr(0, head)) one(out, c);
    // Closes the first literal and opens a second one, so the dots stand outside the quotes and
    // cannot be mistaken for text.
    out += "\"...\"";
    for (unsigned char c : ansi.substr(ansi.size() - tail)) one(out, c);
    return out + "\" (" + std::to_string(ansi.size()) + " characters)";
}

}  // namespace scenario
