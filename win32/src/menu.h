// Menu bars from menu resources, and the keyboard's ways into them (menu.cpp).
#pragma once

#include <windows.h>

#include <QChar>

class QMenuBar;

namespace w32 {

struct Window;

// The menu bar of a top-level window from a menu resource; its commands are posted to the window
// as WM_COMMAND(id, 0), as the menu loop does.
QMenuBar *buildMenuBar(Window *w, HINSTANCE instance, LPCSTR menuName);
// Opens the menu-bar popup of a top-level window whose title has this access key (Alt+letter);
// false when there is none.
bool openMenuByMnemonic(Window *w, QChar key);
// Makes the menu bar of a top-level window take the keyboard on its first title, as F10 and a lone
// Alt do (and leave it again when it has it); false when it has no visible bar.
bool activateMenuBar(Window *w);

}  // namespace w32
