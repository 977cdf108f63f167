// GDI fonts: HFONT records holding the QFont that a LOGFONTA maps to, DeleteObject, the dialog font,
// and the live counts of the layer's handle objects.
#include "dlgtemplate.h"
#include "handletable.h"
#include "ansi.h"
#include "icons.h"
#include "test_hooks.h"
#include "window.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cstring>

namespace w32 {
namespace {

struct FontRecord {
    LOGFONTA logFont{};  // as the program described it
    QFont font;          // what the layer draws with
};

HandleTable<FontRecord> &fonts() {
    static HandleTable<FontRecord> table(0x0A0);
    return table;
}

constexpr int kScreenDpi = 96;         // LOGPIXELSY of the display the program was written for
constexpr int kDefaultPixelSize = 11;  // 8 points at 96 DPI, the size of the default GUI font
constexpr int kMaxPixelSize = 1000;    // beyond any sensible request; keeps Qt's sizes in range

// The faces the program and its templates name, mapped to the closest fonts installed with the
// layer: the Liberation fonts share Courier New's and Arial's metrics, and DejaVu Sans, of the same
// wide humanist design as Tahoma, lets dialog texts fit their template rectangles as on Windows.
// Any other face is asked for by its own name and left to fontconfig's fallback.
QString familyFor(const QString &face) {
    struct Mapping {
        const char *windowsFace;
        const char *family;
    };
    static const Mapping kMappings[] = {
        {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
        {"Tahoma", "DejaVu Sans"},
        {"MS Shell Dlg", "DejaVu Sans"},
        {"MS Shell Dlg 2", "DejaVu Sans"},
        {"MS Sans Serif", "DejaVu Sans"},
        {"Arial", "Liberation Sans"},
        {"Segoe UI", "DejaVu Sans"},
        {"Times New Roman", "Liberation Serif"},
    };
    const QString trimmed = face.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("DejaVu Sans");
    for (const Mapping &m : kMappings)
        if (trimmed.compare(QLatin1String(m.windowsFace), Qt::CaseInsensitive) == 0)
            return QLatin1String(m.family);
    return trimmed;
}

// A positive lfHeight is the cell height (ascent plus descent): the largest pixel size whose line
// height does not exceed it, as the font mapper picks the largest font not exceeding the request.
int pixelSizeForCellHeight(QFont font, int cellHeight) {
    if (!qGuiApp)
        return std::max(1, cellHeight * 7 / 8);  // no font database without the application
    int best = 1;
    for (int pixels = 1; pixels <= cellHeight; ++pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() > cellHeight) break;
        best = pixels;
    }
    return best;
}

QFont fontFor(const LOGFONTA &lf) {
    const QString face =
        fromAnsi(lf.lfFaceName, static_cast<qsizetype>(strnlen(lf.lfFaceName, LF_FACESIZE)));
    QFont font(familyFor(face));
    // FW_DONTCARE (0) is the normal weight; Qt 6 uses the same 1..1000 scale as LOGFONT.
    const LONG weight = lf.lfWeight == 0 ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // lfWidth, the escapement and the character set are not mapped: the program asks for none of them
    // (all its text is Windows-1252).
    const long long height = lf.lfHeight;
    if (height > 0)
        font.setPixelSize(pixelSizeForCellHeight(
            font, static_cast<int>(std::min<long long>(height, kMaxPixelSize))));
    else if (height < 0)
        font.setPixelSize(static_cast<int>(std::min<long long>(-height, kMaxPixelSize)));
    else
        font.setPixelSize(kDefaultPixelSize);
    return font;
}

}  // namespace

QFont fontOf(HFONT font) {
    if (const FontRecord *r = font ? fonts().find(font) : nullptr) return r->font;
    // The default GUI font: 8-point sans serif at 96 DPI.
    QFont fallback(QStringLiteral("DejaVu Sans"));
    fallback.setPixelSize(kDefaultPixelSize);
    return fallback;
}

HFONT createDialogFont(const QString &face, int pointSize, int weight, bool italic, int charset) {
    LOGFONTA lf{};
    lf.lfHeight = -mulDiv(pointSize, kScreenDpi, 72);
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = static_cast<BYTE>(charset);
    const std::string ansi = toAnsi(face);
    std::memcpy(lf.lfFaceName, ansi.data(), std::min<size_t>(ansi.size(), LF_FACESIZE - 1));
    return CreateFontIndirectA(&lf);
}

int liveFontCount() { return fonts().size(); }

LiveCounts liveCounts() {
    LiveCounts counts;
    counts.fonts = liveFontCount();
    counts.icons = liveIconCount();
    counts.imageLists = liveImageListCount();
    counts.windows = liveWindowCount();
    return counts;
}

}  // namespace w32

using namespace w32;

HFONT WINAPI CreateFontIndirectA(const LOGFONTA *logFont) {
    if (!logFont) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto record = std::make_unique<FontRecord>();
    record->logFont = *logFont;
    record->font = fontFor(*logFont);
    return fonts().add<HFONT>(std::move(record));
}

// Fonts are the only GDI objects the program creates; anything else (a colour-index brush, a stale or
// foreign handle) is not a deletable object here, and DeleteObject fails as Windows does for it.
BOOL WINAPI DeleteObject(HGDIOBJ object) { return object && fonts().remove(object) ? TRUE : FALSE; }
