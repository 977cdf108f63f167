/* The Win32 subset that Quorbel is written against, implemented on Qt 6 by win32/.
 *
 * This header is the whole contract between the program and its platform: the program sees nothing
 * else of it. Values of constants are the documented Windows values. Declarations are grouped by
 * family; a comment marks each deliberate difference from Windows. Text is ANSI (Windows-1252).
 * The resource compiler includes this file too, so the C declarations stay inside !RC_INVOKED. */
#ifndef QUORBEL_WIN32_WINDOWS_H
#define QUORBEL_WIN32_WINDOWS_H

/* ---- Window styles ---------------------------------------------------------------------------- */
#define WS_POPUP            0x80000000L
#define WS_CHILD            0x40000000L
#define WS_VISIBLE          0x10000000L
#define WS_DISABLED         0x08000000L
/* WS_CAPTION contains the WS_BORDER bit, so a test for a caption must compare both bits: (style &
   WS_CAPTION) == WS_CAPTION. A plain nonzero test also accepts a window with only a border. */
#define WS_CAPTION          0x00C00000L
#define WS_BORDER           0x00800000L
#define WS_VSCROLL          0x00200000L
#define WS_HSCROLL          0x00100000L
#define WS_SYSMENU          0x00080000L
#define WS_THICKFRAME       0x00040000L
/* WS_GROUP and WS_TABSTOP share their bits with WS_MINIMIZEBOX and WS_MAXIMIZEBOX below. On a
   control they mark a group's start and a tab stop, on a framed window its title bar buttons, so
   the kind of window must be known before the bit is read. */
#define WS_GROUP            0x00020000L
#define WS_TABSTOP          0x00010000L
#define WS_MINIMIZEBOX      0x00020000L
#define WS_MAXIMIZEBOX      0x00010000L

/* Extended styles travel in the separate exStyle argument of CreateWindowExA. Their values overlap
   the ordinary ones: WS_EX_CONTROLPARENT equals WS_TABSTOP, so mixing the two sets compiles but
   means something else. */
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST       0x00000008L
#define WS_EX_CLIENTEDGE    0x00000200L
#define WS_EX_CONTEXTHELP   0x00000400L
#define WS_EX_CONTROLPARENT 0x00010000L

/* ---- Dialog styles ---------------------------------------------------------------------------- */
#define DS_ABSALIGN         0x0001L
#define DS_SYSMODAL         0x0002L
#define DS_FIXEDSYS         0x0008L
#define DS_NOFAILCREATE     0x0010L
#define DS_SETFONT          0x0040L
#define DS_MODALFRAME       0x0080L
#define DS_CONTROL          0x0400L
#define DS_CENTER           0x0800L
#define DS_CONTEXTHELP      0x2000L
/* This is two bits, 0x40 and 0x08, and both must be present for a template to count as using the
   shell font. */
#define DS_SHELLFONT        (DS_SETFONT | DS_FIXEDSYS)

/* ---- Control styles --------------------------------------------------------------------------- */
#define BS_PUSHBUTTON       0x00000000L
#define BS_DEFPUSHBUTTON    0x00000001L
#define BS_CHECKBOX         0x00000002L
#define BS_AUTOCHECKBOX     0x00000003L
#define BS_RADIOBUTTON      0x00000004L
#define BS_3STATE           0x00000005L
#define BS_AUTO3STATE       0x00000006L
#define BS_GROUPBOX         0x00000007L
#define BS_AUTORADIOBUTTON  0x00000009L
/* The button types are numbers in the low four bits, not flags: BS_AUTOCHECKBOX (3) contains the
   bits of types 1 and 2. Mask first, then compare for equality, as buttonType in accessible.cpp
   does. */
#define BS_TYPEMASK         0x0000000FL
#define BS_RIGHT            0x00000200L
/* BS_CENTER includes the BS_RIGHT bit, so right alignment has to be told apart by comparing under
   the mask 0x300. */
#define BS_CENTER           0x00000300L
#define BS_NOTIFY           0x00004000L

