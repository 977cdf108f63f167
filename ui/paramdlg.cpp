// Parameter dialogs: the shift-count pop-up and the random-number dialog. Each stores what the user
// confirmed only on OK, so Cancel, Escape and the close box leave the remembered settings alone.
#include "paramdlg.h"

#include "callbacks.h"
#include "fields.h"
#include "resource.h"
#include "shell.h"

#include <commctrl.h>

// Handles two modal dialogs and keeps their confirmed values in two global records that outlive
// the windows. Each dialog procedure fills its controls at WM_INITDIALOG, partly from its record,
// and copies them back on IDOK before EndDialog. A caller must therefore see IDOK first and then
// read the record.
ShiftSettingsRecord ShiftSettings = {1, 0};
RandomSettingsRecord RandomSettings = {256, 0, 0, 0, 0};

int AskShiftCount(HWND panel, int buttonId)
{
    RECT button = {0, 0, 0, 0};
    GetWindowRect(GetDlgItem(panel, buttonId), &button);
    // Passing the address of a local works because DialogBoxParamA returns only after the dialog
    // has closed. The result can also be IDCANCEL, or -1 when the dialog could not be made, so
    // only a comparison with IDOK tells a confirmation.
    return (int)DialogBoxParamA(g_app.instance, MAKEINTRESOURCE(IDD_SHIFTCOUNT), panel,
                                ShiftDlgProc, (LPARAM)&button);
}

static BOOL OnShiftInit(HWND dialog, const RECT *button)
{
    SendDlgItemMessageA(dialog, IDC_SHIFT_UPDOWN, UDM_SETBUDDY,
                        (WPARAM)GetDlgItem(dialog, IDC_SHIFT_COUNT), 0);
    SendDlgItemMessageA(dialog, IDC_SHIFT_UPDOWN, UDM_SETRANGE32, 1, 65535);
    SendDlgItemMessageA(dialog, IDC_SHIFT_UPDOWN, UDM_SETPOS32, 0, ShiftSettings.count);
    // The pop-up hangs from the button's bottom-left corner, wherever that is on the screen.
    if (button != NULL)
        SetWindowPos(dialog, HWND_TOP, button->left, button->bottom, 0, 0,
                     SWP_NOSIZE | SWP_SHOWWINDOW);
    return TRUE;
}

INT_PTR CALLBACK ShiftDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return OnShiftInit(dialog, (const RECT *)lParam);
    if (message != WM_COMMAND)
        return FALSE;

    switch (LOWORD(wParam)) {
    case IDOK:
        ShiftSettings.toRight = (int)IsDlgButtonChecked(dialog, IDC_SHIFT_TORIGHT);
        ShiftSettings.count =
            (int)SendDlgItemMessageA(dialog, IDC_SHIFT_UPDOWN, UDM_GETPOS32, 0, 0);
        EndDialog(dialog, IDOK);
        return FALSE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return FALSE;
    default:
        return FALSE;
    }
}

static BOOL OnRandomInit(HWND dialog)
{
    // The first field is preselected at each opening, whatever target was confirmed last.
    SendDlgItemMessageA(dialog, IDC_RANDOM_TO_FIRST, BM_SETCHECK, BST_CHECKED, 0);
    SendDlgItemMessageA(dialog, IDC_RANDOM_UPDOWN, UDM_SETBUDDY,
                        (WPARAM)GetDlgItem(dialog, IDC_RANDOM_BITS), 0);
    // The range has to come before the position: a new up-down spans only 0 to 100, and the
    // initial 256 would be cut to fit.
    SendDlgItemMessageA(dialog, IDC_RANDOM_UPDOWN, UDM_SETRANGE32, 16, 65535);
    SendDlgItemMessageA(dialog, IDC_RANDOM_UPDOWN, UDM_SETPOS32, 0, RandomSettings.rangeBits);
    return TRUE;
}

static int IsChecked(HWND dialog, int id)
{
    // Only BST_CHECKED counts, so an indeterminate button also gives 0.
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

static void StoreRandomSettings(HWND dialog)
{
    RandomSettings.rangeBits =
        (int)SendDlgItemMessageA(dialog, IDC_RANDOM_UPDOWN, UDM_GETPOS32, 0, 0);
    RandomSettings.prime = IsChecked(dialog, IDC_RANDOM_PRIME) ? 1 : 0;

    int field = FIELD_RESULT;  // the result needs no asking: it is what is left
    if (IsChecked(dialog, IDC_RANDOM_TO_FIRST))
        field = FIELD_FIRST;
    else if (IsChecked(dialog, IDC_RANDOM_TO_SECOND))
        field = FIELD_SECOND;
    // All three values come from the one field number and so cannot disagree: the second field,
    // shown in decimal, gives 1002, 1502 and 10. The radix is a copy, which a later change of the
    // field's radix does not reach.
    RandomSettings.targetEditId = FieldEditId(field);
    RandomSettings.targetCaptionId = FieldFrameId(field);
    RandomSettings.targetBase = GetFieldBase(field);
}

INT_PTR CALLBACK RandomDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return OnRandomInit(dialog);
    if (message != WM_COMMAND)
        return FALSE;

    switch (LOWORD(wParam)) {
    case IDOK:
        StoreRandomSettings(dialog);
        EndDialog(dialog, IDOK);
        return FALSE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return FALSE;
    // BM_CLICK comes back to this procedure as the IDOK command, so a double-click stores the
    // settings by the same path as the button. A single click needs no action, since the choice is
    // read only on OK.
    case IDC_RANDOM_TO_FIRST:
    case IDC_RANDOM_TO_SECOND:
    case IDC_RANDOM_TO_RESULT:
        // The first click of the double-click has already chosen this field: confirm at once.
        if (HIWORD(wParam) == BN_DOUBLECLICKED)
            SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0);
        return FALSE;
    default:
        return FALSE;
    }
}
