// What the random user types and pastes: numbers of every radix with signs, white space, line
// breaks, bytes above 0x7F, stray characters and long runs; and counts for the dialogs' boxes.
#pragma once

#include "prng.h"

#include <cstddef>
#include <string>

namespace monkey {

struct TextRules {
    size_t maxLength = 10000;  // the longest text made
    int longPercent = 10;      // how often a text is longer than 300 characters, in percent
    bool lineBreaks = true;    // Enter, Tab and CR LF may occur (they act in a dialog)
    bool nul = false;          // a NUL byte may occur (only a paste can bring one)
};

// A text for a number field: mostly a number in some radix, often decorated or damaged.
std::string numberText(Prng &rng, const TextRules &rules);
// A text for a count box (shift count, bits): mostly a decimal count up to `typicalMax`, sometimes
// out of range, negative, empty or not a number. Never a line break.
std::string countText(Prng &rng, long typicalMax);

}  // namespace monkey
