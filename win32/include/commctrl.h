/* The common controls that Quorbel uses: up-down control, image lists and button image lists.
 * Part of the contract of windows.h; values are the documented Windows values. */
#ifndef QUORBEL_WIN32_COMMCTRL_H
#define QUORBEL_WIN32_COMMCTRL_H

#include <windows.h>

#define UPDOWN_CLASSA       "msctls_updown32"
#define UDS_WRAP            0x0001
/* UDS_SETBUDDYINT makes the control write its position into the buddy's text, so a step also
   changes that window's text. */
#define UDS_SETBUDDYINT     0x0002
#define UDS_ALIGNRIGHT      0x0004
#define UDS_ALIGNLEFT       0x0008
#define UDS_AUTOBUDDY       0x0010
#define UDS_ARROWKEYS       0x0020
#define UDS_HORZ            0x0040
#define UDS_NOTHOUSANDS     0x0080

/* The older messages pack 16-bit values into one parameter. The *32 forms below carry full
   integers, and UDM_GETRANGE32 takes two int pointers, the lower bound in wParam and the upper in
   lParam. */
#define UDM_SETRANGE        (WM_USER + 101)
#define UDM_GETRANGE        (WM_USER + 102)
#define UDM_SETPOS          (WM_USER + 103)
#define UDM_GETPOS          (WM_USER + 104)
#define UDM_SETBUDDY        (WM_USER + 105)
#define UDM_GETBUDDY        (WM_USER + 106)
#define UDM_SETRANGE32      (WM_USER + 111)
#define UDM_GETRANGE32      (WM_USER + 112)
#define UDM_SETPOS32        (WM_USER + 113)
#define UDM_GETPOS32        (WM_USER + 114)

#define ILC_MASK            0x00000001
#define ILC_COLOR32         0x00000020

#define BCM_FIRST           0x1600
#define BCM_SETIMAGELIST    (BCM_FIRST + 0x0002)
#define BCM_GETIMAGELIST    (BCM_FIRST + 0x0003)
/* The alignments are consecutive numbers for uAlign, not flags: combining RIGHT and TOP would give
   BOTTOM. */
#define BUTTON_IMAGELIST_ALIGN_LEFT   0
#define BUTTON_IMAGELIST_ALIGN_RIGHT  1
#define BUTTON_IMAGELIST_ALIGN_TOP    2
#define BUTTON_IMAGELIST_ALIGN_BOTTOM 3
#define BUTTON_IMAGELIST_ALIGN_CENTER 4

#ifndef RC_INVOKED
#ifdef __cplusplus
extern "C" {
#endif

/* The structure stays incomplete, so callers can only hold the pointer and pass it back to the
   functions below. */
struct _IMAGELIST;
typedef struct _IMAGELIST *HIMAGELIST;

/* BCM_SETIMAGELIST takes a pointer to this record in lParam. The record holds the list's handle,
   not its images, so the list must outlive its use by the button. */
typedef struct {
    HIMAGELIST himl;
    RECT margin;
    UINT uAlign;
} BUTTON_IMAGELIST, *PBUTTON_IMAGELIST;

void WINAPI InitCommonControls(void);
HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
int WINAPI ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
BOOL WINAPI ImageList_Destroy(HIMAGELIST list);
int WINAPI ImageList_GetImageCount(HIMAGELIST list);

#ifdef __cplusplus
}
#endif
#endif /* !RC_INVOKED */
#endif /* QUORBEL_WIN32_COMMCTRL_H */