#define ES_CENTER           0x0001L
#define ES_RIGHT            0x0002L
#define ES_MULTILINE        0x0004L
#define ES_UPPERCASE        0x0008L
#define ES_LOWERCASE        0x0010L
#define ES_PASSWORD         0x0020L
#define ES_AUTOVSCROLL      0x0040L
#define ES_AUTOHSCROLL      0x0080L
#define ES_READONLY         0x0800L
#define ES_WANTRETURN       0x1000L
#define ES_NUMBER           0x2000L

#define SS_LEFT             0x00000000L
#define SS_CENTER           0x00000001L
#define SS_RIGHT            0x00000002L
#define SS_ICON             0x00000003L
#define SS_BLACKRECT        0x00000004L
#define SS_BLACKFRAME       0x00000007L
/* Like the button types, static types are numbers under a mask. SS_BLACKFRAME (7) would pass a bit
   test for SS_ICON (3). */
#define SS_TYPEMASK         0x0000001FL
/* With SS_NOPREFIX an '&' in the text is an ordinary character. Without it the '&' marks an access
   key, and captionOf in accessible.cpp drops it. */
#define SS_NOPREFIX         0x00000080L
#define SS_NOTIFY           0x00000100L
#define SS_CENTERIMAGE      0x00000200L

/* ---- Resource types, menu flags, accelerator flags ------------------------------------------- */
#define VS_VERSION_INFO     1
#define VOS_NT_WINDOWS32    0x00040004L
#define VFT_APP             0x00000001L
#define VFT2_UNKNOWN        0x00000000L
#define CREATEPROCESS_MANIFEST_RESOURCE_ID 1
#define RT_MANIFEST_ID      24

#define FALT                0x10

#define IDOK                1
#define IDCANCEL            2
#define IDABORT             3
#define IDRETRY             4
#define IDIGNORE            5
#define IDYES               6
#define IDNO                7
/* Labels that need no lookup can all share this identifier. A control that GetDlgItem must find
   needs a number of its own. */
#define IDC_STATIC          (-1)

#ifndef RC_INVOKED

#include <stddef.h>
#include <stdint.h>
#include <stdarg.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Basic types ------------------------------------------------------------------------------
 * The program was written for 32-bit Windows; here pointers are 64 bits wide, so the pointer-sized
 * types (WPARAM, LPARAM, LRESULT, INT_PTR) are 64 bits, as in 64-bit Windows. */
#define WINAPI
#define CALLBACK
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

/* A BOOL is a plain int and success may be any nonzero value, so compare with FALSE or test it
   directly, never with TRUE. */
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
/* Fixed at 32 bits because `long` is 64 bits wide on common 64-bit Unix systems. RECT, POINT and
   the other structures keep their Windows layout this way. */
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef char CHAR;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
/* WPARAM is unsigned and LPARAM signed: an int -1 cast to LPARAM stays -1. Both are wide enough
   for a pointer, which accessible.cpp uses to pass the addresses of two ints with UDM_GETRANGE32. */
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef void *HANDLE;
typedef HANDLE HLOCAL;
typedef DWORD *LPDWORD;
typedef BOOL *LPBOOL;

/* Each handle becomes a pointer to a structure type of its own, so passing an HICON where an HWND
   is expected is caught at compile time. The structure's content means nothing and must not be
   read. */
#define DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__ *name
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HACCEL);
typedef HINSTANCE HMODULE;
/* Cursors and icons are the same type, and so are modules and instances, so the compiler does not
   tell these pairs apart. */
typedef HICON HCURSOR;
typedef HANDLE HGDIOBJ;
#undef DECLARE_HANDLE

/* The high half is widened to DWORD before the shift, since a promoted WORD would be a signed int
   and could overflow. MAKELONG(0x1234, 0x5678) gives 0x56781234. */
#define MAKELONG(lo, hi)    ((LONG)(((WORD)((DWORD_PTR)(lo) & 0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(hi) & 0xffff))) << 16))
/* The result is unsigned. A signed half, such as a mouse coordinate left of the client area, needs
   a cast to short: 0xFFFF reads as 65535 here and as -1 after the cast. */
