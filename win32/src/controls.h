// The built-in window classes, one registration per control file, and what the controls ask of
// each other.
#pragma once

#include <windows.h>

#include <functional>

namespace w32 {

struct Window;

void registerButtonClass();
void registerEditClass();
void registerStaticClass();
void registerUpDownClass();
void registerDialogClass();

// An up-down control with UDS_ARROWKEYS takes the Up and Down keys of its buddy edit: the hook sees
// each WM_KEYDOWN of the edit first and returns true when it used the key. An empty hook removes it;
// a window that is no edit control is left alone.
void setEditKeyHook(Window *edit, std::function<bool(WPARAM key)> hook);

// The kinds of button a BS_TYPEMASK value stands for.
inline bool isCheckType(UINT type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
           type == BS_AUTO3STATE;
}
inline bool isRadioType(UINT type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

}  // namespace w32
