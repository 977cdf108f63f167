// The thread's message queue as the layer's parts use it: posting, modal loops, waking the loop
// (message.cpp).
#pragma once

#include <windows.h>

#include <functional>

namespace w32 {

// Posts at the back, or at the front (as TranslateMessage does for WM_CHAR).
bool post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool atFront = false);
// A modal loop, as DialogBoxParamA and MessageBoxA run it: until finished() holds, fetch, offer the
// message to IsDialogMessageA(dialog) when dialog is set, else translate and dispatch. A WM_QUIT it
// takes is posted again for the outer loop; returns false then.
bool runModalLoop(HWND dialog, const std::function<bool()> &finished);
// Wakes a loop waiting in GetMessageA (posts WM_NULL to no window).
void wakeLoop();
// Called whenever a message loop finds its queue empty, before it waits (automation steps run here).
void setIdleHook(std::function<void()> hook);

}  // namespace w32
