// Icons, cursors and image lists: HICON records decoded from RT_GROUP_ICON and RT_ICON resources,
// the system's stock icons and cursors, and the image lists that copy icons' pixels.
#include "handletable.h"
#include "win32_values.h"
#include "byte_reader.h"
#include "ansi.h"
#include "icons.h"
#include "resources.h"
#include "window.h"

#include <QApplication>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

namespace w32 {

struct IconRecord {
    std::vector<QImage>
        images;            // every image of the group, plus the requested size when it was missing
    QSize size;            // the size Windows gives the handle (what LoadIconA or LoadImageA asked)
    std::string shareKey;  // non-empty for a shared icon: its key in the share cache
    int shareCount = 0;    // loads of a shared icon not yet matched by DestroyIcon
    bool system = false;   // a stock icon or cursor, owned by the system and never freed
    bool cursor = false;
    Qt::CursorShape shape = Qt::ArrowCursor;  // cursors only
};

struct ImageListRecord {
    QSize size;                  // every image is scaled to this size
    UINT flags = 0;              // ILC_* as created
    std::vector<QImage> images;  // copies, in index order
};

namespace {

constexpr DWORD kErrorInvalidCursorHandle = 1402;  // what Windows reports for a bad icon handle
constexpr int kLargeIconSize = 32;                 // SM_CXICON at 96 DPI

HandleTable<IconRecord> &icons() {
    static HandleTable<IconRecord> table(0x1C0);
    return table;
}

HandleTable<ImageListRecord> &imageLists() {
    static HandleTable<ImageListRecord> table(0x1E0);
    return table;
}

// Shared handles by key: resource icons by name and size, stock icons and cursors by id.
std::map<std::string, HICON> &shareCache() {
    static std::map<std::string, HICON> cache;
    return cache;
}

// ---- Decoding ----------------------------------------------------------------------------------------

uint32_t readLE(const QByteArray &d, qsizetype pos, int bytes) {
    return ByteReader(d).valueAt(pos, bytes);
}

// One RT_ICON image: a PNG stream, or a DIB (BITMAPINFOHEADER or BITMAPCOREHEADER, colour table,
// XOR pixels and AND mask, rows bottom-up and padded to 32 bits, height doubled). Null when the data
// is not a well-formed image.
QImage decodeIconImage(const QByteArray &d) {
    static const char kPng[] = "\x89PNG\r\n\x1a\n";
    if (d.size() >= 8 && std::memcmp(d.constData(), kPng, 8) == 0) {
        QImage png = QImage::fromData(d, "PNG");
        return png.isNull() ? QImage() : png.convertToFormat(QImage::Format_ARGB32);
    }
    if (d.size() < 12) return {};
    const uint32_t headerSize = readLE(d, 0, 4);
    const bool core = headerSize == 12;
    if (!core && (headerSize < 40 || headerSize > static_cast<uint32_t>(d.size()))) return {};
    const int32_t width =
        core ? static_cast<int32_t>(readLE(d, 4, 2)) : static_cast<int32_t>(readLE(d, 4, 4));
    const int32_t fullHeight =
        core ? static_cast<int32_t>(readLE(d, 6, 2)) : static_cast<int32_t>(readLE(d, 8, 4));
    const int bitCount = static_cast<int>(core ? readLE(d, 10, 2) : readLE(d, 14, 2));
    const uint32_t compression = core ? 0 : readLE(d, 16, 4);
    const uint32_t colorsUsed = core ? 0 : readLE(d, 32, 4);
    const int height = fullHeight / 2;
    if (width <= 0 || width > 256 || height <= 0 || height > 256 || compression != 0) return {};
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return {};

    qsizetype pos = headerSize;
    std::vector<QRgb> palette;
    if (bitCount <= 8) {
        const uint32_t maxColors = 1u << bitCount;
        const uint32_t count = colorsUsed == 0 ? maxColors : std::min(colorsUsed, maxColors);
        const int entrySize = core ? 3 : 4;
        if (pos + qsizetype(count) * entrySize > d.size()) return {};
        for (uint32_t i = 0; i < count; ++i, pos += entrySize)
            palette.push_back(qRgb(static_cast<unsigned char>(d[pos + 2]),
                                   static_cast<unsigned char>(d[pos + 1]),
                                   static_cast<unsigned char>(d[pos])));
        palette.resize(maxColors, qRgb(0, 0, 0));
    }
    const qsizetype xorStride = ((qsizetype(width) * bitCount + 31) / 32) * 4;
    const qsizetype maskStride = ((qsizetype(width) + 31) / 32) * 4;
    const qsizetype xorPos = pos;
    const qsizetype maskPos = xorPos + xorStride * height;
    // A 32-bit image carries its alpha; some writers leave out the mask after it.
    const bool hasMask = maskPos + maskStride * height <= d.size();
    if (maskPos > d.size() || (!hasMask && bitCount != 32)) return {};

    QImage image(width, height, QImage::Format_ARGB32);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const qsizetype row = xorPos + xorStride * (height - 1 - y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto byteAt = [&](qsizetype p) { return static_cast<unsigned char>(d[p]); };
            switch (bitCount) {
            case 32: {
                const qsizetype p = row + 4 * x;
                out[x] = qRgba(byteAt(p + 2), byteAt(p + 1), byteAt(p), byteAt(p + 3));
                anyAlpha = anyAlpha || byteAt(p + 3) != 0;
                break;
            }
            case 24: {
                const qsizetype p = row + 3 * x;
                out[x] = qRgb(byteAt(p + 2), byteAt(p + 1), byteAt(p));
                break;
            }
            default: {
                const int perByte = 8 / bitCount;
                const unsigned char b = byteAt(row + x / perByte);
                const int shift = (perByte - 1 - x % perByte) * bitCount;
                out[x] = palette[(b >> shift) & ((1 << bitCount) - 1)];
                break;
            }
            }
        }
    }
    // The mask decides transparency unless the 32-bit image has an alpha channel of its own. A masked
    // pixel with a non-black colour would invert the screen on Windows; here it is just transparent.
    if (hasMask && !(bitCount == 32 && anyAlpha)) {
        for (int y = 0; y < height; ++y) {
            const qsizetype row = maskPos + maskStride * (height - 1 - y);
            auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const bool transparent =
                    (static_cast<unsigned char>(d[row + x / 8]) >> (7 - x % 8)) & 1;
                out[x] = transparent ? qRgba(0, 0, 0, 0) : (out[x] | 0xFF000000u);
            }
        }
    }
    return image;
}

