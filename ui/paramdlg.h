// The two parameter dialogs, the shift-count pop-up and the random-number dialog, and what each
// remembers of its last OK for the rest of the run.
#pragma once

#include <windows.h>

// What the shift-count pop-up remembers; changed only by its OK.
struct ShiftSettingsRecord {
    int count;    // bits to shift, the up-down's position at the last OK; 1 at start
    int toRight;  // nonzero when "to right" was checked at the last OK; never shown again
};
extern ShiftSettingsRecord ShiftSettings;

// What the random-number dialog remembers; changed only by its OK.
struct RandomSettingsRecord {
    int rangeBits;        // size of the number in bits, the up-down's position; 256 at start
    int prime;            // 1 when "Prime number" was checked, else 0; never shown again
    int targetEditId;     // the chosen field's edit box, 1001 to 1003; 0 until the first OK
    int targetCaptionId;  // the chosen field's frame, 1501 to 1503; 0 until the first OK
    int targetBase;       // the chosen field's DisplayBase at the moment of the OK
};
extern RandomSettingsRecord RandomSettings;

// Opens the pop-up right below the pressed button; returns IDOK when the user confirmed.
int AskShiftCount(HWND panel, int buttonId);

INT_PTR CALLBACK ShiftDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RandomDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
