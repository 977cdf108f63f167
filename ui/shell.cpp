// The application shell: WinMain, the main window that carries the menu and holds the panel, its
// placement on the desktop, and the one error report of a failed start.
#include "shell.h"

#include "callbacks.h"
#include "panel.h"
#include "resource.h"

#include <commctrl.h>

AppState g_app = {NULL, "", "", NULL};

const char *GetWindowTitle(void)
{
    return g_app.title;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    LoadStringA(instance, IDS_TITLE, g_app.title, sizeof g_app.title);
    LoadStringA(instance, IDS_CLASSNAME, g_app.className, sizeof g_app.className);
    RegisterMainClass(instance);
    if (!CreateMainWindow(instance, showCommand))
        return 0;
    InitCommonControls();

    // The panel's dialog manager sees every message first: that is its keyboard navigation.
    MSG message = {};
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        if (g_app.panel != NULL && IsDialogMessageA(g_app.panel, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return (int)message.wParam;
}

void RegisterMainClass(HINSTANCE instance)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCE(IDI_QUORBEL));
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszMenuName = MAKEINTRESOURCE(IDM_MAIN);
    wc.lpszClassName = g_app.className;
    wc.hIconSm = (HICON)LoadImageA(instance, MAKEINTRESOURCE(IDI_QUORBEL), IMAGE_ICON, 16, 16,
                                   LR_DEFAULTCOLOR);
    RegisterClassExA(&wc);
}

int CreateMainWindow(HINSTANCE instance, int showCommand)
{
    g_app.instance = instance;  // the panel loads its resources through it during WM_CREATE
    HWND window =
        CreateWindowExA(0, g_app.className, g_app.title, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                        0, 0, 0, 0, NULL, NULL, instance, NULL);
    if (window == NULL)
        return 0;
    CenterWindow(window);
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    return 1;
}

void CenterWindow(HWND window)
{
    RECT frame = {0, 0, 0, 0};
    GetWindowRect(window, &frame);
    LONG width = frame.right - frame.left;
    LONG height = frame.bottom - frame.top;

    RECT work = {0, 0, 0, 0};
    if (SystemParametersInfoA(SPI_GETWORKAREA, sizeof(RECT), &work, 0) == 0) {
        work.left = 0;
        work.top = 0;
        work.right = GetSystemMetrics(SM_CXSCREEN);
        work.bottom = GetSystemMetrics(SM_CYSCREEN);
    }
    // The work area's left and top edges take no part, as the window has always been placed.
    LONG x = (work.right - width) / 2;
    LONG y = (work.bottom - height) / 2;
    SetWindowPos(window, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

void ReportLastError(HWND owner, const char *functionName)
{
    DWORD code = GetLastError();
    char *systemText = NULL;
    DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, NULL, code,
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), (LPSTR)&systemText, 0, NULL);
    char report[1024];
    wsprintfA(report, "%s failed with error %d: %s", functionName, (int)code,
              (length != 0 && systemText != NULL) ? systemText : "unknown error");
    MessageBoxA(owner, report, NULL, MB_OK | MB_ICONERROR);
    if (systemText != NULL)
        LocalFree(systemText);
}

// Creates the panel at the client origin and fits the main window around it, 20 pixels taller.
static LRESULT OnCreate(HWND window)
{
    g_app.panel =
        CreateDialogParamA(g_app.instance, MAKEINTRESOURCE(IDD_PANEL), window, PanelDlgProc, 0);
    if (g_app.panel == NULL) {
        ReportLastError(NULL, "CreateDialogParam");
        return -1;
    }
    SetWindowPos(g_app.panel, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);

    RECT outer = {0, 0, 0, 0}, client = {0, 0, 0, 0}, panel = {0, 0, 0, 0};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    GetWindowRect(g_app.panel, &panel);
    int width =
        (outer.right - outer.left) - (client.right - client.left) + (panel.right - panel.left);
    int height =
        (outer.bottom - outer.top) - (client.bottom - client.top) + (panel.bottom - panel.top) + 20;
    SetWindowPos(window, NULL, 0, 0, width, height, SWP_NOMOVE);
    return 0;
}

static LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    WORD id = LOWORD(wParam);
    switch (id) {
    case IDM_ABOUT:
        DialogBoxParamA(g_app.instance, MAKEINTRESOURCE(IDD_ABOUT), window, AboutDlgProc, 0);
        return 0;
    case IDM_EXIT:
        DestroyWindow(window);
        return 0;
    case IDM_CONVERT_HEX:
    case IDM_CONVERT_DEC:
    case IDM_CONVERT_BIN:
    case IDM_CLEAR_ALL:
        // Posted, so that the panel acts once the menu has closed, in the order chosen.
        PostMessageA(g_app.panel, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return 0;
    default:
        return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
    }
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate(window);
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_COMMAND:
        return OnCommand(window, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
