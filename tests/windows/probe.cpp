// probe.exe: prints what the desktop shows — every visible top-level window, its menu bar and its
// controls — for the Windows smoke test, which reads the program under test through it as an
// accessibility tool would: from another process, through window messages only.
//
// One line per item, fields separated by tabs, texts escaped (\\, \t, \n, \r, \xHH for other
// control characters):
//   window  HWND OWNER CLASS LEFT TOP RIGHT BOTTOM TITLE
//   menubar COUNT                             (when the window has a menu bar; -1: unreadable)
//   menu    INDEX TEXT                        (its items)
//   control ID CLASS LEFT TOP RIGHT BOTTOM CHECK TEXT   (CHECK: BM_GETCHECK for buttons, else -)
// `probe.exe clipboard` prints the clipboard's text instead (CF_TEXT, escaped the same way).
// Rectangles are screen coordinates, which Wine's X11 driver maps one to one onto the X screen.
#include <windows.h>

#include <stdio.h>
#include <string>

namespace {

std::string escaped(const char *text) {
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        switch (*p) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (*p < 0x20) {
                char hex[8];
                snprintf(hex, sizeof hex, "\\x%02X", *p);
                out += hex;
            } else {
                out += static_cast<char>(*p);
            }
        }
    }
    return out;
}

// The window text through WM_GETTEXT, which Windows and Wine carry across processes (unlike
// GetWindowText, which for another process's control returns no edit text). A hung window gives "".
std::string windowText(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
        return "";
    std::string text(length + 1, '\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]),
                             SMTO_ABORTIFHUNG, 2000, &copied))
        return "";
    text.resize(copied);
    return text;
}

std::string className(HWND window) {
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

BOOL CALLBACK printControl(HWND control, LPARAM) {
    if (!IsWindowVisible(control)) return TRUE;
    RECT r = {};
    GetWindowRect(control, &r);
    std::string cls = className(control);
    char check[16] = "-";
    if (lstrcmpiA(cls.c_str(), "Button") == 0) {
        DWORD_PTR state = 0;
        if (SendMessageTimeoutA(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state))
            snprintf(check, sizeof check, "%lu", static_cast<unsigned long>(state));
    }
    printf("control\t%ld\t%s\t%ld\t%ld\t%ld\t%ld\t%s\t%s\n",
           static_cast<long>(GetDlgCtrlID(control)), cls.c_str(), r.left, r.top, r.right, r.bottom,
           check, escaped(windowText(control).c_str()).c_str());
    return TRUE;
}

void printMenu(HMENU menu) {
    int count = GetMenuItemCount(menu);
    printf("menubar\t%d\n", count);
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        printf("menu\t%d\t%s\n", i, escaped(text).c_str());
    }
}

BOOL CALLBACK printWindow(HWND window, LPARAM) {
    if (!IsWindowVisible(window)) return TRUE;
    RECT r = {};
    GetWindowRect(window, &r);
    printf("window\t%p\t%p\t%s\t%ld\t%ld\t%ld\t%ld\t%s\n", static_cast<void *>(window),
           static_cast<void *>(GetWindow(window, GW_OWNER)), className(window).c_str(), r.left,
           r.top, r.right, r.bottom, escaped(windowText(window).c_str()).c_str());
    if (HMENU menu = GetMenu(window)) printMenu(menu);
    EnumChildWindows(window, printControl, 0);
    return TRUE;
}

void printClipboard() {
    if (!OpenClipboard(NULL)) return;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char *text = static_cast<const char *>(GlobalLock(data))) {
            printf("%s\n", escaped(text).c_str());
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
}

}  // namespace

int main(int argc, char **argv) {
    if (argc > 1 && lstrcmpA(argv[1], "clipboard") == 0) {
        printClipboard();
        fflush(stdout);
        return 0;
    }
    EnumWindows(printWindow, 0);
    fflush(stdout);
    return 0;
}
