// The calculator panel: the child dialog that holds the three fields and turns its controls'
// commands into calls of the calculator core.
#pragma once

#include <windows.h>
#include <commctrl.h>

// The panel's one record, touched only on the user-interface thread.
struct PanelState {
    int fieldBase[3];        // DisplayBase (16, 10 or 2) of fields 1, 2, 3, at index field - 1
    HFONT editFont;          // the edit boxes' font, made at WM_INITDIALOG, deleted at WM_DESTROY
    HICON arrowIcon;         // icon 110, the image of the "shift to n bits" buttons
    HIMAGELIST arrowImages;  // holds the arrow for BCM_SETIMAGELIST; NULL when it could not be made
};
extern PanelState g_panel;

INT_PTR CALLBACK PanelDlgProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
