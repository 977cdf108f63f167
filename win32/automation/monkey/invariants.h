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

}  // namespace monkey
