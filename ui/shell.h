// The application shell: start-up, the main window with its menu, and the state the rest of the
// user interface reaches through it.
#pragma once

#include <windows.h>

// The application's one record, touched only on the user-interface thread.
struct AppState {
    HINSTANCE instance;   // the module; set before the main window exists, used to load resources
    char title[100];      // string 103: the main window's caption and the verdict boxes' caption
    char className[100];  // string 102: the main window class
    HWND panel;           // the calculator panel, NULL until WM_CREATE made it (or failed to)
};
extern AppState g_app;

void RegisterMainClass(HINSTANCE instance);
// Returns 1 when the main window exists and is shown, 0 when it could not be created.
int CreateMainWindow(HINSTANCE instance, int showCommand);
// Centres between the screen's top-left corner and the work area's bottom-right corner, and shows.
void CenterWindow(HWND window);
// Shows "<function> failed with error <code>: <system text>" for GetLastError in an error box.
void ReportLastError(HWND owner, const char *functionName);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