struct GroupImage {
    QImage image;
    int bitCount = 0;
};

// The images of an icon group, in directory order; empty (last error set) when the group is missing.
std::vector<GroupImage> loadGroup(HINSTANCE instance, LPCSTR name) {
    const auto group = findResource(instance, RT_GROUP_ICON, name);
    if (!group) return {};
    std::vector<GroupImage> images;
    const QByteArray &g = *group;
    if (g.size() >= 6 && readLE(g, 2, 2) == 1) {
        const int count = static_cast<int>(readLE(g, 4, 2));
        for (int i = 0; i < count && 6 + 14 * (i + 1) <= g.size(); ++i) {
            const qsizetype e = 6 + 14 * i;
            const int bitCount = static_cast<int>(readLE(g, e + 6, 2));
            const int id = static_cast<int>(readLE(g, e + 12, 2));
            const auto data = findResource(instance, RT_ICON, MAKEINTRESOURCEA(id));
            if (!data) continue;
            QImage image = decodeIconImage(*data);
            if (!image.isNull()) images.push_back({image, bitCount});
        }
    }
    if (images.empty()) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return images;
}

// The image that best fits a size: the exact size, else the nearest, a larger one on a tie (scaling
// down looks better), then the deepest colour.
const GroupImage *bestMatch(const std::vector<GroupImage> &images, QSize want) {
    const GroupImage *best = nullptr;
    auto score = [&](const GroupImage &gi) {
        const int dist =
            std::abs(gi.image.width() - want.width()) + std::abs(gi.image.height() - want.height());
        const bool smaller = gi.image.width() < want.width() || gi.image.height() < want.height();
        return std::make_tuple(dist, smaller, -gi.bitCount);
    };
    for (const GroupImage &gi : images)
        if (!best || score(gi) < score(*best)) best = &gi;
    return best;
}

