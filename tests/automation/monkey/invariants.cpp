// The fields' invariants, read through the same Win32 calls a Windows test would make.
#include "invariants.h"

#include "scenario.h"

#include <gmp.h>

#include <cstdint>
#include <cstring>
#include <optional>

namespace monkey {
namespace {

// Judges the panel's three fields from outside, with number parsing and arithmetic of its own.
// checkFields compares the count in each frame's caption with the bit length worked out from the
// field's text. For a click, the caller takes a snapshot with readPanel first; checkClick then
// reads the panel again and compares the two states through residues modulo kPrime. Both paths
// parse text with digitsOf, and nothing is kept between calls, so the snapshot must be taken
// before the program handles the click.
const char *const kNames[3] = {"first number", "second number", "result"};

std::string windowText(HWND control) {
    int length = GetWindowTextLengthA(control);
    // One byte more than the length, because the size given to GetWindowTextA includes the
    // terminating NUL; a length of 0 still gives a buffer of one byte.
    std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
    int got = GetWindowTextA(control, text.data(), int(text.size()));
    // Cut to the count returned, not at the first NUL, so the terminator goes and a NUL inside the
    // text stays.
    text.resize(size_t(got > 0 ? got : 0));
    return text;
}

bool isSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int digitValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // Above every radix used here, so a single `>= radix` test rejects both foreign characters and
    // digits too large for the radix.
    return 99;
}

// "NAME (N bits)" with N a decimal count: N, else nullopt.
std::optional<long> captionBits(const std::string &caption, const char *name) {
    std::string head = std::string(name) + " (", tail = " bits)";
    // The size test keeps the subtractions below from wrapping and ensures that at least one
    // character is left for the number. "result (12 bits)" has 16 characters, 8 of head and 6 of
    // tail, which leaves "12".
    if (caption.size() <= head.size() + tail.size() || caption.compare(0, head.size(), head) != 0 ||
        caption.compare(caption.size() - tail.size(), tail.size(), tail) != 0)
        return std::nullopt;
    std::string number = caption.substr(head.size(), caption.size() - head.size() - tail.size());
    // Signs and spaces are refused here because std::stol would accept them, and ten digits at
    // most keep it from throwing on overflow with a 64-bit long.
    if (number.size() > 10 || number.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // A padded count such as "08" is a wrong caption; a lone "0" is right.
    if (number.size() > 1 && number[0] == '0') return std::nullopt;
    return std::stol(number);
}

// The digits of the number the text spells in `radix`, with its sign; false when it spells none.
bool digitsOf(const std::string &text, int radix, std::string &digits, bool &negative) {
    size_t i = 0;
    while (i < text.size() && isSpace((unsigned char)text[i])) ++i;
    negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    // A digit must follow the sign at once: "-5" is a number, "- 5" and "-" are not. A radix of 0,
    // from a field with no button checked, fails here too.
    if (i >= text.size() || digitValue((unsigned char)text[i]) >= radix) return false;
    digits.clear();
    for (; i < text.size(); ++i) {
        unsigned char c = (unsigned char)text[i];
        // White space between digits is skipped, so " -1 2" in radix 10 gives the digits "12" and
        // negative set.
        if (isSpace(c)) continue;
        if (digitValue(c) >= radix) return false;
        digits += char(c);
    }
    return true;
}

// The bit length of the number the text spells in `radix`; nullopt when it spells none. Every byte
// counts, a NUL included: the field holds what the window holds.
std::optional<long> bitsOf(const std::string &text, int radix) {
    std::string digits;
    bool negative = false;
    if (!digitsOf(text, radix, digits, negative)) return std::nullopt;
    size_t first = digits.find_first_not_of('0');
    // Zero needs its own answer, since mpz_sizeinbase gives 1 for it. The sign plays no part in
    // the length: "-8" in radix 10 has 4 bits.
    if (first == std::string::npos) return 0;
    mpz_t n;
    mpz_init(n);
    mpz_set_str(n, digits.c_str() + first, radix);
    long bits = long(mpz_sizeinbase(n, 2));
    mpz_clear(n);
    return bits;
}

// 2^61 - 1. Two residues add up to less than 2^62, so sums fit in 64 bits; only products need the
// 128-bit step in mulMod.
constexpr uint64_t kPrime = (uint64_t(1) << 61) - 1;

uint64_t mulMod(uint64_t a, uint64_t b) { return uint64_t((unsigned __int128)a * b % kPrime); }
// Zero maps to itself, which keeps results below kPrime and makes "-0" equal to "0".
uint64_t negMod(uint64_t a) { return a == 0 ? 0 : kPrime - a; }

// The number the text spells, modulo kPrime; nullopt when it spells none.
std::optional<uint64_t> residueOf(const std::string &text, int radix) {
    std::string digits;
    bool negative = false;
    if (!digitsOf(text, radix, digits, negative)) return std::nullopt;
    // Horner's scheme, reduced at each digit, so a text of any length needs only one 64-bit value.
    uint64_t r = 0;
    for (char c : digits)
        r = (mulMod(r, uint64_t(radix)) + uint64_t(digitValue((unsigned char)c))) % kPrime;
    return negative ? negMod(r) : r;
}

}  // namespace

PanelReading readPanel(HWND panel) {
    static const int kRadixes[3] = {16, 10, 2};
    PanelReading reading;
    for (int k = 1; k <= 3; ++k) {
        reading.text[k - 1] = windowText(GetDlgItem(panel, 1000 + k));
        // The buttons' identifiers hold field and radix: 1216 is field 2, radix 16. With none
        // checked the radix stays 0, under which residueOf finds no number.
        for (int r : kRadixes)
            if (SendMessageA(GetDlgItem(panel, 1000 + 100 * k + r), BM_GETCHECK, 0, 0) ==
                BST_CHECKED)
                reading.radix[k - 1] = r;
    }
    return reading;
}

std::string checkClick(const PanelReading &before, HWND panel, int id) {
    PanelReading after = readPanel(panel);
    if (id >= 2010 && id <= 2012) {
        static const char *const kOps[3] = {"+", "-", "*"};
        uint64_t a = residueOf(before.text[0], before.radix[0]).value_or(0);
        uint64_t b = residueOf(before.text[1], before.radix[1]).value_or(0);
        // Subtraction adds the negated residue so that it can't wrap: 3 - 5 gives kPrime - 2,
        // which is also what "-2" reads as.
        uint64_t expected = id == 2010   ? (a + b) % kPrime
                            : id == 2011 ? (a + negMod(b)) % kPrime
                                         : mulMod(a, b);
        std::optional<uint64_t> shown = residueOf(after.text[2], after.radix[2]);
        if (shown && *shown == expected) return {};
        return std::string("after \"") + kOps[id - 2010] + "\" on " +
               scenario::quote(before.text[0], 60) + " and " + scenario::quote(before.text[1], 60) +
               " the result reads " + scenario::quote(after.text[2], 60) + " in radix " +
               std::to_string(after.radix[2]) + ", which is not their " +
               (id == 2010   ? "sum"
                : id == 2011 ? "difference"
                             : "product");
    }
    // Undoes the numbering of the radix buttons: 1210 gives k = 2 and radix 10. An identifier that
    // doesn't fit the pattern has nothing to check.
    int k = (id - 1000) / 100, radix = id % 100;
    if (id < 1100 || k < 1 || k > 3 || (radix != 16 && radix != 10 && radix != 2)) return {};
    const std::string &old = before.text[k - 1];
    std::string field = kNames[k - 1];
    if (after.radix[k - 1] != radix)
        return "after a click on the " + field + "'s radix " + std::to_string(radix) +
               " button, radix " + std::to_string(after.radix[k - 1]) + " is checked";
    std::optional<uint64_t> was = residueOf(old, before.radix[k - 1]);
    // A text that spelled no number has no value to convert, so it must come through the click
    // byte for byte.
    if (!was) {
        if (after.text[k - 1] == old) return {};
        return "the " + field + "'s text " + scenario::quote(old, 60) + " became " +
               scenario::quote(after.text[k - 1], 60) + " on a click of its radix " +
               std::to_string(radix) + " button";
    }
    std::optional<uint64_t> now = residueOf(after.text[k - 1], radix);
    // The residue catches a changed sign or digit; the bit length also catches values that differ
    // by a multiple of kPrime but not in size.
    if (now && *now == *was && bitsOf(after.text[k - 1], radix) == bitsOf(old, before.radix[k - 1]))
        return {};
    return "the " + field + "'s " + scenario::quote(old, 60) + " in radix " +
           std::to_string(before.radix[k - 1]) + " reads " +
           scenario::quote(after.text[k - 1], 60) + " in radix " + std::to_string(radix) +
           ": not the same number";
}

std::string checkFields(HWND panel) {
    static const int kRadixes[3] = {16, 10, 2};
    for (int k = 1; k <= 3; ++k) {
        std::string field = kNames[k - 1];
        std::string caption = windowText(GetDlgItem(panel, 1500 + k));
        std::optional<long> shown = captionBits(caption, kNames[k - 1]);
        if (!shown)
            return "the frame of the " + field + " reads " + scenario::quote(caption) + ", not \"" +
                   field + " (N bits)\"";
        int radix = 0, checked = 0;
        for (int r : kRadixes)
            if (SendMessageA(GetDlgItem(panel, 1000 + 100 * k + r), BM_GETCHECK, 0, 0) ==
                BST_CHECKED) {
                radix = r;
                ++checked;
            }
        if (checked != 1)
            return std::to_string(checked) + " radix buttons of the " + field +
                   " are checked, not one";
        std::string text = windowText(GetDlgItem(panel, 1000 + k));
        std::optional<long> bits = bitsOf(text, radix);
        // A text that spells zero and one that spells nothing both call for a caption of 0 bits.
        long expected = bits ? *bits : 0;
        if (expected != *shown) {
            std::string what = bits ? "a number of " + std::to_string(*bits) + " bits in radix " +
                                          std::to_string(radix)
                                    : "no number in radix " + std::to_string(radix);
            return "the frame reads " + scenario::quote(caption) + " but the " + field +
                   "'s text " + scenario::quote(text, 80) + " is " + what;
        }
    }
    return {};
}

}  // namespace monkey
