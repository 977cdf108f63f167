// The program's resources: the .res image that the build compiles from res/quorbel.rc and embeds as the
// Qt resource ":/quorbel.res", read as Windows reads a module's resource section; and LoadStringA.
#include "byte_reader.h"
#include "win32_values.h"
#include "ansi.h"
#include "resources.h"
#include "window.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

namespace w32 {
namespace {

constexpr DWORD kErrorModuleNotFound = 126;  // ERROR_MOD_NOT_FOUND

// A type or name as the .res file gives it: an ordinal, or a text that Windows compares without
// regard to case (the resource compiler stores it in upper case).
struct Key {
    bool isOrdinal = true;
    int ordinal = 0;
    QString text;

    bool matches(const Key &other) const {
        if (isOrdinal != other.isOrdinal) return false;
        return isOrdinal ? ordinal == other.ordinal
                         : text.compare(other.text, Qt::CaseInsensitive) == 0;
    }
};

struct Entry {
    Key type;
    Key name;
    WORD language = 0;
    QByteArray data;
};

// A name-or-ordinal of the .res header: 0xFFFF and a WORD, or a NUL-terminated UTF-16 text.
Key readKey(ByteReader &r) {
    if (r.peekWord() == 0xFFFF) {
        r.word();
        return Key{true, r.word(), {}};
    }
    return Key{false, 0, r.text()};
}

// Every entry of the image; an entry that does not fit ends the reading, keeping what came before.
std::vector<Entry> parseResImage(const QByteArray &bytes) {
    std::vector<Entry> entries;
    ByteReader r(bytes);
    while (r.has(8)) {
        const qsizetype start = r.position();
        DWORD dataSize = r.dword();
        DWORD headerSize = r.dword();
        if (headerSize < 16 || !r.has(static_cast<qsizetype>(headerSize) - 8)) break;
        Entry e;
        e.type = readKey(r);
        e.name = readKey(r);
        r.alignTo(4);
        r.dword();  // data version
        r.word();   // memory flags
        e.language = r.word();
        if (r.failed()) break;
        r.seek(start + headerSize);
        if (!r.has(dataSize)) break;
        e.data = r.bytes(dataSize);
        r.alignTo(4);
        // The leading empty entry (type and name ordinal 0) only marks a 32-bit image.
        if (e.type.isOrdinal && e.type.ordinal == 0 && dataSize == 0) continue;
        entries.push_back(std::move(e));
    }
    return entries;
}

struct ResourceState {
    bool loaded = false;
    std::vector<Entry> entries;
    std::set<std::pair<int, int>> hidden;  // (type, id) hidden by the test hook
};

ResourceState &state() {
    static ResourceState s;
    if (!s.loaded) {
        s.loaded = true;
        QFile file(QStringLiteral(":/quorbel.res"));
        if (file.open(QIODevice::ReadOnly)) s.entries = parseResImage(file.readAll());
    }
    return s;
}

// A type or name as a caller passes it, as a key of the image.
std::optional<Key> keyOf(LPCSTR name) {
    ResourceName parsed = parseResourceName(name);
    if (!parsed.valid) return std::nullopt;
    if (parsed.isOrdinal) return Key{true, parsed.ordinal, {}};
    return Key{false, 0, fromAnsi(name)};
}

bool isHidden(const ResourceState &s, const Entry &e) {
    return e.type.isOrdinal && e.name.isOrdinal &&
           s.hidden.count({e.type.ordinal, e.name.ordinal}) != 0;
}

}  // namespace

ResourceName parseResourceName(LPCSTR name) {
    if (IS_INTRESOURCE(name))
        return {true, true, static_cast<int>(reinterpret_cast<uintptr_t>(name))};
    if (name[0] != '#') return {true, false, 0};
    int value = 0;
    const char *p = name + 1;
    if (*p == '\0') return {};
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return {};
        value = value * 10 + (*p - '0');
        if (value > 0xFFFF) return {};
    }
    return {true, true, value};
}

HINSTANCE programInstance() {
    // The customary load address of a 32-bit executable: any fixed non-null value would do.
    return reinterpret_cast<HINSTANCE>(uintptr_t{0x00400000});
}

std::optional<QByteArray> findResource(HINSTANCE instance, LPCSTR type, LPCSTR name) {
    ResourceState &s = state();
    if ((instance && instance != programInstance()) || s.entries.empty()) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return std::nullopt;
    }
    const std::optional<Key> typeKey = type ? keyOf(type) : std::nullopt;
    const std::optional<Key> nameKey = name ? keyOf(name) : std::nullopt;
    bool typeFound = false;
    for (const Entry &e : s.entries) {
        if (!typeKey || !e.type.matches(*typeKey) || isHidden(s, e)) continue;
        typeFound = true;
        if (nameKey && e.name.matches(*nameKey)) return e.data;
    }
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return std::nullopt;
}

void hideResource(int type, int id) { state().hidden.insert({type, id}); }

void restoreHiddenResources() { state().hidden.clear(); }

}  // namespace w32

using namespace w32;

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    if (!moduleName) return programInstance();
    SetLastError(kErrorModuleNotFound);
    return nullptr;
}

// Strings live in blocks of 16 (RT_STRING, name (id >> 4) + 1), each a WORD count of UTF-16 units
// and the units, without terminator. The text is converted to ANSI and cut to the buffer.
int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
    // A buffer size of 0 asks for a pointer to the resource text, which only the wide form can give.
    if (!buffer || bufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    buffer[0] = '\0';
    if (id > 0xFFFF) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    const auto block = findResource(instance, RT_STRING, MAKEINTRESOURCEA((id >> 4) + 1));
    if (!block) return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(block->constData());
    const qsizetype size = block->size();
    qsizetype pos = 0;
    for (UINT index = 0;; ++index) {
        if (pos + 2 > size) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return 0;
        }
        const qsizetype count = p[pos] | (p[pos + 1] << 8);
        pos += 2;
        if (pos + 2 * count > size) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return 0;
        }
        if (index == (id & 15)) {
            if (count == 0) {
                SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
                return 0;
            }
            QString text(count, Qt::Uninitialized);
            for (qsizetype i = 0; i < count; ++i)
                text[i] = QChar(static_cast<char16_t>(p[pos + 2 * i] | (p[pos + 2 * i + 1] << 8)));
            const std::string ansi = toAnsi(text);
            const size_t copied = std::min(ansi.size(), static_cast<size_t>(bufferMax - 1));
            std::memcpy(buffer, ansi.data(), copied);
            buffer[copied] = '\0';
            return static_cast<int>(copied);
        }
        pos += 2 * count;
    }
}

namespace w32 {

int resourceTypeNamed(std::string_view name) {
    struct Named {
        std::string_view name;
        LPCSTR type;
    };
    static const Named kTypes[] = {{"CURSOR", RT_CURSOR},
                                   {"BITMAP", RT_BITMAP},
                                   {"ICON", RT_ICON},
                                   {"MENU", RT_MENU},
                                   {"DIALOG", RT_DIALOG},
                                   {"STRING", RT_STRING},
                                   {"ACCELERATOR", RT_ACCELERATOR},
                                   {"GROUP_CURSOR", RT_GROUP_CURSOR},
                                   {"GROUP_ICON", RT_GROUP_ICON},
                                   {"VERSION", RT_VERSION},
                                   {"MANIFEST", RT_MANIFEST}};
    for (const Named &n : kTypes)
        if (n.name == name) return ordinalOf(n.type);
    return 0;
}

}  // namespace w32
