// The text generator. Lengths are mostly short, now and then hundreds or thousands of characters,
// rarely up to the rules' maximum, so that long runs occur in every session of a few thousand steps.
#include "texts.h"

#include <algorithm>

namespace monkey {
namespace {

// A radix uses the first radix digits of this, so radix 2 takes only 0 and 1; the letters are
// lower case because numberText raises them afterwards.
const char kDigits[] = "0123456789abcdef";
const char kStray[] = "gGxXzZ.,;:_!#?%&()[]{}'\"\\/=<>~`^@|+*";

// The weights are relative and need not add up to 100: longPercent 10 gives 6300, 1800, 800 and
// 200. It must stay within 0 to 100, or a weight turns negative.
size_t pickLength(Prng &rng, size_t maxLength, int longPercent) {
    size_t n;
    switch (rng.weighted(
        {70 * (100 - longPercent), 20 * (100 - longPercent), 80 * longPercent, 20 * longPercent})) {
    case 0: n = size_t(rng.between(1, 24)); break;
    case 1: n = size_t(rng.between(25, 300)); break;
    case 2: n = size_t(rng.between(301, 2000)); break;
    // The inner max keeps the range from running backwards when maxLength is below 2001.
    default: n = size_t(rng.between(2001, long(std::max<size_t>(maxLength, 2001)))); break;
    }
    // Shortens a draw above the limit: with maxLength 100, a draw of 250 becomes 100. A maxLength
    // of 0 still gives 1, since clamp needs its lower bound not above its upper one.
    return std::clamp<size_t>(n, 1, std::max<size_t>(maxLength, 1));
}

std::string whiteSpace(Prng &rng, bool lineBreaks) {
    if (!lineBreaks) return " ";
    switch (rng.below(5)) {
    case 0: return "\t";
    case 1: return "\r\n";
    case 2: return "\n";
    default: return " ";
    }
}

// Built by concatenation: GCC 12 at -O3 warns falsely (-Wrestrict) on std::string::insert.
void insertAt(Prng &rng, std::string &text, const std::string &what) {
    // The extra 1 lets the insertion fall after the last character, and gives an empty text its
    // one valid position.
    size_t at = size_t(rng.below(text.size() + 1));
    text = text.substr(0, at) + what + text.substr(at);
}

void prepend(std::string &text, const std::string &what) { text = what + text; }

}  // namespace

std::string numberText(Prng &rng, const TextRules &rules) {
    if (rng.oneIn(50)) return {};
    // 16 and 10 are listed twice, so each is twice as likely as 2 or 36.
    const int radix = int(rng.pick(std::vector<int>{16, 16, 10, 10, 2, 36}));  // 36: any letters
    const size_t length = pickLength(rng, rules.maxLength, rules.longPercent);
    const int letterCase = int(rng.below(3));  // 0 lower, 1 upper, 2 mixed
    std::string text;
    text.reserve(length + 16);
    for (size_t i = 0; i < length; ++i) {
        char c;
        if (radix == 36)
            c = char(rng.oneIn(3) ? 'a' + rng.below(26) : '0' + rng.below(10));
        else
            c = kDigits[rng.below(uint64_t(radix))];
        // The decimal digits sort below 'a' and pass unchanged.
        if (c >= 'a' && (letterCase == 1 || (letterCase == 2 && rng.percent(50))))
            c = char(c - 'a' + 'A');
        text += c;
    }
    if (rng.percent(10)) {
        for (long n = rng.between(1, 4); n > 0; --n)
            insertAt(rng, text, whiteSpace(rng, rules.lineBreaks));
    }
    if (rng.percent(6))
        for (long n = rng.between(1, 3); n > 0; --n)
            insertAt(rng, text, std::string(1, char(rng.between(0x80, 0xFF))));
    // The 1 taken off leaves out the literal's terminating NUL, which may come only from the
    // rules.nul step.
    if (rng.percent(5))
        for (long n = rng.between(1, 3); n > 0; --n)
            insertAt(rng, text, std::string(1, kStray[rng.below(sizeof kStray - 1)]));
    if (rules.nul && rng.percent(3)) insertAt(rng, text, std::string(1, '\0'));
    // Prefix, sign and leading white space go on in this order, each in front of the last: ff
    // becomes 0xff, then -0xff, then white space before the minus.
    if (rng.percent(3)) prepend(text, "0x");
    if (rng.percent(25))
        prepend(text, rng.oneIn(8) ? "--" : "-");
    else if (rng.percent(3))
        prepend(text, "+");
    if (rng.percent(15))
        for (long n = rng.between(1, 3); n > 0; --n)
            prepend(text, whiteSpace(rng, rules.lineBreaks));
    if (rng.percent(10))
        for (long n = rng.between(1, 3); n > 0; --n) text += whiteSpace(rng, rules.lineBreaks);
    return text;
}

std::string countText(Prng &rng, long typicalMax) {
    switch (rng.weighted({50, 30, 8, 12})) {
    case 0: return std::to_string(rng.between(0, 16));
    case 1: return std::to_string(rng.between(0, typicalMax));
    // Starts where the usual range ends: typicalMax 64 gives 64 to 100256.
    case 2: return std::to_string(rng.between(typicalMax, 4 * typicalMax + 100000));
    default: break;
    }
    // No entry may hold a line break, as countText promises none.
    static const char *const kOdd[] = {"",
                                       "-1",
                                       "-65536",
                                       " 12",
                                       "1 2",
                                       "0x10",
                                       "1e3",
                                       "99999999999999999999",
                                       "\xB2",
                                       "12a",
                                       "00000000000000000064",
                                       "+5",
                                       "\xE9\xE8"};
    return kOdd[rng.below(sizeof kOdd / sizeof kOdd[0])];
}

}  // namespace monkey
