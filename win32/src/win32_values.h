// Windows values the layer needs that the program does not use, so windows.h does not declare
// them: resource types, virtual keys, messages, styles and error codes, with the names Windows
// gives them.
#pragma once

#include <windows.h>

#include <string_view>

// ---- Resource types (RT_*), as integer resources ---------------------------------------------------
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)
#define RT_MANIFEST MAKEINTRESOURCEA(RT_MANIFEST_ID)

namespace w32 {

// The ordinal behind an RT_* value.
constexpr int ordinalOf(LPCSTR type) { return int(reinterpret_cast<uintptr_t>(type)); }

// A resource type by the name the resource script gives it ("DIALOG", "GROUP_ICON", ...); 0 for a
// name that is none.
int resourceTypeNamed(std::string_view name);

}  // namespace w32

// ---- Virtual keys (wParam of WM_KEYDOWN / WM_SYSKEYDOWN) ---------------------------------------------
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F10 0x79

// ---- Messages, system commands, styles ---------------------------------------------------------------
#define WM_TIMER 0x0113
// WM_SYSCOMMAND's request for the menu bar: lParam 0 makes the bar take the keyboard (F10, a lone
// Alt), a character opens the popup with that access key.
#define SC_KEYMENU 0xF100
#define ES_NOHIDESEL 0x0100L

// ---- Error codes ---------------------------------------------------------------------------------------
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
