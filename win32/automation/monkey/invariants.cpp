// The fields' invariants, read through the same Win32 calls a Windows test would make.
#include "invariants.h"

#include "scenario.h"

#include <gmp.h>

#include <cstring>
#include <optional>

namespace monkey {
namespace {

const char *const kNames[3] = {"first number", "second number", "result"};

// The size is asked first and the buffer gets one byte more for the terminator, so even an empty
// window or a zero length leaves room for one. The count copied leaves the terminator out, so the
// last resize trims it and keeps embedded NULs.
std::string windowText(HWND control) {
    int length = GetWindowTextLengthA(control);
    std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
    int got = GetWindowTextA(control, text.data(), int(text.size()));
    text.resize(size_t(got > 0 ? got : 0));
    return text;
}

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// 99 is above every radix used here, so the single test `>= radix` refuses both foreign characters
// and digits too large. 'G' gives 16 and fails even in hexadecimal.
int digitValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// The bit length of the number the text spells in `radix`; nullopt when it spells none. Every byte
// counts, a NUL included: the field holds what the window holds.
std::optional<long> bitsOf(const std::string &text, int radix) {
    size_t i = 0;
    while (i < text.size() && isSpace((unsigned char)text[i])) ++i;
    // The sign is skipped, not stored, so "-FF" and "FF" both have 8 bits.
    if (i < text.size() && text[i] == '-') ++i;
    // A digit must follow the sign directly: "-" alone and "- 5" spell no number, while "5 5"
    // passes the loop below as 55.
    if (i >= text.size() || digitValue((unsigned char)text[i]) >= radix) return std::nullopt;
    std::string digits;
    digits.reserve(text.size() - i);
    for (; i < text.size(); ++i) {
        unsigned char c = (unsigned char)text[i];
        if (isSpace(c)) continue;
        if (digitValue(c) >= radix) return std::nullopt;
        digits += char(c);
    }
    size_t first = digits.find_first_not_of('0');
    // Zero is answered here because mpz_sizeinbase reports 1 for it, while a zero field must read
    // 0 bits.
    if (first == std::string::npos) return 0;
    mpz_t n;
    mpz_init(n);
    mpz_set_str(n, digits.c_str() + first, radix);
    long bits = long(mpz_sizeinbase(n, 2));
    mpz_clear(n);
    return bits;
}

// "NAME (N bits)" with N a decimal count: N, else nullopt.
std::optional<long> captionBits(const std::string &caption, const char *name) {
    std::string head = std::string(name) + " (", tail = " bits)";
    // The `<=` demands at least one character between head and tail, so the number below is never
    // empty and the tail's offset cannot wrap.
    if (caption.size() <= head.size() + tail.size() || caption.compare(0, head.size(), head) != 0 ||
        caption.compare(caption.size() - tail.size(), tail.size(), tail) != 0)
        return std::nullopt;
    std::string number = caption.substr(head.size(), caption.size() - head.size() - tail.size());
    if (number.size() > 10 || number.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    if (number.size() > 1 && number[0] == '0') return std::nullopt;
    return std::stol(number);
}

}  // namespace

// Control identifiers derive from k. Field 1 has its text at 1001, its frame at 1501 and its radix
// buttons at 1116, 1110 and 1102. The first broken rule ends the check.
std::string checkFields(HWND panel) {
    static const int kRadixes[3] = {16, 10, 2};
    for (int k = 1; k <= 3; ++k) {
        std::string field = kNames[k - 1];
        std::string caption = windowText(GetDlgItem(panel, 1500 + k));
        std::optional<long> shown = captionBits(caption, kNames[k - 1]);
        if (!shown)
            return "the frame of the " + field + " reads " + scenario::quote(caption) + ", not \"" + field + " (N bits)\"";
        int radix = 0, checked = 0;
        for (int r : kRadixes)
            if (SendMessageA(GetDlgItem(panel, 1000 + 100 * k + r), BM_GETCHECK, 0, 0) == BST_CHECKED) {
                radix = r;
                ++checked;
            }
        if (checked != 1)
            return std::to_string(checked) + " radix buttons of the " + field + " are checked, not one";
        std::string text = windowText(GetDlgItem(panel, 1000 + k));
        std::optional<long> bits = bitsOf(text, radix);
        // Text that spells no number counts as 0, so "(0 bits)" is right for "0", for an empty
        // field and for "xyz" alike.
        long expected = bits ? *bits : 0;
        if (expected != *shown) {
            std::string what = bits ? "a number of " + std::to_string(*bits) + " bits in radix " + std::to_string(radix)
                                    : "no number in radix " + std::to_string(radix);
            return "the frame reads " + scenario::quote(caption) + " but the " + field + "'s text " +
                   scenario::quote(text, 80) + " is " + what;
        }
    }
    return {};
}

}  // namespace monkey
