// The About box: the program's version and the arithmetic library it was actually linked with.
#include "shell.h"

#include "quorbel_version.h"
#include "resource.h"

#include <gmp.h>

// The library line names what the library reports of itself at run time, not what was planned.
static void WriteLibraryText(HWND dialog)
{
    char text[256];
#ifdef __MPIR_VERSION
    sprintf_s(text, sizeof text, "Based on MPIR Library %s\n%s\n%s", mpir_version,
              "Copyright the MPIR and GMP developers.", "Licensed under the GNU LGPL.");
#else
    sprintf_s(text, sizeof text, "Based on GMP Library %s\n%s\n%s", gmp_version,
              "Copyright Free Software Foundation, Inc.",
              "Licensed under the GNU LGPL v3 or GPL v2.");
#endif
    SetDlgItemTextA(dialog, IDC_ABOUT_LIBRARY, text);
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextA(dialog, IDC_ABOUT_PROGRAM,
                        "Quorbel " QUORBEL_VERSION "\nCalculator for integers of any size.");
        WriteLibraryText(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