#define LOWORD(l)           ((WORD)((DWORD_PTR)(l) & 0xffff))
#define HIWORD(l)           ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
/* The detour through DWORD keeps the upper 32 bits zero. With a high half of 0x8000 the LONG is
   negative, and casting it directly would fill those bits with ones. */
#define MAKEWPARAM(l, h)    ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h)    ((LPARAM)(DWORD)MAKELONG(l, h))
/* A 16-bit identifier travels in the place of a name pointer. It must never be dereferenced, and
   larger numbers are cut: 65537 becomes 1. */
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE     MAKEINTRESOURCEA
/* True when nothing is set above bit 15, so NULL passes as well. Test this before reading a name
   or class argument as a string. */
#define IS_INTRESOURCE(r)   ((((ULONG_PTR)(r)) >> 16) == 0)
/* The sublanguage sits above the ten bits of the primary language: MAKELANGID(LANG_NEUTRAL,
   SUBLANG_DEFAULT) is 0x0400. */
#define MAKELANGID(p, s)    ((((WORD)(s)) << 10) | (WORD)(p))
#define LANG_NEUTRAL        0x00
#define SUBLANG_DEFAULT     0x01

/* The right and bottom edges lie just outside the rectangle, so the width is right - left: 10 to
   110 is 100 pixels, the last at 109. */
typedef struct tagRECT { LONG left, top, right, bottom; } RECT, *LPRECT;
typedef const RECT *LPCRECT;
typedef struct tagPOINT { LONG x, y; } POINT, *LPPOINT;
/* One 64-bit count of 100-nanosecond intervals since 1601, in two halves. Join them by shifting
   the high half into a 64-bit integer; a cast of the structure's address may be misaligned. */
typedef struct _FILETIME { DWORD dwLowDateTime; DWORD dwHighDateTime; } FILETIME, *LPFILETIME;

/* ---- Windows and messages ---------------------------------------------------------------------- */
typedef LRESULT (CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);
/* Unlike a window procedure, a dialog procedure returns whether it handled the message, and it
   leaves the others by returning FALSE, not by calling DefWindowProcA. */
