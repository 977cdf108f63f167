// C runtime and string extras of Windows: wsprintfA, lstrcpyA and sprintf_s.
#include "window.h"

#include <commctrl.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Formats text into caller buffers the way the Windows runtime does, on top of the C library's
// printf family. wsprintfA walks the format itself, copying plain characters and handing each
// conversion to formatOne, which takes its argument from the shared va_list and appends to a
// std::string. Only the finished string, cut to the limit, reaches the caller's buffer. sprintf_s
// leaves the parsing to vsnprintf and reports truncation as failure.
constexpr size_t kWsprintfLimit = 1024;  // wsprintfA writes at most 1024 bytes, terminator included

// One conversion of wsprintfA's syntax: %[-][#][0][width][.precision][h|l|I]type. There is no
// floating point; unknown types print the character itself.
void formatOne(std::string &out, const char *&p, va_list &args) {
    std::string spec = "%";
    while (*p == '-' || *p == '#' || *p == '0') spec += *p++;
    while (*p >= '0' && *p <= '9') spec += *p++;
    if (*p == '.') {
        spec += *p++;
        while (*p >= '0' && *p <= '9') spec += *p++;
    }
    // The size letter stays out of spec: only h changes how an argument is read, and l still reads
    // an int because a Win32 long is 32 bits.
    char size = 0;
    if (*p == 'h' || *p == 'l' || *p == 'I') size = *p++;
    // A format that ends inside a conversion leaves p on the terminator, so the caller's loop
    // stops there.
    char type = *p ? *p++ : '\0';
    char piece[512];
    switch (type) {
    case 'd':
    case 'i':
        if (size == 'h')
            std::snprintf(piece, sizeof piece, (spec + "d").c_str(), short(va_arg(args, int)));
        else
            std::snprintf(piece, sizeof piece, (spec + "d").c_str(), va_arg(args, int));
        out += piece;
        break;
    case 'u':
    case 'x':
    case 'X':
        if (size == 'h')
            std::snprintf(piece, sizeof piece, (spec + type).c_str(),
                          unsigned(static_cast<unsigned short>(va_arg(args, unsigned))));
        else
            std::snprintf(piece, sizeof piece, (spec + type).c_str(), va_arg(args, unsigned));
        out += piece;
        break;
    case 'p':
        std::snprintf(
            piece, sizeof piece, "%08lX",
            static_cast<unsigned long>(reinterpret_cast<uintptr_t>(va_arg(args, void *))));
        out += piece;
        break;
    case 'c':
    case 'C':
        std::snprintf(piece, sizeof piece, (spec + "c").c_str(), va_arg(args, int));
        out += piece;
        break;
    case 's':
    case 'S': {
        const char *s = va_arg(args, const char *);
        // Strings can be longer than any fixed piece: format straight into the output.
        int n = std::snprintf(nullptr, 0, (spec + "s").c_str(), s ? s : "(null)");
        if (n > 0) {
            // The extra byte holds snprintf's terminator and is trimmed afterwards: "%5s" with
            // "ab" measures 5, allocates 6 and appends 5.
            std::string text(size_t(n) + 1, '\0');
            std::snprintf(text.data(), text.size(), (spec + "s").c_str(), s ? s : "(null)");
            text.resize(size_t(n));
            out += text;
        }
        break;
    }
    case '\0': break;
    default: out += type; break;
    }
}

}  // namespace

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    if (!buffer || !format) return 0;
    std::string out;
    va_list args;
    va_start(args, format);
    // The limit is tested only between pieces, so one long %s can overshoot it; the resize after
    // the loop cuts the excess.
    for (const char *p = format; *p && out.size() < kWsprintfLimit;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        ++p;
        if (*p == '%') {
            out += *p++;
            continue;
        }
        formatOne(out, p, args);
    }
    va_end(args);
    if (out.size() > kWsprintfLimit - 1) out.resize(kWsprintfLimit - 1);
    // At most 1023 characters plus the terminator are copied; the caller's buffer must have room
    // for them, as no size is passed in.
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return int(out.size());
}

LPSTR WINAPI lstrcpyA(LPSTR dest, LPCSTR src) {
    if (!dest || !src) return nullptr;
    return std::strcpy(dest, src);
}

int sprintf_s(char *buffer, size_t size, const char *format, ...) {
    if (!buffer || size == 0 || !format) return -1;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    // vsnprintf returns the length the full text needs, without the terminator: with size 4, "abc"
    // gives 3 and fits, while "abcd" gives 4 and leaves an empty string and -1.
    if (n < 0 || size_t(n) >= size) {
        buffer[0] = '\0';
        return -1;
    }
    return n;
}

void WINAPI InitCommonControls(void) {
    // The common control classes are registered when the program starts.
}
