// What the user interface must supply to the calculator core: the two things the core asks for and
// does not keep itself. Both are called on the user-interface thread only.
#pragma once

// Supplied by the panel, which owns each field's DisplayBase: 16, 10 or 2 for field 1, 2 or 3, and
// 16 for any other field.
int GetFieldBase(int field);

// Supplied by the application shell: the window title (string 103), the caption of the verdict
// boxes. Never NULL; the text lives as long as the program.
const char *GetWindowTitle(void);