typedef INT_PTR (CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

/* cbSize must hold sizeof(WNDCLASSEXA) before registration. Clear the rest first, so that fields
   left unset are zero or NULL. */
typedef struct tagWNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA;

typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    /* Size and position stand in the reverse of CreateWindowExA's order, so an initializer by
       position must start with the height. */
    int cy, cx, y, x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA;

#define CS_VREDRAW          0x0001
#define CS_HREDRAW          0x0002
#define CS_DBLCLKS          0x0008

#define WM_NULL             0x0000
#define WM_CREATE           0x0001
#define WM_DESTROY          0x0002
#define WM_SETFOCUS         0x0007
#define WM_KILLFOCUS        0x0008
#define WM_ENABLE           0x000A
#define WM_SETTEXT          0x000C
#define WM_GETTEXT          0x000D
#define WM_GETTEXTLENGTH    0x000E
#define WM_CLOSE            0x0010
#define WM_QUIT             0x0012
#define WM_SETFONT          0x0030
#define WM_GETFONT          0x0031
#define WM_NEXTDLGCTL       0x0028
#define WM_CONTEXTMENU      0x007B
/* WM_NCCREATE arrives before WM_CREATE and WM_NCDESTROY after WM_DESTROY. Data attached to a
   window can be released at the last of these. Creation is refused by returning FALSE from the
   first or -1 from WM_CREATE. */
#define WM_NCCREATE         0x0081
#define WM_NCDESTROY        0x0082
#define WM_GETDLGCODE       0x0087
#define WM_NCMOUSEMOVE      0x00A0
#define WM_NCLBUTTONDOWN    0x00A1
#define WM_NCLBUTTONUP      0x00A2
#define WM_NCLBUTTONDBLCLK  0x00A3
#define WM_KEYDOWN          0x0100
#define WM_KEYUP            0x0101
/* WM_KEYDOWN carries a virtual key code, WM_CHAR a character. The second comes from
   TranslateMessage, so a loop that leaves that call out gets no typed text. */
#define WM_CHAR             0x0102
#define WM_SYSKEYDOWN       0x0104
#define WM_SYSKEYUP         0x0105
#define WM_SYSCHAR          0x0106
#define WM_IME_CHAR         0x0286
#define WM_INITDIALOG       0x0110
#define WM_COMMAND          0x0111
#define WM_SYSCOMMAND       0x0112
#define WM_HSCROLL          0x0114
#define WM_VSCROLL          0x0115
#define WM_MOUSEMOVE        0x0200
#define WM_LBUTTONDOWN      0x0201
#define WM_LBUTTONUP        0x0202
#define WM_LBUTTONDBLCLK    0x0203
#define WM_RBUTTONDOWN      0x0204
#define WM_RBUTTONUP        0x0205
#define WM_MBUTTONDOWN      0x0207
#define WM_MBUTTONUP        0x0208
#define WM_MOUSEWHEEL       0x020A
#define WM_CUT              0x0300
#define WM_COPY             0x0301
#define WM_PASTE            0x0302
#define WM_CLEAR            0x0303
#define WM_UNDO             0x0304
/* Numbers from here up belong to the window class. DM_SETDEFID and the UDM_ messages both count
   from WM_USER, so such a message only makes sense to the class it was defined for. */
#define WM_USER             0x0400

/* The low four bits of WM_SYSCOMMAND's wParam are used by the system. Mask with 0xFFF0 before
   comparing: 0xF063 & 0xFFF0 is 0xF060. */
#define SC_CLOSE            0xF060

#define SW_HIDE             0
#define SW_SHOWNORMAL       1
#define SW_SHOWMINIMIZED    2
#define SW_SHOW             5
#define SW_MINIMIZE         6
#define SW_SHOWMINNOACTIVE  7
#define SW_SHOWDEFAULT      10

/* The first three flags switch parts of SetWindowPos off. Without them, zeros passed as fillers
   are taken as a real size, position or stacking order. */
#define SWP_NOSIZE          0x0001
#define SWP_NOMOVE          0x0002
#define SWP_NOZORDER        0x0004
#define SWP_NOACTIVATE      0x0010
#define SWP_SHOWWINDOW      0x0040
#define SWP_HIDEWINDOW      0x0080
/* HWND_TOP equals NULL, so passing NULL as insertAfter raises the window unless SWP_NOZORDER is
   given. These values are markers, not windows. */
#define HWND_TOP            ((HWND)0)
#define HWND_BOTTOM         ((HWND)1)
#define HWND_TOPMOST        ((HWND)-1)

#define SM_CXSCREEN         0
#define SM_CYSCREEN         1
#define SM_CXICON           11
#define SM_CYICON           12
#define SM_CXSMICON         49
#define SM_CYSMICON         50
#define SPI_GETWORKAREA     0x0030

/* As a class background a system colour is passed as its index plus one, here (HBRUSH)16, so that
   index 0 is not mistaken for no brush. */
#define COLOR_BTNFACE       15

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA *wc);
/* For a child window the menu argument carries the control identifier. WM_CREATE is handled before
   this function returns, so the variable that receives the result is not yet set during that
   message. */
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param);
BOOL WINAPI DestroyWindow(HWND hwnd);
BOOL WINAPI IsWindow(HWND hwnd);
BOOL WINAPI IsWindowVisible(HWND hwnd);
BOOL WINAPI IsWindowEnabled(HWND hwnd);
/* The result tells the former state, nonzero if the window was disabled before, and not whether
   the call succeeded. */
BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable);
HWND WINAPI GetParent(HWND hwnd);
HWND WINAPI GetFocus(void);
HWND WINAPI SetFocus(HWND hwnd);
int WINAPI GetDlgCtrlID(HWND hwnd);
LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/* SendMessageA returns after the message was handled; PostMessageA only queues it. A pointer to a
   local variable may therefore be sent but not posted. */
LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/* Returns 0 for WM_QUIT and may return -1 for an error, so a loop that only tests for nonzero
   would go on with an unfilled message. */
BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL WINAPI TranslateMessage(const MSG *msg);
LRESULT WINAPI DispatchMessageA(const MSG *msg);
void WINAPI PostQuitMessage(int exitCode);
BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect);
BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect);
BOOL WINAPI ShowWindow(HWND hwnd, int cmdShow);
BOOL WINAPI UpdateWindow(HWND hwnd);
/* maxCount includes the terminator while the result does not: five characters need a buffer of 6
   and give 5. */
int WINAPI GetWindowTextA(HWND hwnd, LPSTR text, int maxCount);
int WINAPI GetWindowTextLengthA(HWND hwnd);
BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text);
BOOL WINAPI SystemParametersInfoA(UINT action, UINT uiParam, LPVOID pvParam, UINT winIni);
int WINAPI GetSystemMetrics(int index);

/* ---- Dialogs ----------------------------------------------------------------------------------- */
#define DM_GETDEFID         (WM_USER + 0)
#define DM_SETDEFID         (WM_USER + 1)
/* The answer to DM_GETDEFID has this mark in its high word and the identifier in its low word. For
   IDOK that is 0x534B0001. */
#define DC_HASDEFID         0x534B
#define DWLP_MSGRESULT      0

#define DLGC_WANTARROWS     0x0001
#define DLGC_WANTTAB        0x0002
#define DLGC_WANTALLKEYS    0x0004
#define DLGC_HASSETSEL      0x0008
#define DLGC_DEFPUSHBUTTON  0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON    0x0040
#define DLGC_WANTCHARS      0x0080
#define DLGC_STATIC         0x0100
#define DLGC_BUTTON         0x2000

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent,
                               DLGPROC dialogProc, LPARAM initParam);
/* Runs its own message loop and returns only after EndDialog, with the value given there.
   CreateDialogParamA returns at once, and its dialog is closed with DestroyWindow instead. */
INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent,
                               DLGPROC dialogProc, LPARAM initParam);
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
/* Nonzero means the message has been processed. Passing it on to TranslateMessage and
   DispatchMessageA would handle the same key twice. */
BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg);
/* Searches the direct children only. A control inside a nested dialog has to be asked for through
   that dialog. */
HWND WINAPI GetDlgItem(HWND dialog, int id);
UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount);
BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect);

/* ---- Message boxes ----------------------------------------------------------------------------- */
#define MB_OK               0x00000000L
#define MB_OKCANCEL         0x00000001L
#define MB_YESNO            0x00000004L
#define MB_ICONHAND         0x00000010L
#define MB_ICONERROR        MB_ICONHAND
#define MB_ICONQUESTION     0x00000020L
#define MB_ICONEXCLAMATION  0x00000030L
#define MB_ICONWARNING      MB_ICONEXCLAMATION
#define MB_ICONASTERISK     0x00000040L
#define MB_ICONINFORMATION  MB_ICONASTERISK
/* The icons are numbers under this mask, not flags: the warning, 0x30, contains the bits of both
   the error and the question. */
#define MB_ICONMASK         0x000000F0L
#define MB_TYPEMASK         0x0000000FL

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

/* ---- Controls ---------------------------------------------------------------------------------- */
#define BN_CLICKED          0
#define BN_DOUBLECLICKED    5
#define BN_DBLCLK           BN_DOUBLECLICKED

#define BM_GETCHECK         0x00F0
#define BM_SETCHECK         0x00F1
#define BM_GETSTATE         0x00F2
#define BM_SETSTATE         0x00F3
#define BM_SETSTYLE         0x00F4
#define BM_CLICK            0x00F5
#define BST_UNCHECKED       0x0000
#define BST_CHECKED         0x0001
#define BST_INDETERMINATE   0x0002

/* Notifications arrive in the high word of WM_COMMAND's wParam, the control's identifier in the
   low word. EN_CHANGE from control 1001 is 0x030003E9. */
#define EN_SETFOCUS         0x0100
#define EN_KILLFOCUS        0x0200
#define EN_CHANGE           0x0300
#define EN_UPDATE           0x0400
#define EM_GETSEL           0x00B0
/* wParam is the start and lParam the end of the selection; 0 and -1 select the whole text. */
#define EM_SETSEL           0x00B1
#define EM_REPLACESEL       0x00C2
#define EM_LIMITTEXT        0x00C5
#define EM_SETREADONLY      0x00CF