QImage scaledTo(const QImage &image, QSize size) {
    if (image.size() == size) return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

// "#n", appended to rather than inserted before: "#" + ... trips GCC 12's -Wrestrict at -O3.
std::string ordinalKey(unsigned long ordinal) {
    std::string key = "#";
    key += std::to_string(ordinal);
    return key;
}

std::string nameKeyOf(LPCSTR name) {
    ResourceName parsed = parseResourceName(name);
    if (parsed.isOrdinal) return ordinalKey(static_cast<unsigned long>(parsed.ordinal));
    return toAnsi(fromAnsi(name).toUpper());
}

IconRecord *iconRecord(HICON icon);

// A resource icon group as an HICON of the given size; shared handles come from the cache.
HICON loadResourceIcon(HINSTANCE instance, LPCSTR name, QSize want, bool defaultSize, bool shared) {
    const std::vector<GroupImage> images = loadGroup(instance, name);
    if (images.empty()) return nullptr;
    // A zero dimension is the system size with LR_DEFAULTSIZE, else the first image's own.
    const QSize natural =
        defaultSize ? QSize(kLargeIconSize, kLargeIconSize) : images.front().image.size();
    want = QSize(want.width() > 0 ? want.width() : natural.width(),
                 want.height() > 0 ? want.height() : natural.height());
    const std::string key = "icon:" + nameKeyOf(name) + ":" + std::to_string(want.width()) + "x" +
                            std::to_string(want.height());
    if (shared) {
        const auto it = shareCache().find(key);
        if (it != shareCache().end()) {
            if (IconRecord *existing = iconRecord(it->second)) ++existing->shareCount;
            return it->second;
        }
    }
    auto record = std::make_unique<IconRecord>();
    for (const GroupImage &gi : images) record->images.push_back(gi.image);
    const bool haveSize = std::any_of(images.begin(), images.end(), [&](const GroupImage &gi) {
        return gi.image.size() == want;
    });
    if (!haveSize) record->images.push_back(scaledTo(bestMatch(images, want)->image, want));
    record->size = want;
    if (shared) {
        record->shareKey = key;
        record->shareCount = 1;
    }
    const HICON handle = icons().add<HICON>(std::move(record));
    if (shared) shareCache()[key] = handle;
    return handle;
}

QImage stockImage(int id) {
    QStyle::StandardPixmap pixmap = QStyle::SP_ComputerIcon;
    switch (id) {
    case 32513: pixmap = QStyle::SP_MessageBoxCritical; break;
    case 32514: pixmap = QStyle::SP_MessageBoxQuestion; break;
    case 32515: pixmap = QStyle::SP_MessageBoxWarning; break;
    case 32516: pixmap = QStyle::SP_MessageBoxInformation; break;
    case 32517: pixmap = QStyle::SP_DesktopIcon; break;
    case 32518: pixmap = QStyle::SP_VistaShield; break;
    default: break;
    }
    QImage image;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        image = QApplication::style()->standardIcon(pixmap).pixmap(kLargeIconSize).toImage();
    if (image.isNull()) {
        image = QImage(kLargeIconSize, kLargeIconSize, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

// IDI_APPLICATION (32512) to IDI_SHIELD (32518), shared and permanent.
HICON stockIcon(int id) {
    const std::string key = "stock:" + std::to_string(id);
    if (const auto it = shareCache().find(key); it != shareCache().end()) return it->second;
    auto record = std::make_unique<IconRecord>();
    record->images.push_back(stockImage(id));
    record->size = QSize(kLargeIconSize, kLargeIconSize);
    record->shareKey = key;
    record->system = true;
    const HICON handle = icons().add<HICON>(std::move(record));
    shareCache()[key] = handle;
    return handle;
}

std::optional<Qt::CursorShape> stockCursorShape(int id) {
    switch (id) {
    case 32512: return Qt::ArrowCursor;         // IDC_ARROW
    case 32513: return Qt::IBeamCursor;         // IDC_IBEAM
    case 32514: return Qt::WaitCursor;          // IDC_WAIT
    case 32515: return Qt::CrossCursor;         // IDC_CROSS
    case 32516: return Qt::UpArrowCursor;       // IDC_UPARROW
    case 32642: return Qt::SizeFDiagCursor;     // IDC_SIZENWSE
    case 32643: return Qt::SizeBDiagCursor;     // IDC_SIZENESW
    case 32644: return Qt::SizeHorCursor;       // IDC_SIZEWE
    case 32645: return Qt::SizeVerCursor;       // IDC_SIZENS
    case 32646: return Qt::SizeAllCursor;       // IDC_SIZEALL
    case 32648: return Qt::ForbiddenCursor;     // IDC_NO
    case 32649: return Qt::PointingHandCursor;  // IDC_HAND
    case 32650: return Qt::BusyCursor;          // IDC_APPSTARTING
    default: return std::nullopt;
    }
}

HCURSOR stockCursor(int id) {
    const auto shape = stockCursorShape(id);
    if (!shape) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const std::string key = "cursor:" + std::to_string(id);
    if (const auto it = shareCache().find(key); it != shareCache().end()) return it->second;
    auto record = std::make_unique<IconRecord>();
    record->size = QSize(kLargeIconSize, kLargeIconSize);
    record->shareKey = key;
    record->system = true;
    record->cursor = true;
    record->shape = *shape;
    const HCURSOR handle = icons().add<HCURSOR>(std::move(record));
    shareCache()[key] = handle;
    return handle;
}

IconRecord *iconRecord(HICON icon) { return icon ? icons().find(icon) : nullptr; }

// The record's image for a size: that size when it has one, else its best image scaled.
QImage imageForSize(const IconRecord &r, QSize size) {
    const QImage *best = nullptr;
    for (const QImage &image : r.images) {
        if (image.size() == size) return image;
        const auto dist = [&](const QImage &i) {
            return std::abs(i.width() - size.width()) + std::abs(i.height() - size.height());
        };
        if (!best || dist(image) < dist(*best) ||
            (dist(image) == dist(*best) && image.width() > best->width()))
            best = &image;
    }
    return best ? scaledTo(*best, size) : QImage();
}

}  // namespace

QIcon iconOf(HICON icon) {
    const IconRecord *r = iconRecord(icon);
    if (!r || !qGuiApp) return {};
    QIcon result;
    for (const QImage &image : r->images) result.addPixmap(QPixmap::fromImage(image));
    return result;
}

QImage iconImage(HICON icon, int size) {
    const IconRecord *r = iconRecord(icon);
    if (!r || size <= 0) return {};
    return imageForSize(*r, QSize(size, size));
}

QSize iconSize(HICON icon) {
    const IconRecord *r = iconRecord(icon);
    return r ? r->size : QSize();
}

Qt::CursorShape cursorShapeOf(HCURSOR cursor) {
    const IconRecord *r = iconRecord(cursor);
    return r && r->cursor ? r->shape : Qt::ArrowCursor;
}

int liveIconCount() {
    int count = 0;
    icons().forEach([&](const IconRecord &r) { count += r.system ? 0 : 1; });
    return count;
}

QImage imageListImage(HIMAGELIST list, int index) {
    const ImageListRecord *r = list ? imageLists().find(list) : nullptr;
    if (!r || index < 0 || index >= static_cast<int>(r->images.size())) return {};
    return r->images[static_cast<size_t>(index)];
}

int liveImageListCount() { return imageLists().size(); }

}  // namespace w32

using namespace w32;

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (!instance) {
        if (IS_INTRESOURCE(name) && reinterpret_cast<uintptr_t>(name) >= 32512 &&
            reinterpret_cast<uintptr_t>(name) <= 32518)
            return stockIcon(static_cast<int>(reinterpret_cast<uintptr_t>(name)));
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return loadResourceIcon(instance, name, QSize(kLargeIconSize, kLargeIconSize), true, true);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (!instance) {
        if (!IS_INTRESOURCE(name)) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        return stockCursor(static_cast<int>(reinterpret_cast<uintptr_t>(name)));
    }
    // The program has no cursor resources; the lookup sets the error Windows would report.
    if (findResource(instance, RT_GROUP_CURSOR, name)) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
}

HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    // Nothing is read from files: the program's images are all resources.
    if ((flags & LR_LOADFROMFILE) || cx < 0 || cy < 0 || cx > 256 || cy > 256) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    switch (type) {
    case IMAGE_ICON:
        if (!instance) return LoadIconA(nullptr, name);
        return loadResourceIcon(instance, name, QSize(cx, cy), (flags & LR_DEFAULTSIZE) != 0,
                                (flags & LR_SHARED) != 0);
    case IMAGE_CURSOR: return LoadCursorA(instance, name);
    case IMAGE_BITMAP:
        // Bitmaps are not supported; without such resources the lookup reports the missing type.
        if (findResource(instance, RT_BITMAP, name)) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

// Frees the record. Windows keeps a shared icon until the module goes; here a shared icon is freed
// when every LoadIconA of it has been matched by a DestroyIcon, so that a program pairing the two
// leaves no object behind while another holder of the same icon keeps a valid handle. Stock icons
// and cursors belong to the system and stay.
BOOL WINAPI DestroyIcon(HICON icon) {
    IconRecord *r = iconRecord(icon);
    if (!r) {
        SetLastError(kErrorInvalidCursorHandle);
        return FALSE;
    }
    if (r->system) return TRUE;
    if (!r->shareKey.empty()) {
        if (--r->shareCount > 0) return TRUE;
        shareCache().erase(r->shareKey);
    }
    icons().remove(icon);
    return TRUE;
}

HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    (void)initial;
    (void)
        grow;  // the list grows as needed; the initial room and growth step only tune Windows' memory
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto record = std::make_unique<ImageListRecord>();
    record->size = QSize(cx, cy);
    record->flags = flags;
    return imageLists().add<HIMAGELIST>(std::move(record));
}

// -1 appends; an existing index is replaced. The list keeps its own copy, scaled to its size, so the
// icon may be destroyed at once.
int WINAPI ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    ImageListRecord *r = list ? imageLists().find(list) : nullptr;
    const IconRecord *ir = iconRecord(icon);
    if (!r || !ir || ir->cursor || index < -1 || index >= static_cast<int>(r->images.size()))
        return -1;
    QImage image = imageForSize(*ir, r->size);
    if (image.isNull()) return -1;
    if (index == -1) {
        r->images.push_back(image);
        return static_cast<int>(r->images.size()) - 1;
    }
    r->images[static_cast<size_t>(index)] = image;
    return index;
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST list) {
    return list && imageLists().remove(list) ? TRUE : FALSE;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST list) {
    const ImageListRecord *r = list ? imageLists().find(list) : nullptr;
    return r ? static_cast<int>(r->images.size()) : 0;
}
