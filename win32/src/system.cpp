// Last error, system error texts, the clock, screen metrics and the work area.
#include "window.h"
#include "win32_values.h"

#include <QGuiApplication>
#include <QScreen>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>

namespace w32 {
namespace {

// Answers a few Win32 calls from state kept here and from Qt: the error code, its message text,
// the time, and the sizes of the screen and work area. The error code is separate for each thread,
// while the overrides are shared by the whole process and win over the real clock or screen from
// the next call on. Text that FormatMessageA allocates is recorded in a set, and LocalFree
// releases only what it finds there.
thread_local DWORD lastError = 0;
std::optional<uint64_t> fixedTime;
std::optional<QRect> screenOverride;
std::optional<QRect> workAreaOverride;
bool workAreaFailsOverride = false;

// The texts of English Windows for the codes this layer sets.
const char *systemText(DWORD code) {
    switch (code) {
    case ERROR_SUCCESS: return "The operation completed successfully.";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "Not enough memory resources are available to process this command.";
    case ERROR_INVALID_PARAMETER: return "The parameter is incorrect.";
    case ERROR_INVALID_WINDOW_HANDLE: return "Invalid window handle.";
    case ERROR_TLW_WITH_WSCHILD: return "Cannot create a top-level child window.";
    case ERROR_CANNOT_FIND_WND_CLASS: return "Cannot find window class.";
    case ERROR_CLASS_ALREADY_EXISTS: return "Class already exists.";
    case ERROR_RESOURCE_DATA_NOT_FOUND:
        return "The specified image file did not contain a resource section.";
    case ERROR_RESOURCE_TYPE_NOT_FOUND:
        return "The specified resource type cannot be found in the image file.";
    case ERROR_RESOURCE_NAME_NOT_FOUND:
        return "The specified resource name cannot be found in the image file.";
    case ERROR_RESOURCE_LANG_NOT_FOUND:
        return "The specified resource language ID cannot be found in the image file.";
    // FormatMessageA turns this null into ERROR_MR_MID_NOT_FOUND.
    default: return nullptr;
    }
}

// Blocks handed out by FormatMessageA, so that LocalFree can tell them from foreign pointers.
std::set<void *> &localBlocks() {
    static std::set<void *> blocks;
    return blocks;
}

// Asks Qt anew on each call, so a changed primary screen shows at once; without a screen the size
// is 1024 by 768.
QRect screenRect() {
    if (screenOverride) return *screenOverride;
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

// An empty value returns GetSystemTimeAsFileTime to the running clock.
void setFixedSystemTime(std::optional<uint64_t> fileTime) { fixedTime = fileTime; }

// Replaces all three settings together, so an argument left empty clears the earlier override.
void setScreenOverride(std::optional<QRect> screen, std::optional<QRect> workArea,
                       bool workAreaFails) {
    screenOverride = screen;
    workAreaOverride = workArea;
    workAreaFailsOverride = workAreaFails;
}

}  // namespace w32

using namespace w32;

DWORD WINAPI GetLastError(void) { return lastError; }
void WINAPI SetLastError(DWORD code) { lastError = code; }

DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size,
                            va_list *) {
    const char *text = (flags & FORMAT_MESSAGE_FROM_SYSTEM) ? systemText(messageId) : nullptr;
    // The missing text is tested first, so an unknown code with a null buffer reports the unknown
    // code.
    if (!text || !buffer) {
        SetLastError(text ? ERROR_INVALID_PARAMETER : ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    // The line break counts in the returned length, the terminating NUL does not: "Invalid window
    // handle." has 22 characters, so the call returns 24 and needs a buffer of 25.
    std::string full = std::string(text) + "\r\n";
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // With FORMAT_MESSAGE_ALLOCATE_BUFFER, size is a minimum for the allocation, and buffer is
        // really the address of the pointer that receives the block. The caller then owns the
        // block until LocalFree.
        size_t bytes = std::max<size_t>(full.size() + 1, size);
        char *block = static_cast<char *>(std::malloc(bytes));
        if (!block) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        std::memcpy(block, full.c_str(), full.size() + 1);
        localBlocks().insert(block);
        *reinterpret_cast<char **>(buffer) = block;
        return DWORD(full.size());
    }
    // A short buffer is left untouched; the text is never cut to fit.
    if (size < full.size() + 1) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, full.c_str(), full.size() + 1);
    return DWORD(full.size());
}

// Returns null on success and the pointer itself on failure, so a non-null result means nothing
// was freed.
HLOCAL WINAPI LocalFree(HLOCAL mem) {
    if (!mem) return nullptr;
    auto &blocks = localBlocks();
    auto it = blocks.find(mem);
    if (it == blocks.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return mem;
    }
    // The entry must go with the block; a stale one would let a second call free the same address
    // again.
    blocks.erase(it);
    std::free(mem);
    return nullptr;
}

void WINAPI GetSystemTimeAsFileTime(LPFILETIME time) {
    if (!time) return;
    uint64_t ticks;
    if (fixedTime) {
        ticks = *fixedTime;
    } else {
        // 100-nanosecond intervals since 1 January 1601.
        auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        // Nanoseconds divided by 100 give ticks since 1970, and the constant adds the ticks from
        // 1601 to 1970.
        ticks = uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() /
                         100) +
                116444736000000000ULL;
    }
    time->dwLowDateTime = DWORD(ticks & 0xFFFFFFFFu);
    time->dwHighDateTime = DWORD(ticks >> 32);
}

// An index not listed gives 0 and leaves the last error alone.
int WINAPI GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return screenRect().width();
    case SM_CYSCREEN: return screenRect().height();
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    default: return 0;
    }
}

BOOL WINAPI SystemParametersInfoA(UINT action, UINT, LPVOID pvParam, UINT) {
    if (action != SPI_GETWORKAREA || !pvParam) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Tested before the areas, so a simulated failure wins even when a work area is set, and the
    // caller's RECT stays unwritten.
    if (workAreaFailsOverride) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A screen override without a work area makes the whole of that screen the work area, so the
    // real desktop's panels have no effect.
    QRect area;
    if (workAreaOverride)
        area = *workAreaOverride;
    else if (screenOverride)
        area = *screenOverride;
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        area = QRect(0, 0, 1024, 768);
    // RECT's right and bottom lie just past the area, while QRect::right() is one less: a width of
    // 1024 from 0 must give 1024, not 1023. Hence the sums.
    auto *rect = static_cast<RECT *>(pvParam);
    *rect = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    return TRUE;
}