#define STM_SETICON         0x0170
#define STM_GETICON         0x0171

/* ---- Resources --------------------------------------------------------------------------------- */
#define IMAGE_BITMAP        0
#define IMAGE_ICON          1
#define IMAGE_CURSOR        2
#define LR_DEFAULTCOLOR     0x00000000
#define LR_LOADFROMFILE     0x00000010
#define LR_DEFAULTSIZE      0x00000040
/* An image loaded with LR_SHARED belongs to the system and must not be given to DestroyIcon. */
#define LR_SHARED           0x00008000
#define IDC_ARROW           MAKEINTRESOURCEA(32512)
#define IDC_IBEAM           MAKEINTRESOURCEA(32513)
#define IDI_APPLICATION     MAKEINTRESOURCEA(32512)

/* bufferMax counts the terminator. A result of 0 means that no string was loaded. */
int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
BOOL WINAPI DestroyIcon(HICON icon);
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);

/* ---- GDI --------------------------------------------------------------------------------------- */
#define LF_FACESIZE         32
#define FW_DONTCARE         0
#define FW_NORMAL           400

typedef struct tagLOGFONTA {
    /* A negative height measures the characters, a positive one the whole line cell. At 96 dots
       per inch 9 points are -12. */
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    /* Room for 31 characters and the terminator. */
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *LPLOGFONTA;

HFONT WINAPI CreateFontIndirectA(const LOGFONTA *logFont);
/* A control given a font by WM_SETFONT does not own it. Delete the font only after the controls
   that draw with it are gone. */
BOOL WINAPI DeleteObject(HGDIOBJ object);

/* ---- System ------------------------------------------------------------------------------------ */
#define ERROR_SUCCESS                 0L
#define ERROR_NOT_ENOUGH_MEMORY       8L
#define ERROR_INVALID_PARAMETER       87L
#define ERROR_INVALID_WINDOW_HANDLE   1400L
#define ERROR_TLW_WITH_WSCHILD        1406L
#define ERROR_CANNOT_FIND_WND_CLASS   1407L
#define ERROR_CLASS_ALREADY_EXISTS    1410L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_RESOURCE_LANG_NOT_FOUND 1815L
#define ERROR_MR_MID_NOT_FOUND        317L

/* With this flag the buffer argument is really the address of an LPSTR, cast to LPSTR. The text
   stored there is the caller's to release with LocalFree. */
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS  0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM     0x00001000

/* Read the code directly after the failing call, since any later call may replace it. */
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD code);
/* Only FORMAT_MESSAGE_FROM_SYSTEM is supported, with or without ALLOCATE_BUFFER and IGNORE_INSERTS;
 * the texts are those of English Windows, each ending in CR LF. */
DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                            LPSTR buffer, DWORD size, va_list *arguments);
HLOCAL WINAPI LocalFree(HLOCAL mem);
void WINAPI GetSystemTimeAsFileTime(LPFILETIME time);

/* ---- C runtime extras ------------------------------------------------------------------------- */
/* wsprintfA supports the conversions Windows documents (no floating point) and, as documented,
 * writes at most 1024 bytes; longer output is cut to 1023 characters and the terminator. */
int wsprintfA(LPSTR buffer, LPCSTR format, ...);
/* No size is passed, so dest must hold the length of src plus one byte. */
LPSTR WINAPI lstrcpyA(LPSTR dest, LPCSTR src);

/* The bounded sprintf of the Microsoft C runtime. Output that does not fit leaves an empty string
 * and returns -1 (the Microsoft runtime calls its invalid-parameter handler instead). */
int sprintf_s(char *buffer, size_t size, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

/* The process entry point, supplied by the program. */
int WINAPI WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int cmdShow);

#ifdef __cplusplus
}
#endif

#endif /* !RC_INVOKED */
#endif /* QUORBEL_WIN32_WINDOWS_H */
