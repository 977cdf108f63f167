// Window timers for the controls' own use (timer.cpp).
#pragma once

#include <windows.h>

namespace w32 {

// Window timers (timer.cpp), for the controls' own use: WM_TIMER with the timer's id in wParam,
// handed out by GetMessageA only when no other message waits. Setting a timer again restarts it;
// a window's timers end with the window.
void setTimer(HWND hwnd, UINT_PTR id, int milliseconds);
void killTimer(HWND hwnd, UINT_PTR id);
void killTimersOf(HWND hwnd);
bool takeTimerMessage(MSG *out);

}  // namespace w32
