// What a random session checks after every action: the window never lies about what a field holds.
#pragma once

#include <windows.h>

#include <string>

namespace monkey {

// For each of the panel's three fields: its frame reads "NAME (N bits)" with the field's own name;
// exactly one of its radix buttons is checked; and N is the bit length of the number that its whole
// text (GetWindowTextA) spells in that radix, or 0 when the text spells none. The text is read here
// with rules of its own (leading white space, one "-", digits of the radix with white space between
// and after them), not with the program's parser. Returns an empty string when all holds, else what
// is wrong.
std::string checkFields(HWND panel);

// The three fields' texts and radixes at one moment.
struct PanelReading {
    std::string text[3];
    int radix[3] = {0, 0, 0};
};
PanelReading readPanel(HWND panel);

// After a click on the panel's control `id` (taken when `before` was read): for "+", "–" and "*"
// the result spells the sum, difference or product of the operands (an empty or unreadable one
// counting as 0); for a radix button the field spells the same number as before in the button's
// radix, even its own (or keeps its text when it spelled none). Compared modulo a 61-bit prime, independently of the
// program's arithmetic. Empty when that holds or the control is none of those, else what is wrong.
std::string checkClick(const PanelReading &before, HWND panel, int id);

}  // namespace monkey
