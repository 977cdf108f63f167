// What assistive technology sees of the layer's windows (accessible.cpp): roles, names,
// descriptions and states taken from the window records, as Windows' own accessibility gives them
// for dialog controls. The other parts call these hooks where a window is made or its text changes.
#pragma once

#include <string>

namespace w32 {

struct Window;

// Installs the interface factory; once per process, before any window exists.
void installAccessibility();

// A window was made (after WM_CREATE): it gets the layer's interface in place of one Qt may have
// cached while its widget was being built, and its edit siblings are named from their labels.
void accessibleWindowCreated(Window *w);

// The text of a static or button changed from `before`: its name, the names of the edit boxes it
// labels and the descriptions of the buttons in its group follow, each with its accessibility event.
void accessibleTextChanged(Window *w, const std::string &before);

}  // namespace w32
